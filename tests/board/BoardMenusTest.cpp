/*
 * Drives the board's card menu, its context-button menu, the notes sheet, the tag filter chooser
 * and the hover tints of a card's buttons. It does this through real clicks and through direct
 * calls on the fixture's board controller, then checks both what is shown and what the project
 * context stored. Most tests call appear() first and find cards by title with rowOf, so menus and
 * sheets are reached the way a user reaches them. Results that arrive later are awaited with
 * waitFor, or with a QSignalSpy on boardReloaded, rather than a fixed sleep. A screenshot subclass
 * reuses openCardMenu to grab images in a light and a dark palette, and a chooser subclass opens
 * the tag filter dialog.
 */
#include "board/BoardMenus.h"
#include "BoardTestFixture.h"
#include "TestScreenshots.h"
#include "board/BoardNavigator.h"
#include "board/CardCellDelegate.h"
#include "dialogs/DialogMenuController.h"
#include "dialogs/TagMenuController.h"
#include "editors/CardNotesViewController.h"
#include "export/CompiledViewController.h"
#include "export/KUVDocPickerViewController.h"
#include "platform/NavigationController.h"
#include "platform/ResponderChain.h"
#include "platform/SymbolIcons.h"

#include <QMenu>
#include <QPointer>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Adds to the fixture a helper that opens a card's menu by clicking its cell, plus lookups of menu
// entries by their visible text; the subclasses further down build on these.
class BoardMenusTest : public BoardTestFixture {
protected:
    // A real click on the menu button of the cell at row.
    QMenu* openCardMenu(int row)
    {
        // The cell's rectangle is in viewport coordinates; the delegate maps it to the menu
        // button's rectangle so the click lands on the button and not elsewhere on the card.
        const QRect cell = board->collectionView()->visualRect(board->model()->index(row));
        // qobject_cast yields null unless the view's delegate is a CardCellDelegate, and the next
        // statement dereferences it, so the board must install that delegate.
        auto* delegate = qobject_cast<CardCellDelegate*>(board->collectionView()->itemDelegate());
        QTest::mouseClick(board->collectionView()->viewport(), Qt::LeftButton, {},
                          delegate->menuButtonRect(cell).center());
        // Read after the click: null means no menu opened. A menu that has not been given the keys
        // is reported as nullptr too, so callers cannot tell the two cases apart.
        QMenu* menu = board->cardMenu();
        // Open as the writer sees it: the platform has given it the keys.
        return menu && hasTheKeys(menu) ? menu : nullptr;
    }
    // Entry texts in menu order, so the equality checks below fix both which entries exist and
    // their order.
    static QStringList titles(QMenu* menu)
    {
        QStringList list;
        for (QAction* action : menu->actions())
            list << action->text();
        return list;
    }
    // Returns the first action whose text equals title exactly, or nullptr; callers that trigger
    // the result unchecked rely on the title being present.
    static QAction* action(QMenu* menu, const QString& title)
    {
        for (QAction* candidate : menu->actions())
            if (candidate->text() == title)
                return candidate;
        return nullptr;
    }
};

TEST_F(BoardMenusTest, cardMenuHasSixEntriesAndAFolderMenuNoCardType)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    // Mara is a card, so its menu carries the card type entry; Part One further down is a folder,
    // whose menu must not.
    QMenu* menu = openCardMenu(rowOf(QStringLiteral("Mara")));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(titles(menu), QStringList({BoardMenus::CardTypeTitle, BoardMenus::TitleTitle, BoardMenus::TagsTitle,
                                         BoardMenus::MoveTitle, BoardMenus::InfoTitle, BoardMenus::DeleteTitle}));
    // The Delete action is marked through a dynamic property that the menu's drawing reads, not
    // through its text or icon.
    EXPECT_TRUE(action(menu, BoardMenus::DeleteTitle)->property(BoardMenus::DestructiveProperty).toBool());
    // The row's label is drawn in the destructive red too, not only its symbol; the other labels are not.
    const QImage drawn = menu->grab().toImage();
    // Counts strongly red pixels in an entry's row, scanning only from a quarter of the width
    // onward so the symbol at the left is skipped. For example, a 200-pixel-wide row is scanned
    // from left + 50. A pixel counts when red is above 180 and green and blue are both below 120.
    const auto redInLabel = [&](const QString& title) {
        const QRect row = menu->actionGeometry(action(menu, title));
        int red = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left() + row.width() / 4; x <= row.right(); ++x) {
                const QColor pixel = drawn.pixelColor(x, y);
                red += pixel.red() > 180 && pixel.green() < 120 && pixel.blue() < 120;
            }
        return red;
    };
    // More than 10 red pixels in Delete's label and none in Info's shows that the red comes from
    // the destructive marking, not from the menu's general colours.
    EXPECT_GT(redInLabel(BoardMenus::DeleteTitle), 10);
    EXPECT_EQ(redInLabel(BoardMenus::InfoTitle), 0);
    EXPECT_TRUE(opening->opened.isEmpty()) << "a click on the menu button never opens the card";
    // Closed first so that cardMenu() in the next open returns the folder's menu and not this one.
    menu->close();
    QMenu* folderMenu = openCardMenu(rowOf(QStringLiteral("Part One")));
    ASSERT_NE(folderMenu, nullptr);
    EXPECT_FALSE(titles(folderMenu).contains(BoardMenus::CardTypeTitle));
    // ItemIds::Top is the root the board shows after appear(); it must still be shown after the
    // click.
    EXPECT_EQ(board->currentFolderId(), ItemIds::Top) << "a click on the menu button never enters the folder";
}

