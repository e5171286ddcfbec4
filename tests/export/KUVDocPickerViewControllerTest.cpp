/*
 * Drives the export picker through a presenter window with the shared Delays factor set to zero.
 * The tests check what reaches the selection callback, how the grid lays out tiles and section
 * headers, and the colours and text it paints in light and dark appearances. Pixel checks grab the
 * grid's viewport into an image. Text checks render the viewport into TextRecorder, a paint device
 * that draws nothing and records each text item with its position, font and pen colour. setDark
 * changes appearance through the palette's Window colour alone, and PaletteRestorer puts the
 * palette back when a test ends.
 */
#include "export/KUVDocPickerViewController.h"
#include "export/KUVDocFormatCell.h"
#include "platform/ColorScheme.h"
#include "platform/Delays.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"

#include "TestWait.h"
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPaintEngine>
#include <QPainter>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Puts the application's palette back however a test ends.
struct PaletteRestorer {
    // Captured when the restorer is constructed, so it must be declared before the test's first
    // setDark call.
    QPalette saved = QApplication::palette();
    ~PaletteRestorer() { QApplication::setPalette(saved); }
};

// The application's look switched by its palette, as the desktop's own switch does; offscreen starts light.
void setDark(bool dark)
{
    QPalette palette = QApplication::palette();
    // Only the Window colour changes; the tests then wait for ColorScheme::isDark to follow before
    // checking any colour.
    palette.setColor(QPalette::Window, dark ? QColor(0x1e, 0x1e, 0x20) : QColor(0xef, 0xef, 0xef));
    QApplication::setPalette(palette);
}
// A paint device that keeps each line of text drawn on it, with where its baseline starts, and draws nothing.
class TextRecorder : public QPaintDevice {
public:
    // at is where the baseline starts, in device coordinates after the painter's transform; ink is
    // the pen colour at the moment of drawing.
    struct Line {
        QString text;
        QPointF at;
        QFont font;
        QColor ink;
    };
    // The lines whose baseline starts inside rect, in the order they were drawn.
    QList<Line> linesIn(const QRect& rect) const
    {
        QList<Line> inside;
        for (const Line& line : lines) {
            if (rect.contains(line.at.toPoint()))
                inside << line;
        }
        return inside;
    }
    // Trims each line and joins them with single spaces, so lines wrapped at spaces join back into
    // the original sentence.
    static QString joined(const QList<Line>& lines)
    {
        QStringList texts;
        for (const Line& line : lines)
            texts << line.text.trimmed();
        return texts.join(QLatin1Char(' '));
    }
    // The engine only stores this pointer; it touches the recorder only when text is drawn.
    explicit TextRecorder(QSize size) : m_size(size), m_engine(this) {}
    ~TextRecorder() override
    {
        // A painter still open on the device would outlive the engine.
        Q_ASSERT(!paintingActive());
    }
    // m_engine is mutable so this const override can hand out a writable engine.
    QPaintEngine* paintEngine() const override { return &m_engine; }
    QList<Line> lines;

protected:
    // Reports the given size, a depth of 32, a pixel ratio of 1, and 96 for every other metric,
    // the dots-per-inch queries included.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // With a ratio of 1, the scaled value is the scale factor itself.
            return int(devicePixelRatioFScale());
        default:
            return 96;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        // Claiming every feature keeps QPainter from wrapping the engine in emulation, so each
        // text item arrives here as text.
        explicit Engine(TextRecorder* owner) : QPaintEngine(AllFeatures), m_owner(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            // Maps the item's origin through the painter's current transform, because a rendered
            // widget is offset in ways the item position alone does not include.
            m_owner->lines.append({item.text(), painter()->transform().map(at), item.font(), painter()->pen().color()});
        }
        Type type() const override { return User; }

    private:
        TextRecorder* m_owner;
    };

    QSize m_size;
    mutable Engine m_engine;
};

// Every field starts at -1; the selection callback fills all three.
struct Choice {
    int section = -1;
    int row = -1;
    int segment = -1;
};

