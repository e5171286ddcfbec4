// Store speed on a project of 10,000 cards in 500 folders.
#include "TestStore.h"
#include "core/StoreConstants.h"
#include "platform/store/ManagedObject.h"

#include <benchmark/benchmark.h>

namespace {

// 500 folders of 20 cards make the 10,000; the fixture adds 1,000 more in folder BIG, for 11,000
// in all.
const QString ProjectItemEntity = QStringLiteral("ProjectItem");
const QString ProjectId = QStringLiteral("00000000-0000-0000-0000-000000000001");
constexpr int Folders = 500;
constexpr int CardsPerFolder = 20;
constexpr int BigFolderCards = 1000;

// Inserts one unsaved Story card: folder "FOLDER-3" and order 7 give id "CARD-FOLDER-3-7". Orders
// 10, 20, … get terms " rose garden night" and all others " river stone night", so every tenth
// card matches " rose".
ManagedObject* insertCard(ManagedObjectContext* context, const QString& folder, int order)
{
    ManagedObject* card = context->insertNewObject(ProjectItemEntity);
    card->setValue(QStringLiteral("uniqueIdentifier"), QStringLiteral("CARD-%1-%2").arg(folder).arg(order));
    card->setValue(QStringLiteral("projectId"), ProjectId);
    card->setValue(QStringLiteral("parentItemId"), folder);
    card->setValue(QStringLiteral("title"), QStringLiteral("Card %1").arg(order));
    card->setValue(QStringLiteral("summary"), QStringLiteral("A summary of the scene that runs to a few words."));
    card->setValue(QStringLiteral("itemType"), ProjectItemTypes::Story);
    card->setValue(QStringLiteral("displayOrder"), order);
    card->setValue(QStringLiteral("terms"),
                   order % 10 == 0 ? QStringLiteral(" rose garden night") : QStringLiteral(" river stone night"));
    card->setValue(QStringLiteral("lastModified"), QDateTime::currentDateTime());
    return card;
}

// 10,000 cards: 500 folders of 20, and one of the folders holds 1,000 more.
void fillProject(ManagedObjectContext* context)
{
    for (int f = 0; f < Folders; ++f) {
        const QString folder = QStringLiteral("FOLDER-%1").arg(f);
        for (int c = 1; c <= CardsPerFolder; ++c)
            insertCard(context, folder, c);
    }
    // One save writes all 10,000 inserts together.
    context->save();
}

void BM_SaveInsertingTenThousandCards(benchmark::State& state)
{
    for (auto _ : state) {
        // Building the store and inserting the cards stay out of the timing; only the save below
        // is measured.
        state.PauseTiming();
        TestStore store;
        for (int f = 0; f < Folders; ++f) {
            for (int c = 1; c <= CardsPerFolder; ++c)
                insertCard(store.context(), QStringLiteral("FOLDER-%1").arg(f), c);
        }
        state.ResumeTiming();
        // A true result from save counts as failure here, as with saveObjects below.
        if (store.context()->save()) {
            state.SkipWithError("save failed");
            break;
        }
    }
}
BENCHMARK(BM_SaveInsertingTenThousandCards)->Unit(benchmark::kMillisecond)->Iterations(5);

// The save an outline import or a restore makes: exactly the records it inserted, handed over by name, with an
// unrelated edit left pending. Time grows with the number of records, not with its square.
void BM_SaveInsertedRecords(benchmark::State& state)
{
    // The record count from Arg: 10,000, 100,000 or 200,000.
    const int records = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        TestStore store;
        ManagedObjectContext* context = store.context();
        // One card is saved and then edited, so an update is pending beside the inserts; saving
        // only the inserted list must leave that update alone.
        insertCard(context, QStringLiteral("ELSEWHERE"), 1);
        context->save();
        FetchRequest elsewhere(ProjectItemEntity);
        const QList<ManagedObject*> pending = context->fetch(elsewhere);
        pending.value(0)->setValue(QStringLiteral("title"), QStringLiteral("Not yet saved"));
        QList<ManagedObject*> inserted;
        inserted.reserve(records);
        for (int order = 1; order <= records; ++order)
            inserted.append(insertCard(context, QStringLiteral("FLAT"), order));
        state.ResumeTiming();
        // Only saveObjects is timed; the check that follows runs with timing paused.
        const bool saved = !context->saveObjects(inserted);
        state.PauseTiming();
        FetchRequest flat(ProjectItemEntity);
        flat.setPredicate(QStringLiteral("parentItemId == %@"), {QStringLiteral("FLAT")});
        // Every record is in the file and no longer pending; the unrelated edit still is, and alone.
        const bool checked = saved && context->insertedObjects().isEmpty() &&
                             context->updatedObjects() == pending.mid(0, 1) && context->count(flat) == records;
        state.ResumeTiming();
        if (!checked) {
            state.SkipWithError("the records were not saved, or more than they were");
            break;
        }
    }
    state.counters["records"] = records;
}
// One iteration per size, since each run builds up to 200,000 records.
BENCHMARK(BM_SaveInsertedRecords)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(200'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

class ProjectFixture : public benchmark::Fixture {
public:
    // Runs before each registered benchmark, not each iteration: 10,000 cards in FOLDER-0 to
    // FOLDER-499 and one save, then 1,000 in BIG and a second save.
    void SetUp(const benchmark::State&) override
    {
        store = std::make_unique<TestStore>();
        fillProject(store->context());
        for (int c = 1; c <= BigFolderCards; ++c)
            insertCard(store->context(), QStringLiteral("BIG"), c);
        store->context()->save();
    }
    // Dropping the store gives the next benchmark a fresh one.
    void TearDown(const benchmark::State&) override { store.reset(); }

    std::unique_ptr<TestStore> store;
};

BENCHMARK_DEFINE_F(ProjectFixture, ListOneThousandCardFolder)(benchmark::State& state)
{
    for (auto _ : state) {
        FetchRequest request(ProjectItemEntity);
        request.setPredicate(QStringLiteral("(projectId == %@) AND (parentItemId == %@)"),
                             {ProjectId, QStringLiteral("BIG")});
        // Ascending by displayOrder, so the fetch also pays for sorting 1,000 rows.
        request.setSortDescriptors({{QStringLiteral("displayOrder"), true}});
        auto cards = store->context()->fetch(request);
        // BIG holds exactly BigFolderCards, so any other size means the predicate or the data went
        // wrong.
        if (cards.size() != BigFolderCards) {
            state.SkipWithError("wrong count");
            break;
        }
    }
}
BENCHMARK_REGISTER_F(ProjectFixture, ListOneThousandCardFolder)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(ProjectFixture, CountFolderChildren)(benchmark::State& state)
{
    for (auto _ : state) {
        FetchRequest request(ProjectItemEntity);
        // FOLDER-7 holds 20 cards, and the check expects every one to pass itemType != 0.
        request.setPredicate(QStringLiteral("(projectId == %@) AND (parentItemId == %@) AND (itemType != 0)"),
                             {ProjectId, QStringLiteral("FOLDER-7")});
        if (store->context()->count(request) != CardsPerFolder) {
            state.SkipWithError("wrong count");
            break;
        }
    }
}
BENCHMARK_REGISTER_F(ProjectFixture, CountFolderChildren)->Unit(benchmark::kMicrosecond);

BENCHMARK_DEFINE_F(ProjectFixture, SearchTermsOverWholeProject)(benchmark::State& state)
{
    for (auto _ : state) {
        FetchRequest request(ProjectItemEntity);
        // The itemType == 0 branch can never match alongside itemType != 0, so this finds the same
        // cards as terms containing " rose" with a nonzero type.
        request.setPredicate(
            QStringLiteral("projectId == %@ AND ((terms contains \" rose\") OR (itemType == 0)) AND itemType != 0"),
            {ProjectId});
        request.setSortDescriptors({{QStringLiteral("displayOrder"), true}});
        // Every tenth card of each folder carries "rose".
        if (store->context()->fetch(request).size() != (Folders * CardsPerFolder + BigFolderCards) / 10) {
            state.SkipWithError("wrong cards found");
            break;
        }
    }
}
BENCHMARK_REGISTER_F(ProjectFixture, SearchTermsOverWholeProject)->Unit(benchmark::kMillisecond);

} // namespace
