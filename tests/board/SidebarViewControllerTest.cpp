/*
 * Tests of the sidebar beside the board. The fixture builds a launched application on a temporary
 * store, seeds one project and shows the sidebar and the board together in a split view. Tests
 * drive the sidebar with mouse clicks, key presses, palette swaps and a second process that edits
 * the same store file. They then read three things: the counts each row keeps under
 * SidebarBadgeDelegate::CountRole, the board's filter state, and pixels grabbed from the view's
 * viewport. The helpers in the second anonymous namespace turn grabbed images into badge colours,
 * contrast tallies and row pictures. One global list, fed by a temporary Qt message handler,
 * gathers painter warnings for a single test.
 */
#include "board/SidebarViewController.h"
#include "board/CardListModel.h"
#include "board/ProjectSplitViewController.h"
#include "board/PvCardViewController.h"
#include "board/SidebarBadgeDelegate.h"
#include "core/AppDelegate.h"
#include "core/DbHelpers.h"
#include "core/Project.h"
#include "core/ProjectItem.h"
#include "core/StoreConstants.h"
#include "dialogs/DialogMenuCellView.h"
#include "dialogs/DialogMenuController.h"
#include "platform/Alert.h"
#include "platform/Application.h"
#include "platform/ColorScheme.h"
#include "platform/Delays.h"
#include "platform/NavigationController.h"
#include "platform/ProgressHud.h"
#include "platform/UserDefaults.h"
#include "platform/Uuid.h"
#include "platform/store/ManagedObjectContext.h"

#include "TestInk.h"
#include "TestWait.h"
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using Filters = FilterManager::Filters;

// A launched application with a project of a folder, three Location cards and two Story cards, opened in a
// split view of the sidebar beside the board.
class SidebarViewControllerTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so dir exists before app takes its file path, and
    // running wraps the already-created AppDelegate.
    SidebarViewControllerTest()
        : app(std::make_unique<AppDelegate>(dir.filePath(QStringLiteral("CardStore.sqlite")))),
          running(*qobject_cast<QApplication*>(QCoreApplication::instance()), *app)
    {
        // The factor is put back to 1 in the destructor, so each test runs with the factor at 0
        // and leaves it as it found it.
        Delays::setFactor(0);
        // Launch comes before seeding and before any view is made, since all of them work through
        // app's managed object context.
        app->didFinishLaunching();
        // Removed before the board is built, so every test starts from CardFilter::AllCards. The
        // tag and selection tests expect exactly that.
        UserDefaults::standard().removeObject(PvCardViewController::PrefItemFilter);
        seed();
        // The sidebar and the board both get the same project id, so the sidebar's counts describe
        // the cards the board shows.
        sidebar = new SidebarViewController(app->managedObjectContext(), project);
        board = new PvCardViewController;
        board->setCurrentProjectId(project);
        board->setCurrentFolderId(ItemIds::Top);
        split = new ProjectSplitViewController(sidebar, board);
        // Large enough that every sidebar row and the board's cards sit in view; the click helpers
        // aim at the centres of visual rects.
        split->resize(1200, 700);
        split->show();
        // Paired with the disappearance call in the destructor.
        ViewController::transitionAppearance(board, true, false);
        // Pixel grabs and mouse clicks below need the window mapped first.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(split));
    }
    // Teardown runs in the reverse order of setup. The board disappears and the split is deleted,
    // then any alert still up is answered with its button 1, and only after that are the
    // application and the progress HUD reset.
    ~SidebarViewControllerTest() override
    {
        ViewController::transitionAppearance(board, false, false);
        delete split;
        for (Alert* alert : Alert::presented())
            alert->trigger(1);
        app.reset();
        ProgressHud::reset();
        Delays::setFactor(1);
    }
    // Inserts a card at the project's top level but does not save. Callers save when the store
    // must see it, as seed() and several tests do.
    ProjectItem* add(qint64 type, const QString& title, qint64 order)
    {
        auto* item = app->managedObjectContext()->insertNew<ProjectItem>();
        item->setUniqueIdentifier(Uuid::uuidString());
        item->setProjectId(project);
        item->setParentItemId(ItemIds::Top);
        item->setItemType(type);
        item->setTitle(title);
        item->setDisplayOrder(order);
        return item;
    }
    // Six items in all: one folder and five cards (three Locations, two Stories). The expected
    // counts are therefore "5" for All Cards, "3" for Location and "2" for Story, while the board
    // shows 6 rows. Display order 5 is left unused.
    void seed()
    {
        auto* record = app->managedObjectContext()->insertNew<Project>();
        record->setUniqueIdentifier(project);
        record->setProjectTitle(QStringLiteral("Harbour"));
        add(ProjectItemTypes::Folder, QStringLiteral("Folder"), 1);
        for (int i = 0; i < 3; ++i)
            add(ProjectItemTypes::Location, QStringLiteral("Place %1").arg(i), i + 2);
        add(ProjectItemTypes::Story, QStringLiteral("Story A"), 6);
        add(ProjectItemTypes::Story, QStringLiteral("Story B"), 7);
        app->managedObjectContext()->save();
    }
    // Yields a null QString for a row that carries no count, such as the tag row.
    QString count(Filters filter) const
    {
        return sidebar->rowItem(filter)->data(0, SidebarBadgeDelegate::CountRole).toString();
    }
    // Clicks the centre of the row's visual rect, which only lands on the row while it is laid out
    // and on screen.
    void click(Filters filter)
    {
        QTreeWidget* view = sidebar->collectionView();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualItemRect(sidebar->rowItem(filter)).center());
    }

    // Must stay declared before app, since app's initialiser reads dir's path.
    QTemporaryDir dir;
    std::unique_ptr<AppDelegate> app;
    Application running;
    // Used both as the Project record's unique identifier and as every seeded card's project id.
    QString project = QStringLiteral("HARBOUR");
    SidebarViewController* sidebar = nullptr;
    PvCardViewController* board = nullptr;
    ProjectSplitViewController* split = nullptr;
};