class KUVDocPickerViewControllerTest : public ::testing::Test {
protected:
    KUVDocPickerViewControllerTest()
    {
        // Sets the Delays factor to zero for every test; the destructor sets it back to 1 however
        // the test ends.
        Delays::setFactor(0);
        presenter.resize(800, 600);
        presenter.show();
    }
    ~KUVDocPickerViewControllerTest() override
    {
        // Dismisses whatever is still presented, so the next test finds the presenter free.
        presenter.dismiss(false);
        Delays::setFactor(1);
    }
    // A picker shown over the presenter; choices land in choices.
    KUVDocPickerViewController* show(const QList<QList<KUVDocFormat>>& formats, const QStringList& segments = {},
                                     const QString& subTitle = {})
    {
        // Created on the heap and handed to presentFrom; the test never deletes it.
        auto* picker = new KUVDocPickerViewController;
        picker->setFormTitle(QStringLiteral("Export"));
        picker->setFormSubTitle(subTitle);
        picker->setFormats(formats);
        picker->setSegments(segments);
        // Each call of the selection callback appends one Choice, which lets the tests count how
        // often a choice was reported.
        picker->setSelection([this](int section, int row, int segment) { choices.append({section, row, segment}); });
        picker->presentFrom(&presenter);
        // A picker that never becomes visible fails this check but is still returned.
        EXPECT_TRUE(waitFor([&] { return picker->isVisible(); }));
        return picker;
    }
    static QList<QList<KUVDocFormat>> twoSections()
    {
        // Two sections: one Outline format, then two Table formats. Grouped, the grid has five
        // rows: the header OUTLINE, OPML, the header TABLE, CSV and Text.
        return {{{QStringLiteral("OPML"), QStringLiteral("Outline"), 10, {}, QStringLiteral("Outline")}},
                {{QStringLiteral("CSV"), {}, 20, {}, QStringLiteral("Table")},
                 {QStringLiteral("Text"), {}, 21, {}, QStringLiteral("Table")}}};
    }
    void clickTile(KUVDocPickerViewController* picker, const QString& title)
    {
        QListView* grid = picker->collectionView();
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const QModelIndex index = grid->model()->index(row, 0);
            // Header rows are skipped, so a title that matches a header never receives the click.
            if (index.data().toString() == title && !index.data(KUVDocFormatCell::HeaderRole).toBool()) {
                // Clicks the tile's centre in viewport coordinates, the coordinates visualRect
                // returns.
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
                return;
            }
        }
        // The failure is reported but not fatal; a test that then waits for a choice fails there
        // too.
        ADD_FAILURE() << "no tile " << qPrintable(title);
    }

    static QWidget* separatorOf(KUVDocPickerViewController* picker)
    {
        return picker->findChild<QWidget*>(QStringLiteral("separatorView"));
    }

    static QRect rectOfRow(KUVDocPickerViewController* picker, int row)
    {
        QListView* grid = picker->collectionView();
        return grid->visualRect(grid->model()->index(row, 0));
    }
    // The first and last rows of rect holding a pixel that differs from the grid's background; -1 and -1 when
    // there is none.
    static std::pair<int, int> inkedRows(const QImage& image, QRect rect)
    {
        // The background is sampled at rect's top-right pixel, and each row is scanned only up to
        // its first pixel that differs from it.
        const QRgb background = image.pixel(rect.right(), rect.top());
        std::pair<int, int> rows{-1, -1};
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                if (image.pixel(x, y) != background) {
                    // The first inked row is kept once set, while the last moves down with each
                    // inked row; ink on rows 30 to 38 gives {30, 38}.
                    rows = {rows.first < 0 ? y : rows.first, y};
                    break;
                }
            }
        }
        return rows;
    }
    // The fill of a tile, beside its left edge halfway down.
    static QColor tileFill(KUVDocPickerViewController* picker, int row)
    {
        const QRect tile = rectOfRow(picker, row);
        // Grabs the whole viewport anew on each call, so the colour reflects the grid as it is
        // painted now.
        return picker->collectionView()->viewport()->grab().toImage().pixelColor(tile.left() + 3, tile.center().y());
    }

    // Shown at 800 by 600 in the fixture's constructor; every picker is presented from it, and
    // presentedViewController becomes null once a picker has closed.
    ViewController presenter;
    QList<Choice> choices;
};

