/*
 * Paints each board cell from the model's roles. paint builds a Look for the cell, has
 * CardCellBackground draw the cached tile, then draws the folder or card contents, the two buttons
 * and, while the cell has keyboard focus, a frame. Every position comes from the cell rect and the
 * constants below, through menuButtonRect, notesButtonRect, ruleTop, summaryRect and footerRect,
 * so the board's hit tests and the drawing agree. setHoveredButton only stores state, which
 * paintButtons reads on the next paint. Tinted symbols and dark-appearance pictures are kept after
 * their first use, so repaints reuse them.
 */
#include "CardCellDelegate.h"

#include "CardGridMetrics.h"
#include "CardListModel.h"
#include "CardSummaryLines.h"
#include "CellTextBound.h"
#include "LXReorderableCollectionViewFlowLayout.h"
#include "platform/ColorScheme.h"
#include "platform/SymbolIcons.h"
#include "platform/ink/InkRenderer.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QTextOption>

namespace {

// Gap between the cell's edges and its icon, title, rule, summary and footer, and between the icon
// and the rule.
constexpr int Padding = 10;
constexpr int IconSize = 24;
constexpr int FooterSize = 12;

// Starts from base so the family carries over. Bold is always set, so a summary font made from a
// bold title font comes out plain.
QFont fontOfSize(const QFont& base, int pixelSize, bool bold = false)
{
    QFont font = base;
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The symbol in one flat colour, as the buttons' tint gives it whatever colours the icon theme drew.
QPixmap tintedSymbol(const QString& symbol, int side, const QColor& color)
{
    // One static table shared by every delegate and never emptied, keyed by symbol, side and
    // colour name, for example "gearshape/18" followed by the colour's #rrggbb name.
    static QHash<QString, QPixmap> cache;
    const QString key = symbol + QLatin1Char('/') + QString::number(side) + color.name();
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    QPixmap pixmap = SymbolIcons::icon(symbol).pixmap(side, side);
    QPainter painter(&pixmap);
    // SourceIn keeps the icon's alpha and replaces its colour, so the shape survives and each
    // opaque pixel takes color.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    painter.end();
    cache.insert(key, pixmap);
    return pixmap;
}

} // namespace

CardCellDelegate::CardCellDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
}

// index and option are ignored: every cell gets the one size CardGridMetrics gives.
QSize CardCellDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return CardGridMetrics::cellSize();
}

QRect CardCellDelegate::menuButtonRect(const QRect& cell) const
{
    // The hit square is the symbol plus an inset on each side, 18 + 2 * 7 = 32 pixels. It sits 2
    // pixels in from the cell's top edge and 2 pixels left of the cell's last column.
    const int side = ButtonSize + 2 * ButtonInset;
    return {cell.right() - side - 2, cell.top() + 2, side, side};
}

QRect CardCellDelegate::notesButtonRect(const QRect& cell) const
{
    // Shifted one whole square to the left, so its last column is the one just before the menu
    // square. The two never overlap.
    return menuButtonRect(cell).translated(-(ButtonSize + 2 * ButtonInset), 0);
}

CardCellDelegate::Button CardCellDelegate::buttonAt(const QRect& cell, const QPoint& position) const
{
    // A null rect, as the board may pass when no cell is under the pointer, matches no button.
    if (cell.isNull())
        return Button::None;
    if (menuButtonRect(cell).contains(position))
        return Button::Menu;
    if (notesButtonRect(cell).contains(position))
        return Button::Notes;
    return Button::None;
}

void CardCellDelegate::setHoveredButton(const QModelIndex& index, Button button)
{
    // An invalid index clears the hover, and None drops the index too, so hoveredIndex is valid
    // only while a button is hovered. The persistent index follows the row through moves. Nothing
    // is repainted here.
    m_hoveredButton = index.isValid() ? button : Button::None;
    m_hoveredIndex = m_hoveredButton == Button::None ? QModelIndex() : index;
}

void CardCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The carried item's place stays empty while its floating copy is dragged.
    if (m_layout && m_layout->isHidden(index))
        return;
    const bool dark = ColorScheme::isDark();
    const bool folder = index.data(CardListModel::IsFolderRole).toBool();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // A cell the drag layout highlights is drawn exactly like a selected one, through the same
    // Look.
    const bool highlighted = m_layout && m_layout->isHighlighted(index);
    // A card's rule under its heading lies on the tile: nothing else in the cell reaches it.
    const int ruleY = ruleTop();
    // In tile coordinates: y = 43 from the top, x from 10 to width - 11. Because the rule is part
    // of the Look, it joins the tile's cache key. A null line for folders draws nothing.
    const QLine rule = folder ? QLine() : QLine(Padding, ruleY, option.rect.width() - 1 - Padding, ruleY);
    const CardCellBackground::Look look{folder, highlighted || bool(option.state & QStyle::State_Selected), dark, rule};
    m_background.paint(painter, option.rect, look);
    // The faint texts (a card's word count, a folder's item count) stay readable on the tile they stand on.
    const QColor faint = ColorScheme::readableOn(QColor(Qt::gray), CardCellBackground::tileColor(look));
    painter->setFont(option.font);
    if (folder)
        paintFolder(painter, option.rect, index, dark, faint);
    else
        paintCard(painter, option.rect, index, dark, faint);
    // Buttons come after the text, and the focus frame comes last, so the frame lies over
    // everything else in the cell.
    paintButtons(painter, option.rect, index);
    // The view marks the cell the keyboard is on only while the view has the focus.
    if (option.state & QStyle::State_HasFocus)
        paintFocusFrame(painter, option.rect, focusInk(option.palette, look));
    // Undoes the antialiasing, pens and fonts set here, so the view's painter goes back as it
    // came.
    painter->restore();
}

QColor CardCellDelegate::focusInk(const QPalette& palette, const CardCellBackground::Look& look)
{
    // Always starts from the Active group's highlight, even in an inactive window. It is then
    // adjusted against this look's tile colour to the non-text contrast level.
    return ColorScheme::readableOn(palette.color(QPalette::Active, QPalette::Highlight),
                                   CardCellBackground::tileColor(look), ColorScheme::NonTextContrast);
}

void CardCellDelegate::paintFocusFrame(QPainter* painter, const QRect& cell, const QColor& ink) const
{
    // Inside the tile's own outline, following its rounded corners.
    const qreal inset = FocusFrameWidth / 2.0 + 1;
    painter->setPen(QPen(ink, FocusFrameWidth));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(QRectF(cell).adjusted(inset, inset, -inset, -inset),
                             CardCellBackground::CornerRadius - inset, CardCellBackground::CornerRadius - inset);
}

void CardCellDelegate::paintButtons(QPainter* painter, const QRect& cell, const QModelIndex& index) const
{
    // A button takes the hover tint while the pointer is over it and its own tint again once it has left.
    const Button hovered = index == m_hoveredIndex ? m_hoveredButton : Button::None;
    const QColor hover = hoverTint(ColorScheme::isDark());
    // The symbol is drawn in the hit square minus ButtonInset on each side, so a 32-pixel target
    // shows an 18-pixel symbol.
    const QRect menu = menuButtonRect(cell).adjusted(ButtonInset, ButtonInset, -ButtonInset, -ButtonInset);
    painter->drawPixmap(menu, tintedSymbol(QStringLiteral("gearshape"), ButtonSize,
                                           hovered == Button::Menu ? hover : QColor(Qt::lightGray)));
    const bool notes = index.data(CardListModel::HasNotesRole).toBool();
    // With notes the bubble is filled and yellow. The hover tint replaces either colour.
    const QColor notesTint = notes ? QColor(255, 204, 0) : QColor(Qt::lightGray);
    const QRect notesRect = notesButtonRect(cell).adjusted(ButtonInset, ButtonInset, -ButtonInset, -ButtonInset);
    painter->drawPixmap(notesRect,
                        tintedSymbol(notes ? QStringLiteral("text.bubble.fill") : QStringLiteral("text.bubble"),
                                     ButtonSize, hovered == Button::Notes ? hover : notesTint));
}

