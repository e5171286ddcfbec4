/*
 * Drives the card editor through crash recovery and through changes another process, or the board
 * in this process, commits while a card is open. snapshotOf builds the map an auto-save would have
 * left, open() hands it to the editor with a card id, and each test then checks the editor's
 * state, the alerts it presents, the snapshot file on disk and rows read back from the store.
 * runWriter runs a writer that commits changes from outside this process.
 * runWriterAndWaitForTheNotice and waitForQueuedWork hold the test back until the editor has
 * handled the resulting remote-change notice. The added list holds the cards created during a
 * test.
 */
#include "EditorFixture.h"

#include "core/Indexer.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/SerialQueue.h"
#include "platform/store/PersistentContainer.h"

#include <QProcess>

namespace {

// Crash recovery and changes made by another copy of the application while a card is open.
class EditorRecoveryTest : public EditorFixture {
protected:
    // Builds the key-value map an auto-save records for the fixture's project and folder. The
    // given text is put in a QTextDocument and encoded with RichTextDocumentFormat at 1.0, and
    // title, notes and tag get fixed values. Tests then override single keys with insert, or drop
    // the save date with remove, to reach other branches such as an unreadable body or an undated
    // snapshot.
    QVariantMap snapshotOf(const QString& itemId, const QString& text, const QDateTime& savedAt)
    {
        // The document only serves to produce the encoded content, so it can live for this call
        // alone. The map keeps what getData returns.
        QTextDocument body;
        body.setPlainText(text);
        return {{AutoSaveController::kProjectIdKey, ProjectId},
                {AutoSaveController::kParentItemIdKey, FolderId},
                {AutoSaveController::kProjectItemIdKey, itemId},
                {AutoSaveController::kTitleKey, QStringLiteral("Lighthouse")},
                {AutoSaveController::kNotesKey, QStringLiteral("recovered note")},
                {AutoSaveController::kTagKey, QString("")},
                {AutoSaveController::kContentKey, *RichTextDocumentFormat::getData(body, 1.0)},
                {AutoSaveController::kMimeTypeKey, DocumentMimeTypes::RichText},
                {AutoSaveController::kItemTypeKey, ProjectItemTypes::Story},
                {AutoSaveController::kItemFormatKey, ProjectItemFormats::Text},
                {AutoSaveController::kItemSaveDateKey, savedAt}};
    }
    // Writes a snapshot file through the fixture and returns its path. Later checks pass that path
    // to QFile::exists to see whether the editor removed the file.
    QString writeSnapshotFile() const { return writeStandInSnapshot(); }
    // Runs the writer and waits until this process has noticed its commit and handled the notice.
    void runWriterAndWaitForTheNotice(const QStringList& arguments)
    {
        // The observer's lambda captures notices by reference, so the observer is removed before
        // the ASSERT below. A failing ASSERT returns from the method, and removing the observer
        // first keeps it from outliving the counter.
        int notices = 0;
        const int observer = NotificationCenter::defaultCenter().addObserver(
            QString::fromLatin1(PersistentContainer::RemoteChangeNotification), nullptr,
            [&notices](const Notification&) { ++notices; });
        // Wrapped in ASSERT_NO_FATAL_FAILURE so a failure inside runWriter stops this helper.
        // Callers wrap the helper in the same macro so the test stops too.
        ASSERT_NO_FATAL_FAILURE(runWriter(arguments));
        // waitFor polls the condition and returns false if no notice ever arrives. That result is
        // kept and asserted only after the observer is gone.
        const bool noticed = waitFor([&notices] { return notices > 0; });
        NotificationCenter::defaultCenter().removeObserver(observer);
        ASSERT_TRUE(noticed);
        // Counting the notice is not enough: the editor reacts through work queued on the GUI
        // thread, and this wait lets the test's checks see the outcome of that work.
        ASSERT_NO_FATAL_FAILURE(waitForQueuedWork());
    }
    // The editor's observer, added before the test's, queues its reading of the history on the GUI thread
    // before the test's observer counts the notice: once work queued after that has run, so has the editor's.
    static void waitForQueuedWork()
    {
        bool ran = false;
        // ran is captured by reference, so the wait must end inside this method. Asserting waitFor
        // turns a dispatch that never runs into a failure instead of silently passing on.
        Dispatch::main([&ran] { ran = true; });
        ASSERT_TRUE(waitFor([&ran] { return ran; }));
    }
};

// Opening CardId with a snapshot present applies its text, title, notes and tag. It also marks the
// card as edited, so the save button and the auto-save both treat the recovered words as unsaved.
TEST_F(EditorRecoveryTest, appliedSnapshotCountsAsUnsavedSoASecondCrashLosesNothing)
{
    writeSnapshotFile();
    QVariantMap recovered = snapshotOf(CardId, QStringLiteral("Recovered words here"), QDateTime::currentDateTime());
    // The tag and title are overridden so each check proves the field came from the snapshot and
    // not from the stored card.
    recovered.insert(AutoSaveController::kTagKey, QStringLiteral("done"));
    recovered.insert(AutoSaveController::kTitleKey, QStringLiteral("The Lighthouse"));
    PvEditViewController* editor = open(CardId, recovered);
    EXPECT_EQ(editor->editor()->toPlainText(), QStringLiteral("Recovered words here"));
    EXPECT_EQ(editor->title(), QStringLiteral("The Lighthouse")) << "the recovered title is the one shown";
    EXPECT_EQ(editor->notes(), QStringLiteral("recovered note"));
    EXPECT_EQ(editor->tag(), QStringLiteral("done"));
    // The cursor ends at the length of the recovered text: "Recovered words here" is 20
    // characters, so the position is 20.
    EXPECT_EQ(editor->editor()->textCursor().position(), QStringLiteral("Recovered words here").size())
        << "the writer goes on where the recovered words end";
    EXPECT_TRUE(Alert::presented().isEmpty()) << "words that could be read back are shown without a word said";
    // These flags are what carry the words through a second crash: a card counted as changed goes
    // on being snapshotted.
    EXPECT_TRUE(editor->cardChanged());
    EXPECT_TRUE(editor->contentChanged());
    EXPECT_TRUE(app->hasPrimaryCardEdits);
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    // The next tick writes the recovered words again without waiting for a keystroke.
    ASSERT_TRUE(editor->autoSaveController());
    // autoSave() reports that it wrote a snapshot even though nothing was typed, because the
    // recovered state already counts as changed.
    EXPECT_TRUE(editor->autoSaveController()->autoSave());
    const QVariantMap snapshot = editor->autoSaveSnapshot();
    // loadFrom yields a null document when the bytes cannot be decoded, hence the ASSERT before
    // the document is used.
    const RichTextDocumentFormat::LoadResult content =
        RichTextDocumentFormat::loadFrom(snapshot.value(AutoSaveController::kContentKey).toByteArray());
    ASSERT_TRUE(content.document);
    EXPECT_EQ(content.document->toPlainText(), QStringLiteral("Recovered words here"));
    EXPECT_EQ(snapshot.value(AutoSaveController::kProjectItemIdKey).toString(), CardId);
    // A card with a title of its own keeps it; only an untitled one is named after its words.
    EXPECT_EQ(snapshot.value(AutoSaveController::kTitleKey).toString(), QStringLiteral("The Lighthouse"));
    // Leaving without saving keeps the file.
    ViewController::transitionAppearance(navigation, false, false);
    // Hiding the editor with transitionAppearance and both flags false neither saves nor discards,
    // so the project's snapshot must still be there.
    EXPECT_TRUE(AutoSaveController::autoSaveExists(ProjectId, false));
}

// A card opened with an empty id is new. Its snapshot carries an empty item id, the fixture's
// project and folder, and a save date taken during the autoSaveSnapshot call.
TEST_F(EditorRecoveryTest, newCardsSnapshotNamesItsProjectItsFolderAndWhenItWasTaken)
{
    PvEditViewController* editor = open(QString());
    type(editor, QStringLiteral("Gulls over the pier"));
    // before and after bracket the call, so the stored date must fall between them. Both bounds
    // are inclusive because the clock may not advance during the call.
    const QDateTime before = QDateTime::currentDateTime();
    const QVariantMap snapshot = editor->autoSaveSnapshot();
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_EQ(snapshot.value(AutoSaveController::kProjectIdKey).toString(), ProjectId);
    EXPECT_EQ(snapshot.value(AutoSaveController::kParentItemIdKey).toString(), FolderId);
    EXPECT_EQ(snapshot.value(AutoSaveController::kProjectItemIdKey).toString(), QString());
    const QDateTime taken = snapshot.value(AutoSaveController::kItemSaveDateKey).toDateTime();
    ASSERT_TRUE(taken.isValid());
    EXPECT_LE(before, taken);
    EXPECT_LE(taken, after);
    EXPECT_EQ(snapshot.value(AutoSaveController::kTitleKey).toString(), QStringLiteral("Gulls over the pier"))
        << "an untitled card is named after its words";

    // Renamed before any save: the snapshot keeps the writer's title, and so does the card recovered from it.
    ASSERT_NO_FATAL_FAILURE(rename(editor, QStringLiteral("Harbour at Night")));
    const QVariantMap renamed = editor->autoSaveSnapshot();
    EXPECT_EQ(renamed.value(AutoSaveController::kTitleKey).toString(), QStringLiteral("Harbour at Night"));
    // The first editor is closed so the recovered one opens alone. renamed still holds the
    // snapshot taken after the rename.
    ASSERT_NO_FATAL_FAILURE(discardChanges(editor));
    // An empty id together with a snapshot recovers a new card from it.
    PvEditViewController* recovered = open(QString(), renamed);
    EXPECT_EQ(recovered->fullTitle(), QStringLiteral("Harbour at Night"));
    ASSERT_TRUE(save(recovered));
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.first()->title(), QStringLiteral("Harbour at Night"));
    // The summary comes from the words, not from the title.
    EXPECT_EQ(added.first()->summary(), QStringLiteral("Gulls over the pier"));

