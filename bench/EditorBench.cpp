// The full editor on a long card (20,000 words, 5 images), as a writer waits for it: opening to a laid-out,
// painted first screen, one typed character with every change handler, the save after the indicator's wait, and
// the snapshot gathered on the GUI thread. And a card of a million short lines, as a text file imports it, opened
// the same way, with the growth of the process's peak resident size over the opening ("peak_growth_MB").
#include "BenchCard.h"
#include "TestStore.h"
#include "TestWait.h"
#include "core/AutoSaveController.h"
#include "core/Project.h"
#include "core/ProjectItem.h"
#include "core/ProjectItemDocument.h"
#include "core/StoreConstants.h"
#include "editors/PvEditViewController.h"
#include "export/CardImporter.h"
#include "platform/Delays.h"
#include "platform/NavigationController.h"
#include "platform/ProgressHud.h"
#include "richtext/PvTextView.h"
#include "richtext/QJTextAttachment.h"
#include "richtext/RichTextDocumentFormat.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

const QString ProjectId = QStringLiteral("BENCH");
const QString CardId = QStringLiteral("LONG-CARD");
constexpr int Words = 20000;
constexpr int Images = 5;

QImage photo(int seed)
{
    QImage image(1200, 800, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor::fromHsv(seed * 60 % 360, 120, 200));
    for (int i = 0; i < 40; ++i)
        painter.fillRect(QRect(i * 30, (i * 53 + seed * 17) % 700, 120, 90), QColor::fromHsv(i * 9 % 360, 200, 150));
    return image;
}

QByteArray longCard()
{
    QTextDocument text;
    QTextCursor cursor(&text);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Helvetica")});
    plain.setFontPointSize(14);
    QTextCharFormat italic = plain;
    italic.setFontItalic(true);
    const int imageEvery = Words / (Images + 1);
    for (int i = 0; i < Words; ++i) {
        if (i > 0 && i % 110 == 0)
            cursor.insertText(QStringLiteral("\n"), plain);
        if (i > 0 && i % imageEvery == 0 && i / imageEvery <= Images) {
            cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                              QJTextAttachment(photo(i / imageEvery)).format(text));
            cursor.insertText(QStringLiteral("\n"), plain);
        }
        cursor.insertText(QStringLiteral("harbour%1 ").arg(i % 211), i % 29 == 0 ? italic : plain);
    }
    return *RichTextDocumentFormat::getData(text, 1.0);
}

class LongCard : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override
    {
        Delays::setFactor(0);
        store = std::make_unique<TestStore>();
        static const QByteArray body = longCard();
        seedCardWithBody(store->context(), ProjectId, CardId, ProjectItemTypes::Story,
                         QStringLiteral("The long chapter"), Words, QStringLiteral("LONG-DOC"), body);
    }
    void TearDown(const benchmark::State&) override
    {
        close();
        store.reset();
        ProgressHud::reset();
        Delays::setFactor(1);
    }

    // Opens the card in a full editor shown in a navigation controller, as the board presents it.
    PvEditViewController* open()
    {
        editor = new PvEditViewController;
        editor->setManagedObjectContext(store->context());
        editor->setCurrentProjectId(ProjectId);
        editor->setCurrentFolderId(ItemIds::Top);
        editor->setCurrentItemType(ProjectItemTypes::Story);
        editor->setCurrentObject(
            static_cast<ProjectItem*>(store->context()->fetch(ProjectItem::fetchRequest()).first()));
        navigation = new NavigationController(editor);
        navigation->resize(1280, 800);
        navigation->show();
        ViewController::transitionAppearance(navigation, true, false);
        return editor;
    }
    QImage paint() const
    {
        QImage screen(navigation->size(), QImage::Format_ARGB32_Premultiplied);
        navigation->render(&screen);
        return screen;
    }
    void close()
    {
        if (!navigation)
            return;
        ViewController::transitionAppearance(navigation, false, false);
        delete navigation;
        navigation = nullptr;
        editor = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<TestStore> store;
    NavigationController* navigation = nullptr;
    PvEditViewController* editor = nullptr;
};

