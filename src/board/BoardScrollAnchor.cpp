#include "BoardScrollAnchor.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QListView>
#include <QScrollBar>

BoardScrollAnchor::BoardScrollAnchor(QListView* view) : QObject(view), m_view(view)
{
    // The view answers new rows by laying out on a later turn and keeps the old scroll range until then: a writer
    // who drags the scroll bar to its end at once stops short of the last row. Connected after the view's own
    // handler, this lays the new rows out straight away. The board's model brings rows only by a reset; a move
    // while dragging changes no size.
    connect(view->model(), &QAbstractItemModel::modelReset, this, &BoardScrollAnchor::layOutNow);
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

QModelIndex BoardScrollAnchor::selectedCard() const
{
    const QItemSelectionModel* selection = m_view->selectionModel();
    const QModelIndexList selected = selection ? selection->selectedIndexes() : QModelIndexList();
    return selected.isEmpty() ? QModelIndex() : selected.first();
}

void BoardScrollAnchor::keepFirstCardAcross(const std::function<void()>& relayout)
{
    const int first = firstVisibleRow();
    // The change of size lays the grid out at once; the card read first then goes back to the top.
    relayout();
    m_view->scrollTo(m_view->model()->index(first, 0), QAbstractItemView::PositionAtTop);
}

void BoardScrollAnchor::keepPlaceAcross(const QSize& oldSize, const std::function<void()>& relayout)
{
    const QModelIndex selected = selectedCard();
    if (!selected.isValid() || !QRect(QPoint(), oldSize).intersects(m_view->visualRect(selected))) {
        // A change of height alone leaves every card where it was.
        if (oldSize.width() == m_view->viewport()->width())
            return relayout();
        return keepFirstCardAcross(relayout);
    }
    relayout();
    // The range follows the viewport's new height before the card is sought.
    m_view->doItemsLayout();
    m_view->scrollTo(selected, QAbstractItemView::EnsureVisible);
}

void BoardScrollAnchor::scrollToTop()
{
    m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->minimum());
}
