/*
 * Tests that the full card editor and the sketch editor put New Card and Peek on the window
 * toolbar or their own bar, slide in a peek panel listing the folder's other cards, open picked or
 * new cards as secondary popups over it, and give keyboard focus back after a discard. The free
 * helpers at the top find toolbar items by identifier, find the screen presented over another
 * (looking inside a navigation controller), find a panel row by card identifier and click rows
 * with a real mouse event. EditorPeekTest and SketchPeekTest build on fixtures that open the
 * editor or sketch, and RecordingBoardLink replaces the board so the editor's calls to it can be
 * counted. Presentations, focus and visibility are polled with waitFor rather than checked at
 * once.
 */
#include "SketchFixture.h"
#include "TestScreenshots.h"

#include "board/PeekListModel.h"
#include "board/PeekTableViewController.h"
#include "core/ToolbarDelegate.h"
#include "editors/CardNotesViewController.h"
#include "editors/EditorBoardLink.h"
#include "editors/EditorPeek.h"
#include "editors/KuvBaseSketch.h"
#include "editors/PvSummaryEditViewController.h"
#include "export/KUVDocPickerViewController.h"
#include "platform/ResponderChain.h"
#include "platform/SideMenuNavigationController.h"
#include "platform/Toolbar.h"
#include "platform/ToolbarItem.h"

#include <QListView>
#include <QToolBar>
#include <QToolButton>

namespace {

// Searches the window toolbar's current items in order and returns the first one whose identifier
// matches, or nullptr when the item is not on the toolbar.
ToolbarItem* toolbarItem(AppDelegate* app, const QString& identifier)
{
    for (ToolbarItem* item : app->toolbar()->items()) {
        if (item->itemIdentifier() == identifier)
            return item;
    }
    return nullptr;
}

bool clickToolbar(AppDelegate* app, const QString& identifier)
{
    ToolbarItem* item = toolbarItem(app, identifier);
    // Short-circuits: an absent item gives false without sending anything, so a false result can
    // mean either that the item was missing or that sendAction reported false with the window as
    // target.
    return item && item->sendAction(app->window());
}

// The screen presented over presenter, inside its navigation controller or on its own.
template <class T> T* presentedOver(ViewController* presenter)
{
    // A null presenter, or one with nothing presented, gives nullptr. qobject_cast of nullptr is
    // also nullptr, so both returns below yield null rather than crash.
    ViewController* shown = presenter ? presenter->presentedViewController() : nullptr;
    // Popups are presented inside a NavigationController, as the tests dismissing through
    // navigationController() show, so the wanted screen is its top one. A failed cast means "not a
    // screen of type T" and returns nullptr.
    if (auto* navigation = qobject_cast<NavigationController*>(shown))
        return qobject_cast<T*>(navigation->topViewController());
    return qobject_cast<T*>(shown);
}

// Clicks the toolbar's Peek item and waits for the panel of editor to be in.
template <class Editor> PeekTableViewController* openPanel(AppDelegate* app, const QString& identifier, Editor* editor)
{
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void. A failure is recorded and the function still returns, and callers then check the
    // result with ASSERT_NE.
    EXPECT_TRUE(clickToolbar(app, identifier));
    EXPECT_TRUE(waitFor([editor] {
        // The side menu may not exist before the first Peek, hence the null check. Presented alone
        // is not enough: the menu must also be visible.
        SideMenuNavigationController* menu = editor->peek().sideMenu();
        return menu && menu->isMenuPresented() && menu->isVisible();
    }));
    // Gives nullptr when the peek table is not a PeekTableViewController, for instance a bare
    // ViewController handed in by a board link.
    return qobject_cast<PeekTableViewController*>(editor->peek().peekTable());
}

QModelIndex rowOf(PeekTableViewController* panel, const QString& cardId)
{
    PeekListModel* model = panel->model();
    // Walks every row of the panel's model and compares the card's unique identifier. Rows whose
    // itemAt is null are skipped. No match gives an invalid index, which the tests use to prove
    // that a card is left out of the panel.
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row);
        ProjectItem* item = model->itemAt(index);
        if (item && item->uniqueIdentifier() == cardId)
            return index;
    }
    return {};
}