TEST_F(BoardMenusTest, menuOfACardDeletedElsewhereActsOnNothingAndReloads)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    QMenu* menu = openCardMenu(rowOf(QStringLiteral("Lantern")));
    ASSERT_NE(menu, nullptr);
    // Captured before the deletion, so triggering it works through a menu that still refers to a
    // card that no longer exists.
    QAction* rename = action(menu, BoardMenus::TitleTitle);
    // Another window deletes the card while the menu is open.
    context()->deleteObject(item(QStringLiteral("Lantern")));
    context()->save();
    // The spy is created after the save and just before the trigger, so only reloads that follow
    // the rename attempt are counted.
    QSignalSpy reloaded(board, &PvCardViewController::boardReloaded);
    rename->trigger();
    ASSERT_TRUE(waitFor([&] { return reloaded.count() >= 1; }));
    // A null topmost alert means the rename left no alert window open.
    EXPECT_EQ(Alert::topmost(), nullptr) << "no rename alert for a card that is gone";
    EXPECT_FALSE(shownTitles().contains(QStringLiteral("Lantern")));
}

TEST_F(BoardMenusTest, staleCompletionAfterAReloadFindsItsCardByIdentifier)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    ProjectItem* tide = item(QStringLiteral("Tide"));
    // Completions are matched by this identifier, taken here before any rows shift.
    const QString tideId = tide->uniqueIdentifier();
    // The rows shift under a reload before the operation reports back.
    ProjectItem* early = add(ProjectItemTypes::Idea, QStringLiteral("Early"), 0);
    // Saved before the reload so that the reload reads Early and the rows move.
    context()->save();
    ASSERT_NO_FATAL_FAILURE(waitForReload([&] { board->reloadBoard(false); }));
    // Called directly, as if the tag menu reported back after the reload; the card must be found
    // by tideId, not by a row remembered from before.
    board->menus().tagChosen(tideId, QStringLiteral("done"));
    EXPECT_EQ(tide->tag(), QStringLiteral("done"));
    EXPECT_TRUE(early->tag().isEmpty()) << "the card now at Tide's old row is untouched";
    // A completion for a card that has gone since skips it and reloads.
    const QString fogId = item(QStringLiteral("Fog"))->uniqueIdentifier();
    context()->deleteObject(item(QStringLiteral("Fog")));
    context()->save();
    QSignalSpy reloaded(board, &PvCardViewController::boardReloaded);
    // The identifier no longer matches any card, so the board must skip the change and reload
    // instead.
    board->menus().cardTypeChanged(fogId);
    // A reload that read the cards before Fog went may still report first on a slow machine.
    EXPECT_TRUE(waitFor([&] { return reloaded.count() >= 1 && !shownTitles().contains(QStringLiteral("Fog")); }));
}