TEST_F(KUVDocPickerViewControllerTest, tilesOfAGrid350WideAre145By193)
{
    // Widths 350 and 351 give the same tile, while 352 gives one pixel more in each direction.
    EXPECT_EQ(KUVDocPickerViewController::tileSize(350), QSize(145, 193));
    EXPECT_EQ(KUVDocPickerViewController::tileSize(351), QSize(145, 193));
    EXPECT_EQ(KUVDocPickerViewController::tileSize(352), QSize(146, 194));
    // A short list is seen whole: its tiles give up height, with the gap of 20 kept around each, down to square.
    const QSize tile(145, 193);
    // These cases treat 3 or 4 tiles as two rows and 2 tiles as one. With 3 tiles, two rows of 193
    // plus a gap of 20 each need 426, and one point less shrinks the tiles to 192.
    EXPECT_EQ(KUVDocPickerViewController::fittedTileHeight(tile, 3, 2 * (193 + 20)), 193);
    EXPECT_EQ(KUVDocPickerViewController::fittedTileHeight(tile, 3, 2 * (193 + 20) - 1), 192);
    // Four tiles in 330 = 2 × (145 + 20) reach a square tile, 145 high.
    EXPECT_EQ(KUVDocPickerViewController::fittedTileHeight(tile, 4, 2 * (145 + 20)), 145);
    // Lower than square, the tiles keep their height and the grid scrolls.
    EXPECT_EQ(KUVDocPickerViewController::fittedTileHeight(tile, 4, 2 * (145 + 20) - 1), 193);
    EXPECT_EQ(KUVDocPickerViewController::fittedTileHeight(tile, 5, 400), 193);
    EXPECT_EQ(KUVDocPickerViewController::fittedTileHeight(tile, 2, 193 + 20), 193);
    // With no tiles, the full height of 193 stays whatever the space.
    EXPECT_EQ(KUVDocPickerViewController::fittedTileHeight(tile, 0, 10), 193);
}

TEST_F(KUVDocPickerViewControllerTest, clickReportsSectionRowAndTheSegmentAtThatMoment)
{
    // Two segments make the segment control visible, with segment 0 selected at first.
    KUVDocPickerViewController* picker = show(twoSections(), {QStringLiteral("Folder"), QStringLiteral("Project")});
    ASSERT_TRUE(picker->segmentView()->isVisible());
    EXPECT_EQ(picker->segmentView()->currentIndex(), 0);
    // Clicks the second tab; selectedSegment follows before any tile is chosen.
    QTest::mouseClick(picker->segmentView(), Qt::LeftButton, {}, picker->segmentView()->tabRect(1).center());
    EXPECT_EQ(picker->selectedSegment(), 1);
    clickTile(picker, QStringLiteral("Text"));
    ASSERT_TRUE(waitFor([&] { return !choices.isEmpty(); }));
    // Text is row 1 of section 1, reported with the segment chosen when the tile was clicked.
    EXPECT_EQ(choices.first().section, 1);
    EXPECT_EQ(choices.first().row, 1);
    EXPECT_EQ(choices.first().segment, 1);
    EXPECT_TRUE(waitFor([&] { return presenter.presentedViewController() == nullptr; }));
    // Runs more events after closing, to catch a late second report.
    runEventsFor(20);
    EXPECT_EQ(choices.size(), 1);
}