// Chooses "Person" in the New Card chooser, which never offers a Story from inside an editor.
bool choosePerson(KUVDocPickerViewController* picker)
{
    // One pass over every section and row serves both checks: each title is tested against
    // "Story", and the position of the last "Person" seen is kept.
    std::optional<std::pair<int, int>> person;
    for (int section = 0; section < picker->formats().size(); ++section) {
        for (int row = 0; row < picker->formats().at(section).size(); ++row) {
            const QString title = picker->formats().at(section).at(row).formatTitle;
            EXPECT_NE(title, QStringLiteral("Story")) << "a Story is never made from inside an editor";
            if (title == QStringLiteral("Person"))
                person = std::pair{section, row};
        }
    }
    // choose is called only when a Person row exists, and the return value tells the caller
    // whether it was.
    if (person)
        picker->choose(person->first, person->second);
    return person.has_value();
}

void clickRow(PeekTableViewController* panel, const QModelIndex& index)
{
    // Scrolling first puts the row inside the viewport, so visualRect gives a rectangle that can
    // be clicked. An empty rectangle would send the click nowhere, so it fails fatally, and
    // callers pass that on with ASSERT_NO_FATAL_FAILURE.
    panel->tableView()->scrollTo(index);
    const QRect rect = panel->tableView()->visualRect(index);
    ASSERT_FALSE(rect.isEmpty());
    // The click is a real mouse press at the row's centre on the viewport, so the table's own
    // click handling opens the card rather than a programmatic selection.
    QTest::mouseClick(panel->tableView()->viewport(), Qt::LeftButton, {}, rect.center());
}

// The peek panel and "New Card" of the full editor, reached through the window toolbar as a writer reaches them.
class EditorPeekTest : public EditorFixture {
protected:
    PeekTableViewController* openPanel(PvEditViewController* editor)
    {
        // Qualified with :: to reach the free template, which this member's own name hides inside
        // the class.
        return ::openPanel(app.get(), ToolbarDelegate::editorPeek, editor);
    }
    bool click(const QString& identifier) const { return clickToolbar(app.get(), identifier); }
};

// A board that records what the editor asks of it and makes no panel, or a bare list when given one.
class RecordingBoardLink : public EditorBoardLink {
public:
    // Hands back whatever the test has put in list, null until then, with nullptr as the second
    // member. The done callback is dropped.
    PeekPanel makePeekPanel(ViewController*, CardEditorFields*, std::function<void(bool)>) override
    {
        return {list, nullptr};
    }
    void reloadPeekPanel(ViewController* panel, const QString& folderId) override
    {
        // Counts the reloads and keeps the last panel and folder asked for, so a test can check
        // both how often and with what the editor reloads.
        ++reloads;
        reloaded = panel;
        reloadedFolder = folderId;
    }
    void newCard(ViewController*, CardEditorFields*, const CardProps&, qint64, std::function<void()> saved) override
    {
        // Keeps the saved callback without calling it, so the test decides when the new card
        // counts as saved.
        cardSaved = std::move(saved);
    }
    void reopenSecondaryCard(ViewController*, CardEditorFields*) override { ++reopens; }

    ViewController* list = nullptr;
    int reloads = 0;
    ViewController* reloaded = nullptr;
    QString reloadedFolder;
    int reopens = 0;
    std::function<void()> cardSaved;
};

class SketchPeekTest : public SketchFixture {
protected:
    // The button of one of the sketch editor's own bar actions, when the bar shows it.
    static QToolButton* barButton(KuvBaseSketch* sketch, QAction* action)
    {
        // widgetForAction gives null when the action has no widget on the bar, and a button that
        // is hidden counts as absent too, so callers get one null for "not offered".
        auto* button = qobject_cast<QToolButton*>(sketch->toolBar()->widgetForAction(action));
        return button && button->isVisible() ? button : nullptr;
    }
};

TEST_F(EditorPeekTest, newCardSavedReloadsThePanelsFolderOnlyOnceThereIsAPanel)
{
    // Starting here, the editor has never shown its peek, so it has no panel yet.
    PvEditViewController* editor = open();
    auto link = std::make_shared<RecordingBoardLink>();
    editor->peek().setBoardLink(link);
    editor->peek().newCard();
    ASSERT_TRUE(link->cardSaved);
    // The first save happens with no panel to refresh, so no reload is asked for.
    link->cardSaved();
    EXPECT_EQ(link->reloads, 0);
    // Once the panel is made, a card saved from the editor shows in it the next time it slides in.
    ViewController list;
    // From now on makePeekPanel hands back this list, so showPeek takes it as the peek table, as
    // the next assertion checks.
    link->list = &list;
    editor->peek().showPeek();
    ASSERT_EQ(editor->peek().peekTable(), &list);
    editor->peek().newCard();
    link->cardSaved();
    // After a panel exists, one save gives exactly one reload, aimed at that panel and at the
    // editor's folder.
    EXPECT_EQ(link->reloads, 1);
    EXPECT_EQ(link->reloaded, &list);
    EXPECT_EQ(link->reloadedFolder, FolderId);
}

