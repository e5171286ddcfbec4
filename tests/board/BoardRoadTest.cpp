/*
 * Drives the whole application as a user would, from an empty store to cards on a project's board.
 * The fixture builds an AppDelegate on a SQLite file in a temporary directory, launches it with
 * delays set to zero and shows its window. Each test runs in the same order: make a project
 * through the empty state, open its board, pick a card type's tile, type into the editor, save,
 * then read the board's rows. The helpers find widgets that are on screen and wait for them before
 * clicking. Teardown order matters: alerts and presented screens close, deferred deletions run,
 * and only then is the app destroyed and global state reset.
 */
#include "TestInk.h"
#include "TestKeyboard.h"
#include "TestWait.h"
#include "board/CardListModel.h"
#include "board/EmptyStateButton.h"
#include "board/EmptyStateView.h"
#include "board/ProjectListModel.h"
#include "board/ProjectSplitViewController.h"
#include "board/ProjectViewController.h"
#include "board/PvCardViewController.h"
#include "board/SidebarViewController.h"
#include "core/AppDelegate.h"
#include "core/ProjectItem.h"
#include "core/StoreConstants.h"
#include "core/ToolbarDelegate.h"
#include "editors/PvEditViewController.h"
#include "editors/PvSummaryEditViewController.h"
#include "export/KUVDocFormatCell.h"
#include "export/KUVDocPickerViewController.h"
#include "platform/Alert.h"
#include "platform/Application.h"
#include "platform/BarButtonItem.h"
#include "platform/ColorScheme.h"
#include "platform/Delays.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/ProgressHud.h"
#include "platform/SymbolIcons.h"
#include "platform/Toolbar.h"
#include "platform/store/ManagedObjectContext.h"
#include "richtext/PvTextView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The program launched on an empty store, driven the way a writer drives it: through the buttons, tiles and
// keys on screen, from a new project to cards on its board.
class BoardRoadTest : public ::testing::Test {
protected:
    // The initializer list can use dir because members are built in declaration order and dir is
    // declared before app; running is given the QApplication instance and the app once both exist.
    BoardRoadTest()
        : app(std::make_unique<AppDelegate>(dir.filePath(QStringLiteral("CardStore.sqlite")))),
          running(*qobject_cast<QApplication*>(QCoreApplication::instance()), *app)
    {
        // Zeroed here and set back to 1 in the destructor, so the global factor is restored after
        // each test.
        Delays::setFactor(0);
        app->didFinishLaunching();
        // A fixed window size, so the grid and bar lay out the same way on every run before their
        // rectangles are clicked.
        app->window()->resize(1280, 800);
        app->window()->show();
    }
    void TearDown() override
    {
        // Runs before the destructor, while the app still exists; the message names the first
        // moment the watch recorded.
        EXPECT_EQ(background.moments(), 0)
            << "the application went to the background during the test: " << background.firstMoment().toStdString();
    }
    ~BoardRoadTest() override
    {
        // Open alerts are closed first, then any screen presented on the root, so nothing still on
        // screen outlives the window that holds it.
        for (Alert* alert : Alert::presented())
            alert->done(0);
        // Screens still presented go before the window that holds them.
        if (auto* root = qobject_cast<ViewController*>(app->window()->centralWidget());
            root && root->presentedViewController())
            root->dismiss(false);
        // Objects queued with deleteLater are deleted now, while the app they may refer to still
        // exists; app.reset() follows only after that.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.reset();
        // Global state is reset only after the app is gone, so the next test starts from the
        // defaults.
        ProgressHud::reset();
        Delays::setFactor(1);
    }