TEST_F(BoardMenusTest, tagNoneStoresNoTagAndStampsTheChain)
{
    ProjectItem* inside = item(QStringLiteral("Inside"));
    inside->setTag(QStringLiteral("done"));
    // Three days back, so any stamp written by the tag change compares greater even on a coarse
    // clock.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    inside->setLastModified(old);
    item(QStringLiteral("Part One"))->setLastModified(old);
    // The project record is aged too, so the test can see the stamp reach the whole chain: the
    // card, its folder and the project.
    DbHelpers::getProject(context(), project)->setLastModified(old);
    context()->save();
    ASSERT_NO_FATAL_FAILURE(appear());
    // Entered so that Inside, which lives in Part One, is among the cards the board shows.
    board->navigator().enterFolder(item(QStringLiteral("Part One")), 0);
    // ClearTag is the none choice; the two checks after this show it is stored as an empty tag and
    // never as the sentinel value itself.
    board->menus().tagChosen(inside->uniqueIdentifier(), TagMenuController::ClearTag);
    EXPECT_TRUE(inside->tag().isEmpty());
    EXPECT_NE(inside->tag(), TagMenuController::ClearTag);
    EXPECT_GT(inside->lastModified(), old);
    EXPECT_GT(item(QStringLiteral("Part One"))->lastModified(), old);
    EXPECT_GT(DbHelpers::getProject(context(), project)->lastModified(), old);
    // No unsaved changes remain once tagChosen returns, so the tag and all three stamps are
    // written and saved within that call.
    EXPECT_FALSE(context()->hasChanges());
}

TEST_F(BoardMenusTest, notesWrittenInTheNotesSheetStampAndAnEmptyTextClears)
{
    ProjectItem* mara = item(QStringLiteral("Mara"));
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    mara->setLastModified(old);
    DbHelpers::getProject(context(), project)->setLastModified(old);
    context()->save();
    ASSERT_NO_FATAL_FAILURE(appear());
    // A real click on the cell's notes button opens the sheet.
    const QRect cell = board->collectionView()->visualRect(board->model()->index(rowOf(QStringLiteral("Mara"))));
    auto* delegate = qobject_cast<CardCellDelegate*>(board->collectionView()->itemDelegate());
    // Clicked at the centre of the notes button rectangle that the delegate derives from the cell,
    // just as the menu button is in openCardMenu.
    QTest::mouseClick(board->collectionView()->viewport(), Qt::LeftButton, {},
                      delegate->notesButtonRect(cell).center());
    ASSERT_TRUE(waitFor([&] { return board->presentedViewController() != nullptr; }));
    // The sheet is looked up as a descendant of whatever the board presented, so a wrapper around
    // it does not matter.
    auto* sheet = board->presentedViewController()->findChild<CardNotesViewController*>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(hasTheKeys(sheet->window()));
    // The notes click must present the sheet without opening the card itself.
    EXPECT_TRUE(opening->opened.isEmpty());
    sheet->editor()->setPlainText(QStringLiteral("Her brother drowned."));
    // save() is called on the sheet directly instead of through a button.
    sheet->save();
    // Polled, since the test allows the saved text to reach the card after save() has returned.
    ASSERT_TRUE(waitFor([&] { return mara->notes() == QStringLiteral("Her brother drowned."); }));
    EXPECT_GT(mara->lastModified(), old);
    EXPECT_GT(DbHelpers::getProject(context(), project)->lastModified(), old);
    EXPECT_FALSE(context()->hasChanges());
    // std::nullopt is passed as the new text and leaves the notes empty, as the next check
    // requires; the board takes the card by identifier.
    board->notesModified(mara->uniqueIdentifier(), std::nullopt);
    EXPECT_TRUE(mara->notes().isEmpty());
}

TEST_F(BoardMenusTest, notesOfRowsOutsideTheBoardOpenNothingAndTheLastRowsOpen)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    const int rows = board->model()->rowCount();
    // The last row's card is found by the title the model shows; its notes are set first, so the
    // sheet's text later shows which card the sheet was opened for.
    ProjectItem* last = item(board->model()->index(rows - 1).data(CardListModel::TitleRole).toString());
    ASSERT_NE(last, nullptr);
    last->setNotes(QStringLiteral("Ebb at dawn."));
    // -1 and rows lie just outside either end of the model; only the call with rows - 1 is
    // expected to present a sheet, and the text check shows that it did.
    board->notesButtonClicked(-1);
    board->notesButtonClicked(rows);
    board->notesButtonClicked(rows - 1);
    ASSERT_TRUE(waitFor([&] { return board->presentedViewController() != nullptr; }));
    auto* sheet = board->presentedViewController()->findChild<CardNotesViewController*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->editor()->toPlainText(), QStringLiteral("Ebb at dawn."));
}

