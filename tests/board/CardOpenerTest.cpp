/*
 * Tests how cards are made and opened, both through a CardOpener built on a host view controller
 * and through the board once a BoardEditorOpener is set as its card opening. The checks cover
 * which editor each item type and format gets, and whether it is pushed, shown full screen or
 * shown as a form sheet. They also check that the store is pinned while a primary editor shows and
 * freed when it goes, that secondary cards take no pin, and that save reports reach the right
 * folder and card. All tests share the fixture's board, context and project. Each test that shows
 * a window ends by giving the keys back to the app window, and the destructor tears down what any
 * test left open.
 */
#include "BoardTestFixture.h"

#include "app/ScreenRegistry.h"
#include "board/BoardEditorOpener.h"
#include "board/BoardItemCreation.h"
#include "board/BoardNavigator.h"
#include "board/CardOpener.h"
#include "board/QueryGenerationPin.h"
#include "core/AutoSaveController.h"
#include "editors/KuvBaseSketch.h"
#include "editors/PvEditViewController.h"
#include "editors/PvSummaryEditViewController.h"
#include "export/KUVDocPickerViewController.h"
#include "platform/BarButtonItem.h"
#include "platform/NavigationController.h"
#include "platform/Storyboard.h"
#include "richtext/PvTextView.h"

#include <QLineEdit>

namespace {

// The card opener and the board's opening of editors, on the board fixture's project.
class CardOpenerTest : public BoardTestFixture {
protected:
    // Order matters here. Any editor still presented is dismissed first so its pin and objects can
    // end. The queued deferred deletions are then run, so objects released with deleteLater are
    // gone before the next test. Last, any autosave kept for the project is removed.
    ~CardOpenerTest() override
    {
        if (board->presentedViewController())
            board->dismiss(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AutoSaveController::deleteAutoSaveWithProjectId(project, false);
    }
    // Gives the editor a presenter shows inside a navigation controller. The presented controller
    // must be a NavigationController and its top a T, otherwise the result is null. A wrong editor
    // type and nothing presented both read as null.
    template <class T> T* presentedEditor(ViewController* presenter) const
    {
        auto* navigation = qobject_cast<NavigationController*>(presenter->presentedViewController());
        return navigation ? qobject_cast<T*>(navigation->topViewController()) : nullptr;
    }
    // The slot is connected before the save button is triggered, so a saveFinished sent during
    // trigger() is still caught. The result is true only when the signal came within waitFor's
    // wait and reported a successful save.
    bool saveAndWait(PvSummaryEditViewController* editor)
    {
        bool finished = false;
        bool ok = false;
        QObject::connect(editor, &PvSummaryEditViewController::saveFinished, [&](bool saved) {
            finished = true;
            ok = saved;
        });
        editor->saveButton()->trigger();
        return waitFor([&] { return finished; }) && ok;
    }
    // Reads the compact footer the board's model shows for the card with this title. A negative
    // row, meaning the card is not shown, gives an empty string instead of an index out of range.
    QString footerOf(const QString& title) const
    {
        const int row = rowOf(title);
        return row < 0 ? QString() : board->model()->index(row).data(CardListModel::CompactFooterRole).toString();
    }

    // The opener handed to the board. The board gets it through a shared_ptr with an empty
    // deleter, so the fixture keeps ownership and the board never deletes it.
    BoardEditorOpener opener;
};

// A folder created with no title and display order 7 gets the title "Untitled 7". It is parented
// to partOne, and it is handed to the completion callback.
TEST_F(CardOpenerTest, folderFromTheChooserWithoutTitleIsUntitledWithItsOrderAndSavedAtOnce)
{
    CardOpener cardOpener(board, context(), project, partOne, board->cardProps(), {});
    ProjectItem* made = nullptr;
    cardOpener.createItem(ProjectItemTypes::Folder, ProjectFolderTypes::Card, std::nullopt, 7, false, false, false,
                          [&](ProjectItem* item) { made = item; });
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->title(), QStringLiteral("Untitled 7"));
    EXPECT_EQ(made->itemType(), ProjectItemTypes::Folder);
    EXPECT_EQ(made->itemFormat(), ProjectItemFormats::Text);
    EXPECT_EQ(made->folderType(), ProjectFolderTypes::Card);
    EXPECT_EQ(made->displayOrder(), 7);
    EXPECT_EQ(made->parentItemId(), partOne);
    EXPECT_EQ(made->projectId(), project);
    // No pending changes after the callback shows the new folder was already saved when it was
    // handed over.
    EXPECT_FALSE(context()->hasChanges());
}

// newCard on a plain host presents a picker inside a navigation controller, so presentedEditor
// finds it.
TEST_F(CardOpenerTest, chooserOffersTheCreatableTypesInThreeGroupsUnderNewCard)
{
    ViewController host;
    host.show();
    ASSERT_TRUE(hasTheKeys(&host));
    CardOpener cardOpener(&host, context(), project, ItemIds::Top, board->cardProps(), {});
    cardOpener.newCard(1, false, false, false, {});
    KUVDocPickerViewController* picker = presentedEditor<KUVDocPickerViewController>(&host);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->formTitle(), QStringLiteral("New Card"));
    QStringList sections;
    for (const QList<KUVDocFormat>& section : picker->formats()) {
        QStringList titles;
        for (const KUVDocFormat& format : section)
            titles << format.formatTitle;
        sections << titles.join(',');
    }
    // The order inside each group is checked too, not only which types are offered.
    EXPECT_EQ(sections, QStringList({"Story", "Idea,Question,Reminder", "Location,Person,Event,Thing"}));
    ASSERT_TRUE(hasTheKeys(picker->window()));
    host.dismiss(false);
    ASSERT_TRUE(giveTheKeysBack(app->window()));
}

