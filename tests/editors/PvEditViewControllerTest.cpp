/*
 * Tests of the full card editor, each driving it as a writer would through the fixture's open,
 * type, save and alert helpers, then reading back what reached the store. The checks cover the
 * stored card and its body, writing records, cursor state, layout, menus, undo, search hits,
 * failed or refused saves and the discard question. The order matters in most tests: open() first,
 * then edits, then save or cancel, and where a card is opened again the test first waits until
 * isOpen() is false. The small class below adds read-back helpers: stored text and terms, writing
 * records per card, and the statistics sheet once it is presented.
 */
#include "EditorFixture.h"

#include "TestImages.h"
#include "TestInk.h"
#include "TestScreenshots.h"
#include "core/Indexer.h"
#include "core/SettingsHelper.h"
#include "dialogs/TagMenuController.h"
#include "editors/EditorContentStore.h"
#include "export/CardImporter.h"
#include "platform/ColorScheme.h"
#include "platform/DrawnSymbolIconEngine.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/UserNotificationRequest.h"
#include "richtext/DisplayLineSpacing.h"
#include "stats/AchievementsManager.h"
#include "stats/StatisticsViewController.h"

#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>

namespace {

// Fixture of editor tests; its helpers read back from the shared context or by plain SQL, so a
// test can compare what the editor holds with what was really written.
class PvEditViewControllerTest : public EditorFixture {
protected:
    // The statistics sheet the editor shows, once it is up.
    StatisticsViewController* presentedStatistics(PvEditViewController* editor)
    {
        // Polls until the editor presents a NavigationController whose top screen is the
        // statistics sheet; on timeout EXPECT_TRUE records a failure without stopping, the null is
        // returned, and callers ASSERT_NE on it.
        StatisticsViewController* found = nullptr;
        EXPECT_TRUE(waitFor([&] {
            auto* sheet = qobject_cast<NavigationController*>(editor->presentedViewController());
            found = sheet ? qobject_cast<StatisticsViewController*>(sheet->topViewController()) : nullptr;
            return found != nullptr;
        }));
        return found;
    }
    QString storedText(const QString& cardId)
    {
        // Body text as stored: the card's document decoded through RichTextDocumentFormat, or an
        // empty string when the card has no document or its bytes do not decode.
        ProjectItemDocument* document = DbHelpers::getItemDocument(context(), cardId);
        if (!document)
            return {};
        const RichTextDocumentFormat::LoadResult loaded = RichTextDocumentFormat::loadFrom(document->content());
        return loaded.document ? loaded.document->toPlainText() : QString();
    }
    QByteArray storedTerms(const QString& cardId) const
    {
        // Raw terms column read by a query rather than through the card object, so it shows the
        // bytes in the database; the id is pasted into the SQL and comes only from the tests' own
        // constants.
        return storedValue(QStringLiteral("SELECT terms FROM ProjectItem WHERE uniqueIdentifier = '%1'").arg(cardId));
    }
    QList<ProjectStat*> stats(const QString& itemId)
    {
        // Every ProjectStat whose projectItemId is this card; the static_cast holds because the
        // request is built from ProjectStat::fetchRequest().
        FetchRequest request = ProjectStat::fetchRequest();
        request.setPredicate(QStringLiteral("projectItemId == %@"), {itemId});
        QList<ProjectStat*> found;
        for (ManagedObject* object : context()->fetch(request))
            found.append(static_cast<ProjectStat*>(object));
        return found;
    }
};

TEST_F(PvEditViewControllerTest, storyboardBuildsTheFullEditorForEditView)
{
    // The storyboard must give back the full editor subclass for this identifier; the test owns
    // the instance and deletes it.
    ViewController* made = Storyboard::instantiate(PvEditViewController::StoryboardIdentifier);
    EXPECT_TRUE(dynamic_cast<PvEditViewController*>(made));
    delete made;
}

TEST_F(PvEditViewControllerTest, toolbarRunsAlongTheFootOfTheText)
{
    app->window()->show();
    PvEditViewController* editor = open();
    // Geometry is read only once the editor is shown and taller than 200 pixels, so the layout has
    // run.
    ASSERT_TRUE(waitFor([editor] { return editor->isVisible() && editor->height() > 200; }));
    const QRect tools = editor->toolbar()->geometry();
    // QRect::bottom() is inclusive (top + height - 1): with the text ending on row 599 the toolbar
    // must start on row 600, with no gap or overlap, and end on the editor's last row.
    EXPECT_EQ(tools.top(), editor->editor()->geometry().bottom() + 1);
    EXPECT_EQ(tools.bottom(), editor->height() - 1);
    EXPECT_EQ(tools.width(), editor->width());
    // The word count stands in the middle, between the buttons at either end.
    EXPECT_LT(std::abs(editor->statusLabel()->geometry().center().x() - tools.width() / 2), tools.width() / 8);
}

// CardText is "The lamp was lit at dusk.", six words, so loading shows "Words: 6" and nothing
// counts as changed or arms the quit guard.
TEST_F(PvEditViewControllerTest, loadShowsTheBodyTheWordCountAndNoChange)
{
    PvEditViewController* editor = open();
    EXPECT_EQ(editor->editor()->toPlainText(), CardText);
    EXPECT_EQ(editor->statusLabel()->text(), QStringLiteral("Words: 6"));
    EXPECT_FALSE(editor->cardChanged());
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    EXPECT_FALSE(app->hasPrimaryCardEdits);
    // Stored at base size, shown at the registered zoom.
    EXPECT_DOUBLE_EQ(editor->editor()->shownSizeAt(0), 17.5);
}

TEST_F(PvEditViewControllerTest, statisticsFromTheEditorCountTheUnsavedStretch)
{
    PvEditViewController* editor = open();
    // Words typed before the body has loaded would be counted against an empty card; waiting makes
    // the gain 9 - 6 = 3.
    ASSERT_TRUE(waitFor([&] { return editor->contentLoaded(); }));
    type(editor, QStringLiteral(" three more words"));
    // presentStatistics presents at once, so the sheet is read without polling.
    editor->presentStatistics();
    auto* sheet = qobject_cast<NavigationController*>(editor->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    auto* statistics = qobject_cast<StatisticsViewController*>(sheet->topViewController());
    ASSERT_NE(statistics, nullptr);
    ASSERT_TRUE(statistics->unsavedStats().has_value());
    // Only words gained since opening count: six loaded plus " three more words" gives 3, not 9.
    EXPECT_EQ(statistics->unsavedStats()->wordCount(), 3);
    EXPECT_EQ(statistics->unsavedStats()->projectItemId(), CardId);
}

// The daily-average notice counts the words written since the card opened, never the words it already held.
TEST_F(PvEditViewControllerTest, openingALongCardPostsNoDailyNoticeOnlyWordsGainedReachIt)
{
    // Ten words on each of the six days before today: an average of ten to reach, nothing written yet today.
    for (int day = 1; day <= 6; ++day) {
        // One record per day for the six days before today, each 60 seconds and 10 words: a daily
        // average of 60 / 6 = 10 and nothing yet today.
        auto* record = context()->insertNew<ProjectStat>();
        record->setUniqueIdentifier(QStringLiteral("STAT-%1").arg(day));
        record->setProjectId(ProjectId);
        record->setProjectItemId(CardId);
        record->setStartTime(QDateTime::currentDateTime().addDays(-day));
        record->setTime(60);
        record->setWordCount(10);
    }
    QTextDocument body;
    // A 200-word body stored at scale 1.0, with the card's own count set to match, so the editor
    // loads 200 words.
    body.setPlainText(QStringList(200, QStringLiteral("word")).join(QLatin1Char(' ')));
    DbHelpers::getItemDocument(context(), CardId)->setContent(*RichTextDocumentFormat::getData(body, 1.0));
    DbHelpers::getItem(context(), CardId)->setWordCount(200);
    // Throughout these tests a false result from save() is taken as a write that went through.
    ASSERT_FALSE(context()->save());
    // Owned by the window, as the board's is by the board: it outlives the editor.
    auto* manager = new AchievementsManager(context(), ProjectId, app->window());
    // The count lives on the heap, shared with the poster lambda, so the lambda never holds a
    // reference into this stack frame.
    auto notices = std::make_shared<int>(0);
    manager->setNoticePoster([notices](const UserNotificationRequest&) { ++*notices; });
    // Handed to the fixture before open(), so the editor opened next is opened with this manager
    // in place.
    achievements = manager;

    PvEditViewController* editor = open();
    ASSERT_EQ(editor->wordCount(), 200);
    EXPECT_FALSE(manager->hitDailyAverage()) << "six days of writing arm the notice";
    EXPECT_EQ(*notices, 0) << "opening a card gains no words";
    // Nine words gained (200 to 209) stay below the average of ten; the tenth word, 210, reaches
    // it and posts the one notice.
    type(editor, QStringLiteral(" one two three four five six seven eight nine"));
    EXPECT_EQ(*notices, 0);
    type(editor, QStringLiteral(" ten"));
    EXPECT_EQ(*notices, 1) << "the tenth word gained reaches the average";
}

TEST_F(PvEditViewControllerTest, statisticsRowAndWordCountClickShowTheUnsavedWords)
{
    PvEditViewController* editor = open();
    type(editor, QStringLiteral(" and four more words"));
    // The menu is really shown and clicked at its row's geometry, so the test covers the path a
    // pointer takes, not just the action.
    QMenu* menu = editor->overflowButton()->menu();
    menu->popup(editor->mapToGlobal(QPoint(200, 200)));
    ASSERT_TRUE(waitFor([menu] { return menu->isVisible(); }));
    QAction* row = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == EditorCommands::StatisticsRow)
            row = action;
    ASSERT_NE(row, nullptr);
    // The Statistics row must be the menu's last entry.
    EXPECT_EQ(menu->actions().last(), row);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(row).center());
    StatisticsViewController* statistics = presentedStatistics(editor);
    ASSERT_NE(statistics, nullptr);
    ASSERT_TRUE(statistics->unsavedStats().has_value());
    // " and four more words" adds four to the six loaded, so the sheet shows 4 unsaved words.
    EXPECT_EQ(statistics->unsavedStats()->wordCount(), 4);
    editor->presentedViewController()->dismiss(false);
    // The next click presents again only after the first sheet is gone, so presentedStatistics
    // finds the new sheet and not the old one.
    ASSERT_TRUE(waitFor([editor] { return !editor->presentedViewController(); }));

