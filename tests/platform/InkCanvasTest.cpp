/*
 * Drives the ink canvas widget, its tool picker and its tile cache with simulated mouse, stylus
 * and touch input, then checks the results. The helpers at the top turn point lists into mouse
 * drags and clicks, build stylus and touch devices, and send tablet or touch-sourced mouse events
 * with chosen pressure and timestamps. The tests read strokes, pressure, times and undo history
 * from the canvas's drawing and undo stack. They check painting by grabbing images and sampling
 * pixel lightness. Tiles are drawn asynchronously, so a first grab or paint only requests them,
 * and pixels are read after isRendering turns false and a second grab or paint runs.
 */
#include "platform/ink/InkCanvas.h"
#include "InkTestDrawings.h"
#include "TestScreenshots.h"
#include "TestWait.h"
#include "platform/ink/InkLimits.h"
#include "platform/ink/InkReader.h"
#include "platform/ink/InkRenderer.h"
#include "platform/ink/InkTileCache.h"
#include "platform/ink/InkToolPicker.h"
#include "platform/ink/InkWriter.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QTabletEvent>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

namespace {

// Presses at the first point, moves through every later point and releases at the last one. The
// list must hold at least one point, because the first is dereferenced unchecked. With a single
// point the loop does nothing and press and release land on the same spot.
void drag(QWidget* widget, std::initializer_list<QPoint> points)
{
    auto at = points.begin();
    QTest::mousePress(widget, Qt::LeftButton, {}, *at);
    for (++at; at != points.end(); ++at)
        QTest::mouseMove(widget, *at);
    // The release repeats the last move's position. The pen tests show a three-position drag gives
    // three points, so a release at the last moved-to spot adds no duplicate point.
    QTest::mouseRelease(widget, Qt::LeftButton, {}, *(points.end() - 1));
}

// Press and release at one spot with no move between. With the pen this leaves a one-position
// stroke, which is how the undo-cap test adds strokes quickly. With the eraser it takes whatever
// lies under the point.
void click(QWidget* widget, QPoint point)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, point);
}

// A stylus as a tablet driver would announce it, with or without a pressure sensor.
std::unique_ptr<QPointingDevice> stylus(bool pressure)
{
    // Every stylus reports position. Pressure capability is added only on request, so a test can
    // check that events from a sensorless device, which carry pressure 0.0, still record full
    // pressure.
    QInputDevice::Capabilities caps = QInputDevice::Capability::Position;
    if (pressure)
        caps |= QInputDevice::Capability::Pressure;
    // The caller owns the device and must keep it alive for as long as events sent with it are in
    // use.
    return std::make_unique<QPointingDevice>(QStringLiteral("test stylus"), 4242, QInputDevice::DeviceType::Stylus,
                                             QPointingDevice::PointerType::Pen, caps, 1, 2);
}

// Answers whether the widget accepted the event: an ignored tablet event comes back as a mouse event as well.
// The event carries timestamp, in milliseconds as the platform counts them, when one is given.
[[nodiscard]] bool sendTablet(QWidget* widget, const QPointingDevice* device, QEvent::Type type, QPointF position,
                              qreal pressure, std::optional<quint64> timestamp = std::nullopt)
{
    // Press and release name the left button as the one that changed, while a move names none. The
    // held-buttons set stays pressed until the release empties it, as a pen in contact reports it.
    const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton;
    // The global position is mapped from the widget so both positions agree. Tilt, tangential
    // pressure, rotation and height are all zero, and only pressure varies between calls.
    QTabletEvent event(type, device, position, widget->mapToGlobal(position), pressure, 0.0f, 0.0f, 0.0f, 0.0, 0.0f,
                       Qt::NoModifier, button, buttons);
    // Without a timestamp the event keeps its constructed one. Tests that check times pass
    // explicit values such as 7000, 8500 and 10000 ms so the recorded seconds come out exact.
    if (timestamp)
        event.setTimestamp(*timestamp);
    // Handed over unaccepted, as from a window: only the widget taking it marks it accepted.
    event.setAccepted(false);
    QApplication::sendEvent(widget, &event);
    // Callers wrap this in EXPECT_TRUE to require that the canvas took the stylus event itself.
    return event.isAccepted();
}

// Sends a mouse event whose source is the given touchscreen device, the form a finger contact
// takes here. The canvas can then tell a finger from a mouse only by the device.
void sendTouchMouse(QWidget* widget, const QPointingDevice* device, QEvent::Type type, QPointF position)
{
    // Same button rules as the tablet helper: held until release, and named as changed only on
    // press and release.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, position, position, widget->mapToGlobal(position), button, buttons, Qt::NoModifier, device);
    QApplication::sendEvent(widget, &event);
}

// What the canvas shows once every tile it asked for has been drawn.
QImage shown(InkCanvas& canvas)
{
    // This first grab makes the canvas paint and request its tiles. The image is discarded because
    // areas whose tiles are not drawn yet still show the background.
    canvas.grab();
    // EXPECT rather than ASSERT: a timeout is recorded as a failure, but the second grab still
    // runs and returns an image.
    EXPECT_TRUE(waitFor([&] { return !canvas.isRendering(); }));
    // Now every requested tile is finished, so this paint shows the drawing in full.
    return canvas.grab().toImage();
}

// Paints the cache into target over area, then once more when the tiles it asked for have been drawn.
void paintSettled(InkTileCache& cache, QImage& target, const QRect& area, const InkDrawing& drawing)
{
    {
        // The painter is scoped so it ends before the second one opens on the same image, since an
        // image takes only one active painter at a time.
        QPainter painter(&target);
        // This paint starts tile rendering, and tiles not ready yet leave their area of target
        // untouched.
        cache.paint(painter, area, drawing);
    }
    EXPECT_TRUE(waitFor([&] { return !cache.isRendering(); }));
    QPainter painter(&target);
    // Paints over the first result, now from finished tiles.
    cache.paint(painter, area, drawing);
}

