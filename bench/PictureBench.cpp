// Pictures from elsewhere, measured as the writer waits for them and with the memory they cost: a board of 100
// sketch cards whose stored summary pictures are 5,600 x 5,600 PNGs, shown until every cell has painted with its
// picture (beside the same board without pictures); an RTF of 300 pictures of 2,000 x 2,000 imported as a card;
// and small hostile files that claim to be pictures, each sized and read as every road into the program does.
// Each reports the growth of the process's peak resident size over its run ("peak_growth_MB"): run one benchmark
// per process (--benchmark_filter=NAME$) for a figure of its own.
#include "BenchDrawing.h"
#include "BenchPicture.h"
#include "TestImages.h"
#include "TestStore.h"
#include "board/CardCellDelegate.h"
#include "board/CardListModel.h"
#include "board/PvCardViewController.h"
#include "core/DbHelpers.h"
#include "core/Project.h"
#include "core/ProjectItem.h"
#include "core/ProjectItemDocument.h"
#include "core/StoreConstants.h"
#include "editors/SketchDrawingDocument.h"
#include "export/CardImporter.h"
#include "platform/PictureReader.h"
#include "platform/UserDefaults.h"
#include "platform/archive/AttributedStringArchive.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

const QString ProjectId = QStringLiteral("PICTURES");
constexpr int BoardCards = 100;
// Five columns of large cards, twenty rows: the whole folder shows at once.
const QSize BoardWindow(1720, 4900);
constexpr int HugeSide = 5600;
constexpr int RtfPictures = 300;
constexpr int RtfPictureSide = 2000;

// The process's peak resident size so far, in megabytes.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// A folder of sketch cards, each with a drawing of its own and, with pictures, a stored summary picture of 5,600 x
// 5,600 of one colour (about 100 KB), as an outline from before summaries were bounded leaves them.
std::unique_ptr<TestStore> sketchFolder(bool pictures)
{
    UserDefaults::standard().removeObject(PvCardViewController::PrefItemFilter);
    UserDefaults::standard().removeObject(PvCardViewController::PrefItemFilterParm);
    auto store = std::make_unique<TestStore>();
    ManagedObjectContext* context = store->context();
    auto* project = context->insertNew<Project>();
    project->setUniqueIdentifier(ProjectId);
    project->setProjectTitle(QStringLiteral("Pictures"));
    const QByteArray huge = pictures ? oneColourPng(HugeSide, HugeSide, QColor(90, 140, 200)) : QByteArray();
    for (int i = 0; i < BoardCards; ++i) {
        auto* card = context->insertNew<ProjectItem>();
        card->setUniqueIdentifier(QStringLiteral("SKETCH-%1").arg(i));
        card->setProjectId(ProjectId);
        card->setParentItemId(ItemIds::Top);
        card->setItemType(ProjectItemTypes::Story);
        card->setItemFormat(ProjectItemFormats::Sketch);
        card->setFolderType(ProjectFolderTypes::Card);
        card->setTitle(QStringLiteral("Sketch %1").arg(i));
        card->setSummary(QString());
        card->setDisplayOrder(i + 1);
        const InkDrawing drawing = handDrawnStrokes({40, 60, QSizeF(800, 600), 2.0f, 4, 10.0}, quint32(i + 1));
        card->setSummaryImage(pictures ? huge : QByteArray());
        auto* document = context->insertNew<ProjectItemDocument>();
        document->setUniqueIdentifier(QStringLiteral("DOC-%1").arg(i));
        document->setProjectId(ProjectId);
        document->setParentItemId(card->uniqueIdentifier());
        document->setContent(*SketchDrawingDocument::data(drawing));
        document->setMimetype(DocumentMimeTypes::Drawing);
    }
    context->save();
    store->reopen();
    return store;
}