    type(editor, QStringLiteral(" five"));
    // 6 loaded + 4 + 1 = 11 shown, of which 5 are gained since opening.
    ASSERT_EQ(editor->statusLabel()->text(), QStringLiteral("Words: 11"));
    QTest::mouseClick(editor->statusLabel(), Qt::LeftButton);
    statistics = presentedStatistics(editor);
    ASSERT_NE(statistics, nullptr);
    ASSERT_TRUE(statistics->unsavedStats().has_value());
    EXPECT_EQ(statistics->unsavedStats()->wordCount(), 5);
    EXPECT_EQ(statistics->unsavedStats()->projectItemId(), CardId);
}

TEST_F(PvEditViewControllerTest, wordCountOnlyAnswersALeftClick)
{
    PvEditViewController* editor = open();
    QTest::mouseClick(editor->statusLabel(), Qt::RightButton);
    // Gives any queued presentation time to appear before checking that none did.
    runEventsFor(50);
    EXPECT_EQ(editor->presentedViewController(), nullptr);
    // Pressed on the count and let go beside it: no click.
    QTest::mousePress(editor->statusLabel(), Qt::LeftButton);
    // Released at x = width, one pixel past the label's last column, so press and release are not
    // on the same widget.
    QTest::mouseRelease(editor->statusLabel(), Qt::LeftButton, {},
                        QPoint(editor->statusLabel()->width(), editor->statusLabel()->height() / 2));
    runEventsFor(50);
    EXPECT_EQ(editor->presentedViewController(), nullptr);
}

TEST_F(PvEditViewControllerTest, saveWritesEveryFieldOneWritingRecordAndStampsUpTheChain)
{
    PvEditViewController* editor = open();
    // One second early, so a stamp written in the same second as this reading still passes the >=
    // checks.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    type(editor, QStringLiteral(" Gulls cried"));
    EXPECT_TRUE(editor->cardChanged());
    EXPECT_TRUE(app->hasPrimaryCardEdits);
    // " Gulls cried" adds two words: 6 + 2 = 8.
    EXPECT_EQ(editor->statusLabel()->text(), QStringLiteral("Words: 8"));
    editor->setTag(QStringLiteral("done"));
    editor->setNotes(QStringLiteral("check the tide tables"));

    ASSERT_TRUE(save(editor));
    // 25 characters of CardText plus 12 of " Gulls cried" gives the 37 the card's character count
    // must hold, spaces included.
    const QString text = QStringLiteral("The lamp was lit at dusk. Gulls cried");
    ProjectItem* card = DbHelpers::getItem(context(), CardId);
    EXPECT_EQ(card->title(), QStringLiteral("Lighthouse"));
    EXPECT_EQ(card->summary(), text);
    EXPECT_EQ(card->wordCount(), 8);
    EXPECT_EQ(card->charCount(), 37);
    EXPECT_EQ(card->tag(), QStringLiteral("done"));
    EXPECT_EQ(card->notes(), QStringLiteral("check the tide tables"));
    // Terms are made from the title and the body; the lower-cased " gulls" with a leading space
    // shows a typed word reaches them.
    EXPECT_EQ(card->terms(), Indexer::terms({QStringLiteral("Lighthouse"), text}));
    EXPECT_TRUE(card->terms().contains(QStringLiteral(" gulls")));
    EXPECT_EQ(storedText(CardId), text);
    EXPECT_GE(card->lastModified(), before);
    EXPECT_GE(DbHelpers::getItem(context(), FolderId)->lastModified(), before);
    EXPECT_GE(DbHelpers::getProject(context(), ProjectId)->lastModified(), before);
    const QList<ProjectStat*> records = stats(CardId);
    ASSERT_EQ(records.size(), 1);
    // One writing record holding only the words gained, 8 - 6 = 2.
    EXPECT_EQ(records.first()->wordCount(), 2);
    EXPECT_EQ(records.first()->projectId(), ProjectId);
    EXPECT_GE(records.first()->time(), 0);
    EXPECT_GE(records.first()->startTime(), before);
    FetchRequest cursor = EditorState::fetchRequest();
    cursor.setPredicate(QStringLiteral("cardItemId == %@"), {CardId});
    ASSERT_EQ(context()->count(cursor), 1);
    // The caret was left at the end after typing, so the remembered position is the text's full
    // length, 37.
    EXPECT_EQ(static_cast<EditorState*>(context()->fetch(cursor).first())->cursorPosition(), text.size());
    // Saved and closed: the quit guard is down.
    EXPECT_TRUE(waitFor([this] { return !isOpen(); }));
    EXPECT_FALSE(app->hasPrimaryCardEdits);
}

