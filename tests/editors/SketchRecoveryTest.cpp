/*
 * Exercises the sketch editor when it is opened with a recovery snapshot map or when its card
 * changes under it. The snapshot map is built by snapshotOf, and the fixture opens, draws, saves
 * and runs the outside writer. A snapshot that applies counts as unsaved edits and saves where it
 * says. A snapshot missing content or item type, or holding undecodable content, raises one alert,
 * and the snapshot file's bytes are kept aside. Other tests cover snapshot timing against the
 * card's save date, updates and deletions made by another writer, the auto-save timer off screen,
 * and dark-scheme ink colour.
 */
#include "SketchFixture.h"

#include "editors/SketchSnapshot.h"

#include "platform/ColorScheme.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/SerialQueue.h"
#include "platform/ink/InkToolPicker.h"
#include "platform/store/PersistentContainer.h"

namespace {

class SketchRecoveryTest : public SketchFixture {
protected:
    // Builds a snapshot with the keys the editor's own snapshot carries (checked in
    // snapshotCarriesTheDrawingUnderTheSketchKeys). A null content argument, as from
    // snapshotOf({}), yields an encoded two-stroke drawing. Any non-null byte array is stored as
    // the content unchanged.
    static QVariantMap snapshotOf(const QByteArray& content)
    {
        InkDrawing drawing;
        // Black pen 4 units wide, the stroke both appended copies share.
        InkStroke stroke(InkKind::Pen, Qt::black, 4.0f);
        // Far past the right of the window: the canvas must grow to hold it.
        stroke.append(InkPoint{300, 300, 1, 0});
        // With x = 2400 the stroke's bounds reach far right, which the canvas-width check in the
        // first test relies on.
        stroke.append(InkPoint{2400, 350, 1, 0.1f});
        drawing.append(stroke);
        // Appending the same stroke twice gives strokeCount 2, the count the recovery tests expect
        // from a default snapshot.
        drawing.append(stroke);
        return {{QStringLiteral("projectId"), ProjectId},
                {QStringLiteral("parentItemId"), FolderId},
                {QStringLiteral("projectItemId"), QStringLiteral("")},
                {QStringLiteral("title"), QStringLiteral("Recovered map")},
                {QStringLiteral("notes"), QStringLiteral("tide at six")},
                {QStringLiteral("tag"), QStringLiteral("done")},
                {QStringLiteral("itemType"), ProjectItemTypes::Location},
                {QStringLiteral("itemFormat"), 1},
                {QStringLiteral("mimetype"), QStringLiteral("application/x-vornquil-opaque-drawing")},
                {QStringLiteral("content"), content.isNull() ? *InkWriter::encode(drawing) : content}};
    }
};

TEST_F(SketchRecoveryTest, appliedSnapshotCountsAsUnsavedAndSavesAsTheCard)
{
    // The drawing goes back to the folder it was drawn in, whichever the editor was opened for.
    addItem(QStringLiteral("FOLDER-2"), ProjectItemTypes::Folder, QStringLiteral("Part Two"), ItemIds::Top, 2);
    // The new folder must be stored before the snapshot names it as parent.
    ASSERT_FALSE(context()->save());
    // The snapshot keeps the fixture folder as parent until the next line overrides it with
    // FOLDER-2.
    QVariantMap snapshot = snapshotOf({});
    snapshot.insert(QStringLiteral("parentItemId"), QStringLiteral("FOLDER-2"));
    // A null card id opens the editor for a new card, so everything shown comes from the snapshot.
    KuvBaseSketch* editor = openSketch(QString(), snapshot);
    EXPECT_EQ(editor->titleView()->text(), QStringLiteral("Recovered map"));
    EXPECT_EQ(editor->canvasView()->drawing().strokeCount(), 2u);
    // There is room to draw past the recovered strokes.
    const QRectF strokes = editor->canvasView()->drawing().bounds();
    // The canvas must span the strokes' right edge plus ContentMargin, scaled by zoom. At zoom 1
    // with strokes ending near x = 2400, it is at least about 2400 plus the margin wide.
    EXPECT_GE(editor->canvasView()->width(),
              int((strokes.right() + KuvBaseSketch::ContentMargin) * editor->canvasView()->zoomScale()));
    EXPECT_EQ(editor->currentItemType(), ProjectItemTypes::Location);
    EXPECT_EQ(editor->notes(), QStringLiteral("tide at six"));
    // Taking a fresh snapshot of the editor proves the recovered notes survive into the next
    // snapshot, not just the field.
    EXPECT_EQ(SketchSnapshot::take(*editor).value(QStringLiteral("notes")).toString(), QStringLiteral("tide at six"));
    // A recovered drawing is unsaved work: change flags, the app-wide edit flag, the save button
    // and pending auto-save all turn on.
    EXPECT_TRUE(editor->changesMade());
    EXPECT_TRUE(editor->contentChanged());
    EXPECT_TRUE(app->hasPrimaryCardEdits);
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    EXPECT_TRUE(editor->autoSaveController()->autoSave());
    ASSERT_TRUE(save(editor));
    // added collects items inserted during the test; exactly one means the save made a single new
    // card.
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.first()->title(), QStringLiteral("Recovered map"));
    EXPECT_EQ(added.first()->itemType(), ProjectItemTypes::Location);
    EXPECT_EQ(added.first()->tag(), QStringLiteral("done"));
    // The parent comes from the snapshot, not from where the editor was opened.
    EXPECT_EQ(added.first()->parentItemId(), QStringLiteral("FOLDER-2"));
    EXPECT_EQ(InkReader::decode(documentOf(added.first()->uniqueIdentifier())->content()).drawing->strokeCount(), 2u);
}

