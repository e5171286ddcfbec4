/*
 * Checks that saving a chosen set of objects writes only their pending changes and leaves every
 * other edit pending in the context, that deleting many objects drops unsaved new ones and marks
 * saved ones, and that value reads return sorted raw rows that include pending changes. Each test
 * builds Item records with addItem on the fixture's context, commits a baseline with save, then
 * checks the file through a second connection or through the persistent history log. The
 * assertions treat a false result from save, saveObjects and loadPersistentStores as success.
 */
#include "StoreFixture.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentContainer.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Entity and attribute names shared by the helpers and every assertion below.
const QString Item = QStringLiteral("Item");
const QString Uid = QStringLiteral("uniqueIdentifier");
const QString Title = QStringLiteral("title");
const QString Order = QStringLiteral("displayOrder");

// Saving chosen objects alone, and reading values without objects.
class StoreSaveObjectsTest : public StoreFixture {
protected:
    // Inserts an Item into the fixture's context that stays unsaved until a save, with the title
    // "Title <uid>", so uid "A" gives "Title A" and savedTitles can show whether a later title
    // edit reached the file.
    ManagedObject* addItem(const QString& uid, int order)
    {
        ManagedObject* item = context()->insertNewObject(Item);
        item->setValue(Uid, uid);
        item->setValue(QStringLiteral("projectId"), QStringLiteral("P"));
        item->setValue(Title, QStringLiteral("Title ") + uid);
        item->setValue(Order, order);
        return item;
    }

    // Titles by identifier as another connection reads them from the file.
    QMap<QString, QString> savedTitles() const
    {
        // A separate container on the same file sees only what was written, never the pending
        // in-memory state of context().
        PersistentContainer other(QStringLiteral("CardStore"), storeTestModel());
        EXPECT_FALSE(other.loadPersistentStores(path()));
        QMap<QString, QString> titles;
        for (ManagedObject* object : other.viewContext()->fetch(FetchRequest(Item)))
            titles.insert(object->value(Uid).toString(), object->value(Title).toString());
        return titles;
    }
};

TEST_F(StoreSaveObjectsTest, savingOneObjectLeavesOtherEditsPendingAndUnsaved)
{
    ManagedObject* edited = addItem(QStringLiteral("A"), 1);
    ManagedObject* doomed = addItem(QStringLiteral("D"), 2);
    ASSERT_FALSE(context()->save());
    edited->setValue(Title, QStringLiteral("Unsaved title"));
    context()->deleteObject(doomed);
    ManagedObject* unsavedNew = addItem(QStringLiteral("N"), 3);
    ManagedObject* side = addItem(QStringLiteral("S"), 4);

    ASSERT_FALSE(context()->saveObjects({side}));

    // A keeps its old title and D is still on file, so neither the edit nor the delete was
    // written; S is the only new record.
    EXPECT_EQ(savedTitles(), (QMap<QString, QString>{{QStringLiteral("A"), QStringLiteral("Title A")},
                                                     {QStringLiteral("D"), QStringLiteral("Title D")},
                                                     {QStringLiteral("S"), QStringLiteral("Title S")}}));
    EXPECT_FALSE(side->hasChanges());
    // A positive key shows that S now has a stored row.
    EXPECT_GT(side->primaryKey(), 0);
    EXPECT_TRUE(edited->isUpdated());
    EXPECT_TRUE(unsavedNew->isInserted());
    EXPECT_TRUE(doomed->isDeleted());
    // The three other changes stay in the pending lists unchanged.
    EXPECT_EQ(context()->insertedObjects(), QList<ManagedObject*>({unsavedNew}));
    EXPECT_EQ(context()->updatedObjects(), QList<ManagedObject*>({edited}));
    EXPECT_EQ(context()->deletedObjects(), QList<ManagedObject*>({doomed}));

    // The writer may still discard what was left pending, and the side record stays.
    context()->rollback();
    EXPECT_EQ(edited->value(Title).toString(), QStringLiteral("Title A"));
    EXPECT_EQ(context()->fetch(FetchRequest(Item)).size(), 3);
}

// A full save after a partial one still writes the leftover edit to A together with the new change
// to S.
TEST_F(StoreSaveObjectsTest, aLaterFullSaveWritesWhatWasLeftPending)
{
    ManagedObject* edited = addItem(QStringLiteral("A"), 1);
    ASSERT_FALSE(context()->save());
    edited->setValue(Title, QStringLiteral("Kept"));
    ManagedObject* side = addItem(QStringLiteral("S"), 2);
    ASSERT_FALSE(context()->saveObjects({side}));
    side->setValue(Title, QStringLiteral("Side again"));
    ASSERT_FALSE(context()->save());
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_EQ(savedTitles(), (QMap<QString, QString>{{QStringLiteral("A"), QStringLiteral("Kept")},
                                                     {QStringLiteral("S"), QStringLiteral("Side again")}}));
}

