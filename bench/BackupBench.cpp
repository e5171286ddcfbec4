/*
 * Times backing up a 10,000-card project to a zip and restoring it, and exporting it as OPML and
 * CSV, all from one shared store built the first time any benchmark asks for it. A separate
 * benchmark builds a small store of cards holding large random-pixel pictures, backs it up and
 * restores it. It checks each step's peak memory growth against a limit and compares body hashes
 * before and after. Every benchmark pauses timing around its result check and raises its error
 * only after timing resumes. All files go in one temporary directory shared for the whole run.
 */
#include "BenchPicture.h"
#include "PeakMemory.h"
#include "TestStore.h"
#include "core/Project.h"
#include "core/ProjectItem.h"
#include "core/ProjectItemDocument.h"
#include "core/StoreConstants.h"
#include "export/ArchiveManager.h"
#include "export/Csv.h"
#include "export/Opml.h"
#include "platform/Uuid.h"
#include "platform/archive/AttributedStringArchive.h"
#include "platform/text/TextAttachment.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <benchmark/benchmark.h>
#include <limits>

// Under the sanitisers every byte costs tens of times what it costs in a release build: a sanitised run (the test
// run's brief result check) restores pictures of a quarter the side, and the release build measures the real ones.
#if defined(__SANITIZE_ADDRESS__)
constexpr int PictureSide = 500;
// The sanitisers' own bookkeeping of every allocation says nothing of the program's peak.
constexpr double MaxPeakGrowthMB = std::numeric_limits<double>::infinity();
#else
// Each picture is 2000 × 2000 RGB, 12,000,000 bytes of pixels; 8 cards of two pictures make the
// 192 MB, and random pixels keep the PNG near that size.
constexpr int PictureSide = 2000;
// A backup of 192 MB of pictures, or its restore, holds no more than this at once beyond where it started.
constexpr double MaxPeakGrowthMB = 500;
#endif

namespace {

// With 50 pictures, Cards / Pictures is 200, so cards 0, 200, …, 9800 each carry one picture.
constexpr int Cards = 10000;
constexpr int WordsPerCard = 12;
constexpr int Pictures = 50;
constexpr int Folders = 100;
const QString ProjectId = QStringLiteral("BENCH");

// Each word is picked at (card + i·7) mod 9; 7 and 9 share no factor, so nine steps visit every
// word before repeating. Card 0 begins "garden window night", and card 1 begins "rose" because the
// start shifts by one.
QString words(int card)
{
    static const QStringList pool = {QStringLiteral("garden"), QStringLiteral("rose"),   QStringLiteral("the"),
                                     QStringLiteral("river"),  QStringLiteral("and"),    QStringLiteral("night"),
                                     QStringLiteral("café"),   QStringLiteral("window"), QStringLiteral("of")};
    QStringList text;
    for (int i = 0; i < WordsPerCard; ++i)
        text << pool.at((card + i * 7) % pool.size());
    return text.join(QLatin1Char(' '));
}

// Every card's body is its words in 14-point Helvetica; every 200th card also gets its picture.
// The picture is registered as a document resource so the image can be shown, and its raw bytes
// are kept on the format as the attachment's contents.
QByteArray body(int card)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Helvetica")});
    plain.setFontPointSize(14);
    cursor.insertText(words(card), plain);
    if (card % (Cards / Pictures) == 0) {
        const QByteArray bytes = benchPicture(card);
        const QString name = QStringLiteral("picture-%1").arg(card);
        document.addResource(QTextDocument::ImageResource, QUrl(name), QImage::fromData(bytes));
        QTextImageFormat image;
        image.setName(name);
        image.setProperty(TextAttachment::ClassName, QString::fromLatin1(TextAttachment::ImageClass));
        image.setProperty(TextAttachment::FileContents, bytes);
        cursor.insertImage(image);
    }
    return AttributedStringArchive::encode(document);
}