TEST_F(BoardMenusTest, boardMenuIsFoundByName)
{
    // Found by name, as tools that drive the application find it.
    ASSERT_NO_FATAL_FAILURE(appear());
    // findChild searches recursively by objectName, so the menu only needs to be a descendant of
    // the board named "boardMenu".
    auto* menu = board->findChild<QMenu*>(QStringLiteral("boardMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(titles(menu).contains(BoardMenus::ImportTitle));
}

TEST_F(BoardMenusTest, cardTypeUnderAFilterLeavesOnlyTheShownList)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    // Setting the filter reloads the board; the wait ensures that the Person-only list is shown
    // before the type changes.
    ASSERT_NO_FATAL_FAILURE(waitForReload([&] { board->setItemFilter(ProjectItemTypes::Person); }));
    ProjectItem* mara = item(QStringLiteral("Mara"));
    // What the change-type operation writes before it reports back.
    mara->setItemType(ProjectItemTypes::Idea);
    context()->save();
    board->menus().cardTypeChanged(mara->uniqueIdentifier());
    // Only Old Tom stays shown. The filter is applied again to the shown list, while the folder's
    // own cards are kept, as the next two checks tell cards() from filteredCards().
    EXPECT_EQ(shownTitles(), QStringList({"Old Tom"}));
    EXPECT_TRUE(board->cards().contains(mara)) << "the card is still in the folder";
    EXPECT_FALSE(board->filteredCards().contains(mara));
}

TEST_F(BoardMenusTest, cardTypeWithAllCardsKeepsTheCell)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    ProjectItem* mara = item(QStringLiteral("Mara"));
    mara->setItemType(ProjectItemTypes::Idea);
    context()->save();
    board->menus().cardTypeChanged(mara->uniqueIdentifier());
    EXPECT_TRUE(shownTitles().contains(QStringLiteral("Mara")));
    // The model's type role holds the card's new type once cardTypeChanged returns, with no reload
    // awaited.
    EXPECT_EQ(board->model()->index(rowOf(QStringLiteral("Mara"))).data(CardListModel::ItemTypeRole).toLongLong(),
              ProjectItemTypes::Idea);
}

TEST_F(BoardMenusTest, compactEntryFlipsAndIsRemembered)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    QMenu* menu = board->contextButton()->menu();
    ASSERT_NE(menu, nullptr);
    // Seven entries in this order; the first is the compact toggle that the next lines trigger.
    EXPECT_EQ(titles(menu), QStringList({BoardMenus::CompactCardsTitle, BoardMenus::CompileTitle,
                                         BoardMenus::ImportTitle, BoardMenus::ExportTitle, BoardMenus::FolderInfoTitle,
                                         BoardMenus::StatisticsTitle, BoardMenus::SettingsTitle}));
    menu->actions().first()->trigger();
    // Triggering flips the board's state and also writes the PrefCompactCards preference, so the
    // choice outlives this board.
    EXPECT_TRUE(board->compactCards());
    EXPECT_TRUE(UserDefaults::standard().value(PvCardViewController::PrefCompactCards).toBool());
    // The menu is read again from the button; its first entry now offers large cards, so the title
    // follows the state.
    EXPECT_EQ(titles(board->contextButton()->menu()).first(), BoardMenus::LargeCardsTitle);
}

TEST_F(BoardMenusTest, folderInfoShowsTheFolderShown)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    board->navigator().enterFolder(item(QStringLiteral("Part One")), 0);
    action(board->contextButton()->menu(), BoardMenus::FolderInfoTitle)->trigger();
    ASSERT_TRUE(waitFor([&] { return board->presentedViewController() != nullptr; }));
    // The first QTextEdit under the presented controller holds the folder's summary text.
    auto* text = board->presentedViewController()->findChild<QTextEdit*>();
    ASSERT_NE(text, nullptr);
    // Part One holds one card of its own and one in Chapter.
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("Total cards: 2"))) << qPrintable(text->toPlainText());
}