TEST_F(EditorPeekTest, toolbarItemsComeWithTheFullEditorNewCardFirstAndGoWithIt)
{
    // The identifiers from before the editor opens are the baseline that must come back once it
    // goes.
    const QStringList before = app->toolbar()->itemIdentifiers();
    ASSERT_FALSE(before.contains(ToolbarDelegate::editorPeek));
    open();
    const QStringList shown = app->toolbar()->itemIdentifiers();
    ASSERT_GE(shown.size(), 2);
    // New Card must come at index 0 and Peek at index 1, with Peek present only once.
    EXPECT_EQ(shown.at(0), ToolbarDelegate::editorNewCard);
    EXPECT_EQ(shown.at(1), ToolbarDelegate::editorPeek);
    EXPECT_EQ(shown.count(ToolbarDelegate::editorPeek), 1);

    // An item another screen put in front meanwhile stays where it is.
    app->toolbar()->insertItemWithItemIdentifier(ToolbarDelegate::compiledBack, 0);
    // Dismissing the root screen closes the editor. Only the editor's two items leave, and
    // compiledBack keeps its place, so the expected list is the baseline with compiledBack in
    // front.
    rootScreen()->dismiss(false);
    QStringList expected = before;
    expected.prepend(ToolbarDelegate::compiledBack);
    EXPECT_EQ(app->toolbar()->itemIdentifiers(), expected);

    // An editor that ends without leaving the screen first takes its items with it all the same.
    open();
    ASSERT_EQ(app->toolbar()->itemIdentifiers().count(ToolbarDelegate::editorPeek), 1);
    // Deleting the navigation controller directly, without dismissing it, must remove the editor's
    // items too. The expected list still holds compiledBack from the previous step.
    delete navigation;
    EXPECT_EQ(app->toolbar()->itemIdentifiers(), expected);
}

TEST_F(EditorPeekTest, popupEditorLeavesTheWindowToolbarAlone)
{
    const QStringList before = app->toolbar()->itemIdentifiers();
    // The popup editor is built from the storyboard and given its context, card, project, folder
    // and type before it is presented as a form sheet.
    auto* popup = qobject_cast<PvSummaryEditViewController*>(Storyboard::instantiate(QStringLiteral("summaryEditor")));
    ASSERT_NE(popup, nullptr);
    popup->setManagedObjectContext(context());
    popup->setCurrentObject(DbHelpers::getItem(context(), QStringLiteral("CARD-2")));
    popup->setCurrentProjectId(ProjectId);
    popup->setCurrentFolderId(FolderId);
    popup->setCurrentItemType(ProjectItemTypes::Person);
    rootScreen()->present(new NavigationController(popup), false, {}, PresentationStyle::FormSheet);
    ASSERT_TRUE(waitFor([popup] { return popup->contentLoaded(); }));
    // A summary editor in a sheet adds nothing to the window toolbar, so the identifiers equal the
    // baseline.
    EXPECT_EQ(app->toolbar()->itemIdentifiers(), before);
}