TEST_F(SketchRecoveryTest, snapshotWithoutContentOrItemTypeSaysItCannotBeReadAndIsKeptAside)
{
    // The same failure is checked once with content removed and once with itemType removed.
    for (const QString& missing : {QStringLiteral("content"), QStringLiteral("itemType")}) {
        SCOPED_TRACE(missing.toStdString());
        // A fresh snapshot file each pass, so keptAside can be compared with these exact bytes.
        writeStandInSnapshot();
        const QByteArray handed = snapshotFileBytes();
        QVariantMap snapshot = snapshotOf({});
        snapshot.remove(missing);
        KuvBaseSketch* editor = openSketch(SketchId, snapshot);
        // A null alert means the bad snapshot was dropped silently, which the message on the next
        // line reports.
        Alert* error = alertTitled(EditorPrompts::UnreadableTitle);
        ASSERT_TRUE(error) << "the recovered drawing went unshown with no word said";
        EXPECT_EQ(error->message(), KuvBaseSketch::UnreadableSnapshotMessage);
        // Pressing the only button dismisses the alert, after which the editor falls back to the
        // stored card: its title and single stroke.
        ASSERT_TRUE(press(error, 0));
        EXPECT_EQ(editor->titleView()->text(), SketchTitle);
        EXPECT_EQ(editor->canvasView()->drawing().strokeCount(), 1u);
        EXPECT_FALSE(editor->changesMade());
        EXPECT_FALSE(app->hasPrimaryCardEdits);
        // The unusable snapshot file is moved aside byte for byte rather than deleted.
        EXPECT_EQ(keptAside(), handed);
        rootScreen()->dismiss(false);
        // Deleting the dismissed editor now keeps it from reacting during the next pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Removing the aside copy lets the next pass's keptAside compare against its own file
        // only.
        QFile::remove(*AutoSaveController::autoSavePath(ProjectId, false) + AutoSaveController::AsideSuffix);
    }
}