TEST_F(SidebarViewControllerTest, countsCoverCardsButNotFolders)
{
    // The folder is not counted: five cards of six items.
    EXPECT_EQ(count(Filters::allCards), QStringLiteral("5"));
    EXPECT_EQ(count(Filters::locationCards), QStringLiteral("3"));
    EXPECT_EQ(count(Filters::storyCards), QStringLiteral("2"));
    EXPECT_EQ(count(Filters::peopleCards), QStringLiteral("0"));
    // The tag row has no number to show, so its CountRole is empty rather than "0".
    EXPECT_TRUE(count(Filters::cardsWithTag).isNull());
    // Headings are numbered from 0; heading 1 opens the recent-date section.
    EXPECT_EQ(sidebar->headingItem(1)->text(0), QStringLiteral("Recent"));
    // Every recent filter, the last included, sits under "Recent"; "Other Filters" starts after them.
    QStringList recent;
    for (const SidebarViewController::SidebarItem& row : sidebar->sections().at(1))
        recent.append(row.title);
    EXPECT_EQ(recent, (QStringList{QStringLiteral("Last 24 Hours"), QStringLiteral("Last 7 Days"),
                                   QStringLiteral("Last 30 Days")}));
    QTreeWidget* view = sidebar->collectionView();
    // Heading 2 must follow the last recent row directly, so the 30-day row sits at its index
    // minus one.
    const int otherHeading = view->indexOfTopLevelItem(sidebar->headingItem(2));
    EXPECT_EQ(view->indexOfTopLevelItem(sidebar->rowItem(Filters::recent30Days)), otherHeading - 1);
    EXPECT_EQ(sidebar->headingItem(2)->text(0), QStringLiteral("Other Filters"));
}

TEST_F(SidebarViewControllerTest, cardDeletedByAnotherProcessLowersTheCountsBesideTheBoard)
{
    // Folder plus five cards, once the board has loaded.
    ASSERT_TRUE(waitFor([&] { return board->model()->rowCount() == 6; }));
    QStringList places;
    for (ProjectItem* item : DbHelpers::getFolderItems(app->managedObjectContext(), project, ItemIds::Top)) {
        if (item->itemType() == ProjectItemTypes::Location)
            places << item->uniqueIdentifier();
    }
    ASSERT_EQ(places.size(), 3);
    // Another copy of the program deletes items and saves.
    const auto deleteElsewhere = [&](const QStringList& ids) {
        QProcess writer;
        writer.start(QStringLiteral(EDITOR_STORE_WRITER_PATH),
                     QStringList({dir.filePath(QStringLiteral("CardStore.sqlite")), QStringLiteral("delete")}) + ids);
        return writer.waitForFinished(30000) && writer.exitCode() == 0;
    };
    ASSERT_TRUE(deleteElsewhere({places.at(0)}));
    // The board must notice the outside save on its own; nothing in this process triggers a
    // reload.
    ASSERT_TRUE(waitFor([&] { return board->model()->rowCount() == 5; }));
    EXPECT_TRUE(waitFor([&] { return count(Filters::locationCards) == QStringLiteral("2"); }));
    // The All Cards count drops from 5 to 4 along with the Location count.
    EXPECT_EQ(count(Filters::allCards), QStringLiteral("4"));
    // The outside change must not move the sidebar's highlight.
    EXPECT_EQ(sidebar->collectionView()->currentItem(), sidebar->rowItem(Filters::allCards));
    // Inside a folder when it goes too, with the last card: the board climbs to the root, and the counts follow
    // again (nothing is left to renumber, so no save of the board's own recounts them by the way).
    ProjectItem* shelf = add(ProjectItemTypes::Folder, QStringLiteral("Shelf"), 6);
    app->managedObjectContext()->save();
    ASSERT_TRUE(waitFor([&] { return board->model()->rowCount() == 6; }));
    const QString shelfId = shelf->uniqueIdentifier();
    QString lastStory;
    // After the first delete this lookup expects compacted orders: folder 1, places 2–3, stories
    // 4–5. Order 5 then names Story B, the last story.
    for (ProjectItem* item : DbHelpers::getFolderItems(app->managedObjectContext(), project, ItemIds::Top)) {
        if (item->displayOrder() == 5)
            lastStory = item->uniqueIdentifier();
    }
    ASSERT_FALSE(lastStory.isEmpty());
    QListView* grid = board->collectionView();
    // Row index 5 is the sixth row, the shelf; clicking it should open the folder on the board.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(board->model()->index(5)).center());
    ASSERT_EQ(board->currentFolderId(), shelfId);
    // Deletes the story and the folder the board is standing in, in one outside save.
    ASSERT_TRUE(deleteElsewhere({lastStory, shelfId}));
    ASSERT_TRUE(waitFor([&] { return board->currentFolderId() == ItemIds::Top; }));
    // Story count goes from 2 to 1 with Story B gone.
    EXPECT_TRUE(waitFor([&] { return count(Filters::storyCards) == QStringLiteral("1"); }));
}