TEST_F(EditorPeekTest, peekSlidesThePanelInForTheEditorsFolderWithoutTheEditedCard)
{
    // The window is made active first, because the checks below use hasFocus and
    // QApplication::focusWidget, which only follow focus in the active window.
    app->window()->show();
    app->window()->activateWindow();
    ASSERT_TRUE(waitFor([this] { return app->window()->isActiveWindow(); }));
    PvEditViewController* editor = open();
    // With the cursor at the end, the text typed after Escape is appended, which is what the
    // comparison with CardText plus " Tide" relies on.
    editor->editor()->moveCursor(QTextCursor::End);
    ASSERT_TRUE(waitFor([editor] { return editor->editor()->hasFocus(); }));
    PeekTableViewController* panel = openPanel(editor);
    ASSERT_NE(panel, nullptr);
    SideMenuNavigationController* menu = editor->peek().sideMenu();
    // Focus counts as in the panel when the focus widget is the side menu itself or any widget
    // inside it.
    ASSERT_TRUE(waitFor([menu] {
        return menu->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == menu;
    })) << "keys typed go to the panel once it is in";
    EXPECT_EQ(panel->projectId(), ProjectId);
    EXPECT_EQ(panel->folderId(), FolderId);
    EXPECT_EQ(panel->managedObjectContext(), context());
    EXPECT_TRUE(editor->peeking()) << "a cloud update meanwhile waits for the panel to close";
    // The folder's other cards are listed while the card being edited is absent.
    EXPECT_TRUE(rowOf(panel, QStringLiteral("CARD-2")).isValid());
    EXPECT_TRUE(rowOf(panel, QStringLiteral("CARD-3")).isValid());
    EXPECT_FALSE(rowOf(panel, CardId).isValid()) << "the card being written is never offered beside itself";

    // Closed by Escape, the panel leaves the keys to the text, where they went before it came.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Peeking ending and the menu hiding are waited for separately, since the two are checked as
    // different conditions.
    ASSERT_TRUE(waitFor([editor] { return !editor->peeking(); }));
    ASSERT_TRUE(waitFor([editor] { return !editor->peek().sideMenu()->isVisible(); }));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // The keys go to whatever holds focus, so the resulting text proves that focus went back to
    // the editor's text.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" Tide"));
    EXPECT_EQ(editor->editor()->toPlainText(), CardText + QStringLiteral(" Tide"));

    // The panel is made once; closing and opening again shows the same one, also through the menu's command.
    EXPECT_EQ(openPanel(editor), panel);
    editor->peek().sideMenu()->dismissMenu(false);
    ASSERT_TRUE(waitFor([editor] { return !editor->peeking(); }));
    // The "cardPeek" command is sent through the responder chain from the window. The send must
    // report true, and the menu must then be presented again.
    ASSERT_TRUE(ResponderChain::send(QByteArrayLiteral("cardPeek"), nullptr, app->window()));
    EXPECT_TRUE(waitFor([editor] { return editor->peek().sideMenu()->isMenuPresented(); }));
}

TEST_F(EditorPeekTest, cardClickedInThePanelOpensAsSecondaryPopupOverIt)
{
    app->window()->show();
    PvEditViewController* editor = open();
    PeekTableViewController* panel = openPanel(editor);
    ASSERT_NE(panel, nullptr);
    const QModelIndex index = rowOf(panel, QStringLiteral("CARD-2"));
    ASSERT_TRUE(index.isValid());
    ASSERT_NO_FATAL_FAILURE(clickRow(panel, index));
    PvSummaryEditViewController* popup = nullptr;
    // A card picked in the panel is presented over the panel, not over the editor, and the test
    // waits until its content has loaded.
    ASSERT_TRUE(waitFor([&] {
        popup = presentedOver<PvSummaryEditViewController>(panel);
        return popup && popup->contentLoaded();
    }));
    ASSERT_NE(popup->currentObject(), nullptr);
    EXPECT_EQ(popup->currentObject()->uniqueIdentifier(), QStringLiteral("CARD-2"));
    EXPECT_TRUE(popup->isSecondaryCard());
    EXPECT_EQ(popup->currentFolderId(), FolderId);

    // While that card is open, Peek and New Card from the toolbar wait: no third card over the second.
    EXPECT_FALSE(click(ToolbarDelegate::editorNewCard) && presentedOver<KUVDocPickerViewController>(editor));
    // The Peek click's result is ignored. What matters is that the popup stays over the panel and
    // nothing is presented over the editor.
    click(ToolbarDelegate::editorPeek);
    EXPECT_EQ(presentedOver<PvSummaryEditViewController>(panel), popup);
    EXPECT_EQ(editor->presentedViewController(), nullptr);
    // The popup is dismissed so the test leaves no screen behind.
    popup->navigationController()->dismiss(false);
}