TEST_F(SketchRecoveryTest, unreadableSnapshotDrawingShowsAnErrorIsKeptAsideAndTheCardsOwnStrokesAreSnapshotted)
{
    const QString snapshotPath = writeStandInSnapshot();
    const QByteArray handed = snapshotFileBytes();
    // Content that is present but cannot be decoded, as opposed to missing, as in the previous
    // test.
    KuvBaseSketch* editor = openSketch(SketchId, snapshotOf(QByteArray("PK\x03\x04 damaged", 12)));
    Alert* error = alertTitled(EditorPrompts::UnreadableTitle);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), KuvBaseSketch::UnreadableSnapshotMessage);
    ASSERT_TRUE(press(error, 0));
    EXPECT_EQ(editor->canvasView()->drawing().strokeCount(), 1u);
    EXPECT_EQ(editor->titleView()->text(), SketchTitle);
    EXPECT_FALSE(editor->changesMade());
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    // Once the bad snapshot is set aside, no auto-save remains for the project until something is
    // drawn.
    EXPECT_FALSE(AutoSaveController::hasAutoSaveWithProjectId(ProjectId, false));
    EXPECT_EQ(keptAside(), handed);
    // A stroke drawn now is snapshotted as on any card.
    draw(editor, {{200, 200}, {260, 240}});
    // tick runs the auto-save timer once, so a snapshot exists without waiting for the real
    // interval.
    ASSERT_TRUE(tick(editor));
    const std::optional<QVariantMap> snapshot = AutoSaveController::hasAutoSaveWithProjectId(ProjectId, false);
    ASSERT_TRUE(snapshot);
    const InkDecodeResult drawing = InkReader::decode(snapshot->value(QStringLiteral("content")).toByteArray());
    ASSERT_TRUE(drawing.ok());
    // Two strokes: the card's stored one plus the one just drawn.
    EXPECT_EQ(drawing.drawing->strokeCount(), 2u);
    // Discarding leaves the stored document equal to the fixture's original drawing bytes.
    ASSERT_NO_FATAL_FAILURE(discardChanges(editor));
    EXPECT_EQ(storedDocumentBytes(SketchId), storedDrawingBytes());
    // Snapshot removal runs on the snapshot queue, so it must drain before the file's absence is
    // checked.
    AutoSaveController::snapshotQueue().waitForDone();
    EXPECT_FALSE(QFile::exists(snapshotPath));
    // The aside copy outlives the discard; only the live snapshot file goes.
    EXPECT_EQ(keptAside(), handed);
}

