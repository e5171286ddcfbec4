/*
 * Store behaviour is checked through the fixture's context against a SQLite file: objects are
 * inserted, edited, deleted and saved, then read back after open(), through a second connection
 * from openSecond(), or through raw sqlite3 handles on the file. StoreContextTest adds helpers
 * that build Item records and fetch or count them sorted by displayOrder, covering value
 * conversion, unsaved changes, merges, history, signals and predicates. StoreFileTest has no
 * container of its own; it points containers at a path in a temporary folder to check loading of
 * foreign files, versions, migrations, indexes and folders. Saves and loads return an empty
 * optional on success and an error otherwise.
 */
#include "StoreFixture.h"
#include "TestWait.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentContainer.h"
#include "platform/store/RemoteChangeWatcher.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <sqlite3.h>

namespace {

// Entity name shared by the helpers and every test below.
const QString Item = QStringLiteral("Item");

class StoreContextTest : public StoreFixture {
protected:
    // Builds an unsaved Item with the given identifier, project and order, and the title "Title "
    // followed by the identifier. Tests later match records by these values.
    ManagedObject* addItem(const QString& uid, int order, const QString& project = QStringLiteral("P"))
    {
        ManagedObject* item = context()->insertNewObject(Item);
        item->setValue(QStringLiteral("uniqueIdentifier"), uid);
        item->setValue(QStringLiteral("projectId"), project);
        item->setValue(QStringLiteral("title"), QStringLiteral("Title ") + uid);
        item->setValue(QStringLiteral("displayOrder"), order);
        return item;
    }

    QStringList uids(const QList<ManagedObject*>& objects) const
    {
        QStringList result;
        for (ManagedObject* object : objects)
            result.append(object->value(QStringLiteral("uniqueIdentifier")).toString());
        return result;
    }

    // Results are sorted by ascending displayOrder. A limit of 0 returns every match, as the calls
    // with no limit show.
    QStringList fetchUids(const QString& format = {}, const QVariantList& args = {}, int limit = 0)
    {
        FetchRequest request(Item);
        if (!format.isEmpty())
            request.setPredicate(format, args);
        request.setSortDescriptors({{QStringLiteral("displayOrder"), true}});
        request.setFetchLimit(limit);
        return uids(context()->fetch(request));
    }