    // Recovered without a title of the writer's, it is named after its words as they stand when it is saved.
    PvEditViewController* untitled = open(QString(), snapshot);
    EXPECT_EQ(untitled->fullTitle(), untitled->untitledTitle());
    type(untitled, QStringLiteral(" at dusk"));
    ASSERT_TRUE(save(untitled));
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(added.last()->title(), QStringLiteral("Gulls over the pier at dusk"));
}

// Once the editor has left the screen, an update to the open card must present no alert, even
// after the editor's queued work has run.
TEST_F(EditorRecoveryTest, editorThatHasLeftTheScreenRaisesNoUpdatedAlert)
{
    open();
    ViewController::transitionAppearance(navigation, false, false);
    // The writer takes an action, a card id and a value. With update, the value becomes the card's
    // new title, which later tests read back as "Retitled elsewhere".
    ASSERT_NO_FATAL_FAILURE(
        runWriterAndWaitForTheNotice({QStringLiteral("update"), CardId, QStringLiteral("Retitled elsewhere")}));
    EXPECT_EQ(alertTitled(EditorPrompts::UpdatedAlertTitle), nullptr);
}

// Cancelling and answering the discard prompt with button 1 leaves the editor open, as the save
// below shows, and the snapshot must survive that answer.
TEST_F(EditorRecoveryTest, snapshotGoesOnlyWithASuccessfulSaveOrADiscard)
{
    writeSnapshotFile();
    PvEditViewController* editor =
        open(CardId, snapshotOf(CardId, QStringLiteral("Recovered"), QDateTime::currentDateTime()));
    editor->cancelButton()->trigger();
    ASSERT_TRUE(alertTitled(EditorPrompts::DiscardChangesTitle));
    ASSERT_TRUE(press(alertTitled(EditorPrompts::DiscardChangesTitle), 1));
    EXPECT_TRUE(AutoSaveController::autoSaveExists(ProjectId, false));
    // Shown again after a screen over it closed, the editor still holds the recovered words as its own.
    ASSERT_NO_FATAL_FAILURE(coverAndUncover(editor));
    // Only a successful save removes the file. The stored summary then holds the recovered words.
    ASSERT_TRUE(save(editor));
    EXPECT_FALSE(AutoSaveController::autoSaveExists(ProjectId, false));
    EXPECT_EQ(DbHelpers::getItem(context(), CardId)->summary(), QStringLiteral("Recovered"));

    // Recovered again and this time discarded: the snapshot goes with the words it brought back.
    ASSERT_TRUE(waitFor([this] { return !isOpen(); }));
    writeSnapshotFile();
    // Dated a minute ahead so the snapshot is newer than the save just made. An older one would
    // open as a separate new card instead.
    editor = open(CardId, snapshotOf(CardId, QStringLiteral("Thrown away"), QDateTime::currentDateTime().addSecs(60)));
    ASSERT_EQ(editor->editor()->toPlainText(), QStringLiteral("Thrown away"));
    // Discarding removes the file but leaves the stored card as the save above left it.
    ASSERT_NO_FATAL_FAILURE(discardChanges(editor));
    EXPECT_FALSE(AutoSaveController::autoSaveExists(ProjectId, false));
    EXPECT_EQ(DbHelpers::getItem(context(), CardId)->summary(), QStringLiteral("Recovered"));
}