TEST_F(SketchRecoveryTest, recoveredDrawingOfAnUnreadableCardIsShownAndSavedAsACardBesideIt)
{
    const QByteArray foreign("{\\rtf1 not a drawing at all}");
    // Replacing the card's document with non-drawing bytes makes the card itself unreadable while
    // the snapshot stays valid.
    documentOf(SketchId)->setContent(foreign);
    ASSERT_FALSE(context()->save());
    QString snapshotPath = writeStandInSnapshot();
    QVariantMap recovered = snapshotOf({});
    recovered.insert(QStringLiteral("projectItemId"), SketchId);
    KuvBaseSketch* editor = openSketch(SketchId, recovered);
    Alert* error = alertTitled(EditorPrompts::UnreadableTitle);
    ASSERT_TRUE(error);
    // A distinct message tells the user the card is unreadable but its recovered drawing is shown.
    EXPECT_EQ(error->message(), KuvBaseSketch::UnreadableRecoveredMessage);
    ASSERT_TRUE(press(error, 0));
    EXPECT_EQ(editor->canvasView()->drawing().strokeCount(), 2u);
    EXPECT_TRUE(editor->canvasView()->isEnabled());
    EXPECT_TRUE(editor->toolPicker()->isEnabled()) << "the recovered drawing can be drawn on";
    // No current object means the editor is not bound to the unreadable card, so a save creates a
    // new card.
    EXPECT_EQ(editor->currentObject(), nullptr);
    // The editor owns the snapshot, so it deletes it once the drawing is stored.
    EXPECT_TRUE(editor->autoSaveController()->ownsSnapshot());
    // A title edit gives the save something to write beyond the drawing.
    typeTitle(editor, QStringLiteral("!"));
    // Shown again after a screen over it closed, the editor still holds the recovered drawing as its own.
    ASSERT_NO_FATAL_FAILURE(coverAndUncover(editor));
    ASSERT_TRUE(save(editor));
    ASSERT_TRUE(waitFor([this] { return !isOpen(); }));
    ASSERT_EQ(added.size(), 1);
    // A new card beside the original, never the unreadable one.
    EXPECT_NE(added.first()->uniqueIdentifier(), SketchId);
    EXPECT_EQ(InkReader::decode(storedDocumentBytes(added.first()->uniqueIdentifier())).drawing->strokeCount(), 2u);
    AutoSaveController::snapshotQueue().waitForDone();
    EXPECT_FALSE(QFile::exists(snapshotPath)) << "the writer kept the drawing: it is stored";
    // The unreadable card's bytes stay exactly as they were.
    EXPECT_EQ(storedDocumentBytes(SketchId), foreign);
    // Deletes the closed editor before the loop opens new ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A recovered drawing that cannot be shown either, unreadable or without its card type, is kept aside through
    // a save of the card's title, and said to be unreadable as the card is.
    for (const bool typeless : {false, true}) {
        // Names the pass in failure output: undecodable content or missing item type.
        SCOPED_TRACE(typeless ? "no type" : "damaged");
        snapshotPath = writeStandInSnapshot();
        const QByteArray handed = snapshotFileBytes();
        // Starts from the readable recovered map so each pass differs only in the one broken
        // field.
        QVariantMap lost = recovered;
        if (typeless)
            lost.remove(QStringLiteral("itemType"));
        else
            lost.insert(QStringLiteral("content"), QByteArray("PK\x03\x04 damaged", 12));
        editor = openSketch(SketchId, lost);
        error = alertTitled(EditorPrompts::UnreadableTitle);
        ASSERT_TRUE(error);
        // With both card and snapshot unreadable, the plain unreadable-card message is used.
        EXPECT_EQ(error->message(), KuvBaseSketch::UnreadableMessage);
        ASSERT_TRUE(press(error, 0));
        // Only one alert is raised, even though two things failed.
        EXPECT_EQ(Alert::presented().size(), 0) << "one error for one card";
        EXPECT_EQ(editor->canvasView()->drawing().strokeCount(), 0u);
        // An empty, disabled canvas: nothing to draw on when neither source can be shown.
        EXPECT_FALSE(editor->canvasView()->isEnabled());
        typeTitle(editor, QStringLiteral("!"));
        // Saving a title edit still works, and the save removes the live snapshot file while its
        // aside copy stays.
        ASSERT_TRUE(save(editor));
        ASSERT_TRUE(waitFor([this] { return !isOpen(); }));
        AutoSaveController::snapshotQueue().waitForDone();
        EXPECT_FALSE(QFile::exists(snapshotPath));
        EXPECT_EQ(keptAside(), handed);
        EXPECT_EQ(storedDocumentBytes(SketchId), foreign);
        // Clears the aside copy so the next pass compares against its own bytes.
        QFile::remove(snapshotPath + AutoSaveController::AsideSuffix);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(SketchRecoveryTest, snapshotCarriesTheDrawingUnderTheSketchKeys)
{
    // Default open shows the fixture card: a Person card in FolderId with one stroke.
    KuvBaseSketch* editor = openSketch();
    draw(editor, {{200, 200}, {260, 240}});
    const QVariantMap snapshot = editor->autoSaveSnapshot();
    EXPECT_EQ(snapshot.value(QStringLiteral("itemFormat")).toInt(), 1);
    EXPECT_EQ(snapshot.value(QStringLiteral("mimetype")).toString(),
              QStringLiteral("application/x-vornquil-opaque-drawing"));
    EXPECT_EQ(snapshot.value(QStringLiteral("projectItemId")).toString(), SketchId);
    EXPECT_EQ(snapshot.value(QStringLiteral("projectId")).toString(), ProjectId);
    EXPECT_EQ(snapshot.value(QStringLiteral("parentItemId")).toString(), FolderId);
    EXPECT_EQ(snapshot.value(QStringLiteral("itemType")).toLongLong(), ProjectItemTypes::Person);
    EXPECT_EQ(snapshot.value(QStringLiteral("title")).toString(), SketchTitle);
    // Two strokes: the card's stored one plus the one drawn above.
    EXPECT_EQ(InkReader::decode(snapshot.value(QStringLiteral("content")).toByteArray()).drawing->strokeCount(), 2u);
}

TEST_F(SketchRecoveryTest, editorLeavingTheScreenStopsTakingSnapshotsAndKeepsTheLastOne)
{
    KuvBaseSketch* editor = openSketch();
    // Drawing makes a change, so the auto-save controller has a running timer.
    draw(editor, {{200, 200}, {260, 240}});
    ASSERT_TRUE(editor->autoSaveController());
    EXPECT_NE(editor->autoSaveController()->timer(), nullptr);
    // Simulates the editor leaving the screen; the controller drops its timer.
    ViewController::transitionAppearance(navigation, false, false);
    EXPECT_EQ(editor->autoSaveController()->timer(), nullptr);
    // Stopping the timer does not clear the pending flag, so the unsaved change is still
    // snapshotted later.
    EXPECT_TRUE(editor->autoSaveController()->autoSave()) << "the change not yet kept is still owed a snapshot";
    // Back on screen, loaded already: its timer runs again, and no progress indicator waits for a load.
    ViewController::transitionAppearance(navigation, true, false);
    // Reappearing restarts the timer without reloading the card.
    EXPECT_NE(editor->autoSaveController()->timer(), nullptr);
    EXPECT_FALSE(ProgressHud::isActive());
}

TEST_F(SketchRecoveryTest, darkSchemeShowsInkLightButStoresItsTrueColour)
{
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    // Dark window and base colours switch the app's colour scheme to dark.
    dark.setColor(QPalette::Window, QColor(0x1e, 0x1e, 0x20));
    dark.setColor(QPalette::Base, QColor(0x16, 0x16, 0x18));
    QApplication::setPalette(dark);
    // Waits for the scheme change to reach ColorScheme before opening the editor.
    ASSERT_TRUE(waitFor([] { return ColorScheme::isDark(); }));
    KuvBaseSketch* editor = openSketch();
    EXPECT_TRUE(editor->canvasView()->isDark());
    draw(editor, {{200, 200}, {260, 240}});
    ASSERT_TRUE(save(editor));
    const InkDrawing stored = *InkReader::decode(documentOf(SketchId)->content()).drawing;
    // Restores the light palette before the assertions, so a failed ASSERT does not leave later
    // tests dark.
    QApplication::setPalette(light);
    ASSERT_EQ(stored.strokeCount(), 2u);
    // The last stroke is stored black even though a dark canvas shows ink lighter.
    EXPECT_EQ(stored.strokes().back().color(), QColor(Qt::black));
}

} // namespace

namespace {

TEST_F(SketchRecoveryTest, loadCardKeepsTheDrawingAsACopyAndShowsTheUpdatedCard)
{
    KuvBaseSketch* editor = openSketch();
    draw(editor, {{200, 200}, {260, 240}});
    // An outside writer retitles the card while the editor holds an unsaved stroke.
    ASSERT_NO_FATAL_FAILURE(runWriter({QStringLiteral("update"), SketchId, QStringLiteral("Retitled elsewhere")}));
    ASSERT_TRUE(waitFor([this] { return alertTitled(EditorPrompts::UpdatedAlertTitle) != nullptr; }));
    Alert* alert = alertTitled(EditorPrompts::UpdatedAlertTitle);
    // The message offers to keep the editor's drawing as a copy because there are unsaved changes.
    EXPECT_EQ(alert->message(), EditorPrompts::UpdatedAlertFormat.arg(EditorPrompts::UpdatedAlertCopyOffer));
    // Button 1 loads the updated card; the unsaved drawing is saved first as a copy.
    ASSERT_TRUE(press(alert, 1));
    ASSERT_TRUE(waitFor([editor] { return !editor->isBusy() && !editor->changesMade(); }));
    ASSERT_EQ(added.size(), 1);
    // The copy is titled "Copy of " plus the old title and holds both strokes.
    EXPECT_EQ(added.first()->title(), QStringLiteral("Copy of ") + SketchTitle);
    EXPECT_EQ(InkReader::decode(documentOf(added.first()->uniqueIdentifier())->content()).drawing->strokeCount(), 2u);
    EXPECT_EQ(editor->titleView()->text(), QStringLiteral("Retitled elsewhere"));
    // The editor now shows the updated card's own single stroke.
    EXPECT_EQ(editor->canvasView()->drawing().strokeCount(), 1u);
    EXPECT_TRUE(isOpen());
}

TEST_F(SketchRecoveryTest, loadCardAfterRecoverKeepsTheRecoveredDrawingAsACopyAndShowsItNoMore)
{
    ProjectItem* card = DbHelpers::getItem(context(), SketchId);
    QVariantMap snapshot = snapshotOf({});
    snapshot.insert(QStringLiteral("projectItemId"), SketchId);
    // A saveDate 60 s after the card's last change makes the snapshot newer, so it is applied onto
    // the card.
    snapshot.insert(QStringLiteral("saveDate"), card->lastModified().addSecs(60));
    KuvBaseSketch* editor = openSketch(SketchId, snapshot);
    ASSERT_EQ(editor->canvasView()->drawing().strokeCount(), 2u);
    ASSERT_NO_FATAL_FAILURE(runWriter({QStringLiteral("update"), SketchId, QStringLiteral("Retitled elsewhere")}));
    ASSERT_TRUE(waitFor([this] { return alertTitled(EditorPrompts::UpdatedAlertTitle) != nullptr; }));
    ASSERT_TRUE(press(alertTitled(EditorPrompts::UpdatedAlertTitle), 1));
    ASSERT_TRUE(waitFor([editor] { return !editor->isBusy() && !editor->changesMade(); }));
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(InkReader::decode(documentOf(added.first()->uniqueIdentifier())->content()).drawing->strokeCount(), 2u);
    // Loading the updated card moves the recovered strokes into the copy; the editor keeps only
    // the card's stroke.
    EXPECT_EQ(editor->canvasView()->drawing().strokeCount(), 1u) << "the recovered strokes are in the copy only";
}

TEST_F(SketchRecoveryTest, loadCardHoldsTheStoresGenerationAgainOnlyWhenItWasHeld)
{
    KuvBaseSketch* editor = openSketch();
    // The store starts unpinned, so loading must not pin it on its own.
    ASSERT_FALSE(context()->isPinned());
    ASSERT_NO_FATAL_FAILURE(runWriter({QStringLiteral("update"), SketchId, QStringLiteral("Retitled elsewhere")}));
    ASSERT_TRUE(waitFor([this] { return alertTitled(EditorPrompts::UpdatedAlertTitle) != nullptr; }));
    ASSERT_TRUE(press(alertTitled(EditorPrompts::UpdatedAlertTitle), 1));
    ASSERT_TRUE(waitFor([editor] { return editor->titleView()->text() == QStringLiteral("Retitled elsewhere"); }));
    EXPECT_FALSE(context()->isPinned()) << "an editor no one pinned leaves the store free";

    // Pinned as the board pins it: the stored card is read past the pin, and the pin is held again.
    context()->setQueryGenerationFromToken(context()->currentQueryGenerationToken());
    ASSERT_NO_FATAL_FAILURE(runWriter({QStringLiteral("update"), SketchId, QStringLiteral("Retitled again")}));
    ASSERT_TRUE(waitFor([this] { return alertTitled(EditorPrompts::UpdatedAlertTitle) != nullptr; }));
    ASSERT_TRUE(press(alertTitled(EditorPrompts::UpdatedAlertTitle), 1));
    ASSERT_TRUE(waitFor([editor] { return editor->titleView()->text() == QStringLiteral("Retitled again"); }));
    // After the load the store is pinned again, since it was pinned before.
    EXPECT_TRUE(context()->isPinned());
    // Unpins so later tests see a free store.
    context()->setQueryGenerationFromToken(std::nullopt);
}

TEST_F(SketchRecoveryTest, ourOwnSaveRaisesNoUpdatedAlert)
{
    KuvBaseSketch* editor = openSketch();
    draw(editor, {{200, 200}, {260, 240}});
    // Added after the editor's own observer, so the editor has queued its look at the history when this counts.
    int notices = 0;
    // Counts remote-change notices to know the editor's own save has reached the history.
    const int observer = NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(PersistentContainer::RemoteChangeNotification), nullptr,
        [&notices](const Notification&) { ++notices; });
    const bool saved = save(editor);
    const bool noticed = waitFor([&notices] { return notices > 0; });
    // The observer captures a local counter, so it is removed before the counter goes out of
    // scope.
    NotificationCenter::defaultCenter().removeObserver(observer);
    ASSERT_TRUE(saved);
    ASSERT_TRUE(noticed);
    bool ran = false;
    // A block posted to the main queue now runs after anything the editor queued on notice, so
    // once it runs the editor has looked at the history.
    Dispatch::main([&ran] { ran = true; });
    ASSERT_TRUE(waitFor([&ran] { return ran; }));
    // The editor recognised the change as its own save and asked nothing.
    EXPECT_FALSE(alertTitled(EditorPrompts::UpdatedAlertTitle));
}

} // namespace

