/*
 * Drives the card board's folder navigation end to end through BoardTestFixture, which supplies
 * the shown board, its toolbar, a recording card opener and the folder ids partOne and chapter.
 * Each test brings the board on screen with appear(), then steers it by clicks, keys, toolbar
 * actions or direct navigator calls. It then checks the folder shown, the titles listed, the
 * window title and the first toolbar item. Other tests cover reloads, alerts and deletions that
 * land after a change of folder, the keyboard inset of the bottom edge, and the fade between
 * folders. All unnamed namespaces in one file are the same namespace, so the later tests reuse the
 * fixture class declared in the first.
 */
#include "board/BoardNavigator.h"
#include "BoardTestFixture.h"
#include "board/BoardItemCreation.h"
#include "platform/ResponderChain.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVariantAnimation>

namespace {

class BoardNavigatorTest : public BoardTestFixture {
protected:
    // Finds the toolbar action by its object name and clicks the widget that stands for it, as a
    // user would. Its ASSERTs return only from this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void pressToolbarItem(const QString& identifier)
    {
        QToolBar* bar = app->toolbar()->bar();
        auto* action = bar->findChild<QAction*>(identifier);
        ASSERT_NE(action, nullptr) << qPrintable(identifier);
        QWidget* button = bar->widgetForAction(action);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The title the scene shows: the entered folder's title, or the project's name at the top
    // level.
    QString windowTitle() const { return app->mainScene()->windowTitle(); }
};

TEST_F(BoardNavigatorTest, folderEnteredByClickAndLeftByTheBackItem)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    // Before any navigation the top level shows the home item, where inner folders show Back.
    ASSERT_EQ(firstToolbarItem(), ToolbarDelegate::cardViewHome);
    clickRow(rowOf(QStringLiteral("Part One")));
    EXPECT_EQ(board->currentFolderId(), partOne);
    EXPECT_EQ(board->parentFolderId(), ItemIds::Top);
    EXPECT_EQ(shownTitles(), QStringList({"Inside", "Chapter"}));
    EXPECT_EQ(windowTitle(), QStringLiteral("Part One"));
    EXPECT_EQ(firstToolbarItem(), ToolbarDelegate::cardViewBack);
    EXPECT_TRUE(opening->opened.isEmpty()) << "a folder is entered, never opened as a card";

    clickRow(rowOf(QStringLiteral("Chapter")));
    EXPECT_EQ(shownTitles(), QStringList({"Deep"}));
    EXPECT_EQ(firstToolbarItem(), ToolbarDelegate::cardViewBack);
    // Entering a second folder adds nothing: the toolbar still holds exactly one Back item, not
    // one per level.
    EXPECT_EQ(app->toolbar()->itemIdentifiers().count(ToolbarDelegate::cardViewBack), 1);

    ASSERT_NO_FATAL_FAILURE(pressToolbarItem(ToolbarDelegate::cardViewBack));
    EXPECT_EQ(board->currentFolderId(), partOne);
    EXPECT_EQ(windowTitle(), QStringLiteral("Part One"));
    EXPECT_EQ(firstToolbarItem(), ToolbarDelegate::cardViewBack) << "between inner folders the item stays";

    // A second Back from Part One reaches the top level, whose parent id is empty and whose window
    // title is the project's.
    ASSERT_NO_FATAL_FAILURE(pressToolbarItem(ToolbarDelegate::cardViewBack));
    EXPECT_EQ(board->currentFolderId(), ItemIds::Top);
    EXPECT_TRUE(board->parentFolderId().isEmpty());
    EXPECT_EQ(windowTitle(), QStringLiteral("Harbour"));
    EXPECT_EQ(firstToolbarItem(), ToolbarDelegate::cardViewHome);
    // The whole top level is listed again, thirteen titles, not the folder's one or two.
    EXPECT_EQ(shownTitles().size(), 13);
}

TEST_F(BoardNavigatorTest, folderTitleOfFortyOneCharactersStaysCutAfterAFilterChange)
{
    // A title of 41 characters, forty F and one X, is shown as its first 40 characters followed by
    // "...".
    const QString forty(40, u'F');
    add(ProjectItemTypes::Folder, forty + u'X', 30);
    context()->save();
    appear();
    clickRow(rowOf(forty + u'X'));
    EXPECT_EQ(windowTitle(), forty + QStringLiteral("..."));
    // A change of filter reloads the board; the title must keep its cut form rather than grow back
    // to all 41 characters.
    board->setItemFilter(ProjectItemTypes::Idea);
    EXPECT_EQ(board->window()->windowTitle(), forty + QStringLiteral("..."));
}

TEST_F(BoardNavigatorTest, selectingACardHandsItToTheOpenerAndStaysInTheFolder)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    const int row = rowOf(QStringLiteral("Mara"));
    clickRow(row);
    // The click hands the card to the opener exactly once, with its identifier and its row, and
    // the board stays at the top level.
    ASSERT_EQ(opening->opened.size(), 1);
    EXPECT_EQ(opening->opened.first(), item(QStringLiteral("Mara"))->uniqueIdentifier());
    EXPECT_EQ(opening->openedRows.first(), row);
    EXPECT_EQ(board->currentFolderId(), ItemIds::Top);

