// New records are written many to a statement: keys, history, values and failures must come out exactly as one
// record a statement would leave them, at the size of a batch, one past it and one short of two.
#include "StoreFixture.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentContainer.h"
#include "platform/store/RecordInserter.h"
#include "platform/store/RecordStream.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace {

// Entity name that every record here is made under, and the table that keysInFile reads unless it
// is told another.
const QString Item = QStringLiteral("Item");
// Counts below follow RecordInserter's batch size rather than a fixed number. For instance, if
// BatchRows were 50, the first test would save 50, 51 and 99 records, which is 200 rows in all.
constexpr int Batch = RecordInserter::BatchRows;

// Records are made through the fixture's context. Results are checked both through that context
// and through a separate sqlite3 handle on the same file, so the checks only see rows that have
// been committed.
class StoreBatchInsertTest : public StoreFixture {
protected:
    // Makes count unsaved Item records named prefix0, prefix1 and so on, each with displayOrder
    // equal to its index. They are returned in creation order, so callers can compare keys and
    // history entries position by position.
    QList<ManagedObject*> addItems(int count, const QString& prefix = QStringLiteral("U"))
    {
        QList<ManagedObject*> items;
        for (int i = 0; i < count; ++i) {
            ManagedObject* item = context()->insertNewObject(Item);
            item->setValue(QStringLiteral("uniqueIdentifier"), prefix + QString::number(i));
            item->setValue(QStringLiteral("displayOrder"), i);
            items.append(item);
        }
        return items;
    }

    // The key of every record in the file, by identifier, read over a connection of its own.
    QHash<QString, qint64> keysInFile(const QString& table = Item, const QString& column = {}) const
    {
        QHash<QString, qint64> keys;
        // Opens a handle of its own instead of using the context's connection. Rows a stream has
        // written but not committed therefore stay invisible here.
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path().toUtf8().constData(), &db), SQLITE_OK);
        // Row column 0 is pk and column 1 is the name used as the hash key. QHash::insert
        // replaces, so two rows sharing a name would leave only the later row's key.
        const QByteArray sql = QStringLiteral("SELECT pk, %1 FROM %2")
                                   .arg(column.isEmpty() ? QStringLiteral("uniqueIdentifier") : column, table)
                                   .toUtf8();
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr), SQLITE_OK);
        // The loop ends at the first step that yields no row, so an error ends the read with
        // whatever rows came before it.
        while (sqlite3_step(statement) == SQLITE_ROW) {
            keys.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1))),
                        sqlite3_column_int64(statement, 0));
        }
        // The statement is finalized and the handle closed before returning, so no reader is still
        // open on the file when the next save or stream runs.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return keys;
    }

    // Every saved record's key is the one in the file, keys grow in the order the records were made, and the
    // save's history names the same records under the same keys in the same order.
    void expectKeysAndHistoryMatch(const QList<ManagedObject*>& items, qint64 since)
    {
        const QHash<QString, qint64> file = keysInFile();
        // since must be the token taken just before the one save under test. Exactly one
        // transaction is expected after it, holding one change per record.
        const auto history = context()->fetchHistoryAfterToken(since);
        ASSERT_FALSE(history.error);
        ASSERT_EQ(history.transactions.size(), 1);
        const QList<HistoryChange>& changes = history.transactions.first().changes;
        ASSERT_EQ(changes.size(), items.size());
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QString uid = items[i]->value(QStringLiteral("uniqueIdentifier")).toString();
            // A record missing from the file reads back as -1, which can never equal a key that a
            // save has given.
            EXPECT_EQ(items[i]->primaryKey(), file.value(uid, -1)) << uid.toStdString();
            if (i > 0)
                EXPECT_GT(items[i]->primaryKey(), items[i - 1]->primaryKey()) << i;
            EXPECT_EQ(changes[i].uniqueIdentifier, uid) << i;
            EXPECT_EQ(changes[i].primaryKey, items[i]->primaryKey()) << i;
            EXPECT_EQ(changes[i].changeType, HistoryChangeType::Insert) << i;
        }
    }
};

} // namespace

