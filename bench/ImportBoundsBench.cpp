// Outlines and backups from other people: what a large one costs, and what one past the limits costs to refuse.
// Each benchmark makes its own files on disk first, a piece at a time, so that the process's peak memory (run one
// at a time under /usr/bin/time -v) is the import's own.
#include "TestStore.h"
#include "core/ProjectItem.h"
#include "core/StoreConstants.h"
#include "export/ArchiveManager.h"
#include "export/Opml.h"
#include "export/SSZipArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

// Under the sanitisers every byte costs tens of times what it costs in a release build, and the imports at the
// limits would take the best part of an hour: a sanitised run (the test run's brief result check) leaves those to
// the release build that measures them, and checks the refusals and the smaller imports.
#if defined(__SANITIZE_ADDRESS__)
#define PLOTVANE_AT_THE_LIMITS 0
#else
#define PLOTVANE_AT_THE_LIMITS 1
#endif

namespace {

const QString ProjectId = QStringLiteral("BENCH");
// An outline of this size and of this many cards is large for a writer, though no limit of the reader's.
constexpr qint64 LargeOutlineBytes = qint64(128) << 20;
constexpr qint64 ManyOutlines = 100'000;
const QByteArray Words = "the rain fell on the long road home ";

// An outline file written as it is made.
class OutlineFile {
public:
    explicit OutlineFile(const QString& path) : m_file(path)
    {
        m_ok = m_file.open(QIODevice::WriteOnly) &&
               m_file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"1.0\"><head>"
                            "<title>Bench</title></head><body>\n") > 0;
    }
    void write(const QByteArray& bytes) { m_ok = m_ok && m_file.write(bytes) == bytes.size(); }
    // count bytes of the repeated pattern.
    void repeat(const QByteArray& pattern, qint64 count)
    {
        const QByteArray block = pattern.repeated(qMax<qsizetype>(1, (1 << 20) / pattern.size()));
        qint64 left = count;
        while (left > 0 && m_ok) {
            const qint64 now = qMin<qint64>(left, block.size());
            write(block.left(now));
            left -= now;
        }
    }
    bool close()
    {
        write("</body></opml>\n");
        m_file.close();
        return m_ok;
    }

private:
    QFile m_file;
    bool m_ok = false;
};

// A backup around the outline: the three records (an empty list of settings and of writing records unless the
// folder holds those already), and the outline as content.opml.
bool writeBackup(const QString& zipPath, const QString& folder)
{
    const auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder + QLatin1Char('/') + name);
        return file.exists() || (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    };
    if (!put(ArchiveManager::ProjectMember, "{\"projectTitle\": \"Bench\", \"uniqueIdentifier\": \"U\"}") ||
        !put(ArchiveManager::SettingsMember, "[]") || !put(ArchiveManager::StatsMember, "[]"))
        return false;
    SSZipArchive zip(zipPath);
    return zip.open() && zip.writeFile(ArchiveManager::ProjectMember, folder) &&
           zip.writeFile(ArchiveManager::SettingsMember, folder) &&
           zip.writeFile(ArchiveManager::StatsMember, folder) && zip.writeFile(ArchiveManager::ContentMember, folder) &&
           zip.close();
}

qint64 projectCards(ManagedObjectContext* context, const QString& projectId)
{
    FetchRequest request = ProjectItem::fetchRequest();
    request.setPredicate(QStringLiteral("projectId == %@"), {projectId});
    return context->count(request);
}

qint64 projectCount(ManagedObjectContext* context)
{
    return context->count(FetchRequest(QStringLiteral("Project")));
}