// A shown-again editor resumes writing its own snapshot file, and its save removes that file.
TEST_F(EditorRecoveryTest, editorShownAgainGoesOnWritingItsOwnSnapshotAndItsSaveRemovesIt)
{
    PvEditViewController* editor = open();
    ASSERT_TRUE(editor->autoSaveController());
    // A very short interval lets the timer rewrite the file within waitFor's polling.
    editor->autoSaveController()->setSaveInterval(0.02);
    // Returns an empty string when there is no snapshot or its content cannot be decoded, so the
    // waits below keep polling in those cases.
    const auto snapshotText = [] {
        const std::optional<QVariantMap> snapshot = AutoSaveController::hasAutoSaveWithProjectId(ProjectId, false);
        if (!snapshot)
            return QString();
        const RichTextDocumentFormat::LoadResult content =
            RichTextDocumentFormat::loadFrom(snapshot->value(AutoSaveController::kContentKey).toByteArray());
        return content.document ? content.document->toPlainText() : QString();
    };
    // Covering and uncovering first proves the timer resumes: typing afterwards must still reach
    // the file.
    ASSERT_NO_FATAL_FAILURE(coverAndUncover(editor));
    type(editor, QStringLiteral(" Gulls."));
    ASSERT_TRUE(waitFor([&] { return snapshotText().endsWith(QStringLiteral(" Gulls.")); }));

    // The file on disk is the one it wrote: shown again, it writes over it and its Save takes it away, so words
    // already stored are not offered after a restart.
    ASSERT_NO_FATAL_FAILURE(coverAndUncover(editor));
    type(editor, QStringLiteral(" Rain."));
    EXPECT_TRUE(waitFor([&] { return snapshotText().endsWith(QStringLiteral(" Gulls. Rain.")); }));
    ASSERT_TRUE(save(editor));
    // The save removes the very file the editor wrote.
    EXPECT_FALSE(AutoSaveController::hasAutoSaveWithProjectId(ProjectId, false));
}