TEST_F(SidebarViewControllerTest, clickingLocationFiltersTheBoard)
{
    QSignalSpy reloaded(board, &PvCardViewController::boardReloaded);
    click(Filters::locationCards);
    // The filter is applied asynchronously, so the test waits for at least one reload before
    // reading the board.
    ASSERT_TRUE(waitFor([&] { return reloaded.count() >= 1; }));
    EXPECT_EQ(board->itemFilter(), ProjectItemTypes::Location);
    EXPECT_EQ(sidebar->filterType(), ProjectItemTypes::Location);
    // The three seeded Location cards, and no folder.
    EXPECT_EQ(board->filteredCards().size(), 3);
    // A section's heading is no filter and no row: clicking it leaves the board and the highlight as they are, and
    // a double click does not fold its section away.
    QTreeWidget* view = sidebar->collectionView();
    QTreeWidgetItem* location = sidebar->rowItem(Filters::locationCards);
    const int lines = view->topLevelItemCount();
    // Each of the three headings gets a click and a double click. After each pair the line count,
    // the visibility of every filter row and the Location highlight must all be unchanged.
    for (int section = 0; section < 3; ++section) {
        QTreeWidgetItem* heading = sidebar->headingItem(section);
        ASSERT_NE(heading, nullptr);
        const QPoint middle = view->visualItemRect(heading).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, middle);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, middle);
        EXPECT_EQ(view->topLevelItemCount(), lines);
        for (const Filters filter : FilterManager::allCases())
            EXPECT_FALSE(view->visualItemRect(sidebar->rowItem(filter)).isEmpty()) << "every row still shown";
        EXPECT_FALSE(heading->isSelected()) << section;
        EXPECT_EQ(view->currentItem(), location) << section;
        EXPECT_TRUE(location->isSelected()) << section;
    }
    // Lets any queued reaction to the heading clicks run before the board's filter is checked
    // again.
    runEventsFor(50);
    EXPECT_EQ(board->itemFilter(), ProjectItemTypes::Location);
    EXPECT_EQ(board->filteredCards().size(), 3);
    // The arrow keys pass over the headings: up from "Last 24 Hours" goes to "Reminder", not to "Recent".
    sidebar->select(CardFilter::Last24Hours);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Up);
    // Reminder is the last row of section 0, right above the Recent heading.
    EXPECT_EQ(view->currentItem(), sidebar->rowItem(Filters::reminderCards));
    sidebar->select(ProjectItemTypes::Location);
    // Clearing the filter on the board must move the sidebar's highlight back to All Cards; the
    // sidebar follows the board.
    board->clearFilter();
    EXPECT_EQ(sidebar->collectionView()->currentItem(), sidebar->rowItem(Filters::allCards));
}

TEST_F(SidebarViewControllerTest, tagRowLeavesTheFilterUntilATagIsChosen)
{
    click(Filters::cardsWithTag);
    // Clicking the tag row presents a chooser on the board rather than filtering at once.
    ASSERT_TRUE(waitFor([this] { return board->presentedViewController() != nullptr; })) << "no tag chooser opened";
    EXPECT_EQ(board->itemFilter(), CardFilter::AllCards);
    EXPECT_EQ(sidebar->collectionView()->currentItem(), sidebar->rowItem(Filters::allCards))
        << "the row of the filter in force stays chosen";
    // Closes the chooser before teardown runs.
    board->dismiss(false);
}

