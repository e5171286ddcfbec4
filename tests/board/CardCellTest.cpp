#include "core/DbHelpersFixture.h"

#include "board/CardCellDelegate.h"
#include "board/CardGridMetrics.h"
#include "board/CardListModel.h"
#include "core/Indexer.h"

#include "TestImages.h"
#include "TestInk.h"
#include "TestWait.h"
#include "editors/SketchDrawingDocument.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <tuple>

namespace {

TEST(CardGridMetricsTest, desktopWidthsGiveTheDocumentedGrids)
{
    const auto large = CardGridMetrics::compute(1000, false, true);
    EXPECT_EQ(large.columns, 3);
    EXPECT_EQ(large.cellWidth, 306);
    EXPECT_EQ(large.cellHeight, 204);
    const auto compact = CardGridMetrics::compute(1000, true, true);
    EXPECT_EQ(compact.columns, 4);
    EXPECT_EQ(compact.cellWidth, 225);
    EXPECT_EQ(compact.cellHeight, 168);
    // Two columns of 325 would be narrower than 330, so one column of 610 x 380.
    const auto narrow = CardGridMetrics::compute(650, false, true);
    EXPECT_EQ(narrow.columns, 1);
    EXPECT_EQ(narrow.cellWidth, 610);
    EXPECT_EQ(narrow.cellHeight, 380);
}

TEST(CardGridMetricsTest, columnsChangeExactlyAtTheirBoundaries)
{
    const auto grid = [](int width, bool compact) {
        const auto result = CardGridMetrics::compute(width, compact, true);
        return QList<int>({result.columns, result.cellWidth, result.cellHeight});
    };
    // Large: 660 / 2 is 330, not below the narrowest column; 659 / 2 is.
    EXPECT_EQ(grid(660, false), QList<int>({2, 300, 200}));
    EXPECT_EQ(grid(659, false), QList<int>({1, 619, 385}));
    // Compact: 400 / 2 is 200, not below the narrowest column; 399 / 2 is.
    EXPECT_EQ(grid(400, true), QList<int>({2, 170, 126}));
    EXPECT_EQ(grid(399, true), QList<int>({1, 359, 220}));
    // 900 / 300 is exactly 3 columns; one point more rounds up to 4.
    EXPECT_EQ(grid(900, true), QList<int>({3, 273, 204}));
    EXPECT_EQ(grid(901, true), QList<int>({4, 200, 150}));
}

TEST(CardGridMetricsTest, widthWithoutRoomNeverDividesByZero)
{
    for (int width : {0, -5, 1, 30}) {
        const auto grid = CardGridMetrics::compute(width, false, true);
        EXPECT_GE(grid.columns, 1);
        EXPECT_GE(grid.cellWidth, 1);
        EXPECT_GE(grid.cellHeight, 1);
    }
}

TEST(CardGridMetricsTest, phoneUsesFixedColumnsAndTighterCompactSpacing)
{
    EXPECT_EQ(CardGridMetrics::compute(400, false, false).columns, 1);
    const auto compact = CardGridMetrics::compute(400, true, false);
    EXPECT_EQ(compact.columns, 2);
    EXPECT_EQ(compact.cellWidth, (400 - 30 - 10) / 2);
}

class CardListModelTest : public DbHelpersFixture {
protected:
    void SetUp() override
    {
        project = addProject(QStringLiteral("P"))->uniqueIdentifier();
        folder = addFolder(project, ItemIds::Top, QStringLiteral("Chapter"), 1);
        card = addItem(project, ItemIds::Top, ProjectItemTypes::Story, QStringLiteral("Opening"), 2);
        card->setWordCount(120);
        card->setCharCount(640);
        card->setSummary(QStringLiteral("It begins."));
        one = addItem(project, folder->uniqueIdentifier(), ProjectItemTypes::Idea, QStringLiteral("Spark"), 1);
        ASSERT_NO_FATAL_FAILURE(save());
        model.setCountSource(context(), project, CardFilter::AllCards, {}, {});
        model.setItems({folder, card});
    }

    QVariant value(int row, int role) { return model.data(model.index(row), role); }