namespace {

TEST_F(SketchRecoveryTest, snapshotOlderThanTheCardOpensAsANewCard)
{
    ProjectItem* card = DbHelpers::getItem(context(), SketchId);
    // The card is marked changed now, after the snapshot's saveDate.
    card->setLastModified(QDateTime::currentDateTime());
    ASSERT_FALSE(context()->save());
    QVariantMap snapshot = snapshotOf({});
    snapshot.insert(QStringLiteral("projectItemId"), SketchId);
    // Sixty seconds before the card's save, so the card was changed after the snapshot.
    snapshot.insert(QStringLiteral("saveDate"), QDateTime::currentDateTime().addSecs(-60));
    KuvBaseSketch* editor = openSketch(SketchId, snapshot);
    // The older snapshot is still shown, but bound to no card.
    EXPECT_EQ(editor->canvasView()->drawing().strokeCount(), 2u);
    ASSERT_TRUE(save(editor));
    ASSERT_EQ(added.size(), 1);
    // Saving makes a new card instead of overwriting the newer stored one.
    EXPECT_NE(added.first()->uniqueIdentifier(), SketchId);
    EXPECT_EQ(InkReader::decode(documentOf(SketchId)->content()).drawing->strokeCount(), 1u);
    // The stored card keeps its one stroke and its title.
    EXPECT_EQ(DbHelpers::getItem(context(), SketchId)->title(), SketchTitle);
}

TEST_F(SketchRecoveryTest, snapshotTakenAtTheCardsOwnSaveTimeStillRestoresTheCard)
{
    // The same instant is not "saved after the snapshot": only a strictly later save keeps the card apart.
    ProjectItem* card = DbHelpers::getItem(context(), SketchId);
    card->setLastModified(QDateTime::currentDateTime().addSecs(-60));
    ASSERT_FALSE(context()->save());
    QVariantMap snapshot = snapshotOf({});
    snapshot.insert(QStringLiteral("projectItemId"), SketchId);
    // The snapshot's saveDate equals the card's last change exactly.
    snapshot.insert(QStringLiteral("saveDate"), card->lastModified());
    KuvBaseSketch* editor = openSketch(SketchId, snapshot);
    EXPECT_EQ(editor->canvasView()->drawing().strokeCount(), 2u);
    EXPECT_EQ(editor->currentItemType(), ProjectItemTypes::Person) << "the stored card keeps its own type";
    ASSERT_TRUE(save(editor));
    // No new card: the snapshot restored onto the existing one.
    EXPECT_TRUE(added.isEmpty());
    // The card's document now holds the recovered two strokes.
    EXPECT_EQ(InkReader::decode(documentOf(SketchId)->content()).drawing->strokeCount(), 2u);
}

} // namespace