    // From the keyboard: an arrow moves to the card, and Return, keypad Enter and Space each open it as the click
    // did, by the same road.
    QListView* view = board->collectionView();
    view->setFocus();
    // Starting one cell before the card lets the Right arrow move onto it, so the keys below act
    // on a cell reached from the keyboard.
    view->setCurrentIndex(board->model()->index(row - 1));
    QTest::keyClick(view, Qt::Key_Right);
    ASSERT_EQ(view->currentIndex().row(), row);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(view, Qt::Key_Space);
    const QString mara = item(QStringLiteral("Mara"))->uniqueIdentifier();
    // One click plus three keys give four openings of the same card at the same row.
    EXPECT_EQ(opening->opened, QStringList({mara, mara, mara, mara}));
    EXPECT_EQ(opening->openedRows, QList<int>({row, row, row, row}));
    // With a modifier the keys keep the view's own meaning, and a held key opens the card only once.
    QTest::keyClick(view, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Space, Qt::ControlModifier);
    // The final true marks the event as auto-repeated, the way a held key repeats; such an event
    // must not open the card again.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(view, &held);
    EXPECT_EQ(opening->opened.size(), 4);
    // Without a current cell there is nothing to open.
    view->setCurrentIndex({});
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(opening->opened.size(), 4);
    // A folder is entered by Return as by a click.
    view->setCurrentIndex(board->model()->index(rowOf(QStringLiteral("Part One"))));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(board->currentFolderId(), partOne);
    EXPECT_EQ(opening->opened.size(), 4);
}

TEST_F(BoardNavigatorTest, goingBackThroughAFolderCycleEndsAtTheTopLevel)
{
    // Two machines each moved one folder into the other.
    ProjectItem* first = add(ProjectItemTypes::Folder, QStringLiteral("North"), 20);
    ProjectItem* second = add(ProjectItemTypes::Folder, QStringLiteral("South"), 1, first->uniqueIdentifier());
    // Closing the cycle: North now sits in South, which sits in North, so following parents never
    // reaches the top.
    first->setParentItemId(second->uniqueIdentifier());
    context()->save();
    ASSERT_NO_FATAL_FAILURE(appear());
    board->navigator().enterFolder(first, 0);
    ASSERT_EQ(board->currentFolderId(), first->uniqueIdentifier());
    // Back must stop at the top level rather than follow the parents round the cycle.
    board->goBack();
    EXPECT_EQ(board->currentFolderId(), ItemIds::Top);
    EXPECT_EQ(firstToolbarItem(), ToolbarDelegate::cardViewHome);
    EXPECT_EQ(windowTitle(), QStringLiteral("Harbour"));
}

TEST_F(BoardNavigatorTest, enteringStartsAtTheTopAndBackScrollsToTheFolderLeft)
{
    // Sixty fillers push the folder below the first screen, so reaching its row needs a scroll.
    for (int i = 0; i < 60; ++i)
        add(ProjectItemTypes::Idea, QStringLiteral("Filler %1").arg(i), 20 + i);
    ProjectItem* deep = add(ProjectItemTypes::Folder, QStringLiteral("Last Folder"), 200);
    add(ProjectItemTypes::Idea, QStringLiteral("Within"), 1, deep->uniqueIdentifier());
    context()->save();
    ASSERT_NO_FATAL_FAILURE(appear());
    QScrollBar* scroll = board->collectionView()->verticalScrollBar();
    const int row = rowOf(QStringLiteral("Last Folder"));
    board->collectionView()->scrollTo(board->model()->index(row));
    // Guards the premise: the folder's row lies below the part shown at first.
    ASSERT_GT(scroll->value(), 0);
    clickRow(row);
    EXPECT_EQ(shownTitles(), QStringList({"Within"}));
    // Entering a folder shows its contents from the top, whatever the scroll was before.
    EXPECT_EQ(scroll->value(), 0);
    // Pinned at zero, so any later offset can only come from goBack.
    scroll->setValue(0);
    board->goBack();
    EXPECT_GT(scroll->value(), 0) << "back at the root, the folder just left is scrolled into view";
    // The folder's cell must overlap the visible viewport, not merely leave the bar moved.
    const QRect cell = board->collectionView()->visualRect(board->model()->index(row));
    EXPECT_TRUE(board->collectionView()->viewport()->rect().intersects(cell));
}

