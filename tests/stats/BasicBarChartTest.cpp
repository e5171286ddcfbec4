#include "stats/BasicBarChart.h"
#include "StatsFixture.h"
#include "TestWait.h"
#include "stats/BarChartCanvas.h"
#include "stats/BasicBarChartPresenter.h"
#include "stats/StatisticsCell.h"
#include "stats/WeekChart.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace {

// Builds count red entries titled "Day", each labelled by its index and sharing one height share,
// so every bar in a test lays out alike.
QList<DataEntry> entries(int count, float height = 0.5f)
{
    QList<DataEntry> list;
    for (int i = 0; i < count; ++i)
        list.append(DataEntry{Qt::red, height, QString::number(i), QStringLiteral("Day")});
    return list;
}

// Presenter holding those entries; the tests call its compute methods with the height first and
// the width second.
BasicBarChartPresenter presenterWith(int count, float height = 0.5f)
{
    BasicBarChartPresenter presenter;
    presenter.setDataEntries(entries(count, height));
    return presenter;
}

TEST(BasicBarChartPresenterTest, noEntriesLeaveOnlyTheGuideLinesOverOneGap)
{
    const BasicBarChartPresenter presenter = presenterWith(0);
    EXPECT_TRUE(presenter.computeBarEntries(220, 400).isEmpty());
    // With no bars the content is just the leading 30-point gap.
    EXPECT_EQ(presenter.contentWidth(), 30);
    // The three guide lines are still produced for an empty chart.
    EXPECT_EQ(presenter.computeHorizontalLines(220, 400, 0.5).size(), 3);
}

TEST(BasicBarChartPresenterTest, sevenBarsIn360ScrollFromTheFirstGap)
{
    const BasicBarChartPresenter presenter = presenterWith(7);
    // 360 is narrower than the 380 the bars need, so layout starts at the first gap rather than
    // centring.
    const QList<BasicBarEntry> bars = presenter.computeBarEntries(220, 360);
    ASSERT_EQ(bars.size(), 7);
    EXPECT_EQ(bars[0].origin.x(), 30);
    // Each bar advances by its 20 width plus a 30 gap: 30 + 6 × 50 = 330.
    EXPECT_EQ(bars[6].origin.x(), 30 + 6 * 50);
    // 30 + 7 × 50 = 380, which leaves a trailing gap after the last bar.
    EXPECT_EQ(presenter.contentWidth(), 380);
}

TEST(BasicBarChartPresenterTest, sevenBarsIn600AreCentred)
{
    const QList<BasicBarEntry> bars = presenterWith(7).computeBarEntries(220, 600);
    ASSERT_EQ(bars.size(), 7);
    // The bars themselves span 7 × 20 + 6 × 30 = 320, so centring them in 600 leaves (600 − 320) /
    // 2 = 140 on the left.
    EXPECT_EQ(bars[0].origin.x(), 140);
}

TEST(BasicBarChartPresenterTest, barHeightIsTheShareOfTheHeightBetweenTheMargins)
{
    // Height 280 leaves 200 between the lines at 40 and 240, and a share of 0.25 of that gives 50.
    const QList<BasicBarEntry> bars = presenterWith(1, 0.25f).computeBarEntries(280, 600);
    ASSERT_EQ(bars.size(), 1);
    EXPECT_EQ(bars[0].barHeight, 50);
    // The origin is the bar's top left, so its y is the bottom line less the bar height.
    EXPECT_EQ(bars[0].origin.y(), 240 - 50);
    EXPECT_EQ(bars[0].barWidth, 20);
    EXPECT_EQ(bars[0].space, 30);
}