// One store for every benchmark: a project of 10,000 cards in 100 folders, 120,000 words, 50 pictures.
TestStore& store()
{
    // Built once, on the first call from any benchmark, and never deleted. Restores add their
    // projects to this same store, so later benchmarks share a store that keeps growing.
    static TestStore* instance = [] {
        auto* made = new TestStore;
        ManagedObjectContext* context = made->context();
        auto* project = context->insertNew<Project>();
        project->setUniqueIdentifier(ProjectId);
        project->setProjectTitle(QStringLiteral("Bench"));
        project->setDisplayOrder(1);
        project->setLastModified(QDateTime::currentDateTime());
        QStringList folders;
        for (int f = 0; f < Folders; ++f) {
            auto* folder = context->insertNew<ProjectItem>();
            folder->setUniqueIdentifier(Uuid::uuidString());
            folder->setProjectId(ProjectId);
            folder->setParentItemId(ItemIds::Top);
            folder->setItemType(ProjectItemTypes::Folder);
            folder->setTitle(QStringLiteral("Chapter %1").arg(f + 1));
            folder->setDisplayOrder(f + 1);
            folders << folder->uniqueIdentifier();
        }
        for (int c = 0; c < Cards; ++c) {
            auto* card = context->insertNew<ProjectItem>();
            card->setUniqueIdentifier(Uuid::uuidString());
            card->setProjectId(ProjectId);
            card->setParentItemId(folders.at(c % Folders));
            // Cycles the cards through eight consecutive item types.
            card->setItemType(ProjectItemTypes::Story + c % 8);
            card->setItemFormat(ProjectItemFormats::Text);
            card->setTitle(QStringLiteral("Scene %1").arg(c + 1));
            card->setSummary(words(c));
            // Card c lands in folder c mod 100 at position c / 100 + 1, so each folder holds 100
            // cards ordered 1 to 100; card 250 goes to folder 50 as its 3rd card.
            card->setDisplayOrder(c / Folders + 1);
            card->setWordCount(WordsPerCard);
            auto* document = context->insertNew<ProjectItemDocument>();
            document->setUniqueIdentifier(Uuid::uuidString());
            document->setProjectId(ProjectId);
            document->setParentItemId(card->uniqueIdentifier());
            document->setMimetype(DocumentMimeTypes::RichText);
            document->setContent(body(c));
        }
        // One save for all 20,100 inserted objects.
        context->save();
        return made;
    }();
    return *instance;
}

// Whether the file ends in a zip's directory that lists at least one entry.
bool isWholeZip(const QString& path)
{
    QFile file(path);
    // The last 22 bytes are read as the fixed-size end-of-directory record, so only a file whose
    // final bytes are that record passes.
    if (!file.open(QIODevice::ReadOnly) || file.size() < 22 || !file.seek(file.size() - 22))
        return false;
    const QByteArray end = file.read(22);
    // Bytes 10 and 11 are the total entry count, little-endian: 0x74, 0x27 reads as 10,100.
    const int entries = quint8(end[10]) | quint8(end[11]) << 8;
    return end.startsWith("PK\x05\x06") && entries > 0;
}

qint64 itemCount(ManagedObjectContext* context, const QString& projectId)
{
    FetchRequest request = ProjectItem::fetchRequest();
    request.setPredicate(QStringLiteral("projectId == %@"), {projectId});
    // Folders and cards are both project items, so a whole project counts Cards + Folders =
    // 10,100.
    return context->count(request);
}

QTemporaryDir& workDir()
{
    // Shared by every benchmark; QTemporaryDir removes it and its contents when destroyed at
    // program exit.
    static QTemporaryDir dir;
    return dir;
}

