// A manuscript of 400 Story cards, 120,000 words and 20 pictures: compiled from the store, then written out. The
// compile is also measured with 20 of the cards turned into sketches of 1,000 strokes each.
#include "BenchCompiledView.h"
#include "BenchDrawing.h"
#include "TestStore.h"
#include "TestWait.h"
#include "core/Fonts.h"
#include "core/ProjectItem.h"
#include "core/ProjectItemDocument.h"
#include "core/SharedHelpers.h"
#include "core/StoreConstants.h"
#include "export/AttributedStringExport.h"
#include "export/CompiledViewController.h"
#include "export/ManuscriptCompiler.h"
#include "export/SSZipArchive.h"
#include "platform/Delays.h"
#include "platform/NavigationController.h"
#include "platform/ProgressHud.h"
#include "platform/ink/InkWriter.h"
#include "platform/rtf/RtfReader.h"
#include "richtext/PvTextView.h"
#include "richtext/QJTextAttachment.h"
#include "richtext/RichTextDocumentFormat.h"
#include "richtext/TextRuns.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>
#include <functional>

#include <cmath>

namespace {

// Every chapter, card and document is stored under this one project id, and the compiler and the
// view are asked for the same id.
const QString ProjectId = QStringLiteral("00000000-0000-0000-0000-0000000000BB");
// 10 chapters of 40 cards make the 400 cards; 300 words each make 120,000 words.
constexpr int Chapters = 10;
constexpr int CardsPerChapter = 40;
constexpr int WordsPerCard = 300;
// Six paragraphs of 300 / 6 = 50 words each.
constexpr int ParagraphsPerCard = 6;
// Cards 0, 20, …, 380 carry a picture: 400 / 20 = 20 pictures.
constexpr int PictureEvery = 20;
// Every twentieth card, between the pictures, is a sketch when the manuscript has sketches.
constexpr int SketchEvery = 20;
// Sketch cards are 10, 30, …, 390. A picture card has index % 20 == 0, so the two never fall on
// the same card.
constexpr int SketchOffset = 10;
// Each sketch is 1,000 strokes of 30 points, so 30,000 points per sketch card.
constexpr int SketchStrokes = 1000;
constexpr int PointsPerSketchStroke = 30;
// A sketch fills a page of 800 x 600 points.
constexpr double SketchWidth = 800.0;
constexpr double SketchHeight = 600.0;

// Twelve words, some with accents and Greek letters, so the writers meet text outside ASCII.
// cardBody walks them with word % 12.
const QStringList Words = {QStringLiteral("harbour"), QStringLiteral("lantern"), QStringLiteral("the"),
                           QStringLiteral("keeper"),  QStringLiteral("walked"),  QStringLiteral("along"),
                           QStringLiteral("café"),    QStringLiteral("storm"),   QStringLiteral("and"),
                           QStringLiteral("tide"),    QStringLiteral("Μαρία"),   QStringLiteral("a")};

// A photograph-like picture: gradients and detail, so that it does not compress to nothing.
QImage picture(int seed)
{
    // 480 x 320 at 32 bits a pixel. The seed turns the hues, e.g. seed 20 gives 20 * 17 % 360 =
    // 340 and 20 * 53 % 360 = 340.
    QImage image(480, 320, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 480, 320);
    gradient.setColorAt(0, QColor::fromHsv(seed * 17 % 360, 160, 220));
    gradient.setColorAt(1, QColor::fromHsv(seed * 53 % 360, 200, 90));
    painter.fillRect(image.rect(), gradient);
    // 400 lines whose ends are spread by different multipliers modulo the image size.
    for (int i = 0; i < 400; ++i) {
        painter.setPen(QColor::fromHsv((seed + i * 7) % 360, 120, 200));
        painter.drawLine((i * 37) % 480, (i * 91) % 320, (i * 53 + seed) % 480, (i * 29) % 320);
    }
    return image;
}

QByteArray cardBody(int index)
{
    QTextDocument text;
    text.setDefaultFont(Fonts::getDefaultFontWithSize(TextRuns::BaseFontSize));
    QTextCursor cursor(&text);
    QTextCharFormat plain;
    plain.setFont(Fonts::getDefaultFontWithSize(TextRuns::BaseFontSize));
    QTextCharFormat italic = plain;
    italic.setFontItalic(true);
    // Starting at the card's own index shifts where each card enters the word list, so cards do
    // not all begin alike.
    int word = index;
    // A block is inserted only before paragraphs after the first, so there is no empty leading
    // block. Each paragraph is one run of 50 words, with ". " after every twelfth.
    for (int p = 0; p < ParagraphsPerCard; ++p) {
        if (p > 0)
            cursor.insertBlock();
        QString sentence;
        for (int w = 0; w < WordsPerCard / ParagraphsPerCard; ++w)
            sentence += Words.at(word++ % Words.size()) + (w % 12 == 11 ? QStringLiteral(". ") : QStringLiteral(" "));
        // The paragraph is split into plain, 20 italic characters and plain again. The cuts may
        // fall inside a word, but the runs join with nothing between them, so the word count stays
        // 50.
        cursor.insertText(sentence.left(sentence.size() / 2), plain);
        cursor.insertText(sentence.mid(sentence.size() / 2, 20), italic);
        cursor.insertText(sentence.mid(sentence.size() / 2 + 20), plain);
    }
    // Picture cards get an extra block holding only the image, after the six paragraphs.
    if (index % PictureEvery == 0) {
        cursor.insertBlock();
        cursor.insertImage(QJTextAttachment(picture(index)).format(text));
    }
    // The optional returned by getData is dereferenced without a check.
    return *RichTextDocumentFormat::getData(text, std::nullopt);
}

QByteArray sketchBody(int index)
{
    // The card index seeds the strokes, so each sketch differs from the others.
    const HandDrawing shape{SketchStrokes, PointsPerSketchStroke, QSizeF(SketchWidth, SketchHeight), 1.5f, 3, 9.0};
    return InkWriter::encode(handDrawnStrokes(shape, quint32(index))).value();
}

bool isSketch(int index, bool withSketches)
{
    // With withSketches false every card stays text, whatever its index.
    return withSketches && index % SketchEvery == SketchOffset;
}

// Builds two levels under ItemIds::Top: chapter folders, then Story cards under each chapter's id.
// Each card has one document whose parent is the card. Everything is saved once at the end.
void fillManuscript(ManagedObjectContext* context, bool withSketches = false)
{
    for (int c = 0; c < Chapters; ++c) {
        auto* chapter = context->insertNew<ProjectItem>();
        const QString chapterId = QStringLiteral("CHAPTER-%1").arg(c);
        chapter->setUniqueIdentifier(chapterId);
        chapter->setProjectId(ProjectId);
        chapter->setParentItemId(ItemIds::Top);
        chapter->setItemType(ProjectItemTypes::Folder);
        chapter->setTitle(QStringLiteral("Chapter %1").arg(c + 1));
        chapter->setDisplayOrder(c + 1);
        for (int s = 0; s < CardsPerChapter; ++s) {
            // The global card index runs from 0 to 399. It drives the ids, the picture and sketch
            // choice and the word offset. For example, chapter 2, card 5 gives 85.
            const int index = c * CardsPerChapter + s;
            auto* card = context->insertNew<ProjectItem>();
            card->setUniqueIdentifier(QStringLiteral("SCENE-%1").arg(index));
            card->setProjectId(ProjectId);
            card->setParentItemId(chapterId);
            card->setItemType(ProjectItemTypes::Story);
            card->setDisplayOrder(s + 1);
            const bool sketch = isSketch(index, withSketches);
            // The card's format and its document's mime type follow the same flag, so a sketch
            // card never holds rich text.
            card->setItemFormat(sketch ? ProjectItemFormats::Sketch : ProjectItemFormats::Text);
            auto* document = context->insertNew<ProjectItemDocument>();
            document->setUniqueIdentifier(QStringLiteral("DOC-%1").arg(index));
            document->setProjectId(ProjectId);
            document->setParentItemId(card->uniqueIdentifier());
            document->setMimetype(sketch ? DocumentMimeTypes::Drawing : DocumentMimeTypes::RichText);
            document->setContent(sketch ? sketchBody(index) : cardBody(index));
        }
    }
    context->save();
}

// 400 / 20 = 20: the images expected in every written form of the text-only manuscript.
constexpr int Pictures = Chapters * CardsPerChapter / PictureEvery;

// Counts image characters, not fragments. Each image is one character, and adjacent images with
// the same format can share one fragment, so the fragment lengths are summed.
int pictureCount(const QTextDocument& document)
{
    int count = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            count += it.fragment().charFormat().isImageFormat() ? it.fragment().length() : 0;
    }
    return count;
}