// Records the rectangles the canvas repaints.
class PaintRecorder : public QObject {
public:
    // Rectangle of every paint event in arrival order. The test clears it between steps so it can
    // look at just one input's repaints.
    QList<QRect> rects;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            rects.append(static_cast<QPaintEvent*>(event)->rect());
        // Returning false lets the canvas still handle each paint, so recording changes nothing it
        // draws.
        return false;
    }
};

} // namespace

TEST(InkCanvasPen, mouseDragDrawsOneStrokeAtTheMousePositions)
{
    InkCanvas canvas;
    canvas.resize(400, 300);
    // The spy is attached before the drag, so a count of one shows the drawing changed once for
    // the whole stroke and not once per move.
    QSignalSpy changed(&canvas, &InkCanvas::drawingChanged);
    drag(&canvas, {{10, 20}, {50, 60}, {90, 20}});
    ASSERT_EQ(canvas.drawing().strokeCount(), 1u);
    const InkStroke& stroke = canvas.drawing().strokes()[0];
    ASSERT_EQ(stroke.points().size(), 3u);
    // The press at 10,20 is point 0, so the two moves give points 1 and 2 at their exact
    // positions.
    EXPECT_EQ(stroke.points()[1].position(), QPointF(50, 60));
    EXPECT_EQ(stroke.points()[2].position(), QPointF(90, 20));
    // A mouse reports no pressure and draws at the full chosen width.
    EXPECT_EQ(stroke.points()[1].pressure, 1.0f);
    EXPECT_EQ(stroke.width(), InkCanvas::DefaultInkWidth);
    // Times never go backwards within a stroke.
    EXPECT_GE(stroke.points()[2].time, stroke.points()[1].time);
    EXPECT_EQ(changed.count(), 1);
    // The release ended the stroke, and no input is still open.
    EXPECT_FALSE(canvas.hasInputInProgress());
}

TEST(InkCanvasPen, releaseAwayFromTheLastMoveEndsTheStrokeWhereTheButtonWasLetGo)
{
    InkCanvas canvas;
    canvas.resize(400, 300);
    QTest::mousePress(&canvas, Qt::LeftButton, {}, {10, 20});
    QTest::mouseMove(&canvas, {50, 60});
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, {90, 20});
    ASSERT_EQ(canvas.drawing().strokeCount(), 1u);
    const auto& points = canvas.drawing().strokes()[0].points();
    ASSERT_EQ(points.size(), 3u);
    // The release at 90,20 is away from the last move at 50,60, so it adds a third point where the
    // button came up.
    EXPECT_EQ(points[2].position(), QPointF(90, 20));
}

TEST(InkCanvasPen, chosenColourAndZoomApplyToNewStrokes)
{
    InkCanvas canvas;
    canvas.resize(400, 300);
    canvas.setInkColor(QColor(0x1F, 0x6F, 0xD8));
    // Colour and zoom are set before the drag starts and apply to the stroke drawn after them.
    canvas.setZoomScale(2.0);
    drag(&canvas, {{100, 100}, {200, 140}});
    ASSERT_EQ(canvas.drawing().strokeCount(), 1u);
    EXPECT_EQ(canvas.drawing().strokes()[0].color(), QColor(0x1F, 0x6F, 0xD8));
    // At zoom 2 the view position 200,140 is divided by the scale and stored as drawing
    // coordinates 100,70.
    EXPECT_EQ(canvas.drawing().strokes()[0].points()[1].position(), QPointF(100, 70));
}

TEST(InkCanvasTablet, stylusPressureAndSecondsFromTheStrokesStartAreRecordedAndNoMouseStrokeIsAdded)
{
    InkCanvas canvas;
    canvas.resize(400, 300);
    const auto pen = stylus(true);
    // Drawn for three seconds, the platform's clock counting milliseconds from its own start.
    EXPECT_TRUE(sendTablet(&canvas, pen.get(), QEvent::TabletPress, {20, 20}, 0.2, 7000));
    EXPECT_TRUE(sendTablet(&canvas, pen.get(), QEvent::TabletMove, {60, 40}, 0.6, 8500));
    EXPECT_TRUE(sendTablet(&canvas, pen.get(), QEvent::TabletRelease, {100, 60}, 0.9, 10000));
    ASSERT_EQ(canvas.drawing().strokeCount(), 1u);
    const auto& points = canvas.drawing().strokes()[0].points();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_FLOAT_EQ(points[0].pressure, 0.2f);
    EXPECT_FLOAT_EQ(points[1].pressure, 0.6f);
    EXPECT_FLOAT_EQ(points[2].pressure, 0.9f);
    // Times are seconds from the stroke's first point, as the drawing format keeps them.
    EXPECT_FLOAT_EQ(points[0].time, 0.0f);
    // Worked through: (8500 − 7000) / 1000 gives 1.5 s, and (10000 − 7000) / 1000 gives 3.0 s.
    EXPECT_FLOAT_EQ(points[1].time, 1.5f);
    EXPECT_FLOAT_EQ(points[2].time, 3.0f);
    // A stroke held for an hour stays far inside the format's limit and keeps its pace.
    EXPECT_TRUE(sendTablet(&canvas, pen.get(), QEvent::TabletPress, {20, 120}, 0.5, 20000));
    // Half an hour of milliseconds later, so the point should record 1,800,000 / 1000 = 1800 s.
    EXPECT_TRUE(sendTablet(&canvas, pen.get(), QEvent::TabletMove, {60, 140}, 0.5, 20000 + 1800000));
    EXPECT_TRUE(sendTablet(&canvas, pen.get(), QEvent::TabletRelease, {100, 160}, 0.5, 20000 + 3600000));
    ASSERT_EQ(canvas.drawing().strokeCount(), 2u);
    const auto& held = canvas.drawing().strokes()[1].points();
    ASSERT_EQ(held.size(), 3u);
    EXPECT_FLOAT_EQ(held[1].time, 1800.0f);
    EXPECT_FLOAT_EQ(held[2].time, 3600.0f);
    EXPECT_LT(held[2].time, InkLimits::MaxTime);
    // Gives any queued events time to arrive. The count stays at two, so no mouse event derived
    // from the accepted tablet events drew another stroke.
    runEventsFor(50);
    EXPECT_EQ(canvas.drawing().strokeCount(), 2u);
}

