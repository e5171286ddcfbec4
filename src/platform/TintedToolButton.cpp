#include "TintedToolButton.h"

#include "ColorScheme.h"
#include "TintedIconEngine.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

void TintedToolButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const QColor tint = palette().color(QPalette::Active, QPalette::ButtonText);
    // Tinted as it is drawn, so a new icon from the button's action or a new palette needs nothing more.
    if (!option.icon.isNull())
        option.icon = QIcon(new TintedIconEngine(option.icon, tint));
    // The style marks the focus in the highlight colour, which a coloured bar may itself be: a writer who tabbed
    // here would see nothing. The frame takes the glyph's tint instead, made to stand out from the bar where a
    // light bar leaves the tint faint.
    const bool keyboardFocus =
        option.state.testFlag(QStyle::State_HasFocus) && option.state.testFlag(QStyle::State_KeyboardFocusChange);
    option.state &= ~QStyle::State_HasFocus;
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    if (keyboardFocus)
        paintFocusFrame(&painter, tint);
}

void TintedToolButton::paintFocusFrame(QPainter* painter, const QColor& tint) const
{
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor bar = palette().color(QPalette::Active, QPalette::Window);
    painter->setPen(QPen(ColorScheme::readableOn(tint, bar, ColorScheme::NonTextContrast), FocusFrameWidth));
    painter->setBrush(Qt::NoBrush);
    const qreal inset = FocusFrameWidth / 2.0;
    painter->drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 4, 4);
}
