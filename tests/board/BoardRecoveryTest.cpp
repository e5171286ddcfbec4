/*
 * Checks how card words left in autosave snapshots after a crash or a forced exit are recovered.
 * Snapshots are put on disk through AutoSaveController's own timer, into a primary or a secondary
 * slot per project. They are then read by three roads: the board's restore alert,
 * BoardRecovery::resolve, which finds the card and folder a snapshot belongs to, and CardOpener's
 * reopening of a secondary snapshot over a host screen. Many tests drive the real editors through
 * BoardEditorOpener, type, force a look of the editor's snapshot timer, save or discard. They then
 * check the store through a separate SQLite connection and the snapshot files on disk. The last
 * two tests, built only when a child program path is defined, end a separate process mid-typing
 * and recover what it left.
 */
#include "BoardTestFixture.h"
#include "StoredRows.h"

#include "board/BoardEditorOpener.h"
#include "board/BoardRecovery.h"
#include "board/CardOpener.h"
#include "core/AutoSaveController.h"
#include "core/ProjectItemDocument.h"
#include "dialogs/RelativeDateFormatter.h"
#include "editors/EditorCommands.h"
#include "editors/EditorPrompts.h"
#include "editors/KuvBaseSketch.h"
#include "editors/PvEditViewController.h"
#include "editors/PvSummaryEditViewController.h"
#include "platform/BarButtonItem.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/SerialQueue.h"
#include "platform/ink/InkCanvas.h"
#include "platform/ink/InkDrawing.h"
#include "platform/ink/InkReader.h"
#include "platform/ink/InkWriter.h"
#include "richtext/PvTextView.h"
#include "richtext/RichTextDocumentFormat.h"

#include <QProcess>
#include <QTextDocument>
#include <csignal>

namespace {

class BoardRecoveryTest : public BoardTestFixture {
protected:
    // Runs after each test: closes any editor still presented, lets its deferred deletions run,
    // and only then removes both snapshot slots, so no words carry over into the next test.
    ~BoardRecoveryTest() override
    {
        if (board->presentedViewController())
            board->dismiss(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AutoSaveController::deleteAutoSaveWithProjectId(project, false);
        AutoSaveController::deleteAutoSaveWithProjectId(project, true);
    }

    // Puts a snapshot on disk the way an editor does, through the snapshot timer.
    void writeSnapshot(const QVariantMap& snapshot, bool secondary = false)
    {
        // A controller of its own ticks every 0.01 seconds and writes the map the callback
        // returns; the helper waits until the slot can be read back, then stops the timer, so the
        // file exists when it returns. secondary picks the second slot.
        AutoSaveController controller;
        controller.setSaveInterval(0.01);
        controller.startSaveTimer(project, secondary, [snapshot] { return snapshot; });
        controller.setAutoSave(true);
        ASSERT_TRUE(
            waitFor([&] { return AutoSaveController::hasAutoSaveWithProjectId(project, secondary).has_value(); }));
        controller.stopSaveTimer();
    }
    // Builds a snapshot map as an editor writes one: the words as rich-text data of a plain
    // document, the text format, and a save time one hour after now.
    QVariantMap snapshotOf(const QString& itemId, const QString& parentId, qint64 type, const QString& title,
                           const QString& words = QStringLiteral("Words from before the crash"))
    {
        QTextDocument body;
        body.setPlainText(words);
        QVariantMap snapshot{{AutoSaveController::kProjectIdKey, project},
                             {AutoSaveController::kParentItemIdKey, parentId},
                             {AutoSaveController::kProjectItemIdKey, itemId},
                             {AutoSaveController::kContentKey, *RichTextDocumentFormat::getData(body, 1.0)},
                             {AutoSaveController::kItemTypeKey, type},
                             {AutoSaveController::kItemFormatKey, ProjectItemFormats::Text},
                             {AutoSaveController::kItemSaveDateKey, QDateTime::currentDateTime().addSecs(3600)}};
        // Only a null title leaves the key out: QString() gives a snapshot without a title, while
        // an empty but non-null string would still insert one.
        if (!title.isNull())
            snapshot.insert(AutoSaveController::kTitleKey, title);
        return snapshot;
    }
    // The first presented alert carrying the recovery title, or null when none is up.
    Alert* restoreAlert() const
    {
        for (Alert* alert : Alert::presented()) {
            if (alert->title() == BoardRecovery::AlertTitle)
                return alert;
        }
        return nullptr;
    }
    ProjectItem* deepCard() const { return item(QStringLiteral("Deep")); }
    Alert* alertTitled(const QString& title) const
    {
        for (Alert* alert : Alert::presented()) {
            if (alert->title() == title)
                return alert;
        }
        return nullptr;
    }
    // The popup editor the board shows, once its card is loaded.
    PvSummaryEditViewController* shownPopup() const
    {
        // The board presents editors inside a navigation controller; the top controller must be a
        // summary editor whose content finishes loading, otherwise null, also when the wait runs
        // out.
        auto* navigation = qobject_cast<NavigationController*>(board->presentedViewController());
        auto* editor =
            qobject_cast<PvSummaryEditViewController*>(navigation ? navigation->topViewController() : nullptr);
        return editor && waitFor([editor] { return editor->contentLoaded(); }) ? editor : nullptr;
    }
    static void typeInto(PvBaseEditor* editor, const QString& text)
    {
        // Moves to the end first so the keys append to the card's words instead of landing
        // wherever the caret was.
        editor->editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor->editor(), text);
    }
    // One look of the editor's snapshot timer, now rather than after its ten seconds.
    template <class Editor> static void tick(Editor* editor)
    {
        // Takes over the editor's own snapshot controller with a 0.01-second interval, so one look
        // happens now.
        AutoSaveController* snapshots = editor->autoSaveController();
        ASSERT_NE(snapshots, nullptr);
        // The count lives in a shared int that the stored callback co-owns, so the callback never
        // refers into this helper's frame.
        auto looks = std::make_shared<int>(0);
        snapshots->setSaveInterval(0.01);
        snapshots->startSaveTimer(snapshots->projectId(), snapshots->isSecondary(), [editor, looks] {
            ++*looks;
            return cardSnapshotOf(editor);
        });
        snapshots->setAutoSave(true);
        ASSERT_TRUE(waitFor([&] { return *looks > 0; }));
        snapshots->stopSaveTimer();
        // Waits for the queued disk write, so checks made right after tick see the file as
        // written.
        AutoSaveController::snapshotQueue().waitForDone();
    }
    // Overloads pick, by the editor's static type, the snapshot a text editor or a sketch writes.
    static QVariantMap cardSnapshotOf(PvBaseEditor* editor) { return editor->cardSnapshot(); }
    static QVariantMap cardSnapshotOf(KuvBaseSketch* editor) { return editor->autoSaveSnapshot(); }
    static bool saveOf(PvBaseEditor* editor)
    {
        // Save reports through saveFinished; the result is true only when the signal came within
        // the wait and said ok.
        bool finished = false;
        bool saved = false;
        QObject::connect(editor, &PvBaseEditor::saveFinished, [&](bool ok) {
            finished = true;
            saved = ok;
        });
        editor->saveButton()->trigger();
        return waitFor([&] { return finished; }) && saved;
    }
    // The words of the project's primary snapshot on disk, and the card it names.
    QString snapshotOnDisk() const
    {
        // Renders the primary slot as item id, a colon and the plain words, e.g. "ID:Clouds
        // gather"; an empty string when there is no snapshot, and nothing after the colon when the
        // content does not load.
        const std::optional<QVariantMap> snapshot = AutoSaveController::hasAutoSaveWithProjectId(project, false);
        if (!snapshot)
            return QString();
        const RichTextDocumentFormat::LoadResult words =
            RichTextDocumentFormat::loadFrom(snapshot->value(AutoSaveController::kContentKey).toByteArray());
        return snapshot->value(AutoSaveController::kProjectItemIdKey).toString() + u':' +
               (words.document ? words.document->toPlainText() : QString());
    }
    QStringList stored(const QString& sql) const
    {
        // Reads the store file through storedRows rather than the test's context, so only what
        // reached disk counts.
        return storedRows(dir.filePath(QStringLiteral("CardStore.sqlite")), sql.toUtf8().constData());
    }
};

TEST_F(BoardRecoveryTest, restoreCardAlertNamesTheCardAndItsTimeInTheExactWords)
{
    // Deep lives in Chapter; the snapshot names the card, that folder and its title.
    QVariantMap snapshot = snapshotOf(deepCard()->uniqueIdentifier(), chapter, ProjectItemTypes::Idea, "Deep");
    const QDateTime saved(QDate(2026, 3, 14), QTime(9, 26));
    // A fixed save time replaces the hour-ahead default, so the message can be compared word for
    // word through the same formatter.
    snapshot.insert(AutoSaveController::kItemSaveDateKey, saved);
    ASSERT_NO_FATAL_FAILURE(writeSnapshot(snapshot));
    ASSERT_NO_FATAL_FAILURE(appear());
    Alert* alert = restoreAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), QStringLiteral("A card titled \"Deep\" was auto-saved in your last session on ") +
                                    RelativeDateFormatter::mediumDateShortTime(saved) +
                                    QStringLiteral(".  Would you like to recover it?"));
    // Action 0 is Discard and action 1 Recover, the indexes press() uses throughout these tests.
    EXPECT_EQ(alert->actionTitles(), QStringList({QStringLiteral("Discard"), QStringLiteral("Recover")}));
    EXPECT_EQ(alert->objectName(), QStringLiteral("restoreCardAlert"));
    // While it is up, it is the one offer.
    EXPECT_FALSE(board->recovery().offerIfSnapshot());
    EXPECT_EQ(Alert::presented().size(), 1);
}