TEST_F(BoardMenusTest, compileIsOfferedOnlyWhereStoryCardsAreAndOpensTheFoldersManuscript)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    board->navigator().enterFolder(item(QStringLiteral("Part One")), 0);
    board->navigator().enterFolder(item(QStringLiteral("Chapter")), 0);
    // Compile depends on the folder shown: Chapter's menu lacks it.
    EXPECT_FALSE(titles(board->contextButton()->menu()).contains(BoardMenus::CompileTitle)) << "Chapter holds an Idea";
    // goBack returns to Part One and the menu is read again, so the entry appears once the board
    // holds a Story card.
    board->navigator().goBack();
    QAction* compile = action(board->contextButton()->menu(), BoardMenus::CompileTitle);
    ASSERT_NE(compile, nullptr) << "Part One holds the Story card Inside";
    compile->trigger();
    CompiledViewController* compiled = nullptr;
    // The compiled view sits on top of a NavigationController that the board presents; the lambda
    // stores it for the checks below and returns false until both casts succeed.
    ASSERT_TRUE(waitFor([&] {
        auto* navigation = qobject_cast<NavigationController*>(board->presentedViewController());
        compiled = navigation ? qobject_cast<CompiledViewController*>(navigation->topViewController()) : nullptr;
        return compiled != nullptr;
    }));
    // The manuscript is made for the folder shown, partOne, with its title and the board's current
    // project.
    EXPECT_EQ(compiled->folderId, partOne);
    EXPECT_EQ(compiled->folderTitle, QStringLiteral("Part One"));
    EXPECT_EQ(compiled->projectId, board->currentProjectId());
}

TEST_F(BoardMenusTest, importAndExportOpenTheirChoosers)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    // One loop for both entries, since each opens the same picker class and differs only in the
    // title it shows.
    for (const QString& title : {BoardMenus::ImportTitle, BoardMenus::ExportTitle}) {
        action(board->contextButton()->menu(), title)->trigger();
        KUVDocPickerViewController* picker = nullptr;
        ASSERT_TRUE(waitFor([&] {
            auto* navigation = qobject_cast<NavigationController*>(board->presentedViewController());
            picker = navigation ? qobject_cast<KUVDocPickerViewController*>(navigation->topViewController()) : nullptr;
            return picker != nullptr;
        }));
        // formTitle equals the entry's title, which tells which of the two choosers opened.
        EXPECT_EQ(picker->formTitle(), title);
        ASSERT_TRUE(hasTheKeys(picker->window()));
        // Cancelled and awaited, so the next pass does not find the previous picker still
        // presented.
        picker->cancel();
        ASSERT_TRUE(waitFor([&] { return board->presentedViewController() == nullptr; }));
    }
}

TEST_F(BoardMenusTest, statisticsAndSettingsOpenTheProjectsSheets)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    // Each entry title is paired with a screen name; the name only selects which class name is
    // expected below.
    const QList<std::pair<QString, QString>> rows = {{BoardMenus::StatisticsTitle, QStringLiteral("statisticsView")},
                                                     {BoardMenus::SettingsTitle, QStringLiteral("settingsView")}};
    for (const auto& [title, screen] : rows) {
        action(board->contextButton()->menu(), title)->trigger();
        ViewController* sheet = nullptr;
        ASSERT_TRUE(waitFor([&] {
            auto* navigation = qobject_cast<NavigationController*>(board->presentedViewController());
            sheet = navigation ? navigation->topViewController() : nullptr;
            return sheet != nullptr;
        })) << title.toStdString();
        // The class name is compared exactly, so the top controller must be that very class and
        // not a subclass.
        EXPECT_EQ(sheet->metaObject()->className(),
                  QByteArray(screen == QStringLiteral("statisticsView") ? "StatisticsViewController"
                                                                        : "SettingsViewController"));
        ASSERT_TRUE(hasTheKeys(sheet->window()));
        // Dismissed and awaited, so each pass starts with nothing presented.
        board->presentedViewController()->dismiss(false);
        ASSERT_TRUE(waitFor([&] { return board->presentedViewController() == nullptr; }));
    }
}

TEST_F(BoardMenusTest, onlyTheBoardsOwnActionsAreEnabled)
{
    // canPerformAction answers yes only for the board's own actions, and no for editing actions
    // such as copy or bold that other responders handle.
    EXPECT_TRUE(board->canPerformAction("newClicked"));
    EXPECT_TRUE(board->canPerformAction("backButtonPressed"));
    EXPECT_FALSE(board->canPerformAction("copy"));
    EXPECT_FALSE(board->canPerformAction("toggleBoldface"));
    EXPECT_TRUE(ResponderChain::responds(board, "quitReceived"));
    // deleteLater is a slot that every QObject has, yet the responder chain must not count it as
    // something the board responds to.
    EXPECT_FALSE(ResponderChain::responds(board, "deleteLater"));
}

} // namespace