TEST_F(SidebarViewControllerTest, unknownCodeSelectsAllCards)
{
    // 9999 matches neither a card type nor a filter code, so All Cards is chosen.
    sidebar->select(9999);
    EXPECT_EQ(sidebar->collectionView()->currentItem(), sidebar->rowItem(Filters::allCards));
    sidebar->select(CardFilter::Last7Days);
    EXPECT_EQ(sidebar->collectionView()->currentItem(), sidebar->rowItem(Filters::recent7Days));
}

TEST_F(SidebarViewControllerTest, sidebarMadeWithoutAStoreCountsFromTheApplications)
{
    // The screen registry makes the sidebar with no arguments; it must still read the open store.
    SidebarViewController made(nullptr, project);
    EXPECT_EQ(made.rowItem(Filters::allCards)->data(0, SidebarBadgeDelegate::CountRole).toString(),
              QStringLiteral("5"));
    EXPECT_EQ(made.rowItem(Filters::locationCards)->data(0, SidebarBadgeDelegate::CountRole).toString(),
              QStringLiteral("3"));
}

TEST_F(SidebarViewControllerTest, reloadReplacesTheRowsInsteadOfAddingToThem)
{
    QTreeWidget* view = sidebar->collectionView();
    // Three headings and fifteen rows.
    const int lines = view->topLevelItemCount();
    // Heading rows are top-level items beside the filter rows: 3 headings plus 15 filter rows
    // gives 18.
    ASSERT_EQ(lines, 3 + 15);
    sidebar->select(ProjectItemTypes::Location);
    add(ProjectItemTypes::Story, QStringLiteral("Story C"), 8);
    app->managedObjectContext()->save();
    // Reloading after Story C is saved must rebuild the rows, not append to them. The count stays
    // at 18, the Story count rises to 3, and Location stays current.
    sidebar->reload();
    EXPECT_EQ(view->topLevelItemCount(), lines);
    EXPECT_EQ(count(Filters::storyCards), QStringLiteral("3"));
    EXPECT_EQ(view->currentItem(), sidebar->rowItem(Filters::locationCards)) << "the chosen row stays chosen";
}

TEST_F(SidebarViewControllerTest, sidebarButtonHidesTheSidebarAndShowsItAgain)
{
    ASSERT_TRUE(sidebar->isVisible());
    // Called twice to show the toggle goes both ways.
    board->toggleSidebarAnimated();
    EXPECT_FALSE(sidebar->isVisible());
    board->toggleSidebarAnimated();
    EXPECT_TRUE(sidebar->isVisible());
}

TEST_F(SidebarViewControllerTest, withoutASplitViewSelectionsAreIgnored)
{
    // Built outside any split view, so it has no board to drive.
    SidebarViewController alone(app->managedObjectContext(), project);
    alone.resize(250, 600);
    alone.show();
    QTreeWidget* view = alone.collectionView();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualItemRect(alone.rowItem(Filters::locationCards)).center());
    // The fixture's board keeps All Cards; the standalone sidebar's click reaches no board.
    EXPECT_EQ(board->itemFilter(), CardFilter::AllCards);
}

} // namespace

namespace {

// The colours drawn across the right end of a row, where its count badge sits, other than the row's own
// background (read at the row's far right, which no badge reaches).
struct BadgeColours {
    // Every sampled pixel unlike background, duplicates kept, so frequency counts remain
    // meaningful.
    QList<QColor> drawn;
    // Sampled one pixel in from the row's right edge at its vertical centre.
    QColor background;
};

BadgeColours badgeColours(QTreeWidget* view, QTreeWidgetItem* row)
{
    const QImage image = view->viewport()->grab().toImage();
    const QRect rect = view->visualItemRect(row);
    // Samples a strip 9 pixels tall at the row's centre line. It runs from 48 to 3 pixels left of
    // rect.right(); with right() at 249 that is x from 201 to 246, 46 columns and at most 414
    // pixels.
    BadgeColours colours{{}, image.pixelColor(rect.right() - 1, rect.center().y())};
    for (int x = rect.right() - 48; x < rect.right() - 2; ++x) {
        for (int y = rect.center().y() - 4; y <= rect.center().y() + 4; ++y) {
            const QColor colour = image.pixelColor(x, y);
            if (colour != colours.background)
                colours.drawn.append(colour);
        }
    }
    return colours;
}

// The badge's fill (its most frequent colour) and how many drawn pixels are clearly lighter or darker than it:
// the digits in one direction, the edges blending into the row in the other.
struct BadgeContrast {
    int fill = 0;
    int lighter = 0;
    int darker = 0;
};

// Builds a histogram by RGB value and takes the most frequent colour as the fill. It then tallies
// pixels whose lightness differs from the fill's by more than 40. For example, with fill lightness
// 200, a digit pixel at 60 counts as darker and an edge pixel at 245 as lighter.
BadgeContrast contrastOf(const QList<QColor>& drawn)
{
    QHash<QRgb, int> counts;
    for (const QColor& colour : drawn)
        ++counts[colour.rgb()];
    QRgb fill = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // Only a strictly higher count wins, so on a tie the colour met first in the hash's
        // iteration order is kept.
        if (it.value() > counts.value(fill))
            fill = it.key();
    }
    // Aggregate initialisation sets only fill; lighter and darker start at their default 0.
    BadgeContrast contrast{QColor(fill).lightness()};
    for (const QColor& colour : drawn) {
        contrast.lighter += colour.lightness() > contrast.fill + 40;
        contrast.darker += colour.lightness() < contrast.fill - 40;
    }
    return contrast;
}