TEST_F(EditorPeekTest, newCardFromTheEditorOffersNoStoryAndOrdersAfterEveryStoredChild)
{
    app->window()->show();
    PvEditViewController* editor = open();
    // A board filtered down to one card handed the editor a short list; the store holds three children.
    editor->setFetchedResults({DbHelpers::getItem(context(), CardId)});
    ASSERT_TRUE(click(ToolbarDelegate::editorNewCard));
    KUVDocPickerViewController* picker = nullptr;
    ASSERT_TRUE(waitFor([&] { return (picker = presentedOver<KUVDocPickerViewController>(editor)) != nullptr; }));
    ASSERT_TRUE(choosePerson(picker));

    PvSummaryEditViewController* popup = nullptr;
    ASSERT_TRUE(waitFor([&] {
        popup = presentedOver<PvSummaryEditViewController>(editor);
        return popup && popup->contentLoaded();
    }));
    EXPECT_EQ(popup->currentObject(), nullptr);
    EXPECT_TRUE(popup->isSecondaryCard());
    EXPECT_EQ(popup->currentItemType(), ProjectItemTypes::Person);
    // Typed text gives the new card content to save.
    QTest::keyClicks(popup->editor(), QStringLiteral("Old Tom, keeper of the wreck"));
    QString madeId;
    // The new card has no object until it is saved, so its identifier is read when saveFinished
    // fires. The flag is ignored.
    QObject::connect(popup, &PvSummaryEditViewController::saveFinished, [&madeId, popup](bool) {
        if (popup->currentObject())
            madeId = popup->currentObject()->uniqueIdentifier();
    });
    ASSERT_TRUE(save(popup));
    ProjectItem* made = DbHelpers::getItem(context(), madeId);
    ASSERT_NE(made, nullptr);
    // The store holds three children, so the new card is expected at order 4, even though the list
    // the editor was handed held only one card.
    EXPECT_EQ(made->displayOrder(), 4);
    EXPECT_EQ(made->itemType(), ProjectItemTypes::Person);
    EXPECT_EQ(made->parentItemId(), FolderId);
}

TEST_F(EditorPeekTest, secondaryCardACrashLeftOpenComesBackOverThePrimaryEditorOnce)
{
    QTextDocument body;
    body.setPlainText(QStringLiteral("Mara keeps the logbook now"));
    // The snapshot describes CARD-2 in the folder, as a Person in text format, under the keys
    // AutoSaveController uses for a card left open.
    const QVariantMap snapshot{{AutoSaveController::kProjectIdKey, ProjectId},
                               {AutoSaveController::kParentItemIdKey, FolderId},
                               {AutoSaveController::kProjectItemIdKey, QStringLiteral("CARD-2")},
                               {AutoSaveController::kContentKey, *RichTextDocumentFormat::getData(body, 1.0)},
                               {AutoSaveController::kItemTypeKey, ProjectItemTypes::Person},
                               {AutoSaveController::kItemFormatKey, ProjectItemFormats::Text}};
    {
        // The controller lives in its own scope, so it is destroyed before the editor opens. A
        // 0.01 interval makes it write soon, and the timer is stopped once the snapshot can be
        // found.
        AutoSaveController controller;
        controller.setSaveInterval(0.01);
        controller.startSaveTimer(ProjectId, true, [snapshot] { return snapshot; });
        controller.setAutoSave(true);
        ASSERT_TRUE(waitFor([] { return AutoSaveController::hasAutoSaveWithProjectId(ProjectId, true).has_value(); }));
        controller.stopSaveTimer();
    }
    app->window()->show();
    // Opening the editor finds the snapshot and presents CARD-2 over it as a secondary popup
    // holding the snapshot's text.
    PvEditViewController* editor = open();
    PvSummaryEditViewController* popup = nullptr;
    ASSERT_TRUE(waitFor([&] {
        popup = presentedOver<PvSummaryEditViewController>(editor);
        return popup && popup->contentLoaded();
    }));
    ASSERT_NE(popup->currentObject(), nullptr);
    EXPECT_EQ(popup->currentObject()->uniqueIdentifier(), QStringLiteral("CARD-2"));
    EXPECT_TRUE(popup->isSecondaryCard());
    EXPECT_TRUE(popup->editor()->toPlainText().contains(QStringLiteral("logbook")));

    // The snapshot is still on disk while that card is open; the editor appearing again opens no second one.
    popup->navigationController()->dismiss(false);
    // The editor is made to appear again while the snapshot still exists, and the next check
    // expects that nothing is presented over it.
    ViewController::transitionAppearance(editor, true, false);
    EXPECT_EQ(editor->presentedViewController(), nullptr);
    // The snapshot is removed so later tests do not find it.
    AutoSaveController::deleteAutoSaveWithProjectId(ProjectId, true);
}