TEST_F(StoreBatchInsertTest, keysAndHistoryMatchTheFileAtABatchOnePastItAndOneShortOfTwo)
{
    // Three saves: exactly one batch, one batch plus a single leftover, and one batch plus a
    // leftover one short of a second. Added up, Batch + (Batch+1) + (2·Batch−1) = 4·Batch rows.
    for (const int count : {Batch, Batch + 1, 2 * Batch - 1}) {
        // A token is taken fresh each round, so each round's history holds only that round's save.
        const qint64 since = context()->lastHistoryToken();
        // Each round has its own prefix, such as N50-0 when count is 50, so identifiers never
        // clash across rounds and keysInFile keeps every row.
        const QList<ManagedObject*> items = addItems(count, QStringLiteral("N%1-").arg(count));
        ASSERT_FALSE(context()->save());
        ASSERT_NO_FATAL_FAILURE(expectKeysAndHistoryMatch(items, since)) << count;
    }
    // The file holds every row of all three rounds, with no row lost or written twice.
    EXPECT_EQ(keysInFile().size(), 4 * Batch);
}

TEST_F(StoreBatchInsertTest, interleavedEntitiesKeepTheirOwnKeysAndTheirOrderInTheHistory)
{
    const qint64 since = context()->lastHistoryToken();
    QList<ManagedObject*> all;
    // Makes Batch+3 Items, with a State added right after Items 0, 20, 40, 60 and so on. The two
    // entities therefore alternate inside one batch. Four States requires Batch+2 to reach 60 but
    // stay below 80.
    for (int i = 0; i < Batch + 3; ++i) {
        ManagedObject* item = context()->insertNewObject(Item);
        item->setValue(QStringLiteral("uniqueIdentifier"), QStringLiteral("I%1").arg(i));
        all.append(item);
        if (i % 20 == 0) {
            ManagedObject* state = context()->insertNewObject(QStringLiteral("State"));
            state->setValue(QStringLiteral("cardItemId"), QStringLiteral("S%1").arg(i));
            all.append(state);
        }
    }
    ASSERT_FALSE(context()->save());
    const QHash<QString, qint64> items = keysInFile();
    // State rows are read keyed by cardItemId, the attribute the loop set on each of them.
    const QHash<QString, qint64> states = keysInFile(QStringLiteral("State"), QStringLiteral("cardItemId"));
    EXPECT_EQ(items.size(), Batch + 3);
    EXPECT_EQ(states.size(), 4);
    const auto history = context()->fetchHistoryAfterToken(since);
    ASSERT_EQ(history.transactions.size(), 1);
    const QList<HistoryChange>& changes = history.transactions.first().changes;
    // History has one change per object of either entity, in the order the objects were inserted.
    ASSERT_EQ(changes.size(), all.size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        const bool isItem = all[i]->entityName() == Item;
        const QString name =
            all[i]->value(isItem ? QStringLiteral("uniqueIdentifier") : QStringLiteral("cardItemId")).toString();
        // Each object's key is looked up in the table of its own entity, so a key from one
        // entity's run can't pass for another's.
        EXPECT_EQ(all[i]->primaryKey(), (isItem ? items : states).value(name, -1)) << name.toStdString();
        EXPECT_EQ(changes[i].entityName, all[i]->entityName()) << i;
        EXPECT_EQ(changes[i].primaryKey, all[i]->primaryKey()) << i;
    }
}

TEST_F(StoreBatchInsertTest, keysOfDeletedRecordsAreNeverGivenAgain)
{
    const QList<ManagedObject*> first = addItems(Batch, QStringLiteral("A"));
    ASSERT_FALSE(context()->save());
    // highest is the last key of the first save; the five records deleted next include it.
    const qint64 highest = first.last()->primaryKey();
    for (qsizetype i = first.size() - 5; i < first.size(); ++i)
        context()->deleteObject(first[i]);
    ASSERT_FALSE(context()->save());
    const qint64 since = context()->lastHistoryToken();
    const QList<ManagedObject*> second = addItems(Batch, QStringLiteral("B"));
    ASSERT_FALSE(context()->save());
    // The next key follows the highest key ever given. If freed keys were reused, some of the
    // second batch would land on the five deleted ones.
    EXPECT_EQ(second.first()->primaryKey(), highest + 1);
    ASSERT_NO_FATAL_FAILURE(expectKeysAndHistoryMatch(second, since));
}

