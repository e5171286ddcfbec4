#include "GearIconEngine.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <numbers>

namespace {

// Of each tooth's share of the turn, how much its tip and its foot take; the rest is rim between the teeth.
constexpr double TipWidth = 0.26;
constexpr double FootWidth = 0.42;

} // namespace

void GearIconEngine::drawGlyph(QPainter& painter, const QRectF& square) const
{
    const QPointF centre = square.center();
    const double side = square.width();
    const auto at = [&](double radius, double turn) {
        const double angle = 2 * std::numbers::pi * turn;
        return centre + QPointF(radius * std::sin(angle), -radius * std::cos(angle));
    };
    QPolygonF outline;
    const double step = 1.0 / Teeth;
    for (int tooth = 0; tooth < Teeth; ++tooth) {
        // Each tooth stands straight out, centred on its own share of the turn, the first one straight up.
        const double middle = tooth * step;
        outline << at(RimShare * side, middle - FootWidth * step / 2)
                << at(TipShare * side, middle - TipWidth * step / 2)
                << at(TipShare * side, middle + TipWidth * step / 2)
                << at(RimShare * side, middle + FootWidth * step / 2);
    }
    QPainterPath gear;
    gear.addPolygon(outline);
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(centre, HoleShare * side, HoleShare * side);
    painter.drawPath(gear.subtracted(hole));
}

QIconEngine* GearIconEngine::clone() const
{
    return new GearIconEngine;
}