TEST_F(BoardNavigatorTest, reloadAskedBeforeAChangeOfFolderDoesNotShowTheOldFolder)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    // A reload is queued for the root, then the writer enters a folder before it runs.
    board->reloadBoard(false);
    board->navigator().enterFolder(item(QStringLiteral("Part One")), 0);
    // Lets the reload queued for the root run; it must list the folder entered since, not the root
    // it was asked for.
    runEventsFor(50);
    EXPECT_EQ(board->currentFolderId(), partOne);
    EXPECT_EQ(shownTitles(), QStringList({"Inside", "Chapter"}));
}

TEST_F(BoardNavigatorTest, folderAlertAnsweredAfterLeavingCreatesInTheFolderAsked)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    // Opens the alert asking for a new folder's name while the board stands at the top level.
    board->newFolderClicked(nullptr);
    Alert* alert = Alert::topmost();
    ASSERT_NE(alert, nullptr);
    // The writer goes into a folder while the alert waits (a remote change may move the board too).
    board->navigator().enterFolder(item(QStringLiteral("Part One")), 0);
    QTest::keyClicks(alert->textFields().first(), QStringLiteral("Later"));
    // Action 0 confirms the typed name.
    ASSERT_TRUE(press(alert, 0));
    runEventsFor(30);
    ProjectItem* created = item(QStringLiteral("Later"));
    ASSERT_NE(created, nullptr);
    // The folder goes where the alert was asked, the top level, and not into Part One, where the
    // board stands when it is answered.
    EXPECT_EQ(created->parentItemId(), ItemIds::Top);
    EXPECT_EQ(created->displayOrder(), 14);
    EXPECT_EQ(board->currentFolderId(), partOne);
    // The board keeps showing Part One and does not list the new folder there.
    EXPECT_EQ(shownTitles(), QStringList({"Inside", "Chapter"}));
}

TEST_F(BoardNavigatorTest, folderDeletedElsewhereWhileCoveredClimbsToItsParentAndAMissingProjectLeaves)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    // Stands for the project list the board returns to.
    QPointer<ViewController> list = new ViewController;
    app->initialViewController = list.data();
    // Kept to show later that the board did not leave the project after the first deletion.
    QWidget* root = app->window()->centralWidget();
    clickRow(rowOf(QStringLiteral("Part One")));
    clickRow(rowOf(QStringLiteral("Chapter")));
    ASSERT_EQ(board->currentFolderId(), chapter);
    // A screen covers the board, and another copy of the program deletes the folder shown meanwhile.
    board->present(new ViewController, false);
    ASSERT_FALSE(board->isOnScreen());
    // A separate process writes the store, so the change reaches the board only through the file
    // on disk, not through this process's context.
    QProcess writer;
    writer.start(QStringLiteral(EDITOR_STORE_WRITER_PATH),
                 {dir.filePath(QStringLiteral("CardStore.sqlite")), QStringLiteral("delete"), chapter});
    ASSERT_TRUE(writer.waitForFinished(30000));
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
    // Uncovering the board finds Chapter gone and climbs to its parent, Part One, which now lists
    // only Inside.
    board->dismiss(false);
    ASSERT_TRUE(board->isOnScreen());
    EXPECT_EQ(board->currentFolderId(), partOne);
    EXPECT_EQ(shownTitles(), QStringList({"Inside"}));
    EXPECT_EQ(firstToolbarItem(), ToolbarDelegate::cardViewBack);
    runEventsFor(50);
    EXPECT_EQ(app->window()->centralWidget(), root) << "the writer stays in the project";

    // Now the folder and the whole project go: the level above is not there either.
    board->present(new ViewController, false);
    // This time the folder and its whole project are deleted through the test's own context while
    // the board is covered.
    DbHelpers::deleteItem(context(), partOne);
    context()->deleteObject(DbHelpers::getProject(context(), project));
    ASSERT_FALSE(context()->save());
    board->dismiss(false);
    // With no level left to climb to, the board gives the window to the initial controller, the
    // project list.
    EXPECT_TRUE(waitFor([&] { return app->window()->centralWidget() == list.data(); })) << "back to the project list";
    EXPECT_EQ(board->currentFolderId(), ItemIds::Top);
    if (list && !list->parent())
        delete list.data();
}