TEST_F(PvEditViewControllerTest, deletingWordsWritesANegativeWritingRecord)
{
    PvEditViewController* editor = open();
    editor->editor()->moveCursor(QTextCursor::End);
    // Backspacing over " at dusk." (nine characters) takes two words, leaving four.
    for (int i = 0; i < int(QStringLiteral(" at dusk.").size()); ++i)
        QTest::keyClick(editor->editor(), Qt::Key_Backspace);
    ASSERT_TRUE(save(editor));
    const QList<ProjectStat*> records = stats(CardId);
    ASSERT_EQ(records.size(), 1);
    // 4 - 6 gives a record of -2 words.
    EXPECT_EQ(records.first()->wordCount(), -2);
}

TEST_F(PvEditViewControllerTest, saveUndoAndRedoLookDisabledUntilTheyCanActInBothAppearances)
{
    app->window()->show();
    // Puts the starting palette back when the test leaves, even when an ASSERT returns early.
    struct PaletteKept {
        QPalette palette = QApplication::palette();
        ~PaletteKept() { QApplication::setPalette(palette); }
    } light;
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QApplication::setPalette(dark ? darkPalette(light.palette) : light.palette);
        PvEditViewController* editor = open();
        // The save button is looked up under the navigation controller, not the editor.
        auto* save = navigation->findChild<QToolButton*>(QStringLiteral("saveButton"));
        QWidget* undo = editor->toolbar()->widgetForAction(editor->undoButton());
        QWidget* redo = editor->toolbar()->widgetForAction(editor->redoButton());
        ASSERT_TRUE(save && undo && redo);
        const QColor tint = save->palette().color(QPalette::Active, QPalette::ButtonText);
        const QColor glyphInk = DrawnSymbolIconEngine::ink(dark);
        // A fresh card has nothing to save, undo or redo.
        ASSERT_FALSE(save->isEnabled() || undo->isEnabled() || redo->isEnabled());
        const QImage saveOff = save->grab().toImage();
        const QImage undoOff = undo->grab().toImage();
        const QImage redoOff = redo->grab().toImage();
        // Typing enables Save and Undo; undoing then enables Redo and disables Undo again, so each
        // button is grabbed once in each state.
        type(editor, QStringLiteral(" x"));
        ASSERT_TRUE(save->isEnabled() && undo->isEnabled());
        const QImage saveOn = save->grab().toImage();
        const QImage undoOn = undo->grab().toImage();
        editor->undoButton()->trigger();
        ASSERT_TRUE(redo->isEnabled() && !undo->isEnabled());
        const QImage redoOn = redo->grab().toImage();
        EXPECT_TRUE(saveOff != saveOn) << "Save looks the same disabled and enabled";
        EXPECT_TRUE(undoOff != undoOn) << "Undo looks the same disabled and enabled";
        EXPECT_TRUE(redoOff != redoOn) << "Redo looks the same disabled and enabled";
        // Disabled in its own ink dimmed, enabled in the ink again.
        const auto dimmedOn = [](const QColor& ink, const QImage& ground) {
            // The expected disabled colour is the dimmed ink blended over the button's background,
            // sampled at its top-left pixel.
            return overGround(ColorScheme::dimmed(ink), ground.pixelColor(0, 0));
        };
        // Colours within a distance of 40 count as the same ink, leaving room for antialiasing.
        EXPECT_LT(colourDistance(strongestInk(saveOff), dimmedOn(tint, saveOff)), 40)
            << strongestInk(saveOff).name().toStdString();
        for (const QImage* off : {&undoOff, &redoOff})
            EXPECT_LT(colourDistance(strongestInk(*off), dimmedOn(glyphInk, *off)), 40)
                << strongestInk(*off).name().toStdString();
        EXPECT_LT(colourDistance(strongestInk(saveOn), tint), 40) << strongestInk(saveOn).name().toStdString();
        for (const QImage* on : {&undoOn, &redoOn})
            EXPECT_LT(colourDistance(strongestInk(*on), glyphInk), 40) << strongestInk(*on).name().toStdString();
        // After the undo, Undo is disabled once more and must draw pixel for pixel as it did
        // before any typing.
        EXPECT_TRUE(undo->grab().toImage() == undoOff) << "disabled again, Undo looks as it did";
        // The text-size button always works, and is drawn in the ink of its working neighbours.
        QWidget* font = editor->toolbar()->widgetForAction(editor->fontButton());
        ASSERT_TRUE(font && font->isEnabled());
        const QColor fontInk = strongestInk(font->grab().toImage());
        EXPECT_LT(colourDistance(fontInk, glyphInk), 40) << fontInk.name().toStdString();
        // Each appearance's round closes its editor without saving, so the next round opens the
        // unchanged card.
        ASSERT_NO_FATAL_FAILURE(discardChanges(editor));
    }
}

TEST_F(PvEditViewControllerTest, tagOnlyChangeWritesNoRecordAndKeepsTheBody)
{
    PvEditViewController* editor = open();
    // The stored body bytes, kept to show the save leaves them untouched.
    const QByteArray body = DbHelpers::getItemDocument(context(), CardId)->content();
    const QDateTime before = QDateTime::currentDateTime();
    // A tag alone is enough to enable Save.
    editor->commands().applyTag(QStringLiteral("warning"));
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    ASSERT_TRUE(save(editor));
    // The card and its folder count as changed now, for the board's order and for sync.
    EXPECT_GE(DbHelpers::getItem(context(), CardId)->lastModified(), before);
    EXPECT_GE(DbHelpers::getItem(context(), FolderId)->lastModified(), before);
    EXPECT_EQ(DbHelpers::getItem(context(), CardId)->tag(), QStringLiteral("warning"));
    EXPECT_EQ(DbHelpers::getItemDocument(context(), CardId)->content(), body);
    // The word count stays at the six loaded, and with no words gained no writing record is
    // written.
    EXPECT_EQ(DbHelpers::getItem(context(), CardId)->wordCount(), 6);
    EXPECT_TRUE(stats(CardId).isEmpty());
}

TEST_F(PvEditViewControllerTest, newCardTakesItsOrderFromTheFolderAsStoredNotFromTheFilteredList)
{
    // An empty id opens the editor on a new card that is not in the store yet.
    PvEditViewController* editor = open(QString());
    // Until it is stored the card has no document to write and no place to remember.
    EXPECT_TRUE(editor->saveContent());
    editor->saveCursorPosition(3);
    // Remembering a caret on an unstored card leaves the context untouched.
    EXPECT_FALSE(context()->hasChanges());
    // The board showed only one of the folder's three cards.
    editor->setFetchedResults({DbHelpers::getItem(context(), QStringLiteral("CARD-2"))});
    // Handing the editor a list is no change of the card.
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    type(editor, QStringLiteral("Fog rolled in over the quay"));
    ASSERT_TRUE(save(editor));
    ASSERT_EQ(added.size(), 1);
    ProjectItem* card = added.first();
    // The expected 4 comes from the folder's cards as stored, not from the one-card list handed to
    // the editor.
    EXPECT_EQ(card->displayOrder(), 4);
    EXPECT_EQ(card->title(), QStringLiteral("Fog rolled in over the quay"));
    EXPECT_EQ(card->itemFormat(), ProjectItemFormats::Text);
    EXPECT_EQ(card->folderType(), ProjectFolderTypes::Card);
    // Read by SQL, so the stored format and folder type are checked as the numbers on disk, "0:1",
    // not only as the object reports them.
    EXPECT_EQ(storedValue(QStringLiteral("SELECT itemFormat || ':' || folderType FROM ProjectItem WHERE "
                                         "uniqueIdentifier = '%1'")
                              .arg(card->uniqueIdentifier())),
              QByteArray("0:1"));
    EXPECT_EQ(card->parentItemId(), FolderId);
    const QList<ProjectStat*> records = stats(card->uniqueIdentifier());
    ASSERT_EQ(records.size(), 1);
    // A new card's record holds all its words: 6 gained from nothing.
    EXPECT_EQ(records.first()->wordCount(), 6);
}