TEST_F(BoardRecoveryTest, answerToAnOfferWhoseBoardHasGoneTouchesNothing)
{
    ASSERT_NO_FATAL_FAILURE(
        writeSnapshot(snapshotOf(deepCard()->uniqueIdentifier(), chapter, ProjectItemTypes::Idea, "Deep")));
    // The alert belongs to the window; the board inside it may go while the offer is still up.
    QWidget window;
    window.resize(1040, 700);
    window.show();
    ASSERT_TRUE(hasTheKeys(&window));
    // Each answer is tried on a fresh board, deleted after its alert is up and before the answer
    // is given.
    for (const int answer : {0, 1}) {
        SCOPED_TRACE(answer == 0 ? "Discard" : "Recover");
        auto* gone = new PvCardViewController(context(), &window);
        gone->setCurrentProjectId(project);
        gone->setCurrentFolderId(ItemIds::Top);
        gone->setCardOpening(opening);
        gone->resize(1040, 700);
        gone->show();
        // Appearing is what makes the board look for a snapshot and raise the alert.
        ViewController::transitionAppearance(gone, true, false);
        Alert* alert = nullptr;
        ASSERT_TRUE(waitFor([&] { return (alert = restoreAlert()) != nullptr; }));
        ViewController::transitionAppearance(gone, false, false);
        delete gone;
        // Flushes deferred deletions, so the board is really gone before its alert is answered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(press(alert, answer));
        // Neither answer opened anything or removed the snapshot; the words stay for a later
        // offer.
        EXPECT_TRUE(opening->recovered.isEmpty());
        EXPECT_TRUE(AutoSaveController::hasAutoSaveWithProjectId(project, false)) << "the words went unseen";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_TRUE(giveTheKeysBack(app->window()));
}

TEST_F(BoardRecoveryTest, boardThatClimbsFromAFolderGoneWhileItWasCoveredStillOffersTheWords)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    // No snapshot exists yet, so the board's first appearance offers nothing.
    ASSERT_EQ(restoreAlert(), nullptr);
    clickRow(rowOf(QStringLiteral("Part One")));
    clickRow(rowOf(QStringLiteral("Chapter")));
    ASSERT_EQ(board->currentFolderId(), chapter);
    const QString deepId = deepCard()->uniqueIdentifier();
    // While an editor covers the board, a snapshot is left and the folder shown is deleted.
    ViewController::transitionAppearance(board, false, false);
    ASSERT_NO_FATAL_FAILURE(writeSnapshot(snapshotOf(deepId, chapter, ProjectItemTypes::Idea, QStringLiteral("Deep"))));
    DbHelpers::deleteItem(context(), chapter);
    ASSERT_FALSE(context()->save());
    // Reappearing finds Chapter gone, climbs to Part One, and must still look for the waiting
    // snapshot.
    ViewController::transitionAppearance(board, true, false);
    EXPECT_EQ(board->currentFolderId(), partOne);
    EXPECT_NE(restoreAlert(), nullptr) << "the board climbed and forgot the words waiting to be recovered";
}

TEST_F(BoardRecoveryTest, snapshotWithoutTitleOrDateReadsUntitledAndNothingAfterOn)
{
    // A null item id and a null title, so the map carries no title key; the save date is taken out
    // next.
    QVariantMap snapshot = snapshotOf(QString(), ItemIds::Top, ProjectItemTypes::Idea, QString());
    snapshot.remove(AutoSaveController::kItemSaveDateKey);
    // The missing title reads as Untitled, and the missing date leaves nothing between "on" and
    // the full stop.
    EXPECT_EQ(BoardRecovery::message(snapshot),
              QStringLiteral("A card titled \"Untitled\" was auto-saved in your last session on .  Would you like "
                             "to recover it?"));
}