    // Counts matches the same way fetchUids fetches them, but with no sort or limit.
    qint64 countOf(const QString& format = {}, const QVariantList& args = {})
    {
        FetchRequest request(Item);
        if (!format.isEmpty())
            request.setPredicate(format, args);
        return context()->count(request);
    }
};

TEST_F(StoreContextTest, everyKindOfValueSurvivesSaveAndReopen)
{
    // Milliseconds are fixed, so the time read back compares exactly.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1760000000123);
    ManagedObject* item = addItem(QStringLiteral("A"), 7);
    // A number given as text keeps its whole part; beyond a double's 53 bits an integer stays exact.
    item->setValue(QStringLiteral("displayOrder"), QStringLiteral("7.5"));
    // Text "7.5" becomes the integer 7. Text keeps its whole part, so "-9.5" later becomes -9.
    EXPECT_EQ(item->value(QStringLiteral("displayOrder")), QVariant::fromValue(qint64(7)));
    // 2^53+1 is 9007199254740993, which no double holds. A pass through a double would read it
    // back as 2^53.
    const qint64 huge = (qint64(1) << 53) + 1;
    item->setValue(QStringLiteral("displayOrder"), QVariant::fromValue(huge));
    item->setValue(QStringLiteral("score"), 2.5);
    item->setValue(QStringLiteral("lastModified"), when);
    // Bytes that are no UTF-8 text: a card's body is an archive, never text.
    const QByteArray bytes("\x00\x01\xff\xfe bytes", 10);
    item->setValue(QStringLiteral("content"), bytes);
    ASSERT_FALSE(context()->save());
    // The save gives the new record a key above 0.
    EXPECT_GT(item->primaryKey(), 0);
    ASSERT_NO_FATAL_FAILURE(open());

    const QList<ManagedObject*> found = context()->fetch(FetchRequest(Item));
    ASSERT_EQ(found.size(), 1);
    ManagedObject* read = found.first();
    EXPECT_EQ(read->value(QStringLiteral("title")).toString(), QStringLiteral("Title A"));
    EXPECT_EQ(read->value(QStringLiteral("displayOrder")).toLongLong(), huge);
    EXPECT_DOUBLE_EQ(read->value(QStringLiteral("score")).toDouble(), 2.5);
    EXPECT_EQ(read->value(QStringLiteral("lastModified")).toDateTime(), when);
    EXPECT_EQ(read->value(QStringLiteral("content")).toByteArray(), bytes);
    // An attribute never set reads back as null.
    EXPECT_TRUE(read->value(QStringLiteral("notes")).isNull());
}

// A file written by other software may hold a real where a count belongs: beyond the integer range it reads as the
// nearest end of the range, as SQLite's own CAST does, never as a number of the other sign; NaN reads as no value.
TEST_F(StoreContextTest, integerBeyondItsRangeReadsAsTheNearestEndNeverWrapped)
{
    constexpr qint64 Max = std::numeric_limits<qint64>::max();
    constexpr qint64 Min = std::numeric_limits<qint64>::min();
    // The largest real below 2^63 is an integer of the range, and stays exact.
    const double lastReal = std::nextafter(9223372036854775808.0, 0.0);
    // Each text is placed into the INSERT as a literal. '1e300' in quotes is stored as text;
    // -9223372036854777856.0 is the next real below −2^63; 2.7 is a real that reads as 3.
    const QList<std::pair<QString, QVariant>> stored{{QStringLiteral("1e300"), Max},
                                                     {QStringLiteral("-1e300"), Min},
                                                     {QStringLiteral("'1e300'"), Max},
                                                     {QStringLiteral("9223372036854775808.0"), Max},
                                                     {QStringLiteral("-9223372036854775808.0"), Min},
                                                     {QStringLiteral("-9223372036854777856.0"), Min},
                                                     {QString::number(lastReal, 'f', 1), qint64(lastReal)},
                                                     {QStringLiteral("2.7"), qint64(3)}};
    for (qsizetype i = 0; i < stored.size(); ++i) {
        // Raw inserts bypass the context, so these rows hold whatever SQLite made of each literal.
        rawExecute(QStringLiteral("INSERT INTO Item (uniqueIdentifier, displayOrder) VALUES ('R%1', %2)")
                       .arg(i)
                       .arg(stored[i].first));
    }
    for (qsizetype i = 0; i < stored.size(); ++i) {
        FetchRequest request(Item);
        request.setPredicate(QStringLiteral("uniqueIdentifier == %@"), {QStringLiteral("R%1").arg(i)});
        const QList<ManagedObject*> found = context()->fetch(request);
        ASSERT_EQ(found.size(), 1);
        // Compared as QVariant holding qint64, so the type read back must match as well as the
        // number.
        EXPECT_EQ(found.first()->value(QStringLiteral("displayOrder")),
                  QVariant::fromValue(stored[i].second.toLongLong()))
            << stored[i].first.toStdString();
    }
    // The same for values a caller hands over as text or as a real.
    ManagedObject* item = addItem(QStringLiteral("A"), 1);
    // Values given to setValue: "inf" and huge reals clamp to the ends of the range. NaN, "nan"
    // and non-numeric text give no value. Text "-9.5" keeps its whole part, -9, while the real
    // -2.5 becomes -3.
    const QList<std::pair<QVariant, QVariant>> given{{QStringLiteral("1e300"), QVariant::fromValue(Max)},
                                                     {QStringLiteral("-1e300"), QVariant::fromValue(Min)},
                                                     {QStringLiteral("inf"), QVariant::fromValue(Max)},
                                                     {1e300, QVariant::fromValue(Max)},
                                                     {-1e300, QVariant::fromValue(Min)},
                                                     {std::numeric_limits<double>::quiet_NaN(), QVariant()},
                                                     {QStringLiteral("nan"), QVariant()},
                                                     {QStringLiteral("seven"), QVariant()},
                                                     {QStringLiteral("-9.5"), QVariant::fromValue(qint64(-9))},
                                                     {-2.5, QVariant::fromValue(qint64(-3))}};
    for (const auto& [value, expected] : given) {
        item->setValue(QStringLiteral("displayOrder"), value);
        EXPECT_EQ(item->value(QStringLiteral("displayOrder")), expected) << value.toString().toStdString();
    }
}

TEST_F(StoreContextTest, nilAndEmptyTextStayApart)
{
    // Three titles that must stay apart: an empty QVariant, empty text, and a QVariant holding
    // nullptr.
    addItem(QStringLiteral("nil"), 1)->setValue(QStringLiteral("title"), QVariant());
    addItem(QStringLiteral("empty"), 2)->setValue(QStringLiteral("title"), QString(""));
    // A null pointer is nil too, never the empty text.
    addItem(QStringLiteral("pointer"), 3)->setValue(QStringLiteral("title"), QVariant::fromValue(nullptr));
    ASSERT_FALSE(context()->save());
    ASSERT_NO_FATAL_FAILURE(open());
    // Both nil forms match "== nil", listed by displayOrder as 1 and 3. The empty text matches
    // only "== ''".
    EXPECT_EQ(fetchUids(QStringLiteral("title == nil")),
              (QStringList{QStringLiteral("nil"), QStringLiteral("pointer")}));
    EXPECT_EQ(fetchUids(QStringLiteral("title == ''")), QStringList{QStringLiteral("empty")});
}

TEST_F(StoreContextTest, fetchAndCountSeeUnsavedInsertsChangesAndDeletes)
{
    ManagedObject* a = addItem(QStringLiteral("A"), 1);
    ManagedObject* b = addItem(QStringLiteral("B"), 2);
    ManagedObject* c = addItem(QStringLiteral("C"), 3);
    ASSERT_FALSE(context()->save());

    // A is changed and then deleted. Both changes are pending, and fetches must treat A as gone.
    a->setValue(QStringLiteral("title"), QStringLiteral("changed, then deleted"));
    context()->deleteObject(a);
    // B moves to order 10 and to project Q. D is inserted at order 0, ahead of everything else.
    b->setValue(QStringLiteral("displayOrder"), 10);
    b->setValue(QStringLiteral("projectId"), QStringLiteral("Q"));
    ManagedObject* d = addItem(QStringLiteral("D"), 0);
    c->setValue(QStringLiteral("title"), QStringLiteral("changed"));

    // Order D(0), C(3), B(10), built from saved rows merged with pending edits, with A left out.
    EXPECT_EQ(fetchUids(), (QStringList{QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("B")}));
    EXPECT_EQ(fetchUids(QStringLiteral("projectId == 'P'")), (QStringList{QStringLiteral("D"), QStringLiteral("C")}));
    // The limit applies after pending inserts and edits are merged, so D and C are taken, not the
    // first two saved rows.
    EXPECT_EQ(fetchUids({}, {}, 2), (QStringList{QStringLiteral("D"), QStringLiteral("C")}));
    EXPECT_EQ(countOf(), 3);
    EXPECT_EQ(countOf(QStringLiteral("projectId == %@"), {QStringLiteral("Q")}), 1);

    // Reverting some objects drops only their updates: the delete, the insert and the other update stay.
    context()->revertObjects({a, c, d});
    EXPECT_FALSE(c->isUpdated());
    EXPECT_EQ(c->value(QStringLiteral("title")).toString(), QStringLiteral("Title C"));
    EXPECT_EQ(context()->updatedObjects(), QList<ManagedObject*>{b});
    EXPECT_TRUE(a->isDeleted());
    EXPECT_TRUE(d->isInserted());
    // Results are the same as before the revert, because only C's title changed and titles do not
    // decide the order.
    EXPECT_EQ(fetchUids(), (QStringList{QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("B")}));
    EXPECT_EQ(countOf(QStringLiteral("projectId == %@"), {QStringLiteral("Q")}), 1);
    // A reverted object is an ordinary stored one again: its next change is pending like any other.
    c->setValue(QStringLiteral("title"), QStringLiteral("changed again"));
    // Updated objects are listed in the order of their changes: B first, then C again.
    EXPECT_EQ(context()->updatedObjects(), (QList<ManagedObject*>{b, c}));

    // Rollback drops every pending change: A is back, D is gone, and B returns to order 2 and
    // project P.
    context()->rollback();
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_EQ(fetchUids(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(b->value(QStringLiteral("displayOrder")).toLongLong(), 2);
    EXPECT_EQ(a->value(QStringLiteral("title")).toString(), QStringLiteral("Title A"));
    // A's title edit from before the delete is gone too.
    EXPECT_FALSE(a->isUpdated());
}

TEST_F(StoreContextTest, deletedObjectStaysReadableAfterSave)
{
    ManagedObject* a = addItem(QStringLiteral("A"), 1);
    ASSERT_FALSE(context()->save());
    // The object is deleted and the delete is saved, while the test still holds the pointer.
    context()->deleteObject(a);
    ASSERT_FALSE(context()->save());
    // A screen may still hold the pointer: reading it must not touch freed memory.
    EXPECT_TRUE(a->isDeleted());
    // The deleted object still gives the values it held.
    EXPECT_EQ(a->value(QStringLiteral("uniqueIdentifier")).toString(), QStringLiteral("A"));
    EXPECT_EQ(countOf(), 0);
}

TEST_F(StoreContextTest, failedSaveWritesNothingAndKeepsChangesForTheNextSave)
{
    ManagedObject* a = addItem(QStringLiteral("A"), 1);
    ASSERT_FALSE(context()->save());
    // The trigger refuses only an insert titled boom. A's update in the same save is not refused
    // itself, but has to be undone with the insert.
    rawExecute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Item WHEN NEW.title = 'boom' "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));

    a->setValue(QStringLiteral("title"), QStringLiteral("changed"));
    addItem(QStringLiteral("B"), 2)->setValue(QStringLiteral("title"), QStringLiteral("boom"));
    const auto error = context()->save();
    ASSERT_TRUE(error);
    // The error's description carries SQLite's own message from RAISE.
    EXPECT_TRUE(error->description().contains(QStringLiteral("refused")));
    EXPECT_TRUE(context()->hasChanges());

    // The second connection sees only the first save: A with its old title, and one history
    // transaction.
    auto other = openSecond();
    const QList<ManagedObject*> stored = other->viewContext()->fetch(FetchRequest(Item));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first()->value(QStringLiteral("title")).toString(), QStringLiteral("Title A"));
    EXPECT_TRUE(other->viewContext()->fetchHistoryAfterToken(0).transactions.size() == 1);

    ASSERT_NO_FATAL_FAILURE(rawExecute(QStringLiteral("DROP TRIGGER refuse")));
    // The pending changes kept from the failed save now write both records.
    ASSERT_FALSE(context()->save());
    EXPECT_FALSE(context()->hasChanges());
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(countOf(QStringLiteral("title == 'changed' OR title == 'boom'")), 2);
}

TEST_F(StoreContextTest, saveWritesOnlyChangedAttributes)
{
    addItem(QStringLiteral("A"), 1);
    ASSERT_FALSE(context()->save());
    auto other = openSecond();
    ManagedObject* mine = context()->fetch(FetchRequest(Item)).first();
    ManagedObject* theirs = other->viewContext()->fetch(FetchRequest(Item)).first();

    // Each connection edits a different attribute of the same row. Theirs commits first, then
    // mine.
    mine->setValue(QStringLiteral("title"), QStringLiteral("mine"));
    theirs->setValue(QStringLiteral("displayOrder"), 42);
    ASSERT_FALSE(other->viewContext()->save());
    // Mine writes only the title, so their displayOrder of 42 survives instead of going back to 1.
    ASSERT_FALSE(context()->save());
    // Once saved, the record's next change is pending and saved like its first.
    mine->setValue(QStringLiteral("title"), QStringLiteral("mine again"));
    // After a save, a further edit is pending again.
    EXPECT_TRUE(context()->hasChanges());
    ASSERT_FALSE(context()->save());

    ASSERT_NO_FATAL_FAILURE(open());
    ManagedObject* merged = context()->fetch(FetchRequest(Item)).first();
    EXPECT_EQ(merged->value(QStringLiteral("title")).toString(), QStringLiteral("mine again"));
    EXPECT_EQ(merged->value(QStringLiteral("displayOrder")).toLongLong(), 42);
}

TEST_F(StoreContextTest, remoteChangeNeverOverwritesAnUnsavedEdit)
{
    addItem(QStringLiteral("A"), 1);
    ASSERT_FALSE(context()->save());
    ManagedObject* mine = context()->fetch(FetchRequest(Item)).first();
    mine->setValue(QStringLiteral("title"), QStringLiteral("typed here"));

    auto other = openSecond();
    ManagedObject* theirs = other->viewContext()->fetch(FetchRequest(Item)).first();
    theirs->setValue(QStringLiteral("title"), QStringLiteral("typed there"));
    theirs->setValue(QStringLiteral("displayOrder"), 5);
    ASSERT_FALSE(other->viewContext()->save());

    // Merging takes the other connection's displayOrder of 5 but keeps the title still being typed
    // here.
    context()->mergeRemoteChanges();
    EXPECT_EQ(mine->value(QStringLiteral("title")).toString(), QStringLiteral("typed here"));
    EXPECT_EQ(mine->value(QStringLiteral("displayOrder")).toLongLong(), 5);
}

TEST_F(StoreContextTest, editOfRecordDeletedElsewhereIsWrittenBack)
{
    addItem(QStringLiteral("A"), 1);
    ASSERT_FALSE(context()->save());
    ManagedObject* mine = context()->fetch(FetchRequest(Item)).first();
    mine->setValue(QStringLiteral("title"), QStringLiteral("words worth keeping"));

    auto other = openSecond();
    // The other connection deletes the record that this context is editing.
    other->viewContext()->deleteObject(other->viewContext()->fetch(FetchRequest(Item)).first());
    ASSERT_FALSE(other->viewContext()->save());
    context()->mergeRemoteChanges();

    // Saving after the merge puts the edited record back, so the edit is not lost.
    ASSERT_FALSE(context()->save());
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(countOf(QStringLiteral("title == 'words worth keeping'")), 1);
}

TEST_F(StoreContextTest, pinnedContextHoldsBackMergesUntilUnpinned)
{
    addItem(QStringLiteral("A"), 1);
    ASSERT_FALSE(context()->save());
    ManagedObject* mine = context()->fetch(FetchRequest(Item)).first();
    // Pinning to the current generation holds this context to what it has already read.
    context()->setQueryGenerationFromToken(context()->currentQueryGenerationToken());

    auto other = openSecond();
    other->viewContext()->fetch(FetchRequest(Item)).first()->setValue(QStringLiteral("title"), QStringLiteral("new"));
    ASSERT_FALSE(other->viewContext()->save());
    context()->mergeRemoteChanges();
    // Even an explicit merge leaves the pinned object at its old title.
    EXPECT_EQ(mine->value(QStringLiteral("title")).toString(), QStringLiteral("Title A"));

    context()->setQueryGenerationFromToken(std::nullopt);
    // Unpinning brings the held-back change in at once, with no further merge call.
    EXPECT_EQ(mine->value(QStringLiteral("title")).toString(), QStringLiteral("new"));
}

TEST_F(StoreContextTest, historyRecordsEveryChangeWithItsIdentifier)
{
    // Token before any save, so every later transaction counts as after it.
    const qint64 start = context()->currentQueryGenerationToken().historyToken;
    ManagedObject* a = addItem(QStringLiteral("A"), 1);
    ManagedObject* b = addItem(QStringLiteral("B"), 2);
    ASSERT_FALSE(context()->save());
    a->setValue(QStringLiteral("title"), QStringLiteral("x"));
    context()->deleteObject(b);
    ManagedObject* state = context()->insertNewObject(QStringLiteral("State"));
    state->setValue(QStringLiteral("cardItemId"), QStringLiteral("A"));
    // The second save does an update of A, a delete of B and an insert of a State, in that order
    // of calls.
    ASSERT_FALSE(context()->save());

    const auto history = context()->fetchHistoryAfterToken(start);
    ASSERT_FALSE(history.error);
    ASSERT_EQ(history.transactions.size(), 2);
    EXPECT_LT(history.transactions[0].token, history.transactions[1].token);
    // The first transaction holds the two inserts of A and B.
    EXPECT_EQ(history.transactions[0].changes.size(), 2);
    const auto& second = history.transactions[1].changes;
    ASSERT_EQ(second.size(), 3);
    // The history lists the insert first, then the update, then the delete, not the order of the
    // calls. The deleted record still carries its identifier B.
    EXPECT_EQ(second[0].changeType, HistoryChangeType::Insert);
    EXPECT_EQ(second[0].entityName, QStringLiteral("State"));
    EXPECT_EQ(second[1].changeType, HistoryChangeType::Update);
    EXPECT_EQ(second[1].uniqueIdentifier, QStringLiteral("A"));
    EXPECT_EQ(second[2].changeType, HistoryChangeType::Delete);
    EXPECT_EQ(second[2].uniqueIdentifier, QStringLiteral("B"));

    // A date a minute ahead finds no transaction; a minute back finds both.
    const auto later = context()->fetchHistoryAfterDate(QDateTime::currentDateTime().addSecs(60));
    EXPECT_TRUE(later.transactions.isEmpty());
    const auto earlier = context()->fetchHistoryAfterDate(QDateTime::currentDateTime().addSecs(-60));
    EXPECT_EQ(earlier.transactions.size(), 2);
}

TEST_F(StoreContextTest, historyAfterARealSaveHoldsOnlyTheLaterSaves)
{
    addItem(QStringLiteral("A"), 1);
    ASSERT_FALSE(context()->save());
    const qint64 afterA = context()->currentQueryGenerationToken().historyToken;
    // One below afterA selects exactly the save of A, since the query takes tokens strictly after
    // the one given.
    const auto first = context()->fetchHistoryAfterToken(afterA - 1);
    ASSERT_EQ(first.transactions.size(), 1);
    ASSERT_EQ(first.transactions[0].token, afterA);
    const QDateTime savedA = first.transactions[0].timestamp;
    // The next save must carry a later time for the date query to tell the two apart.
    ASSERT_TRUE(waitFor([&] { return QDateTime::currentDateTime() > savedA; }));
    addItem(QStringLiteral("B"), 2);
    ASSERT_FALSE(context()->save());
    const qint64 afterB = context()->currentQueryGenerationToken().historyToken;
    ASSERT_GT(afterB, afterA);

    // The token query is strict, so after afterA only B's save is returned, and after afterB
    // nothing.
    const auto sinceA = context()->fetchHistoryAfterToken(afterA);
    ASSERT_FALSE(sinceA.error);
    ASSERT_EQ(sinceA.transactions.size(), 1);
    EXPECT_EQ(sinceA.transactions[0].token, afterB);
    ASSERT_EQ(sinceA.transactions[0].changes.size(), 1);
    EXPECT_EQ(sinceA.transactions[0].changes[0].uniqueIdentifier, QStringLiteral("B"));
    EXPECT_TRUE(context()->fetchHistoryAfterToken(afterB).transactions.isEmpty());

    // The date query is strict as well: A's own timestamp leaves only B's save.
    const auto sinceDateOfA = context()->fetchHistoryAfterDate(savedA);
    ASSERT_EQ(sinceDateOfA.transactions.size(), 1);
    EXPECT_EQ(sinceDateOfA.transactions[0].token, afterB);
}

TEST_F(StoreContextTest, ownSaveIsAnnouncedAsRemoteChange)
{
    // The container must announce even a save made through its own context, within 30 seconds.
    QSignalSpy spy(m_container.get(), &PersistentContainer::remoteChange);
    addItem(QStringLiteral("A"), 1);
    ASSERT_FALSE(context()->save());
    EXPECT_TRUE(spy.wait(30000));

    // The notice of our own save merges nothing back: what was saved is already what the context holds, and a
    // refresh would tell every observer to fetch again after each save.
    QSignalSpy changed(context(), &ManagedObjectContext::objectsDidChange);
    // Events still queued are delivered first and the spy is cleared, so only signals caused by
    // the merge are counted.
    QCoreApplication::processEvents();
    changed.clear();
    // Merging the notice of its own save emits no change, so observers do not fetch again after
    // every save.
    context()->mergeRemoteChanges();
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(StoreContextTest, countTheFileRefusesIsAnErrorAndCountsNothing)
{
    addItem(QStringLiteral("A"), 1);
    ASSERT_FALSE(context()->save());
    // A pending insert that matches would otherwise be counted on top of whatever the file answered.
    addItem(QStringLiteral("B"), 2);
    rawExecute(QStringLiteral("DROP TABLE Item"));
    StoreError error;
    // With the table gone, count returns 0 and fills in the error, rather than counting the
    // pending B as 1.
    EXPECT_EQ(context()->count(FetchRequest(Item), &error), 0);
    EXPECT_FALSE(error.message.isEmpty());
}

TEST_F(StoreContextTest, contextThatDoesNotMergeKeepsWhatItReadWhenAnotherConnectionCommits)
{
    addItem(QStringLiteral("A"), 1);
    ASSERT_FALSE(context()->save());
    ManagedObject* mine = context()->fetch(FetchRequest(Item)).first();
    // With automatic merging off, a remote commit is only noticed and changes nothing here.
    context()->setAutomaticallyMergesChangesFromParent(false);
    // The container hears of the commit before the spy does: it was connected first.
    QSignalSpy noticed(m_container->remoteChangeWatcher(), &RemoteChangeWatcher::remoteCommitDetected);

    auto other = openSecond();
    other->viewContext()->fetch(FetchRequest(Item)).first()->setValue(QStringLiteral("title"), QStringLiteral("new"));
    ASSERT_FALSE(other->viewContext()->save());
    ASSERT_TRUE(waitFor([&noticed] { return noticed.count() > 0; }));
    // After the commit was detected, the object still holds what it read.
    EXPECT_EQ(mine->value(QStringLiteral("title")).toString(), QStringLiteral("Title A"));
    // An explicit merge brings the other connection's title in.
    context()->mergeRemoteChanges();
    EXPECT_EQ(mine->value(QStringLiteral("title")).toString(), QStringLiteral("new"));
}

// Every open window watches the file for commits; another program merely opening the store must not look like one.
TEST_F(StoreContextTest, openingAnUpToDateStoreElsewhereWritesNothingToIt)
{
    addItem(QStringLiteral("A"), 1);
    ASSERT_FALSE(context()->save());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &db), SQLITE_OK);
    const auto dataVersion = [db] {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &statement, nullptr);
        const qint64 version = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
        sqlite3_finalize(statement);
        return version;
    };
    const qint64 before = dataVersion();
    ASSERT_GE(before, 0);