// Writes editor-peek-light.png and editor-peek-dark.png: the panel slid in beside the full editor.
TEST_F(EditorPeekTest, screenshotsOfThePanelBesideTheFullEditor)
{
    // The summaries give the panel rows some text for the picture.
    DbHelpers::getItem(context(), QStringLiteral("CARD-2"))
        ->setSummary(QStringLiteral("Keeper's daughter; climbs "
                                    "the stair every dusk."));
    DbHelpers::getItem(context(), QStringLiteral("CARD-3"))
        ->setSummary(QStringLiteral("The wreck comes ashore "
                                    "in the third chapter."));
    ASSERT_FALSE(context()->save());
    app->window()->show();
    PvEditViewController* editor = open();
    type(editor, QStringLiteral(" Mara climbed the spiral stair with the oil can knocking against her knee."));
    ASSERT_NE(openPanel(editor), nullptr);
    // The panel slides in; the picture is of it at rest.
    SideMenuNavigationController* menu = editor->peek().sideMenu();
    // The menu's left edge reaching zero marks the end of the slide, and another 100 ms of events
    // lets it settle before the grab.
    EXPECT_TRUE(waitFor([menu] { return menu->x() >= 0; }));
    runEventsFor(100);
    // Takes one grab in the light appearance and one in the dark, both named from "editor-peek".
    grabInBothAppearances(app->window(), QStringLiteral("editor-peek"));
}

TEST_F(SketchPeekTest, fullScreenSketchBringsItsToolbarItemsAndPeeksWithoutItself)
{
    app->window()->show();
    const QStringList before = app->toolbar()->itemIdentifiers();
    KuvBaseSketch* sketch = openSketch();
    const QStringList shown = app->toolbar()->itemIdentifiers();
    ASSERT_GE(shown.size(), 2);
    // The sketch brings its own pair, New Card first and Peek second.
    EXPECT_EQ(shown.at(0), ToolbarDelegate::sketchNewCard);
    EXPECT_EQ(shown.at(1), ToolbarDelegate::sketchPeek);
    PeekTableViewController* panel = openPanel(app.get(), ToolbarDelegate::sketchPeek, sketch);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->folderId(), FolderId);
    EXPECT_TRUE(rowOf(panel, QStringLiteral("CARD-2")).isValid());
    // The sketch's own card is left out of its panel, as the edited card is in the full editor.
    EXPECT_FALSE(rowOf(panel, SketchId).isValid());
    // The panel is closed before the screen, and afterwards the toolbar must equal the baseline.
    sketch->peek().sideMenu()->dismissMenu(false);
    rootScreen()->dismiss(false);
    EXPECT_EQ(app->toolbar()->itemIdentifiers(), before);
}

TEST_F(SketchPeekTest, sketchInASheetLeavesTheWindowToolbarAlone)
{
    const QStringList before = app->toolbar()->itemIdentifiers();
    // A sketch in a form sheet adds nothing to the window toolbar.
    openSketch(SketchId, {}, PresentationStyle::FormSheet);
    EXPECT_EQ(app->toolbar()->itemIdentifiers(), before);
}

TEST_F(SketchPeekTest, primarySketchInASheetOffersNewCardAndPeekInItsOwnBar)
{
    app->window()->show();
    KuvBaseSketch* sketch = openSketch(SketchId, {}, PresentationStyle::FormSheet);
    // Only a primary sketch in a sheet is expected to show Peek and New Card in its own bar.
    ASSERT_FALSE(sketch->isSecondaryCard());
    QToolButton* peek = barButton(sketch, sketch->peekButton());
    ASSERT_NE(peek, nullptr);
    QTest::mouseClick(peek, Qt::LeftButton);
    ASSERT_TRUE(waitFor([sketch] {
        SideMenuNavigationController* menu = sketch->peek().sideMenu();
        return menu && menu->isMenuPresented() && menu->isVisible();
    }));
    auto* panel = qobject_cast<PeekTableViewController*>(sketch->peek().peekTable());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->folderId(), FolderId);
    EXPECT_TRUE(rowOf(panel, QStringLiteral("CARD-2")).isValid());
    EXPECT_FALSE(rowOf(panel, SketchId).isValid());
    sketch->peek().sideMenu()->dismissMenu(false);
    // The test waits for the menu to leave before New Card, so the picker is presented over the
    // sketch itself.
    ASSERT_TRUE(waitFor([sketch] { return !sketch->peek().sideMenu()->isMenuPresented(); }));

    QToolButton* newCard = barButton(sketch, sketch->newCardButton());
    ASSERT_NE(newCard, nullptr);
    QTest::mouseClick(newCard, Qt::LeftButton);
    KUVDocPickerViewController* picker = nullptr;
    ASSERT_TRUE(waitFor([&] { return (picker = presentedOver<KUVDocPickerViewController>(sketch)) != nullptr; }));
    ASSERT_TRUE(choosePerson(picker));
    PvSummaryEditViewController* made = nullptr;
    ASSERT_TRUE(waitFor([&] {
        made = presentedOver<PvSummaryEditViewController>(sketch);
        return made && made->contentLoaded();
    }));
    // A card made from the sketch opens as a secondary popup with no object until it is saved.
    EXPECT_TRUE(made->isSecondaryCard());
    EXPECT_EQ(made->currentObject(), nullptr);
    made->navigationController()->dismiss(false);
}