TEST_F(StoreSaveObjectsTest, savingUnchangedOrForeignObjectsWritesNothing)
{
    ManagedObject* saved = addItem(QStringLiteral("A"), 1);
    ASSERT_FALSE(context()->save());
    const qint64 token = context()->currentQueryGenerationToken().historyToken;
    // A saved object has no changes and a null entry is skipped, so the unchanged history token
    // shows that no transaction was written.
    ASSERT_FALSE(context()->saveObjects({saved, nullptr}));
    EXPECT_EQ(context()->currentQueryGenerationToken().historyToken, token);
}

TEST_F(StoreSaveObjectsTest, eachObjectIsWrittenOnceNewOnesFirstInTheOrderGiven)
{
    ManagedObject* edited = addItem(QStringLiteral("E"), 1);
    ManagedObject* doomed = addItem(QStringLiteral("D"), 2);
    ASSERT_FALSE(context()->save());
    const qint64 token = context()->currentQueryGenerationToken().historyToken;
    edited->setValue(Title, QStringLiteral("Edited"));
    context()->deleteObject(doomed);
    ManagedObject* first = addItem(QStringLiteral("B"), 3);
    ManagedObject* second = addItem(QStringLiteral("A"), 4);
    // The list repeats every object and mixes kinds; the history must still show one transaction
    // with each object once.
    ASSERT_FALSE(context()->saveObjects({doomed, second, edited, first, second, doomed, edited, first}));

    const PersistentHistory::Result history = context()->fetchHistoryAfterToken(token);
    ASSERT_EQ(history.transactions.size(), 1);
    QStringList written;
    for (const HistoryChange& change : history.transactions.first().changes)
        written << change.uniqueIdentifier + QString::number(int(change.changeType));
    const auto row = [](const char* uid, HistoryChangeType type) {
        return QString::fromLatin1(uid) + QString::number(int(type));
    };
    // New objects come first in the order they are first listed ("A" before "B"), then the update,
    // then the delete.
    EXPECT_EQ(written, QStringList({row("A", HistoryChangeType::Insert), row("B", HistoryChangeType::Insert),
                                    row("E", HistoryChangeType::Update), row("D", HistoryChangeType::Delete)}));
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_EQ(savedTitles(), (QMap<QString, QString>{{QStringLiteral("A"), QStringLiteral("Title A")},
                                                     {QStringLiteral("B"), QStringLiteral("Title B")},
                                                     {QStringLiteral("E"), QStringLiteral("Edited")}}));
}

// Each kind alone is a save: a changed record, a deleted one. Records of another context are never this one's to
// write, however they stand there.
TEST_F(StoreSaveObjectsTest, anUpdateOrADeleteAloneIsSavedAndForeignRecordsNever)
{
    ManagedObject* edited = addItem(QStringLiteral("E"), 1);
    ManagedObject* doomed = addItem(QStringLiteral("D"), 2);
    ASSERT_FALSE(context()->save());
    edited->setValue(Title, QStringLiteral("Edited"));
    context()->deleteObject(doomed);
    ASSERT_FALSE(context()->saveObjects({edited}));
    EXPECT_EQ(savedTitles().value(QStringLiteral("E")), QStringLiteral("Edited"));
    ASSERT_FALSE(context()->saveObjects({doomed}));
    EXPECT_FALSE(savedTitles().contains(QStringLiteral("D")));
    EXPECT_FALSE(context()->hasChanges());

    // An object inserted in another container's context is ignored by both saveObjects and
    // deleteObjects here: it stays inserted and pending there and never reaches the file.
    const std::unique_ptr<PersistentContainer> second = openSecond();
    ManagedObject* foreign = second->viewContext()->insertNewObject(Item);
    foreign->setValue(Uid, QStringLiteral("F"));
    ASSERT_FALSE(context()->saveObjects({foreign}));
    context()->deleteObjects({foreign});
    EXPECT_TRUE(foreign->isInserted());
    EXPECT_EQ(second->viewContext()->insertedObjects(), QList<ManagedObject*>({foreign}));
    EXPECT_FALSE(savedTitles().contains(QStringLiteral("F")));
}

