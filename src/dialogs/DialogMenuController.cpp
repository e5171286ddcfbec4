/*
 * Shows a menu dialog as a list of rows, one for each DialogMenuItem, with a close button in the
 * navigation bar. The constructor builds the list and routes both clicks and activations to
 * didSelectRow. viewDidLoad fills the rows and applies colours. Choosing a row, the close button
 * and an attempted dismissal all close the dialog only once, guarded by m_closed. Each runs the
 * completion, and a chosen row then also runs its own action with its tag. Row, font and icon
 * sizes come from designed values passed through Metrics::scaled.
 */
#include "DialogMenuController.h"

#include "core/Metrics.h"
#include "dialogs/DialogMenuCellView.h"
#include "platform/BarButtonItem.h"
#include "platform/NavigationItem.h"
#include "platform/SymbolIcons.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Designed sizes, shown smaller on the desktop.
constexpr double DesignedRowHeight = 44;
constexpr double DesignedFontSize = 17;
constexpr double DesignedIconSize = 24;

} // namespace

DialogMenuController::DialogMenuController(const QString& title, const QList<DialogMenuItem>& items,
                                           Completion completion, QWidget* parent)
    : DialogBaseController(parent), m_items(items), m_completion(std::move(completion))
{
    setObjectName(QStringLiteral("DialogMenuController"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tableView = new QListWidget(this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    // Every row gets the same height hint, so the view can measure one row and reuse it for all.
    m_tableView->setUniformItemSizes(true);
    layout->addWidget(m_tableView);
    // When the style activates on a single click, one click emits both signals. The m_closed guard
    // makes the second call do nothing.
    connect(m_tableView, &QListWidget::clicked, this, [this](const QModelIndex& index) { didSelectRow(index.row()); });
    connect(m_tableView, &QListWidget::activated, this,
            [this](const QModelIndex& index) { didSelectRow(index.row()); });

    setTitle(title);
    loadViewIfNeeded();
    roundCorners();
}

int DialogMenuController::rowHeight()
{
    // The cast drops the fraction: a scaled 43.7 becomes 43 pixels.
    return static_cast<int>(Metrics::scaled(DesignedRowHeight));
}

int DialogMenuController::labelFontSize()
{
    return static_cast<int>(Metrics::scaled(DesignedFontSize));
}

int DialogMenuController::iconSize()
{
    return static_cast<int>(Metrics::scaled(DesignedIconSize));
}

void DialogMenuController::viewDidLoad()
{
    DialogBaseController::viewDidLoad();
    fillRows();
    auto* close = new BarButtonItem(SymbolIcons::icon(CloseSymbol), this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setEnabled(true);
    connect(close, &QAction::triggered, this, &DialogMenuController::done);
    navigationItem()->setRightBarButtonItem(close);
    applyColors();
    colorsApplied();
}

void DialogMenuController::fillRows()
{
    const int height = rowHeight();
    const int icon = iconSize();
    for (const DialogMenuItem& item : std::as_const(m_items)) {
        auto* row = new QListWidgetItem(m_tableView);
        row->setSizeHint(QSize(0, height));
        auto* cell = new DialogMenuCellView;
        QFont font = cell->itemLabelView()->font();
        font.setPixelSize(labelFontSize());
        cell->itemLabelView()->setFont(font);
        cell->itemLabelView()->setText(item.label());
        cell->setDepth(item.depth());
        // Whatever the image's own size, the icon takes the same square.
        cell->itemImageView()->setFixedSize(icon, icon);
        // A null icon gives an empty pixmap in the fixed square, so labels of rows without icons
        // line up with the others.
        cell->itemImageView()->setPixmap(item.image().isNull() ? QPixmap() : item.image().pixmap(icon, icon));
        m_tableView->setItemWidget(row, cell);
    }
}

void DialogMenuController::viewWillAppear(bool animated)
{
    DialogBaseController::viewWillAppear(animated);
    styleNavigationBar();
}

void DialogMenuController::applyColors()
{
    paintBackground(m_tableView, backgroundColor());
    paintBackground(m_tableView->viewport(), backgroundColor());
}

void DialogMenuController::didSelectRow(int row)
{
    // Ignores any selection after the dialog has begun to close, as well as out-of-range rows.
    if (m_closed || row < 0 || row >= m_items.size())
        return;
    m_closed = true;
    // The item and completion are copied to locals, so the calls after dismiss use none of the
    // controller's members.
    const DialogMenuItem item = m_items.at(row);
    const Completion completion = m_completion;
    dismiss(true);
    // The dialog's completion runs before the row's action. A default row has no action and only
    // closes.
    if (completion)
        completion();
    if (const DialogMenuItem::Action action = item.action())
        action(item.tag());
}

void DialogMenuController::done()
{
    if (m_closed)
        return;
    m_closed = true;
    const Completion completion = m_completion;
    dismiss(true);
    if (completion)
        completion();
}

// Treated like the close button, so the completion still runs exactly once.
void DialogMenuController::presentationDidAttemptToDismiss()
{
    done();
}