TEST(InkCanvasTablet, deviceWithoutPressureDrawsAtFullPressure)
{
    InkCanvas canvas;
    canvas.resize(400, 300);
    const auto pen = stylus(false);
    // The events carry pressure 0.0, but the device lacks the pressure capability, so the canvas
    // records 1.0 instead.
    EXPECT_TRUE(sendTablet(&canvas, pen.get(), QEvent::TabletPress, {20, 20}, 0.0));
    EXPECT_TRUE(sendTablet(&canvas, pen.get(), QEvent::TabletRelease, {60, 40}, 0.0));
    ASSERT_EQ(canvas.drawing().strokeCount(), 1u);
    EXPECT_EQ(canvas.drawing().strokes()[0].points()[1].pressure, 1.0f);
}

TEST(InkCanvasTouch, fingerDrawsOnlyWhenAllowed)
{
    InkCanvas canvas;
    canvas.resize(400, 300);
    // Owned here: the test library's own touch device is registered for the life of the process.
    const auto device = std::make_unique<QPointingDevice>(
        QStringLiteral("test touch screen"), 4243, QInputDevice::DeviceType::TouchScreen,
        QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 10, 0);
    // The device is passed explicitly to every event so the canvas sees a finger, not a mouse.
    const QPointingDevice* touch = device.get();
    const auto stroke = [&] {
        sendTouchMouse(&canvas, touch, QEvent::MouseButtonPress, {10, 10});
        sendTouchMouse(&canvas, touch, QEvent::MouseMove, {60, 60});
        sendTouchMouse(&canvas, touch, QEvent::MouseButtonRelease, {60, 60});
    };
    // By default finger drawing is off, so this stroke adds nothing.
    stroke();
    EXPECT_EQ(canvas.drawing().strokeCount(), 0u);
    canvas.setAllowsFingerDrawing(true);
    stroke();
    EXPECT_EQ(canvas.drawing().strokeCount(), 1u);
    // The preference governs touch only: the mouse draws either way.
    canvas.setAllowsFingerDrawing(false);
    drag(&canvas, {{100, 100}, {150, 150}});
    EXPECT_EQ(canvas.drawing().strokeCount(), 2u);
}

TEST(InkCanvasEraser, clickOnAStrokeRemovesThatStrokeOnly)
{
    InkCanvas canvas;
    canvas.resize(400, 300);
    // Two horizontal strokes 180 points apart, one at y = 20 and one at y = 200.
    canvas.setDrawing(inkDrawing({inkStroke({{20, 20}, {120, 20}}), inkStroke({{20, 200}, {120, 200}})}));
    QSignalSpy changed(&canvas, &InkCanvas::drawingChanged);
    canvas.setTool(InkTool::Eraser);
    // 70,200 lies on the lower stroke, so only that one goes and the one at y = 20 stays.
    click(&canvas, {70, 200});
    ASSERT_EQ(canvas.drawing().strokeCount(), 1u);
    EXPECT_EQ(canvas.drawing().strokes()[0].points()[0].position(), QPointF(20, 20));
    // The erase changed the drawing once and sent one change signal.
    EXPECT_EQ(changed.count(), 1);
    // A click between the strokes, beyond the eraser's reach, takes nothing.
    click(&canvas, {70, 100});
    EXPECT_EQ(canvas.drawing().strokeCount(), 1u);
}

TEST(InkCanvasEraser, undoPutsTheStrokeBackInItsPlace)
{
    InkCanvas canvas;
    canvas.resize(400, 300);
    const InkDrawing original = inkDrawing(
        {inkStroke({{20, 20}, {120, 20}}), inkStroke({{20, 100}, {120, 100}}), inkStroke({{20, 200}, {120, 200}})});
    canvas.setDrawing(original);
    canvas.setTool(InkTool::Eraser);
    // Takes the middle of the three strokes.
    click(&canvas, {70, 100});
    ASSERT_EQ(canvas.drawing().strokeCount(), 2u);
    canvas.undo();
    // Full equality with the original, order included, so undo puts the stroke back at index 1 and
    // not at the end.
    EXPECT_EQ(canvas.drawing(), original);
    canvas.redo();
    EXPECT_EQ(canvas.drawing().strokeCount(), 2u);
}

TEST(InkCanvasEraser, oneSweepAcrossStrokesIsOneUndoStep)
{
    InkCanvas canvas;
    canvas.resize(400, 300);
    const InkDrawing original = inkDrawing(
        {inkStroke({{100, 20}, {100, 280}}), inkStroke({{200, 20}, {200, 280}}), inkStroke({{300, 20}, {300, 280}})});
    canvas.setDrawing(original);
    canvas.setTool(InkTool::Eraser);
    // A fast sweep: two samples 200 points apart still take the stroke between them.
    drag(&canvas, {{50, 150}, {250, 150}});
    ASSERT_EQ(canvas.drawing().strokeCount(), 1u);
    EXPECT_EQ(canvas.drawing().strokes()[0].points()[0].position(), QPointF(300, 20));
    // Both erasures of the sweep form a single command on the stack, which is why one undo
    // restores the original.
    EXPECT_EQ(canvas.undoStack()->count(), 1);
    canvas.undo();
    EXPECT_EQ(canvas.drawing(), original);
}

TEST(InkCanvasEraser, sweepThatTakesNothingLeavesNoUndoStep)
{
    InkCanvas canvas;
    canvas.resize(400, 300);
    canvas.setDrawing(inkDrawing({inkStroke({{20, 20}, {120, 20}})}));
    canvas.setTool(InkTool::Eraser);
    // The sweep along y = 150 never comes near the stroke at y = 20. An erase that takes nothing
    // pushes no command.
    drag(&canvas, {{50, 150}, {250, 150}});
    EXPECT_EQ(canvas.undoStack()->count(), 0);
}

