#include "BenchDrawing.h"
#include "TestStore.h"
#include "core/Project.h"
#include "core/ProjectItem.h"
#include "core/ProjectItemDocument.h"
#include "core/StoreConstants.h"
#include "editors/SketchDrawingDocument.h"
#include "editors/SketchViewController.h"
#include "export/ManuscriptCompiler.h"
#include "platform/Delays.h"
#include "platform/NavigationController.h"
#include "platform/ProgressHud.h"
#include "platform/ink/InkCanvas.h"
#include "platform/ink/InkLimits.h"
#include "platform/ink/InkReader.h"
#include "platform/ink/InkWriter.h"
#include "platform/store/ManagedObjectContext.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include <sys/resource.h>

namespace {

constexpr int Strokes = 10000;
constexpr int PointsPerStroke = 100;
// The drawing fills 2400 x 1600 points; the canvas shows the top-left 1200 x 800 of it.
constexpr double DrawingWidth = 2400.0;
constexpr double DrawingHeight = 1600.0;

const InkDrawing& drawing10k()
{
    static const InkDrawing drawing =
        handDrawnStrokes({Strokes, PointsPerStroke, QSizeF(DrawingWidth, DrawingHeight), 2.0f, 4, 15.0}, 18);
    return drawing;
}

const QByteArray& bytes10k()
{
    static const QByteArray bytes = InkWriter::encode(drawing10k()).value();
    return bytes;
}

void BM_InkDecode10k(benchmark::State& state)
{
    const QByteArray& bytes = bytes10k();
    for (auto _ : state) {
        InkDecodeResult result = InkReader::decode(bytes);
        if (!result.ok() || result.drawing->strokeCount() != Strokes)
            state.SkipWithError("the drawing did not read back");
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_InkDecode10k)->Unit(benchmark::kMillisecond);

void BM_InkEncode10k(benchmark::State& state)
{
    const InkDrawing& drawing = drawing10k();
    for (auto _ : state) {
        std::optional<QByteArray> bytes = InkWriter::encode(drawing);
        // What was written reads back as the drawing: every stroke, every point of the last one.
        state.PauseTiming();
        const InkDecodeResult read = bytes ? InkReader::decode(*bytes) : InkDecodeResult{};
        const bool same = read.ok() && read.drawing->strokeCount() == size_t(Strokes) &&
                          read.drawing->strokes().back().points().size() == size_t(PointsPerStroke);
        state.ResumeTiming();
        if (!same) {
            state.SkipWithError("the drawing was not written");
            break;
        }
    }
}
BENCHMARK(BM_InkEncode10k)->Unit(benchmark::kMillisecond);

// Counts the canvas's paint events, so that each measured pen event is known to have been painted.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void sendMouse(QWidget* widget, QEvent::Type type, QPointF position)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, position, position, widget->mapToGlobal(position), button, buttons, Qt::NoModifier,
                      QPointingDevice::primaryPointingDevice());
    QApplication::sendEvent(widget, &event);
}

// One pen movement on a shown canvas holding the whole drawing: the event, the stroke growing by a point, and
// the repaint of what it dirtied, through the window's backing store.
void BM_InkPenEvent10k(benchmark::State& state)
{
    InkCanvas canvas;
    canvas.resize(1200, 800);
    canvas.setDrawing(drawing10k());
    canvas.show();
    if (!QTest::qWaitForWindowExposed(&canvas)) {
        state.SkipWithError("the canvas was not shown");
        return;
    }
    PaintCounter counter;
    canvas.installEventFilter(&counter);
    QCoreApplication::processEvents();
    QPointF at(400, 400);
    sendMouse(&canvas, QEvent::MouseButtonPress, at);
    QCoreApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        // Back and forth across the middle of the view, as a hand shading an area would.
        ++step;
        at = QPointF(400 + 300 * std::sin(step * 0.05), 400 + 200 * std::sin(step * 0.031));
        const int before = counter.paints;
        sendMouse(&canvas, QEvent::MouseMove, at);
        QCoreApplication::processEvents();
        if (counter.paints == before)
            state.SkipWithError("the pen event was not painted");
    }
    sendMouse(&canvas, QEvent::MouseButtonRelease, at);
}
BENCHMARK(BM_InkPenEvent10k)->Unit(benchmark::kMillisecond);

