#include "CircledArrowIconEngine.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

CircledArrowIconEngine::CircledArrowIconEngine(bool rising) : m_rising(rising)
{
}

QIconEngine* CircledArrowIconEngine::clone() const
{
    return new CircledArrowIconEngine(m_rising);
}

void CircledArrowIconEngine::drawGlyph(QPainter& painter, const QRectF& square) const
{
    const qreal side = square.width();
    const qreal stroke = std::max(1.0, side / 12);
    const QPointF centre = square.center();
    // The ring is the band between two circles, so it fills with the brush like the other glyphs.
    QPainterPath ring;
    ring.setFillRule(Qt::OddEvenFill);
    const qreal radius = side * RingShare / 2;
    ring.addEllipse(centre, radius + stroke / 2, radius + stroke / 2);
    ring.addEllipse(centre, radius - stroke / 2, radius - stroke / 2);
    painter.drawPath(ring);
    // A shaft across the centre from the lower or upper left to the tip, and a head of two arms back from the tip
    // along the axes: left, and down for a rise or up for a fall.
    const qreal reach = side * ReachShare;
    const qreal vertical = m_rising ? -reach : reach;
    const QPointF tip(centre.x() + reach, centre.y() + vertical);
    QPainterPath arrow;
    arrow.moveTo(centre.x() - reach, centre.y() - vertical);
    arrow.lineTo(tip);
    arrow.moveTo(tip.x() - reach * 1.1, tip.y());
    arrow.lineTo(tip);
    arrow.lineTo(tip.x(), tip.y() - vertical * 1.1);
    painter.strokePath(arrow, QPen(painter.brush(), stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}