namespace {

class BoardScreenshots : public BoardMenusTest {
protected:
    // Grabs the folder view, the card menu, the board menu, the new-card chooser, the new-folder
    // alert and the root board in turn, each saved under the given suffix.
    void shoot(const QString& suffix)
    {
        ProjectItem* folder = item(QStringLiteral("Part One"));
        board->navigator().enterFolder(folder, 0);
        ASSERT_TRUE(waitFor([&] { return board->currentFolderId() == folder->uniqueIdentifier(); }));
        board->grab().save(screenshotPath(QStringLiteral("board16-folder-%1.png").arg(suffix)));
        board->goBack();
        // The wait ensures that the card menu below is opened from the root board, where Mara's
        // row lies.
        ASSERT_TRUE(waitFor([&] { return board->currentFolderId() == ItemIds::Top; }));
        QMenu* cardMenu = openCardMenu(rowOf(QStringLiteral("Mara")));
        ASSERT_TRUE(waitFor([&] { return cardMenu->isVisible(); }) && hasTheKeys(cardMenu));
        cardMenu->grab().save(screenshotPath(QStringLiteral("board16-cardmenu-%1.png").arg(suffix)));
        cardMenu->close();
        QMenu* boardMenu = board->contextButton()->menu();
        // Popped up at the button's top-left corner in global coordinates, without a press on the
        // button.
        boardMenu->popup(board->contextButton()->mapToGlobal(QPoint(0, 0)));
        ASSERT_TRUE(waitFor([&] { return boardMenu->isVisible(); }) && hasTheKeys(boardMenu));
        boardMenu->grab().save(screenshotPath(QStringLiteral("board16-boardmenu-%1.png").arg(suffix)));
        boardMenu->close();
        // The chooser's window is awaited until it is visible, so the grab does not catch it
        // before it is drawn.
        board->newClicked(nullptr);
        ASSERT_TRUE(waitFor([&] {
            return board->presentedViewController() && board->presentedViewController()->window()->isVisible();
        }));
        ASSERT_TRUE(hasTheKeys(board->presentedViewController()->window()));
        board->presentedViewController()->window()->grab().save(
            screenshotPath(QStringLiteral("board16-chooser-%1.png").arg(suffix)));
        // Dismissed first, so the alert raised by newFolderClicked is the topmost window and is
        // alone on screen.
        board->dismiss(false);
        board->newFolderClicked(nullptr);
        ASSERT_TRUE(waitFor([] { return Alert::topmost() != nullptr; }));
        Alert::topmost()->grab().save(screenshotPath(QStringLiteral("board16-folderalert-%1.png").arg(suffix)));
        // The alert is answered before the last grab, so the root board is captured without it.
        ASSERT_TRUE(press(Alert::topmost(), 1));
        board->grab().save(screenshotPath(QStringLiteral("board16-root-%1.png").arg(suffix)));
    }
};

TEST_F(BoardScreenshots, screenshotsOfFolderMenusAndChooser)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    ASSERT_NO_FATAL_FAILURE(shoot(QStringLiteral("light")));
    // The light palette is kept and set again at the end, so later tests see it.
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x1e, 0x1e, 0x20));
    dark.setColor(QPalette::Base, QColor(0x16, 0x16, 0x18));
    dark.setColor(QPalette::Button, QColor(0x2a, 0x2a, 0x2e));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::ButtonText, Qt::white);
    QApplication::setPalette(dark);
    // Lets the widgets take the palette change before shoot grabs them.
    QCoreApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(shoot(QStringLiteral("dark")));
    QApplication::setPalette(light);
}

} // namespace

namespace {

TEST_F(BoardMenusTest, deleteUnderASearchLeavesTheFolderNumberedWithoutRepeats)
{
    // Only Fog and Mara get the word sea in their terms, so the search shows exactly those two.
    item(QStringLiteral("Fog"))->setTerms(QStringLiteral(" fog sea"));
    item(QStringLiteral("Mara"))->setTerms(QStringLiteral(" mara sea"));
    context()->save();
    ASSERT_NO_FATAL_FAILURE(appear());
    ASSERT_NO_FATAL_FAILURE(waitForReload([&] { board->search(QStringLiteral("sea")); }));
    ASSERT_EQ(shownTitles(), QStringList({"Mara", "Fog"}));
    // Row 0 is Mara, the first of the two search results.
    QMenu* menu = openCardMenu(0);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(hasTheKeys(menu));
    action(menu, BoardMenus::DeleteTitle)->trigger();
    Alert* alert = Alert::topmost();
    ASSERT_NE(alert, nullptr);
    // Button 0 confirms the deletion, as the checks that follow show.
    ASSERT_TRUE(press(alert, 0));
    ASSERT_TRUE(waitFor([&] { return shownTitles() == QStringList({"Fog"}); }));
    EXPECT_EQ(item(QStringLiteral("Mara")), nullptr);
    // Deleting under a search still numbers the whole top folder again: the stored orders of all
    // its remaining cards must be unique and gapless, and there must be 12 of them.
    EXPECT_TRUE(uniqueAndGapless(storedOrders(ItemIds::Top)));
    EXPECT_EQ(storedOrders(ItemIds::Top).size(), 12);
}

} // namespace