    auto other = openSecond();
    // Opening the already up-to-date store through a second container writes nothing.
    EXPECT_EQ(dataVersion(), before);
    other->viewContext()->insertNewObject(Item)->setValue(QStringLiteral("title"), QStringLiteral("B"));
    ASSERT_FALSE(other->viewContext()->save());
    // A real commit from the other container does change the version seen here.
    EXPECT_NE(dataVersion(), before) << "a commit there is seen here";
    sqlite3_close(db);
}

TEST_F(StoreContextTest, hostileQueryTextNeverCrossesProjects)
{
    addItem(QStringLiteral("mine"), 1, QStringLiteral("P"));
    addItem(QStringLiteral("theirs"), 2, QStringLiteral("Other"));
    ASSERT_FALSE(context()->save());
    // Texts that would end a quoted literal, escape a quote, or add clauses, if they were pasted
    // into the query.
    const QStringList hostile{QStringLiteral("' OR '1'='1"), QStringLiteral("\\"), QStringLiteral("\""),
                              QStringLiteral("x\" OR projectId != \"z"), QStringLiteral("'); DROP TABLE Item; --")};
    for (const QString& text : hostile) {
        // Passed as an argument, each text is only compared with titles. No title matches, so the
        // fetch is empty.
        EXPECT_TRUE(
            fetchUids(QStringLiteral("projectId == %@ AND title == %@"), {QStringLiteral("P"), text}).isEmpty());
        // Pasted into the text (which callers must never do) it may change the meaning, but never crash.
        fetchUids(QStringLiteral("projectId == 'P' AND title == '") + text + "'");
    }
    // Both records remain after every attempt, so no text deleted or dropped anything.
    EXPECT_EQ(countOf(), 2);
}