namespace {

TEST_F(SketchRecoveryTest, cardDeletedElsewhereRaisesNoUpdatedAlertAndSavesAsANewCard)
{
    KuvBaseSketch* editor = openSketch();
    EXPECT_FALSE(editor->changesMade());
    // The delete also removes FolderId, the card's folder.
    runWriter({QStringLiteral("delete"), SketchId, FolderId});
    // The drawing on screen is now the only copy: it counts as unsaved, and no "updated" question is asked.
    ASSERT_TRUE(waitFor([editor] { return editor->changesMade(); }));
    EXPECT_FALSE(alertTitled(EditorPrompts::UpdatedAlertTitle));
    EXPECT_TRUE(app->hasPrimaryCardEdits);
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    editor->cancelButton()->trigger();
    Alert* discard = alertTitled(EditorPrompts::DiscardChangesTitle);
    ASSERT_NE(discard, nullptr);
    // Picks Cancel by its title so button order does not matter; the editor must stay open.
    ASSERT_TRUE(press(discard, int(discard->actionTitles().indexOf(QStringLiteral("Cancel")))));
    ASSERT_TRUE(isOpen());

    draw(editor, {{200, 200}, {260, 240}});
    ASSERT_TRUE(save(editor));
    // Refreshing makes the count read the store after the outside delete.
    context()->refreshAllObjects();
    // The deleted card's id is not reused.
    EXPECT_EQ(countOf<ProjectItem>(QStringLiteral("uniqueIdentifier == %@"), {SketchId}), 0);
    ASSERT_EQ(added.size(), 1);
    const QString madeId = added.first()->uniqueIdentifier();
    EXPECT_NE(madeId, SketchId);
    // Its folder went with it; the top of the project always exists.
    EXPECT_EQ(added.first()->parentItemId(), ItemIds::Top);
    EXPECT_EQ(added.first()->title(), SketchTitle);
    EXPECT_EQ(added.first()->itemFormat(), ProjectItemFormats::Sketch);
    // The new card gets exactly one document row.
    EXPECT_EQ(countOf<ProjectItemDocument>(QStringLiteral("parentItemId == %@"), {madeId}), 1);
    // Two strokes: the card's original one plus the one drawn after the deletion.
    EXPECT_EQ(InkReader::decode(documentOf(madeId)->content()).drawing->strokeCount(), 2u);
    EXPECT_FALSE(alertTitled(EditorPrompts::UpdatedAlertTitle));
}

TEST_F(SketchRecoveryTest, cardDeletedElsewhereAfterATitleEditIsSavedAsANewCardWithItsDrawing)
{
    KuvBaseSketch* editor = openSketch();
    typeTitle(editor, QStringLiteral(" kept"));
    // Deletes only the card, so its folder remains.
    runWriter({QStringLiteral("delete"), SketchId});
    ASSERT_TRUE(save(editor));
    ASSERT_EQ(added.size(), 1);
    EXPECT_NE(added.first()->uniqueIdentifier(), SketchId);
    // The folder still exists, so the new card goes back into it.
    EXPECT_EQ(added.first()->parentItemId(), FolderId);
    EXPECT_EQ(added.first()->title(), SketchTitle + QStringLiteral(" kept"));
    // Only the title changed here, yet the new card carries the drawing: it is the only copy left.
    EXPECT_EQ(InkReader::decode(documentOf(added.first()->uniqueIdentifier())->content()).drawing->strokeCount(), 1u);
}

} // namespace
