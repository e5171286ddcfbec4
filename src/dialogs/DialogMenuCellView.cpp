#include "DialogMenuCellView.h"

#include "core/DbHelpers.h"
#include "platform/ElidedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

DialogMenuCellView::DialogMenuCellView(QWidget* parent)
    : QWidget(parent), m_itemLabelView(new ElidedLabel(this)), m_itemImageView(new QLabel(this))
{
    setObjectName(QStringLiteral("menuItemCell"));
    m_itemLabelView->setObjectName(QStringLiteral("itemLabelView"));
    m_itemLabelView->setTextFormat(Qt::PlainText);
    // A long name is cut with an ellipsis at the row's edge rather than widening the row past the menu.
    m_itemLabelView->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_itemImageView->setObjectName(QStringLiteral("itemImageView"));
    m_itemImageView->setAlignment(Qt::AlignCenter);
    // The row reacts to the click, not its parts.
    m_itemLabelView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_itemImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(Margin, 0, Margin, 0);
    m_layout->setSpacing(10);
    m_layout->addWidget(m_itemImageView);
    m_layout->addWidget(m_itemLabelView, 1);
}

QLabel* DialogMenuCellView::itemLabelView() const
{
    return m_itemLabelView;
}

void DialogMenuCellView::setDepth(int depth)
{
    const QMargins margins = m_layout->contentsMargins();
    m_layout->setContentsMargins(Margin + IndentPerLevel * std::max(0, depth), margins.top(), margins.right(),
                                 margins.bottom());
    m_itemLabelView->setPathSeparator(depth > 0 ? DbHelpers::PathSeparator : QString());
}