TEST_F(PvEditViewControllerTest, failedSaveKeepsTheEditorOpenChangedAndGuarded)
{
    // A save that wrongly succeeds closes the editor and deletes it; the rest of the test must not reach it then.
    QPointer<PvEditViewController> editor = open(QString());
    type(editor, QStringLiteral("Words that must survive"));
    // An autosave snapshot file must still be present after the failed save.
    const QString snapshotPath = writeStandInSnapshot();
    ASSERT_TRUE(QFile::exists(snapshotPath));
    // Only the writing-record insert is refused, so the save gets partway before it fails.
    ASSERT_NO_FATAL_FAILURE(refuseWrites(QStringLiteral("INSERT ON ProjectStat")));

    ASSERT_FALSE(save(editor.data()));
    EXPECT_TRUE(alertTitled(DbHelpers::SaveErrorTitle));
    ASSERT_TRUE(isOpen());
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->cardChanged());
    EXPECT_TRUE(app->hasPrimaryCardEdits);
    // The failed save must leave the autosave in place as the writer's only other copy.
    EXPECT_TRUE(AutoSaveController::autoSaveExists(ProjectId, false));
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    EXPECT_TRUE(editor->cancelButton()->isEnabled());
    EXPECT_EQ(editor->editor()->toPlainText(), QStringLiteral("Words that must survive"));
    EXPECT_TRUE(added.isEmpty());
    ASSERT_NO_FATAL_FAILURE(dismissSaveError());

    // The retry reuses what the failed attempt made: one card, one body, one writing record.
    ASSERT_NO_FATAL_FAILURE(allowWrites());
    // Another screen saves the shared context first, storing what the failed attempt left pending.
    ASSERT_FALSE(context()->save());
    ASSERT_TRUE(save(editor.data()));
    // The retry must reuse the stored card rather than add a second with the same title, and
    // likewise for its document and its record.
    EXPECT_EQ(countOf<ProjectItem>(QStringLiteral("title == %@"), {QStringLiteral("Words that must survive")}), 1);
    ASSERT_EQ(added.size(), 1);
    const QString id = added.first()->uniqueIdentifier();
    EXPECT_EQ(countOf<ProjectItemDocument>(QStringLiteral("parentItemId == %@"), {id}), 1);
    ASSERT_EQ(stats(id).size(), 1);
    // "Words that must survive" is four words, gained from nothing.
    EXPECT_EQ(stats(id).first()->wordCount(), 4);
    EXPECT_FALSE(AutoSaveController::autoSaveExists(ProjectId, false));
    EXPECT_FALSE(app->hasPrimaryCardEdits);
}

// A card holds no more than 64 MB, so that its backup reads back: a photograph pasted past that is refused at the
// save with the reason and what to do, and the writer's words stay in the open editor until they take it out.
TEST_F(PvEditViewControllerTest, aCardPastWhatACardHoldsIsRefusedWithItsReasonAndKeptOpen)
{
    QPointer<PvEditViewController> editor = open(QString());
    type(editor, QStringLiteral("Harbour at dawn"));
    // Pixels of every value, alpha too: stored, they take four bytes each, some 69 MB.
    QImage photograph(4200, 4100, QImage::Format_ARGB32);
    QRandomGenerator generator(61);
    // Fills every pixel: sizeInBytes() / 4 is the number of 32-bit pixels, 4200 × 4100 =
    // 17,220,000.
    generator.fillRange(reinterpret_cast<quint32*>(photograph.bits()), photograph.sizeInBytes() / 4);
    auto* data = new QMimeData;
    data->setImageData(photograph);
    QApplication::clipboard()->setMimeData(data);
    editor->editor()->paste();
    // A pasted image sits in the text as an object replacement character.
    ASSERT_TRUE(editor->editor()->toPlainText().contains(QChar::ObjectReplacementCharacter));

    // Refused at the save, before any card is added.
    ASSERT_FALSE(save(editor.data()));
    Alert* refused = alertTitled(DbHelpers::SaveErrorTitle);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->message(), EditorContentStore::CardTooLargeMessage);
    ASSERT_NO_FATAL_FAILURE(dismissSaveError());
    ASSERT_TRUE(isOpen());
    EXPECT_TRUE(editor->cardChanged());
    EXPECT_TRUE(added.isEmpty());

    // Without the photograph the same card saves.
    editor->editor()->moveCursor(QTextCursor::End);
    // The picture was the last character, so one backspace at the end removes it.
    QTest::keyClick(editor->editor(), Qt::Key_Backspace);
    EXPECT_FALSE(editor->editor()->toPlainText().contains(QChar::ObjectReplacementCharacter));
    // Its notes are bounded as an outline bounds them: one unit past the limit is refused, the limit itself saved.
    editor->setNotes(QString(CardImporter::MaxFileBytes + 1, u'n'));
    ASSERT_FALSE(save(editor.data()));
    Alert* notes = alertTitled(DbHelpers::SaveErrorTitle);
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->message(), EditorContentStore::CardTooLargeMessage);
    ASSERT_NO_FATAL_FAILURE(dismissSaveError());
    editor->setNotes(QString(CardImporter::MaxFileBytes, u'n'));
    ASSERT_TRUE(save(editor.data()));
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.first()->title(), QStringLiteral("Harbour at dawn"));
    // The notes are stored at their full length, with nothing cut off.
    EXPECT_EQ(added.first()->notes().size(), CardImporter::MaxFileBytes);
}

