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
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString ProjectId = QStringLiteral("BENCH");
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

// A backup around the outline: the three records, and the outline as content.opml.
bool writeBackup(const QString& zipPath, const QString& folder)
{
    const auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder + QLatin1Char('/') + name);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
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

// A flat outline of this many cards, each with a title, a short note and a summary, as a writer's outliner makes.
void BM_ImportFlatOutline(benchmark::State& state)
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
BENCHMARK(BM_ImportFlatOutline)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1);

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

void BM_RestoreNoteAtTheLimit(benchmark::State& state)
{
    restoreNote(state, qint64(64) << 20, true);
}
BENCHMARK(BM_RestoreNoteAtTheLimit)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RestoreNoteOverTheLimit(benchmark::State& state)
{
    restoreNote(state, (qint64(64) << 20) + 1, false);
}
BENCHMARK(BM_RestoreNoteOverTheLimit)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RestoreNoteOfShortLines(benchmark::State& state)
{
    restoreNote(state, (qint64(64) << 20) / 6 * 6, true, "a&#10;");
}
BENCHMARK(BM_RestoreNoteOfShortLines)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