TEST(InkCanvasUndo, undoAndRedoOfAStroke)
{
    InkCanvas canvas;
    canvas.resize(400, 300);
    drag(&canvas, {{10, 10}, {50, 50}});
    const InkDrawing drawn = canvas.drawing();
    canvas.undo();
    EXPECT_TRUE(canvas.drawing().isEmpty());
    canvas.redo();
    EXPECT_EQ(canvas.drawing(), drawn);
}

TEST(InkCanvasUndo, newStrokeDropsTheRedo)
{
    InkCanvas canvas;
    canvas.resize(400, 300);
    drag(&canvas, {{10, 10}, {50, 50}});
    canvas.undo();
    drag(&canvas, {{100, 10}, {150, 50}});
    // Drawing after an undo dropped the redo entry.
    EXPECT_FALSE(canvas.undoStack()->canRedo());
    // With nothing left to redo, this does nothing, and the drawing keeps only the second stroke.
    canvas.redo();
    ASSERT_EQ(canvas.drawing().strokeCount(), 1u);
    EXPECT_EQ(canvas.drawing().strokes()[0].points()[0].position(), QPointF(100, 10));
}

TEST(InkCanvasUndo, historyKeepsOnlyTheNewestOperationsUpToTheCap)
{
    InkCanvas canvas;
    canvas.resize(400, 300);
    // One stroke more than the history can hold, each its own operation.
    const int strokes = InkCanvas::MaxUndoOperations + 1;
    for (int i = 0; i < strokes; ++i)
        click(&canvas, {10 + (i % 20) * 15, 10 + (i / 20) * 15});
    ASSERT_EQ(canvas.drawing().strokeCount(), size_t(strokes));
    int undone = 0;
    while (canvas.undoStack()->canUndo()) {
        canvas.undo();
        ++undone;
    }
    // Expecting 100 ties this test to MaxUndoOperations being 100: the oldest of the 101
    // operations was dropped.
    EXPECT_EQ(undone, 100);
    // The oldest stroke fell off the history and stays.
    ASSERT_EQ(canvas.drawing().strokeCount(), 1u);
    EXPECT_EQ(canvas.drawing().strokes()[0].points()[0].position(), QPointF(10, 10));
}

TEST(InkCanvasUndo, loadingADrawingStartsAFreshHistory)
{
    InkCanvas canvas;
    canvas.resize(400, 300);
    drag(&canvas, {{10, 10}, {50, 50}});
    QSignalSpy changed(&canvas, &InkCanvas::drawingChanged);
    // Loading clears the history, and the spy shows that a drawing set in code emits no
    // drawingChanged here.
    canvas.setDrawing(inkDrawing({inkStroke({{5, 5}})}));
    EXPECT_FALSE(canvas.undoStack()->canUndo());
    EXPECT_EQ(changed.count(), 0);
}

TEST(InkCanvasPaint, penEventRepaintsOnlyItsDirtyArea)
{
    InkCanvas canvas;
    canvas.resize(600, 400);
    canvas.show();
    // The canvas is shown and exposed so that real paint events reach the filter.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    PaintRecorder recorder;
    canvas.installEventFilter(&recorder);
    QTest::mousePress(&canvas, Qt::LeftButton, {}, {300, 200});
    // Waits for the press's repaint, then clears it so only the move's repaints are checked.
    ASSERT_TRUE(waitFor([&] { return !recorder.rects.isEmpty(); }));
    recorder.rects.clear();
    QTest::mouseMove(&canvas, {310, 205});
    ASSERT_TRUE(waitFor([&] { return !recorder.rects.isEmpty(); }));
    for (const QRect& rect : recorder.rects) {
        // A move of 10 by 5 points should repaint a small area around the new segment, far under
        // the 600 × 400 widget.
        EXPECT_LE(rect.width(), 24) << rect.width();
        EXPECT_LE(rect.height(), 24) << rect.height();
    }
    // Ends the open stroke before the canvas is destroyed.
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, {310, 205});
}

TEST(InkCanvasPaint, strokeShowsInTheCanvasAndLightInTheDarkScheme)
{
    InkCanvas canvas;
    canvas.resize(200, 200);
    drag(&canvas, {{20, 100}, {180, 100}});
    const QImage light = shown(canvas);
    // Default black ink on the light background shows dark at the stroke's centre.
    EXPECT_LT(light.pixelColor(100, 100).lightnessF(), 0.2);
    QPalette palette = canvas.palette();
    palette.setColor(QPalette::Base, QColor(0x25, 0x25, 0x24));
    canvas.setPalette(palette);
    // The dark scheme is set on the canvas itself, alongside a dark Base colour in its palette.
    canvas.setDark(true);
    const QImage dark = shown(canvas);
    EXPECT_GT(dark.pixelColor(100, 100).lightnessF(), 0.7);
    // The ink now shows light while the background above it at 100,20 stays dark.
    EXPECT_LT(dark.pixelColor(100, 20).lightnessF(), 0.2);
    // Only the display changed: the stored stroke colour is still black.
    EXPECT_EQ(canvas.drawing().strokes()[0].color(), QColor(Qt::black));
}

TEST(InkCanvasPaint, strokeBeingDrawnIsSmoothed)
{
    InkCanvas canvas;
    canvas.resize(200, 200);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    // A shallow diagonal still under the pen: its edges are blended into the background, not stepped.
    QTest::mousePress(&canvas, Qt::LeftButton, {}, {20, 60});
    QTest::mouseMove(&canvas, {180, 100});
    // The stroke is not in the drawing before release, so what the grab shows comes from painting
    // the stroke still being drawn.
    ASSERT_TRUE(canvas.drawing().isEmpty());
    const QImage image = canvas.grab().toImage();
    int blended = 0;
    // Counts pixels in the box around the line whose gray is strictly between 40 and 215, neither
    // full ink nor full background. More than 60 of them means the edges are blended.
    for (int x = 40; x < 160; ++x) {
        for (int y = 50; y < 110; ++y) {
            const int gray = qGray(image.pixel(x, y));
            blended += gray > 40 && gray < 215 ? 1 : 0;
        }
    }
    EXPECT_GT(blended, 60);
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, {180, 100});
}