// Whether every card's cell was painted with a picture: each has one from the model, and its summary's box on the
// painted window holds ink of the card's strokes (the stored squares are of one light colour).
bool everyCellShowsItsPicture(const PvCardViewController& board, const QImage& screen)
{
    QListView* grid = board.collectionView();
    const CardListModel* model = board.model();
    if (model->rowCount() != BoardCards || model->picturesPending() != 0) {
        qWarning() << "rows" << model->rowCount() << model->picturesPending();
        return false;
    }
    const CardCellDelegate delegate;
    for (int row = 0; row < BoardCards; ++row) {
        const QModelIndex index = model->index(row, 0);
        const QImage picture = index.data(CardListModel::SummaryImageRole).value<QImage>();
        const QRect cell = grid->visualRect(index);
        if (picture.isNull() || !cell.isValid()) {
            qWarning() << "row" << row << picture.isNull() << cell;
            return false;
        }
        const QRect box = delegate.summaryRect(cell).translated(grid->viewport()->mapTo(&board, QPoint()));
        if (!screen.rect().contains(box)) {
            qWarning() << "box" << row << box << screen.rect();
            return false;
        }
        int ink = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                ink += QColor(screen.pixel(x, y)).hsvSaturation() > 60 ? 1 : 0;
        if (ink < 20) {
            qWarning() << "ink" << row << ink << box;
            return false;
        }
    }
    return true;
}