TEST_F(PvEditViewControllerTest, discardAfterAFailedSaveLeavesNothingPendingForTheNextSave)
{
    PvEditViewController* editor = open(QString());
    type(editor, QStringLiteral("Never wanted"));
    // The writing-record insert is refused, then the question that follows is answered with
    // Discard.
    ASSERT_NO_FATAL_FAILURE(failSaveThenDiscard(editor, QStringLiteral("INSERT ON ProjectStat")));
    EXPECT_FALSE(context()->hasChanges()) << "the stamps of the card's folder and project stay pending";
    // Whatever saves next must not bring the discarded card back.
    context()->save();
    EXPECT_EQ(countOf<ProjectItem>(QStringLiteral("title == %@"), {QStringLiteral("Never wanted")}), 0);
    EXPECT_EQ(countOf<ProjectStat>(), 0);

    // A stored card keeps its words as they were, whatever saved the shared context between the refused save and
    // the Discard: the application on its way to the background, through its hook or a window losing the keys.
    const QString row = QStringLiteral("SELECT title || '|' || ifnull(notes, '-') || '|' || ifnull(summary, '-') || "
                                       "'|' || wordCount || '|' || ifnull(terms, '-') || '|' || lastModified FROM "
                                       "ProjectItem WHERE uniqueIdentifier = '%1'");
    // Stored values taken before the loop, to compare after each round.
    const QByteArray card = storedValue(row.arg(CardId));
    const QByteArray folder = storedValue(row.arg(FolderId));
    const QByteArray project =
        storedValue(QStringLiteral("SELECT lastModified FROM Project WHERE uniqueIdentifier = '%1'").arg(ProjectId));
    const QByteArray body = storedDocumentBytes(CardId);
    ASSERT_FALSE(body.isEmpty());
    const qint64 cursors = countOf<EditorState>();
    // Each moment saves the shared context in a different way between the refused save and the
    // Discard.
    for (const BackgroundMoment moment : {BackgroundMoment::Hook, BackgroundMoment::FocusLost}) {
        SCOPED_TRACE(moment == BackgroundMoment::Hook ? "background hook" : "focus window lost");
        editor = open();
        type(editor, QStringLiteral(" Never kept"));
        ASSERT_NO_FATAL_FAILURE(rename(editor, QStringLiteral("Never this title")));
        editor->setNotes(QStringLiteral("never these notes"));
        // The card's own UPDATE is refused this time, so the pending title, notes and words sit in
        // the context when the moment saves it.
        ASSERT_NO_FATAL_FAILURE(failSaveThenDiscard(editor, QStringLiteral("UPDATE ON ProjectItem"), moment));
        // Every field, the body, the folder's and project's stamps, the records and the remembered
        // carets must all read as they did before the round.
        EXPECT_EQ(storedValue(row.arg(CardId)), card);
        EXPECT_EQ(storedDocumentBytes(CardId), body);
        EXPECT_EQ(storedValue(row.arg(FolderId)), folder);
        EXPECT_EQ(storedValue(
                      QStringLiteral("SELECT lastModified FROM Project WHERE uniqueIdentifier = '%1'").arg(ProjectId)),
                  project);
        EXPECT_EQ(countOf<ProjectStat>(), 0) << "the discarded words were counted as written";
        EXPECT_EQ(countOf<EditorState>(), cursors);
        EXPECT_FALSE(context()->hasChanges());
        EXPECT_FALSE(app->hasPrimaryCardEdits);
        // Deletes the closed editor before the next round opens the card again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PvEditViewControllerTest, unreadableBodyIsShownAsAnErrorAndNeverSavedOver)
{
    // Bytes the editor cannot read as a body, from the fixture.
    const QByteArray garbage = unreadableBytes();
    // The card is found by the words of its body, which the editor cannot show.
    DbHelpers::getItem(context(), CardId)->setTerms(Indexer::terms({QStringLiteral("Lighthouse"), CardText}));
    // In the card's document, then on the card itself as older cards keep it.
    for (const bool onTheCard : {false, true}) {
        SCOPED_TRACE(onTheCard ? "body on the card" : "body in its document");
        if (onTheCard) {
            ASSERT_NO_FATAL_FAILURE(keepBodyOnTheCard(CardId, garbage));
        } else {
            DbHelpers::getItemDocument(context(), CardId)->setContent(garbage);
            ASSERT_FALSE(context()->save());
        }
        // Terms as stored before opening, for the round where they must not change.
        const QByteArray terms = storedTerms(CardId);
        PvEditViewController* editor = open();
        Alert* error = alertTitled(EditorPrompts::UnreadableTitle);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message(), PvBaseEditor::UnreadableMessage);
        // Dismisses the notice; the card stays open read-only.
        ASSERT_TRUE(press(error, 0));
        EXPECT_TRUE(editor->bodyUnreadable());
        EXPECT_TRUE(editor->editor()->isReadOnly());
        type(editor, QStringLiteral("over it"));
        // Typing into the read-only text changes nothing.
        EXPECT_TRUE(editor->editor()->toPlainText().isEmpty());
        // Nor is a list command a change of the body shown in its place.
        editor->commands().bulletList();
        EXPECT_FALSE(editor->cardChanged());
        EXPECT_FALSE(editor->saveButton()->isEnabled());
        // With an unreadable body nothing is snapshotted and saveContent refuses, so the stored
        // bytes cannot be overwritten.
        EXPECT_TRUE(editor->autoSaveSnapshot().isEmpty());
        EXPECT_FALSE(editor->saveContent());
        // A change of its details is saved; the body stays as stored, with no new document in front of it, and
        // the card is still found by the words of that body.
        const QByteArray tag = onTheCard ? "sent" : "done";
        editor->commands().applyTag(QString::fromLatin1(tag));
        if (onTheCard) {
            // The rename makes the terms be rebuilt: they must start with the new title and still
            // hold " lamp " from the unread body.
            ASSERT_NO_FATAL_FAILURE(rename(editor, QStringLiteral("Lighthouse keeper")));
        }
        ASSERT_TRUE(save(editor));
        ASSERT_TRUE(waitFor([this] { return !isOpen(); }));
        EXPECT_EQ(storedValue(QStringLiteral("SELECT tag FROM ProjectItem WHERE uniqueIdentifier = '%1'").arg(CardId)),
                  tag);
        // The stored bytes are still the unreadable ones; the body kept on the card gets no new
        // document in front of it.
        EXPECT_EQ(onTheCard ? storedCardBytes(CardId) : storedDocumentBytes(CardId), garbage);
        EXPECT_EQ(countOf<ProjectItemDocument>(QStringLiteral("parentItemId == %@"), {CardId}), onTheCard ? 0 : 1);
        if (onTheCard) {
            EXPECT_TRUE(storedTerms(CardId).startsWith(" lighthouse keeper ")) << storedTerms(CardId).constData();
            EXPECT_TRUE(storedTerms(CardId).contains(" lamp ")) << storedTerms(CardId).constData();
        } else {
            EXPECT_EQ(storedTerms(CardId), terms);
        }
    }
}

TEST_F(PvEditViewControllerTest, untitledCardIsRetitledFromItsText)
{
    // A card with this default title has its title taken from its text at the save.
    DbHelpers::getItem(context(), CardId)->setTitle(QStringLiteral("Untitled Story Card"));
    ASSERT_FALSE(context()->save());
    PvEditViewController* editor = open();
    type(editor, QStringLiteral(" Again."));
    ASSERT_TRUE(save(editor));
    // The whole new text, CardText plus " Again.", becomes the title.
    EXPECT_EQ(DbHelpers::getItem(context(), CardId)->title(), QStringLiteral("The lamp was lit at dusk. Again."));
}

TEST_F(PvEditViewControllerTest, saveClickedTwiceMakesOneCardAndOneRecord)
{
    // Shortens the editor's waits so the save finishes sooner.
    Delays::setFactor(0.25);
    PvEditViewController* editor = open(QString());
    type(editor, QStringLiteral("Once only"));
    int finished = 0;
    // Counts each finished save, whichever way it ends.
    QObject::connect(editor, &PvEditViewController::saveFinished, [&finished](bool) { ++finished; });
    ASSERT_TRUE(editor->listButton()->isEnabled());
    // The save starts with a wait before the write; the checks below run inside that wait.
    editor->saveButton()->trigger();
    // During the wait every way to a second save or to closing is shut, and no list is offered.
    EXPECT_FALSE(editor->listButton()->isEnabled());
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    EXPECT_FALSE(editor->cancelButton()->isEnabled());
    EXPECT_FALSE(editor->overflowButton()->isEnabled());
    EXPECT_FALSE(editor->fontButton()->isEnabled());
    // A keystroke that lands before the write is part of it: it must not open the way to a second save.
    type(editor, QStringLiteral("!"));
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    // Called directly, around the disabled buttons; neither may start a second save or ask the
    // discard question.
    editor->saveCard();
    editor->confirmCancel();
    EXPECT_FALSE(alertTitled(EditorPrompts::DiscardChangesTitle));
    ASSERT_TRUE(waitFor([&finished] { return finished > 0; }));
    // Gives any second save time to finish before counting.
    runEventsFor(150);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(countOf<ProjectItem>(QStringLiteral("title == %@"), {QStringLiteral("Once only!")}), 1);
    EXPECT_EQ(countOf<ProjectStat>(), 1);
}

TEST_F(PvEditViewControllerTest, rememberedCursorIsPlacedAgainAndOnePastTheTextGoesToItsEnd)
{
    // Words deleted elsewhere since can leave the remembered place beyond the text: the caret then ends it.
    const qint64 end = CardText.size();
    // Three cases: a place inside the text is kept, the end stays the end, and one past the end
    // goes to the end.
    for (const auto& [remembered, placed] :
         {std::pair{qint64(7), qint64(7)}, std::pair{end, end}, std::pair{end + 1, end}}) {
        SCOPED_TRACE(remembered);
        // Drops cached objects, so the fetch sees what the previous round's close stored.
        context()->refreshAllObjects();
        EditorState* state = nullptr;
        FetchRequest request = EditorState::fetchRequest();
        request.setPredicate(QStringLiteral("cardItemId == %@"), {CardId});
        if (const QList<ManagedObject*> found = context()->fetch(request); !found.isEmpty())
            state = static_cast<EditorState*>(found.first());
        else
            state = context()->insertNew<EditorState>();
        state->setCardItemId(CardId);
        state->setCursorPosition(remembered);
        ASSERT_FALSE(context()->save());
        PvEditViewController* editor = open();
        EXPECT_EQ(editor->editor()->textCursor().position(), placed);
        // Cancelling an unchanged card forgets the caret, so each round writes its own position
        // again first.
        editor->cancelButton()->trigger();
        ASSERT_TRUE(waitFor([this] { return !isOpen(); }));
    }
}

TEST_F(PvEditViewControllerTest, rememberedCursorFarDownTheCardIsScrolledIntoView)
{
    QStringList lines;
    // Three hundred lines, far taller than the view.
    for (int line = 0; line < 300; ++line)
        lines << QStringLiteral("Line %1 of the long chapter.").arg(line);
    QTextDocument body;
    body.setPlainText(lines.join(u'\n'));
    DbHelpers::getItemDocument(context(), CardId)->setContent(*RichTextDocumentFormat::getData(body, 1.0));
    EditorState* state = context()->insertNew<EditorState>();
    state->setCardItemId(CardId);
    // characterCount() includes the last paragraph separator, so one less is the end of the text.
    state->setCursorPosition(body.characterCount() - 1);
    ASSERT_FALSE(context()->save());
    app->window()->show();
    PvEditViewController* editor = open();
    ASSERT_TRUE(waitFor([editor] { return editor->editor()->isVisible(); }));
    QScrollBar* scroll = editor->editor()->verticalScrollBar();
    // A maximum above zero shows the text really scrolls.
    ASSERT_GT(scroll->maximum(), 0);
    PvTextView* text = editor->editor();
    // The caret's rectangle must come to lie inside the viewport, which needs a scroll down.
    EXPECT_TRUE(waitFor([text] { return text->viewport()->rect().contains(text->cursorRect()); }));
    EXPECT_GT(scroll->value(), 0);
}

// After a board search the first hit is what the writer sees, wherever the caret was left in the card.
TEST_F(PvEditViewControllerTest, searchHitWinsOverTheRememberedCaretAndIsScrolledIntoView)
{
    // Only the first line holds "light"; the caret is remembered on the last.
    QStringList lines{QStringLiteral("The harbour light, seen from the cliff.")};
    for (int line = 1; line < 300; ++line)
        lines << QStringLiteral("Line %1 of the long chapter.").arg(line);
    QTextDocument body;
    body.setPlainText(lines.join(u'\n'));
    DbHelpers::getItemDocument(context(), CardId)->setContent(*RichTextDocumentFormat::getData(body, 1.0));
    EditorState* state = context()->insertNew<EditorState>();
    state->setCardItemId(CardId);
    state->setCursorPosition(body.characterCount() - 1);
    ASSERT_FALSE(context()->save());
    app->window()->show();
    // Built by hand, so its query is set before it is shown.
    auto* editor = dynamic_cast<PvEditViewController*>(Storyboard::instantiate(QStringLiteral("editView")));
    ASSERT_TRUE(editor);
    editor->setManagedObjectContext(context());
    editor->setCurrentObject(DbHelpers::getItem(context(), CardId));
    editor->setCurrentProjectId(ProjectId);
    editor->setCurrentFolderId(FolderId);
    editor->setCurrentItemType(ProjectItemTypes::Story);
    // A query for "light" built with Indexer, as a board search gives it.
    editor->setRegexQuery(Indexer::regexWith(QStringLiteral("light")));
    navigation = new NavigationController(editor);
    rootScreen()->present(navigation, false, {}, PresentationStyle::FullScreen);
    ASSERT_TRUE(waitFor([editor] { return editor->contentLoaded() && editor->editor()->isVisible(); }));
    PvTextView* text = editor->editor();
    // The first hit is selected in place of the remembered caret, and since it is on the first
    // line the view stays at the top.
    EXPECT_EQ(text->currentHit(), 0);
    EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("light"));
    EXPECT_TRUE(waitFor([text] { return text->viewport()->rect().contains(text->cursorRect()); }));
    EXPECT_EQ(text->verticalScrollBar()->value(), 0);
}