BENCHMARK_DEFINE_F(LongCard, BM_OpenFullEditor20k)(benchmark::State& state)
{
    for (auto _ : state) {
        open();
        const QImage screen = paint();
        const bool whole = editor->contentLoaded() && editor->wordCount() == Words;
        benchmark::DoNotOptimize(screen.constBits());
        state.PauseTiming();
        close();
        state.ResumeTiming();
        // The library refuses a pause or resume after an error, so the error waits until timing runs again.
        if (!whole) {
            state.SkipWithError("the card did not load whole");
            break;
        }
    }
}
BENCHMARK_REGISTER_F(LongCard, BM_OpenFullEditor20k)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(LongCard, BM_EditorKeystroke20k)(benchmark::State& state)
{
    open();
    paint();
    QTextCursor middle(editor->editor()->document());
    middle.setPosition(editor->editor()->textLength() / 2);
    editor->editor()->setTextCursor(middle);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    for (auto _ : state) {
        const int before = editor->editor()->document()->characterCount();
        QApplication::sendEvent(editor->editor(), &press);
        if (editor->editor()->document()->characterCount() != before + 1 || !editor->cardChanged()) {
            state.SkipWithError("the character did not arrive");
            break;
        }
    }
}
BENCHMARK_REGISTER_F(LongCard, BM_EditorKeystroke20k)->Unit(benchmark::kMicrosecond);

BENCHMARK_DEFINE_F(LongCard, BM_SaveFullEditor20k)(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        open();
        QTextCursor end(editor->editor()->document());
        end.movePosition(QTextCursor::End);
        editor->editor()->setTextCursor(end);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(editor->editor(), &press);
        bool finished = false;
        bool saved = false;
        QObject::connect(editor, &PvEditViewController::saveFinished, [&](bool ok) {
            finished = true;
            saved = ok;
        });
        editor->saveCard();
        // The indicator's wait is a pause the writer's eye needs, not work; the save after it is measured.
        QThread::msleep(5);
        state.ResumeTiming();
        // A save that never reports back is a failed check, not a run that hangs.
        const bool reported = waitFor([&finished] { return finished; });
        state.PauseTiming();
        close();
        state.ResumeTiming();
        if (!reported || !saved) {
            state.SkipWithError(reported ? "the save failed" : "the save never finished");
            break;
        }
    }
}
BENCHMARK_REGISTER_F(LongCard, BM_SaveFullEditor20k)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(LongCard, BM_GatherSnapshot20k)(benchmark::State& state)
{
    open();
    const QString loaded = editor->editor()->toPlainText();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(editor->editor(), &press);
    const QString typed = editor->editor()->toPlainText();
    QVariantMap snapshot;
    for (auto _ : state) {
        snapshot = editor->autoSaveSnapshot();
        benchmark::DoNotOptimize(snapshot);
    }
    // The snapshot must read back as the whole card with the typed character, its pictures included.
    const auto read = RichTextDocumentFormat::loadFrom(snapshot.value(AutoSaveController::kContentKey).toByteArray());
    const QString text = read.document ? read.document->toPlainText() : QString();
    if (typed.size() != loaded.size() + 1 || text != typed || text.count(QChar::ObjectReplacementCharacter) != Images)
        state.SkipWithError("the snapshot is not the card as typed");
}
BENCHMARK_REGISTER_F(LongCard, BM_GatherSnapshot20k)->Unit(benchmark::kMillisecond);

// A text file of a million short lines (5 MB), stored as the card import stores it: the default font at 14 points.
constexpr int MillionLines = 1000000;

QString millionLines()
{
    QString text;
    text.reserve(MillionLines * 5);
    for (int i = 0; i < MillionLines; ++i) {
        text += QString::number(i % 10000);
        text += QLatin1Char(i + 1 < MillionLines ? '\n' : '.');
    }
    return text;
}