TEST_F(KUVDocPickerViewControllerTest, theBarIsWhiteOnTheAccentAndADescriptionWrapsWholeInsideItsTile)
{
    const QString outlining = QStringLiteral("For outlining applications");
    const QString images = QStringLiteral("Images are not included");
    KUVDocPickerViewController* picker =
        show({{{QStringLiteral("OPML"), outlining, 1, {}, {}}, {QStringLiteral("Plain Text"), images, 2, {}, {}}}});
    NavigationBar* bar = picker->navigationController()->navigationBar();
    EXPECT_EQ(bar->palette().color(QPalette::Window), QColor(QStringLiteral("#60C1C3")));
    EXPECT_EQ(bar->palette().color(QPalette::WindowText), QColor(Qt::white));

    QWidget* viewport = picker->collectionView()->viewport();
    // Renders the grid's viewport into the recorder, which draws nothing but records each line of
    // text.
    TextRecorder recorder(viewport->size());
    viewport->render(&recorder);
    for (const auto& [row, description] : {std::pair{0, outlining}, std::pair{1, images}}) {
        const QList<TextRecorder::Line> inTile = recorder.linesIn(rectOfRow(picker, row));
        // At least three lines, so each description must have wrapped onto two or more.
        ASSERT_GE(inTile.size(), 3) << "title and a description on two lines: "
                                    << TextRecorder::joined(inTile).toStdString();
        // Joining every line after the title gives the description back, so it broke only between
        // words and nothing was cut short.
        EXPECT_EQ(TextRecorder::joined(inTile.mid(1)), description);
        // A bold title of 14 and a description of 11, in grey.
        EXPECT_EQ(inTile.first().font.pixelSize(), 14);
        EXPECT_TRUE(inTile.first().font.bold());
        for (const TextRecorder::Line& line : inTile.mid(1)) {
            EXPECT_EQ(line.font.pixelSize(), 11) << line.text.toStdString();
            EXPECT_FALSE(line.font.bold()) << line.text.toStdString();
            EXPECT_EQ(line.ink, QColor(Qt::gray)) << line.text.toStdString();
        }
    }
}

TEST_F(KUVDocPickerViewControllerTest, theSelectedTileIsGreyInABlackLineFivePointsWide)
{
    // One section only, so there are no header rows, and rows 0 and 1 are the two tiles.
    KUVDocPickerViewController* picker = show({twoSections().at(1)});
    QListView* grid = picker->collectionView();
    grid->setFocus();
    // Right arrow with focus on the grid selects a tile; which one is read back from the selection
    // model.
    QTest::keyClick(grid, Qt::Key_Right);
    const QModelIndexList selected = grid->selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    const QRect tile = grid->visualRect(selected.first());
    // 1 - row picks the other of the two tiles.
    const QRect other = rectOfRow(picker, 1 - selected.first().row());
    const QImage shown = grid->viewport()->grab().toImage();
    const int y = tile.center().y();
    // On the tile's middle row, pixels 1 to 4 in from the left edge are the black line and pixel 6
    // is the grey inside it; the top and right edges are checked three pixels in.
    for (int x = tile.left() + 1; x <= tile.left() + 4; ++x)
        EXPECT_EQ(shown.pixelColor(x, y), QColor(Qt::black)) << "the line, " << x - tile.left() << " in";
    EXPECT_EQ(shown.pixelColor(tile.left() + 6, y), QColor(153, 153, 153)) << "the grey inside the line";
    EXPECT_EQ(shown.pixelColor(tile.center().x(), tile.top() + 3), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(tile.right() - 3, y), QColor(Qt::black));
    EXPECT_NE(shown.pixelColor(other.left() + 3, other.center().y()), QColor(Qt::black)) << "only the selected one";

    // On the grey, the description is in dark ink to be read.
    TextRecorder recorder(grid->viewport()->size());
    grid->viewport()->render(&recorder);
    const QList<TextRecorder::Line> selectedLines = recorder.linesIn(tile);
    ASSERT_GE(selectedLines.size(), 1);
    // The last line recorded in the tile is the last line of its description.
    EXPECT_EQ(selectedLines.last().ink, QColor(0x20, 0x20, 0x24));
}

