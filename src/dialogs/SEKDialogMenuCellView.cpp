/*
 * Builds one row of the second menu dialog: a fixed 24-pixel icon square beside an eliding label
 * set in a 15-pixel font. Mouse events pass through both parts to the row. setDepth indents nested
 * rows and makes their label elide as a path.
 */
#include "SEKDialogMenuCellView.h"

#include "core/DbHelpers.h"
#include "platform/ElidedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

namespace {

constexpr int IconSize = 24;
constexpr int FontSize = 15;

} // namespace

SEKDialogMenuCellView::SEKDialogMenuCellView(QWidget* parent)
    : QWidget(parent), m_itemLabelView(new ElidedLabel(this)), m_itemImageView(new QLabel(this))
{
    setObjectName(QStringLiteral("menuItemCell"));
    m_itemLabelView->setObjectName(QStringLiteral("itemLabelView"));
    m_itemLabelView->setTextFormat(Qt::PlainText);
    // A long name is cut with an ellipsis at the row's edge rather than widening the row past the menu.
    m_itemLabelView->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont font = m_itemLabelView->font();
    font.setPixelSize(FontSize);
    m_itemLabelView->setFont(font);
    m_itemImageView->setObjectName(QStringLiteral("itemImageView"));
    // The size is fixed here, before the cell is shown, so fillRows can read it to size the
    // pixmap.
    m_itemImageView->setFixedSize(IconSize, IconSize);
    m_itemImageView->setAlignment(Qt::AlignCenter);
    m_itemLabelView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_itemImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(Margin, 0, Margin, 0);
    m_layout->setSpacing(12);
    m_layout->addWidget(m_itemImageView);
    m_layout->addWidget(m_itemLabelView, 1);
}

QLabel* SEKDialogMenuCellView::itemLabelView() const
{
    return m_itemLabelView;
}

void SEKDialogMenuCellView::setDepth(int depth)
{
    const QMargins margins = m_layout->contentsMargins();
    // A negative depth indents like depth 0. The right, top and bottom margins are kept as they
    // were.
    m_layout->setContentsMargins(Margin + IndentPerLevel * std::max(0, depth), margins.top(), margins.right(),
                                 margins.bottom());
    m_itemLabelView->setPathSeparator(depth > 0 ? DbHelpers::PathSeparator : QString());
}