// The navigation controller is shown and made to appear before the story is created. This lets the
// new editor be pushed onto a visible stack.
TEST_F(CardOpenerTest, storyFromTheChooserPushesAnEmptyFullEditorAndPinsOnlyOnceItIsShown)
{
    auto* root = new ViewController;
    NavigationController navigation(root);
    navigation.resize(900, 700);
    navigation.show();
    ASSERT_TRUE(hasTheKeys(&navigation));
    ViewController::transitionAppearance(&navigation, true, false);
    CardOpener cardOpener(root, context(), project, ItemIds::Top, board->cardProps(), {});
    // Checked before creation, so the pin seen afterwards can only come from the pushed editor.
    ASSERT_FALSE(context()->isPinned());
    cardOpener.createItem(ProjectItemTypes::Story, ProjectFolderTypes::Card, std::nullopt, 1, false, false, true, {});
    auto* editor = qobject_cast<PvEditViewController*>(navigation.topViewController());
    ASSERT_NE(editor, nullptr);
    // A null current object means the editor opened on no item, empty, with the story made only on
    // save.
    EXPECT_EQ(editor->currentObject(), nullptr);
    EXPECT_TRUE(editor->isSecondaryCard());
    EXPECT_TRUE(context()->isPinned());
    // Popping and deleting the editor ends its pin, so nothing else holds the store afterwards.
    navigation.popViewController(false);
    delete editor;
    EXPECT_FALSE(context()->isPinned()) << "the pin ends with the editor";

    // Without a navigation controller nothing opens, and nothing is pinned.
    ViewController alone;
    // This host sits in no navigation controller, so createItem has nothing to push onto.
    CardOpener lonely(&alone, context(), project, ItemIds::Top, board->cardProps(), {});
    lonely.createItem(ProjectItemTypes::Story, ProjectFolderTypes::Card, std::nullopt, 1, false, false, false, {});
    EXPECT_FALSE(context()->isPinned());
    // Undoes the appearance started above before the keys go back.
    ViewController::transitionAppearance(&navigation, false, false);
    ASSERT_TRUE(giveTheKeysBack(app->window()));
}