    // Returns a visible top-level window that is itself a T; otherwise the first visible T among a
    // visible window's descendants, in findChildren order; otherwise nullptr. Hidden top-level
    // windows are skipped along with all their children.
    template <class T> static T* shown()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            if (auto* found = qobject_cast<T*>(top))
                return found;
            for (T* found : top->findChildren<T*>()) {
                if (found->isVisible())
                    return found;
            }
        }
        return nullptr;
    }
    // The bar's button that shows item, once the bar has laid it out.
    static QToolButton* buttonOf(QAction* item)
    {
        // Hidden top-level windows are searched too; only the button itself has to be visible, and
        // the first match wins.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            for (QToolButton* button : top->findChildren<QToolButton*>()) {
                if (button->defaultAction() == item && button->isVisible())
                    return button;
            }
        }
        return nullptr;
    }
    // Presses the bar button that shows item, as a click on its button.
    static bool click(QAction* item)
    {
        QToolButton* button = nullptr;
        // The lambda stores the button it finds, so after the wait button holds the widget to
        // click; false means it never appeared.
        if (!waitFor([&] { return (button = buttonOf(item)) != nullptr; }))
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }
    static void clickTile(KUVDocPickerViewController* picker, const QString& title)
    {
        QListView* grid = picker->collectionView();
        // Only column 0 is read. Header rows are skipped even when their text equals the title,
        // and only the first matching tile is clicked, at its centre in viewport coordinates.
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const QModelIndex index = grid->model()->index(row, 0);
            if (index.data().toString() == title && !index.data(KUVDocFormatCell::HeaderRole).toBool()) {
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
                return;
            }
        }
        // A non-fatal failure, so the caller carries on and its own waits then fail.
        ADD_FAILURE() << "no tile " << qPrintable(title);
    }

    // New project "Harbour" through the empty state, opened by a click on its tile; answers its board.
    PvCardViewController* openNewProject()
    {
        // EXPECT rather than ASSERT throughout, because gtest's ASSERT macros can only return from
        // void functions; each failure path returns nullptr so the caller's ASSERT_NE stops the
        // test.
        auto* list = qobject_cast<ProjectViewController*>(app->window()->centralWidget());
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        EXPECT_TRUE(waitFor([&] { return list->isShowingEmptyState(); }));
        // On an empty store the list shows the empty-state view, whose button brings up the naming
        // alert.
        QTest::mouseClick(list->backgroundView()->button(), Qt::LeftButton);
        Alert* alert = Alert::topmost();
        EXPECT_NE(alert, nullptr);
        if (!alert || !hasTheKeys(alert))
            return nullptr;
        // The name goes into the alert's first text field, and the button named alertAction0
        // confirms it.
        QTest::keyClicks(alert->textFields().first(), QStringLiteral("Harbour"));
        QTest::mouseClick(alert->findChild<QPushButton*>(QStringLiteral("alertAction0")), Qt::LeftButton);
        // The project count goes from 0 to 1 before the first tile exists to be clicked.
        EXPECT_TRUE(waitFor([&] { return list->model()->rowCount() == 1; }));
        QListView* grid = list->collectionView();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
        PvCardViewController* board = nullptr;
        // Opening a project swaps the central widget for a split controller; the wait holds until
        // its secondary controller is a board that has fully appeared, not merely been created.
        EXPECT_TRUE(waitFor([&] {
            auto* split = qobject_cast<ProjectSplitViewController*>(app->window()->centralWidget());
            board = split ? qobject_cast<PvCardViewController*>(split->secondaryViewController()) : nullptr;
            return board && board->appearance() == ViewController::Appearance::Appeared;
        }));
        return board;
    }
    // The empty board's line, "Click (+) to add a new card", clicked; then the tile of the card type.
    void chooseNewCardFromTheEmptyBoard(PvCardViewController* board, const QString& type)
    {
        EmptyStateButton* line = board->emptyStateButton();
        // Laid out once it is first painted: until then its text has no lines to find the symbol on.
        ASSERT_TRUE(waitFor([&] { return line->isVisible() && !line->symbolRect().isEmpty(); }));
        // The label and the clickable line do not show together; on an empty board the line stands
        // in place of the label.
        EXPECT_FALSE(board->emptyStateLabel()->isVisible());
        // U+FFFC, the object replacement character, sits where the plus symbol is drawn inside the
        // text.
        EXPECT_EQ(line->titleText(), QStringLiteral("Click \uFFFC to add a new card"));
        // The helper's ASSERTs return only from the helper, so ASSERT_NO_FATAL_FAILURE is needed
        // to stop this function too.
        ASSERT_NO_FATAL_FAILURE(expectPlusSymbolDrawn(line));
        QTest::mouseClick(line, Qt::LeftButton);
        KUVDocPickerViewController* picker = nullptr;
        ASSERT_TRUE(waitFor([&] { return (picker = shown<KUVDocPickerViewController>()) != nullptr; }));
        ASSERT_TRUE(hasTheKeys(picker->window()));
        clickTile(picker, type);
    }
    // The line's picture is the symbol table's plus in the text's colour: its ink, found within a few pixels of
    // where the line says it stands, has the symbol's own shape, which no placeholder picture has.
    static void expectPlusSymbolDrawn(EmptyStateButton* line)
    {
        const QRect slot = line->symbolRect();
        ASSERT_FALSE(slot.isEmpty());
        // The line's own rendering; its pixel at (0, 0) is taken as the background.
        const QImage shown = line->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QColor ink = line->palette().color(QPalette::WindowText);
        const QColor paper = shown.pixelColor(0, 0);
        const double range = std::abs(ink.lightnessF() - paper.lightnessF());
        // Every painted value below is divided by this range, so the text colour must differ
        // clearly in lightness from the background.
        ASSERT_GT(range, 0.3);
        const QImage symbol = SymbolIcons::icon(QStringLiteral("plus.circle"))
                                  .pixmap(slot.size())
                                  .toImage()
                                  .convertToFormat(QImage::Format_ARGB32);
        // What an empty slot would score: the symbol's whole ink.
        double blank = 0;
        for (int y = 0; y < symbol.height(); ++y)
            for (int x = 0; x < symbol.width(); ++x)
                blank += qAlpha(symbol.pixel(x, y)) / 255.0;
        // Mean alpha of the symbol, i.e. the score of a slot left as plain background; for
        // example, a symbol with mean alpha 0.3 gives blank = 0.3.
        blank /= symbol.width() * symbol.height();
        // A symbol image with almost no ink could not be told apart from an empty slot.
        ASSERT_GT(blank, 0.02);
        // 1 is the largest mean difference possible, since both painted and alpha lie in 0..1.
        double best = 1;
        // The symbol is tried at 81 offsets, up to 4 pixels each way, to allow for rounding in
        // where it is drawn.
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                double difference = 0;
                for (int y = 0; y < symbol.height(); ++y)
                    for (int x = 0; x < symbol.width(); ++x) {
                        const QPoint at = slot.topLeft() + QPoint(x + dx, y + dy);
                        // Pixels outside the grabbed image count as background, so an offset past
                        // the edge scores like blank space.
                        const QColor pixel = shown.rect().contains(at) ? shown.pixelColor(at) : paper;
                        const double painted = std::abs(pixel.lightnessF() - paper.lightnessF()) / range;
                        difference += std::abs(painted - qAlpha(symbol.pixel(x, y)) / 255.0);
                    }
                best = std::min(best, difference / (symbol.width() * symbol.height()));
            }
        // With blank = 0.3, the best offset must score below 0.1, so the drawn ink has to follow
        // the symbol's shape and not merely sit in the slot.
        EXPECT_LT(best, blank / 3) << "the picture beside the text is not the plus symbol";
    }
    // "New Card" on the toolbar, then the tile of the card type.
    void chooseNewCard(const QString& type)
    {
        QAction* newCard = nullptr;
        // Found by object name; the loop does not break, so if two actions share the name, the
        // last one is clicked.
        for (QAction* action : app->toolbar()->bar()->actions()) {
            if (action->objectName() == ToolbarDelegate::newCard)
                newCard = action;
        }
        ASSERT_NE(newCard, nullptr);
        // Clicks the widget the bar made for the action, the way a mouse would, rather than
        // triggering the action directly.
        QTest::mouseClick(app->toolbar()->bar()->widgetForAction(newCard), Qt::LeftButton);
        KUVDocPickerViewController* picker = nullptr;
        ASSERT_TRUE(waitFor([&] { return (picker = shown<KUVDocPickerViewController>()) != nullptr; }));
        ASSERT_TRUE(hasTheKeys(picker->window()));
        clickTile(picker, type);
    }
    // One "title | compact footer" string per row, in model order, so tests compare the board's
    // whole content and its order at once.
    QStringList footers(PvCardViewController* board) const
    {
        QStringList found;
        for (int row = 0; row < board->model()->rowCount(); ++row) {
            const QModelIndex index = board->model()->index(row, 0);
            found << index.data(CardListModel::TitleRole).toString() + QStringLiteral(" | ") +
                         index.data(CardListModel::CompactFooterRole).toString();
        }
        return found;
    }

    // Declared first, so it is built before app and destroyed last, after the store file is no
    // longer in use.
    QTemporaryDir dir;
    std::unique_ptr<AppDelegate> app;
    Application running;
    // Checked in TearDown; any moment it records fails the test.
    BackgroundWatch background;
};