TEST(InkCanvasPaint, inkAwayFromTheFirstTileAndAfterZoomingShowsInPlace)
{
    InkCanvas canvas;
    canvas.resize(600, 400);
    // Beyond the first 256-pixel tile in both directions.
    canvas.setDrawing(inkDrawing({inkStroke({{300, 300}, {400, 300}}, 6.0f)}));
    QImage image = shown(canvas);
    // 350,300 lies on the stroke, and 350,44 is far above it.
    EXPECT_LT(image.pixelColor(350, 300).lightnessF(), 0.2);
    EXPECT_GT(image.pixelColor(350, 44).lightnessF(), 0.8);
    // Halving the zoom moves the stroke to 175,150 in the view (350 × 0.5 and 300 × 0.5), leaving
    // 350,300 blank.
    canvas.setZoomScale(0.5);
    image = shown(canvas);
    EXPECT_LT(image.pixelColor(175, 150).lightnessF(), 0.2);
    EXPECT_GT(image.pixelColor(350, 300).lightnessF(), 0.8);
}

TEST(InkCanvasPaint, strokeBeingDrawnAtTwiceTheSizeShowsUnderThePen)
{
    InkCanvas canvas;
    canvas.resize(300, 200);
    // At zoom 2 the press at view 40,120 is drawing coordinates 20,60.
    canvas.setZoomScale(2.0);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    QTest::mousePress(&canvas, Qt::LeftButton, {}, {40, 120});
    QTest::mouseMove(&canvas, {260, 120});
    ASSERT_TRUE(canvas.drawing().isEmpty());
    const QImage image = canvas.grab().toImage();
    // Under the pen, not at the drawing's own coordinates, which are half the view's.
    EXPECT_LT(image.pixelColor(200, 120).lightnessF(), 0.2);
    // Drawn at drawing coordinates, the line would run along y = 60 from x = 20 to 130, so 60,60
    // must stay light.
    EXPECT_GT(image.pixelColor(60, 60).lightnessF(), 0.8);
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, {260, 120});
}

TEST(InkCanvasPaint, pressAndReleaseOfAnotherButtonAreLeftToTheParent)
{
    InkCanvas canvas;
    canvas.resize(200, 200);
    const QPointF at(50, 50);
    QMouseEvent press(QEvent::MouseButtonPress, at, canvas.mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&canvas, &press);
    // A right-button press is left unaccepted so that it goes on to the parent, and no stroke is
    // started.
    EXPECT_FALSE(press.isAccepted());
    EXPECT_FALSE(canvas.hasInputInProgress());
    QMouseEvent release(QEvent::MouseButtonRelease, at, canvas.mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&canvas, &release);
    // The matching release is left to the parent as well.
    EXPECT_FALSE(release.isAccepted());
}