TEST_F(SketchPeekTest, secondarySketchAndFullWindowSketchOfferNeitherInTheirBar)
{
    app->window()->show();
    PvEditViewController* editor = open();
    PeekTableViewController* panel = openPanel(app.get(), ToolbarDelegate::editorPeek, editor);
    ASSERT_NE(panel, nullptr);
    // The sketch is listed in the editor's panel as one of the folder's cards.
    const QModelIndex index = rowOf(panel, SketchId);
    ASSERT_TRUE(index.isValid());
    clickRow(panel, index);
    KuvBaseSketch* secondary = nullptr;
    ASSERT_TRUE(waitFor([&] {
        secondary = presentedOver<KuvBaseSketch>(panel);
        return secondary && secondary->contentLoaded();
    }));
    EXPECT_TRUE(secondary->isSecondaryCard());
    EXPECT_TRUE(secondary->isPopup());
    // Not only is there no visible bar button, the actions themselves are hidden as well.
    EXPECT_EQ(barButton(secondary, secondary->peekButton()), nullptr);
    EXPECT_EQ(barButton(secondary, secondary->newCardButton()), nullptr);
    EXPECT_FALSE(secondary->peekButton()->isVisible());
    EXPECT_FALSE(secondary->newCardButton()->isVisible());
    secondary->navigationController()->dismiss(false);
    editor->peek().sideMenu()->dismissMenu(false);
    rootScreen()->dismiss(false);

    // Filling the window, the sketch has the window toolbar's items instead.
    KuvBaseSketch* full = openSketch();
    // A sketch that fills the window hides both of its own actions.
    EXPECT_FALSE(full->peekButton()->isVisible());
    EXPECT_FALSE(full->newCardButton()->isVisible());
}

