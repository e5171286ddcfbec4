#include "DestructiveButton.h"

#include "ColorScheme.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QStyleOptionButton>

DestructiveButton::DestructiveButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
}

QList<QColor> DestructiveButton::faceColours() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect = QRect(QPoint(0, 0), option.rect.size().expandedTo(sizeHint()));
    // Down the middle of the line the title stands on; the frame's edges and lit rims lie outside it.
    const QRect inside = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const QRect title =
        QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, QSize(inside.width(), fontMetrics().height()), inside)
            .intersected(inside);
    QList<QColor> colours;
    // The face at rest and under the pointer, where the writer reads the title before pressing.
    for (const bool hovered : {false, true}) {
        option.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_HasFocus);
        if (hovered)
            option.state |= QStyle::State_MouseOver;
        QImage face(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        face.fill(palette().color(QPalette::Window));
        QPainter painter(&face);
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
        painter.end();
        for (int y = title.top(); y <= title.bottom(); ++y)
            colours.append(face.pixelColor(title.center().x(), y));
    }
    return colours;
}

void DestructiveButton::tint()
{
    // The face's shades all lie on one side of the red, so each step that makes it read on one shade moves it
    // further from the others too: one pass leaves it readable on every shade.
    QColor red = Red;
    for (const QColor& face : faceColours())
        red = ColorScheme::readableOn(red, face);
    // Setting the palette it has already changes nothing and sends no change of palette.
    QPalette colours = palette();
    ColorScheme::setTint(colours, QPalette::ButtonText, red);
    setPalette(colours);
}

void DestructiveButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    // A change of scheme or style repaints the face in other shades; setting the red is itself a change of
    // palette, after which the red stands and nothing more is set.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        tint();
}

void DestructiveButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    // A gradient's shades follow the face's height.
    tint();
}