TEST(BasicBarChartPresenterTest, midPointZeroDrawsTheDashedLineHalfWay)
{
    // At height 280 the bottom line sits at 240 and the top at 40, with the dashed middle line at
    // 140 for a midpoint of 0.
    const QList<HorizontalLine> lines = presenterWith(7).computeHorizontalLines(280, 400, 0);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].segment, QLineF(0, 240, 400, 240));
    EXPECT_FALSE(lines[0].isDashed);
    EXPECT_EQ(lines[1].segment, QLineF(0, 140, 400, 140));
    EXPECT_TRUE(lines[1].isDashed);
    EXPECT_EQ(lines[2].segment, QLineF(0, 40, 400, 40));
    EXPECT_FALSE(lines[2].isDashed);
    // Each line, solid or dashed, is 0.5 wide.
    for (const HorizontalLine& line : lines)
        EXPECT_EQ(line.width, 0.5);
}

TEST(BasicBarChartPresenterTest, emptyBarKeepsItsTextsAboveAndBelowTheBottomLine)
{
    // Height 220 puts the bottom line at 180.
    const QList<BasicBarEntry> bars = presenterWith(1, 0).computeBarEntries(220, 400);
    ASSERT_EQ(bars.size(), 1);
    EXPECT_EQ(bars[0].barHeight, 0);
    // Both text frames are 50 wide, the bar's 20 plus its 30 gap, and start 15 left of the bar so
    // they are centred on it: (20 − 50) / 2 = −15. The value stands 30 above the bottom line and
    // the title 10 below it, each 22 tall.
    EXPECT_EQ(bars[0].textValueFrame(), QRectF(bars[0].origin.x() - 15, 180 - 30, 50, 22));
    EXPECT_EQ(bars[0].titleFrame(), QRectF(bars[0].origin.x() - 15, 180 + 10, 50, 22));
}