TEST_F(StoreContextTest, malformedPredicateIsAnErrorNotACrash)
{
    addItem(QStringLiteral("A"), 1);
    ASSERT_FALSE(context()->save());
    // An unbalanced parenthesis, an unknown operator, an unknown key, and a placeholder with no
    // argument given.
    for (const QString& text : {QStringLiteral("(title == "), QStringLiteral("title === 'x'"),
                                QStringLiteral("nosuchkey == 1"), QStringLiteral("title == %@")}) {
        FetchRequest request(Item);
        request.setPredicate(text);
        StoreError error;
        // A bad predicate fails both fetch and count with a message and returns nothing.
        EXPECT_TRUE(context()->fetch(request, &error).isEmpty()) << text.toStdString();
        EXPECT_FALSE(error.message.isEmpty()) << text.toStdString();
        StoreError countError;
        EXPECT_EQ(context()->count(request, &countError), 0);
        EXPECT_FALSE(countError.message.isEmpty());
    }
    // An unknown entity name is reported as an error in the same way.
    FetchRequest unknown(QStringLiteral("NoSuchEntity"));
    StoreError error;
    EXPECT_TRUE(context()->fetch(unknown, &error).isEmpty());
    EXPECT_FALSE(error.message.isEmpty());
}

TEST_F(StoreContextTest, fetchedResultsFollowSaves)
{
    FetchRequest request(Item);
    request.setSortDescriptors({{QStringLiteral("displayOrder"), true}});
    FetchedResultsController controller(request, context());
    // performFetch returns an empty optional on success, like save.
    ASSERT_FALSE(controller.performFetch());
    EXPECT_EQ(controller.count(), 0);
    QSignalSpy spy(&controller, &FetchedResultsController::didChangeContent);
    addItem(QStringLiteral("A"), 1);
    ASSERT_FALSE(context()->save());
    // The controller follows the context's save with no new fetch, and emits didChangeContent at
    // least once.
    EXPECT_EQ(controller.count(), 1);
    EXPECT_GE(spy.count(), 1);
    // An index past the end gives nullptr, not a crash.
    EXPECT_EQ(controller.objectAt(5), nullptr);
}