// The Edit menu offers what the card's text can do now, as the editor answers for it: no Undo with nothing to undo,
// no Cut, Copy or Delete without a selection, and never a Delete that would take the character after the caret.
TEST_F(PvEditViewControllerTest, editMenuOffersOnlyWhatTheCardsTextCanDoNow)
{
    app->window()->show();
    PvEditViewController* editor = open();
    PvTextView* text = editor->editor();
    // The Edit menu answers for the focused text, so the test waits until the text has focus.
    text->activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == text; }));
    // Something on the clipboard, so Paste is offered.
    QApplication::clipboard()->setText(QStringLiteral("gulls"));
    QMenu* edit = app->window()->menuBar()->findChild<QMenu*>(MenuIdentifier::Edit);
    ASSERT_NE(edit, nullptr);
    // Emitting aboutToShow lets the menu set its actions as it would when opened; the enabled
    // titles, separators aside, are then read.
    const auto offered = [&] {
        emit edit->aboutToShow();
        QStringList titles;
        for (QAction* action : edit->actions()) {
            if (!action->isSeparator() && action->isEnabled())
                titles << action->text();
        }
        return titles;
    };
    EXPECT_EQ(offered(), (QStringList{"Paste", "Select All"}));
    type(editor, QStringLiteral(" Gulls."));
    EXPECT_EQ(offered(), (QStringList{"Undo", "Paste", "Select All"}));
    text->moveCursor(QTextCursor::Start);
    // Selects "The ", four characters with its space, so Cut, Copy and Delete are offered.
    text->moveCursor(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    EXPECT_EQ(offered(), (QStringList{"Undo", "Cut", "Copy", "Paste", "Delete", "Select All"}));
    // One undo removes the whole of " Gulls." and brings back CardText.
    actionTitled(edit, QStringLiteral("Undo"))->trigger();
    EXPECT_EQ(text->toPlainText(), CardText);
    EXPECT_EQ(offered(), (QStringList{"Redo", "Paste", "Select All"}));
    // Without a selection Delete from the menu does nothing even when it is reached by another road; the key keeps
    // its own work.
    text->moveCursor(QTextCursor::Start);
    actionTitled(edit, QStringLiteral("Delete"))->trigger();
    EXPECT_EQ(text->toPlainText(), CardText);
    QTest::keyClick(text, Qt::Key_Delete);
    // The Delete key still removes the character after the caret: "The" loses its "T".
    EXPECT_EQ(text->toPlainText(), CardText.mid(1));
    // The text's own menu: with words selected its Delete is live beside Cut and Copy, and takes just them.
    text->moveCursor(QTextCursor::Start);
    // The text now starts "he lamp…", so the selection is "he ", and deleting it leaves
    // CardText.mid(4), "lamp was lit at dusk.".
    text->moveCursor(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    QMenu* contextMenu = openContextMenu(text);
    ASSERT_NE(contextMenu, nullptr);
    for (const QString& title : {QStringLiteral("Cut"), QStringLiteral("Copy"), QStringLiteral("Delete")})
        EXPECT_TRUE(actionTitled(contextMenu, title)->isEnabled()) << title.toStdString();
    actionTitled(contextMenu, QStringLiteral("Delete"))->trigger();
    ASSERT_NO_FATAL_FAILURE(closeContextMenu(text));
    EXPECT_EQ(text->toPlainText(), CardText.mid(4));
}

// An RTF body (an outline or a backup brings them) is edited like any other: its typing can be undone, and new
// paragraphs have the editor's spacing.
TEST_F(PvEditViewControllerTest, rtfBodyCanBeUndoneAndItsNewParagraphsAreSpacedLikeTheRest)
{
    ProjectItemDocument* document = DbHelpers::getItemDocument(context(), CardId);
    // The body is stored as RTF rather than in the editor's own format.
    document->setMimetype(DocumentMimeTypes::Rtf);
    document->setContent(QByteArray("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}\n"
                                    "\\pard\\f0\\fs28 The lamp was lit.\\par\nThe tide came in.\\par\n}"));
    ASSERT_FALSE(context()->save());
    PvEditViewController* editor = open();
    PvTextView* text = editor->editor();
    ASSERT_TRUE(text->toPlainText().startsWith(QStringLiteral("The lamp was lit.\nThe tide came in.")));
    // Loading an RTF body is no step that can be undone.
    EXPECT_FALSE(editor->undoButton()->isEnabled());
    text->moveCursor(QTextCursor::End);
    // Three new paragraphs, one of them empty, so an empty block's spacing is checked too.
    for (const QString& paragraph : {QStringLiteral("Gulls cried."), QString(), QStringLiteral("Night fell.")}) {
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, paragraph);
    }
    // Every block, the loaded ones included, must have the editor's line height.
    for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next())
        EXPECT_EQ(block.blockFormat().lineHeight(), DisplayLineSpacing::EditorSpacing) << block.blockNumber();
    ASSERT_TRUE(editor->undoButton()->isEnabled());
    // The shortcut undoes the last paragraph typed, and Redo becomes possible.
    QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(text->toPlainText().contains(QStringLiteral("Night fell.")));
    EXPECT_TRUE(editor->redoButton()->isEnabled());
}

