#pragma once

#include "DrawnSymbolIconEngine.h"

// A ring with an arrow inside pointing up and to the right ("arrow.up.right.circle") or down and to the right
// ("arrow.down.right.circle"): a rise and a fall. The theme's nearest glyphs are bare chevrons, which read as the
// button of a drop-down list.
class CircledArrowIconEngine : public DrawnSymbolIconEngine {
public:
    static inline const QString RisingSymbolName = QStringLiteral("arrow.up.right.circle");
    static inline const QString FallingSymbolName = QStringLiteral("arrow.down.right.circle");
    // The ring's diameter, and how far the arrow reaches from the centre along each axis, as shares of the side.
    static constexpr qreal RingShare = 0.86;
    static constexpr qreal ReachShare = 0.2;

    explicit CircledArrowIconEngine(bool rising);

    QIconEngine* clone() const override;

protected:
    void drawGlyph(QPainter& painter, const QRectF& square) const override;

private:
    bool m_rising;
};