TEST_F(BoardRecoveryTest, discardTakesItsOwnSnapshotAndOffersAPeekedCardsWordsInTurn)
{
    // The primary first: asked for while missing, it would take the secondary over.
    ASSERT_NO_FATAL_FAILURE(writeSnapshot(snapshotOf(QString(), ItemIds::Top, ProjectItemTypes::Idea, "Two")));
    ASSERT_NO_FATAL_FAILURE(writeSnapshot(snapshotOf(QString(), ItemIds::Top, ProjectItemTypes::Idea, "One"), true));
    // Both slots are on disk before the board appears.
    ASSERT_TRUE(AutoSaveController::autoSaveExists(project, true));
    ASSERT_NO_FATAL_FAILURE(appear());
    ASSERT_TRUE(AutoSaveController::hasAutoSaveWithProjectId(project, true)) << "both snapshots wait for the answer";
    Alert* alert = restoreAlert();
    ASSERT_NE(alert, nullptr);
    // The primary slot is offered first.
    EXPECT_TRUE(alert->message().contains(QStringLiteral("\"Two\"")));
    // Discarding the primary removes only its own slot; the secondary's words, never shown, are
    // offered next.
    ASSERT_TRUE(press(alert, 0));
    // The peeked card's words were never shown: they are offered next, under their own title.
    Alert* next = restoreAlert();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->message().contains(QStringLiteral("\"One\""))) << next->message().toStdString();
    EXPECT_EQ(Alert::presented().size(), 1);
    ASSERT_TRUE(press(next, 0));
    EXPECT_EQ(restoreAlert(), nullptr);
    EXPECT_FALSE(AutoSaveController::hasAutoSaveWithProjectId(project, true));
    EXPECT_FALSE(AutoSaveController::hasAutoSaveWithProjectId(project, false));
    // Two discards and no card was handed to the opener.
    EXPECT_TRUE(opening->recovered.isEmpty());
}

TEST_F(BoardRecoveryTest, recoverFindsTheCardInAnotherFolderAndLeavesTheSnapshotToTheEditor)
{
    ProjectItem* deep = deepCard();
    // The snapshot still names the folder the card was in; it has been moved to the top since.
    ASSERT_NO_FATAL_FAILURE(
        writeSnapshot(snapshotOf(deep->uniqueIdentifier(), partOne, ProjectItemTypes::Idea, "Deep")));
    // The card moves into Chapter after the snapshot was written naming Part One.
    deep->setParentItemId(chapter);
    context()->save();
    ASSERT_NO_FATAL_FAILURE(appear());
    ASSERT_FALSE(board->cards().contains(deep)) << "the board's list is the top level, not the card's folder";
    Alert* alert = restoreAlert();
    ASSERT_NE(alert, nullptr);
    // Recover hands the opener the stored card and the folder it is in now, Chapter, not the Part
    // One the snapshot names.
    ASSERT_TRUE(press(alert, 1));
    ASSERT_EQ(opening->recovered.size(), 1);
    const CardOpening::RecoveredCard& card = opening->recovered.first();
    EXPECT_EQ(card.item, deep);
    EXPECT_EQ(card.folderId, chapter);
    EXPECT_EQ(card.itemType, ProjectItemTypes::Idea);
    EXPECT_TRUE(AutoSaveController::hasAutoSaveWithProjectId(project, false)) << "the editor owns it now";
}

TEST_F(BoardRecoveryTest, cardThatIsGoneComesBackAsANewCardInItsFolderOrAtTheTop)
{
    const QVariantMap inChapter = snapshotOf(QStringLiteral("GONE"), chapter, ProjectItemTypes::Idea, "Gone");
    // An item id with no row in the store gives no card; the folder named, Chapter, exists, so the
    // new card goes there.
    CardOpening::RecoveredCard card = BoardRecovery::resolve(context(), project, inChapter);
    EXPECT_EQ(card.item, nullptr);
    EXPECT_EQ(card.folderId, chapter);

    // A parent that names a card, not a folder, puts the new card at the top.
    const QVariantMap inACard =
        snapshotOf(QStringLiteral("GONE"), deepCard()->uniqueIdentifier(), ProjectItemTypes::Idea, "Gone");
    // Here the parent is the Deep card, so the folder falls back to the top and the snapshot's own
    // parent id is rewritten to match.
    card = BoardRecovery::resolve(context(), project, inACard);
    EXPECT_EQ(card.item, nullptr);
    EXPECT_EQ(card.folderId, ItemIds::Top);
    EXPECT_EQ(card.snapshot.value(AutoSaveController::kParentItemIdKey).toString(), ItemIds::Top);

    ProjectItem* folder = DbHelpers::getItem(context(), chapter);
    // With Chapter deleted, the first snapshot points at a folder no longer there, and its card
    // also goes to the top.
    context()->deleteObject(folder);
    context()->save();
    card = BoardRecovery::resolve(context(), project, inChapter);
    EXPECT_EQ(card.item, nullptr);
    EXPECT_EQ(card.folderId, ItemIds::Top);
    EXPECT_EQ(card.snapshot.value(AutoSaveController::kParentItemIdKey).toString(), ItemIds::Top);
}

TEST_F(BoardRecoveryTest, withoutAStoreTheCardComesBackNewAtTheTopWithItsWords)
{
    const QVariantMap snapshot = snapshotOf(deepCard()->uniqueIdentifier(), chapter, ProjectItemTypes::Idea, "Deep");
    // Without a store nothing can be looked up: no card, the top level, and the words handed on
    // unchanged.
    const CardOpening::RecoveredCard card = BoardRecovery::resolve(nullptr, project, snapshot);
    EXPECT_EQ(card.item, nullptr);
    EXPECT_EQ(card.folderId, ItemIds::Top);
    EXPECT_EQ(card.snapshot.value(AutoSaveController::kContentKey), snapshot.value(AutoSaveController::kContentKey));
}

TEST_F(BoardRecoveryTest, identifierFromTheSnapshotIsBoundNeverSplicedIntoTheQuery)
{
    // The value carries quotes and an OR clause of its own; the checks pass only if the whole
    // string is compared as one identifier, which matches no row.
    const QString hostile = QStringLiteral("x') OR (uniqueIdentifier != 'x");
    const CardOpening::RecoveredCard card =
        BoardRecovery::resolve(context(), project, snapshotOf(hostile, hostile, ProjectItemTypes::Idea, "Evil"));
    EXPECT_EQ(card.item, nullptr);
    EXPECT_EQ(card.folderId, ItemIds::Top);

    // The same identifier through the secondary road: the editor must open a new card rather than
    // one picked by the text of the id.
    ASSERT_NO_FATAL_FAILURE(writeSnapshot(snapshotOf(hostile, ItemIds::Top, ProjectItemTypes::Idea, "Evil"), true));
    ViewController host;
    host.resize(800, 600);
    host.show();
    ASSERT_TRUE(hasTheKeys(&host));
    auto* editor = qobject_cast<PvSummaryEditViewController*>(
        CardOpener::openSecondaryCardFromAutoSaveWithController(&host, context(), project, {}, {}));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->currentObject(), nullptr) << "the identifier matched a card it does not name";
    ASSERT_TRUE(hasTheKeys(editor->window()));
    // Dismissing the host closes the editor before the keys go back to the app window.
    host.dismiss(false);
    ASSERT_TRUE(giveTheKeysBack(app->window()));
}