TEST(InkCanvasPen, moveWithTheButtonButNoPressOnTheCanvasDrawsNothing)
{
    InkCanvas canvas;
    canvas.resize(300, 200);
    // The press went to another widget: the drag passing over the canvas is not a stroke of its own.
    QMouseEvent stray(QEvent::MouseMove, QPointF(40, 40), canvas.mapToGlobal(QPointF(40, 40)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &stray);
    // A move with the button held but no press on the canvas is left unaccepted and starts
    // nothing.
    EXPECT_FALSE(stray.isAccepted());
    EXPECT_FALSE(canvas.hasInputInProgress());
    EXPECT_EQ(canvas.drawing().strokeCount(), 0u);
}

TEST(InkCanvasPaint, erasedStrokeDisappearsFromTheCachedView)
{
    InkCanvas canvas;
    canvas.resize(200, 200);
    canvas.setDrawing(inkDrawing({inkStroke({{20, 100}, {180, 100}}, 6.0f)}));
    // Each shown() waits for the tiles, so every check reads the cached view and not a first
    // paint.
    EXPECT_LT(shown(canvas).pixelColor(100, 100).lightnessF(), 0.2);
    canvas.setTool(InkTool::Eraser);
    click(&canvas, {100, 100});
    // After the erase the tiles were redrawn without the stroke.
    EXPECT_GT(shown(canvas).pixelColor(100, 100).lightnessF(), 0.8);
    canvas.undo();
    // Undo brings the stroke back into the cached tiles as well as the drawing.
    EXPECT_LT(shown(canvas).pixelColor(100, 100).lightnessF(), 0.2);
}

TEST(InkCanvasPaint, strokePutBackBeneathAnotherStaysBeneathItInTheCachedView)
{
    InkCanvas canvas;
    canvas.resize(200, 200);
    canvas.setDrawing(inkDrawing(
        {inkStroke({{20, 100}, {180, 100}}, 10.0f, Qt::red), inkStroke({{100, 20}, {100, 180}}, 10.0f, Qt::blue)}));
    // The blue stroke comes later in the drawing, so it lies on top where the two cross.
    EXPECT_EQ(shown(canvas).pixelColor(100, 100), QColor(Qt::blue));
    canvas.setTool(InkTool::Eraser);
    click(&canvas, {40, 100});
    ASSERT_EQ(canvas.drawing().strokeCount(), 1u);
    // The tiles over 40,100 were redrawn as plain background, with no red left in them.
    EXPECT_EQ(shown(canvas).pixelColor(40, 100).lightnessF(), 1.0) << "the tiles now hold no red";
    // Undo puts the red stroke back beneath the blue one: where they cross, blue still shows.
    canvas.undo();
    const QImage restored = shown(canvas);
    EXPECT_EQ(restored.pixelColor(40, 100), QColor(Qt::red));
    // Had the restored stroke been painted over the tiles rather than in drawing order, 100,100
    // would show red.
    EXPECT_EQ(restored.pixelColor(100, 100), QColor(Qt::blue));
}

TEST(InkToolPickerTest, buttonsSetTheCanvasAndFollowIt)
{
    InkCanvas canvas;
    InkToolPicker picker(&canvas);
    // A new picker starts with the pen checked.
    EXPECT_TRUE(picker.penButton()->isChecked());
    picker.eraserButton()->click();
    EXPECT_EQ(canvas.tool(), InkTool::Eraser);
    // Choosing a colour goes back to the pen.
    picker.colorButtons().at(2)->click();
    // The third swatch sets this colour on the canvas and switches the tool back to the pen.
    EXPECT_EQ(canvas.inkColor(), QColor(0xD7, 0x30, 0x27));
    EXPECT_TRUE(picker.colorButtons().at(2)->isChecked());
    EXPECT_FALSE(picker.colorButtons().at(0)->isChecked());
    // A colour set in code checks no swatch; choosing swatches after it still checks one at a time.
    canvas.setInkColor(QColor(1, 2, 3));
    EXPECT_FALSE(picker.colorButtons().at(2)->isChecked());
    picker.colorButtons().at(0)->click();
    picker.colorButtons().at(1)->click();
    EXPECT_FALSE(picker.colorButtons().at(0)->isChecked());
    EXPECT_TRUE(picker.colorButtons().at(1)->isChecked());
    EXPECT_EQ(canvas.tool(), InkTool::Pen);
    // Clicking a swatch chose the pen again, and the pen button follows.
    EXPECT_TRUE(picker.penButton()->isChecked());
    canvas.setTool(InkTool::Eraser);
    // The picker follows a tool set on the canvas in code, not only its own clicks.
    EXPECT_TRUE(picker.eraserButton()->isChecked());
}

TEST(InkToolPickerTest, clickingTheChosenToolAgainKeepsItChosen)
{
    InkCanvas canvas;
    InkToolPicker picker(&canvas);
    // The buttons are found by name, as the editors and accessibility tools find them.
    QToolButton* pen = picker.findChild<QToolButton*>(QStringLiteral("inkPenButton"));
    QToolButton* eraser = picker.findChild<QToolButton*>(QStringLiteral("inkEraserButton"));
    ASSERT_EQ(pen, picker.penButton());
    ASSERT_EQ(eraser, picker.eraserButton());
    pen->click();
    EXPECT_TRUE(pen->isChecked());
    EXPECT_FALSE(eraser->isChecked());
    eraser->click();
    // Clicking the checked eraser a second time leaves it checked rather than toggling it off.
    eraser->click();
    EXPECT_TRUE(eraser->isChecked());
    EXPECT_FALSE(pen->isChecked());
    EXPECT_EQ(canvas.tool(), InkTool::Eraser);
}

TEST(InkToolPickerTest, buttonsStandInOneRowAndSwatchesShowTheirColour)
{
    InkCanvas canvas;
    InkToolPicker picker(&canvas);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    QList<QToolButton*> row = {picker.penButton(), picker.eraserButton()};
    row.append(picker.colorButtons());
    row.append(picker.findChild<QToolButton*>(QStringLiteral("inkUndoButton")));
    row.append(picker.findChild<QToolButton*>(QStringLiteral("inkRedoButton")));
    // Each button starts at or to the right of the previous one's right edge, giving one row in
    // the order pen, eraser, swatches, undo, redo. The undo and redo buttons, found by name, must
    // exist.
    for (qsizetype i = 1; i < row.size(); ++i) {
        ASSERT_NE(row[i], nullptr);
        EXPECT_GE(row[i]->x(), row[i - 1]->x() + row[i - 1]->width()) << i;
    }
    for (QToolButton* swatch : picker.colorButtons()) {
        const QImage icon = swatch->icon().pixmap(18, 18).toImage();
        // QColor::name gives #rrggbb, so the centre of each swatch icon must match the colour its
        // tooltip names.
        EXPECT_EQ(icon.pixelColor(icon.width() / 2, icon.height() / 2).name(), swatch->toolTip());
    }
}

TEST(InkToolPickerTest, toolNotChosenLiesFlatOnThePicker)
{
    InkCanvas canvas;
    InkToolPicker picker(&canvas);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    ASSERT_FALSE(picker.eraserButton()->isChecked());
    // No panel round the eraser while the pen is chosen: its edge is the picker's own background.
    const QImage row = picker.grab().toImage();
    const QRect eraser = picker.eraserButton()->geometry();
    // The background is sampled one pixel left of the eraser button.
    const QColor background = row.pixelColor(eraser.left() - 1, eraser.center().y());
    EXPECT_EQ(row.pixelColor(eraser.left() + 1, eraser.center().y()), background);
    // Pixels just inside the left edge and just above the bottom edge match it, so no frame or
    // panel is drawn around the unchosen tool.
    EXPECT_EQ(row.pixelColor(eraser.center().x(), eraser.bottom() - 1), background);
}

TEST(InkToolPickerTest, undoButtonUndoesTheLastStroke)
{
    InkCanvas canvas;
    canvas.resize(400, 300);
    InkToolPicker picker(&canvas);
    auto* undo = picker.findChild<QToolButton*>(QStringLiteral("inkUndoButton"));
    ASSERT_NE(undo, nullptr);
    // With an empty history the undo button is disabled, and a stroke enables it.
    EXPECT_FALSE(undo->isEnabled());
    drag(&canvas, {{10, 10}, {50, 50}});
    EXPECT_TRUE(undo->isEnabled());
    undo->click();
    EXPECT_TRUE(canvas.drawing().isEmpty());
}

TEST(InkCanvasShot, screenshotsInBothAppearances)
{
    QWidget window;
    // Canvas, picker and layout are parented to the window, which deletes them.
    auto* canvas = new InkCanvas(&window);
    auto* picker = new InkToolPicker(canvas, &window);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(canvas, 1);
    layout->addWidget(picker);
    window.resize(640, 420);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A house drawn with the mouse, a sun with the blue swatch, grass by a stylus pressing harder and lighter.
    drag(canvas, {{120, 300}, {120, 180}, {220, 100}, {320, 180}, {320, 300}, {120, 300}});
    drag(canvas, {{190, 300}, {190, 230}, {240, 230}, {240, 300}});
    picker->colorButtons().at(3)->click();
    QList<QPoint> sun;
    // 37 points at 10-degree steps (π/18 radians) on a radius of 50 around 480,110. Points 0 and
    // 36 both land on 530,110, so the circle closes.
    for (int i = 0; i <= 36; ++i)
        sun.append(QPoint(480 + int(50 * std::cos(i * M_PI / 18)), 110 + int(50 * std::sin(i * M_PI / 18))));
    QTest::mousePress(canvas, Qt::LeftButton, {}, sun.front());
    for (const QPoint& point : sun)
        QTest::mouseMove(canvas, point);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, sun.back());
    picker->colorButtons().at(4)->click();
    canvas->setInkWidth(8.0f);
    const auto pen = stylus(true);
    // Twelve blades 20 points apart from x = 360. Each rises from y = 330 to 250 over ten moves as
    // pressure climbs from 0.1 to 1.0, then is released at x + 16, 245 with 0.05.
    for (int blade = 0; blade < 12; ++blade) {
        const qreal x = 360 + blade * 20;
        EXPECT_TRUE(sendTablet(canvas, pen.get(), QEvent::TabletPress, {x, 330}, 0.1));
        for (int step = 1; step <= 10; ++step)
            EXPECT_TRUE(
                sendTablet(canvas, pen.get(), QEvent::TabletMove, {x + step * 1.5, 330.0 - step * 8}, step / 10.0));
        EXPECT_TRUE(sendTablet(canvas, pen.get(), QEvent::TabletRelease, {x + 16, 245}, 0.05));
    }
    // Lets queued events settle before the first grab requests tiles.
    runEventsFor(50);
    window.grab();
    EXPECT_TRUE(waitFor([&] { return !canvas->isRendering(); }));
    // Grab, wait for the tiles, grab again: the same pattern as shown(), applied to the whole
    // window.
    window.grab().save(screenshotPath(QStringLiteral("ink-canvas-light.png")));
    // The application's palette, so that the symbol icons switch to their light twins as well.
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x25, 0x25, 0x24));
    dark.setColor(QPalette::Base, QColor(0x25, 0x25, 0x24));
    dark.setColor(QPalette::Button, QColor(0x25, 0x25, 0x24));
    dark.setColor(QPalette::WindowText, QColor(0xDE, 0xDE, 0xDF));
    dark.setColor(QPalette::ButtonText, QColor(0xDE, 0xDE, 0xDF));
    // Set for the whole application, as the comment above says. setDark switches the ink's display
    // to match.
    QApplication::setPalette(dark);
    canvas->setDark(true);
    runEventsFor(50);
    window.grab();
    EXPECT_TRUE(waitFor([&] { return !canvas->isRendering(); }));
    window.grab().save(screenshotPath(QStringLiteral("ink-canvas-dark.png")));
    // Restores the light palette so that later tests do not run under the dark one.
    QApplication::setPalette(light);
    // Renders the finished drawing over its own bounds at a quarter scale into a separate image.
    InkRenderer::image(canvas->drawing(), canvas->drawing().bounds(), 0.25, {})
        .save(screenshotPath(QStringLiteral("ink-summary.png")));
}