TEST_F(BoardRoadTest, newStoryCardTypedAndSavedStandsOnTheBoardWithItsWords)
{
    PvCardViewController* board = openNewProject();
    ASSERT_NE(board, nullptr);
    ManagedObjectContext* context = app->managedObjectContext();
    ASSERT_NO_FATAL_FAILURE(chooseNewCard(QStringLiteral("Story")));

    PvEditViewController* editor = nullptr;
    ASSERT_TRUE(waitFor([&] { return (editor = shown<PvEditViewController>()) && editor->contentLoaded(); }));
    // A new card has no stored object until it is saved.
    EXPECT_EQ(editor->currentObject(), nullptr);
    EXPECT_TRUE(context->isPinned()) << "the store holds still while the editor is up";
    // The editor shares the board's achievements manager rather than having its own.
    EXPECT_EQ(editor->achievementsManager(), board->achievementsManager());
    EXPECT_NE(board->achievementsManager(), nullptr);
    QTest::keyClicks(editor->editor(), QStringLiteral("Gulls cried at dawn"));
    // Four words typed give "Words: 4" while the editor is still open.
    EXPECT_EQ(editor->statusLabel()->text(), QStringLiteral("Words: 4"));
    ASSERT_TRUE(click(editor->saveButton()));

    // Both must hold at once: the editor has closed and the saved card has reached the board's
    // model.
    ASSERT_TRUE(waitFor([&] { return !shown<PvEditViewController>() && board->model()->rowCount() == 1; }));
    EXPECT_EQ(footers(board), QStringList({QStringLiteral("Gulls cried at dawn | Words: 4")}));
    EXPECT_FALSE(context->isPinned()) << "the board sees the store as it is once the editor closed";
    EXPECT_TRUE(board->isOnScreen());
}