// Global so the plain-function message handler can reach it; cleared at the start of the test that
// uses it.
QStringList painterWarnings;
void collectPainterWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Only warnings beginning with "QPainter" are kept. Every other message is swallowed while the
    // handler is installed, not passed on.
    if (type == QtWarningMsg && message.startsWith(QStringLiteral("QPainter")))
        painterWarnings.append(message);
}

TEST_F(SidebarViewControllerTest, badgesLeaveThePainterAsTheyFoundIt)
{
    // Location, Story and All Cards show a badge; each must restore only the state it saved.
    ASSERT_EQ(count(Filters::locationCards), QStringLiteral("3"));
    painterWarnings.clear();
    // The handler is installed only for the one grab and the previous handler is restored straight
    // after, so only painting done by that grab is collected.
    QtMessageHandler previous = qInstallMessageHandler(collectPainterWarnings);
    const QImage image = sidebar->collectionView()->viewport()->grab().toImage();
    qInstallMessageHandler(previous);
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(painterWarnings.isEmpty()) << painterWarnings.join(u'\n').toStdString();
}

TEST_F(SidebarViewControllerTest, badgeIsDrawnOnlyForACountNeverUnderItsTitleAndStaysReadableInBothAppearances)
{
    QTreeWidget* view = sidebar->collectionView();
    // A title too long for its row ends before the badge, 2 short of it: from there to the row's end the row is
    // drawn just as beside a short title.
    QTreeWidgetItem* location = sidebar->rowItem(Filters::locationCards);
    const QRect rect = view->visualItemRect(location);
    QFont badgeFont = view->font();
    badgeFont.setPixelSize(SidebarBadgeDelegate::FontSize);
    // Mirrors the spacing the delegate is expected to use: the badge text's width plus 12 and 8
    // pixels. With right() at 249 and a 7-pixel "3", titleEnd is 222 and the compared region
    // starts at 223.
    const int titleEnd =
        rect.right() - QFontMetrics(badgeFont).horizontalAdvance(count(Filters::locationCards)) - 12 - 8;
    const QRect besideBadge(QPoint(titleEnd + 1, rect.top()), rect.bottomRight());
    const QImage shortTitle = view->viewport()->grab().toImage();
    const QString title = location->text(0);
    location->setText(0, QStringLiteral("Locations of the harbour, the lighthouse and the drowned village past it"));
    const QImage longTitle = view->viewport()->grab().toImage();
    location->setText(0, title);
    // Pixels from titleEnd+1 to the row's end must match exactly between the short and the long
    // title.
    EXPECT_TRUE(longTitle.copy(besideBadge) == shortTitle.copy(besideBadge)) << "the long title runs under its badge";
    // The 12 pixels just left of titleEnd must differ, proving the long title is drawn right up to
    // the badge's side.
    EXPECT_FALSE(longTitle.copy(titleEnd - 12, rect.top(), 12, rect.height()) ==
                 shortTitle.copy(titleEnd - 12, rect.top(), 12, rect.height()))
        << "the long title reaches the badge's side";
    // Location shows 3 and is not the selected row; People shows 0, which draws no badge.
    const BadgeColours lightBadge = badgeColours(view, sidebar->rowItem(Filters::locationCards));
    // More than 40 non-background pixels means a badge is really drawn there.
    EXPECT_GT(lightBadge.drawn.size(), 40);
    EXPECT_TRUE(badgeColours(view, sidebar->rowItem(Filters::peopleCards)).drawn.isEmpty());
    const BadgeContrast light = contrastOf(lightBadge.drawn);
    // Dark digits on a light badge.
    EXPECT_GE(light.darker, 5);

    // The desktop's dark scheme replaces the palette of item views too.
    const QPalette lightPalette = QApplication::palette();
    const QPalette lightViews = QApplication::palette("QAbstractItemView");
    QPalette dark = lightPalette;
    dark.setColor(QPalette::Window, QColor(0x1e, 0x1e, 0x20));
    dark.setColor(QPalette::Base, QColor(0x16, 0x16, 0x18));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::WindowText, Qt::white);
    QApplication::setPalette(dark);
    QApplication::setPalette(dark, "QAbstractItemView");
    // ColorScheme::isDark() may only follow the palette change after events, so the test waits for
    // it.
    ASSERT_TRUE(waitFor([] { return ColorScheme::isDark(); }));
    const BadgeColours darkBadge = badgeColours(view, sidebar->rowItem(Filters::locationCards));
    const bool darkEmpty = badgeColours(view, sidebar->rowItem(Filters::peopleCards)).drawn.isEmpty();
    // Both palettes are restored right after the dark samples are taken, before any of the dark
    // expectations run.
    QApplication::setPalette(lightPalette);
    QApplication::setPalette(lightViews, "QAbstractItemView");

    EXPECT_GT(darkBadge.drawn.size(), 40);
    EXPECT_TRUE(darkEmpty);
    const BadgeContrast darkContrast = contrastOf(darkBadge.drawn);
    // Light digits on a badge darker than the light appearance's, which would glare on a dark sidebar.
    EXPECT_GE(darkContrast.lighter, 5);
    // The dark appearance's badge fill must be darker than the light one's, compared by lightness.
    EXPECT_LT(darkContrast.fill, light.fill);
}