TEST_F(StoreBatchInsertTest, recordRefusedInsideABatchFailsTheWholeSaveAndALaterSaveWritesEveryRecord)
{
    // The refused identifier U(Batch+2) falls in the second of two batches. The first batch has
    // already been written when the failure comes, so the test shows that this batch is undone as
    // well.
    rawExecute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Item WHEN NEW.uniqueIdentifier = 'U%1' "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                   .arg(Batch + 2));
    const QList<ManagedObject*> items = addItems(2 * Batch);
    // save() returns an error here, where every other save in this file returns an empty optional.
    EXPECT_TRUE(context()->save());
    // Nothing is committed, not even the rows of the first batch.
    EXPECT_TRUE(keysInFile().isEmpty());
    // Every insert stays pending, so the same objects can be saved again unchanged.
    EXPECT_EQ(context()->insertedObjects().size(), 2 * Batch);
    // The rolled-back write left no key behind; 0 is the key of a record never stored.
    EXPECT_EQ(items.first()->primaryKey(), 0);

    rawExecute(QStringLiteral("DROP TRIGGER refuse"));
    const qint64 since = context()->lastHistoryToken();
    // Once the trigger is gone, the same pending records save with keys and history exactly as in
    // a first try.
    ASSERT_FALSE(context()->save());
    ASSERT_NO_FATAL_FAILURE(expectKeysAndHistoryMatch(items, since));
}

TEST_F(StoreBatchInsertTest, valuesOfEveryKindKeepTheirPlaceInABatch)
{
    // Milliseconds are fixed, so the time read back can be compared exactly.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1760000000123);
    const QList<ManagedObject*> items = addItems(Batch);
    // Different values are placed at different positions in one batch: a null title, an empty
    // title, a title with a character outside the BMP, and every value kind on the last row. Each
    // row must keep its own values.
    items[0]->setValue(QStringLiteral("title"), QVariant());
    items[1]->setValue(QStringLiteral("title"), QString(""));
    items[2]->setValue(QStringLiteral("title"), QStringLiteral("caf\u00e9 \U0001F600"));
    items[Batch - 1]->setValue(QStringLiteral("title"), QStringLiteral("last"));
    items[Batch - 1]->setValue(QStringLiteral("lastModified"), when);
    items[Batch - 1]->setValue(QStringLiteral("score"), 2.5);
    items[Batch - 1]->setValue(QStringLiteral("content"), QByteArray("\x00\x01", 2));
    // An invalid QDateTime has no moment to store, so the row two from the end should read back as
    // null.
    items[Batch - 2]->setValue(QStringLiteral("lastModified"), QDateTime());
    ASSERT_FALSE(context()->save());

    // Rows are sorted by displayOrder, which equals the creation index, so read[i] is the record
    // made as items[i].
    ASSERT_NO_FATAL_FAILURE(open());
    FetchRequest request(Item);
    request.setSortDescriptors({{QStringLiteral("displayOrder"), true}});
    const QList<ManagedObject*> read = context()->fetch(request);
    ASSERT_EQ(read.size(), Batch);
    EXPECT_TRUE(read[0]->value(QStringLiteral("title")).isNull());
    EXPECT_FALSE(read[1]->value(QStringLiteral("title")).isNull());
    // The empty title comes back as empty text rather than null, unlike read[0].
    EXPECT_EQ(read[1]->value(QStringLiteral("title")).toString(), QString());
    EXPECT_EQ(read[2]->value(QStringLiteral("title")).toString(), QStringLiteral("caf\u00e9 \U0001F600"));
    EXPECT_EQ(read[Batch - 1]->value(QStringLiteral("title")).toString(), QStringLiteral("last"));
    EXPECT_EQ(read[Batch - 1]->value(QStringLiteral("lastModified")).toDateTime(), when);
    EXPECT_DOUBLE_EQ(read[Batch - 1]->value(QStringLiteral("score")).toDouble(), 2.5);
    EXPECT_EQ(read[Batch - 1]->value(QStringLiteral("content")).toByteArray(), QByteArray("\x00\x01", 2));
    EXPECT_TRUE(read[Batch - 2]->value(QStringLiteral("lastModified")).isNull());
    // A row given no special value still keeps its own displayOrder.
    EXPECT_EQ(read[Batch - 3]->value(QStringLiteral("displayOrder")).toLongLong(), Batch - 3);
}