TEST(InkCanvasPen, penStopsWhereTheDrawingWouldCostMoreThanAnyDrawingMayAndWhatItDrewReadsBack)
{
    InkCanvas canvas;
    canvas.resize(300, 200);
    // Room left for exactly one stroke of two points 20 apart of the widest pen: 1,000 + 40,000 + 20 x 200.
    canvas.setDrawing(costedDrawing({{200.0f, 24 * 24998}, {160.0f, 1}, {80.0f, 1}}));
    // Confirms the setup: the remaining room equals exactly one two-point stroke, 20 long, of
    // width 200.
    ASSERT_EQ(canvas.drawing().cost() + InkLimits::strokeCost(200.0f, 2, 20.0), InkLimits::MaxCost);
    canvas.setInkWidth(200.0f);
    QSignalSpy stopped(&canvas, &InkCanvas::inkLimitReached);
    QTest::mousePress(&canvas, Qt::LeftButton, {}, {40, 40});
    // Press and one move make exactly that stroke, so no signal yet.
    QTest::mouseMove(&canvas, {60, 40});
    EXPECT_TRUE(stopped.isEmpty());
    // A third point would go over the limit, so the canvas cuts the stroke at two points, signals
    // once and ends the input.
    QTest::mouseMove(&canvas, {80, 40});
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_FALSE(canvas.hasInputInProgress());
    QTest::mouseMove(&canvas, {100, 40});
    // Later moves and the release reach no open stroke, add nothing and emit nothing.
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, {100, 40});
    EXPECT_EQ(stopped.count(), 1);
    // The three loaded strokes plus the cut two-point stroke.
    ASSERT_EQ(canvas.drawing().strokeCount(), 4u);
    EXPECT_EQ(canvas.drawing().strokes().back().points().size(), 2u);
    EXPECT_EQ(canvas.drawing().cost(), InkLimits::MaxCost);
    // A drawing sitting exactly at the cap still encodes and decodes without error.
    EXPECT_TRUE(InkReader::decode(InkWriter::encode(canvas.drawing()).value()).ok());
    // A full drawing takes no new stroke at all; erasing one makes room again.
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, {200, 150});
    // A click on the full drawing is refused and signals again. It left no undo step, so the undo
    // below removes the cut stroke.
    EXPECT_EQ(stopped.count(), 2);
    EXPECT_EQ(canvas.drawing().strokeCount(), 4u);
    canvas.undo();
    // With that stroke's cost freed, a fresh two-point stroke fits again.
    drag(&canvas, {{200, 150}, {210, 150}});
    EXPECT_EQ(canvas.drawing().strokeCount(), 4u);
    EXPECT_EQ(canvas.drawing().strokes().back().points().size(), 2u);
}