// A body's picture in a format not shown here (an SVG above all) is left out as the card opens, and the card says
// so; its other pictures show. A body with every picture shown says nothing.
TEST_F(PvEditViewControllerTest, bodyPictureNotShownHereIsLeftOutAndTheCardSaysSo)
{
    ProjectItemDocument* document = DbHelpers::getItemDocument(context(), CardId);
    document->setMimetype(DocumentMimeTypes::Rtf);
    // Both pictures go under \pngblip, hex-encoded; only the second one's bytes are SVG.
    const QByteArray png = solidPng(4, 4, Qt::darkRed).toHex();
    const QByteArray svg = CraftedPictures::svg().toHex();
    document->setContent("{\\rtf1\\ansi The lamp {\\pict\\pngblip " + png + "} was lit {\\pict\\pngblip " + svg +
                         "}.}");
    ASSERT_FALSE(context()->save());
    PvEditViewController* editor = open();
    Alert* notice = alertTitled(EditorPrompts::PicturesLeftOutTitle);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->message().toStdString(),
              "1 of this card's pictures could not be shown and was left out. Only PNG, JPEG, GIF and BMP pictures "
              "can be shown, each within what a card's pictures may hold. Saving the card stores it without them.");
    ASSERT_TRUE(press(notice, 0));
    // Counts the pictures that loaded by their image fragments; one of the two is left.
    int pictures = 0;
    const QTextDocument* text = editor->editor()->document();
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            pictures += it.fragment().charFormat().isImageFormat() ? 1 : 0;
    EXPECT_EQ(pictures, 1);
    // Leaving out a picture at load does not mark the card changed.
    EXPECT_FALSE(editor->cardChanged()) << "opening is no change of the writer's";
    editor->cancelButton()->trigger();
    ASSERT_TRUE(waitFor([this] { return !isOpen(); }));

    // A body with only the PNG loads with no notice.
    document->setContent("{\\rtf1\\ansi The lamp {\\pict\\pngblip " + png + "}.}");
    ASSERT_FALSE(context()->save());
    open();
    EXPECT_EQ(alertTitled(EditorPrompts::PicturesLeftOutTitle), nullptr);
}

TEST_F(PvEditViewControllerTest, titleViewAndToolbarPartsAreFoundUnderTheirNames)
{
    PvEditViewController* editor = open();
    ASSERT_NE(editor->navigationItem()->titleView(), nullptr);
    QWidget* shown = editor->navigationItem()->titleView();
    // Looked up under the navigation controller, where the title view is placed.
    EXPECT_EQ(navigation->findChild<QWidget*>(QStringLiteral("editorTitleView")), shown);
    EXPECT_EQ(editor->findChild<QLabel*>(QStringLiteral("statusLabel")), editor->statusLabel());
    EXPECT_EQ(editor->findChild<QToolBar*>(QStringLiteral("editorToolbar")), editor->toolbar());
    // Each toolbar action must be found under its object name.
    const QList<std::pair<QString, QAction*>> buttons = {{QStringLiteral("fontButton"), editor->fontButton()},
                                                         {QStringLiteral("listButton"), editor->listButton()},
                                                         {QStringLiteral("backwardsButton"), editor->backwardsButton()},
                                                         {QStringLiteral("forwardsButton"), editor->forwardsButton()},
                                                         {QStringLiteral("undoButton"), editor->undoButton()},
                                                         {QStringLiteral("redoButton"), editor->redoButton()},
                                                         {QStringLiteral("overflowButton"), editor->overflowButton()}};
    for (const auto& [name, button] : buttons)
        EXPECT_EQ(editor->findChild<QAction*>(name), button) << name.toStdString();
    // Without a search there are no hits to step through.
    EXPECT_FALSE(editor->backwardsButton()->isVisible());
    EXPECT_FALSE(editor->forwardsButton()->isVisible());
}

TEST_F(PvEditViewControllerTest, searchOpenedWithSeveralHitsOffersTheNextHitButNoPrevious)
{
    auto* editor = dynamic_cast<PvEditViewController*>(Storyboard::instantiate(QStringLiteral("editView")));
    ASSERT_TRUE(editor);
    editor->setManagedObjectContext(context());
    editor->setCurrentObject(DbHelpers::getItem(context(), CardId));
    editor->setCurrentProjectId(ProjectId);
    editor->setCurrentFolderId(FolderId);
    editor->setCurrentItemType(ProjectItemTypes::Story);
    // "The lamp was lit at dusk.": three hits.
    editor->setRegexQuery(QStringLiteral("(a)"));
    navigation = new NavigationController(editor);
    // Shown full screen and waited for, so the buttons reflect the loaded hits.
    rootScreen()->present(navigation, false, {}, PresentationStyle::FullScreen);
    ASSERT_TRUE(waitFor([editor] { return editor->contentLoaded(); }));
    EXPECT_TRUE(editor->forwardsButton()->isEnabled());
    // At the first of several hits there is a next one and no previous, and both buttons are
    // shown.
    EXPECT_FALSE(editor->backwardsButton()->isEnabled());
    EXPECT_TRUE(editor->forwardsButton()->isVisible());
    EXPECT_TRUE(editor->backwardsButton()->isVisible());
}

