/*
 * Builds and queries one stroke. The constructor and append() clamp every incoming value into
 * InkLimits, while adoptPoints() takes a run of a shared block that has already been checked,
 * without copying it. Both paths keep the bounds, the line length and the uniform-pressure flag
 * current, so cost() and hits() read them without walking the points again. Before its first
 * append, a stroke that shares a block copies the block's points into its own vector.
 */
#include "InkStroke.h"

#include "InkLimits.h"

#include <algorithm>
#include <cmath>

namespace {

// Only NaN takes the fallback: a width of 1e9 becomes InkLimits::MaxWidth, not 1.
float clamped(float value, float low, float high, float fallback)
{
    // Infinities clamp to the nearer limit like any large value; only NaN has no nearer limit.
    if (std::isnan(value))
        return fallback;
    return std::clamp(value, low, high);
}

qreal distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const qreal length2 = QPointF::dotProduct(ab, ab);
    // A zero-length segment gives t = 0, so the distance is measured to a itself; hits() relies on
    // this for a one-point stroke.
    qreal t = length2 > 0.0 ? QPointF::dotProduct(p - a, ab) / length2 : 0.0;
    // Clamping keeps the nearest point on the segment. For a=(0,0), b=(10,0), p=(15,3), t is 1.5,
    // clamped to 1, and the distance is hypot(5,3), about 5.83.
    t = std::clamp(t, 0.0, 1.0);
    const QPointF nearest = a + t * ab;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

} // namespace

InkStroke::InkStroke(InkKind kind, QColor color, float width)
    : m_kind(isKnownKind(quint8(kind)) ? kind : InkKind::Pen), m_rgba(color.rgba()),
      m_width(clamped(width, InkLimits::MinWidth, InkLimits::MaxWidth, 1.0f))
{
}

qint64 InkStroke::cost() const
{
    return InkLimits::strokeCost(m_width, points().size(), m_length);
}

void InkStroke::append(InkPoint point)
{
    // NaN coordinates and times become 0 and NaN pressure becomes full pressure; values out of
    // range go to the nearer limit.
    point.x = clamped(point.x, -InkLimits::MaxCoordinate, InkLimits::MaxCoordinate, 0.0f);
    point.y = clamped(point.y, -InkLimits::MaxCoordinate, InkLimits::MaxCoordinate, 0.0f);
    point.pressure = clamped(point.pressure, 0.0f, 1.0f, 1.0f);
    point.time = clamped(point.time, 0.0f, InkLimits::MaxTime, 0.0f);
    // This must run before the push. While a block is held, points() returns the shared span, so a
    // point pushed without it would not show.
    ownPoints();
    if (!m_points.empty()) {
        // Time never runs backwards: an earlier stamp takes the previous point's time.
        point.time = std::max(point.time, m_points.back().time);
        m_length += std::hypot(double(point.x) - m_points.back().x, double(point.y) - m_points.back().y);
    }
    m_points.push_back(point);
    // Runs after the push, because grow() tests whether this is the first point and reads front().
    grow(point);
}

void InkStroke::adoptPoints(std::shared_ptr<const InkPointBlock> block, size_t first, size_t count)
{
    m_points.clear();
    m_shared = std::span<const InkPoint>(block->data() + first, count);
    m_block = std::move(block);
    m_bounds = QRectF();
    m_uniformPressure = true;
    m_length = 0.0;
    // An empty run leaves null bounds and a length of zero.
    if (m_shared.empty())
        return;
    float left = m_shared.front().x, right = left, top = m_shared.front().y, bottom = top;
    const float firstPressure = m_shared.front().pressure;
    const InkPoint* previous = &m_shared.front();
    for (const InkPoint& point : m_shared) {
        // On the first pass previous is the point itself, so it adds nothing.
        m_length += std::hypot(double(point.x) - previous->x, double(point.y) - previous->y);
        previous = &point;
        left = std::min(left, point.x);
        right = std::max(right, point.x);
        top = std::min(top, point.y);
        bottom = std::max(bottom, point.y);
        m_uniformPressure = m_uniformPressure && point.pressure == firstPressure;
    }
    const qreal half = m_width / 2.0;
    // Padded by half the width, as grow() pads each dot.
    m_bounds = QRectF(QPointF(left - half, top - half), QPointF(right + half, bottom + half));
}

void InkStroke::ownPoints()
{
    if (!m_block)
        return;
    m_points.assign(m_shared.begin(), m_shared.end());
    m_shared = {};
    m_block.reset();
}

void InkStroke::grow(const InkPoint& point)
{
    const qreal half = m_width / 2.0;
    const QRectF dot(point.x - half, point.y - half, m_width, m_width);
    // Width 4 at (10,10) gives the dot (8,8,4,4); later dots only widen the bounds.
    m_bounds = m_points.size() == 1 ? dot : m_bounds.united(dot);
    m_uniformPressure = m_uniformPressure && point.pressure == m_points.front().pressure;
}

bool InkStroke::hits(QPointF position, qreal radius) const
{
    const std::span<const InkPoint> points = this->points();
    // widthAt() never exceeds the nominal width because pressure is at most 1, so the bounds
    // padded by radius cover all the ink.
    if (points.empty() || !m_bounds.adjusted(-radius, -radius, radius, radius).contains(position))
        return false;
    if (points.size() == 1)
        return distanceToSegment(position, points.front().position(), points.front().position()) <=
               radius + widthAt(m_width, points.front().pressure) / 2.0;
    for (size_t i = 1; i < points.size(); ++i) {
        const InkPoint& a = points[i - 1];
        const InkPoint& b = points[i];
        // Takes the larger end pressure so the segment is judged at its widest: width 4 with
        // pressures 0.2 and 0.6 gives 2.8, a half width of 1.4.
        const qreal half = widthAt(m_width, std::max(a.pressure, b.pressure)) / 2.0;
        if (distanceToSegment(position, a.position(), b.position()) <= radius + half)
            return true;
    }
    return false;
}