void CardCellDelegate::paintFolder(QPainter* painter, const QRect& cell, const QModelIndex& index, bool dark,
                                   const QColor& faint) const
{
    const QString tagSymbol = index.data(CardListModel::TagSymbolRole).toString();
    if (!tagSymbol.isEmpty())
        SymbolIcons::icon(tagSymbol).paint(painter, QRect(cell.left() + Padding, cell.top() + Padding + 6, 20, 20));
    const QColor text = dark ? QColor(Qt::white) : QColor(0x20, 0x20, 0x24);
    const QRect middle = cell.adjusted(Padding, 0, -Padding, 0);
    painter->setPen(text);
    // The folder title is bold and 2 pixels larger than a card title, and its box ends at the
    // cell's vertical centre. The subtitle below starts 2 pixels under the centre, so the pair
    // straddles the middle.
    painter->setFont(fontOfSize(painter->font(), titleSize() + 2, true));
    const QFontMetrics titleMetrics(painter->font());
    const QRect titleRect(middle.left(), cell.center().y() - titleMetrics.height(), middle.width(),
                          titleMetrics.height());
    painter->drawText(
        titleRect, Qt::AlignCenter,
        CellTextBound::elidedLine(index.data(CardListModel::TitleRole).toString(), titleMetrics, middle.width()));
    painter->setPen(faint);
    // Built from the bold title font, and fontOfSize resets bold.
    painter->setFont(fontOfSize(painter->font(), summarySize()));
    painter->drawText(
        QRect(middle.left(), cell.center().y() + 2, middle.width(), QFontMetrics(painter->font()).height()),
        Qt::AlignCenter, index.data(CardListModel::FolderSubtitleRole).toString());
}

void CardCellDelegate::paintCard(QPainter* painter, const QRect& cell, const QModelIndex& index, bool dark,
                                 const QColor& faint) const
{
    // The model's type value picks the CardProp whose image and colours stand for this card type.
    const CardProp& prop = m_props.propForIntCardType(index.data(CardListModel::ItemTypeRole).toLongLong());
    const QRect typeRect(cell.left() + Padding, cell.top() + Padding, IconSize, IconSize);
    // The type's icon is its own tile: the glyph in the type's text colour on the type's colour.
    prop.cardImage().paint(painter, typeRect.adjusted(-3, -3, 3, 3));
    // For a 240-wide cell at x 0, the icon ends at 33, so the title starts at 41, or at 67 after a
    // 20-pixel tag symbol and a 6-pixel gap.
    int titleLeft = typeRect.right() + 8;
    const QString tagSymbol = index.data(CardListModel::TagSymbolRole).toString();
    if (!tagSymbol.isEmpty()) {
        SymbolIcons::icon(tagSymbol).paint(painter, QRect(titleLeft, typeRect.top() + 2, 20, 20));
        titleLeft += 26;
    }
    // The title stops where the notes square begins, at 173 in that 240-wide cell, so it is elided
    // to 132 pixels, or 106 with a tag, and never runs under the buttons.
    const int titleRight = notesButtonRect(cell).left();
    painter->setPen(dark ? QColor(Qt::white) : QColor(0x10, 0x10, 0x14));
    painter->setFont(fontOfSize(painter->font(), titleSize(), true));
    const QFontMetrics titleMetrics(painter->font());
    painter->drawText(QRect(titleLeft, typeRect.top(), titleRight - titleLeft, IconSize), Qt::AlignVCenter,
                      CellTextBound::elidedLine(index.data(CardListModel::TitleRole).toString(), titleMetrics,
                                                titleRight - titleLeft));

    const QString footer =
        index.data(m_compact ? CardListModel::CompactFooterRole : CardListModel::LargeFooterRole).toString();
    const QRect footerRect = this->footerRect(cell);
    QRect body = summaryRect(cell);
    const QString summary = index.data(CardListModel::SummaryRole).toString();
    const QImage image = shownPicture(index.data(CardListModel::SummaryImageRole).value<QImage>(), dark);
    if (!image.isNull()) {
        // Alone (a sketch), the picture takes the whole summary box; beside a summary, a square at its right.
        const int side = std::min(body.height(), body.width() / 3);
        const QRect box = summary.isEmpty() ? body : QRect(body.right() - side + 1, body.top(), side, side);
        // The image's pixel size is divided by the device pixel ratio, giving the size in points
        // that pictureRect works in.
        const QRectF shown = pictureRect(box, QSizeF(image.size()) / painter->device()->devicePixelRatioF(),
                                         summary.isEmpty() ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignTop);
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(shown, image);
        painter->restore();
        if (!summary.isEmpty())
            body.setRight(body.right() - side - 6);
    }
    painter->setPen(dark ? QColor(0xd0, 0xd0, 0xd4) : QColor(0x40, 0x40, 0x48));
    painter->setFont(fontOfSize(painter->font(), summarySize()));
    paintSummary(painter, body, summary);
    painter->setPen(faint);
    painter->setFont(fontOfSize(painter->font(), FooterSize));
    painter->drawText(footerRect, Qt::AlignVCenter | Qt::AlignLeft, footer);
}