TEST_F(StoreContextTest, fetchedRowsEndAtTheCountAndCountsStopAtTheLimit)
{
    for (int order = 1; order <= 3; ++order)
        addItem(QStringLiteral("U%1").arg(order), order);
    ASSERT_FALSE(context()->save());
    FetchRequest request(Item);
    request.setSortDescriptors({{QStringLiteral("displayOrder"), true}});
    FetchedResultsController controller(request, context());
    ASSERT_FALSE(controller.performFetch());
    ASSERT_EQ(controller.count(), 3);
    // Valid indexes run from 0 to count−1. Both 3 and −1 give nullptr.
    ASSERT_NE(controller.objectAt(2), nullptr);
    EXPECT_EQ(controller.objectAt(2)->value(QStringLiteral("uniqueIdentifier")).toString(), QStringLiteral("U3"));
    EXPECT_EQ(controller.objectAt(3), nullptr);
    EXPECT_EQ(controller.objectAt(-1), nullptr);

    // A limit below, at and above the number of matches; one more unsaved match counts too.
    const auto countWithLimit = [this](int limit) {
        FetchRequest limited(Item);
        limited.setFetchLimit(limit);
        return context()->count(limited);
    };
    // Three saved matches: limit 2 gives 2, while limits 3 and 4 give 3.
    EXPECT_EQ(countWithLimit(2), 2);
    EXPECT_EQ(countWithLimit(3), 3);
    EXPECT_EQ(countWithLimit(4), 3);
    // U4 stays unsaved. A limit of 4 now counts 4, while a limit of 3 still stops at 3.
    addItem(QStringLiteral("U4"), 4);
    EXPECT_EQ(countWithLimit(3), 3);
    EXPECT_EQ(countWithLimit(4), 4);
    // Fetches merge the unsaved U4 into the sorted results, and the limit cuts them in order.
    EXPECT_EQ(fetchUids({}, {}, 4), QStringList({"U1", "U2", "U3", "U4"}));
    EXPECT_EQ(fetchUids({}, {}, 3), QStringList({"U1", "U2", "U3"}));
}