// The same Mara card is opened twice on one host: first as text, which gives the popup summary
// editor, then as a sketch, which gives the sketch editor. Each save reports Mara's folder, the
// top of the project, to the callback.
TEST_F(CardOpenerTest, existingTextCardOpensInThePopupAndASketchCardInTheSketchEditorBothAsSecondaryCards)
{
    ViewController host;
    host.show();
    ASSERT_TRUE(hasTheKeys(&host));
    ProjectItem* mara = item(QStringLiteral("Mara"));
    QString reportedFolder;
    ViewController* shown =
        CardOpener::openCard(&host, context(), mara, {}, board->cardProps(), true, QStringLiteral("lamp"), std::nullopt,
                             [&](const QString& folderId) { reportedFolder = folderId; });
    auto* editor = qobject_cast<PvSummaryEditViewController*>(shown);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isPopup());
    EXPECT_TRUE(editor->isSecondaryCard());
    EXPECT_TRUE(editor->deferSave());
    EXPECT_TRUE(editor->preventFontSizeChange());
    // The "lamp" query given to openCard reaches the editor unchanged.
    EXPECT_EQ(editor->regexQuery(), QStringLiteral("lamp"));
    EXPECT_EQ(editor->currentItemType(), ProjectItemTypes::Person);
    EXPECT_FALSE(context()->isPinned()) << "a secondary card takes no pin of its own";
    ASSERT_TRUE(waitFor([&] { return editor->contentLoaded(); }));
    QTest::keyClicks(editor->editor(), QStringLiteral("Keeper"));
    ASSERT_TRUE(saveAndWait(editor));
    // Mara lives at the top of the project, so that folder id is what the save reports.
    EXPECT_EQ(reportedFolder, ItemIds::Top);

    // The popup goes away by itself after saving. This wait ensures the host presents nothing
    // before the sketch is opened on it.
    ASSERT_TRUE(waitFor([&] { return host.presentedViewController() == nullptr; }));
    mara->setItemFormat(ProjectItemFormats::Sketch);
    reportedFolder.clear();
    auto* sketch = qobject_cast<KuvBaseSketch*>(
        CardOpener::openCard(&host, context(), mara, {}, board->cardProps(), false, {}, std::nullopt,
                             [&](const QString& folderId) { reportedFolder = folderId; }));
    ASSERT_NE(sketch, nullptr);
    EXPECT_TRUE(sketch->isPopup());
    EXPECT_TRUE(sketch->isSecondaryCard());
    EXPECT_TRUE(sketch->deferSave());
    EXPECT_EQ(sketch->currentObject(), mara);
    EXPECT_EQ(sketch->currentItemType(), ProjectItemTypes::Person);
    // Its save is reported to the opener too.
    ASSERT_TRUE(waitFor([&] { return sketch->contentLoaded(); }));
    // Focus goes to the title view so the typed words land in the title, giving the sketch
    // something to save.
    sketch->titleView()->setFocus();
    QTest::keyClicks(sketch->titleView(), QStringLiteral(" drawn"));
    bool saved = false;
    QObject::connect(sketch, &KuvBaseSketch::saveFinished, [&](bool ok) { saved = ok; });
    sketch->saveButton()->trigger();
    ASSERT_TRUE(waitFor([&] { return saved; }));
    EXPECT_EQ(reportedFolder, ItemIds::Top);
    ASSERT_TRUE(giveTheKeysBack(app->window()));
}

// Opening goes through the board's own click path, with the fixture's opener as the card opening.
TEST_F(CardOpenerTest, boardOpensStoryFullScreenAndOtherTypesAsAPinnedSheetThatUnpinsWhenCancelled)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    board->setCardOpening(std::shared_ptr<CardOpening>(&opener, [](CardOpening*) {}));
    clickRow(rowOf(QStringLiteral("Arrival")));
    auto* full = presentedEditor<PvEditViewController>(board);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(board->presentedViewController()->modalPresentationStyle(), PresentationStyle::FullScreen);
    // The full editor shares the board's achievements manager instead of getting one of its own.
    EXPECT_EQ(full->achievementsManager(), board->achievementsManager());
    EXPECT_TRUE(context()->isPinned());
    ASSERT_TRUE(waitFor([&] { return full->contentLoaded(); }));
    full->cancelButton()->trigger();
    ASSERT_TRUE(waitFor([&] { return !board->presentedViewController() && !context()->isPinned(); }));
    // A Story card's recovered words come back in the full editor as well.
    ProjectItem* arrival = board->filteredCards().at(rowOf(QStringLiteral("Arrival")));
    // The recovered item carries the card, the board's project and folder, its type, its text
    // format and an empty last field.
    opener.openRecovered(board, {arrival,
                                 board->currentProjectId(),
                                 board->currentFolderId(),
                                 ProjectItemTypes::Story,
                                 ProjectItemFormats::Text,
                                 {}});
    full = presentedEditor<PvEditViewController>(board);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->currentObject(), arrival);
    ASSERT_TRUE(waitFor([&] { return full->contentLoaded(); }));
    full->cancelButton()->trigger();
    // Recovered words are changes of their own: leaving them asks first.
    ASSERT_NE(Alert::topmost(), nullptr);
    // Pressing the alert's first button lets the editor go, and the wait below checks that it also
    // unpins.
    ASSERT_TRUE(press(Alert::topmost(), 0));
    ASSERT_TRUE(waitFor([&] { return !board->presentedViewController() && !context()->isPinned(); }));

    // Call is not a story, so the board opens it as a form sheet popup instead of full screen.
    clickRow(rowOf(QStringLiteral("Call")));
    auto* popup = presentedEditor<PvSummaryEditViewController>(board);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(board->presentedViewController()->modalPresentationStyle(), PresentationStyle::FormSheet);
    EXPECT_TRUE(popup->isModalInPresentation());
    EXPECT_TRUE(context()->isPinned());
    ASSERT_TRUE(waitFor([&] { return popup->contentLoaded(); }));
    ASSERT_TRUE(hasTheKeys(popup->window()));
    popup->cancelButton()->trigger();
    // Checked straight after cancel without waiting, so the pin must be released before the
    // dismissal ends.
    EXPECT_FALSE(context()->isPinned()) << "the report lets go before the sheet has gone";
    ASSERT_TRUE(waitFor([&] { return !board->presentedViewController(); }));
}