// Whether the image is a picture of the drawing: as wide as it is tall in the drawing's proportion, within the
// summary's size, and inked.
bool showsDrawing(const QImage& image)
{
    if (image.isNull() || image.width() * image.height() > SketchDrawingDocument::SummaryMaxPixels)
        return false;
    const QRectF bounds = drawing10k().bounds();
    if (std::abs(double(image.width()) / image.height() - bounds.width() / bounds.height()) > 0.05)
        return false;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            if (qAlpha(image.pixel(x, y)) > 0 && qGray(image.pixel(x, y)) < 200)
                return true;
        }
    }
    return false;
}

void BM_InkSummaryImage10k(benchmark::State& state)
{
    const InkDrawing& drawing = drawing10k();
    for (auto _ : state) {
        const QByteArray png = SketchDrawingDocument::summaryImageData(drawing);
        state.PauseTiming();
        const bool drawn = showsDrawing(QImage::fromData(png, "PNG"));
        state.ResumeTiming();
        if (!drawn) {
            state.SkipWithError("no summary image");
            break;
        }
    }
}
BENCHMARK(BM_InkSummaryImage10k)->Unit(benchmark::kMillisecond);

// The process's peak resident size so far, in megabytes.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

const QString ProjectId = QStringLiteral("INK-BENCH");

// A project of sketch Story cards at the top, one per drawing, saved.
void seedSketches(ManagedObjectContext* context, const QList<QByteArray>& drawings)
{
    auto* project = context->insertNew<Project>();
    project->setUniqueIdentifier(ProjectId);
    project->setProjectTitle(QStringLiteral("Bench"));
    for (int i = 0; i < drawings.size(); ++i) {
        auto* card = context->insertNew<ProjectItem>();
        card->setUniqueIdentifier(QStringLiteral("SKETCH-%1").arg(i));
        card->setProjectId(ProjectId);
        card->setParentItemId(ItemIds::Top);
        card->setItemType(ProjectItemTypes::Story);
        card->setItemFormat(ProjectItemFormats::Sketch);
        card->setTitle(QStringLiteral("Sketch %1").arg(i));
        card->setDisplayOrder(i + 1);
        auto* document = context->insertNew<ProjectItemDocument>();
        document->setUniqueIdentifier(QStringLiteral("SKETCH-DOC-%1").arg(i));
        document->setProjectId(ProjectId);
        document->setParentItemId(card->uniqueIdentifier());
        document->setMimetype(DocumentMimeTypes::Drawing);
        document->setContent(drawings[i]);
    }
    context->save();
}

// 20,000 points of the widest pen (200 points) in 100 strokes wandering over a page the size of the screen, the
// pressure rising and falling along each: the heaviest drawing a hand makes in a few minutes.
constexpr int WideStrokes = 100;
constexpr int WidePointsPerStroke = 200;

const InkDrawing& widePenSketch()
{
    static const InkDrawing drawing =
        handDrawnStrokes({WideStrokes, WidePointsPerStroke, QSizeF(1200, 700), InkLimits::MaxWidth, 1, 15.0}, 31);
    return drawing;
}

// How much of the canvas's part of the screen is inked: the share of sampled pixels unlike its background.
double inkedShare(const QImage& screen, const QRect& area, QColor background)
{
    int inked = 0;
    int sampled = 0;
    for (int y = area.top(); y <= area.bottom(); y += 8) {
        for (int x = area.left(); x <= area.right(); x += 8) {
            ++sampled;
            inked += screen.pixelColor(x, y) != background;
        }
    }
    return sampled ? double(inked) / sampled : 0.0;
}