// Unreadable snapshot content over a readable card. The editor reports UnreadableSnapshotMessage,
// opens the stored card unchanged, keeps the file's bytes aside and then snapshots the card
// afresh.
TEST_F(EditorRecoveryTest, unreadableSnapshotShowsTheErrorIsKeptAsideAndTheCardsOwnWordsAreSnapshotted)
{
    const QString path = writeSnapshotFile();
    // handed and before capture the file bytes and the stored body. The test later compares the
    // kept-aside bytes against handed and the stored body against before.
    const QByteArray handed = snapshotFileBytes();
    const QByteArray before = storedDocumentBytes(CardId);
    QVariantMap recovered = snapshotOf(CardId, QStringLiteral("Lost words"), QDateTime::currentDateTime());
    recovered.insert(AutoSaveController::kContentKey, unreadableBytes());
    PvEditViewController* editor = open(CardId, recovered);
    Alert* error = alertTitled(EditorPrompts::UnreadableTitle);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), PvBaseEditor::UnreadableSnapshotMessage);
    // Button 0 dismisses the error; the checks after it see the editor as the dismissal left it.
    ASSERT_TRUE(press(error, 0));
    // The card opens as last saved, none of the snapshot over it, with nothing for Save to store.
    EXPECT_EQ(editor->editor()->toPlainText(), CardText);
    EXPECT_FALSE(editor->editor()->isReadOnly());
    EXPECT_TRUE(editor->notes().isEmpty());
    EXPECT_FALSE(editor->cardChanged());
    EXPECT_FALSE(app->hasPrimaryCardEdits);
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    // With nothing changed, autoSave() has nothing to write.
    EXPECT_FALSE(editor->autoSaveController()->autoSave());
    // The writer answered the offer: the bytes no one could show are kept aside, never offered again.
    EXPECT_FALSE(AutoSaveController::hasAutoSaveWithProjectId(ProjectId, false));
    EXPECT_EQ(keptAside(), handed);
    // Words typed now are snapshotted as for any card, so a crash an hour later loses nothing.
    type(editor, QStringLiteral(" Typed after."));
    // tick runs one auto-save cycle instead of waiting for the timer.
    ASSERT_TRUE(tick(editor));
    const std::optional<QVariantMap> snapshot = AutoSaveController::hasAutoSaveWithProjectId(ProjectId, false);
    ASSERT_TRUE(snapshot);
    const RichTextDocumentFormat::LoadResult words =
        RichTextDocumentFormat::loadFrom(snapshot->value(AutoSaveController::kContentKey).toByteArray());
    ASSERT_TRUE(words.document);
    EXPECT_EQ(words.document->toPlainText(), CardText + QStringLiteral(" Typed after."));
    ASSERT_NO_FATAL_FAILURE(discardChanges(editor));
    EXPECT_EQ(storedDocumentBytes(CardId), before);
    // File removal runs on snapshotQueue. Draining the queue lets the exists check see the
    // discard's effect.
    AutoSaveController::snapshotQueue().waitForDone();
    EXPECT_FALSE(QFile::exists(path)) << "the card's own snapshot goes with its Discard";
    // The kept-aside bytes outlive the discard; only the card's own snapshot file goes.
    EXPECT_EQ(keptAside(), handed);
}

// A stored body that cannot be decoded, with a readable snapshot. The editor shows the recovered
// words editable but detached from the card (currentObject is null), so a save makes a new card
// and a discard drops them; the loop runs both answers against the same stored body.
TEST_F(EditorRecoveryTest, recoveredWordsOfAnUnreadableCardAreShownAndKeptAsANewCardBesideIt)
{
    // The unreadable body is committed first so before captures it. Each pass ends by checking
    // that the body is unchanged.
    DbHelpers::getItemDocument(context(), CardId)->setContent(unreadableBytes());
    ASSERT_FALSE(context()->save());
    const QByteArray before = storedDocumentBytes(CardId);
    // true takes the save branch and false the discard branch. Each pass writes its own snapshot
    // file and opens a fresh editor.
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "saved" : "discarded");
        const QString path = writeSnapshotFile();
        PvEditViewController* editor =
            open(CardId, snapshotOf(CardId, QStringLiteral("Words from the crash"), QDateTime::currentDateTime()));
        Alert* error = alertTitled(EditorPrompts::UnreadableTitle);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message(), PvBaseEditor::UnreadableRecoveredMessage);
        ASSERT_TRUE(press(error, 0));
        EXPECT_EQ(editor->editor()->toPlainText(), QStringLiteral("Words from the crash"));
        EXPECT_FALSE(editor->editor()->isReadOnly());
        EXPECT_EQ(editor->currentObject(), nullptr);
        type(editor, QStringLiteral(" and after"));
        // After typing, the editor holds the snapshot file as its own, so its save or discard is
        // what removes it.
        EXPECT_TRUE(editor->autoSaveController()->ownsSnapshot());
        // The words shown are the snapshot's own, written again as they grow.
        ASSERT_TRUE(editor->autoSaveController()->writeSnapshotNow());
        // The tag goes only into the new card on save. The stored card's tag is checked empty
        // after both branches.
        editor->commands().applyTag(QStringLiteral("done"));
        if (saved) {
            ASSERT_TRUE(save(editor));
            ASSERT_EQ(added.size(), 1);
            // The copy has its own id, and the queries below read its row from the store by that
            // id.
            const QString copyId = added.first()->uniqueIdentifier();
            EXPECT_NE(copyId, CardId);
            EXPECT_EQ(storedValue(
                          QStringLiteral("SELECT summary FROM ProjectItem WHERE uniqueIdentifier = '%1'").arg(copyId)),
                      "Words from the crash and after");
            EXPECT_EQ(
                storedValue(QStringLiteral("SELECT tag FROM ProjectItem WHERE uniqueIdentifier = '%1'").arg(copyId)),
                "done");
            EXPECT_EQ(storedValue(
                          QStringLiteral("SELECT itemType FROM ProjectItem WHERE uniqueIdentifier = '%1'").arg(copyId)),
                      "1");
        } else {
            ASSERT_NO_FATAL_FAILURE(discardChanges(editor));
        }
        ASSERT_TRUE(waitFor([this] { return !isOpen(); }));
        // The writer decided on the words; the body no one could read is as it was stored.
        AutoSaveController::snapshotQueue().waitForDone();
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(storedDocumentBytes(CardId), before);
        EXPECT_TRUE(storedValue(QStringLiteral("SELECT tag FROM ProjectItem WHERE uniqueIdentifier = '%1'").arg(CardId))
                        .isEmpty());
        // Posted deferred deletes are flushed so the closed editor is destroyed before the next
        // pass opens another.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Both the stored body and the snapshot content are unreadable. One error with UnreadableMessage