TEST_F(StoreBatchInsertTest, attributesLeftUnsetAreNullEvenWhereTheBatchBeforeSetThem)
{
    // Every record of the first batch gets a title, a time and bytes. The second batch sets none
    // of these.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1760000000123, Qt::UTC);
    for (ManagedObject* item : addItems(Batch, QStringLiteral("Set"))) {
        item->setValue(QStringLiteral("title"), QStringLiteral("a title"));
        item->setValue(QStringLiteral("lastModified"), when);
        item->setValue(QStringLiteral("content"), QByteArray("bytes"));
    }
    ASSERT_FALSE(context()->save());
    // The second save's records leave those three attributes unset, so nothing bound for the first
    // batch may reach them.
    addItems(Batch, QStringLiteral("Unset"));
    ASSERT_FALSE(context()->save());

    ASSERT_NO_FATAL_FAILURE(open());
    FetchRequest request(Item);
    request.setPredicate(QStringLiteral("uniqueIdentifier BEGINSWITH %@"), {QStringLiteral("Unset")});
    const QList<ManagedObject*> unset = context()->fetch(request);
    ASSERT_EQ(unset.size(), Batch);
    for (ManagedObject* item : unset) {
        // isValid() being false means no value at all; neither an empty value nor the first
        // batch's value passes.
        for (const char* key : {"title", "lastModified", "content"})
            EXPECT_FALSE(item->value(QString::fromLatin1(key)).isValid()) << key;
    }
    // Only the first batch's records carry the title, so the count is exactly Batch.
    request.setPredicate(QStringLiteral("title == %@"), {QStringLiteral("a title")});
    EXPECT_EQ(context()->count(request), Batch);
}

TEST_F(StoreBatchInsertTest, batchThatWritesFewerRecordsThanItWasGivenFailsTheSave)
{
    // A record skipped without an error would shift every key after it onto another record.
    rawExecute(QStringLiteral("CREATE TRIGGER skip BEFORE INSERT ON Item WHEN NEW.uniqueIdentifier = 'U3' "
                              "BEGIN SELECT RAISE(IGNORE); END"));
    const QList<ManagedObject*> items = addItems(Batch);
    const std::optional<StoreError> error = context()->save();
    ASSERT_TRUE(error);
    // The message gives rows written against rows given. For example, with a batch of 50 it must
    // read "49 of 50".
    EXPECT_TRUE(error->message.contains(QStringLiteral("%1 of %2").arg(Batch - 1).arg(Batch)))
        << error->message.toStdString();
    // The short batch is rolled back whole, and its records stay pending.
    EXPECT_TRUE(keysInFile().isEmpty());
    EXPECT_EQ(context()->insertedObjects().size(), Batch);
}