// The text of a WordprocessingML body as a reader takes it: each paragraph a line, tabs and breaks kept.
QString docxText(const QByteArray& xml)
{
    // Only text runs, bare tabs, breaks and paragraph ends add to the text. All other markup is
    // skipped.
    QString text;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.qualifiedName() == QLatin1String("w:t"))
            text += reader.readElementText();
        else if (reader.isStartElement() && reader.qualifiedName() == QLatin1String("w:tab") &&
                 reader.attributes().isEmpty()) // a tab stop of the paragraph's properties carries its position
            text += QLatin1Char('\t');
        else if (reader.isStartElement() && reader.qualifiedName() == QLatin1String("w:br"))
            text += QLatin1Char('\n');
        else if (reader.isEndElement() && reader.qualifiedName() == QLatin1String("w:p"))
            text += QLatin1Char('\n');
    }
    // Malformed XML yields an empty string, so the word comparison fails instead of counting a
    // fragment.
    return reader.hasError() ? QString() : text;
}

// The manuscript has no sketches and is compiled once in SetUp. The write benchmarks time only the
// writing of that compiled document.
class Manuscript : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override
    {
        store = std::make_unique<TestStore>();
        fillManuscript(store->context());
        compiled = ManuscriptCompiler(store->context(), ProjectId).doCompile(ItemIds::Top);
    }
    // The compiled document is released before the store it was compiled from.
    void TearDown(const benchmark::State&) override
    {
        compiled.reset();
        store.reset();
    }

    // Writes the manuscript again and again; after each, written(path) reads the file back and judges it.
    void write(benchmark::State& state, int type, const QString& name,
               const std::function<bool(const QString&)>& written)
    {
        // The temporary directory, and the file in it, last until write returns.
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        for (auto _ : state) {
            // Only the export is timed. Reading back is done with timing paused, so checking costs
            // nothing in the figures.
            const bool exported = AttributedStringExport::exportDataToFile(*compiled, path, type);
            state.PauseTiming();
            const bool whole = exported && written(path);
            state.ResumeTiming();
            if (!whole) {
                state.SkipWithError("the export failed");
                break;
            }
        }
        // The size of the last file written, read even after a failed iteration breaks the loop.
        state.counters["bytes"] = double(QFileInfo(path).size());
    }

    // The expected count for every writer is taken from the compiled document itself, not from the
    // 120,000 generated words.
    qsizetype compiledWords() const { return SharedHelpers::countWords(compiled->toPlainText()); }

    std::unique_ptr<TestStore> store;
    // Filled once per run in SetUp and shared by every iteration.
    std::unique_ptr<QTextDocument> compiled;
};