TEST_F(BoardNavigatorTest, boardDeletedDuringAWaitDoesNotCrash)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    ASSERT_TRUE(hasTheKeys(board));
    // A reload with true brings up the progress indicator that the last check waits to see
    // dismissed.
    board->reloadBoard(true);
    ViewController::transitionAppearance(board, false, false);
    // The board disappears and is deleted while its reload is still pending.
    delete board;
    // The board stood in a window of its own, which went with it.
    ASSERT_TRUE(giveTheKeysBack(app->window()));
    // A fresh board replaces the deleted pointer, so the fixture's own teardown still has a board
    // to work on.
    board = new PvCardViewController;
    // Once shown (a slow machine can pass its grace time), the indicator stays up for its minimum time.
    EXPECT_TRUE(waitFor([] { return !ProgressHud::isActive(); })) << "the indicator of the dropped reload is dismissed";
}

} // namespace

namespace {

// The fixture as it is, under a name of its own for the responder tests.
class BoardRespondersTest : public BoardTestFixture {};

TEST_F(BoardRespondersTest, keyboardLiftsTheBottomByItsOverlapAndHidingPutsItBack)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    // A keyboard whose top edge lies 300 points above the bottom of the board.
    const QPoint top = board->mapTo(board->window(), QPoint(0, board->height() - 300));
    board->keyboardWillShow(QRect(top, QSize(board->width(), 300)), 0.25);
    // The whole 300-point overlap lifts the bottom: the constraint becomes -300.
    EXPECT_EQ(board->viewBottomConst(), -300);
    // QRect::bottom() is top plus height minus one, hence the extra 1 when the toolbar's bottom
    // edge lands 300 above the board's.
    EXPECT_TRUE(waitFor([&] { return board->toolbarView()->geometry().bottom() == board->height() - 300 - 1; }));
    // Hiding the keyboard puts the bottom back to zero at once.
    board->keyboardWillHide(0);
    EXPECT_EQ(board->viewBottomConst(), 0);
    // Shown again, instantly this time, so the reset checked below comes from the change of folder
    // and not from a hide.
    board->keyboardWillShow(QRect(top, QSize(board->width(), 300)), 0);
    board->navigator().enterFolder(item(QStringLiteral("Part One")), 0);
    EXPECT_EQ(board->viewBottomConst(), 0) << "every change of folder resets the bottom";
}

TEST_F(BoardRespondersTest, newFolderCommandReachesTheBoardThroughTheResponderChain)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    // Sends the command by name along the responder chain, starting at the board; true means a
    // responder took it.
    ASSERT_TRUE(ResponderChain::invoke(board, "newFolderClicked", nullptr));
    Alert* alert = Alert::topmost();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), BoardItemCreation::FolderAlertTitle);
}

} // namespace

namespace {

TEST_F(BoardNavigatorTest, folderFadesInAndThenPaintsDirectly)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    // Real delays, so the fade between folders runs instead of ending at once.
    Delays::setFactor(1);
    board->navigator().enterFolder(item(QStringLiteral("Part One")), 0);
    EXPECT_TRUE(board->navigator().isTransitionRunning());
    // The fade is an animation parented to the grid and named by TransitionKey.
    EXPECT_NE(board->collectionView()->findChild<QVariantAnimation*>(BoardNavigator::TransitionKey), nullptr)
        << "the fade runs under its key";
    // While the fade runs the grid wears a graphics effect; once it ends the effect is removed and
    // the grid paints directly.
    EXPECT_NE(board->collectionView()->graphicsEffect(), nullptr);
    ASSERT_TRUE(waitFor([&] { return !board->navigator().isTransitionRunning(); }));
    EXPECT_EQ(board->collectionView()->graphicsEffect(), nullptr);
    // A second change of folder while one fades starts afresh and still ends without an effect.
    board->navigator().enterFolder(item(QStringLiteral("Chapter")), 1);
    board->goBack();
    ASSERT_TRUE(waitFor([&] { return !board->navigator().isTransitionRunning(); }));
    EXPECT_EQ(board->collectionView()->graphicsEffect(), nullptr);
    EXPECT_EQ(board->currentFolderId(), partOne);
}

TEST_F(BoardNavigatorTest, changeOfFolderWithoutDelaysDropsAFadeStillRunning)
{
    ASSERT_NO_FATAL_FAILURE(appear());
    Delays::setFactor(1);
    board->navigator().enterFolder(item(QStringLiteral("Part One")), 0);
    ASSERT_NE(board->collectionView()->graphicsEffect(), nullptr);
    // With delays switched off in mid-fade, the next change must take the effect away at once
    // instead of waiting on the animation.
    Delays::setFactor(0);
    board->goBack();
    EXPECT_EQ(board->collectionView()->graphicsEffect(), nullptr) << "the grid is not left half faded";
}

} // namespace