// is shown, the card opens read-only and bound to the stored item, and saving its tag leaves the
// body bytes as stored while the snapshot's bytes are kept aside.
TEST_F(EditorRecoveryTest, snapshotOfAnUnreadableCardThatCannotBeReadEitherIsKeptAsideThroughASaveOfItsDetails)
{
    DbHelpers::getItemDocument(context(), CardId)->setContent(unreadableBytes());
    ASSERT_FALSE(context()->save());
    const QByteArray before = storedDocumentBytes(CardId);
    const QString path = writeSnapshotFile();
    const QByteArray handed = snapshotFileBytes();
    // The text is empty because the content key is replaced with unreadable bytes straight after.
    QVariantMap recovered = snapshotOf(CardId, QString(), QDateTime::currentDateTime());
    recovered.insert(AutoSaveController::kContentKey, unreadableBytes());
    PvEditViewController* editor = open(CardId, recovered);
    Alert* error = alertTitled(EditorPrompts::UnreadableTitle);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), PvBaseEditor::UnreadableMessage);
    ASSERT_TRUE(press(error, 0));
    // No second alert appears: the snapshot's failure is reported in the same error as the card's.
    EXPECT_EQ(Alert::presented().size(), 0) << "one error for one card";
    EXPECT_TRUE(editor->editor()->isReadOnly());
    EXPECT_EQ(editor->currentObject(), DbHelpers::getItem(context(), CardId));
    editor->commands().applyTag(QStringLiteral("done"));
    ASSERT_TRUE(save(editor));
    ASSERT_TRUE(waitFor([this] { return !isOpen(); }));
    // Its words were never shown nor stored, and no one can show them: they are kept, under a name the board does
    // not offer, and wait for no card.
    AutoSaveController::snapshotQueue().waitForDone();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(keptAside(), handed);
    EXPECT_EQ(storedDocumentBytes(CardId), before);
}

// An old or undated snapshot of CardId opens detached from the card. Saving it makes a new card,
// and the stored card keeps its body.
TEST_F(EditorRecoveryTest, snapshotOlderThanTheCardOrWithoutADateOpensAsANewCard)
{
    const QByteArray original = storedDocumentBytes(CardId);
    // Taken before the card's last save; and one that does not say when it was taken, of a card saved since.
    for (const QDateTime& taken : {QDateTime::currentDateTime().addDays(-5), QDateTime()}) {
        SCOPED_TRACE(taken.isValid() ? "older" : "no date");
        // added is cleared so each pass expects exactly one new card.
        added.clear();
        QVariantMap recovered = snapshotOf(CardId, QStringLiteral("Old recovered words"), taken);
        if (!taken.isValid())
            recovered.remove(AutoSaveController::kItemSaveDateKey);
        PvEditViewController* editor = open(CardId, recovered);
        EXPECT_EQ(editor->currentObject(), nullptr);
        ASSERT_TRUE(save(editor));
        ASSERT_TRUE(waitFor([this] { return !isOpen(); }));
        // The card as saved later stays; the snapshot's words are a card of their own.
        EXPECT_EQ(storedDocumentBytes(CardId), original);
        ASSERT_EQ(added.size(), 1);
        EXPECT_NE(added.first()->uniqueIdentifier(), CardId);
        EXPECT_EQ(added.first()->summary(), QStringLiteral("Old recovered words"));
        // The stored card's summary is still empty: the old words went only into the new card.
        EXPECT_TRUE(
            storedValue(QStringLiteral("SELECT summary FROM ProjectItem WHERE uniqueIdentifier = '%1'").arg(CardId))
                .isEmpty());
        // Flushing deferred deletes destroys the closed editor before the next pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A save of the open card from this process still sends the remote-change notice, yet the editor
// must raise no alert and must not turn busy.
TEST_F(EditorRecoveryTest, ourOwnSaveOfTheCardRaisesNoUpdatedAlert)
{
    PvEditViewController* editor = open();
    // The board (same process) stores a change of the card; the notice comes for it all the same.
    int notices = 0;
    // This mirrors runWriterAndWaitForTheNotice, with a store save in this process in place of the
    // writer.
    const int observer = NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(PersistentContainer::RemoteChangeNotification), nullptr,
        [&notices](const Notification&) { ++notices; });
    DbHelpers::getItem(context(), CardId)->setTag(QStringLiteral("done"));
    ASSERT_FALSE(context()->save());
    const bool noticed = waitFor([&notices] { return notices > 0; });
    NotificationCenter::defaultCenter().removeObserver(observer);
    ASSERT_TRUE(noticed);
    ASSERT_NO_FATAL_FAILURE(waitForQueuedWork());
    EXPECT_FALSE(alertTitled(EditorPrompts::UpdatedAlertTitle));
    EXPECT_FALSE(editor->isBusy());
}

// With typed edits, an update by the writer presents the updated alert with a copy offer.
TEST_F(EditorRecoveryTest, anotherProcessUpdatingTheCardRaisesTheUpdatedAlert)
{
    PvEditViewController* editor = open();
    type(editor, QStringLiteral(" mine"));
    ASSERT_NO_FATAL_FAILURE(runWriter({QStringLiteral("update"), CardId, QStringLiteral("Retitled elsewhere")}));
    ASSERT_TRUE(waitFor([this] { return alertTitled(EditorPrompts::UpdatedAlertTitle) != nullptr; }));
    Alert* alert = alertTitled(EditorPrompts::UpdatedAlertTitle);
    // Here the card has typed edits and the argument is the copy offer. In the peeking test, with
    // nothing typed, the argument is empty.
    EXPECT_EQ(alert->message(), EditorPrompts::UpdatedAlertFormat.arg(EditorPrompts::UpdatedAlertCopyOffer));
    // Another window of the program changed it: there is no cloud for the alert to name.
    EXPECT_TRUE(alert->message().startsWith(
        QStringLiteral("The card you're editing has been changed in another Plotvane window.\r\n\r\n")));
    EXPECT_FALSE(alert->message().contains(QStringLiteral("iCloud")));
    EXPECT_EQ(alert->actionTitles(), (QStringList{EditorPrompts::IgnoreChangesTitle, EditorPrompts::LoadCardTitle}));
    // Button 0 is the Ignore action: the editor keeps the typed words.
    ASSERT_TRUE(press(alert, 0));
    EXPECT_TRUE(editor->editor()->toPlainText().endsWith(QStringLiteral(" mine")));
}

// Button 1, the Load Card action, saves the editor's text as a new card named "Copy of" plus the
// card's title. It then shows the updated card with its stored text and nothing changed.
TEST_F(EditorRecoveryTest, loadCardKeepsOurEditsAsACopyAndShowsTheUpdatedCard)
{
    PvEditViewController* editor = open();
    type(editor, QStringLiteral(" mine"));
    ASSERT_NO_FATAL_FAILURE(runWriter({QStringLiteral("update"), CardId, QStringLiteral("Retitled elsewhere")}));
    ASSERT_TRUE(waitFor([this] { return alertTitled(EditorPrompts::UpdatedAlertTitle) != nullptr; }));
    ASSERT_TRUE(press(alertTitled(EditorPrompts::UpdatedAlertTitle), 1));
    // The load finishes asynchronously; the wait ends once the editor is neither busy nor changed.
    ASSERT_TRUE(waitFor([editor] { return !editor->isBusy() && !editor->cardChanged(); }));
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.first()->title(), QStringLiteral("Copy of Lighthouse"));
    EXPECT_EQ(added.first()->summary(), CardText + QStringLiteral(" mine"));
    EXPECT_EQ(editor->fullTitle(), QStringLiteral("Retitled elsewhere"));
    EXPECT_EQ(editor->editor()->toPlainText(), CardText);
    EXPECT_TRUE(isOpen());
    // The load must not leave the context pinned once it is done.
    EXPECT_FALSE(context()->isPinned()) << "an editor no one pinned leaves the store free";
}