// The manuscript with 20 of its Story cards made sketches: every text card's words, each chapter's title and a
// picture for every picture card and every sketch.
class SketchedManuscript : public benchmark::Fixture {
public:
    // 400 / 20 = 20 sketch cards.
    static constexpr int Sketches = Chapters * CardsPerChapter / SketchEvery;
    // (400 - 20) * 300 = 114,000 card words, plus 10 chapter titles of two words ("Chapter N") =
    // 114,020.
    static constexpr qsizetype ExpectedWords =
        qsizetype(Chapters * CardsPerChapter - Sketches) * WordsPerCard + Chapters * 2;
    // 20 picture cards plus 20 sketches, each compiled into a picture, give 40.
    static constexpr int ExpectedPictures = Chapters * CardsPerChapter / PictureEvery + Sketches;

    // Nothing is compiled here: the compile is what CompileManuscript400 times.
    void SetUp(const benchmark::State&) override
    {
        store = std::make_unique<TestStore>();
        fillManuscript(store->context(), true);
    }
    void TearDown(const benchmark::State&) override { store.reset(); }

    static int pictureCount(const QTextDocument& document)
    {
        int pictures = 0;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                pictures += it.fragment().charFormat().isImageFormat() ? it.fragment().length() : 0;
        return pictures;
    }

    std::unique_ptr<TestStore> store;
};

BENCHMARK_DEFINE_F(SketchedManuscript, CompileManuscript400)(benchmark::State& state)
{
    qsizetype words = 0;
    for (auto _ : state) {
        // A fresh compiler and document are made each iteration, so no work is reused between
        // rounds.
        auto document = ManuscriptCompiler(store->context(), ProjectId).doCompile(ItemIds::Top);
        state.PauseTiming();
        words = SharedHelpers::countWordsInAttributedString(document.get());
        const int pictures = pictureCount(*document);
        // The document is destroyed while timing is paused, so its teardown is not counted.
        document.reset();
        state.ResumeTiming();
        // The first mismatch stops the run, and its counts go into the error message.
        if (words != ExpectedWords || pictures != ExpectedPictures) {
            state.SkipWithError(
                QStringLiteral("compiled %1 words and %2 pictures").arg(words).arg(pictures).toUtf8().constData());
            break;
        }
    }
    // Reports the count from the last iteration run.
    state.counters["words"] = double(words);
}