// A row's image as drawn (the first thing drawn in the row, as wide as the view's icons) and the row's own
// background (its most frequent colour).
struct RowPicture {
    QImage image;
    QColor background;
};

// Sum of absolute RGB differences, from 0 to 765. For example, (255,255,255) against (240,240,240)
// gives 45.
int away(const QColor& colour, const QColor& from)
{
    return std::abs(colour.red() - from.red()) + std::abs(colour.green() - from.green()) +
           std::abs(colour.blue() - from.blue());
}

// Takes the most frequent colour over the whole row as its background. It then walks right from
// the row's left edge to the first column with a pixel more than 60 from that background, ignoring
// the row's top and bottom lines. From that column it copies a patch one icon-width wide and two
// pixels shorter than the row.
RowPicture rowPicture(QTreeWidget* view, QTreeWidgetItem* row)
{
    const QImage shown = view->viewport()->grab().toImage();
    const QRect rect = view->visualItemRect(row);
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[shown.pixel(x, y)];
    // As in contrastOf, only a strictly larger count replaces the current choice.
    QRgb most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(most))
            most = it.key();
    const QColor background(most);
    int first = rect.left();
    const auto drawnIn = [&](int x) {
        for (int y = rect.top() + 1; y < rect.bottom(); ++y)
            if (away(shown.pixelColor(x, y), background) > 60)
                return true;
        return false;
    };
    while (first < rect.right() && !drawnIn(first))
        ++first;
    return {shown.copy(first, rect.top() + 1, view->iconSize().width(), rect.height() - 2), background};
}

// The colour of a row's image farthest from the row's background.
QColor strongestImageInk(QTreeWidget* view, QTreeWidgetItem* row)
{
    // Starts from the background, so a blank image yields the background colour itself.
    const RowPicture picture = rowPicture(view, row);
    QColor strongest = picture.background;
    for (int y = 0; y < picture.image.height(); ++y)
        for (int x = 0; x < picture.image.width(); ++x)
            if (away(picture.image.pixelColor(x, y), picture.background) > away(strongest, picture.background))
                strongest = picture.image.pixelColor(x, y);
    return strongest;
}

// How many pixels of a row's image are of a vivid green.
int greenPixels(QTreeWidget* view, QTreeWidgetItem* row)
{
    const QImage image = rowPicture(view, row).image;
    int green = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // Grey pixels report hue −1, so the hue test excludes them. Saturation above 100 and
            // hue from 71 to 169 select vivid greens.
            green += colour.saturation() > 100 && colour.hue() > 70 && colour.hue() < 170;
        }
    return green;
}

TEST_F(SidebarViewControllerTest, selectedRowsSymbolTakesItsTitlesColourOnTheHighlightInBothAppearances)
{
    QTreeWidget* view = sidebar->collectionView();
    // The pictures are read without the keyboard's frame round the chosen row.
    view->clearFocus();
    // The check is made before any picture is taken; pixels grabbed with focus would include the
    // frame.
    ASSERT_FALSE(view->hasFocus());
    const QPalette lightPalette = QApplication::palette();
    const QPalette lightViews = QApplication::palette("QAbstractItemView");
    QPalette dark = lightPalette;
    dark.setColor(QPalette::Window, QColor(0x1e, 0x1e, 0x20));
    dark.setColor(QPalette::Base, QColor(0x16, 0x16, 0x18));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::WindowText, Qt::white);
    for (const bool darkScheme : {false, true}) {
        SCOPED_TRACE(darkScheme ? "dark" : "light");
        QApplication::setPalette(darkScheme ? dark : lightPalette);
        QApplication::setPalette(darkScheme ? dark : lightViews, "QAbstractItemView");
        // Waits until the scheme reported by ColorScheme matches the palette just set, before
        // selecting and grabbing.
        ASSERT_TRUE(waitFor([&] { return ColorScheme::isDark() == darkScheme; }));
        sidebar->select(CardFilter::Last24Hours);
        // The view's own palette is read, so the comparison uses whatever palette is in force for
        // this pass.
        const QColor title = view->palette().color(QPalette::HighlightedText);
        const QColor symbol = strongestImageInk(view, sidebar->rowItem(Filters::recent24Hours));
        // The chosen row's clock must sit within 40 lightness of the highlighted title's ink.
        EXPECT_LT(std::abs(symbol.lightness() - title.lightness()), 40)
            << "the clock is " << symbol.name().toStdString() << " beside a " << title.name().toStdString() << " title";
        // A row not chosen keeps the symbol's own ink, and a chosen card type keeps its picture's colours.
        const QColor unchosen = strongestImageInk(view, sidebar->rowItem(Filters::recent7Days));
        // An unchosen row's symbol is light (lightness above 128) exactly when the scheme is dark.
        EXPECT_EQ(unchosen.lightness() > 128, darkScheme) << unchosen.name().toStdString();
        sidebar->select(ProjectItemTypes::Location);
        // A selected card-type row keeps its own picture, so green pixels must remain under the
        // highlight.
        EXPECT_GT(greenPixels(view, sidebar->rowItem(Filters::locationCards)), 40);
    }
    // Both palettes are restored after the loop, so later tests start in the light appearance.
    QApplication::setPalette(lightPalette);
    QApplication::setPalette(lightViews, "QAbstractItemView");
}