TEST_F(BoardRoadTest, newPersonCardGoesThroughThePopupEditorAndStandsOnTheBoard)
{
    PvCardViewController* board = openNewProject();
    ASSERT_NE(board, nullptr);
    ASSERT_NO_FATAL_FAILURE(chooseNewCardFromTheEmptyBoard(board, QStringLiteral("Person")));

    PvSummaryEditViewController* editor = nullptr;
    ASSERT_TRUE(waitFor([&] { return (editor = shown<PvSummaryEditViewController>()) && editor->contentLoaded(); }));
    ASSERT_TRUE(hasTheKeys(editor->window()));
    // The editor fills its navigation controller, and that controller is what is presented as the
    // form sheet.
    EXPECT_EQ(editor->modalPresentationStyle(), PresentationStyle::FullScreen)
        << "the editor is the root of a navigation controller that is the sheet";
    EXPECT_EQ(editor->navigationController()->modalPresentationStyle(), PresentationStyle::FormSheet);
    EXPECT_TRUE(app->managedObjectContext()->isPinned());
    QTest::keyClicks(editor->editor(), QStringLiteral("Keeper of the light"));
    ASSERT_TRUE(click(editor->saveButton()));

    ASSERT_TRUE(waitFor([&] { return !shown<PvSummaryEditViewController>() && board->model()->rowCount() == 1; }));
    // Only a title beginning with "Untitled" gives way to the text.
    EXPECT_EQ(footers(board), QStringList({QStringLiteral("Unnamed Person | Words: 4")}));
    EXPECT_FALSE(app->managedObjectContext()->isPinned());

    QListView* grid = board->collectionView();
    // And from the keyboard: Tab from the search field lands first on the filters, then on the card, each showing
    // that the keys are there; Return opens the card in the same editor as a click.
    QLineEdit* search = app->toolbar()->bar()->findChild<QLineEdit*>();
    ASSERT_NE(search, nullptr);
    // Focus is set as though by a mouse click, so the Tab presses that follow start from the
    // search field.
    search->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(hasTheKeys(app->window()));
    ASSERT_TRUE(waitFor([&] { return search->hasFocus(); }));
    auto* split = qobject_cast<ProjectSplitViewController*>(app->window()->centralWidget());
    ASSERT_NE(split, nullptr);
    auto* sidebar = qobject_cast<SidebarViewController*>(split->primaryViewController());
    ASSERT_NE(sidebar, nullptr);
    QTreeWidget* filters = sidebar->collectionView();
    // The row's rectangle and the viewport's image are taken before focus arrives, to compare with
    // afterwards.
    const QRect allCards = filters->visualItemRect(sidebar->rowItem(FilterManager::Filters::allCards));
    const QImage filtersBefore = filters->viewport()->grab().toImage();
    ASSERT_NO_FATAL_FAILURE(pressOnTheKeyboard(Qt::Key_Tab));
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == filters; }));
    EXPECT_EQ(filters->currentItem(), sidebar->rowItem(FilterManager::Filters::allCards));
    const QImage filtersFocused = filters->viewport()->grab().toImage();
    // The middle of the row's top edge, where a focus frame would be drawn.
    const QPoint rowEdge(allCards.center().x(), allCards.top());
    EXPECT_NE(filtersFocused.pixelColor(rowEdge), filtersBefore.pixelColor(rowEdge)) << "a frame on the filter's row";

    const QModelIndex card = grid->model()->index(0, 0);
    // Two pixels inside the card's top edge, at its middle, where the frame round the focused card
    // is checked.
    const QPoint frame = grid->visualRect(card).topLeft() + QPoint(grid->visualRect(card).width() / 2, 2);
    const QImage gridBefore = grid->viewport()->grab().toImage();
    ASSERT_NO_FATAL_FAILURE(pressOnTheKeyboard(Qt::Key_Tab));
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == grid; }));
    EXPECT_EQ(grid->currentIndex(), card);
    // The focused card lies wholly within the viewport.
    EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(card)));
    EXPECT_NE(grid->viewport()->grab().toImage().pixelColor(frame), gridBefore.pixelColor(frame))
        << "a frame round the card the keys are on";
    ASSERT_NO_FATAL_FAILURE(pressOnTheKeyboard(Qt::Key_Return));
    ASSERT_TRUE(waitFor([&] { return (editor = shown<PvSummaryEditViewController>()) && editor->contentLoaded(); }));
    EXPECT_EQ(editor->editor()->toPlainText(), QStringLiteral("Keeper of the light"));
    // Cancel on an unchanged card closes the editor without saving.
    ASSERT_TRUE(click(editor->cancelButton()));
    ASSERT_TRUE(waitFor([&] { return !shown<PvSummaryEditViewController>(); }));

    // With a filter in force the header's clear button comes between the filters and the cards: a frame in the
    // glyph's own tint, made to stand out from the header's colour, shows the keys are on it; Space clears the filter.
    board->setItemFilter(ProjectItemTypes::Person, QString());
    ASSERT_TRUE(waitFor([&] { return board->headerView()->isVisible(); }));
    // The header's first tool button is taken to be the clear button.
    auto* clear = board->headerView()->findChild<QToolButton*>();
    ASSERT_NE(clear, nullptr);
    // The unfocused image gives the header colour and the reference pixels for contrast.
    const QImage clearBefore = clear->grab().toImage();
    search->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(waitFor([&] { return search->hasFocus(); }));
    ASSERT_NO_FATAL_FAILURE(pressOnTheKeyboard(Qt::Key_Tab));
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == filters; }));
    ASSERT_NO_FATAL_FAILURE(pressOnTheKeyboard(Qt::Key_Tab));
    // The second Tab goes from the filters to the clear button, which now comes before the cards.
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == clear; }));
    const QImage clearFocused = clear->grab().toImage();
    // The glyph's white on the people's green reads at 1.9 : 1; the frame is taken darker until it stands 3 : 1.
    const QColor tint = clear->palette().color(QPalette::Active, QPalette::ButtonText);
    // The background under the button, sampled one row down at its middle.
    const QColor bar = clearBefore.pixelColor(clearBefore.width() / 2, 1);
    const QColor frameInk = ColorScheme::readableOn(tint, bar, ColorScheme::NonTextContrast);
    // The glyph's own tint alone does not reach the required contrast on the header, so the frame
    // ink must differ from it.
    EXPECT_NE(frameInk, tint);
    // The top two rows at the middle and the left column at half height are places where only the
    // frame can be drawn.
    for (const QPoint edge : {QPoint(clearFocused.width() / 2, 0), QPoint(clearFocused.width() / 2, 1),
                              QPoint(1, clearFocused.height() / 2)}) {
        EXPECT_LT(colourDistance(clearFocused.pixelColor(edge), frameInk), 30) << edge.x() << ", " << edge.y();
        // Each frame pixel stands at least 3 : 1 against the same pixel before focus arrived.
        EXPECT_GE(contrastRatio(clearFocused.pixelColor(edge), clearBefore.pixelColor(edge)), 3.0);
    }
    // Space is sent with its text " ", as a real key press would carry.
    ASSERT_NO_FATAL_FAILURE(pressOnTheKeyboard(Qt::Key_Space, {}, QStringLiteral(" ")));
    // The header hides once the filter is cleared.
    ASSERT_TRUE(waitFor([&] { return !board->headerView()->isVisible(); }));

    // Opened again from its tile: the words are there, and Cancel on an unchanged card closes it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
    ASSERT_TRUE(waitFor([&] { return (editor = shown<PvSummaryEditViewController>()) && editor->contentLoaded(); }));
    ASSERT_TRUE(hasTheKeys(editor->window()));
    EXPECT_EQ(editor->editor()->toPlainText(), QStringLiteral("Keeper of the light"));
    ASSERT_TRUE(click(editor->cancelButton()));
    ASSERT_TRUE(waitFor([&] { return !shown<PvSummaryEditViewController>(); }));
    // Cancel, like Save, releases the pin on the store.
    EXPECT_FALSE(app->managedObjectContext()->isPinned());
}

} // namespace