// A sheet over the Story card holding unsaved words, changed and then discarded through its alert, as a writer
// without a window manager leaves it: the keys are back where they were under the sheet with no click, and Quit
// meets its guard.
TEST_F(SketchPeekTest, aSheetDiscardedOverTheStoryCardGivesTheKeysBackAndQuitMeetsItsGuard)
{
    // Registration happens before the notes row is triggered below.
    CardNotesViewController::registerInStoryboard();
    app->window()->show();
    PvEditViewController* story = open();
    ASSERT_TRUE(hasTheKeys(app->window()));
    story->editor()->moveCursor(QTextCursor::End);
    // Typing " Gulls" leaves the Story card changed, which is what makes Quit meet its guard
    // later.
    ASSERT_NO_FATAL_FAILURE(typeOnTheKeyboard(QStringLiteral(" Gulls")));
    PeekTableViewController* panel = nullptr;

    // Each opener answers the screen it put over the Story card once its words were changed there.
    const std::function<ViewController*()> openers[] = {
        [&]() -> ViewController* {
            EXPECT_TRUE(clickToolbar(app.get(), ToolbarDelegate::editorNewCard));
            KUVDocPickerViewController* picker = nullptr;
            // The assignment inside the condition makes the lambda true as soon as a picker is
            // found.
            EXPECT_TRUE(waitFor([&] { return (picker = presentedOver<KUVDocPickerViewController>(story)); }));
            if (!picker || !choosePerson(picker))
                return nullptr;
            PvSummaryEditViewController* popup = nullptr;
            EXPECT_TRUE(waitFor([&] {
                popup = presentedOver<PvSummaryEditViewController>(story);
                return popup && popup->contentLoaded() && hasTheKeys(popup->window());
            }));
            typeOnTheKeyboard(QStringLiteral("Old Tom"));
            return popup;
        },
        [&]() -> ViewController* {
            QMenu* menu = story->overflowButton()->menu();
            // aboutToShow is emitted by hand so the menu fills its rows without being shown, and
            // the notes row is then found by its text.
            emit menu->aboutToShow();
            for (QAction* row : menu->actions()) {
                if (row->text() == EditorCommands::CardNotesRow)
                    row->trigger();
            }
            CardNotesViewController* notes = nullptr;
            EXPECT_TRUE(waitFor([&] {
                notes = presentedOver<CardNotesViewController>(story);
                return notes && hasTheKeys(notes->window());
            }));
            typeOnTheKeyboard(QStringLiteral("Check the tide tables"));
            return notes;
        },
        // Last, as the panel it opens from keeps the keys once the sketch has gone.
        [&]() -> ViewController* {
            // This opener sets panel. It runs last, so the first two passes see a null panel and
            // check typing in the Story text, and only this pass checks the list.
            panel = openPanel(app.get(), ToolbarDelegate::editorPeek, story);
            const QModelIndex index = panel ? rowOf(panel, SketchId) : QModelIndex();
            if (!index.isValid())
                return nullptr;
            clickRow(panel, index);
            KuvBaseSketch* sketch = nullptr;
            EXPECT_TRUE(waitFor([&] {
                sketch = presentedOver<KuvBaseSketch>(panel);
                return sketch && sketch->contentLoaded();
            }));
            // The stored sketch is later expected to hold one stroke, so this drawing must not
            // reach the store.
            if (sketch)
                draw(sketch, {{60, 200}, {140, 240}});
            return sketch;
        },
    };
    QString typed = CardText + QStringLiteral(" Gulls");
    for (const auto& openSheet : openers) {
        // QPointer turns null if the sheet is deleted, so the wait below accepts either deletion
        // or hiding.
        QPointer<ViewController> sheet = openSheet();
        ASSERT_TRUE(sheet && hasTheKeys(sheet->window()));
        // Escape asks, as Cancel does.
        ASSERT_NO_FATAL_FAILURE(pressOnTheKeyboard(Qt::Key_Escape));
        Alert* discard = nullptr;
        ASSERT_TRUE(waitFor([&] { return (discard = Alert::topmost()) != nullptr; }));
        // Button 0 is pressed as Discard, and the alert's title is printed if that fails.
        ASSERT_TRUE(press(discard, 0)) << qPrintable(discard->title());
        ASSERT_TRUE(waitFor([&] { return !sheet || !sheet->isVisible(); }));

        EXPECT_TRUE(hasTheKeys(app->window())) << "the keys went nowhere after the Discard";
        if (!panel) {
            // With no panel, the keys land in the Story text, so the expected text grows by the
            // same words.
            ASSERT_NO_FATAL_FAILURE(typeOnTheKeyboard(QStringLiteral(" on")));
            typed += QStringLiteral(" on");
            EXPECT_EQ(story->editor()->toPlainText().toStdString(), typed.toStdString());
        } else {
            // The list the card was picked from: a letter picks the card it begins.
            ASSERT_NO_FATAL_FAILURE(typeOnTheKeyboard(QStringLiteral("M")));
            // Typing a letter in the list moves the current row to the card that begins with it,
            // here CARD-2.
            EXPECT_EQ(panel->tableView()->currentIndex(), rowOf(panel, QStringLiteral("CARD-2")));
        }
        // The Story card still holds unsaved words, so Ctrl+Q must raise the unsaved-changes
        // alert. Pressing its button 0 must leave the keys with the window.
        ASSERT_NO_FATAL_FAILURE(pressOnTheKeyboard(Qt::Key_Q, Qt::ControlModifier));
        Alert* refused = Alert::topmost();
        ASSERT_NE(refused, nullptr) << "Quit did not reach its guard";
        EXPECT_EQ(refused->title(), AppDelegate::UnsavedChangesTitle);
        ASSERT_TRUE(press(refused, 0));
        ASSERT_TRUE(hasTheKeys(app->window()));
    }
    // Nothing discarded reached the store file, and the Story card's words wait for its own Save.
    EXPECT_EQ(storedValue(QStringLiteral("SELECT count(*) FROM ProjectItem")).toLongLong(), 5);
    // The discarded notes left the Story card's stored notes empty.
    EXPECT_EQ(storedValue(QStringLiteral("SELECT notes FROM ProjectItem WHERE uniqueIdentifier = '%1'").arg(CardId)),
              QByteArray());
    EXPECT_EQ(InkReader::decode(storedDocumentBytes(SketchId)).drawing->strokeCount(), 1u);
    // The Story card still counts as changed, waiting for its own Save.
    EXPECT_TRUE(story->cardChanged());
}

TEST_F(EditorPeekTest, secondaryCardIsReopenedAtTheFirstAppearanceOnly)
{
    PvEditViewController* editor = open();
    auto link = std::make_shared<RecordingBoardLink>();
    editor->peek().setBoardLink(link);
    // The editor has already appeared once before the link was set, so this later call must not
    // ask the link to reopen anything.
    editor->peek().reopenSecondaryCard();
    EXPECT_EQ(link->reopens, 0) << "the editor appearing again never brings the card back a second time";
}

} // namespace