void showBoard(benchmark::State& state, bool pictures)
{
    std::unique_ptr<TestStore> store = sketchFolder(pictures);
    const double before = peakMegabytes();
    for (auto _ : state) {
        auto board = std::make_unique<PvCardViewController>(store->context());
        board->setCurrentProjectId(ProjectId);
        board->setCurrentFolderId(ItemIds::Top);
        board->resize(BoardWindow);
        board->show();
        ViewController::transitionAppearance(board.get(), true, false);
        QImage screen(board->size(), QImage::Format_ARGB32_Premultiplied);
        screen.fill(Qt::white);
        board->render(&screen);
        state.PauseTiming();
        const bool shown = !pictures || everyCellShowsItsPicture(*board, screen);
        const bool all = board->model()->rowCount() == BoardCards;
        ViewController::transitionAppearance(board.get(), false, false);
        board.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        store->reopen();
        if (!shown || !all) {
            state.SkipWithError("not every cell of the folder painted with its picture");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["peak_growth_MB"] = peakMegabytes() - before;
}

// Goal: under one second, and under 100 MB more peak memory than the same board without pictures.
void BM_BoardSummaryPictures100(benchmark::State& state)
{
    showBoard(state, true);
}
BENCHMARK(BM_BoardSummaryPictures100)->Unit(benchmark::kMillisecond);

// The same folder without summary pictures: what the board costs of itself.
void BM_BoardSummaryPictures100Baseline(benchmark::State& state)
{
    showBoard(state, false);
}
BENCHMARK(BM_BoardSummaryPictures100Baseline)->Unit(benchmark::kMillisecond);

// An RTF of 300 pictures of 2,000 x 2,000, each of one colour, as a word processor writes them: hexadecimal in
// lines of 128 characters.
QByteArray rtfOfPictures()
{
    QList<QByteArray> hex;
    for (int i = 0; i < 10; ++i) {
        QByteArray text = oneColourPng(RtfPictureSide, RtfPictureSide, QColor::fromHsv(i * 36, 160, 200)).toHex();
        for (qsizetype at = 128; at < text.size(); at += 130)
            text.insert(at, "\r\n");
        hex.append(text);
    }
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\\f0\\fs24 ";
    for (int i = 0; i < RtfPictures; ++i)
        rtf +=
            "Picture " + QByteArray::number(i + 1) + ":\\par {\\*\\shppict{\\pict\\pngblip " + hex[i % 10] + "}}\\par ";
    return rtf + "}";
}

int picturesOf(const QByteArray& body)
{
    const std::unique_ptr<QTextDocument> document =
        AttributedStringArchive::decode(body, AttributedStringArchive::cardBodyClasses());
    int count = 0;
    for (QTextBlock block = document ? document->begin() : QTextBlock(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            count += it.fragment().charFormat().isImageFormat() ? it.fragment().length() : 0;
    }
    return count;
}

// Goal: under ten seconds and under 1 GB peak.
void BM_ImportRtf300Pictures(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Pictures.rtf"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(rtfOfPictures());
    }
    const double before = peakMegabytes();
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<TestStore>();
        auto* project = store->context()->insertNew<Project>();
        project->setUniqueIdentifier(ProjectId);
        store->context()->save();
        state.ResumeTiming();
        std::optional<ProjectItem*> card;
        CardImporter::importCard(
            store->context(), ProjectId, ItemIds::Top, path, true, 0, [&](ProjectItem* made) { card = made; }, nullptr);
        // The import may hand its card over later: wait for it as the board does.
        const QDeadlineTimer deadline(600000);
        while (!card && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        state.PauseTiming();
        ProjectItemDocument* body =
            card && *card ? DbHelpers::getItemDocument(store->context(), (*card)->uniqueIdentifier()) : nullptr;
        const int pictures = body ? picturesOf(body->content()) : -1;
        store.reset();
        if (pictures != RtfPictures) {
            state.SkipWithError("the card does not hold its 300 pictures");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["peak_growth_MB"] = peakMegabytes() - before;
}
BENCHMARK(BM_ImportRtf300Pictures)->Unit(benchmark::kMillisecond);

// Small files that cost gigabytes to a reader that trusts them: a PNG of compressed text chunks, a progressive
// JPEG of 20,000 x 20,000, a JPEG of 100 scans, a GIF of one pixel on a screen of 5,790 x 5,790, and a
// compressed SVG.
enum CraftedKind { TextChunkPng, ProgressiveJpeg, HundredScanJpeg, BigScreenGif, CompressedSvg, CraftedKinds };

// A compressed SVG of 30,000 x 30,000 covered in squares, about 2 MB.
QByteArray compressedSvg()
{
    QByteArray body;
    for (int i = 0; i < 200000; ++i)
        body += "<rect x=\"" + QByteArray::number(i % 30000) + "\" y=\"" + QByteArray::number(i * 7 % 30000) +
                "\" width=\"900\" height=\"900\" fill=\"#" + QByteArray::number(i * 2654435761u % 0xFFFFFF, 16) +
                "\"/>";
    return CraftedPictures::deflated(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30000\" height=\"30000\">" + body + "</svg>", true);
}

struct Crafted {
    QByteArray bytes;
    // The size its own header gives; invalid when it is no picture this program reads.
    QSize size;
    // Whether it is read within a cell of 512 x 512 as well: all but the GIF, whose decoder makes its whole screen
    // (134 MB, within a card's budget) and so is only sized here.
    bool read = true;
    // Whether that read gives a picture.
    bool shown = false;
};

Crafted crafted(int kind)
{
    switch (kind) {
    case TextChunkPng:
        // 110 chunks of 4 MB of text each, about 470 KB.
        return {
            CraftedPictures::pngWithCompressedText(oneColourPng(8, 8, QColor(200, 60, 60)), qsizetype(4) << 20, 110),
            QSize(8, 8), true, true};
    case ProgressiveJpeg:
        return {CraftedPictures::jpegHeader(20000, 20000, 3, 1, true), QSize(), true, false};
    case HundredScanJpeg:
        return {CraftedPictures::jpegHeader(5000, 5000, 3, 100, true), QSize(), true, false};
    case BigScreenGif:
        return {CraftedPictures::gifWithScreen(5790, 5790), QSize(5790, 5790), false, false};
    default:
        return {compressedSvg(), QSize(), true, false};
    }
}

// Goal: each kind sized (and read within a cell, where it is a picture at all) with under 5 MB of peak growth.
// Run one kind per process (--benchmark_filter='BM_PictureHeaderOnly/N$') for a figure of its own.
void BM_PictureHeaderOnly(benchmark::State& state)
{
    const Crafted picture = crafted(int(state.range(0)));
    const QSize cell(512, 512);
    const double before = peakMegabytes();
    bool right = true;
    for (auto _ : state) {
        const QSize size = PictureReader::size(picture.bytes);
        right = right && size == picture.size;
        if (picture.read) {
            const QImage image =
                PictureReader::read(picture.bytes, size.isValid() ? PictureReader::withinBox(size, cell) : cell);
            right = right && image.isNull() != picture.shown;
            benchmark::DoNotOptimize(image);
        }
    }
    const double growth = peakMegabytes() - before;
    state.counters["file_KB"] = double(picture.bytes.size()) / 1024.0;
    state.counters["peak_growth_MB"] = growth;
    if (!right)
        state.SkipWithError("a crafted picture was sized or read otherwise than its header says");
    else if (growth >= 5.0)
        state.SkipWithError("sizing a crafted picture grew the peak by 5 MB or more");
}
BENCHMARK(BM_PictureHeaderOnly)->DenseRange(0, CraftedKinds - 1)->Unit(benchmark::kMicrosecond);

} // namespace
