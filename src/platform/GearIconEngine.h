#pragma once

#include "DrawnSymbolIconEngine.h"

// A filled cog wheel with a round hole at its hub, the "gear" and "gearshape" symbols of the settings buttons: the
// theme's nearest glyph ("configure") draws sliders.
class GearIconEngine : public DrawnSymbolIconEngine {
public:
    static constexpr int Teeth = 8;
    // Radii as shares of the glyph's side: the teeth's tips, the rim between them and the hub's hole.
    static constexpr qreal TipShare = 0.5;
    static constexpr qreal RimShare = 0.37;
    static constexpr qreal HoleShare = 0.15;

    QIconEngine* clone() const override;

protected:
    void drawGlyph(QPainter& painter, const QRectF& square) const override;
};