// A flat outline of this many cards, each with a title, a short note and a summary, as a writer's outliner makes:
// read and written in a time that grows in a straight line with the cards.
void BM_ImportFlatOutlines(benchmark::State& state)
{
    const qint64 cards = state.range(0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("flat.opml"));
    OutlineFile outline(path);
    for (qint64 card = 1; card <= cards; ++card)
        outline.write(QStringLiteral("<outline text=\"Scene %1\" _note=\"She ran.&#10;The rain fell.\" _type=\"text\" "
                                     "_format=\"text\" _summary=\"She ran.\" _tag=\"\" _cardNotes=\"\"/>\n")
                          .arg(card)
                          .toUtf8());
    if (!outline.close()) {
        state.SkipWithError("the outline could not be written");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        TestStore store;
        state.ResumeTiming();
        bool stored = false;
        Opml().putOpml(store.context(), path, ProjectId, ItemIds::Top, 0, [&stored](bool ok) { stored = ok; });
        state.PauseTiming();
        const bool whole = stored && projectCards(store.context(), ProjectId) == cards;
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("the outline was not imported whole");
            break;
        }
    }
    state.counters["cards"] = double(cards);
    state.counters["fileMB"] = double(QFileInfo(path).size()) / (1 << 20);
}
#if PLOTVANE_AT_THE_LIMITS
BENCHMARK(BM_ImportFlatOutlines)->Arg(100'000)->Arg(200'000)->Unit(benchmark::kMillisecond)->Iterations(1);
#else
BENCHMARK(BM_ImportFlatOutlines)->Arg(20'000)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

// A backup whose one card holds a note of noteLength units of words, restored or refused as a whole.
void restoreNote(benchmark::State& state, qint64 noteLength, bool restores, const QByteArray& words = Words)
{
    QTemporaryDir dir;
    OutlineFile outline(dir.filePath(ArchiveManager::ContentMember));
    outline.write("<outline text=\"Long\" _note=\"");
    outline.repeat(words, noteLength);
    outline.write("\"/>\n");
    const QString zipPath = dir.filePath(QStringLiteral("Note.zip"));
    if (!outline.close() || !writeBackup(zipPath, dir.path())) {
        state.SkipWithError("the backup could not be written");
        return;
    }
    for (QString member : {ArchiveManager::ContentMember, ArchiveManager::ProjectMember, ArchiveManager::SettingsMember,
                           ArchiveManager::StatsMember})
        QFile::remove(dir.filePath(member));
    for (auto _ : state) {
        state.PauseTiming();
        TestStore store;
        state.ResumeTiming();
        const std::optional<QString> restored = ArchiveManager().importArchive(store.context(), zipPath, 1);
        state.PauseTiming();
        const bool expected = restores
                                  ? restored && projectCards(store.context(), *restored) == 1
                                  : !restored && projectCount(store.context()) == 0 && !store.context()->hasChanges();
        state.ResumeTiming();
        if (!expected) {
            state.SkipWithError(restores ? "the note at the limit was not restored" : "the note was not refused");
            break;
        }
    }
    state.counters["zipKB"] = double(QFileInfo(zipPath).size()) / 1024;
}

[[maybe_unused]] void BM_RestoreNoteAtTheLimit(benchmark::State& state)
{
    restoreNote(state, OpmlReader::MaxCardBytes, true);
}
#if PLOTVANE_AT_THE_LIMITS
BENCHMARK(BM_RestoreNoteAtTheLimit)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

void BM_RestoreNoteOverTheLimit(benchmark::State& state)
{
    restoreNote(state, OpmlReader::MaxCardBytes + 1, false);
}
BENCHMARK(BM_RestoreNoteOverTheLimit)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every line of the note would be a block of a text document: the body is made without one.
void BM_RestoreNoteOfShortLines(benchmark::State& state)
{
    restoreNote(state, OpmlReader::MaxCardBytes / 6 * 6, true, "a&#10;");
}
BENCHMARK(BM_RestoreNoteOfShortLines)->Unit(benchmark::kMillisecond)->Iterations(1);

// Restores (or refuses) a backup whose outline the writer function fills.
void restoreOutline(benchmark::State& state, const std::function<void(OutlineFile&)>& fill, bool restores)
{
    QTemporaryDir dir;
    OutlineFile outline(dir.filePath(ArchiveManager::ContentMember));
    fill(outline);
    const QString zipPath = dir.filePath(QStringLiteral("Outline.zip"));
    if (!outline.close() || !writeBackup(zipPath, dir.path())) {
        state.SkipWithError("the backup could not be written");
        return;
    }
    const qint64 opmlBytes = QFileInfo(dir.filePath(ArchiveManager::ContentMember)).size();
    for (QString member : {ArchiveManager::ContentMember, ArchiveManager::ProjectMember, ArchiveManager::SettingsMember,
                           ArchiveManager::StatsMember})
        QFile::remove(dir.filePath(member));
    for (auto _ : state) {
        state.PauseTiming();
        TestStore store;
        state.ResumeTiming();
        const std::optional<QString> restored = ArchiveManager().importArchive(store.context(), zipPath, 1);
        state.PauseTiming();
        const bool expected = restored.has_value() == restores && projectCount(store.context()) == (restores ? 1 : 0);
        state.ResumeTiming();
        if (!expected) {
            state.SkipWithError(restores ? "the backup was not restored" : "the backup was not refused");
            break;
        }
    }
    state.counters["zipKB"] = double(QFileInfo(zipPath).size()) / 1024;
    state.counters["opmlMB"] = double(opmlBytes) / (1 << 20);
}

// The largest card the limits admit, in room bytes at most: a body of 64 MB (base64 in _content) and the text it
// holds in _note.
void writeLargestCard(OutlineFile& outline, qint64 room)
{
    const OpmlReader::Limits limits;
    // The body's bytes: a whole number of three-byte groups, and one byte more with its padding.
    const qint64 groups = limits.maxEncodedBytes / 3;
    const QByteArray opening = "<outline text=\"Largest\" _content=\"";
    const QByteArray middle = "\" _note=\"";
    const QByteArray closing = "\"/";
    outline.write(opening);
    outline.repeat(QByteArray(3 << 10, 'b').toBase64(), groups * 4);
    outline.write(QByteArray(int(limits.maxEncodedBytes - groups * 3), 'b').toBase64());
    outline.write(middle);
    // The tag is as long as an outline may be, or as the room allows.
    outline.repeat(Words, qMin(limits.maxOutlineLength, room) - OpmlReader::base64Length(limits.maxEncodedBytes) -
                              opening.size() - middle.size() - closing.size());
    outline.write(closing + ">\n");
}

[[maybe_unused]] void BM_RestoreLargestCard(benchmark::State& state)
{
    restoreOutline(
        state, [](OutlineFile& outline) { writeLargestCard(outline, LargeOutlineBytes - (1 << 10)); }, true);
}
#if PLOTVANE_AT_THE_LIMITS
BENCHMARK(BM_RestoreLargestCard)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

// Cards whose notes (held as they are until the save) are as long as allowed, to the outline's size limit.
void writeNotesCards(OutlineFile& outline, qint64 bytes)
{
    const OpmlReader::Limits limits;
    const QByteArray open = "<outline text=\"Notes\" _cardNotes=\"";
    const QByteArray close = "\"/>\n";
    qint64 left = bytes;
    while (left > open.size() + close.size()) {
        const qint64 notes = qMin(limits.maxTextLength, left - open.size() - close.size());
        outline.write(open);
        outline.repeat(Words, notes);
        outline.write(close);
        left -= open.size() + notes + close.size();
    }
}

// A large outline of cards whose notes are as long as allowed: each is written as it is read, so what is held at
// once is one card's notes, however many follow.
void BM_RestoreLargestOutlineOfNotes(benchmark::State& state)
{
    restoreOutline(
        state, [](OutlineFile& outline) { writeNotesCards(outline, LargeOutlineBytes - 1024); }, true);
}
BENCHMARK(BM_RestoreLargestOutlineOfNotes)->Unit(benchmark::kMillisecond)->Iterations(1);

// Many cards, each with a note of its own (so each has a body of its own).
const QByteArray SmallCard = "<outline _note=\"a\"/>\n";

[[maybe_unused]] void BM_RestoreMostOutlines(benchmark::State& state)
{
    restoreOutline(
        state, [](OutlineFile& outline) { outline.repeat(SmallCard, ManyOutlines * SmallCard.size()); }, true);
}
#if PLOTVANE_AT_THE_LIMITS
BENCHMARK(BM_RestoreMostOutlines)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

// Both at once: all but two of the cards small, the rest of the outline's bytes in the notes of the other two.
[[maybe_unused]] void BM_RestoreMostOutlinesAndLongestNotes(benchmark::State& state)
{
    restoreOutline(
        state,
        [](OutlineFile& outline) {
            const qint64 small = (ManyOutlines - 2) * SmallCard.size();
            outline.repeat(SmallCard, small);
            writeNotesCards(outline, LargeOutlineBytes - small - 1024);
        },
        true);
}
#if PLOTVANE_AT_THE_LIMITS
BENCHMARK(BM_RestoreMostOutlinesAndLongestNotes)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

// All but one of the cards small, and the largest card in the rest of the outline's bytes.
[[maybe_unused]] void BM_RestoreMostOutlinesAndLargestCard(benchmark::State& state)
{
    restoreOutline(
        state,
        [](OutlineFile& outline) {
            const qint64 small = (ManyOutlines - 1) * SmallCard.size();
            outline.repeat(SmallCard, small);
            writeLargestCard(outline, LargeOutlineBytes - small - (1 << 10));
        },
        true);
}
#if PLOTVANE_AT_THE_LIMITS
BENCHMARK(BM_RestoreMostOutlinesAndLargestCard)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

// Two cards with blanks between them, as many as the outline's size limit leaves room for.
void BM_RestoreOutlineOfBlanks(benchmark::State& state)
{
    restoreOutline(
        state,
        [](OutlineFile& outline) {
            outline.write("<outline text=\"Before\"/>");
            outline.repeat(" ", LargeOutlineBytes - 300);
            outline.write("<outline text=\"After\"/>");
        },
        true);
}
BENCHMARK(BM_RestoreOutlineOfBlanks)->Unit(benchmark::kMillisecond)->Iterations(1);

// A title of 50 MB, as another program may write one: restored cut to what a writer types, and shown as any.
void BM_RestoreTitleOfFiftyMegabytes(benchmark::State& state)
{
    restoreOutline(
        state,
        [](OutlineFile& outline) {
            outline.write("<outline text=\"");
            outline.repeat(Words, qint64(50) << 20);
            outline.write("\"/>\n");
        },
        true);
}
BENCHMARK(BM_RestoreTitleOfFiftyMegabytes)->Unit(benchmark::kMillisecond)->Iterations(1);

// A note of distinct words, every one a search term: as many as the limit allows, and as many as a backup of
// just under 10 MB holds.
[[maybe_unused]] void BM_RestoreNoteOfDistinctWords(benchmark::State& state)
{
    const qint64 noteBytes = state.range(0);
    restoreOutline(
        state,
        [noteBytes](OutlineFile& outline) {
            outline.write("<outline text=\"Words\" _note=\"");
            qint64 written = 0;
            QByteArray block;
            for (qint64 word = 0; written < noteBytes - 16; ++word) {
                block += QByteArray::number(word, 36).rightJustified(5, 'a') + ' ';
                if (block.size() >= (1 << 16) || written + block.size() >= noteBytes - 16) {
                    outline.write(block);
                    written += block.size();
                    block.clear();
                }
            }
            outline.write("\"/>\n");
        },
        true);
}
#if PLOTVANE_AT_THE_LIMITS
BENCHMARK(BM_RestoreNoteOfDistinctWords)
    ->Arg(OpmlReader::MaxCardBytes)
    ->Arg(28 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
#endif

// A backup whose writing records fill stats.json to its size limit, beside a one-card outline.
void BM_RestoreLargestWritingRecords(benchmark::State& state)
{
    QTemporaryDir dir;
    QFile stats(dir.filePath(ArchiveManager::StatsMember));
    const QByteArray entry = "{\"projectId\": \"P\", \"projectItemId\": \"CARD-0000000000\", \"startTime\": "
                             "\"1700000000.5\", \"time\": \"600\", \"uniqueIdentifier\": \"STAT-0000000000\", "
                             "\"wordCount\": \"250\"}";
    // As many as the member's size and the restore's count of records allow.
    const ArchiveManager::RestoreLimits limits;
    const qint64 entries = qMin((limits.maxRecordBytes - 2) / (entry.size() + 2), limits.maxRecords);
    bool written = stats.open(QIODevice::WriteOnly) && stats.write("[") == 1;
    for (qint64 i = 0; i < entries && written; ++i)
        written = stats.write(i == 0 ? entry : ",\n" + entry) > 0;
    written = written && stats.write("]") == 1;
    stats.close();
    OutlineFile outline(dir.filePath(ArchiveManager::ContentMember));
    outline.write("<outline text=\"One\"/>");
    const QString zipPath = dir.filePath(QStringLiteral("Stats.zip"));
    if (!written || !outline.close() || !writeBackup(zipPath, dir.path())) {
        state.SkipWithError("the backup could not be written");
        return;
    }
    const qint64 statsBytes = QFileInfo(stats).size();
    QFile::remove(stats.fileName());
    for (auto _ : state) {
        state.PauseTiming();
        TestStore store;
        state.ResumeTiming();
        const std::optional<QString> restored = ArchiveManager().importArchive(store.context(), zipPath, 1);
        state.PauseTiming();
        const bool whole = restored && store.context()->count(FetchRequest(QStringLiteral("ProjectStat"))) == entries;
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("the writing records were not restored");
            break;
        }
    }
    state.counters["records"] = double(entries);
    state.counters["statsMB"] = double(statsBytes) / (1 << 20);
}
BENCHMARK(BM_RestoreLargestWritingRecords)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