QRectF CardCellDelegate::pictureRect(const QRect& box, const QSizeF& picture, Qt::Alignment alignment)
{
    // A null or empty picture, or a box squeezed to nothing in a short cell, gives an empty rect.
    if (picture.isEmpty() || box.isEmpty())
        return {};
    // The whole picture, as large as the box allows, yet never enlarged past the size of what it summarises.
    const qreal scale =
        std::min({qreal(box.width()) / picture.width(), qreal(box.height()) / picture.height(), MaxPictureEnlargement});
    const QSizeF size = picture * scale;
    const qreal x = alignment & Qt::AlignRight ? box.left() + box.width() - size.width()
                                               : box.left() + (box.width() - size.width()) / 2;
    const qreal y = alignment & Qt::AlignTop ? box.top() : box.top() + (box.height() - size.height()) / 2;
    return {QPointF(x, y), size};
}

QImage CardCellDelegate::shownPicture(const QImage& stored, bool dark) const
{
    // The light appearance and an empty picture pass through untouched.
    if (!dark || stored.isNull())
        return stored;
    // QImage's cacheKey changes whenever the image's data changes, so an edited picture misses and
    // is converted again. The cache holds up to 256 pictures, dropping the least recently used.
    if (const QImage* shown = m_darkPictures.object(stored.cacheKey()))
        return *shown;
    const QImage shown = InkRenderer::displayImage(stored, true);
    m_darkPictures.insert(stored.cacheKey(), new QImage(shown));
    return shown;
}

int CardCellDelegate::ruleTop()
{
    // 10 + 24 - 1 + 10 = 43: the icon's last row, then one Padding below it. The value is the same
    // in compact mode.
    return Padding + IconSize - 1 + Padding;
}

QRect CardCellDelegate::footerRect(const QRect& cell) const
{
    // A 16-pixel-high box whose last row is 11 above the cell's last row, leaving Padding clear
    // rows beneath it.
    return {cell.left() + Padding, cell.bottom() - Padding - FooterSize - 4, cell.width() - 2 * Padding,
            FooterSize + 4};
}

QRect CardCellDelegate::summaryRect(const QRect& cell) const
{
    // For a cell from y 0 to 199, the footer starts at 173. The summary then runs from 49 for 120
    // rows, to 168, leaving 4 clear rows above the footer.
    const int separatorY = cell.top() + ruleTop();
    return {cell.left() + Padding, separatorY + 6, cell.width() - 2 * Padding,
            footerRect(cell).top() - separatorY - 10};
}

void CardCellDelegate::paintSummary(QPainter* painter, const QRect& body, const QString& summary) const
{
    // Whole lines only: a line the box cannot hold entirely is left out, and the one before it says so.
    const QStringList lines = CardSummaryLines::visibleLines(summary, painter->font(), body.width(), body.height());
    const int step = CardSummaryLines::lineStep(painter->font());
    for (int row = 0; row < lines.size(); ++row)
        painter->drawText(QRect(body.left(), body.top() + row * step, body.width(), step),
                          Qt::AlignTop | Qt::AlignLeft | Qt::TextSingleLine, lines.at(row));
}