// Format, not type alone, picks the editor. The sketch story is full screen and not a popup, while
// the sketch person is a popup sheet.
TEST_F(CardOpenerTest, boardOpensAStorySketchFullScreenAndAPersonSketchAsAPopupSheet)
{
    item(QStringLiteral("Arrival"))->setItemFormat(ProjectItemFormats::Sketch);
    item(QStringLiteral("Mara"))->setItemFormat(ProjectItemFormats::Sketch);
    ASSERT_NO_FATAL_FAILURE(appear());
    board->setCardOpening(std::shared_ptr<CardOpening>(&opener, [](CardOpening*) {}));
    clickRow(rowOf(QStringLiteral("Arrival")));
    auto* full = presentedEditor<KuvBaseSketch>(board);
    ASSERT_NE(full, nullptr);
    EXPECT_FALSE(full->isPopup());
    EXPECT_EQ(board->presentedViewController()->modalPresentationStyle(), PresentationStyle::FullScreen);
    // The board's cards go with it, for the peek panel beside the sketch.
    EXPECT_TRUE(full->fetchedResults().contains(item(QStringLiteral("Arrival"))));
    EXPECT_TRUE(full->fetchedResults().contains(item(QStringLiteral("Tide"))));
    board->presentedViewController()->dismiss(false);
    ASSERT_TRUE(waitFor([&] { return !board->presentedViewController(); }));

    // The popup sketch opens on the clicked card itself.
    clickRow(rowOf(QStringLiteral("Mara")));
    auto* popup = presentedEditor<KuvBaseSketch>(board);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isPopup());
    EXPECT_EQ(board->presentedViewController()->modalPresentationStyle(), PresentationStyle::FormSheet);
    EXPECT_EQ(popup->currentObject(), item(QStringLiteral("Mara")));
    ASSERT_TRUE(hasTheKeys(popup->window()));
    board->presentedViewController()->dismiss(false);
    ASSERT_TRUE(waitFor([&] { return !board->presentedViewController(); }));
}