// The presented menu's row whose label reads title, or nullptr.
QListWidgetItem* menuRow(QListWidget* rows, const QString& title)
{
    // Rows are widgets set on list items, so the label is read from each DialogMenuCellView. Items
    // without such a widget are skipped.
    for (int i = 0; i < rows->count(); ++i) {
        auto* cell = qobject_cast<DialogMenuCellView*>(rows->itemWidget(rows->item(i)));
        if (cell && cell->itemLabelView()->text() == title)
            return rows->item(i);
    }
    return nullptr;
}

TEST_F(SidebarViewControllerTest, rowWithTheKeysIsFramedInAnInkThatStandsOutFromItsHighlight)
{
    QTreeWidget* view = sidebar->collectionView();
    auto* delegate = qobject_cast<SidebarBadgeDelegate*>(view->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const QModelIndex tagRow =
        view->model()->index(view->indexOfTopLevelItem(sidebar->rowItem(Filters::cardsWithTag)), 0);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 300, 24);
    option.palette = view->palette();
    option.font = view->font();
    // Selected and focused together: the case where the focus frame is drawn over the highlight.
    option.state = QStyle::State_Enabled | QStyle::State_Selected | QStyle::State_HasFocus;
    const QColor ink = SidebarBadgeDelegate::focusInk(option);
    // The frame's ink must reach at least 3:1 against the highlight colour.
    EXPECT_GE(contrastRatio(ink, option.palette.color(QPalette::Highlight)), 3.0);
    // On the highlight the view lays under a chosen row.
    QImage row(option.rect.size(), QImage::Format_RGB32);
    // Starts as a row already covered with highlight, as the view would hand it to the delegate.
    row.fill(option.palette.color(QPalette::Highlight));
    QPainter painter(&row);
    // Whatever brush the view's painter carries, the frame is a line, not a fill.
    painter.setBrush(Qt::red);
    delegate->paint(&painter, option, tagRow);
    painter.end();
    // Two pixels wide along the row's top edge, then the highlight.
    const int middle = option.rect.width() / 2;
    // Rows 0 and 1 at the horizontal middle must be close to the ink, and row 2 well away from it,
    // so the frame is two pixels thick.
    EXPECT_LT(colourDistance(row.pixelColor(middle, 0), ink), 30) << row.pixelColor(middle, 0).name().toStdString();
    EXPECT_LT(colourDistance(row.pixelColor(middle, 1), ink), 30);
    EXPECT_GT(colourDistance(row.pixelColor(middle, 2), ink), 90);
    // A point inside the row, away from its edges, must not take the red brush.
    EXPECT_NE(row.pixelColor(option.rect.width() - 20, option.rect.height() / 2), QColor(Qt::red));
}