    QString project;
    ProjectItem* folder = nullptr;
    ProjectItem* card = nullptr;
    ProjectItem* one = nullptr;
    CardListModel model;
};

TEST_F(CardListModelTest, footerTextsBySizeAndFormat)
{
    EXPECT_EQ(value(1, CardListModel::CompactFooterRole).toString(), QStringLiteral("Words: 120"));
    EXPECT_EQ(value(1, CardListModel::LargeFooterRole).toString(), QStringLiteral("Words: 120 Characters: 640"));
    EXPECT_TRUE(value(0, CardListModel::LargeFooterRole).toString().isEmpty());
    card->setItemFormat(ProjectItemFormats::Sketch);
    EXPECT_TRUE(value(1, CardListModel::CompactFooterRole).toString().isEmpty());
    ProjectItem* bare = addItem(project, ItemIds::Top, ProjectItemTypes::Story, QStringLiteral("Bare"));
    EXPECT_EQ(CardListModel::footerText(bare, false), QStringLiteral("Words: 0 Characters: 0"));
}

TEST_F(CardListModelTest, folderCountFollowsFilterAndSearchWithSingular)
{
    EXPECT_EQ(value(0, CardListModel::FolderSubtitleRole).toString(), QStringLiteral("1 item"));
    model.setCountSource(context(), project, ProjectItemTypes::Person, {}, {});
    EXPECT_EQ(value(0, CardListModel::FolderSubtitleRole).toString(), QStringLiteral("0 items"));
    model.setCountSource(context(), project, CardFilter::AllCards, {},
                         Indexer::predicate(QStringLiteral("terms"), QStringLiteral("nothing")));
    EXPECT_EQ(value(0, CardListModel::FolderSubtitleRole).toString(), QStringLiteral("0 items"));
    EXPECT_TRUE(value(1, CardListModel::FolderSubtitleRole).toString().isEmpty());
    EXPECT_EQ(CardListModel::itemCountText(2), QStringLiteral("2 items"));
}

TEST_F(CardListModelTest, tagSymbolOnlyForKnownTags)
{
    card->setTag(QStringLiteral("done"));
    model.refresh();
    EXPECT_EQ(value(1, CardListModel::TagSymbolRole).toString(), QStringLiteral("checkmark.seal.fill"));
    for (const QString& tag : {QStringLiteral("$clear"), QString(""), QStringLiteral("red")}) {
        card->setTag(tag);
        EXPECT_TRUE(value(1, CardListModel::TagSymbolRole).toString().isEmpty()) << tag.toStdString();
    }
}

TEST_F(CardListModelTest, undecodableSummaryImageShowsNone)
{
    card->setSummaryImage(QByteArray("not an image"));
    model.refresh();
    EXPECT_TRUE(value(1, CardListModel::SummaryImageRole).value<QImage>().isNull());
    EXPECT_TRUE(value(0, CardListModel::SummaryRole).toString().isEmpty());
    EXPECT_EQ(value(1, CardListModel::SummaryRole).toString(), QStringLiteral("It begins."));

    // An SVG is no picture here, on this thread or any other.
    card->setSummaryImage(CraftedPictures::svg());
    model.refresh();
    EXPECT_TRUE(value(1, CardListModel::SummaryImageRole).value<QImage>().isNull());
    EXPECT_EQ(model.picturesPending(), 0);

    // A GIF of one pixel is as large as its screen: one past the largest the program makes is never decoded on
    // this thread, and is kept at its cell's size.
    model.setPictureSize(QSize(120, 60));
    card->setSummaryImage(CraftedPictures::gifWithScreen(2049, 2048));
    model.refresh();
    EXPECT_TRUE(value(1, CardListModel::SummaryImageRole).value<QImage>().isNull()) << "not read on this thread";
    EXPECT_EQ(model.picturesPending(), 1);
    ASSERT_TRUE(waitFor([&] { return model.picturesPending() == 0; }));
    EXPECT_EQ(value(1, CardListModel::SummaryImageRole).value<QImage>().size(), QSize(60, 60));
    card->setSummaryImage(CraftedPictures::gifWithScreen(2048, 2048));
    model.refresh();
    EXPECT_EQ(value(1, CardListModel::SummaryImageRole).value<QImage>().size(), QSize(60, 60)) << "at the largest";
    EXPECT_EQ(model.picturesPending(), 0);
}

TEST_F(CardListModelTest, delegatePaintsBothKindsInBothSizes)
{
    card->setNotes(QStringLiteral("n"));
    CardCellDelegate delegate;
    QImage canvas(320, 220, QImage::Format_ARGB32);
    for (bool compact : {false, true}) {
        delegate.setCompactCards(compact);
        for (int row : {0, 1}) {
            canvas.fill(Qt::transparent);
            QPainter painter(&canvas);
            QStyleOptionViewItem option;
            option.rect = QRect(0, 0, 306, 204);
            delegate.paint(&painter, option, model.index(row));
            painter.end();
            EXPECT_NE(canvas.pixel(150, 100), QColor(Qt::transparent).rgba());
        }
    }
    EXPECT_TRUE(delegate.menuButtonRect(QRect(0, 0, 306, 204)).intersects(QRect(280, 0, 26, 30)));
}

TEST_F(CardListModelTest, cardsHaveTheirRuleBetweenHeadingAndSummaryAndFoldersNone)
{
    CardCellDelegate delegate;
    const QRect cell(0, 0, 306, 204);
    auto paintRow = [&](int row) {
        QImage canvas(cell.size(), QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        QStyleOptionViewItem option;
        option.rect = cell;
        delegate.paint(&painter, option, model.index(row));
        return canvas;
    };
    const QRect body = delegate.summaryRect(cell);
    const int ruleY = body.top() - 6;
    const int inset = body.left();
    const QRgb white = QColor(Qt::white).rgb();
    const QImage card = paintRow(1);
    EXPECT_NE(card.pixel(cell.center().x(), ruleY), white);
    EXPECT_EQ(card.pixel(cell.center().x(), ruleY + 2), white);
    EXPECT_EQ(card.pixel(cell.center().x(), ruleY - 2), white);
    // It runs from the padding on the left to the padding on the right, no further.
    EXPECT_EQ(card.pixel(inset - 2, ruleY), white);
    EXPECT_NE(card.pixel(inset, ruleY), white);
    EXPECT_NE(card.pixel(cell.right() - inset, ruleY), white);
    EXPECT_EQ(card.pixel(cell.right() - inset + 1, ruleY), white);
    // Painted again, the copied tile still carries it; a folder's tile does not.
    EXPECT_EQ(paintRow(1), card);
    const QImage folder = paintRow(0);
    EXPECT_EQ(folder.pixel(cell.center().x(), ruleY), folder.pixel(cell.center().x(), ruleY + 3));
}

TEST_F(CardListModelTest, summaryBesideAPictureLeavesThePictureUncoveredAndStopsLeftOfIt)
{
    const QColor picture(0x20, 0xa0, 0x40);
    QImage solid(80, 80, QImage::Format_RGB32);
    solid.fill(picture);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(solid.save(&buffer, "PNG"));
    card->setSummaryImage(png);
    CardCellDelegate delegate;
    const QRect cell(0, 0, 306, 204);
    auto paintWith = [&](const QString& summary) {
        card->setSummary(summary);
        model.refresh();
        QImage canvas(cell.size(), QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        QStyleOptionViewItem option;
        option.rect = cell;
        delegate.paint(&painter, option, model.index(1));
        return canvas;
    };
    const QImage written =
        paintWith(QStringLiteral("The keeper climbs the stair at dusk and trims the wick ").repeated(8));
    card->setSummaryImage(QByteArray());
    const QImage empty = paintWith(QString());
    const QRect body = delegate.summaryRect(cell);

    // Where the picture lies: the pixels of its colour in the summary's box, at its top right.
    QRect drawn;
    for (int y = body.top(); y <= body.bottom(); ++y)
        for (int x = body.left(); x <= body.right(); ++x)
            if (written.pixelColor(x, y) == picture)
                drawn |= QRect(x, y, 1, 1);
    ASSERT_GE(drawn.width(), 40) << "the picture is drawn beside the summary";
    EXPECT_EQ(drawn.top(), body.top());
    EXPECT_NEAR(drawn.right(), body.right(), 1);
    for (int y = drawn.top(); y <= drawn.bottom(); ++y)
        for (int x = drawn.left(); x <= drawn.right(); ++x)
            ASSERT_EQ(written.pixelColor(x, y), picture) << "text drawn over the picture at " << x << "," << y;

    // The text's ink is what the summary adds beside the picture; its last column lies left of the picture.
    int inkRight = -1;
    for (int y = body.top(); y <= body.bottom(); ++y)
        for (int x = body.left(); x <= body.right(); ++x)
            if (written.pixel(x, y) != empty.pixel(x, y) && !drawn.adjusted(-2, -2, 2, 2).contains(x, y))
                inkRight = std::max(inkRight, x);
    EXPECT_GT(inkRight, body.left() + body.width() / 2) << "the summary fills the width it has";
    EXPECT_LT(inkRight, drawn.left());

    // The picture's square is as high as the summary's box and at most a third of its width: in a cell much
    // wider than high it never runs below the box; in one much higher than wide it leaves the text two thirds.
    card->setSummaryImage(png);
    card->setSummary(QStringLiteral("The keeper climbs the stair."));
    model.refresh();
    for (const QRect& other : {QRect(0, 0, 900, 204), QRect(0, 0, 306, 600)}) {
        QImage canvas(other.size(), QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        QStyleOptionViewItem option;
        option.rect = other;
        delegate.paint(&painter, option, model.index(1));
        painter.end();
        const QRect box = delegate.summaryRect(other);
        QRect square;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                if (canvas.pixelColor(x, y) == picture)
                    square |= QRect(x, y, 1, 1);
        SCOPED_TRACE(other.width());
        ASSERT_FALSE(square.isEmpty());
        EXPECT_TRUE(box.contains(square));
        EXPECT_EQ(square.width(), square.height());
        if (other.width() > other.height()) {
            EXPECT_NEAR(square.height(), box.height(), 1);
        } else {
            EXPECT_NEAR(square.width(), box.width() / 3, 1);
        }
    }
}

// How many columns lie from the first to the last where two paintings differ.
int changedWidth(const QImage& before, const QImage& after)
{
    int left = after.width();
    int right = -1;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right - left + 1;
}

// A large card cell of row painted on white.
QImage paintedCell(CardCellDelegate& delegate, const QModelIndex& index, const QRect& cell, QStyle::State state = {})
{
    QImage canvas(cell.size(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    QStyleOptionViewItem option;
    option.rect = cell;
    option.state = state;
    option.palette = QApplication::palette();
    delegate.paint(&painter, option, index);
    return canvas;
}

TEST_F(CardListModelTest, ruleEndsAsFarBelowTheTypeTileAsTheTileStartsBelowTheTop)
{
    CardCellDelegate delegate;
    const QRect cell(0, 0, 306, 204);
    const QImage card = paintedCell(delegate, model.index(1), cell);
    // The type's tile is the only coloured ink in the heading.
    QRect tile;
    for (int y = 0; y < cell.height() / 2; ++y)
        for (int x = 0; x < cell.width(); ++x)
            if (card.pixelColor(x, y).hsvSaturation() > 128)
                tile |= QRect(x, y, 1, 1);
    ASSERT_FALSE(tile.isEmpty());
    const QRgb white = QColor(Qt::white).rgb();
    QList<int> ruleRows;
    for (int y = tile.bottom() + 1; y < delegate.summaryRect(cell).top(); ++y)
        if (card.pixel(cell.center().x(), y) != white)
            ruleRows << y;
    // The heading is padded alike above and below; the rule, on a pixel boundary, shares the two rows beside it.
    const int end = tile.bottom() + (tile.top() - cell.top());
    EXPECT_EQ(ruleRows, QList<int>({end - 1, end}));
}

TEST_F(CardListModelTest, titleReadsLightOnADarkTile)
{
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    QApplication::setPalette(dark);
    CardCellDelegate delegate;
    const QRect cell(0, 0, 306, 204);
    card->setTitle(QString());
    model.refresh();
    const QImage untitled = paintedCell(delegate, model.index(1), cell);
    card->setTitle(QStringLiteral("Opening"));
    model.refresh();
    const QImage titled = paintedCell(delegate, model.index(1), cell);
    QApplication::setPalette(light);
    int lightest = -1;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            if (titled.pixel(x, y) != untitled.pixel(x, y))
                lightest = std::max(lightest, titled.pixelColor(x, y).lightness());
    EXPECT_GT(lightest, 200);
}

// A dark desktop's palette: the cells follow the window's colour into their dark look.
QPalette darkDesktop(const QPalette& light)
{
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    return dark;
}

TEST_F(CardListModelTest, wordCountAndItemCountReadOnEveryTileInBothSchemes)
{
    const QPalette light = QApplication::palette();
    CardCellDelegate delegate;
    const QRect cell(0, 0, 306, 204);
    for (const bool dark : {false, true}) {
        QApplication::setPalette(dark ? darkDesktop(light) : light);
        for (const bool selected : {false, true}) {
            const QStyle::State state = selected ? QStyle::State_Selected : QStyle::State_None;
            SCOPED_TRACE(testing::Message() << (dark ? "dark" : "light") << (selected ? ", selected" : ""));
            // The card's "Words: 120 Characters: 640" along its foot.
            const QImage shownCard = paintedCell(delegate, model.index(1), cell, state);
            // Readable, and still a quiet grey beside the summary's darker ink.
            const QImage foot = shownCard.copy(delegate.footerRect(cell));
            // Set on the tile of its look: a selected card's count stands on the selection's colour.
            const QColor tile = CardCellBackground::tileColor({false, selected, dark, QLine()});
            EXPECT_LT(colourDistance(foot.pixelColor(0, 0), tile), 4) << foot.pixelColor(0, 0).name().toStdString();
            const double footContrast = contrastRatio(strongestInk(foot), foot.pixelColor(0, 0));
            EXPECT_GE(footContrast, 4.5);
            EXPECT_LT(footContrast, 6.0);
            // The folder's "1 item" under its title.
            const QImage shownFolder = paintedCell(delegate, model.index(0), cell, state);
            const QImage count = shownFolder.copy(QRect(4, cell.center().y() + 2, cell.width() - 8, 16));
            const double countContrast = contrastRatio(strongestInk(count), count.pixelColor(0, 0));
            EXPECT_GE(countContrast, 4.5);
            EXPECT_LT(countContrast, 6.0);
        }
    }
    QApplication::setPalette(light);
}

TEST_F(CardListModelTest, focusFrameRunsRoundTheCurrentCellInsideItsEdgeAndStandsOutInBothSchemes)
{
    const QPalette light = QApplication::palette();
    CardCellDelegate delegate;
    const QRect cell(0, 0, 306, 204);
    for (const bool dark : {false, true}) {
        QApplication::setPalette(dark ? darkDesktop(light) : light);
        for (const bool selected : {false, true}) {
            SCOPED_TRACE(testing::Message() << (dark ? "dark" : "light") << (selected ? ", selected" : ""));
            const QStyle::State state = selected ? QStyle::State_Selected : QStyle::State_None;
            const QImage plain = paintedCell(delegate, model.index(1), cell, state);
            // Whatever brush the view's painter carries, the frame is a line, not a fill.
            QImage focused(cell.size(), QImage::Format_RGB32);
            focused.fill(Qt::white);
            QPainter painter(&focused);
            painter.setBrush(Qt::red);
            QStyleOptionViewItem option;
            option.rect = cell;
            option.state = state | QStyle::State_HasFocus;
            option.palette = QApplication::palette();
            delegate.paint(&painter, option, model.index(1));
            painter.end();
            // Round the whole cell: along each side, within the few pixels inside its edge, and nowhere else.
            QRect framed;
            bool inside = true;
            for (int y = 0; y < cell.height(); ++y)
                for (int x = 0; x < cell.width(); ++x) {
                    if (plain.pixel(x, y) == focused.pixel(x, y))
                        continue;
                    framed |= QRect(x, y, 1, 1);
                    const int edge = std::min({x, y, cell.width() - 1 - x, cell.height() - 1 - y});
                    inside = inside && edge <= CardCellDelegate::FocusFrameWidth + 2;
                }
            EXPECT_EQ(framed, cell.adjusted(1, 1, -1, -1));
            EXPECT_TRUE(inside) << "the frame stays along the edge";
            // A frame's line stands 3 : 1 from the tile, as a control's state must.
            const QPoint middleOfTop(cell.center().x(), 2);
            EXPECT_GE(contrastRatio(focused.pixelColor(middleOfTop), plain.pixelColor(middleOfTop)), 3.0);
        }
    }
    QApplication::setPalette(light);
}

TEST_F(CardListModelTest, sketchPictureShowsItsBlackStrokesLightOnADarkCardAndKeepsItsColours)
{
    // Black ink on the left half, red on the right, on nothing, as a sketch's stored picture holds strokes.
    QImage strokes(80, 80, QImage::Format_ARGB32);
    strokes.fill(Qt::transparent);
    {
        QPainter painter(&strokes);
        painter.fillRect(QRect(0, 20, 40, 40), Qt::black);
        painter.fillRect(QRect(40, 20, 40, 40), QColor(0xd0, 0x20, 0x20));
    }
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(strokes.save(&buffer, "PNG"));
    card->setItemFormat(ProjectItemFormats::Sketch);
    card->setSummary(QString());
    card->setSummaryImage(png);
    model.refresh();
    CardCellDelegate delegate;
    const QRect cell(0, 0, 306, 204);
    // A sketch has no summary text: its picture takes the summary's whole box.
    const QRectF shown = CardCellDelegate::pictureRect(delegate.summaryRect(cell), QSizeF(80, 80), Qt::AlignCenter);
    const QPoint black = QPointF(shown.left() + shown.width() / 4, shown.center().y()).toPoint();
    const QPoint red = QPointF(shown.right() - shown.width() / 4, shown.center().y()).toPoint();
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    for (const bool darkScheme : {false, true, false}) {
        QApplication::setPalette(darkScheme ? dark : light);
        const QImage painted = paintedCell(delegate, model.index(1), cell);
        SCOPED_TRACE(darkScheme ? "dark" : "light");
        EXPECT_EQ(painted.pixelColor(black).lightness() > 180, darkScheme)
            << painted.pixelColor(black).name().toStdString();
        EXPECT_EQ(painted.pixelColor(black).lightness() < 40, !darkScheme)
            << painted.pixelColor(black).name().toStdString();
        const QColor shownRed = painted.pixelColor(red);
        EXPECT_LT(colourDistance(shownRed, QColor(0xd0, 0x20, 0x20)), 12) << shownRed.name().toStdString();
    }
    QApplication::setPalette(light);
}

TEST_F(CardListModelTest, cellButtonsAreTintedGlyphsNotFilledSquares)
{
    CardCellDelegate delegate;
    const QRect cell(0, 0, 306, 204);
    const QImage card = paintedCell(delegate, model.index(1), cell);
    const QRgb white = QColor(Qt::white).rgb();
    const int inset = CardCellDelegate::ButtonInset;
    for (const QRect& button : {delegate.menuButtonRect(cell), delegate.notesButtonRect(cell)}) {
        const QRect glyph = button.adjusted(inset, inset, -inset, -inset);
        int inked = 0;
        int bare = 0;
        for (int y = glyph.top(); y <= glyph.bottom(); ++y)
            for (int x = glyph.left(); x <= glyph.right(); ++x)
                ++(card.pixel(x, y) == white ? bare : inked);
        EXPECT_GT(inked, glyph.width()) << glyph.x();
        // Whatever colours the icon theme drew, the glyph shows in the buttons' light grey.
        int darkest = 255;
        for (int y = glyph.top(); y <= glyph.bottom(); ++y)
            for (int x = glyph.left(); x <= glyph.right(); ++x)
                darkest = std::min(darkest, qGray(card.pixel(x, y)));
        EXPECT_EQ(darkest, qGray(QColor(Qt::lightGray).rgb())) << glyph.x();
        EXPECT_GT(bare, glyph.width()) << "the tile shows between the glyph's strokes at " << glyph.x();
    }
}

// How wide word's ink is, set in the default font at pixelSize.
int inkWidthOf(const QString& word, int pixelSize, bool bold)
{
    QImage blank(300, 60, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QImage canvas = blank;
    QFont font;
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    QPainter painter(&canvas);
    painter.setFont(font);
    painter.drawText(canvas.rect(), Qt::AlignCenter, word);
    painter.end();
    return changedWidth(blank, canvas);
}

TEST_F(CardListModelTest, titlesAreSetInBoldACardsAt16PixelsAFoldersAt18)
{
    CardCellDelegate delegate;
    const QRect cell(0, 0, 306, 204);
    // The ink a title adds to its cell.
    auto titleWidth = [&](ProjectItem* item, int row, const QString& title) {
        item->setTitle(QString());
        model.refresh();
        const QImage untitled = paintedCell(delegate, model.index(row), cell);
        item->setTitle(title);
        model.refresh();
        return changedWidth(untitled, paintedCell(delegate, model.index(row), cell));
    };
    const QString word = QStringLiteral("Opening");
    for (const auto& [item, row, size] : {std::tuple(card, 1, 16), std::tuple(folder, 0, 18)}) {
        const int drawn = titleWidth(item, row, word);
        const int plain = inkWidthOf(word, size, false);
        const int bold = inkWidthOf(word, size, true);
        ASSERT_GT(bold, plain + 3);
        EXPECT_LE(std::abs(drawn - bold), 1)
            << row << ": " << drawn << " drawn, " << plain << " plain, " << bold << " bold";
    }
}

} // namespace

namespace {

// A drawing of one stroke across the left half of a page, as a writer might start a map.
InkDrawing strokeAcrossTheLeftHalf()
{
    InkStroke stroke(InkKind::Pen, Qt::black, 6.0f);
    float time = 0.0f;
    for (const QPointF& point : {QPointF(40, 300), QPointF(200, 250), QPointF(360, 340), QPointF(500, 290)}) {
        stroke.append(InkPoint{float(point.x()), float(point.y()), 1.0f, time});
        time += 0.05f;
    }
    InkDrawing drawing;
    drawing.append(stroke);
    return drawing;
}

// The box around every pixel where two paintings of the same cell differ.
QRect changedBox(const QImage& before, const QImage& after)
{
    QRect box;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (colourDistance(before.pixelColor(x, y), after.pixelColor(x, y)) > 30)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

// A sketch's summary picture shows whole on its card, as large as the summary's box lets it and centred in it,
// in both card sizes and both schemes: never a sliver at the top right, cut at the cell's edge.
TEST_F(CardListModelTest, sketchShowsItsWholePictureFittedAndCentredInBothSizesAndSchemes)
{
    const QByteArray picture = SketchDrawingDocument::summaryImageData(strokeAcrossTheLeftHalf());
    const QSize stored = QImage::fromData(picture).size();
    ASSERT_GT(stored.width(), 3 * stored.height()) << "the stroke's picture is long and low";
    card->setItemFormat(ProjectItemFormats::Sketch);
    card->setSummary(QString());
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    for (const bool compact : {false, true}) {
        const QRect cell = compact ? QRect(0, 0, 225, 168) : QRect(0, 0, 306, 204);
        CardCellDelegate delegate;
        delegate.setCompactCards(compact);
        const QRect body = delegate.summaryRect(cell);
        for (const bool darkScheme : {false, true}) {
            SCOPED_TRACE(std::string(compact ? "compact" : "large") + (darkScheme ? ", dark" : ", light"));
            QApplication::setPalette(darkScheme ? dark : light);
            card->setSummaryImage(QByteArray());
            model.refresh();
            const QImage without = paintedCell(delegate, model.index(1), cell);
            card->setSummaryImage(picture);
            model.refresh();
            const QRect drawn = changedBox(without, paintedCell(delegate, model.index(1), cell));
            ASSERT_FALSE(drawn.isEmpty());
            EXPECT_TRUE(body.contains(drawn)) << "the picture stays inside the summary's box";
            // Fitted: its length spans the box, the box's height being ample.
            EXPECT_GE(drawn.width(), body.width() - 4);
            EXPECT_NEAR(drawn.center().x(), body.center().x(), 2);
            EXPECT_NEAR(drawn.center().y(), body.center().y(), 3);
            // Whole: as high as the picture is for that width, not a cut piece of it.
            EXPECT_NEAR(drawn.height(), stored.height() * drawn.width() / stored.width(), 4);
        }
    }
    QApplication::setPalette(light);
}

TEST(CardCellDelegateTest, pictureIsEnlargedToFitItsBoxOnlyUpToItsDrawingsOwnSize)
{
    const QRect box(10, 20, 200, 100);
    EXPECT_EQ(CardCellDelegate::pictureRect(box, QSizeF(400, 100), Qt::AlignCenter), QRectF(10, 45, 200, 50));
    EXPECT_EQ(CardCellDelegate::pictureRect(box, QSizeF(50, 50), Qt::AlignCenter), QRectF(60, 20, 100, 100));
    EXPECT_EQ(CardCellDelegate::pictureRect(box, QSizeF(10, 5), Qt::AlignCenter), QRectF(90, 60, 40, 20));
    EXPECT_EQ(CardCellDelegate::pictureRect(box, QSizeF(50, 50), Qt::AlignRight | Qt::AlignTop),
              QRectF(110, 20, 100, 100));
    EXPECT_TRUE(CardCellDelegate::pictureRect(box, QSizeF(), Qt::AlignCenter).isNull());
}

// The board keeps its pictures at the size its cells draw them. A picture the program could have made is read
// when a cell asks for it; one a pixel larger is never read at its own size on the window's thread: a sketch's
// is drawn again from its drawing, any other is read scaled off the thread and shows once it has come.
TEST_F(CardListModelTest, picturesAreKeptAtTheirCellsSizeAndOnePastTheLargestNeverReadWhole)
{
    QList<int> changedRoles;
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex&, const QModelIndex&, const QList<int>& roles) { changedRoles << roles; });
    model.setPictureSize(QSize(120, 60));
    EXPECT_EQ(changedRoles, QList<int>({CardListModel::SummaryImageRole})) << "a new size redraws the pictures";
    card->setSummaryImage(solidPng(400, 400, Qt::darkRed));
    const QImage first = value(1, CardListModel::SummaryImageRole).value<QImage>();
    EXPECT_EQ(first.size(), QSize(60, 60));
    EXPECT_EQ(value(1, CardListModel::SummaryImageRole).value<QImage>().cacheKey(), first.cacheKey()) << "kept";
    // The same size again, or no size, changes nothing.
    changedRoles.clear();
    for (const QSize& size : {QSize(120, 60), QSize(), QSize(0, 60)})
        model.setPictureSize(size);
    EXPECT_TRUE(changedRoles.isEmpty());
    EXPECT_EQ(model.pictureSize(), QSize(120, 60));
    // The card's own redraw reads its new picture.
    card->setSummaryImage(solidPng(40, 10, Qt::darkRed));
    model.refreshItem(card);
    EXPECT_EQ(value(1, CardListModel::SummaryImageRole).value<QImage>().size(), QSize(40, 10));
    model.setPictureSize(QSize(20, 20));
    EXPECT_EQ(value(1, CardListModel::SummaryImageRole).value<QImage>().size(), QSize(20, 5));
    model.setPictureSize(QSize(120, 60));

    card->setSummaryImage(solidPng(2048, 2048, Qt::darkRed));
    model.refresh();
    EXPECT_EQ(value(1, CardListModel::SummaryImageRole).value<QImage>().size(), QSize(60, 60));
    EXPECT_EQ(model.picturesPending(), 0);

    // A card that is no sketch shows its stored picture, whatever its body holds.
    const InkDrawing drawing = strokeAcrossTheLeftHalf();
    addDocument(card)->setContent(*SketchDrawingDocument::data(drawing));
    card->setSummaryImage(solidPng(2049, 2048, Qt::darkRed));
    model.refresh();
    std::optional<QModelIndex> changed;
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex&, const QList<int>& roles) {
                         if (roles.contains(CardListModel::SummaryImageRole))
                             changed = from;
                     });
    EXPECT_TRUE(value(1, CardListModel::SummaryImageRole).value<QImage>().isNull()) << "not read on this thread";
    EXPECT_EQ(model.picturesPending(), 1);
    model.refresh();
    EXPECT_EQ(model.picturesPending(), 0) << "the rows redrawn, the read under way counts for nothing";
    EXPECT_TRUE(value(1, CardListModel::SummaryImageRole).value<QImage>().isNull());
    EXPECT_EQ(model.picturesPending(), 1);
    ASSERT_TRUE(waitFor([&] { return changed.has_value(); }));
    EXPECT_EQ(changed->row(), 1);
    const QImage arrived = value(1, CardListModel::SummaryImageRole).value<QImage>();
    EXPECT_EQ(arrived.size(), QSize(60, 60));
    EXPECT_EQ(arrived.pixelColor(30, 30), QColor(Qt::darkRed));
    EXPECT_EQ(model.picturesPending(), 0);

    // A read forgotten on the way, as the card is redrawn, never shows: the picture is read again when asked.
    ProjectItem* other = addItem(project, ItemIds::Top, ProjectItemTypes::Idea, QStringLiteral("Other"), 3);
    other->setSummaryImage(solidPng(2048, 2049, Qt::darkBlue));
    model.setItems({folder, card, other});
    EXPECT_TRUE(value(1, CardListModel::SummaryImageRole).value<QImage>().isNull());
    model.refreshItem(card);
    EXPECT_EQ(model.picturesPending(), 0);
    changed.reset();
    EXPECT_TRUE(value(2, CardListModel::SummaryImageRole).value<QImage>().isNull());
    ASSERT_TRUE(waitFor([&] { return changed.has_value(); }));
    EXPECT_EQ(changed->row(), 2) << "the forgotten read of the card above it came first and counted for nothing";
    EXPECT_TRUE(value(1, CardListModel::SummaryImageRole).value<QImage>().isNull());
    EXPECT_EQ(model.picturesPending(), 1);
    ASSERT_TRUE(waitFor([&] { return changed->row() == 1; }));
    EXPECT_EQ(value(1, CardListModel::SummaryImageRole).value<QImage>().size(), QSize(60, 60));

    // A sketch's picture too large to be the program's own is its drawing drawn again, within the box.
    card->setItemFormat(ProjectItemFormats::Sketch);
    card->setSummaryImage(solidPng(2049, 2048, Qt::darkRed));
    model.refresh();
    const QImage redrawn = value(1, CardListModel::SummaryImageRole).value<QImage>();
    EXPECT_EQ(model.picturesPending(), 0);
    EXPECT_EQ(redrawn.size(), SketchDrawingDocument::summaryImage(drawing).size());
    int ink = 0;
    for (int y = 0; y < redrawn.height(); ++y)
        for (int x = 0; x < redrawn.width(); ++x)
            ink += redrawn.pixelColor(x, y).alpha() > 200 && redrawn.pixelColor(x, y).lightness() < 60 ? 1 : 0;
    EXPECT_GT(ink, redrawn.width()) << "the stroke, not the stored square of one colour";
    // Drawn again for a smaller box, it fits that box.
    model.setPictureSize(QSize(58, 40));
    EXPECT_LE(value(1, CardListModel::SummaryImageRole).value<QImage>().width(), 58);
}