// Recovered words count as edits, so Load Card puts them into the copy and shows the stored text
// instead.
TEST_F(EditorRecoveryTest, loadCardAfterRecoverKeepsTheRecoveredWordsAsACopyAndShowsThemNoMore)
{
    writeSnapshotFile();
    PvEditViewController* editor =
        open(CardId, snapshotOf(CardId, QStringLiteral("Recovered words here"), QDateTime::currentDateTime()));
    ASSERT_EQ(editor->editor()->toPlainText(), QStringLiteral("Recovered words here"));
    ASSERT_NO_FATAL_FAILURE(runWriter({QStringLiteral("update"), CardId, QStringLiteral("Retitled elsewhere")}));
    ASSERT_TRUE(waitFor([this] { return alertTitled(EditorPrompts::UpdatedAlertTitle) != nullptr; }));
    ASSERT_TRUE(press(alertTitled(EditorPrompts::UpdatedAlertTitle), 1));
    ASSERT_TRUE(waitFor([editor] { return !editor->isBusy() && !editor->cardChanged(); }));
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.first()->summary(), QStringLiteral("Recovered words here"));
    EXPECT_EQ(editor->editor()->toPlainText(), CardText) << "the recovered words are in the copy, not shown again";
}

// A body in a format that cannot be decoded, under its own mime type. Load Card copies it byte for
// byte together with the card's details, and the copy opens as unreadable just like the card.
TEST_F(EditorRecoveryTest, loadCardOfAnUnreadableCardCopiesItsBodyAsStored)
{
    // A body of a format this version cannot read, under a type of its own.
    const QByteArray garbage = unreadableBytes();
    const QByteArray format = "application/x-vornquil-future";
    ProjectItem* card = DbHelpers::getItem(context(), CardId);
    // Terms, summary and character count are set by hand because nothing can derive them from the
    // unreadable body. The copy must carry these same values.
    card->setTerms(Indexer::terms({QStringLiteral("Lighthouse"), CardText}));
    card->setSummary(CardText);
    card->setCharCount(CardText.size());
    ProjectItemDocument* document = DbHelpers::getItemDocument(context(), CardId);
    document->setContent(garbage);
    document->setMimetype(QString::fromLatin1(format));
    ASSERT_FALSE(context()->save());
    PvEditViewController* editor = open();
    ASSERT_TRUE(alertTitled(EditorPrompts::UnreadableTitle));
    ASSERT_TRUE(press(alertTitled(EditorPrompts::UnreadableTitle), 0));
    // The tag is the only edit, and it is what gives Load Card something to copy.
    editor->commands().applyTag(QStringLiteral("done"));
    ASSERT_NO_FATAL_FAILURE(runWriter({QStringLiteral("update"), CardId, QStringLiteral("Retitled elsewhere")}));
    ASSERT_TRUE(waitFor([this] { return alertTitled(EditorPrompts::UpdatedAlertTitle) != nullptr; }));
    ASSERT_TRUE(press(alertTitled(EditorPrompts::UpdatedAlertTitle), 1));
    ASSERT_TRUE(waitFor([editor] { return !editor->isBusy() && !editor->cardChanged(); }));
    ASSERT_EQ(added.size(), 1);
    const QString copyId = added.first()->uniqueIdentifier();
    // stored reads one column of the copy's ProjectItem row. storedDocument, below, does the same
    // for its ProjectItemDocument row.
    const auto stored = [this, &copyId](const char* column) {
        return storedValue(QStringLiteral("SELECT %1 FROM ProjectItem WHERE uniqueIdentifier = '%2'")
                               .arg(QString::fromLatin1(column), copyId));
    };
    // The copy holds the body exactly as stored, and says of it what the card said.
    EXPECT_EQ(stored("title"), "Copy of Lighthouse");
    EXPECT_EQ(stored("tag"), "done");
    EXPECT_EQ(storedDocumentBytes(copyId), garbage);
    EXPECT_EQ(
        storedValue(QStringLiteral("SELECT mimetype FROM ProjectItemDocument WHERE parentItemId = '%1'").arg(copyId)),
        format);
    const auto storedDocument = [this, &copyId](const char* column) {
        return storedValue(QStringLiteral("SELECT %1 FROM ProjectItemDocument WHERE parentItemId = '%2'")
                               .arg(QString::fromLatin1(column), copyId));
    };
    EXPECT_FALSE(storedDocument("uniqueIdentifier").isEmpty());
    EXPECT_EQ(storedDocument("projectId"), ProjectId.toUtf8());
    EXPECT_TRUE(stored("terms").contains(" lamp ")) << stored("terms").constData();
    EXPECT_EQ(stored("summary"), CardText.toUtf8());
    EXPECT_EQ(stored("wordCount").toLongLong(), 6);
    EXPECT_EQ(stored("charCount").toLongLong(), CardText.size());
    // The original card's body is likewise left as stored.
    EXPECT_EQ(storedDocumentBytes(CardId), garbage);
    // The card shows again as stored, and the copy is just as unreadable and as safe from being saved over.
    EXPECT_EQ(editor->fullTitle(), QStringLiteral("Retitled elsewhere"));
    // After the load the card is still unreadable, and opening the copy raises the same error.
    EXPECT_TRUE(editor->bodyUnreadable());
    editor->cancelButton()->trigger();
    ASSERT_TRUE(waitFor([this] { return !isOpen(); }));
    PvEditViewController* copy = open(copyId);
    EXPECT_TRUE(alertTitled(EditorPrompts::UnreadableTitle));
    EXPECT_TRUE(copy->bodyUnreadable());
}