// Uses no StoreFixture. Each test points containers of its own at a fixed file name in a temporary
// folder.
class StoreFileTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("CardStore.sqlite")); }
    QTemporaryDir m_dir;
};

TEST_F(StoreFileTest, fileThatIsNotAStoreIsRefusedAndLeftUntouched)
{
    // Text repeated 200 times, so the file is large enough to be read as a database file and must
    // be refused.
    const QByteArray garbage = QByteArray("This is a novel, not a database.\n").repeated(200);
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(garbage);
    file.close();

    PersistentContainer container(QStringLiteral("CardStore"), storeTestModel());
    // Loading fails and leaves no context to use.
    EXPECT_TRUE(container.loadPersistentStores(path()));
    EXPECT_EQ(container.viewContext(), nullptr);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The refused file keeps its bytes exactly, and no -wal file appears next to it.
    EXPECT_EQ(file.readAll(), garbage);
    EXPECT_FALSE(QFile::exists(path() + QStringLiteral("-wal")));
}

TEST_F(StoreFileTest, storeOfANewerVersionIsRefused)
{
    {
        // A model of version 2 creates the file. The container is then destroyed, closing the
        // file.
        PersistentContainer newer(QStringLiteral("CardStore"), storeTestModel(2));
        ASSERT_FALSE(newer.loadPersistentStores(path()));
    }
    PersistentContainer older(QStringLiteral("CardStore"), storeTestModel(1));
    const auto error = older.loadPersistentStores(path());
    ASSERT_TRUE(error);
    // A model of version 1 refuses the file, and the reason says it is newer.
    EXPECT_TRUE(error->description().contains(QStringLiteral("newer")));
}