TEST(KUVDocFormatCellTest, tilesAndHeadersLeaveThePainterAsTheyFoundIt)
{
    QStandardItemModel model;
    auto* tile = new QStandardItem(QStringLiteral("Word"));
    tile->setData(QStringLiteral("For word processors"), KUVDocFormatCell::DescriptionRole);
    auto* header = new QStandardItem(QStringLiteral("TABLE"));
    header->setData(true, KUVDocFormatCell::HeaderRole);
    model.appendRow(tile);
    model.appendRow(header);
    KUVDocFormatCell cell;
    // The two sizes stand for the two rows: a selected tile of 145 by 193, and a header row
    // HeaderHeight tall.
    for (const QSize size : {QSize(145, 193), QSize(160, KUVDocFormatCell::HeaderHeight)}) {
        const int row = size.height() == KUVDocFormatCell::HeaderHeight ? 1 : 0;
        SCOPED_TRACE(row ? "header" : "selected tile");
        QImage painted(size, QImage::Format_ARGB32);
        QPainter painter(&painted);
        // Pen and font are set to values the cell would not use itself, so any change it leaves
        // behind shows up.
        painter.setPen(Qt::red);
        painter.setFont(QFont(QStringLiteral("Courier"), 9));
        const QFont font = painter.font();
        QStyleOptionViewItem option;
        option.rect = painted.rect();
        option.font = QApplication::font();
        if (row == 0)
            option.state |= QStyle::State_Selected;
        cell.paint(&painter, option, model.index(row, 0));
        EXPECT_EQ(painter.pen().color(), QColor(Qt::red));
        EXPECT_EQ(painter.font(), font);
        // A new painter starts with antialiasing off, and it must be off again after painting.
        EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
    }
}

TEST_F(KUVDocPickerViewControllerTest, cancelNeverReports)
{
    KUVDocPickerViewController* picker = show(twoSections());
    picker->cancel();
    runEventsFor(30);
    EXPECT_TRUE(choices.isEmpty());
    EXPECT_EQ(presenter.presentedViewController(), nullptr);
}

TEST_F(KUVDocPickerViewControllerTest, oneSectionHasNoHeaderTwoSectionsDo)
{
    KUVDocPickerViewController* single = show({twoSections().at(1)});
    // With one section, the model holds only the two tiles and no header rows.
    EXPECT_EQ(single->collectionView()->model()->rowCount(), 2);
    EXPECT_FALSE(single->segmentView()->isVisible());
    EXPECT_FALSE(single->viewSubTitle()->isVisible());
    EXPECT_FALSE(separatorOf(single)->isVisible());
    single->cancel();
    ASSERT_TRUE(waitFor([&] { return presenter.presentedViewController() == nullptr; }));
    KUVDocPickerViewController* grouped = show(twoSections(), {}, QStringLiteral("Choose a format"));
    QAbstractItemModel* model = grouped->collectionView()->model();
    // Two headers and three tiles: OUTLINE, OPML, TABLE, CSV, Text.
    ASSERT_EQ(model->rowCount(), 5);
    EXPECT_TRUE(model->index(0, 0).data(KUVDocFormatCell::HeaderRole).toBool());
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("OUTLINE"));
    EXPECT_EQ(model->index(2, 0).data().toString(), QStringLiteral("TABLE"));
    EXPECT_TRUE(grouped->viewSubTitle()->isVisible());
    EXPECT_EQ(grouped->viewSubTitle()->text(), QStringLiteral("Choose a format"));
    EXPECT_TRUE(separatorOf(grouped)->isVisible()) << "a subtitle alone is set off from the grid";
    // Sections count from 0, so section 1 is the Table section with two formats; 2 and -1 are out
    // of range and give 0.
    EXPECT_EQ(grouped->numberOfItemsInSection(1), 2);
    EXPECT_EQ(grouped->numberOfItemsInSection(2), 0);
    EXPECT_EQ(grouped->numberOfItemsInSection(-1), 0);
}

TEST_F(KUVDocPickerViewControllerTest, secondClickWhileClosingReportsOnce)
{
    KUVDocPickerViewController* picker = show(twoSections());
    // The first choose starts closing the picker; the second, made while it closes, must not
    // produce another report.
    picker->choose(0, 0);
    picker->choose(1, 0);
    ASSERT_TRUE(waitFor([&] { return !choices.isEmpty(); }));
    runEventsFor(20);
    EXPECT_EQ(choices.size(), 1);
}

} // namespace