void BM_BackupProject10k(benchmark::State& state)
{
    ManagedObjectContext* context = store().context();
    int run = 0;
    for (auto _ : state) {
        // The run counter gives each iteration its own zip name.
        const QString path = workDir().filePath(QStringLiteral("Bench-%1.zip").arg(run++));
        const bool written = ArchiveManager().performArchive(context, ProjectId, QStringLiteral("Bench"), path);
        // Reading the size, checking the zip and removing it are kept out of the timing.
        state.PauseTiming();
        state.counters["zipMB"] = double(QFileInfo(path).size()) / (1 << 20);
        const bool whole = written && isWholeZip(path);
        QFile::remove(path);
        state.ResumeTiming();
        // The error is raised only after timing resumes, since the library refuses a pause or
        // resume after an error.
        if (!whole) {
            state.SkipWithError("backup failed");
            break;
        }
    }
}
BENCHMARK(BM_BackupProject10k)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RestoreProject10k(benchmark::State& state)
{
    ManagedObjectContext* context = store().context();
    const QString path = workDir().filePath(QStringLiteral("Restore.zip"));
    // The archive is written untimed, and only if no earlier run in this process left one; every
    // iteration then restores the same file.
    if (!QFile::exists(path) && !ArchiveManager().performArchive(context, ProjectId, QStringLiteral("Bench"), path)) {
        state.SkipWithError("backup failed");
        return;
    }
    for (auto _ : state) {
        // Each import adds another copy of the project to the shared store, so the check counts
        // only the items under the returned project id.
        const std::optional<QString> restored = ArchiveManager().importArchive(context, path, 2);
        state.PauseTiming();
        const bool whole = restored && itemCount(context, *restored) == Cards + Folders;
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("restore failed");
            break;
        }
    }
}
BENCHMARK(BM_RestoreProject10k)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ExportOpml10k(benchmark::State& state)
{
    ManagedObjectContext* context = store().context();
    const QString path = workDir().filePath(QStringLiteral("Bench.opml"));
    for (auto _ : state) {
        QFile file(path);
        // The file is truncated and rewritten on each iteration.
        file.open(QIODevice::WriteOnly);
        const bool written = Opml().writeOpml(file, context, ProjectId, QStringLiteral("Bench"), ItemIds::Top, true);
        file.close();
        state.PauseTiming();
        // Reopened for reading so the written outline can be counted untimed.
        file.open(QIODevice::ReadOnly);
        // One outline per folder and per card.
        const bool whole = written && file.readAll().count("<outline") == Cards + Folders;
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("export failed");
            break;
        }
    }
}
BENCHMARK(BM_ExportOpml10k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportCsv10k(benchmark::State& state)
{
    ManagedObjectContext* context = store().context();
    for (auto _ : state) {
        const QString text = Csv().getCsvWithContext(context, ProjectId, ItemIds::Top);
        // The check runs inside the timing: exactly one newline per card, 10,000 in all, is
        // expected.
        if (text.count(QLatin1Char('\n')) != Cards)
            state.SkipWithError("not every card written");
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_ExportCsv10k)->Unit(benchmark::kMillisecond)->Iterations(3);

// A writer's reference pictures: 8 cards, each holding two pictures of random pixels (the largest a photograph of
// that size weighs), backed up and restored. Reports each one's peak memory growth; the restored bodies must be
// the backed-up ones byte for byte.
constexpr int PictureCards = 8;

// Seeds are card · 2 + picture + 1, so card 3 gets seeds 7 and 8; the 8 cards use seeds 1 to 16,
// giving no two pictures the same pixels.
QByteArray bodyOfPictures(int card)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Place %1 ").arg(card));
    for (int picture = 0; picture < 2; ++picture) {
        QTextImageFormat image;
        image.setName(QStringLiteral("place-%1-%2").arg(card).arg(picture));
        image.setProperty(TextAttachment::ClassName, QString::fromLatin1(TextAttachment::ImageClass));
        image.setProperty(TextAttachment::FileContents,
                          randomPixelsPng(PictureSide, PictureSide, quint32(card * 2 + picture + 1)));
        cursor.insertImage(image);
    }
    return AttributedStringArchive::encode(document);
}

// The hash of every card's body, by title.
QHash<QString, QByteArray> bodyHashes(ManagedObjectContext* context, const QString& projectId)
{
    // Keyed by title rather than identifier, so a restored copy is compared under the same keys as
    // its source; titles "Place 1" to "Place 8" are distinct.
    QHash<QString, QByteArray> hashes;
    FetchRequest request = ProjectItem::fetchRequest();
    request.setPredicate(QStringLiteral("projectId == %@"), {projectId});
    const QList<QVariantList> cards =
        context->fetchValues(request, {QStringLiteral("uniqueIdentifier"), QStringLiteral("title")});
    for (const QVariantList& card : cards)
        hashes.insert(card.value(1).toString(),
                      QCryptographicHash::hash(Opml::bodyOfCard(context, card.value(0).toString()).content,
                                               QCryptographicHash::Sha256));
    return hashes;
}

void BM_RestoreBackupOfPictures(benchmark::State& state)
{
    const QString projectId = QStringLiteral("PICTURES");
    // Its own store, apart from the shared 10,000-card one, so only these pictures are backed up.
    TestStore source;
    ManagedObjectContext* context = source.context();
    auto* project = context->insertNew<Project>();
    project->setUniqueIdentifier(projectId);
    project->setProjectTitle(QStringLiteral("Places"));
    project->setDisplayOrder(1);
    for (int c = 0; c < PictureCards; ++c) {
        auto* card = context->insertNew<ProjectItem>();
        card->setUniqueIdentifier(Uuid::uuidString());
        card->setProjectId(projectId);
        card->setParentItemId(ItemIds::Top);
        card->setItemType(ProjectItemTypes::Location);
        card->setTitle(QStringLiteral("Place %1").arg(c + 1));
        card->setDisplayOrder(c + 1);
        auto* document = context->insertNew<ProjectItemDocument>();
        document->setUniqueIdentifier(Uuid::uuidString());
        document->setProjectId(projectId);
        document->setParentItemId(card->uniqueIdentifier());
        document->setMimetype(DocumentMimeTypes::RichText);
        document->setContent(bodyOfPictures(c));
        context->save();
    }
    // The expected hashes are taken from the source before the backup.
    const QHash<QString, QByteArray> expected = bodyHashes(context, projectId);
    const QString path = workDir().filePath(QStringLiteral("Places.zip"));
    double backupGrowth = 0;
    {
        // Scoped so the measurement covers only the backup, and the growth is read before it ends.
        const PeakMemory peak;
        if (!ArchiveManager().performArchive(context, projectId, QStringLiteral("Places"), path)) {
            state.SkipWithError("backup failed");
            return;
        }
        backupGrowth = peak.growthMB();
    }
    // Under the sanitisers the limit is infinite, so this check never fires there.
    if (backupGrowth >= MaxPeakGrowthMB) {
        state.SkipWithError("the backup held too much at once");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh, empty store for each restore; it and the memory mark are set up with timing
        // paused.
        TestStore target;
        const PeakMemory peak;
        state.ResumeTiming();
        const std::optional<QString> restored = ArchiveManager().importArchive(target.context(), path, 1);
        state.PauseTiming();
        const double restoreGrowth = peak.growthMB();
        state.counters["restorePeakMB"] = restoreGrowth;
        const bool whole = restored && bodyHashes(target.context(), *restored) == expected;
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("the restored bodies differ from the backed-up ones");
            break;
        }
        // The hashes are compared before the memory limit, so a restore that differs is reported
        // as such even when it also held too much.
        if (restoreGrowth >= MaxPeakGrowthMB) {
            state.SkipWithError("the restore held too much at once");
            break;
        }
    }
    // Set after the loop, since the backup ran once, before any iteration.
    state.counters["backupPeakMB"] = backupGrowth;
    state.counters["zipMB"] = double(QFileInfo(path).size()) / (1 << 20);
    // The zip is removed only at the end, after its size is reported.
    QFile::remove(path);
}
BENCHMARK(BM_RestoreBackupOfPictures)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