TEST(InkCanvasPaint, tilesAreDrawnOffTheWindowsThreadAndShowOnceDrawn)
{
    InkCanvas canvas;
    canvas.resize(600, 400);
    canvas.setDrawing(inkDrawing({inkStroke({{20, 100}, {580, 100}, {580, 300}}, 40.0f)}));
    // The paint asks for the tiles and returns: their area shows the background until they come back.
    const QImage first = canvas.grab().toImage();
    // The grab returned before any tile was drawn, leaving rendering still under way.
    EXPECT_TRUE(canvas.isRendering());
    EXPECT_GT(first.pixelColor(300, 100).lightnessF(), 0.8);
    ASSERT_TRUE(waitFor([&] { return !canvas.isRendering(); }));
    // Each finished tile asked for its own area to be painted again.
    ASSERT_TRUE(waitFor([&] { return canvas.grab().toImage().pixelColor(300, 100).lightnessF() < 0.2; }));
    const QImage drawn = canvas.grab().toImage();
    EXPECT_LT(drawn.pixelColor(580, 250).lightnessF(), 0.2);
    // 580,250 lies on the vertical leg, and 300,250 is empty.
    EXPECT_GT(drawn.pixelColor(300, 250).lightnessF(), 0.8);
    EXPECT_FALSE(canvas.isRendering()) << "drawn tiles are kept, not drawn again";
}

TEST(InkCanvasPen, pressAfterALostReleaseKeepsTheFirstStrokeAndStartsAnother)
{
    InkCanvas canvas;
    canvas.resize(400, 300);
    QTest::mousePress(&canvas, Qt::LeftButton, {}, {10, 10});
    QTest::mouseMove(&canvas, {60, 60});
    // No release reaches the canvas; the next press still draws.
    QTest::mousePress(&canvas, Qt::LeftButton, {}, {200, 10});
    QTest::mouseMove(&canvas, {250, 60});
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, {250, 60});
    ASSERT_EQ(canvas.drawing().strokeCount(), 2u);
    EXPECT_EQ(canvas.drawing().strokes()[0].points().back().position(), QPointF(60, 60));
    EXPECT_EQ(canvas.drawing().strokes()[1].points().front().position(), QPointF(200, 10));
}

TEST(InkCanvasPen, hidingTheCanvasMidStrokeKeepsWhatWasDrawn)
{
    InkCanvas canvas;
    canvas.resize(400, 300);
    canvas.show();
    QTest::mousePress(&canvas, Qt::LeftButton, {}, {10, 10});
    QTest::mouseMove(&canvas, {60, 60});
    // Hiding ends the stroke and commits the two points drawn so far.
    canvas.hide();
    EXPECT_FALSE(canvas.hasInputInProgress());
    ASSERT_EQ(canvas.drawing().strokeCount(), 1u);
    EXPECT_EQ(canvas.drawing().strokes()[0].points().size(), 2u);
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, {60, 60});
}

TEST(InkTileCacheTest, highDensityScreensKeepFewerTilesInTheSameMemory)
{
    InkTileCache cache;
    cache.setGeometry(1.0, 1.0);
    // 64 MB of 256 x 256 tiles of four bytes a pixel: 256 of them, a quarter as many at twice the density.
    EXPECT_EQ(cache.maxTiles(), 256);
    cache.setGeometry(1.0, 2.0);
    EXPECT_EQ(cache.maxTiles(), 64);
}

TEST(InkTileCacheTest, onAHighDensityScreenInkLandsWhereItWasDrawn)
{
    InkTileCache cache;
    cache.setGeometry(1.0, 2.0);
    const InkDrawing drawing = inkDrawing({inkStroke({{100, 150}, {200, 150}}, 8.0f)});
    // 512 × 512 device pixels at ratio 2 is a 256 × 256 logical area.
    QImage target(512, 512, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(2.0);
    target.fill(Qt::transparent);
    paintSettled(cache, target, QRect(0, 0, 256, 256), drawing);
    // In device pixels, twice the drawing's coordinates.
    EXPECT_EQ(target.pixelColor(300, 300).alpha(), 255);
    // 150,150 is on the stroke in drawing coordinates, so ink here would mean it landed unscaled.
    EXPECT_EQ(target.pixelColor(150, 150).alpha(), 0);
}

TEST(InkTileCacheTest, paintingAVastAreaHoldsNoMoreTilesThanTheCap)
{
    InkTileCache cache;
    cache.setGeometry(1.0, 1.0);
    const InkDrawing drawing = inkDrawing({inkStroke({{10, 10}, {6000, 6000}}, 6.0f)});
    // 24 x 24 tiles: more than twice the cap. The target is small; what counts is what the cache keeps.
    QImage target(64, 64, QImage::Format_ARGB32_Premultiplied);
    // 6144 is 24 × 256, so the area spans 576 tiles.
    paintSettled(cache, target, QRect(0, 0, 6144, 6144), drawing);
    // After settling, the cache holds exactly its cap and no more.
    EXPECT_EQ(cache.tileCount(), cache.maxTiles());
}

TEST(InkTileCacheTest, aStrokeAddedToATileAwayFromTheOriginLandsWhereItWasDrawn)
{
    InkTileCache cache;
    cache.setGeometry(1.0, 1.0);
    InkDrawing drawing;
    QImage target(512, 512, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    // Paints the empty drawing so the four tiles covering 512 × 512 exist before the stroke is
    // added.
    paintSettled(cache, target, target.rect(), drawing);
    // The second tile along and the second down: a tile drawn onto in its own place, not the first tile's.
    const InkStroke stroke = inkStroke({{300, 300}, {400, 400}}, 8.0f);
    drawing.append(stroke);
    // The stroke goes both into the drawing passed to paint and into the cache, which draws it
    // onto the tiles it already holds.
    cache.addStroke(stroke);
    target.fill(Qt::transparent);
    {
        QPainter painter(&target);
        cache.paint(painter, target.rect(), drawing);
    }
    EXPECT_FALSE(cache.isRendering()) << "the tiles were drawn before and only took the stroke on";
    EXPECT_EQ(target.pixelColor(350, 350).alpha(), 255);
    // 350 − 256 = 94, the spot in the first tile where the stroke would appear if drawn with the
    // first tile's origin.
    EXPECT_EQ(target.pixelColor(350 - InkTileCache::TileSize, 350 - InkTileCache::TileSize).alpha(), 0);
}
