#include "BoardScrollAnchor.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QListView>
#include <QScrollBar>

BoardScrollAnchor::BoardScrollAnchor(QListView* view) : QObject(view), m_view(view)
{
    // The view answers a change of rows by laying out on a later turn and keeps the old scroll range until then:
    // a writer who drags the scroll bar to its end at once stops short of the last row. Connected after the
    // view's own handlers, these lay the new rows out straight away.
    QAbstractItemModel* model = view->model();
    connect(model, &QAbstractItemModel::modelReset, this, &BoardScrollAnchor::layOutNow);
    connect(model, &QAbstractItemModel::rowsInserted, this, &BoardScrollAnchor::layOutNow);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &BoardScrollAnchor::layOutNow);
    connect(model, &QAbstractItemModel::layoutChanged, this, &BoardScrollAnchor::layOutNow);
}

void BoardScrollAnchor::layOutNow()
{
    m_view->doItemsLayout();
}

int BoardScrollAnchor::firstVisibleRow() const
{
    QAbstractItemModel* model = m_view->model();
    const int rows = model ? model->rowCount() : 0;
    // Cards run row by row down the grid, so their middles only ever go down: the first one in view is found by
    // halving, without a look at every card of a long folder.
    int low = 0;
    int high = rows;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (m_view->visualRect(model->index(middle, 0)).center().y() < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low < rows ? low : rows - 1;
}

int BoardScrollAnchor::selectedRow() const
{
    const QItemSelectionModel* selection = m_view->selectionModel();
    if (!selection)
        return -1;
    const QModelIndexList selected = selection->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void BoardScrollAnchor::keepFirstCardAcross(const std::function<void()>& relayout)
{
    const int first = firstVisibleRow();
    relayout();
    if (first < 0)
        return;
    m_view->doItemsLayout();
    m_view->scrollTo(m_view->model()->index(first, 0), QAbstractItemView::PositionAtTop);
}

void BoardScrollAnchor::keepPlaceAcross(const QSize& oldSize, const std::function<void()>& relayout)
{
    const int selected = selectedRow();
    const bool selectedInView =
        selected >= 0 && QRect(QPoint(), oldSize).intersects(m_view->visualRect(m_view->model()->index(selected, 0)));
    if (!selectedInView) {
        // A change of height alone leaves every card where it was.
        if (oldSize.width() == m_view->viewport()->width())
            return relayout();
        return keepFirstCardAcross(relayout);
    }
    relayout();
    // The range follows the viewport's new height before the card is sought.
    m_view->doItemsLayout();
    m_view->scrollTo(m_view->model()->index(selected, 0), QAbstractItemView::EnsureVisible);
}

void BoardScrollAnchor::scrollToTop()
{
    m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->minimum());
}