TEST_F(PvEditViewControllerTest, cancelOnAnUnchangedCardForgetsTheCursor)
{
    auto* state = context()->insertNew<EditorState>();
    state->setCardItemId(CardId);
    // A remembered caret the cancel must clear.
    state->setCursorPosition(57);
    ASSERT_FALSE(context()->save());
    PvEditViewController* editor = open();
    editor->cancelButton()->trigger();
    EXPECT_FALSE(alertTitled(EditorPrompts::DiscardChangesTitle));
    ASSERT_TRUE(waitFor([this] { return !isOpen(); }));
    // Drops cached objects so the fetch reads what the cancel stored: position 0.
    context()->refreshAllObjects();
    FetchRequest cursor = EditorState::fetchRequest();
    cursor.setPredicate(QStringLiteral("cardItemId == %@"), {CardId});
    EXPECT_EQ(static_cast<EditorState*>(context()->fetch(cursor).first())->cursorPosition(), 0);
}

TEST_F(PvEditViewControllerTest, cancelOnAChangedCardAsksAndKeepsTheTextUntilDiscard)
{
    PvEditViewController* editor = open();
    type(editor, QStringLiteral(" More"));
    editor->cancelButton()->trigger();
    Alert* discard = alertTitled(EditorPrompts::DiscardChangesTitle);
    ASSERT_TRUE(discard);
    EXPECT_EQ(discard->message(), EditorPrompts::DiscardChangesMessage);
    EXPECT_EQ(discard->actionTitles(), (QStringList{QStringLiteral("Discard"), QStringLiteral("Cancel")}));
    // Button 1 is Cancel: the editor stays open with its text.
    ASSERT_TRUE(press(discard, 1));
    ASSERT_TRUE(isOpen());
    EXPECT_TRUE(editor->editor()->toPlainText().endsWith(QStringLiteral(" More")));
    editor->cancelButton()->trigger();
    ASSERT_TRUE(alertTitled(EditorPrompts::DiscardChangesTitle));
    // Button 0 is Discard: the editor closes, the guard drops and the stored body stays CardText.
    ASSERT_TRUE(press(alertTitled(EditorPrompts::DiscardChangesTitle), 0));
    ASSERT_TRUE(waitFor([this] { return !isOpen(); }));
    EXPECT_FALSE(app->hasPrimaryCardEdits);
    EXPECT_EQ(storedText(CardId), CardText);
}

TEST_F(PvEditViewControllerTest, escapeAndTheSheetCloseButtonGoThroughCancel)
{
    // Opened as a form sheet, in a window of its own above the board.
    PvEditViewController* editor = open(CardId, std::nullopt, PresentationStyle::FormSheet);
    // The board stays on screen behind a popup, so only the loaded card itself lets its indicator go.
    EXPECT_FALSE(ProgressHud::isActive());
    type(editor, QStringLiteral(" typed"));
    // Escape goes through Cancel and asks the discard question.
    QTest::keyClick(editor->editor(), Qt::Key_Escape);
    ASSERT_TRUE(alertTitled(EditorPrompts::DiscardChangesTitle));
    ASSERT_TRUE(press(alertTitled(EditorPrompts::DiscardChangesTitle), 1));
    ASSERT_TRUE(isOpen());
    QWidget* sheet = navigation->window();
    ASSERT_NE(sheet, app->window());
    // Closing the sheet's window asks too; answering Cancel keeps the editor and its typed words.
    sheet->close();
    ASSERT_TRUE(isOpen());
    ASSERT_TRUE(alertTitled(EditorPrompts::DiscardChangesTitle));
    ASSERT_TRUE(press(alertTitled(EditorPrompts::DiscardChangesTitle), 1));
    ASSERT_TRUE(isOpen());
    EXPECT_TRUE(editor->editor()->toPlainText().endsWith(QStringLiteral(" typed")));
}

TEST_F(PvEditViewControllerTest, saveAsCopyMakesACopyOfTheEditsAndReloadsTheCard)
{
    PvEditViewController* editor = open();
    type(editor, QStringLiteral(" Changed"));
    // The copy takes the edits; the editor reloads the original card as stored and stays open.
    editor->saveAsCopy();
    // Done when the editor is no longer busy and shows no change.
    ASSERT_TRUE(waitFor([editor] { return !editor->isBusy() && !editor->cardChanged(); }));
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.first()->title(), QStringLiteral("Copy of Lighthouse"));
    EXPECT_EQ(storedText(added.first()->uniqueIdentifier()), CardText + QStringLiteral(" Changed"));
    EXPECT_EQ(editor->currentObject(), DbHelpers::getItem(context(), CardId));
    EXPECT_EQ(editor->editor()->toPlainText(), CardText);
    EXPECT_EQ(storedText(CardId), CardText);
    EXPECT_TRUE(isOpen());
}

TEST_F(PvEditViewControllerTest, wideGuttersCentreTheTextOnAWideWindow)
{
    PvEditViewController* editor = open();
    // For a window 1280 wide and 700 high with a 50-pixel bar, the left inset is 32 + (1280 - 750)
    // / 2 = 297.
    editor->updateTextInsets(1280, 700);
    const int bar = navigation->navigationBar()->height();
    EXPECT_EQ(editor->editor()->textInsets().left(), 32 + (1280 - (bar + 700)) / 2);
    EXPECT_EQ(editor->editor()->textInsets().top(), 32);
    // When the window is taller than wide, only the plain 32-pixel margins are left.
    editor->updateTextInsets(700, 1280);
    EXPECT_EQ(editor->editor()->textInsets(), QMargins(32, 32, 32, 32));
    // A project without wide gutters keeps the plain margins however wide the window.
    editor->cancelButton()->trigger();
    ASSERT_TRUE(waitFor([this] { return !isOpen(); }));
    // Wide gutters turned off for the project, read when the card is next opened.
    SettingsHelper::setValue(context(), ProjectId, SettingsHelper::WideGuttersKey, QStringLiteral("false"));
    editor = open();
    editor->updateTextInsets(1280, 700);
    EXPECT_EQ(editor->editor()->textInsets(), QMargins(32, 32, 32, 32));
}

TEST_F(PvEditViewControllerTest, titleShowsTheTagsSymbolAndNothingForTheClearedTag)
{
    // A tag shows its symbol in the title; the cleared tag shows none.
    for (const auto& [tag, shown] :
         {std::pair{QStringLiteral("done"), true}, std::pair{TagMenuController::ClearTag, false}}) {
        DbHelpers::getItem(context(), CardId)->setTag(tag);
        ASSERT_FALSE(context()->save());
        PvEditViewController* editor = open();
        QWidget* title = editor->navigationItem()->titleView();
        ASSERT_NE(title, nullptr) << tag.toStdString();
        EXPECT_EQ(title->findChild<QLabel*>(QStringLiteral("titleIcon")) != nullptr, shown) << tag.toStdString();
        editor->cancelButton()->trigger();
        ASSERT_TRUE(waitFor([this] { return !isOpen(); })) << tag.toStdString();
    }
}

TEST_F(PvEditViewControllerTest, discardQuestionIsAskedOnceAndCarriesItsAccessibleIdentifier)
{
    PvEditViewController* editor = open();
    type(editor, QStringLiteral(" Gulls"));
    // Two cancels in a row must bring up a single question.
    editor->cancelButton()->trigger();
    editor->cancelButton()->trigger();
    int asked = 0;
    for (Alert* alert : Alert::presented())
        asked += alert->title() == EditorPrompts::DiscardChangesTitle ? 1 : 0;
    EXPECT_EQ(asked, 1);
    Alert* question = alertTitled(EditorPrompts::DiscardChangesTitle);
    ASSERT_NE(question, nullptr);
    // The question carries its accessibility name both as its object name and as its accessible
    // name.
    EXPECT_EQ(question->objectName(), EditorPrompts::DiscardChangesAccessibility);
    EXPECT_EQ(question->accessibleName(), EditorPrompts::DiscardChangesAccessibility);
}

} // namespace