namespace {

class TagFilterChooserTest : public BoardMenusTest {
protected:
    // Returns null if nothing is presented in time, so tests can ASSERT_NE on the result.
    DialogMenuController* chooser()
    {
        board->showTagFilterChooser();
        if (!waitFor([&] { return board->presentedViewController() != nullptr; }))
            return nullptr;
        return board->presentedViewController()->findChild<DialogMenuController*>();
    }
};

TEST_F(TagFilterChooserTest, chosenTagFiltersTheBoardAndNoneIsNotOffered)
{
    ProjectItem* mara = item(QStringLiteral("Mara"));
    mara->setTag(QStringLiteral("done"));
    context()->save();
    ASSERT_NO_FATAL_FAILURE(appear());
    DialogMenuController* menu = chooser();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), PvCardViewController::TagFilterChooserTitle);
    int doneRow = -1;
    const QStringList offered = TagMenuController::offeredTags(ProjectItemTypes::Folder, nullptr);
    // The chooser's rows match the tags offered for a Folder one for one and in order, which the
    // loop's lookup by row relies on.
    ASSERT_EQ(offered.size(), menu->items().size());
    for (int row = 0; row < menu->items().size(); ++row) {
        // No row may carry the title of the clear choice.
        EXPECT_NE(menu->items().at(row).label(), TagMenuController::getTitle(TagMenuController::ClearTag));
        // Each row shows its tag's own symbol, never the ring with an initial that stands in for a missing one.
        const QString symbol = TagMenuController::getTag(offered.at(row));
        const QImage image = menu->items().at(row).image().pixmap(32).toImage();
        // The reference is the icon for a symbol name that cannot exist, starting with the tag's
        // first letter; each row's image must differ from it.
        const QImage ring = SymbolIcons::icon(symbol.left(1) + QStringLiteral(".no.such.symbol")).pixmap(32).toImage();
        EXPECT_NE(image, ring) << symbol.toStdString();
        // Each tag's symbol must come either from a theme name or from one that SymbolIcons draws
        // itself.
        EXPECT_TRUE(!SymbolIcons::themeName(symbol).isEmpty() || SymbolIcons::isDrawn(symbol)) << symbol.toStdString();
        if (menu->items().at(row).label() == TagMenuController::getTitle(QStringLiteral("done")))
            doneRow = row;
    }
    ASSERT_GE(doneRow, 0);
    QSignalSpy reloaded(board, &PvCardViewController::boardReloaded);
    // Row selection is called directly; the board then reloads with a Tagged filter whose
    // parameter is the chosen tag.
    menu->didSelectRow(doneRow);
    ASSERT_TRUE(waitFor([&] { return reloaded.count() >= 1; }));
    EXPECT_EQ(board->itemFilter(), CardFilter::Tagged);
    EXPECT_EQ(board->itemFilterParm(), QStringLiteral("done"));
    EXPECT_EQ(shownTitles(), QStringList({"Mara"}));
}

TEST_F(TagFilterChooserTest, boardGoneBeforeTheChooserOpensIsNoCrash)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    ASSERT_TRUE(hasTheKeys(board));
    Delays::setFactor(1);
    // The chooser is requested, then the board disappears and is deleted before
    // TagFilterChooserDelayMs has passed.
    board->showTagFilterChooser();
    ViewController::transitionAppearance(board, false, false);
    delete board;
    // The board stood in a window of its own, which went with it.
    ASSERT_TRUE(giveTheKeysBack(app->window()));
    // A new board takes the pointer, so the last check and the fixture have a board; the old
    // request must present nothing on it either.
    board = new PvCardViewController;
    // Events run 100 ms past the delay, so any pending callback for the deleted board has had its
    // chance to run.
    runEventsFor(PvCardViewController::TagFilterChooserDelayMs + 100);
    EXPECT_EQ(board->presentedViewController(), nullptr);
}