TEST(BasicBarChartPresenterTest, tinyViewNeverGivesNegativeGeometry)
{
    // Sizes on both sides of the 80 points that the two 40-point margins take up, plus a zero
    // view. A full share of 1.0 makes the bars as tall as the view allows.
    for (const QSizeF size : {QSizeF(0, 0), QSizeF(10, 30), QSizeF(60, 79), QSizeF(5, 81)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        const BasicBarChartPresenter presenter = presenterWith(7, 1.0f);
        // Every bar and line is still laid out, however small the view: none may be dropped to dodge the check.
        const QList<BasicBarEntry> bars = presenter.computeBarEntries(size.height(), size.width());
        ASSERT_EQ(bars.size(), 7);
        for (const BasicBarEntry& bar : bars) {
            EXPECT_GE(bar.barHeight, 0);
            EXPECT_GE(bar.origin.y(), 0);
            EXPECT_GE(bar.origin.x(), 0);
        }
        // Only the signs of the line coordinates are checked, not where the dashed line lands.
        const QList<HorizontalLine> lines = presenter.computeHorizontalLines(size.height(), size.width(), 0.3);
        ASSERT_EQ(lines.size(), 3);
        for (const HorizontalLine& line : lines) {
            EXPECT_GE(line.segment.y1(), 0);
            EXPECT_GE(line.segment.x2(), 0);
        }
    }
}

TEST(BasicBarChartPresenterTest, shareOutsideZeroToOneStaysBetweenTheLines)
{
    BasicBarChartPresenter presenter;
    // A share above 1, one below 0 and a NaN.
    presenter.setDataEntries({DataEntry{Qt::red, 3.0f, {}, {}}, DataEntry{Qt::red, -1.0f, {}, {}},
                              DataEntry{Qt::red, std::numeric_limits<float>::quiet_NaN(), {}, {}}});
    const QList<BasicBarEntry> bars = presenter.computeBarEntries(280, 600);
    // 3.0 is held to the full 200 between the lines at height 280. Both −1 and NaN give an empty
    // bar.
    EXPECT_EQ(bars[0].barHeight, 200);
    EXPECT_EQ(bars[1].barHeight, 0);
    EXPECT_EQ(bars[2].barHeight, 0);
}

TEST(BasicBarChartTest, narrowChartScrollsOverTheBarsWidth)
{
    BasicBarChart chart;
    // The view is narrower than the 380 the seven bars need, so the canvas takes 380 and the
    // scroll area scrolls sideways only.
    chart.resize(360, 240);
    chart.show();
    // false lays the bars out without the height animation.
    chart.updateDataEntries(entries(7), false, 0.5f);
    EXPECT_EQ(chart.canvas()->width(), 380);
    EXPECT_GT(chart.scrollView()->horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(chart.scrollView()->verticalScrollBar()->isVisible());
    ASSERT_EQ(chart.barEntries().size(), 7);
    EXPECT_EQ(chart.barEntries()[0].origin.x(), 30);
    // The lines are as long as the content width, not as the 360 view.
    for (const HorizontalLine& line : chart.horizontalLines())
        EXPECT_EQ(line.segment.x2(), 380) << "the guide lines run under every bar";
    // A resize lays it out again: wide enough now to centre.
    chart.resize(600, 240);
    EXPECT_EQ(chart.barEntries()[0].origin.x(), 140);
    EXPECT_EQ(chart.canvas()->width(), 600);
    // With only a few days the bars stand in the middle, and the guide lines still cross the whole chart.
    const QList<HorizontalLine> lines = chart.horizontalLines();
    ASSERT_EQ(lines.size(), 3);
    for (const HorizontalLine& line : lines) {
        EXPECT_EQ(line.segment.x1(), 0);
        EXPECT_EQ(line.segment.x2(), 600);
    }
}

TEST(BasicBarChartTest, growingBarsKeepGrowingWhileTheChartIsPaintedAndATallerViewRaisesThem)
{
    BasicBarChart chart;
    chart.resize(600, 240);
    chart.show();
    chart.updateDataEntries(entries(7, 0.2f), false, 0.5f);
    // The chart's height animation, found as a QVariantAnimation child of the chart.
    auto* animation = chart.findChild<QVariantAnimation*>();
    ASSERT_NE(animation, nullptr);
    // finished is emitted only when the animation runs to its end; stopping it does not emit it.
    QSignalSpy finished(animation, &QAbstractAnimation::finished);
    // The earlier update at 0.2 gives the bars a starting height. This one, at 0.8 with animation
    // on, sets them moving.
    chart.updateDataEntries(entries(7, 0.8f), true, 0.5f);
    ASSERT_EQ(animation->state(), QAbstractAnimation::Running);
    // Painting the chart (its viewport among it) while the bars move is no new size: they move on to the end.
    chart.repaint();
    // waitFor polls until the animation leaves the Running state.
    ASSERT_TRUE(waitFor([&] { return animation->state() != QAbstractAnimation::Running; }));
    ASSERT_EQ(finished.count(), 1) << "stopped before the bars reached their heights";
    {
        // Once moved, each bar is painted to its new top.
        QImage image(chart.canvas()->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        chart.canvas()->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const QRectF bar = chart.barEntries().first().barFrame();
        // A point on the bar's centre line just below the rounded top, past the corner radius, so
        // the sample falls inside the fill.
        const QPoint top(int(bar.center().x()), int(bar.top() + BarChartCanvas::CornerRadius + 2));
        EXPECT_EQ(image.pixelColor(top), QColor(Qt::red));
    }
    // The bar height at a view height of 240, kept to compare with after the view grows.
    const double before = chart.barEntries().first().barHeight;

    // A taller view lays the bars out again for its height at once, without moving them there.
    chart.resize(600, 340);
    // The scroll area's viewport is what the canvas is laid out against.
    const QSize viewport = chart.scrollView()->viewport()->size();
    ASSERT_EQ(viewport.height(), 340);
    EXPECT_EQ(chart.canvas()->height(), 340);
    // The height matches a fresh layout at 340, so the resize jumps straight to the final
    // geometry.
    EXPECT_EQ(chart.barEntries().first().barHeight,
              chart.presenter().computeBarEntries(340, viewport.width()).first().barHeight);
    EXPECT_GT(chart.barEntries().first().barHeight, before);
    // The resize leaves the animation stopped rather than restarting it.
    EXPECT_EQ(animation->state(), QAbstractAnimation::Stopped);
}

// A bar 40 wide and 120 tall with its top left at (60, 50), its value and day written in its colour.
BasicBarEntry redBar(const QColor& color)
{
    BasicBarEntry bar;
    bar.origin = QPointF(60, 50);
    bar.barWidth = 40;
    bar.barHeight = 120;
    bar.space = 30;
    bar.data = DataEntry{color, 0.5f, QStringLiteral("12"), QStringLiteral("Mon")};
    return bar;
}

// A 200 by 220 canvas holding the lines and the bar, painted over white.
QImage paintedOnWhite(const QList<HorizontalLine>& lines, const BasicBarEntry& bar)
{
    BarChartCanvas canvas;
    canvas.resize(200, 220);
    // The third argument is left empty.
    canvas.setContent(lines, {bar}, {});
    QImage image(canvas.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // Passing only DrawChildren skips the canvas's window background, so white shows wherever the
    // canvas paints nothing.
    canvas.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(BarChartCanvasTest, roundedBarCornersAreSmoothedIntoTheBackground)
{
    const QColor barColor(200, 30, 30);
    const BasicBarEntry bar = redBar(barColor);
    const QImage image = paintedOnWhite({}, bar);

    // (80, 110) lies inside the bar's frame, which spans x 60 to 100 and y 50 to 170.
    ASSERT_EQ(image.pixelColor(80, 110), barColor) << "the bar is drawn";
    // Each corner's square of the radius: outside the arc white, inside the bar's colour, and along the arc
    // pixels between the two.
    const int radius = int(BarChartCanvas::CornerRadius);
    // The top-left pixel of a radius-sized square at each of the bar frame's four corners.
    const QList<QPoint> corners{{60, 50}, {100 - radius, 50}, {60, 170 - radius}, {100 - radius, 170 - radius}};
    for (const QPoint& corner : corners) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y()).toStdString());
        int blended = 0;
        for (int y = corner.y(); y < corner.y() + radius; ++y)
            for (int x = corner.x(); x < corner.x() + radius; ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // A pixel that is neither the exact bar colour nor pure white comes from
                // antialiasing along the arc.
                blended += pixel != barColor && pixel != QColor(Qt::white) ? 1 : 0;
            }
        // Each corner needs at least half the radius in such pixels.
        EXPECT_GE(blended, radius / 2);
    }
}

TEST(BarChartCanvasTest, valueAndDayAreWrittenInTheBarsColourAfterAGuideLine)
{
    const QColor barColor(200, 30, 30);
    const BasicBarEntry bar = redBar(barColor);
    HorizontalLine line;
    // A 1-wide guide line across the whole 200-wide canvas, painted before the bar and its texts.
    line.segment = QLineF(0, 215, 200, 215);
    line.width = 1;
    const QImage image = paintedOnWhite({line}, bar);
    for (const QRectF& frame : {bar.textValueFrame(), bar.titleFrame()}) {
        // The darkest pixel of the lettering: the bar's red, not the grey of the line drawn before it.
        QColor darkest(Qt::white);
        // Clipped to the image, so a frame reaching past the canvas edge is never read out of
        // range.
        const QRect box = frame.toAlignedRect().intersected(image.rect());
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (image.pixelColor(x, y).value() < darkest.value())
                    darkest = image.pixelColor(x, y);
        // Red minus green above 100 means the darkest ink is reddish; a grey has equal channels
        // and would give 0.
        EXPECT_GT(darkest.red() - darkest.green(), 100) << darkest.name().toStdString();
    }
}

TEST(BasicBarChartTest, chartShowsTheCellItSitsInThrough)
{
    StatisticsCell cell;
    cell.resize(400, 260);
    // The chart is a child of the cell, inset 20 on every side.
    BasicBarChart chart(&cell);
    chart.setGeometry(20, 20, 360, 220);
    cell.show();
    chart.updateDataEntries(entries(7), false, 0.5f);
    // grab renders the cell together with its child, so (25, 25), 5 points inside the chart's top
    // left, shows whatever the chart leaves unpainted.
    const QImage image = cell.grab().toImage();
    // Above the guide lines and the bars' values, nothing of the chart's own is painted.
    EXPECT_EQ(image.pixelColor(25, 25).rgb(), cell.color().rgb());
}

// 18 March 2026 is a Wednesday.
class WeekChartTest : public StatsFixture {
protected:
    // Today for every build call below; the week around it runs from Sunday to Saturday.
    const QDate wednesday{2026, 3, 18};
    DayStat day(int dayOfMonth, qint64 words)
    {
        // A 60-second record on that day of the month with the given words, its local time
        // converted to UTC.
        return DayStat(projectId, {}, local(2026, 3, dayOfMonth).toUTC(), 60, {}, words);
    }
};

TEST_F(WeekChartTest, weekRunsSundayToSaturdayWithTheDaysAfterTodayEmpty)
{
    // Wednesday's slot holds 30 although no record is given for today, so the first argument fills
    // today's slot. The records fill the slots of their own days.
    const WeekChart::Data data = WeekChart::build(30, 20, {day(17, 10), day(15, 25)}, wednesday);
    ASSERT_EQ(data.week.size(), 7);
    EXPECT_EQ(data.week.first().day, QDate(2026, 3, 15));
    EXPECT_EQ(data.week.last().day, QDate(2026, 3, 21));
    EXPECT_EQ(data.week[0].words, 25);
    EXPECT_EQ(data.week[2].words, 10);
    EXPECT_EQ(data.week[3].words, 30);
    // Thursday to Saturday come after today.
    for (int i = 4; i < 7; ++i) {
        EXPECT_EQ(data.week[i].tone, WeekChart::Tone::Future);
        EXPECT_EQ(data.week[i].height, 0);
    }
}

TEST_F(WeekChartTest, smallAverageUsesTheSmallReferenceAndABestDayRaisesTheScale)
{
    const WeekChart::Data quiet = WeekChart::build(4, 10, {}, wednesday);
    // At scale 10, today's 4 words make a height of 4 / 10 = 0.4.
    EXPECT_EQ(quiet.scale, 10);
    EXPECT_FLOAT_EQ(quiet.midPoint, 0.5f);
    EXPECT_FLOAT_EQ(quiet.week[3].height, 0.4f);

    const WeekChart::Data busy = WeekChart::build(40, 10, {}, wednesday);
    // 40 words against a scale of 80 make a height of 0.5, with the middle line at 5 / 80.
    EXPECT_EQ(busy.scale, 80);
    EXPECT_FLOAT_EQ(busy.midPoint, 5.0f / 80.0f);
    EXPECT_FLOAT_EQ(busy.week[3].height, 0.5f);
}

TEST_F(WeekChartTest, nothingWrittenGivesFlatBarsAndTheMiddleLineHalfWay)
{
    // With nothing written, the middle line falls back to half way.
    const WeekChart::Data data = WeekChart::build(0, 0, {}, wednesday);
    EXPECT_FLOAT_EQ(data.midPoint, 0.5f);
    for (const WeekChart::Slot& slot : data.week)
        EXPECT_EQ(slot.height, 0);
}

TEST_F(WeekChartTest, dayTonesFollowTheAverage)
{
    // The average is 100 and today has 100 words. Sunday lost 20 words, Monday wrote 0 and Tuesday
    // wrote 99.
    const WeekChart::Data data = WeekChart::build(100, 100, {day(17, 99), day(16, 0), day(15, -20)}, wednesday);
    EXPECT_EQ(data.week[0].tone, WeekChart::Tone::Negative);
    // A negative day gets no bar.
    EXPECT_EQ(data.week[0].height, 0);
    EXPECT_EQ(data.week[1].tone, WeekChart::Tone::NoWords);
    EXPECT_EQ(data.week[2].tone, WeekChart::Tone::BelowAverage);
    // Today's 100 equals the average, which counts as at or above it.
    EXPECT_EQ(data.week[3].tone, WeekChart::Tone::AtOrAboveAverage);
}

} // namespace