BENCHMARK_DEFINE_F(Manuscript, WriteDocx120k)(benchmark::State& state)
{
    const qsizetype words = compiledWords();
    write(state, AttributedStringExport::DOCX, QStringLiteral("Manuscript.docx"), [words](const QString& path) {
        // The .docx is unpacked into its own temporary directory each time, which is removed when
        // the check returns.
        QTemporaryDir unpacked;
        if (!SSZipArchive::unzipFileAtPath(path, unpacked.path()))
            return false;
        QFile document(unpacked.filePath(QStringLiteral("word/document.xml")));
        if (!document.open(QIODevice::ReadOnly))
            return false;
        // Each picture must be written as its own file under word/media.
        const int pictures = int(QDir(unpacked.filePath(QStringLiteral("word/media"))).entryList(QDir::Files).size());
        return pictures == Pictures && SharedHelpers::countWords(docxText(document.readAll())) == words;
    });
}

BENCHMARK_DEFINE_F(Manuscript, WriteRtf120k)(benchmark::State& state)
{
    const qsizetype words = compiledWords();
    write(state, AttributedStringExport::RTF, QStringLiteral("Manuscript.rtf"), [words](const QString& path) {
        QFile file(path);
        // If the file cannot be opened, read stays null and the check fails at the first term.
        const auto read = file.open(QIODevice::ReadOnly) ? RtfReader::read(file.readAll()) : nullptr;
        return read && pictureCount(*read) == Pictures && SharedHelpers::countWords(read->toPlainText()) == words;
    });
}

BENCHMARK_DEFINE_F(Manuscript, WriteText120k)(benchmark::State& state)
{
    const qsizetype words = compiledWords();
    write(state, AttributedStringExport::Text, QStringLiteral("Manuscript.txt"), [words](const QString& path) {
        QFile file(path);
        // Plain text carries no pictures, so only the words are compared, after decoding as UTF-8.
        return file.open(QIODevice::ReadOnly) && SharedHelpers::countWords(QString::fromUtf8(file.readAll())) == words;
    });
}

// What the writer waits for after choosing Compile: the screen built, the manuscript compiled, shown in the
// view at the text scale, laid out and painted.
BENCHMARK_DEFINE_F(Manuscript, ShowCompiledView)(benchmark::State& state)
{
    Delays::setFactor(0);
    const qsizetype words = compiledWords();
    for (auto _ : state) {
        // Building the view is the timed part. The comment above the benchmark lists what that
        // covers.
        BenchCompiledView view(store->context(), ProjectId, ItemIds::Top);
        state.PauseTiming();
        const bool whole = view.arrived() && SharedHelpers::countWords(view.shown().toPlainText()) == words &&
                           pictureCount(view.shown()) == Pictures;
        // The view is closed with timing paused, before the next iteration builds another.
        view.close();
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("the view does not show the whole manuscript");
            break;
        }
    }
    // Runs once, after all iterations.
    ProgressHud::reset();
}

} // namespace

// The names the speed goals are reported under.
// The sketches are drawn on other threads: the figure to read is Time (the wall clock), not the main thread's CPU.
BENCHMARK_REGISTER_F(SketchedManuscript, CompileManuscript400)
    ->Name("BM_CompileManuscript400")
    ->Unit(benchmark::kMillisecond);
// Each registered fixture benchmark calls SetUp before its run, so the store is filled and
// compiled again for each one.
BENCHMARK_REGISTER_F(Manuscript, WriteDocx120k)->Name("BM_WriteDocx120k")->Unit(benchmark::kMillisecond);
BENCHMARK_REGISTER_F(Manuscript, WriteRtf120k)->Name("BM_WriteRtf120k")->Unit(benchmark::kMillisecond);
BENCHMARK_REGISTER_F(Manuscript, ShowCompiledView)->Name("BM_ShowCompiledView400")->Unit(benchmark::kMillisecond);
BENCHMARK_REGISTER_F(Manuscript, WriteText120k)->Name("BM_WriteText120k")->Unit(benchmark::kMillisecond);