// The writer replaces the unreadable body with readable text. Load Card then makes the editor
// editable with that text without copying or saving anything, and a later save stores words typed
// after it.
TEST_F(EditorRecoveryTest, loadCardThatFindsTheBodyReadableAgainOpensItEditableAndSavesNewWords)
{
    DbHelpers::getItemDocument(context(), CardId)->setContent(unreadableBytes());
    ASSERT_FALSE(context()->save());
    PvEditViewController* editor = open();
    ASSERT_TRUE(alertTitled(EditorPrompts::UnreadableTitle));
    ASSERT_TRUE(press(alertTitled(EditorPrompts::UnreadableTitle), 0));
    ASSERT_TRUE(editor->editor()->isReadOnly());
    // Another copy of the program, one that could read it, wrote the card's body anew.
    ASSERT_NO_FATAL_FAILURE(runWriter({QStringLiteral("body"), CardId, QStringLiteral("Written elsewhere")}));
    ASSERT_TRUE(waitFor([this] { return alertTitled(EditorPrompts::UpdatedAlertTitle) != nullptr; }));
    ASSERT_TRUE(press(alertTitled(EditorPrompts::UpdatedAlertTitle), 1));
    // The wait is on the text because the new body arrives through the load.
    ASSERT_TRUE(waitFor([editor] { return editor->editor()->toPlainText() == QStringLiteral("Written elsewhere"); }));
    EXPECT_FALSE(editor->bodyUnreadable());
    EXPECT_FALSE(editor->editor()->isReadOnly());
    EXPECT_TRUE(added.isEmpty()) << "nothing was changed, so nothing was copied";
    EXPECT_FALSE(editor->isBusy()) << "nothing was changed, so nothing is being saved";
    // Letting events run first gives any delayed save time to happen; a ProjectStat row would mean
    // a save took place.
    runEventsFor(50);
    EXPECT_EQ(countOf<ProjectStat>(), 0) << "nothing was changed, so nothing was saved";
    // The title is still the card's own: the body write did not retitle it.
    EXPECT_EQ(editor->fullTitle(), QStringLiteral("Lighthouse"));
    type(editor, QStringLiteral(" and here"));
    ASSERT_TRUE(save(editor));
    const RichTextDocumentFormat::LoadResult stored = RichTextDocumentFormat::loadFrom(storedDocumentBytes(CardId));
    ASSERT_TRUE(stored.document);
    EXPECT_EQ(stored.document->toPlainText(), QStringLiteral("Written elsewhere and here"));
    EXPECT_EQ(storedValue(QStringLiteral("SELECT summary FROM ProjectItem WHERE uniqueIdentifier = '%1'").arg(CardId)),
              "Written elsewhere and here");
}

// Renaming an unreadable card rebuilds its terms without knowing the body's words, so every stored
// term is kept and the new title's terms are added.
TEST_F(EditorRecoveryTest, renamedUnreadableCardIsFoundByItsNewTitleAndStillByItsWords)
{
    ProjectItem* card = DbHelpers::getItem(context(), CardId);
    card->setTitle(QStringLiteral("Lighthouse Lamp"));
    // The body goes on past its summary, and there it names the lighthouse.
    card->setTerms(Indexer::terms({card->title(), CardText + QStringLiteral(" The lighthouse stood.")}));
    card->setSummary(CardText);
    DbHelpers::getItemDocument(context(), CardId)->setContent(unreadableBytes());
    ASSERT_FALSE(context()->save());
    PvEditViewController* editor = open();
    ASSERT_TRUE(alertTitled(EditorPrompts::UnreadableTitle));
    ASSERT_TRUE(press(alertTitled(EditorPrompts::UnreadableTitle), 0));
    ASSERT_NO_FATAL_FAILURE(rename(editor, QStringLiteral("Harbour")));
    ASSERT_TRUE(save(editor));
    const QByteArray stored =
        storedValue(QStringLiteral("SELECT terms FROM ProjectItem WHERE uniqueIdentifier = '%1'").arg(CardId));
    // The stored terms are space-separated; splitting them gives whole words to look up.
    const QList<QByteArray> terms = stored.split(' ');
    EXPECT_TRUE(terms.contains("harbour")) << stored.constData();
    // Which words the body gave is unknown: every one stays, also those the old title shared with it, in the
    // summary or past it.
    EXPECT_TRUE(terms.contains("dusk")) << stored.constData();
    EXPECT_TRUE(terms.contains("lamp")) << stored.constData();
    EXPECT_TRUE(terms.contains("lighthouse")) << stored.constData();
    EXPECT_TRUE(terms.contains("stood")) << stored.constData();
}

