/*
 * Computes totals over the strokes in order and edits the stroke list by index; hit testing
 * searches from the top stroke down.
 */
#include "InkDrawing.h"

#include <algorithm>

size_t InkDrawing::pointCount() const
{
    size_t count = 0;
    for (const InkStroke& stroke : m_strokes)
        count += stroke.points().size();
    return count;
}

qint64 InkDrawing::cost() const
{
    qint64 cost = 0;
    for (const InkStroke& stroke : m_strokes)
        cost += stroke.cost();
    return cost;
}

QRectF InkDrawing::bounds() const
{
    QRectF united;
    // Empty strokes are skipped, and the first non-empty one seeds the union.
    for (const InkStroke& stroke : m_strokes)
        if (!stroke.isEmpty())
            united = united.isNull() ? stroke.bounds() : united.united(stroke.bounds());
    return united;
}

void InkDrawing::insert(size_t index, InkStroke stroke)
{
    // An index past the end appends instead of failing.
    index = std::min(index, m_strokes.size());
    m_strokes.insert(m_strokes.begin() + qsizetype(index), std::move(stroke));
}

InkStroke InkDrawing::removeAt(size_t index)
{
    // at() checks the index, throwing std::out_of_range before anything is moved.
    InkStroke removed = std::move(m_strokes.at(index));
    m_strokes.erase(m_strokes.begin() + qsizetype(index));
    return removed;
}

qsizetype InkDrawing::strokeAt(QPointF position, qreal radius) const
{
    // Searching from the last stroke down returns the topmost hit, the one drawn over the others.
    for (qsizetype i = qsizetype(m_strokes.size()) - 1; i >= 0; --i)
        if (m_strokes[size_t(i)].hits(position, radius))
            return i;
    return -1;
}