// The sketch screen as the board opens it, from the card's tap to the whole of the first screen painted with every
// tile of the drawing drawn. Goal: under one second.
void BM_OpenWidePenSketch(benchmark::State& state)
{
    Delays::setFactor(0);
    auto store = std::make_unique<TestStore>();
    seedSketches(store->context(), {InkWriter::encode(widePenSketch()).value()});
    ProjectItem* card = static_cast<ProjectItem*>(store->context()->fetch(ProjectItem::fetchRequest()).first());
    const double before = peakMegabytes();
    double inked = 0.0;
    double longestHold = 0.0;
    for (auto _ : state) {
        auto* editor = new SketchViewController;
        editor->setManagedObjectContext(store->context());
        editor->setCurrentObject(card);
        editor->setCurrentProjectId(ProjectId);
        editor->setCurrentFolderId(ItemIds::Top);
        editor->setCurrentItemType(ProjectItemTypes::Story);
        auto* navigation = new NavigationController(editor);
        navigation->resize(1280, 800);
        navigation->show();
        ViewController::transitionAppearance(navigation, true, false);
        QImage screen(navigation->size(), QImage::Format_ARGB32_Premultiplied);
        // The first paint asks for the tiles; the window then waits on nothing while they are drawn.
        navigation->render(&screen);
        const QDeadlineTimer deadline(60000);
        // How long the window's thread is held at a time while the tiles are drawn: what a click would wait for.
        while (!(editor->contentLoaded() && !editor->canvasView()->isRendering()) && !deadline.hasExpired()) {
            QElapsedTimer held;
            held.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            longestHold = std::max(longestHold, double(held.nsecsElapsed()) / 1e6);
        }
        navigation->render(&screen);
        state.PauseTiming();
        InkCanvas* canvas = editor->canvasView();
        const QRect area(canvas->mapTo(navigation, QPoint(0, 0)), canvas->visibleRegion().boundingRect().size());
        inked = inkedShare(screen, area, canvas->palette().color(canvas->backgroundRole()));
        const bool whole = editor->contentLoaded() && canvas->drawing().pointCount() == size_t(20000);
        ViewController::transitionAppearance(navigation, false, false);
        delete navigation;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgressHud::reset();
        state.ResumeTiming();
        // The library refuses a pause or resume after an error, so the error waits until timing runs again.
        if (!whole || inked < 0.5) {
            state.SkipWithError("the sketch was not shown whole");
            break;
        }
    }
    state.counters["peak_growth_MB"] = peakMegabytes() - before;
    state.counters["inked_share"] = inked;
    state.counters["longest_hold_ms"] = longestHold;
    store.reset();
    Delays::setFactor(1);
}
BENCHMARK(BM_OpenWidePenSketch)->Unit(benchmark::kMillisecond);

// A manuscript of 100 sketches, each a few points of the widest pen spread wider than any picture's cap, compiled.
// Goal: under 400 MB in all.
void BM_CompileWideSketches(benchmark::State& state)
{
    constexpr int Sketches = 100;
    QList<QByteArray> drawings;
    for (int i = 0; i < Sketches; ++i) {
        InkStroke stroke(InkKind::Pen, Qt::black, InkLimits::MaxWidth);
        for (int p = 0; p < 6; ++p)
            stroke.append({float(p * 4000 + i), float((p % 2) * 20000), 1.0f, float(p) * 0.1f});
        InkDrawing drawing;
        drawing.append(stroke);
        drawings.append(InkWriter::encode(drawing).value());
    }
    auto store = std::make_unique<TestStore>();
    seedSketches(store->context(), drawings);
    const double before = peakMegabytes();
    qint64 pixels = 0;
    for (auto _ : state) {
        std::unique_ptr<QTextDocument> manuscript =
            ManuscriptCompiler(store->context(), ProjectId).doCompile(ItemIds::Top);
        state.PauseTiming();
        int pictures = 0;
        pixels = 0;
        for (QTextBlock block = manuscript->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (!format.isImageFormat())
                    continue;
                const QImage image =
                    manuscript->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()))
                        .value<QImage>();
                pictures += !image.isNull();
                pixels += qint64(image.width()) * image.height();
            }
        }
        manuscript.reset();
        state.ResumeTiming();
        if (pictures != Sketches) {
            state.SkipWithError("not every sketch was compiled");
            break;
        }
    }
    state.counters["peak_growth_MB"] = peakMegabytes() - before;
    state.counters["picture_MB"] = double(pixels) * 4 / (1024 * 1024);
    store.reset();
}
BENCHMARK(BM_CompileWideSketches)->Unit(benchmark::kMillisecond);

} // namespace