TEST_F(StoreFileTest, olderStoreMigratesForwardKeepingItsRecords)
{
    {
        // A version 1 store is created with one record, then closed at the end of this block.
        PersistentContainer v1(QStringLiteral("CardStore"), storeTestModel(1));
        ASSERT_FALSE(v1.loadPersistentStores(path()));
        ManagedObject* item = v1.viewContext()->insertNewObject(Item);
        item->setValue(QStringLiteral("title"), QStringLiteral("kept"));
        ASSERT_FALSE(v1.viewContext()->save());
    }
    PersistentContainer v2(QStringLiteral("CardStore"), storeTestModel(2));
    // A version 2 model migrates the file in place when it loads.
    ASSERT_FALSE(v2.loadPersistentStores(path()));
    ManagedObject* item = v2.viewContext()->fetch(FetchRequest(Item)).value(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->value(QStringLiteral("title")).toString(), QStringLiteral("kept"));
    // The notes attribute added by version 2 can be written once the migration has run.
    item->setValue(QStringLiteral("notes"), QStringLiteral("new column"));
    EXPECT_FALSE(v2.viewContext()->save());
}

// Builds a version 1 model with a single Item entity of three attributes and one index over the
// given columns.
ManagedObjectModel modelIndexing(const QStringList& columns)
{
    ManagedObjectModel model(1);
    model.addEntity(QStringLiteral("Item"))
        .addAttribute(QStringLiteral("projectId"), AttributeType::String)
        .addAttribute(QStringLiteral("title"), AttributeType::String)
        .addAttribute(QStringLiteral("displayOrder"), AttributeType::Integer)
        .addIndex(columns);
    return model;
}