TEST_F(StoreSaveObjectsTest, deletingManyObjectsTakesBackNewOnesAndMarksSavedOnes)
{
    // Nothing to delete changes nothing, and tells no observer to fetch again.
    QSignalSpy changed(context(), &ManagedObjectContext::objectsDidChange);
    context()->deleteObjects({nullptr});
    // Processing events lets any queued change signal arrive, so a zero count means none was sent.
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 0);

    ManagedObject* saved = addItem(QStringLiteral("S"), 1);
    ASSERT_FALSE(context()->save());
    ManagedObject* kept = addItem(QStringLiteral("K"), 2);
    ManagedObject* first = addItem(QStringLiteral("F"), 3);
    ManagedObject* second = addItem(QStringLiteral("G"), 4);
    // F is listed twice and a null is mixed in; unsaved F and G leave the inserted list instead of
    // joining the deleted list, while saved S is marked for deletion.
    context()->deleteObjects({first, nullptr, saved, second, first});
    EXPECT_EQ(context()->insertedObjects(), QList<ManagedObject*>({kept}));
    EXPECT_EQ(context()->deletedObjects(), QList<ManagedObject*>({saved}));
    EXPECT_TRUE(first->isDeleted());
    EXPECT_TRUE(second->isDeleted());
    EXPECT_TRUE(saved->isDeleted());
    ASSERT_FALSE(context()->save());
    // Only K survives the save, since F and G were never written and S's row is removed.
    EXPECT_EQ(savedTitles(), (QMap<QString, QString>{{QStringLiteral("K"), QStringLiteral("Title K")}}));
}

TEST_F(StoreSaveObjectsTest, valuesComeInSortOrderAndSeePendingChanges)
{
    addItem(QStringLiteral("A"), 3);
    addItem(QStringLiteral("B"), 1);
    ManagedObject* c = addItem(QStringLiteral("C"), 2);
    ASSERT_FALSE(context()->save());
    FetchRequest request(Item);
    // False sorts displayOrder descending, which gives A(3), C(2), B(1).
    request.setSortDescriptors({{Order, false}});
    // The integer attribute comes back as qint64 in each row.
    EXPECT_EQ(context()->fetchValues(request, {Uid, Order}), (QList<QVariantList>{{QStringLiteral("A"), qint64(3)},
                                                                                  {QStringLiteral("C"), qint64(2)},
                                                                                  {QStringLiteral("B"), qint64(1)}}));
    // C gets order 9 and is then deleted, and D is inserted unsaved with order 5; the read must
    // sort D in and leave C out despite its higher order.
    c->setValue(Order, 9);
    context()->deleteObject(c);
    addItem(QStringLiteral("D"), 5);
    QStringList seen;
    // The callback form streams rows one at a time, and returning true asks for the next row.
    ASSERT_TRUE(context()->fetchValues(request, {Uid}, [&seen](const QVariantList& row) {
        seen.append(row[0].toString());
        return true;
    }));
    EXPECT_EQ(seen, QStringList({QStringLiteral("D"), QStringLiteral("A"), QStringLiteral("B")}));
}

TEST_F(StoreSaveObjectsTest, readingValuesStopsWhenAsked)
{
    for (int i = 0; i < 10; ++i)
        addItem(QString::number(i), i);
    ASSERT_FALSE(context()->save());
    FetchRequest request(Item);
    request.setSortDescriptors({{Order, true}});
    int rows = 0;
    // The callback returns false on its third call, so exactly three rows are delivered; stopping
    // early still counts as a successful read.
    ASSERT_TRUE(context()->fetchValues(request, {Order}, [&rows](const QVariantList&) { return ++rows < 3; }));
    EXPECT_EQ(rows, 3);
}

TEST_F(StoreSaveObjectsTest, unknownKeyOrBadPredicateFailsTheRead)
{
    addItem(QStringLiteral("A"), 1);
    ASSERT_FALSE(context()->save());
    StoreError error;
    // An unknown attribute yields an empty result and fills the error message.
    EXPECT_TRUE(context()->fetchValues(FetchRequest(Item), {QStringLiteral("nope")}, &error).isEmpty());
    EXPECT_FALSE(error.message.isEmpty());
    FetchRequest bad(Item);
    // The malformed operator makes the predicate unparseable, so this read fails the same way.
    bad.setPredicate(QStringLiteral("title ==== 'x'"));
    StoreError predicateError;
    EXPECT_TRUE(context()->fetchValues(bad, {Uid}, &predicateError).isEmpty());
    EXPECT_FALSE(predicateError.message.isEmpty());
}

} // namespace