TEST_F(CardOpenerTest, cardOfAFormatAfterSketchOpensNothingFromTheBoardOrTheCardOpener)
{
    // 2 is the first format after text (0) and sketch (1): written by a newer program or foreign data.
    constexpr qint64 unknownFormat = ProjectItemFormats::Sketch + 1;
    item(QStringLiteral("Arrival"))->setItemFormat(unknownFormat);
    item(QStringLiteral("Mara"))->setItemFormat(unknownFormat);
    // Saved before appear() so the board shows both cards with the unknown format.
    context()->save();
    appear();
    board->setCardOpening(std::shared_ptr<CardOpening>(&opener, [](CardOpening*) {}));
    // Both a story and a person are tried, since the board opens those two types by different
    // paths.
    for (const QString& title : {QStringLiteral("Arrival"), QStringLiteral("Mara")}) {
        SCOPED_TRACE(title.toStdString());
        clickRow(rowOf(title));
        EXPECT_EQ(board->presentedViewController(), nullptr);
        EXPECT_FALSE(context()->isPinned());
    }
    // The same click on a text card does open it.
    clickRow(rowOf(QStringLiteral("Call")));
    auto* call = presentedEditor<PvSummaryEditViewController>(board);
    ASSERT_NE(call, nullptr);
    ASSERT_TRUE(hasTheKeys(call->window()));
    board->presentedViewController()->dismiss(false);
    ASSERT_TRUE(waitFor([&] { return !board->presentedViewController(); }));

    ViewController host;
    host.show();
    ASSERT_TRUE(hasTheKeys(&host));
    // Called directly with the unknown format, the opener returns null and presents nothing on the
    // host.
    EXPECT_EQ(CardOpener::openCard(&host, context(), item(QStringLiteral("Mara")), {}, board->cardProps(), false, {},
                                   std::nullopt, {}),
              nullptr);
    EXPECT_EQ(host.presentedViewController(), nullptr);
    ASSERT_TRUE(giveTheKeysBack(app->window()));
}

TEST_F(CardOpenerTest, sketchScreenThatIsNoSketchEditorOpensNothing)
{
    ViewController host;
    host.show();
    ASSERT_TRUE(hasTheKeys(&host));
    ProjectItem* mara = item(QStringLiteral("Mara"));
    mara->setItemFormat(ProjectItemFormats::Sketch);
    // The sketch screen's factory now makes a plain ViewController. openCard's cast to the sketch
    // editor therefore fails, and it must return null without presenting.
    Storyboard::registerFactory(CardOpener::SketchEditorIdentifier, [] { return new ViewController; });
    ViewController* shown =
        CardOpener::openCard(&host, context(), mara, {}, board->cardProps(), false, {}, std::nullopt, {});
    // Puts the usual screens back before any check, so later tests build their editors as usual
    // even if this one fails.
    ScreenRegistry::registerScreens();
    EXPECT_EQ(shown, nullptr);
    EXPECT_EQ(host.presentedViewController(), nullptr);
    ASSERT_TRUE(giveTheKeysBack(app->window()));
}

// A second pin on a store that is already pinned is handed out but holds nothing. Only the first
// pin's release unpins the store.
TEST_F(CardOpenerTest, pinOverAPinnedStoreLeavesItToTheFirstPin)
{
    QObject primaryScreen;
    QObject secondaryScreen;
    QueryGenerationPin* primary = QueryGenerationPin::pinWhileShown(context(), &primaryScreen);
    ASSERT_NE(primary, nullptr);
    ASSERT_TRUE(primary->holdsPin());
    QueryGenerationPin* secondary = QueryGenerationPin::pinWhileShown(context(), &secondaryScreen);
    ASSERT_NE(secondary, nullptr);
    EXPECT_FALSE(secondary->holdsPin());
    secondary->release();
    EXPECT_TRUE(context()->isPinned()) << "the secondary screen's end must not unpin the primary's store";
    primary->release();
    EXPECT_FALSE(context()->isPinned());
}

TEST_F(CardOpenerTest, editorThatCannotBeMadePinsNothing)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    // The popup editor's factory is replaced so that openPopupEditor gets a controller that is no
    // summary editor.
    Storyboard::registerFactory(PvSummaryEditViewController::StoryboardIdentifier, [] { return new ViewController; });
    EXPECT_EQ(
        opener.openPopupEditor(board, item(QStringLiteral("Mara")), project, ItemIds::Top, ProjectItemTypes::Person),
        nullptr);
    // Restores the usual screens before the checks, as above.
    ScreenRegistry::registerScreens();
    // No pin may be left behind when the editor could not be made.
    EXPECT_FALSE(context()->isPinned());
    EXPECT_EQ(board->presentedViewController(), nullptr);
}