TEST_F(BoardMenusTest, pointerOnACardsButtonTintsItWhiteInTheDarkAndLeavingRestoresIt)
{
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x1e, 0x1e, 0x20));
    // Only the window colour is darkened, and that is enough for the white tint checked below.
    QApplication::setPalette(dark);
    ASSERT_NO_FATAL_FAILURE(appear());
    QListView* view = board->collectionView();
    auto* delegate = qobject_cast<CardCellDelegate*>(view->itemDelegate());
    const QRect cell = view->visualRect(board->model()->index(rowOf(QStringLiteral("Mara"))));
    const QRect menuButton = delegate->menuButtonRect(cell);
    const QRect notesButton = delegate->notesButtonRect(cell);
    // The pointer moved through the window, as the system moves it, without a button held.
    const auto hover = [](QWidget* widget, const QPoint& position) {
        QWindow* window = widget->window()->windowHandle();
        // The point is mapped from the widget to the global screen and then into the window,
        // because QTest moves the pointer in window coordinates.
        QTest::mouseMove(window, window->mapFromGlobal(widget->mapToGlobal(position)));
    };
    // The lightest and the darkest ink of a button: its tint where the glyph is solid.
    const auto lightness = [&](const QRect& area, bool lightest) {
        const QImage drawn = view->viewport()->grab(area).toImage();
        // Starting at 0 for the lightest and 255 for the darkest, any pixel in the area replaces
        // the start value.
        int found = lightest ? 0 : 255;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const int value = drawn.pixelColor(x, y).lightness();
                found = lightest ? std::max(found, value) : std::min(found, value);
            }
        return found;
    };
    const auto white = [&](const QRect& area) {
        // A button counts as white when its lightest pixel is above 245.
        return lightness(area, true) > 245;
    };
    ASSERT_FALSE(white(menuButton)) << "the gear rests light grey";
    ASSERT_FALSE(white(notesButton));
    hover(view->viewport(), menuButton.center());
    EXPECT_TRUE(white(menuButton));
    EXPECT_FALSE(white(notesButton)) << "only the button under the pointer";
    hover(view->viewport(), notesButton.center());
    EXPECT_FALSE(white(menuButton));
    EXPECT_TRUE(white(notesButton));
    // Onto the card itself, then out of the board altogether: each time the tint goes back.
    hover(view->viewport(), cell.center());
    EXPECT_FALSE(white(notesButton));
    hover(view->viewport(), menuButton.center());
    ASSERT_TRUE(white(menuButton));
    // Moving into the toolbar takes the pointer out of the view altogether, and the menu button's
    // tint must reset.
    hover(board->toolbarView(), board->toolbarView()->rect().center());
    EXPECT_FALSE(white(menuButton));
    QApplication::setPalette(light);
    // In the light appearance the tint is black.
    const auto black = [&](const QRect& area) {
        // A button counts as black when its darkest pixel is below 10.
        return lightness(area, false) < 10;
    };
    // After the switch to light the button must not already look black while the pointer rests in
    // the toolbar.
    ASSERT_FALSE(black(menuButton));
    hover(view->viewport(), menuButton.center());
    EXPECT_TRUE(black(menuButton));
}

TEST_F(BoardMenusTest, rightPressOnTheMenuButtonIsLeftToTheView)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    QListView* view = board->collectionView();
    const int row = rowOf(QStringLiteral("Mara"));
    // Precondition: Mara is not current, so the later check shows that the right press selected
    // its row.
    ASSERT_NE(view->currentIndex().row(), row);
    const QRect cell = view->visualRect(board->model()->index(row));
    auto* delegate = qobject_cast<CardCellDelegate*>(view->itemDelegate());
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, delegate->menuButtonRect(cell).center());
    EXPECT_EQ(board->cardMenu(), nullptr) << "only the left button works a cell's buttons";
    // The view takes the press as it takes one anywhere else on the cell.
    EXPECT_EQ(view->currentIndex().row(), row);
    EXPECT_TRUE(opening->opened.isEmpty());
}

TEST_F(BoardMenusTest, closedCardMenuIsDeleted)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    // The QPointer turns null when the menu is destroyed, which may happen after close() returns,
    // hence the wait.
    QPointer<QMenu> menu = openCardMenu(rowOf(QStringLiteral("Mara")));
    ASSERT_FALSE(menu.isNull());
    ASSERT_TRUE(hasTheKeys(menu));
    menu->close();
    EXPECT_TRUE(waitFor([&] { return menu.isNull(); }));
}

} // namespace