TEST_F(SidebarViewControllerTest, choosingATagFromTheTagRowShowsOnlyCardsWithThatTag)
{
    // Two of the three new cards carry "warning" and one carries "done". Their display orders 8
    // and 10 fix the expected order of the filtered titles.
    add(ProjectItemTypes::Story, QStringLiteral("Problem story"), 8)->setTag(QStringLiteral("warning"));
    add(ProjectItemTypes::Story, QStringLiteral("Done story"), 9)->setTag(QStringLiteral("done"));
    add(ProjectItemTypes::Location, QStringLiteral("Problem place"), 10)->setTag(QStringLiteral("warning"));
    app->managedObjectContext()->save();

    click(Filters::cardsWithTag);
    const auto presentedMenu = [this] {
        auto* navigation = qobject_cast<NavigationController*>(board->presentedViewController());
        return navigation ? qobject_cast<DialogMenuController*>(navigation->topViewController()) : nullptr;
    };
    ASSERT_TRUE(waitFor([&] { return presentedMenu() != nullptr; }));
    QListWidget* rows = presentedMenu()->tableView();
    // The row reads the tag's title; the filter keeps its id.
    QListWidgetItem* problem = menuRow(rows, QStringLiteral("Problem"));
    ASSERT_NE(problem, nullptr);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(problem).center());

    const auto titles = [this] {
        QStringList list;
        for (const ProjectItem* card : board->filteredCards())
            list.append(card->title());
        return list;
    };
    EXPECT_TRUE(waitFor([&] {
        // Only the two "warning" cards, in display order. The "done" card and every untagged card
        // are left out.
        return titles() == QStringList({"Problem story", "Problem place"});
    })) << titles().join(u',').toStdString();
    EXPECT_EQ(board->itemFilter(), CardFilter::Tagged);
    EXPECT_EQ(board->itemFilterParm(), QStringLiteral("warning"));
    // Once a tag is chosen, the tag row becomes current.
    EXPECT_EQ(sidebar->collectionView()->currentItem(), sidebar->rowItem(Filters::cardsWithTag));
}

TEST_F(SidebarViewControllerTest, tagRowOffersNoNoneAndClosingItUnchosenKeepsEveryCard)
{
    click(Filters::cardsWithTag);
    DialogMenuController* menu = nullptr;
    ASSERT_TRUE(waitFor([&] {
        auto* navigation = qobject_cast<NavigationController*>(board->presentedViewController());
        menu = navigation ? qobject_cast<DialogMenuController*>(navigation->topViewController()) : nullptr;
        return menu != nullptr;
    }));
    QListWidget* rows = menu->tableView();
    // Without a card type there is no tag to clear: the filter's chooser starts at "In Progress".
    EXPECT_EQ(menuRow(rows, QStringLiteral("None")), nullptr);
    EXPECT_NE(menuRow(rows, QStringLiteral("In Progress")), nullptr);
    // Closing the menu without a choice must leave All Cards in force.
    menu->done();
    ASSERT_TRUE(waitFor([&] { return board->presentedViewController() == nullptr; }));
    runEventsFor(50);
    EXPECT_EQ(board->itemFilter(), CardFilter::AllCards);
    // The folder and the five cards, as before.
    EXPECT_EQ(board->filteredCards().size(), 6);
}

TEST_F(SidebarViewControllerTest, sectionHeadingsAreSmallGreyBoldCaptionsReadableInBothSchemes)
{
    QTreeWidget* view = sidebar->collectionView();
    // There are only headings 0 to 2; asking for 3 gives nullptr.
    EXPECT_EQ(sidebar->headingItem(3), nullptr);
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x1e, 0x1e, 0x20));
    dark.setColor(QPalette::Base, QColor(0x16, 0x16, 0x18));
    dark.setColor(QPalette::Text, Qt::white);
    for (const bool darkScheme : {false, true}) {
        SCOPED_TRACE(darkScheme ? "dark" : "light");
        // Only the application palette changes here, then pending events run before the grab.
        QApplication::setPalette(darkScheme ? dark : light);
        QApplication::processEvents();
        const QImage shown = view->viewport()->grab().toImage();
        for (int section = 0; section < 3; ++section) {
            const QTreeWidgetItem* heading = sidebar->headingItem(section);
            ASSERT_NE(heading, nullptr);
            EXPECT_EQ(heading->text(0), SidebarViewController::SectionTitles.at(section));
            EXPECT_TRUE(heading->font(0).bold()) << section;
            EXPECT_EQ(heading->font(0).pixelSize(), 11) << section;
            EXPECT_FALSE(sidebar->rowItem(Filters::allCards)->font(0).bold()) << "rows are not bold";
            // A grey, quieter than the rows' text, yet readable on the list as drawn: 4.5 : 1 at least.
            const QColor ink = heading->foreground(0).color();
            const QColor base = view->palette().color(QPalette::Base);
            // Red and blue within 8 of each other counts as grey.
            EXPECT_LE(std::abs(ink.red() - ink.blue()), 8) << "a grey";
            EXPECT_GE(contrastRatio(ink, base), 4.5) << section;
            // Quieter than the rows' text: lower contrast than Text on Base, yet still at least
            // 4.5:1.
            EXPECT_LT(contrastRatio(ink, base), contrastRatio(view->palette().color(QPalette::Text), base));
            const QImage caption = shown.copy(view->visualItemRect(heading));
            // The drawn caption's strongest ink is compared with its top-left pixel, so the check
            // covers what actually reached the screen.
            EXPECT_GE(contrastRatio(strongestInk(caption), caption.pixelColor(0, 0)), 4.5) << section;
        }
    }
    // Restores the light palette for the tests that follow.
    QApplication::setPalette(light);
}

} // namespace