// While the editor is peeking, the update's alert is held back and presented once peeking ends.
// Nothing was typed, so the message carries no copy offer.
TEST_F(EditorRecoveryTest, updateWhilePeekingIsShownWhenThePanelCloses)
{
    PvEditViewController* editor = open();
    editor->setPeeking(true);
    ASSERT_NO_FATAL_FAILURE(
        runWriterAndWaitForTheNotice({QStringLiteral("update"), CardId, QStringLiteral("Retitled elsewhere")}));
    EXPECT_FALSE(alertTitled(EditorPrompts::UpdatedAlertTitle));
    editor->setPeeking(false);
    ASSERT_TRUE(waitFor([this] { return alertTitled(EditorPrompts::UpdatedAlertTitle) != nullptr; }));
    Alert* alert = alertTitled(EditorPrompts::UpdatedAlertTitle);
    EXPECT_EQ(alert->message(), EditorPrompts::UpdatedAlertFormat.arg(QString()));
}

// An update by the writer to CARD-2, a card that is not open, raises no alert once the notice has
// been handled.
TEST_F(EditorRecoveryTest, anotherProcessChangingAnotherCardRaisesNothing)
{
    open();
    ASSERT_NO_FATAL_FAILURE(runWriterAndWaitForTheNotice(
        {QStringLiteral("update"), QStringLiteral("CARD-2"), QStringLiteral("Someone else")}));
    EXPECT_FALSE(alertTitled(EditorPrompts::UpdatedAlertTitle));
}

// The writer deletes the open card, with FolderId passed as well. Saving then makes a new card at
// ItemIds::Top with the typed text and exactly one document row.
TEST_F(EditorRecoveryTest, cardDeletedElsewhereIsSavedAsANewCardInAFolderThatExists)
{
    PvEditViewController* editor = open();
    type(editor, QStringLiteral(" Kept."));
    ASSERT_NO_FATAL_FAILURE(runWriter({QStringLiteral("delete"), CardId, FolderId}));
    ASSERT_TRUE(save(editor));
    // Refreshing makes the context reread the store, so the count sees the writer's deletion.
    context()->refreshAllObjects();
    EXPECT_EQ(countOf<ProjectItem>(QStringLiteral("uniqueIdentifier == %@"), {CardId}), 0);
    ASSERT_EQ(added.size(), 1);
    EXPECT_NE(added.first()->uniqueIdentifier(), CardId);
    EXPECT_EQ(added.first()->parentItemId(), ItemIds::Top);
    EXPECT_EQ(added.first()->summary(), CardText + QStringLiteral(" Kept."));
    EXPECT_EQ(countOf<ProjectItemDocument>(QStringLiteral("parentItemId == %@"), {added.first()->uniqueIdentifier()}),
              1);
}

// A deleted card with readable words counts as changed, so cancelling asks first. A deleted card
// whose body is unreadable has no words to keep and closes without asking.
TEST_F(EditorRecoveryTest, cardDeletedElsewhereAsksBeforeItsWordsAreClosedAway)
{
    PvEditViewController* editor = open();
    ASSERT_NO_FATAL_FAILURE(runWriterAndWaitForTheNotice({QStringLiteral("delete"), CardId}));
    // The deletion marks the card as changed through queued work, so the test waits for the flag.
    ASSERT_TRUE(waitFor([editor] { return editor->cardChanged(); }));
    EXPECT_TRUE(app->hasPrimaryCardEdits);
    editor->cancelButton()->trigger();
    ASSERT_TRUE(alertTitled(EditorPrompts::DiscardChangesTitle));
    // Button 0 of the discard prompt closes the editor.
    ASSERT_TRUE(press(alertTitled(EditorPrompts::DiscardChangesTitle), 0));
    ASSERT_TRUE(waitFor([this] { return !isOpen(); }));

    // A card whose body cannot be read shows no words of its own: its deletion elsewhere leaves nothing to keep.
    const QString unreadable = QStringLiteral("CARD-2");
    // Stores the given bytes as CARD-2's body before the card is opened.
    ASSERT_NO_FATAL_FAILURE(keepBodyOnTheCard(unreadable, unreadableBytes()));
    editor = open(unreadable);
    ASSERT_TRUE(alertTitled(EditorPrompts::UnreadableTitle));
    ASSERT_TRUE(press(alertTitled(EditorPrompts::UnreadableTitle), 0));
    ASSERT_NO_FATAL_FAILURE(runWriterAndWaitForTheNotice({QStringLiteral("delete"), unreadable}));
    // With no words shown, the deletion leaves nothing changed and the save button stays disabled.
    EXPECT_FALSE(editor->cardChanged());
    EXPECT_FALSE(app->hasPrimaryCardEdits);
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    editor->cancelButton()->trigger();
    EXPECT_FALSE(alertTitled(EditorPrompts::DiscardChangesTitle));
    EXPECT_TRUE(waitFor([this] { return !isOpen(); }));
}

} // namespace