namespace {

TEST_F(KUVDocPickerViewControllerTest, withSectionsTheGridStartsTwentyPointsLowerAboveTheFirstHeader)
{
    KUVDocPickerViewController* single = show({twoSections().at(1)});
    // The first tile's top with no sections, to compare with the first header's top.
    const int firstTileTop = rectOfRow(single, 0).top();
    single->cancel();
    ASSERT_TRUE(waitFor([&] { return presenter.presentedViewController() == nullptr; }));

    KUVDocPickerViewController* grouped = show(twoSections());
    const QRect first = rectOfRow(grouped, 0);
    const QRect second = rectOfRow(grouped, 2);
    // The first header row starts where a lone tile would and is TopContentInset taller than the
    // second header, so the extra space lies inside that first row.
    EXPECT_EQ(first.top(), firstTileTop);
    EXPECT_EQ(first.height(),
              KUVDocPickerViewController::TopContentInset + KUVDocPickerViewController::SectionHeaderHeight);
    EXPECT_EQ(second.height(), KUVDocPickerViewController::SectionHeaderHeight);
    // Each header is as far above its first tile.
    EXPECT_EQ(rectOfRow(grouped, 1).top() - first.bottom(), rectOfRow(grouped, 3).top() - second.bottom());

    const QImage shown = grouped->collectionView()->viewport()->grab().toImage();
    // The row where the inset ends and the first header's own height begins.
    const int insetEnd = first.top() + KUVDocPickerViewController::TopContentInset;
    const auto [titleTop, titleBottom] = inkedRows(shown, first);
    ASSERT_GE(titleTop, 0) << "the first header shows its title";
    EXPECT_GE(titleTop, insetEnd) << "the inset stays empty";
    // Centred in the header's own height below the inset, as the second header's title is in its cell.
    const auto [secondTop, secondBottom] = inkedRows(shown, second);
    // The first title's midline, measured from the end of the inset, and the second title's
    // midline, measured from its row's top, must agree within one pixel.
    EXPECT_NEAR((titleTop + titleBottom) / 2.0 - insetEnd, (secondTop + secondBottom) / 2.0 - second.top(), 1.0);
}

TEST_F(KUVDocPickerViewControllerTest, cellsStartInTheirColoursAndTurnWhiteOrBlackAfterAnAppearanceChange)
{
    // Declared first, so the palette is restored after this test's setDark calls.
    const PaletteRestorer restore;
    setDark(false);
    KUVDocPickerViewController* picker = show({twoSections().at(1)});
    EXPECT_EQ(tileFill(picker, 0), QColor(KUVDocFormatCell::LightBackground));
    setDark(true);
    ASSERT_TRUE(waitFor([] { return ColorScheme::isDark(); }));
    // Once dark, the picker already shown fills its tiles with black, and back in light with
    // white, rather than the background colours a new picker starts with.
    EXPECT_EQ(tileFill(picker, 0), QColor(Qt::black));
    setDark(false);
    ASSERT_TRUE(waitFor([] { return !ColorScheme::isDark(); }));
    EXPECT_EQ(tileFill(picker, 1), QColor(Qt::white));
    picker->cancel();
    ASSERT_TRUE(waitFor([&] { return presenter.presentedViewController() == nullptr; }));

    setDark(true);
    KUVDocPickerViewController* darkPicker = show({twoSections().at(1)});
    // A picker shown while already dark starts with DarkBackground.
    EXPECT_EQ(tileFill(darkPicker, 0), QColor(KUVDocFormatCell::DarkBackground));
}

TEST_F(KUVDocPickerViewControllerTest, segmentsAlonePinTheControlTwelvePointsUnderTheTopAndKeepTheChoiceInRange)
{
    auto* picker = new KUVDocPickerViewController;
    picker->setFormats(twoSections());
    picker->setSegments({QStringLiteral("Folder"), QStringLiteral("Project")});
    // Segment 7 is out of range for two segments and ends up as the last one, index 1.
    picker->setSelectedSegment(7);
    picker->presentFrom(&presenter);
    ASSERT_TRUE(waitFor([&] { return picker->isVisible(); }));
    EXPECT_FALSE(picker->viewSubTitle()->isVisible());
    // With segments and no subtitle, the subtitle stays hidden and the control's top sits at 12.
    EXPECT_EQ(picker->segmentView()->geometry().top(), 12);
    EXPECT_EQ(picker->segmentView()->currentIndex(), 1);
}

TEST_F(KUVDocPickerViewControllerTest, theGridStandsOnItsOwnGreyFromTheFirstShowingInBothAppearances)
{
    const PaletteRestorer restore;
    for (const bool dark : {false, true}) {
        setDark(dark);
        ASSERT_TRUE(waitFor([dark] { return ColorScheme::isDark() == dark; }));
        KUVDocPickerViewController* picker = show({twoSections().at(1)});
        QWidget* viewport = picker->collectionView()->viewport();
        // Below the last tile nothing is drawn but the grid's own background.
        const QImage shown = viewport->grab().toImage();
        const QRect last = rectOfRow(picker, 1);
        // Requires space below the last tile, so the sampled pixel lies on the bare grid.
        ASSERT_LT(last.bottom() + 2, shown.height());
        // Two pixels in from the bottom-left corner: 0x414141 when dark, 0xECECEC when light.
        EXPECT_EQ(shown.pixelColor(2, shown.height() - 2), dark ? QColor(0x41, 0x41, 0x41) : QColor(0xec, 0xec, 0xec))
            << (dark ? "dark" : "light");
        picker->cancel();
        ASSERT_TRUE(waitFor([&] { return presenter.presentedViewController() == nullptr; }));
    }
}

TEST_F(KUVDocPickerViewControllerTest, headerTitlesAreGreyInkThatReadsInBothAppearances)
{
    const PaletteRestorer restore;
    for (const bool dark : {false, true}) {
        setDark(dark);
        ASSERT_TRUE(waitFor([dark] { return ColorScheme::isDark() == dark; }));
        KUVDocPickerViewController* picker = show(twoSections());
        const QImage shown = picker->collectionView()->viewport()->grab().toImage();
        const QRect header = rectOfRow(picker, 2);
        // Tracks the lowest and highest red value across the second header's row.
        int darkest = 255;
        int lightest = 0;
        for (int y = header.top(); y <= header.bottom(); ++y) {
            for (int x = header.left(); x <= header.right(); ++x) {
                darkest = std::min(darkest, qRed(shown.pixel(x, y)));
                lightest = std::max(lightest, qRed(shown.pixel(x, y)));
            }
        }
        // The ink is never darker (light) or brighter (dark) than its grey, and it is there to read.
        if (dark) {
            EXPECT_LE(lightest, 0xc0);
            EXPECT_GE(lightest, 0x90);
        } else {
            EXPECT_GE(darkest, 0x50);
            EXPECT_LE(darkest, 0x90);
        }
        picker->cancel();
        ASSERT_TRUE(waitFor([&] { return presenter.presentedViewController() == nullptr; }));
    }
}

// A header's title sits in the last HeaderHeight points of its cell, centred there as if the cell were that tall.
TEST(KUVDocFormatCellTest, aHeaderTitleIsCentredInTheLastHeaderHeightOfItsCell)
{
    QStandardItemModel model;
    auto* item = new QStandardItem(QStringLiteral("TABLE"));
    item->setData(true, KUVDocFormatCell::HeaderRole);
    model.appendRow(item);
    KUVDocFormatCell cell;
    // The title takes the view's font at the header's own size, neither the view's size nor the painter's font.
    QFont viewFont = QApplication::font();
    // The view's font is twice the header size, so a title drawn at the view's size would not
    // match.
    viewFont.setPixelSize(KUVDocFormatCell::HeaderFontSize * 2);
    QFont font = viewFont;
    font.setPixelSize(KUVDocFormatCell::HeaderFontSize);
    // An extra 20 makes the cell taller, and the title moves down with it, staying in the cell's
    // last HeaderHeight.
    for (const int extra : {0, 20}) {
        const QSize size(160, KUVDocFormatCell::HeaderHeight + extra);
        QImage painted(size, QImage::Format_ARGB32);
        painted.fill(Qt::white);
        QImage expected = painted;
        {
            QPainter painter(&painted);
            // The painter's own 20-point Courier must not be used for the title.
            painter.setFont(QFont(QStringLiteral("Courier"), 20));
            QStyleOptionViewItem option;
            option.rect = QRect(QPoint(0, 0), size);
            option.font = viewFont;
            cell.paint(&painter, option, model.index(0, 0));
        }
        {
            QPainter painter(&expected);
            painter.setFont(font);
            // The expected ink is the header grey for the current appearance.
            painter.setPen(ColorScheme::isDark() ? QColor(0xc0, 0xc0, 0xc4) : QColor(0x50, 0x50, 0x56));
            painter.drawText(QRect(0, extra, size.width(), KUVDocFormatCell::HeaderHeight),
                             Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("TABLE"));
        }
        // The two images must match pixel for pixel.
        EXPECT_EQ(painted, expected) << "a cell " << size.height() << " high";
    }
}

// Drawn after the tile's pale border, a tile's title has ink of its own: near black, or white when dark.
TEST(KUVDocFormatCellTest, aTileTitleIsWrittenInItsOwnInkNotTheBorders)
{
    QStandardItemModel model;
    auto* item = new QStandardItem(QStringLiteral("Outline"));
    QPixmap clear(16, 16);
    clear.fill(Qt::transparent);
    // A fully transparent icon adds no ink, so the extremes found come from the border and the
    // title.
    item->setData(QVariant::fromValue(QIcon(clear)), KUVDocFormatCell::ImageRole);
    model.appendRow(item);
    KUVDocFormatCell cell;
    const PaletteRestorer restore;
    for (const bool dark : {false, true}) {
        setDark(dark);
        // Checked at once, without waiting for the appearance to follow the palette.
        ASSERT_EQ(ColorScheme::isDark(), dark);
        QImage painted(QSize(145, 193), QImage::Format_ARGB32);
        painted.fill(dark ? Qt::black : Qt::white);
        {
            QPainter painter(&painted);
            QStyleOptionViewItem option;
            option.rect = painted.rect();
            option.font = QApplication::font();
            cell.paint(&painter, option, model.index(0, 0));
        }
        int darkest = 255;
        int lightest = 0;
        for (int y = 0; y < painted.height(); ++y) {
            for (int x = 0; x < painted.width(); ++x) {
                darkest = std::min(darkest, qRed(painted.pixel(x, y)));
                lightest = std::max(lightest, qRed(painted.pixel(x, y)));
            }
        }
        // Dark needs some pixel with red at or above 0xE0; light needs some pixel with red at or
        // below 0x40.
        if (dark)
            EXPECT_GE(lightest, 0xe0);
        else
            EXPECT_LE(darkest, 0x40);
    }
}

TEST_F(KUVDocPickerViewControllerTest, theMarginAboveTheGridIsThePickersOwnGrey)
{
    const PaletteRestorer restore;
    setDark(false);
    ASSERT_TRUE(waitFor([] { return !ColorScheme::isDark(); }));
    KUVDocPickerViewController* picker = show(twoSections(), {}, QStringLiteral("Choose a format"));
    // Grabs the whole window, so the margin is sampled outside the grid at the picker's (2, 2)
    // mapped into window coordinates.
    QWidget* window = picker->window();
    const QImage shown = window->grab().toImage();
    // The top margin, above the subtitle, shows nothing but the picker's own background.
    EXPECT_EQ(shown.pixelColor(picker->mapTo(window, QPoint(2, 2))),
              QColor(KUVDocPickerViewController::LightBackground));
}

} // namespace
