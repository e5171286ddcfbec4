/*
 * Draws each subclass's glyph into a transparent pixmap, which paint then scales into its
 * rectangle, so both paths look alike. pixmap centres a square covering GlyphShare of the shorter
 * side. It picks the ink for the scheme at the moment of drawing and dims it in Disabled mode; the
 * icon state is ignored.
 */
#include "DrawnSymbolIconEngine.h"

#include "ColorScheme.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>

QColor DrawnSymbolIconEngine::ink(bool dark)
{
    // The colours breeze and breeze-dark draw their symbols in.
    return dark ? QColor(0xef, 0xf0, 0xf1) : QColor(0x23, 0x26, 0x29);
}

void DrawnSymbolIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
}

QPixmap DrawnSymbolIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State)
{
    QPixmap canvas(size);
    canvas.fill(Qt::transparent);
    const int side = std::min(size.width(), size.height());
    if (side <= 0)
        return canvas;
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    // For a 20×16 size, side is 16 and margin 0.8, giving a 14.4 square at (2.8, 0.8).
    const qreal margin = side * (1 - GlyphShare) / 2;
    const QRectF square((size.width() - side) / 2.0 + margin, (size.height() - side) / 2.0 + margin, side * GlyphShare,
                        side * GlyphShare);
    const QColor ink = DrawnSymbolIconEngine::ink(ColorScheme::isDark());
    const QColor colour = mode == QIcon::Disabled ? ColorScheme::dimmed(ink) : ink;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    drawGlyph(painter, square);
    return canvas;
}