TEST_F(BoardRecoveryTest, secondarySnapshotReopensItsCardInThePopupAsTheSecondaryCard)
{
    ProjectItem* deep = deepCard();
    ASSERT_NO_FATAL_FAILURE(
        writeSnapshot(snapshotOf(deep->uniqueIdentifier(), chapter, ProjectItemTypes::Idea, "Deep", "Deeper"), true));
    // A primary editor is the host; asking the board would take the secondary snapshot over as its own.
    ViewController host;
    host.resize(800, 600);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(hasTheKeys(&host));
    // Without a screen to open over, or without a store, nothing opens and the words wait for the next ask.
    EXPECT_EQ(
        CardOpener::openSecondaryCardFromAutoSaveWithController(nullptr, context(), project, {}, board->cardProps()),
        nullptr);
    EXPECT_EQ(CardOpener::openSecondaryCardFromAutoSaveWithController(&host, nullptr, project, {}, board->cardProps()),
              nullptr);
    // The failed asks left the secondary snapshot in place.
    EXPECT_TRUE(AutoSaveController::autoSaveExists(project, true));
    ViewController* shown =
        CardOpener::openSecondaryCardFromAutoSaveWithController(&host, context(), project, {}, board->cardProps());
    auto* editor = qobject_cast<PvSummaryEditViewController*>(shown);
    ASSERT_NE(editor, nullptr);
    // The words shown stay guarded by their snapshot until they are saved or discarded.
    EXPECT_TRUE(AutoSaveController::autoSaveExists(project, true));
    EXPECT_EQ(editor->currentObject(), deep);
    // The reopened card is marked secondary, with saving deferred and its font size fixed.
    EXPECT_TRUE(editor->isSecondaryCard());
    EXPECT_TRUE(editor->deferSave());
    EXPECT_TRUE(editor->preventFontSizeChange());
    ASSERT_TRUE(waitFor([&] { return editor->contentLoaded(); }));
    // The editor shows the snapshot's words, not the stored card's, and counts them as a change
    // until saved.
    EXPECT_EQ(editor->editor()->toPlainText(), QStringLiteral("Deeper"));
    EXPECT_TRUE(editor->cardChanged());
    ASSERT_TRUE(hasTheKeys(editor->window()));

    host.dismiss(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Removing the slot by hand leaves nothing to offer.
    AutoSaveController::deleteAutoSaveWithProjectId(project, true);
    // With no words waiting, asking again opens nothing over the screen.
    ASSERT_TRUE(waitFor([&] { return !host.presentedViewController(); }));
    EXPECT_EQ(
        CardOpener::openSecondaryCardFromAutoSaveWithController(&host, context(), project, {}, board->cardProps()),
        nullptr);
    EXPECT_EQ(host.presentedViewController(), nullptr);
    ASSERT_TRUE(giveTheKeysBack(app->window()));
}

TEST_F(BoardRecoveryTest, secondarySnapshotTheStoryCardCannotReopenComesBackAsACardOfItsOwn)
{
    ProjectItem* deep = deepCard();
    ViewController host;
    host.resize(800, 600);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(hasTheKeys(&host));
    // A card deleted meanwhile, and one made over the editor and never stored, come back as cards of their own in
    // a folder that exists: left waiting, their words would keep every card opened over the editor from being
    // snapshotted. Their Save stores them, and their snapshot goes.
    // A card of a format this build does not know (a newer version's) opens as text, as the board's own recovery
    // opens it.
    context()->deleteObject(deep);
    context()->save();
    const QString deepId = deep->uniqueIdentifier();
    // A format value the test treats as one this build has no editor for.
    constexpr qint64 NewerFormat = 7;
    // Three snapshots in turn: a deleted card's id, no id, and no id with the unknown format.
    for (const auto& [itemId, format, words] :
         {std::tuple{deepId, ProjectItemFormats::Text, QStringLiteral("Deeper still")},
          std::tuple{QString(), ProjectItemFormats::Text, QStringLiteral("Never stored")},
          std::tuple{QString(), NewerFormat, QStringLiteral("From a newer version")}}) {
        SCOPED_TRACE(words.toStdString());
        QVariantMap snapshot = snapshotOf(itemId, chapter, ProjectItemTypes::Idea, QStringLiteral("Deep"), words);
        // Overrides the text format that snapshotOf sets.
        snapshot.insert(AutoSaveController::kItemFormatKey, format);
        ASSERT_NO_FATAL_FAILURE(writeSnapshot(snapshot, true));
        auto* recovered = qobject_cast<PvSummaryEditViewController*>(
            CardOpener::openSecondaryCardFromAutoSaveWithController(&host, context(), project, {}, board->cardProps()));
        ASSERT_NE(recovered, nullptr);
        EXPECT_EQ(recovered->currentObject(), nullptr);
        EXPECT_TRUE(recovered->isSecondaryCard());
        ASSERT_TRUE(waitFor([&] { return recovered->contentLoaded(); }));
        EXPECT_EQ(recovered->editor()->toPlainText(), words);
        EXPECT_TRUE(recovered->cardChanged());
        // The editor owns the slot, so its own Save or Discard is what removes it.
        EXPECT_TRUE(recovered->autoSaveController()->ownsSnapshot());
        ASSERT_TRUE(hasTheKeys(recovered->window()));
        // Save stores a new row carrying the snapshot's words as summary, filed in Chapter under
        // the snapshot's type, format and title.
        ASSERT_TRUE(saveOf(recovered));
        // The query joins parent id, item type, item format and title with colons into one string
        // per matching card.
        EXPECT_EQ(stored(QStringLiteral("SELECT parentItemId || ':' || itemType || ':' || itemFormat || ':' || title "
                                        "FROM ProjectItem WHERE summary = '%1'")
                             .arg(words)),
                  QStringList{chapter + QStringLiteral(":4:0:Deep")});
        // Waits for the queued removal before checking that the slot is gone.
        AutoSaveController::snapshotQueue().waitForDone();
        EXPECT_FALSE(AutoSaveController::autoSaveExists(project, true));
        // Save also closes the editor, leaving the host free for the next case.
        ASSERT_TRUE(waitFor([&] { return !host.presentedViewController(); }));
        ASSERT_TRUE(hasTheKeys(&host));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Words the text editor cannot show still open a new card of their own kind, and are kept aside.
    static const char unreadableBytes[] = "bplist00\x00\x01\x02 not an archive";
    QVariantMap damaged = snapshotOf(QString(), chapter, ProjectItemTypes::Person, QStringLiteral("Harbour master"));
    // Bytes no reader here accepts become the content; sizeof minus one drops the literal's
    // terminating zero.
    damaged.insert(AutoSaveController::kContentKey, QByteArray(unreadableBytes, sizeof(unreadableBytes) - 1));
    ASSERT_NO_FATAL_FAILURE(writeSnapshot(damaged, true));
    auto* person = qobject_cast<PvSummaryEditViewController*>(
        CardOpener::openSecondaryCardFromAutoSaveWithController(&host, context(), project, {}, board->cardProps()));
    ASSERT_NE(person, nullptr);
    ASSERT_TRUE(waitFor([&] { return person->contentLoaded(); }));
    Alert* error = alertTitled(EditorPrompts::UnreadableTitle);
    ASSERT_NE(error, nullptr);
    // Once the error is dismissed the editor still holds a new card of the snapshot's Person type
    // in Chapter, and the unreadable slot has been moved aside.
    ASSERT_TRUE(press(error, 0));
    EXPECT_EQ(person->currentItemType(), ProjectItemTypes::Person);
    EXPECT_EQ(person->currentFolderId(), chapter);
    EXPECT_FALSE(AutoSaveController::autoSaveExists(project, true));
    // The aside copy sits beside the slot under its path plus AsideSuffix; QFile::remove both
    // proves that it exists and cleans it up.
    const QString keptAside = *AutoSaveController::autoSavePath(project, true) + AutoSaveController::AsideSuffix;
    EXPECT_TRUE(QFile::remove(keptAside));
    host.dismiss(false);
    ASSERT_TRUE(waitFor([&] { return !host.presentedViewController(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A stored card of a format no editor here can keep whole opens nothing; its words are kept aside rather than
    // left waiting in front of every card opened over the editor.
    ProjectItem* inside = item(QStringLiteral("Inside"));
    // Inside's stored format becomes the unknown one.
    inside->setItemFormat(NewerFormat);
    ASSERT_FALSE(context()->save());
    ASSERT_NO_FATAL_FAILURE(
        writeSnapshot(snapshotOf(inside->uniqueIdentifier(), chapter, ProjectItemTypes::Story, "Inside"), true));
    // The slot's bytes are read first, so the aside copy can be compared byte for byte.
    QFile waiting(*AutoSaveController::autoSavePath(project, true));
    ASSERT_TRUE(waiting.open(QIODevice::ReadOnly));
    const QByteArray bytes = waiting.readAll();
    // No editor opens, the slot is emptied, and its exact bytes move to the aside file.
    EXPECT_EQ(
        CardOpener::openSecondaryCardFromAutoSaveWithController(&host, context(), project, {}, board->cardProps()),
        nullptr);
    EXPECT_FALSE(AutoSaveController::autoSaveExists(project, true));
    QFile aside(waiting.fileName() + AutoSaveController::AsideSuffix);
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), bytes);
    aside.remove();
    ASSERT_TRUE(giveTheKeysBack(app->window()));
}

TEST_F(BoardRecoveryTest, sketchOfAPersonThatIsGoneOpensInThePersonColoursAndIsSavedBackAsAPerson)
{
    // A drawing of one two-point stroke, encoded as the snapshot's content.
    InkDrawing drawing;
    InkStroke stroke(InkKind::Pen, Qt::black, 4.0f);
    stroke.append(InkPoint{300, 300, 1, 0});
    stroke.append(InkPoint{400, 350, 1, 0.1f});
    drawing.append(stroke);
    QVariantMap snapshot =
        snapshotOf(QStringLiteral("GONE"), ItemIds::Top, ProjectItemTypes::Person, QStringLiteral("Harbour master"));
    snapshot.insert(AutoSaveController::kItemFormatKey, ProjectItemFormats::Sketch);
    snapshot.insert(AutoSaveController::kContentKey, *InkWriter::encode(drawing));
    snapshot.insert(AutoSaveController::kMimeTypeKey, DocumentMimeTypes::Drawing);
    ASSERT_NO_FATAL_FAILURE(writeSnapshot(snapshot));
    // The real opener, so Recover shows an actual sketch editor.
    board->setCardOpening(std::make_shared<BoardEditorOpener>());
    ASSERT_NO_FATAL_FAILURE(appear());
    Alert* alert = restoreAlert();
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(press(alert, 1));
    auto* navigation = qobject_cast<NavigationController*>(board->presentedViewController());
    ASSERT_NE(navigation, nullptr);
    auto* sketch = qobject_cast<KuvBaseSketch*>(navigation->topViewController());
    ASSERT_NE(sketch, nullptr);
    ASSERT_TRUE(waitFor([&] { return sketch->contentLoaded(); }));
    EXPECT_EQ(sketch->currentObject(), nullptr);
    // With no stored card the sheet is titled after its type.
    EXPECT_EQ(sketch->title(), QStringLiteral("New Person Card"));
    // The sheet wears the card type's colours from the moment it shows, not the Story colours of no type.
    const QColor person = board->cardProps().propForIntCardType(ProjectItemTypes::Person).cardColor();
    // Guards the check below: were the Person and Story colours alike, it would prove nothing.
    ASSERT_NE(person, board->cardProps().propForIntCardType(ProjectItemTypes::Story).cardColor());
    EXPECT_EQ(navigation->navigationBar()->palette().color(QPalette::Window), person);

    bool finished = false;
    bool saved = false;
    QObject::connect(sketch, &KuvBaseSketch::saveFinished, [&](bool ok) {
        finished = true;
        saved = ok;
    });
    sketch->saveButton()->trigger();
    ASSERT_TRUE(waitFor([&] { return finished; }));
    ASSERT_TRUE(saved);
    ProjectItem* card = item(QStringLiteral("Harbour master"));
    ASSERT_NE(card, nullptr);
    // A new identifier, the snapshot's type and the sketch format, filed at the top.
    EXPECT_NE(card->uniqueIdentifier(), QStringLiteral("GONE"));
    EXPECT_EQ(card->itemType(), ProjectItemTypes::Person);
    EXPECT_EQ(card->itemFormat(), ProjectItemFormats::Sketch);
    EXPECT_EQ(card->parentItemId(), ItemIds::Top);
}

TEST_F(BoardRecoveryTest, wordsOfAnUnreadableCardAreShownKeptAndNeverTakenByAnotherCard)
{
    // Its body was rewritten by a copy of the program this one cannot read; a crash left its unsaved words.
    const QString maraId = item(QStringLiteral("Mara"))->uniqueIdentifier();
    // A body document attached to Mara holding bytes no reader here accepts.
    auto* document = context()->insertNew<ProjectItemDocument>();
    document->setUniqueIdentifier(Uuid::uuidString());
    document->setProjectId(project);
    document->setParentItemId(maraId);
    document->setMimetype(DocumentMimeTypes::RichText);
    static const char unreadableBytes[] = "bplist00\x00\x01\x02 not an archive";
    document->setContent(QByteArray(unreadableBytes, sizeof(unreadableBytes) - 1));
    ASSERT_FALSE(context()->save());
    // Reads the body as hex through a separate connection, so its bytes can be compared exactly
    // after the save.
    const QString bodySql = QStringLiteral("SELECT hex(content) FROM ProjectItemDocument WHERE parentItemId = '%1'");
    const QStringList unreadable = stored(bodySql.arg(maraId));
    ASSERT_EQ(unreadable.size(), 1);
    const QString words = QStringLiteral("Words only the crash kept");
    // The snapshot names Mara as a Person card at the top, with words only it holds.
    const QVariantMap lost = snapshotOf(maraId, ItemIds::Top, ProjectItemTypes::Person, QStringLiteral("Mara"), words);
    ASSERT_NO_FATAL_FAILURE(writeSnapshot(lost));
    board->setCardOpening(std::make_shared<BoardEditorOpener>());
    ASSERT_NO_FATAL_FAILURE(appear());

    // Recover shows the words; a tag and Save keep them as a card beside the one no one could read.
    ASSERT_NE(restoreAlert(), nullptr);
    ASSERT_TRUE(press(restoreAlert(), 1));
    PvSummaryEditViewController* mara = shownPopup();
    ASSERT_NE(mara, nullptr);
    ASSERT_NE(alertTitled(EditorPrompts::UnreadableTitle), nullptr);
    // The message meant for recovered words whose card body cannot be read.
    EXPECT_EQ(alertTitled(EditorPrompts::UnreadableTitle)->message(), PvBaseEditor::UnreadableRecoveredMessage);
    ASSERT_TRUE(press(alertTitled(EditorPrompts::UnreadableTitle), 0));
    EXPECT_EQ(mara->editor()->toPlainText(), words);
    // A tag applied before Save lets the stored row be told apart by title and tag.
    mara->commands().applyTag(QStringLiteral("done"));
    ASSERT_TRUE(saveOf(mara));
    ASSERT_TRUE(waitFor([&] { return !board->presentedViewController(); }));
    // Mara's unreadable body stays byte for byte; the words go into a row of their own titled Mara
    // and tagged done.
    EXPECT_EQ(stored(bodySql.arg(maraId)), unreadable);
    EXPECT_EQ(stored(QStringLiteral("SELECT title || ':' || tag FROM ProjectItem WHERE summary = '%1'").arg(words)),
              QStringList{QStringLiteral("Mara:done")});
    EXPECT_EQ(snapshotOnDisk(), QString()) << "the writer decided on the words: they are stored";
    EXPECT_EQ(restoreAlert(), nullptr);

    // A copy of the program that ended with the card open leaves its words again while the board is on screen.
    ASSERT_NO_FATAL_FAILURE(writeSnapshot(lost));
    const QString waiting = maraId + u':' + words;
    ASSERT_EQ(snapshotOnDisk(), waiting);
    // Another card is typed in, looked at by its snapshot timer, and its changes discarded.
    clickRow(rowOf(QStringLiteral("Storm idea")));
    PvSummaryEditViewController* storm = shownPopup();
    ASSERT_NE(storm, nullptr);
    typeInto(storm, QStringLiteral("Clouds"));
    // Storm's look of the timer must not write its own snapshot over the waiting one.
    ASSERT_NO_FATAL_FAILURE(tick(storm));
    EXPECT_EQ(snapshotOnDisk(), waiting) << "another card's tick wrote over the words";
    // Cancel on changed words asks first; action 0 discards them and closes the sheet.
    storm->cancelButton()->trigger();
    ASSERT_NE(alertTitled(EditorPrompts::DiscardChangesTitle), nullptr);
    ASSERT_TRUE(press(alertTitled(EditorPrompts::DiscardChangesTitle), 0));
    ASSERT_EQ(board->presentedViewController(), nullptr);
    // The writer opens it again at once: no offer comes over the sheet while it is up.
    board->cardOpening()->openCard(board, item(QStringLiteral("Storm idea")), rowOf(QStringLiteral("Storm idea")));
    storm = shownPopup();
    ASSERT_NE(storm, nullptr);
    EXPECT_EQ(snapshotOnDisk(), waiting) << "another card's Discard removed the words";
    // Typed in, looked at, saved.
    typeInto(storm, QStringLiteral("Clouds"));
    ASSERT_NO_FATAL_FAILURE(tick(storm));
    EXPECT_EQ(restoreAlert(), nullptr) << "the offer came over the open sheet";
    // Storm's save stores its own words and must leave Mara's snapshot untouched.
    ASSERT_TRUE(saveOf(storm));
    ASSERT_TRUE(waitFor([&] { return !board->presentedViewController(); }));
    EXPECT_EQ(stored(QStringLiteral("SELECT summary FROM ProjectItem WHERE title = 'Storm idea'")),
              QStringList{QStringLiteral("Clouds")});
    EXPECT_EQ(snapshotOnDisk(), waiting) << "another card's save removed the words";
    // The sheet has gone: the words still waiting are offered again, and Recover brings them back.
    ASSERT_TRUE(waitFor([&] { return restoreAlert() != nullptr; }));
    EXPECT_TRUE(restoreAlert()->message().startsWith(QStringLiteral("A card titled \"Mara\"")));
    ASSERT_TRUE(press(restoreAlert(), 1));
    mara = shownPopup();
    ASSERT_NE(mara, nullptr);
    EXPECT_EQ(mara->editor()->toPlainText(), words);
}

TEST_F(BoardRecoveryTest, recoveredWordsNoOneCanShowAreKeptAsideAndTheCardsOwnWordsAreSnapshottedAndStored)
{
    // Lantern is a sketch card with one stroke; Storm idea a text card with its words.
    InkDrawing drawn;
    InkStroke stroke(InkKind::Pen, Qt::black, 4.0f);
    stroke.append(InkPoint{100, 100, 1, 0});
    stroke.append(InkPoint{150, 120, 1, 0.1f});
    drawn.append(stroke);
    const QTextDocument clouds(QStringLiteral("Clouds"));
    // Gives each card a stored body: a sketch body for Lantern and rich text "Clouds" for Storm
    // idea, each with its matching format and mime type.
    for (const auto& [title, format, body] :
         {std::tuple{QStringLiteral("Lantern"), ProjectItemFormats::Sketch, *InkWriter::encode(drawn)},
          std::tuple{QStringLiteral("Storm idea"), ProjectItemFormats::Text,
                     *RichTextDocumentFormat::getData(clouds, 1.0)}}) {
        ProjectItem* card = item(title);
        card->setItemFormat(format);
        auto* document = context()->insertNew<ProjectItemDocument>();
        document->setUniqueIdentifier(Uuid::uuidString());
        document->setProjectId(project);
        document->setParentItemId(card->uniqueIdentifier());
        document->setMimetype(format == ProjectItemFormats::Sketch ? DocumentMimeTypes::Drawing
                                                                   : DocumentMimeTypes::RichText);
        document->setContent(body);
    }
    ASSERT_FALSE(context()->save());
    board->setCardOpening(std::make_shared<BoardEditorOpener>());
    ASSERT_NO_FATAL_FAILURE(appear());
    // Text first, then sketch, through the same steps.
    for (const bool sketch : {false, true}) {
        SCOPED_TRACE(sketch ? "sketch" : "text");
        ProjectItem* card = item(sketch ? QStringLiteral("Lantern") : QStringLiteral("Storm idea"));
        // A crash left words a newer version wrote: the board offers them, no editor here can show them.
        QVariantMap damaged = snapshotOf(card->uniqueIdentifier(), ItemIds::Top, card->itemType(), card->title());
        // Bytes no reader here accepts, put in place of the content.
        static const char newer[] = "bplist00\x00\x01\x02 from a newer version";
        damaged.insert(AutoSaveController::kContentKey, QByteArray(newer, sizeof(newer) - 1));
        if (sketch) {
            damaged.insert(AutoSaveController::kItemFormatKey, ProjectItemFormats::Sketch);
            damaged.insert(AutoSaveController::kMimeTypeKey, DocumentMimeTypes::Drawing);
        }
        // The board is hidden while the snapshot is written, so its reappearance raises the offer.
        ViewController::transitionAppearance(board, false, false);
        ASSERT_NO_FATAL_FAILURE(writeSnapshot(damaged));
        QFile file(*AutoSaveController::autoSavePath(project, false));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The slot's exact bytes, to compare with the aside copy later.
        const QByteArray handed = file.readAll();
        file.close();
        ViewController::transitionAppearance(board, true, false);
        ASSERT_NE(restoreAlert(), nullptr);
        ASSERT_TRUE(press(restoreAlert(), 1));
        auto* navigation = qobject_cast<NavigationController*>(board->presentedViewController());
        ASSERT_NE(navigation, nullptr);
        ViewController* editor = navigation->topViewController();
        // Either kind of editor may come up; the wait holds until its content is loaded.
        ASSERT_TRUE(waitFor([&] {
            auto* text = qobject_cast<PvBaseEditor*>(editor);
            auto* drawing = qobject_cast<KuvBaseSketch*>(editor);
            return (text && text->contentLoaded()) || (drawing && drawing->contentLoaded());
        }));
        Alert* error = alertTitled(EditorPrompts::UnreadableTitle);
        ASSERT_NE(error, nullptr);
        // Each editor kind has its own message for a snapshot it cannot read.
        EXPECT_EQ(error->message(),
                  sketch ? KuvBaseSketch::UnreadableSnapshotMessage : PvBaseEditor::UnreadableSnapshotMessage);
        ASSERT_TRUE(press(error, 0));
        // The writer answered Recover: the bytes are kept aside, under a name the board never offers.
        const QString aside = *AutoSaveController::autoSavePath(project, false) + AutoSaveController::AsideSuffix;
        QFile kept(aside);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), handed);
        kept.close();
        // New words, a look of the timer: the file holds them, for the next start to offer.
        std::optional<QVariantMap> snapshot;
        if (auto* text = qobject_cast<PvSummaryEditViewController*>(editor)) {
            // The editor shows the stored "Clouds", since the snapshot's words could not be shown;
            // typing " gather" makes one look of the timer write "Clouds gather".
            typeInto(text, QStringLiteral(" gather"));
            ASSERT_NO_FATAL_FAILURE(tick(text));
            EXPECT_EQ(snapshotOnDisk(), card->uniqueIdentifier() + QStringLiteral(":Clouds gather"));
            ASSERT_TRUE(saveOf(text));
        } else {
            auto* drawing = qobject_cast<KuvBaseSketch*>(editor);
            ASSERT_NE(drawing, nullptr);
            // A press, a move and a release draw a second stroke, so the snapshot decodes to two.
            QTest::mousePress(drawing->canvasView(), Qt::LeftButton, {}, QPoint(200, 200));
            QTest::mouseMove(drawing->canvasView(), QPoint(240, 230));
            QTest::mouseRelease(drawing->canvasView(), Qt::LeftButton, {}, QPoint(260, 240));
            ASSERT_TRUE(drawing->changesMade());
            ASSERT_NO_FATAL_FAILURE(tick(drawing));
            snapshot = AutoSaveController::hasAutoSaveWithProjectId(project, false);
            ASSERT_TRUE(snapshot);
            const InkDecodeResult strokes =
                InkReader::decode(snapshot->value(AutoSaveController::kContentKey).toByteArray());
            ASSERT_TRUE(strokes.ok());
            EXPECT_EQ(strokes.drawing->strokeCount(), 2u);
            bool finished = false;
            // finished is set only by a successful save.
            QObject::connect(drawing, &KuvBaseSketch::saveFinished, [&](bool ok) { finished = ok; });
            drawing->saveButton()->trigger();
            ASSERT_TRUE(waitFor([&] { return finished; }));
        }
        ASSERT_TRUE(waitFor([&] { return !board->presentedViewController(); }));
        // Stored, read through a connection of its own; nothing is offered again.
        const QStringList body =
            stored(QStringLiteral("SELECT hex(content) FROM ProjectItemDocument WHERE parentItemId = '%1'")
                       .arg(card->uniqueIdentifier()));
        ASSERT_EQ(body.size(), 1);
        // The hex read back is turned into bytes and decoded by the card's format.
        const QByteArray bytes = QByteArray::fromHex(body.first().toLatin1());
        if (sketch) {
            const InkDecodeResult strokes = InkReader::decode(bytes);
            ASSERT_TRUE(strokes.ok());
            EXPECT_EQ(strokes.drawing->strokeCount(), 2u);
        } else {
            const RichTextDocumentFormat::LoadResult words = RichTextDocumentFormat::loadFrom(bytes);
            ASSERT_TRUE(words.document);
            EXPECT_EQ(words.document->toPlainText(), QStringLiteral("Clouds gather"));
        }
        AutoSaveController::snapshotQueue().waitForDone();
        EXPECT_FALSE(AutoSaveController::autoSaveExists(project, false));
        EXPECT_EQ(restoreAlert(), nullptr);
        EXPECT_TRUE(QFile::remove(aside)) << "the kept bytes stay until someone removes them";
    }
}

#ifdef RECOVERY_CHILD_PATH
TEST_F(BoardRecoveryTest, cardOfAnotherFolderTypedInAKilledProcessIsRecoveredAndSaved)
{
    const QString deepId = deepCard()->uniqueIdentifier();
    QProcess child;
    // The child opens the same store file and types the given words into Deep.
    child.start(QStringLiteral(RECOVERY_CHILD_PATH),
                {dir.filePath(QStringLiteral("CardStore.sqlite")), deepId, QStringLiteral("And the tide turned")});
    ASSERT_TRUE(child.waitForStarted(60000));
    QByteArray seen;
    QDeadlineTimer deadline(120000);
    // Reads the child's output a line at a time until it reports "written", exits, or two minutes
    // pass.
    while (seen != "written" && !deadline.hasExpired() && child.state() != QProcess::NotRunning) {
        if (child.canReadLine() || child.waitForReadyRead(200))
            seen = child.readLine().trimmed();
    }
    ASSERT_EQ(seen, QByteArray("written")) << child.readAllStandardError().toStdString();
    // QProcess::kill ends the child at once, leaving its snapshot behind as a crash would.
    child.kill();
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    board->setCardOpening(std::make_shared<BoardEditorOpener>());
    ASSERT_NO_FATAL_FAILURE(appear());
    Alert* alert = restoreAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->message().startsWith(QStringLiteral("A card titled \"Deep\"")));
    ASSERT_TRUE(press(alert, 1));
    auto* editor = qobject_cast<PvSummaryEditViewController*>(
        board->presentedViewController()
            ? static_cast<NavigationController*>(board->presentedViewController())->topViewController()
            : nullptr);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(waitFor([&] { return editor->contentLoaded(); }));
    ASSERT_TRUE(hasTheKeys(editor->window()));
    EXPECT_EQ(editor->currentObject(), deepCard()) << "the stored card, found in its own folder";
    EXPECT_EQ(editor->editor()->toPlainText(), QStringLiteral("And the tide turned"));
    // "And the tide turned" is 19 characters, so the caret must sit at 19.
    EXPECT_EQ(editor->editor()->textCursor().position(), QStringLiteral("And the tide turned").size())
        << "the caret waits where the writer's words end";
    bool saved = false;
    QObject::connect(editor, &PvSummaryEditViewController::saveFinished, [&](bool ok) { saved = ok; });
    editor->saveButton()->trigger();
    ASSERT_TRUE(waitFor([&] { return saved; }));
    // Recover kept the stored card: the same id, the new summary, still in Chapter.
    EXPECT_EQ(deepCard()->uniqueIdentifier(), deepId);
    EXPECT_EQ(deepCard()->summary(), QStringLiteral("And the tide turned"));
    EXPECT_EQ(deepCard()->parentItemId(), chapter);
    // Saving removes the primary snapshot.
    EXPECT_TRUE(waitFor([&] { return !AutoSaveController::hasAutoSaveWithProjectId(project, false).has_value(); }));
}

TEST_F(BoardRecoveryTest, wordsTypedJustBeforeTheDesktopEndsTheProgramAreAllOfferedAndNothingIsStoredUnasked)
{
    const QString deepId = deepCard()->uniqueIdentifier();
    board->setCardOpening(std::make_shared<BoardEditorOpener>());
    // The words saved so far, empty at first; each round appends its own.
    QString body;
    bool shown = false;
    // One round per signal; the SIGHUP round appends to what the SIGTERM round saved.
    for (const int signalNumber : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber == SIGTERM ? "SIGTERM" : "SIGHUP");
        const QString words = signalNumber == SIGTERM ? QStringLiteral("The tide turned at dawn")
                                                      : QStringLiteral(" and the gulls came home");
        QProcess child;
        // The child gets a fourth argument in these rounds, and the loop below waits for it to
        // report "typed".
        child.start(QStringLiteral(RECOVERY_CHILD_PATH),
                    {dir.filePath(QStringLiteral("CardStore.sqlite")), deepId, words, QStringLiteral("ended")});
        ASSERT_TRUE(child.waitForStarted(60000));
        QByteArray seen;
        QDeadlineTimer deadline(120000);
        while (seen != "typed" && !deadline.hasExpired() && child.state() != QProcess::NotRunning) {
            if (child.canReadLine() || child.waitForReadyRead(200))
                seen = child.readLine().trimmed();
        }
        ASSERT_EQ(seen, QByteArray("typed")) << child.readAllStandardError().toStdString();
        // Far inside the editor's ten seconds; a second request right behind the first cuts nothing short.
        ASSERT_EQ(::kill(pid_t(child.processId()), signalNumber), 0);
        ASSERT_EQ(::kill(pid_t(child.processId()), signalNumber), 0);
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "it ends as the signal ends it";
        // The store holds only words saved in earlier rounds: an empty summary in the first, the
        // SIGTERM words in the second.
        EXPECT_EQ(stored(QStringLiteral("SELECT summary FROM ProjectItem WHERE uniqueIdentifier = '%1'").arg(deepId)),
                  QStringList{body})
            << "nothing the writer did not save is stored";

        // The board was hidden at the end of the previous round, so later rounds bring it back by
        // an appearance rather than by appear().
        if (shown) {
            ViewController::transitionAppearance(board, true, false);
        } else {
            ASSERT_NO_FATAL_FAILURE(appear());
            shown = true;
        }
        Alert* alert = restoreAlert();
        ASSERT_NE(alert, nullptr);
        ASSERT_TRUE(press(alert, 1));
        PvSummaryEditViewController* editor = shownPopup();
        ASSERT_NE(editor, nullptr);
        body += words;
        // After SIGTERM the editor shows "The tide turned at dawn"; after SIGHUP that plus " and
        // the gulls came home".
        EXPECT_EQ(editor->editor()->toPlainText(), body) << "every word typed";
        ASSERT_TRUE(saveOf(editor));
        ASSERT_TRUE(waitFor([&] { return !board->presentedViewController(); }));
        EXPECT_EQ(deepCard()->summary(), body);
        // Hidden again, so the next round's snapshot is offered when the board reappears.
        ViewController::transitionAppearance(board, false, false);
    }
}
#endif

} // namespace