// The popup report must find Mara by identity. After a card before her is removed and the board
// reloads, her old row holds another card.
TEST_F(CardOpenerTest, reportAfterAReloadRedrawsTheSameCardByIdentifierNeverTheOneNowAtItsRow)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    const int maraRow = rowOf(QStringLiteral("Mara"));
    ViewController* shown =
        opener.openPopupEditor(board, item(QStringLiteral("Mara")), project, ItemIds::Top, ProjectItemTypes::Person);
    auto* editor = qobject_cast<PvSummaryEditViewController*>(shown);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(waitFor([&] { return editor->contentLoaded(); }));
    // Meanwhile the card before Mara goes and the board reloads: her row now shows another card.
    context()->deleteObject(item(QStringLiteral("Arrival")));
    context()->save();
    ASSERT_NO_FATAL_FAILURE(waitForReload([&] { board->reloadBoard(); }));
    ASSERT_EQ(rowOf(QStringLiteral("Mara")), maraRow - 1);
    // The card now sitting at Mara's old row, and its footer before the save, for comparison
    // afterwards.
    const QString neighbour = shownTitles().at(maraRow);
    const QString neighbourFooter = footerOf(neighbour);

    QTest::keyClicks(editor->editor(), QStringLiteral("Keeper of the light"));
    ASSERT_TRUE(saveAndWait(editor));
    // "Keeper of the light" is four words, so her footer shows that count while the neighbour's
    // footer stays as it was.
    EXPECT_EQ(footerOf(QStringLiteral("Mara")), QStringLiteral("Words: 4"));
    EXPECT_EQ(footerOf(neighbour), neighbourFooter);
}

TEST_F(CardOpenerTest, reportForACardThatVanishedReloadsTheBoardInsteadOfIndexingPastTheEnd)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    ProjectItem* tide = item(QStringLiteral("Tide"));
    ViewController* shown = opener.openPopupEditor(board, tide, project, ItemIds::Top, ProjectItemTypes::Reminder);
    auto* editor = qobject_cast<PvSummaryEditViewController*>(shown);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(waitFor([&] { return editor->contentLoaded(); }));
    // Counted while Tide, the last card and the one open in the editor, is still shown.
    const int before = board->model()->rowCount();
    // The last card, the one open, is deleted meanwhile and the board reloads without it.
    context()->deleteObject(tide);
    context()->save();
    ASSERT_NO_FATAL_FAILURE(waitForReload([&] { board->reloadBoard(); }));
    // The reload dropped Tide, so any report using its old row would point past the end.
    ASSERT_EQ(board->model()->rowCount(), before - 1);

    QTest::keyClicks(editor->editor(), QStringLiteral("Check the tide"));
    ASSERT_TRUE(saveAndWait(editor));
    // Its words were kept as a new card, which a reload shows. The deletion's own change notice may bring an
    // earlier reload, so the wait is for the card, not for the first reload.
    EXPECT_TRUE(waitFor([&] { return board->model()->rowCount() == before; })) << board->model()->rowCount();
    // "Check the tide" is three words. The kept card shows that count under Tide's title.
    EXPECT_EQ(footerOf(QStringLiteral("Tide")), QStringLiteral("Words: 3"));
}

TEST_F(CardOpenerTest, newCardGoesIntoTheFolderAskedInEvenWhenTheBoardMovedOnDuringTheSave)
{
    Delays::setFactor(1);
    ASSERT_NO_FATAL_FAILURE(appear());
    board->setCardOpening(std::shared_ptr<CardOpening>(&opener, [](CardOpening*) {}));
    // Enters partOne before creating, so partOne is the folder the new card is asked into.
    ASSERT_NO_FATAL_FAILURE(
        waitForReload([&] { board->navigator().enterFolder(DbHelpers::getItem(context(), partOne), 0); }));
    // Creating an Idea from the board presents the popup summary editor.
    board->itemCreation().createNewItem(int(ProjectItemTypes::Idea));
    auto* editor = presentedEditor<PvSummaryEditViewController>(board);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(waitFor([&] { return editor->contentLoaded(); }));
    QTest::keyClicks(editor->editor(), QStringLiteral("A light in the fog"));
    bool finished = false;
    QObject::connect(editor, &PvSummaryEditViewController::saveFinished, [&](bool) { finished = true; });
    editor->saveButton()->trigger();
    // While the indicator waits, the board goes back to the top of the project.
    board->goBack();
    ASSERT_TRUE(waitFor([&] { return finished; }));
    ProjectItem* card = item(QStringLiteral("A light in the fog"));
    ASSERT_NE(card, nullptr);
    // The card still lands in partOne, the folder asked in, not where the board was when the save
    // ended.
    EXPECT_EQ(card->parentItemId(), partOne);
    EXPECT_EQ(card->itemType(), ProjectItemTypes::Idea);
}

} // namespace