// Returns the names of every index in the file, sorted. If the file cannot be opened, the list is
// empty.
QStringList indexesOf(const QString& path)
{
    sqlite3* db = nullptr;
    QStringList names;
    if (sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK) {
        sqlite3_exec(
            db, "SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name",
            [](void* list, int, char** values, char**) {
                // The query selects one column, so values[0] is the index name. Returning 0 lets
                // sqlite3_exec carry on to the next row.
                static_cast<QStringList*>(list)->append(QString::fromUtf8(values[0]));
                return 0;
            },
            &names, nullptr);
    }
    sqlite3_close(db);
    return names;
}

// A store keeps only the indexes the model declares, so a retired one costs no time on writes; an index someone
// made by hand on the file is left alone.
TEST_F(StoreFileTest, indexTheModelNoLongerDeclaresIsDroppedButAHandMadeOneStays)
{
    {
        // The first model declares an index over projectId and title. It creates the file with one
        // record.
        PersistentContainer before(QStringLiteral("CardStore"), modelIndexing({"projectId", "title"}));
        ASSERT_FALSE(before.loadPersistentStores(path()));
        before.viewContext()->insertNewObject(Item)->setValue(QStringLiteral("title"), "kept");
        ASSERT_FALSE(before.viewContext()->save());
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &db), SQLITE_OK);
    // An index made outside the model, on the same table.
    EXPECT_EQ(sqlite3_exec(db, "CREATE INDEX by_hand ON Item (displayOrder)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // Model indexes are named idx_ followed by the entity and the columns, joined with
    // underscores.
    ASSERT_TRUE(indexesOf(path()).contains(QStringLiteral("idx_Item_projectId_title")));

    PersistentContainer after(QStringLiteral("CardStore"), modelIndexing({"projectId", "displayOrder"}));
    // Loading with a different declared index drops the old model index and creates the new one.
    // The hand-made index and the record are kept.
    ASSERT_FALSE(after.loadPersistentStores(path()));
    const QStringList indexes = indexesOf(path());
    EXPECT_FALSE(indexes.contains(QStringLiteral("idx_Item_projectId_title")));
    EXPECT_TRUE(indexes.contains(QStringLiteral("idx_Item_projectId_displayOrder")));
    EXPECT_TRUE(indexes.contains(QStringLiteral("by_hand")));
    EXPECT_EQ(after.viewContext()->fetch(FetchRequest(Item)).size(), 1);
}

// A migration that fails part way leaves the file as the older version wrote it: no half-added columns, and the
// version it had.
TEST_F(StoreFileTest, migrationThatFailsPartWayChangesNothingInTheFile)
{
    {
        // The file is created at version 1, then closed.
        PersistentContainer v1(QStringLiteral("CardStore"), storeTestModel(1));
        ASSERT_FALSE(v1.loadPersistentStores(path()));
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &db), SQLITE_OK);
    // The second table's name taken by an index: the new column for the first table is added before that fails.
    EXPECT_EQ(sqlite3_exec(db, "DROP TABLE State; CREATE INDEX State ON Item (title)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    PersistentContainer v2(QStringLiteral("CardStore"), storeTestModel(2));
    // Loading reports the failure.
    ASSERT_TRUE(v2.loadPersistentStores(path()));
    ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // The file has no notes column, so the column added earlier in the migration was undone.
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT notes FROM Item", -1, &statement, nullptr), SQLITE_ERROR)
        << "the new column was taken back";
    sqlite3_finalize(statement);
    // The file's user_version is still 1, so a later load will try the migration again.
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), 1);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

TEST_F(StoreFileTest, folderThatCannotBeMadeIsNamedInTheError)
{
    // A plain file named blocker means no folder can be made beneath it.
    QFile blocker(m_dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PersistentContainer container(QStringLiteral("CardStore"), storeTestModel());
    const auto error = container.loadPersistentStores(m_dir.filePath(QStringLiteral("blocker/store/CardStore.sqlite")));
    ASSERT_TRUE(error);
    // The error starts with the fixed text that names the folder, and the container stays
    // unloaded.
    EXPECT_TRUE(error->description().startsWith(QStringLiteral("Cannot create the folder of ")))
        << error->description().toStdString();
    EXPECT_FALSE(container.isLoaded());
}

TEST_F(StoreFileTest, defaultPathLivesInTheApplicationDataFolder)
{
    PersistentContainer container(QStringLiteral("CardStore"), storeTestModel());
    // The default path ends in the container's name with .sqlite added.
    EXPECT_TRUE(container.defaultStorePath().endsWith(QStringLiteral("/CardStore.sqlite")));
}

} // namespace
