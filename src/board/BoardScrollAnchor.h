#pragma once

#include <QModelIndex>
#include <QObject>
#include <QSize>
#include <functional>

class QListView;

// Keeps the writer's place in the board's grid whenever the grid is laid out again. New rows are laid out at once,
// so the scroll range holds the whole grid from the moment they show; a change of card size keeps the card that
// stood first in view in view; a resize keeps the selected card in view when it was, or else the first card; a
// new list opens at its top.
class BoardScrollAnchor : public QObject {
    Q_OBJECT

public:
    // The view has its model already; the anchor follows that model's changes of rows.
    explicit BoardScrollAnchor(QListView* view);

    // The first card whose middle is at or below the top of the view: the card a writer reads first. -1 for an
    // empty grid.
    int firstVisibleRow() const;
    // The first selected card; invalid when none is.
    QModelIndex selectedCard() const;
    // Runs relayout, which lays the grid out, then brings the card that stood first in view back to the top.
    void keepFirstCardAcross(const std::function<void()>& relayout);
    // The view's viewport has just been resized from oldSize; runs relayout and then brings the selected card
    // back into view when it was in view before. Otherwise, when the grid flowed into a new width, the card that
    // stood first in view comes back to the top.
    void keepPlaceAcross(const QSize& oldSize, const std::function<void()>& relayout);
    void scrollToTop();

private:
    void layOutNow();

    QListView* m_view;
};