// A stream writes a batch once it is full, unseen by anyone until it commits; ended without a commit, or failing in
// a later batch, it leaves nothing of any batch, and the view context's own saves are untouched.
TEST_F(StoreBatchInsertTest, streamedBatchesAppearTogetherAtTheCommitOrNotAtAll)
{
    // Each stream opens on the same model and file, and adds records until it stops being ok. It
    // reports 0 bytes for each record, so only the record count fills a batch.
    const auto stream = [&](qsizetype records, const QString& prefix) {
        auto made = std::make_unique<RecordStream>(context()->model(), path());
        for (qsizetype i = 0; i < records && made->isOk(); ++i) {
            ManagedObject* item = made->context()->insertNewObject(Item);
            item->setValue(QStringLiteral("uniqueIdentifier"), prefix + QString::number(i));
            made->added(0);
        }
        return made;
    };
    // Two full batches are written before the commit, and a single record is left for the commit
    // itself.
    const qsizetype records = 2 * RecordStream::BatchRecords + 1;
    {
        // dropped is destroyed at the end of this block without a commit.
        const auto dropped = stream(records, QStringLiteral("D"));
        ASSERT_TRUE(dropped->isOk());
        // Two batches are written, and still unseen.
        EXPECT_TRUE(keysInFile().isEmpty());
    }
    EXPECT_TRUE(keysInFile().isEmpty());

    // The refused record is the last one, F(records−1). It sits alone in the third batch, which is
    // written only at the commit.
    rawExecute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Item WHEN NEW.uniqueIdentifier = 'F%1' "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                   .arg(records - 1));
    const auto failed = stream(records, QStringLiteral("F"));
    EXPECT_TRUE(failed->isOk()) << "the refused record is in the last batch, written at the commit";
    // The failed commit also undoes the two batches written earlier, so the file is still empty.
    EXPECT_FALSE(failed->commit());
    EXPECT_FALSE(failed->isOk());
    EXPECT_TRUE(keysInFile().isEmpty());
    rawExecute(QStringLiteral("DROP TRIGGER refuse"));

    // A save of the view context between streams is its own.
    addItems(1, QStringLiteral("Own"));
    // The view context's save commits on its own, while the stream after it is still open.
    ASSERT_FALSE(context()->save());
    const auto kept = stream(records, QStringLiteral("K"));
    // Before the stream commits, only Own0 is visible.
    EXPECT_EQ(keysInFile().size(), 1);
    ASSERT_TRUE(kept->commit());
    const QHash<QString, qint64> file = keysInFile();
    // After the commit there are 2·BatchRecords+1 streamed rows, plus Own0.
    EXPECT_EQ(file.size(), records + 1);
    EXPECT_TRUE(file.contains(QStringLiteral("K%1").arg(records - 1)));
    EXPECT_TRUE(file.contains(QStringLiteral("Own0")));
}

// A batch is written the moment it holds as many records or as many bytes as a batch may, and not before: a record
// the store refuses is found right then, and the next batch starts empty.
TEST_F(StoreBatchInsertTest, aStreamWritesEachBatchExactlyWhenItIsFull)
{
    // Any record named R is refused. add returns false once the batch holding R has been written
    // and has failed.
    rawExecute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Item WHEN NEW.uniqueIdentifier = 'R' "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // Reports the bytes a caller gives for each record and returns what added returns, which is
    // true while no written batch has failed.
    const auto add = [](RecordStream& stream, const QString& id, qint64 bytes) {
        stream.context()->insertNewObject(Item)->setValue(QStringLiteral("uniqueIdentifier"), id);
        return stream.added(bytes);
    };
    {
        // R with BatchBytes−1 bytes does not fill a batch. The single byte of B brings it to
        // exactly BatchBytes, which writes the batch, and R is refused.
        RecordStream bytes(context()->model(), path());
        EXPECT_TRUE(add(bytes, QStringLiteral("R"), RecordStream::BatchBytes - 1));
        EXPECT_FALSE(add(bytes, QStringLiteral("B"), 1)) << "the batch's last byte writes it";
    }
    {
        RecordStream records(context()->model(), path());
        // This makes BatchRecords−1 records with 0 bytes each. None of them fills a batch, so all
        // are accepted.
        for (qsizetype i = 0; i + 1 < RecordStream::BatchRecords; ++i)
            ASSERT_TRUE(add(records, QStringLiteral("N%1").arg(i), 0));
        EXPECT_FALSE(add(records, QStringLiteral("R"), 0)) << "the batch's last record writes it";
    }
    // F alone fills a batch by bytes and is written at once. R then starts a fresh batch of one
    // record with 1 byte, which stays unwritten until the commit.
    RecordStream next(context()->model(), path());
    EXPECT_TRUE(add(next, QStringLiteral("F"), RecordStream::BatchBytes));
    EXPECT_TRUE(add(next, QStringLiteral("R"), 1)) << "a written batch's bytes do not count toward the next";
    // The commit writes R's batch, which fails, and this undoes F's batch as well.
    EXPECT_FALSE(next.commit());
    EXPECT_TRUE(keysInFile().isEmpty());
}
