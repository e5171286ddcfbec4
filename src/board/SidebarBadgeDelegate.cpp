/*
 * Paints each sidebar row with an optional count badge at its right end. paint narrows the row's
 * rect so the base delegate's title stops short of the badge, adds a focus frame when the row has
 * keyboard focus, then draws the rounded badge in the space left over. initStyleOption recolours a
 * selected row's symbol to the highlighted text colour, and focusInk picks the frame colour
 * against the row's current background.
 */
#include "SidebarBadgeDelegate.h"

#include "platform/ColorScheme.h"
#include "platform/TintedIconEngine.h"

#include <QPainter>

void SidebarBadgeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString count = index.data(CountRole).toString();
    // The literal "0" counts as no badge, just as an empty count does.
    const bool badge = !count.isEmpty() && count != QStringLiteral("0");
    QStyleOptionViewItem rowOption(option);
    QFont font = option.font;
    font.setPixelSize(FontSize);
    // The badge is the text's advance plus 12 px of padding; a 14 px wide count gives a 26 px
    // badge.
    const int badgeWidth = badge ? QFontMetrics(font).horizontalAdvance(count) + 12 : 0;
    // The title loses the badge width plus an 8 px gap; with no badge it still loses 8 px.
    rowOption.rect.setRight(option.rect.right() - badgeWidth - 8);
    QStyledItemDelegate::paint(painter, rowOption, index);
    // The style's own focus mark vanishes on the highlight; the writer who tabbed here sees which row has the keys.
    if (option.state & QStyle::State_HasFocus)
        paintFocusFrame(painter, rowOption);
    if (!badge)
        return;
    const bool dark = ColorScheme::isDark();
    // The badge ends 6 px inside the row's right edge, leaving 2 px of the reserved gap beside the
    // title, and is centred vertically.
    const QRect area(option.rect.right() - badgeWidth - 6, option.rect.center().y() - BadgeHeight / 2, badgeWidth,
                     BadgeHeight);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(dark ? QColor(Qt::darkGray) : QColor::fromRgbF(0.81f, 0.81f, 0.81f));
    painter->drawRoundedRect(area, 8, 8);
    painter->setPen(dark ? QColor(Qt::lightGray) : QColor(Qt::darkGray));
    painter->setFont(font);
    painter->drawText(area, Qt::AlignCenter, count);
    painter->restore();
}

void SidebarBadgeDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!(option->state & QStyle::State_Selected) || !index.data(SymbolRole).toBool())
        return;
    // In the group the view draws the row in, as its title is: a symbol left in its theme's ink would stay dark on
    // the highlight beside a white title.
    option->icon = QIcon(new TintedIconEngine(option->icon, option->palette.color(QPalette::HighlightedText)));
}

QColor SidebarBadgeDelegate::focusInk(const QStyleOptionViewItem& option)
{
    const bool selected = option.state & QStyle::State_Selected;
    // A selected row's background is the highlight, so the frame is measured against that and not
    // the base colour.
    const QColor ground = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
    const QColor ink = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Highlight);
    return ColorScheme::readableOn(ink, ground, ColorScheme::NonTextContrast);
}

void SidebarBadgeDelegate::paintFocusFrame(QPainter* painter, const QStyleOptionViewItem& option) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(focusInk(option), FocusFrameWidth));
    painter->setBrush(Qt::NoBrush);
    // Insetting by half the pen width keeps the 2 px stroke inside the row's rect.
    const qreal inset = FocusFrameWidth / 2.0;
    painter->drawRoundedRect(QRectF(option.rect).adjusted(inset, inset, -inset, -inset), 3, 3);
    painter->restore();
}