// The card the board's import makes of the text file, timed from the call to the card saved. Nothing when the
// import made none.
ProjectItem* importMillionLines(ManagedObjectContext* context, double* seconds = nullptr)
{
    auto* project = context->insertNew<Project>();
    project->setUniqueIdentifier(ProjectId);
    project->setProjectTitle(QStringLiteral("Bench"));
    context->save();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(millionLines().toUtf8()) <= 0)
        return nullptr;
    file.close();
    QElapsedTimer timer;
    timer.start();
    bool done = false;
    ProjectItem* card = nullptr;
    CardImporter::importCard(
        context, ProjectId, ItemIds::Top, path, false, ProjectItemTypes::Story,
        [&](ProjectItem* imported) {
            card = imported;
            done = true;
        },
        nullptr);
    if (!waitFor([&done] { return done; }, 300000))
        return nullptr;
    if (seconds)
        *seconds = timer.elapsed() / 1000.0;
    return card;
}

// A value of the process's memory in /proc/self/status, in megabytes.
double statusMegabytes(const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Whether text was painted: the card's lines are dark on a white page.
bool showsText(const QImage& image)
{
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            if (qGray(image.pixel(x, y)) < 100)
                return true;
        }
    }
    return false;
}

// The peak resident mark starts again from the present size, so that making the card is not counted.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

class MillionLineCard : public LongCard {
public:
    void SetUp(const benchmark::State&) override
    {
        Delays::setFactor(0);
        store = std::make_unique<TestStore>();
        imported = importMillionLines(store->context()) != nullptr;
    }

    bool imported = false;
};

// Goal: linear in the file's length; a text file of a million short lines (5 MB) as a card in a few seconds.
void BM_ImportCardMillionLines(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Delays::setFactor(0);
        auto store = std::make_unique<TestStore>();
        const double before = statusMegabytes("VmRSS");
        resetPeak();
        state.ResumeTiming();
        double seconds = 0;
        ProjectItem* card = importMillionLines(store->context(), &seconds);
        state.PauseTiming();
        state.counters["import_s"] = seconds;
        state.counters["peak_growth_MB"] = statusMegabytes("VmHWM") - before;
        const bool whole = card && card->wordCount() == MillionLines && !store->context()->hasChanges();
        store.reset();
        Delays::setFactor(1);
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("the text file did not become a whole card");
            break;
        }
    }
}
BENCHMARK(BM_ImportCardMillionLines)->Unit(benchmark::kMillisecond)->Iterations(1);

// Goal: under 3 s from the stored card to the editor's first screen painted and a typed character in the text.
BENCHMARK_DEFINE_F(MillionLineCard, BM_OpenCardMillionLines)(benchmark::State& state)
{
    if (!imported) {
        state.SkipWithError("the text file was not imported");
        return;
    }
    double growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = statusMegabytes("VmRSS");
        resetPeak();
        state.ResumeTiming();
        open();
        const QImage screen = paint();
        // Typed where the editor put the caret, as the writer would: the top of a card never opened before. The
        // rest of the text is laid out afterwards, a piece at a time between the window's events; the platform's
        // layout moves every paragraph laid out below an edit, so a key costs more the further that has gone.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(editor->editor(), &press);
        QApplication::processEvents();
        state.PauseTiming();
        growth = std::max(growth, statusMegabytes("VmHWM") - before);
        const QTextDocument& text = *editor->editor()->document();
        const bool whole = editor->contentLoaded() && text.blockCount() == MillionLines &&
                           text.firstBlock().text() == QStringLiteral("a0") &&
                           text.lastBlock().text() == QStringLiteral("9999.") && showsText(screen);
        close();
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("the card did not open whole with the typed character");
            break;
        }
    }
    state.counters["peak_growth_MB"] = growth;
}
BENCHMARK_REGISTER_F(MillionLineCard, BM_OpenCardMillionLines)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
