/*
 * Checks the project list screen from grid arithmetic up to the launched application.
 * ProjectGridMetrics is tested as plain functions, and ProjectListModel both bare and as the
 * list's model. ProjectListTest launches a full AppDelegate on a fresh SQLite store in a temporary
 * directory and takes the window's central widget as the list. The fixture keeps the highest
 * history token announced by remoteChange; settle() compares it and the screen's own token with
 * the context's last token, so a test starts only after every save has been seen and a reload has
 * ended without saving again. Tests drive drags, clicks, the gear, sync notifications and the
 * progress indicator, reading the store file directly to check saved orders. Free tests grab
 * pixels to check the empty board, the empty-state button and tile painting.
 */
#include "board/EmptyBoardViewController.h"
#include "board/EmptyStateButton.h"
#include "board/EmptyStateView.h"
#include "board/FloatingCellView.h"
#include "board/LXReorderableCollectionViewFlowLayout.h"
#include "board/ProjectCellDelegate.h"
#include "board/ProjectGridMetrics.h"
#include "board/ProjectListModel.h"
#include "board/ProjectSplitViewController.h"
#include "board/ProjectViewController.h"
#include "board/PvCardViewController.h"
#include "core/AppDelegate.h"
#include "core/DbHelpers.h"
#include "core/Helpers.h"
#include "core/Metrics.h"
#include "core/Project.h"
#include "core/ProjectItem.h"
#include "core/ToolbarDelegate.h"
#include "platform/Alert.h"
#include "platform/Application.h"
#include "platform/Delays.h"
#include "platform/NavigationController.h"
#include "platform/NotificationCenter.h"
#include "platform/ProgressHud.h"
#include "platform/Toolbar.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/ManagedObjectContext.h"

#include "StoredRows.h"
#include "TestWait.h"
#include "platform/store/PersistentContainer.h"
#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The last-modified stamp the fixture gives each added project; moved projects must end later than
// it and unmoved ones keep it.
const QDateTime OldStamp = QDateTime(QDate(2020, 1, 1), QTime(12, 0));

// The application launched on a fresh store, with the project list as the window's first screen.
class ProjectListTest : public ::testing::Test {
protected:
    // The store lives inside dir. Members are built in declaration order, so dir exists before app
    // opens the store, and app is reset in the destructor before dir is removed.
    ProjectListTest()
        : app(std::make_unique<AppDelegate>(dir.filePath(QStringLiteral("CardStore.sqlite")))),
          running(*qobject_cast<QApplication*>(QCoreApplication::instance()), *app)
    {
        Delays::setFactor(0);
        // didFinishLaunching builds the window, so the central widget is read only after it.
        app->didFinishLaunching();
        screen = qobject_cast<ProjectViewController*>(app->window()->centralWidget());
        // std::max keeps the highest token announced, which settle() compares with the context's
        // last token.
        QObject::connect(app->persistentContainer(), &PersistentContainer::remoteChange,
                         [this](qint64 token) { announcedToken = std::max(announcedToken, token); });
    }
    ~ProjectListTest() override
    {
        // Index 1 is Cancel in the OK / Cancel alerts shown here, so closing them creates nothing.
        for (Alert* alert : Alert::presented())
            alert->trigger(1);
        // The application and its store go before the indicator is reset and the delays restored.
        app.reset();
        ProgressHud::reset();
        Delays::setFactor(1);
    }

    ManagedObjectContext* context() const { return app->managedObjectContext(); }
    // The identifier is the title in upper case, so Moby gives MOBY and A gives A, which tests use
    // to find projects; nothing is saved here.
    Project* addProject(const QString& title, qint64 order)
    {
        auto* project = context()->insertNew<Project>();
        project->setUniqueIdentifier(title.toUpper());
        project->setProjectTitle(title);
        project->setDisplayOrder(order);
        project->setLastModified(OldStamp);
        return project;
    }
    // Saves and waits for the list to show the store.
    void saveAndSettle()
    {
        context()->save();
        ASSERT_NO_FATAL_FAILURE(settle());
    }
    // Waits until the notice of the last save has reached the list and a reload started after it has ended,
    // so nothing from earlier saves can arrive once a test starts counting. A reload may save (renumbering),
    // so this goes round until a reload leaves the store as it found it.
    void settle()
    {
        // At most five rounds: a reload that renumbers saves and creates a new token, so the loop
        // repeats until a reload adds none.
        for (int round = 0; round < 5; ++round) {
            const qint64 last = context()->lastHistoryToken();
            // The list itself has read every save so far: no notice of an earlier save is still on its way.
            ASSERT_TRUE(waitFor([&] { return announcedToken >= last && screen->historyToken() >= last; }));
            QSignalSpy reloaded(screen, &ProjectViewController::listReloaded);
            screen->reloadAfterCloudChanges();
            // isReloadScheduled must also be false, so no reload queued by a notice is still
            // pending when the test begins counting.
            ASSERT_TRUE(waitFor([&] { return reloaded.count() >= 1 && !screen->isReloadScheduled(); }));
            // An unchanged token means this reload did not save, so the store and the list agree.
            if (context()->lastHistoryToken() == last)
                return;
        }
        // Reached only when five reloads in a row each saved something.
        FAIL() << "the list kept saving on every reload";
    }
    // Resizes the window until the list's viewport is width wide; tall enough that no scroll bar takes width.
    bool resizeViewportTo(int width)
    {
        QWidget* window = app->window();
        QWidget* viewport = screen->collectionView()->viewport();
        for (int attempt = 0; attempt < 5; ++attempt) {
            // Changes the window width by the gap between the wanted and current viewport widths,
            // then checks; up to five tries, since one resize may not land exactly on the width.
            window->resize(window->width() + width - viewport->width(), 1400);
            if (waitFor([&] { return viewport->width() == width; }, 5000))
                return true;
        }
        return false;
    }
    // What the store's sync reports: an operation that started, or one that ended.
    void postCloudEvent(bool ended) const
    {
        // An event without the end-date key counts as a started operation; with it, as an ended
        // one.
        QVariantMap event;
        if (ended)
            event.insert(ProjectViewController::CloudEventEndDateKey, QDateTime::currentDateTimeUtc());
        NotificationCenter::defaultCenter().post(ProjectViewController::CloudEventNotification,
                                                 app->persistentContainer(),
                                                 {{ProjectViewController::CloudEventKey, event}});
    }
    // Counts the store's history transactions since token 0; a save that writes adds one, so equal
    // counts before and after mean nothing was saved.
    qint64 transactionCount() const { return context()->fetchHistoryAfterToken(0).transactions.size(); }
    QPoint centerOf(int row) const
    {
        return screen->collectionView()->visualRect(screen->model()->index(row)).center();
    }
    // Each project's title and display order as the store file holds them, read as another program would.
    QString storedOrders() const
    {
        // storedRows formats each row as title:order; joined with spaces they read like a:1 b:2
        // c:3.
        return storedRows(dir.filePath(QStringLiteral("CardStore.sqlite")),
                          "SELECT projectTitle, displayOrder FROM Project ORDER BY projectTitle")
            .join(QLatin1Char(' '));
    }
    // A move with no button held, as the pointer gliding over the list sends it.
    void glideTo(const QPoint& position) const
    {
        QWidget* viewport = screen->collectionView()->viewport();
        // Built by hand with NoButton as both the button and the buttons held, so the move reports
        // no button down.
        QMouseEvent move(QEvent::MouseMove, position, viewport->mapToGlobal(position), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(viewport, &move);
    }
    QStringList titles() const
    {
        // The display text of each row in model order.
        QStringList list;
        for (int row = 0; row < screen->model()->rowCount(); ++row)
            list << screen->model()->index(row).data().toString();
        return list;
    }

    QTemporaryDir dir;
    std::unique_ptr<AppDelegate> app;
    Application running;
    ProjectViewController* screen = nullptr;
    qint64 announcedToken = 0;
};

TEST(ProjectGridMetricsTest, desktopWidthsGiveTheColumnsAndTileSizesOfTheGrid)
{
    // 1024 wide gives four columns of (1024 - 5 * 28) / 4 = 221.
    const auto wide = ProjectGridMetrics::compute(1024, true);
    EXPECT_EQ(wide.columns, 4);
    EXPECT_EQ(wide.cellWidth, 221);
    EXPECT_EQ(wide.cellHeight, 365);
    // 999 / 4 rounds down to 249, below the narrowest column.
    EXPECT_EQ(ProjectGridMetrics::compute(999, true).columns, 3);
    // 1000 is wide enough for four columns; with false as the second argument, 800 gives two.
    EXPECT_EQ(ProjectGridMetrics::compute(1000, true).columns, 4);
    EXPECT_EQ(ProjectGridMetrics::compute(800, false).columns, 2);
}

TEST(ProjectGridMetricsTest, columnsChangeExactlyAtTheirBoundaries)
{
    // Packs columns, cell width and cell height so one assertion compares all three.
    const auto grid = [](int width) {
        const auto result = ProjectGridMetrics::compute(width, true);
        return QList<int>({result.columns, result.cellWidth, result.cellHeight});
    };
    // Cell width is (width - (columns + 1) * 28) / columns rounded down: 999 gives 887 / 3 = 295,
    // and 1000 gives 860 / 4 = 215.
    EXPECT_EQ(grid(999), QList<int>({3, 295, 490}));
    EXPECT_EQ(grid(1000), QList<int>({4, 215, 355}));
    // 1500 / 300 is exactly 5 columns; one point more rounds up to 6 of 250.
    EXPECT_EQ(grid(1500), QList<int>({5, 266, 440}));
    // (1501 - 7 * 28) / 6 = 1305 / 6 = 217.
    EXPECT_EQ(grid(1501), QList<int>({6, 217, 360}));
}

TEST_F(ProjectListTest, modelMovesARowToTheVeryEndButNotPastIt)
{
    QList<ManagedObject*> projects;
    for (const char* title : {"A", "B", "C"})
        projects.append(addProject(title, projects.size() + 1));
    // A bare model attached to no screen; setProjects gives its rows in the order of the list
    // passed.
    ProjectListModel model;
    model.setProjects(projects);
    const auto order = [&] {
        QStringList list;
        for (int row = 0; row < model.rowCount(); ++row)
            list << model.index(row).data().toString();
        return list;
    };
    // Row 3 is the place after the last row; 4 is none, nor is a source row of 3.
    EXPECT_FALSE(model.moveRows(QModelIndex(), 0, 1, QModelIndex(), 4));
    EXPECT_FALSE(model.moveRows(QModelIndex(), 3, 1, QModelIndex(), 0));
    EXPECT_EQ(order(), QStringList({"A", "B", "C"}));
    // The destination is the place before which the row goes, so row 0 moved to place 3 ends last:
    // A B C becomes B C A.
    EXPECT_TRUE(model.moveRows(QModelIndex(), 0, 1, QModelIndex(), 3));
    EXPECT_EQ(order(), QStringList({"B", "C", "A"}));
    // Row 2 moved to place 0 goes first again, restoring A B C.
    EXPECT_TRUE(model.moveRows(QModelIndex(), 2, 1, QModelIndex(), 0));
    EXPECT_EQ(order(), QStringList({"A", "B", "C"}));
}

TEST_F(ProjectListTest, projectDroppedOnTheLastPlaceIsNumberedLast)
{
    qint64 order = 0;
    for (const char* title : {"A", "B", "C"})
        addProject(title, ++order);
    saveAndSettle();
    ASSERT_EQ(titles(), QStringList({"A", "B", "C"}));
    QListView* view = screen->collectionView();
    // WillMove records the move from row 0 to row 2, and DidEndDragging at row 2 commits it.
    screen->collectionViewItemAtIndexPathWillMoveToIndexPath(view, screen->model()->index(0),
                                                             screen->model()->index(2));
    screen->collectionViewLayoutDidEndDraggingItemAtIndexPath(view, nullptr, screen->model()->index(2));
    EXPECT_EQ(titles(), QStringList({"B", "C", "A"}));
    QList<qint64> orders;
    for (const char* id : {"A", "B", "C"})
        orders.append(DbHelpers::getProject(context(), id)->displayOrder());
    // Orders follow the new rows: B is 1, C is 2 and A, dropped last, is 3.
    EXPECT_EQ(orders, QList<qint64>({3, 1, 2}));
}

TEST(ProjectGridMetricsTest, widthOfZeroOrLessStillGivesOneColumnWithoutDividingByZero)
{
    // 10 is too narrow for a column of the usual width and zero or negative widths have no room at
    // all, yet each still gives one column and a positive cell width.
    for (int width : {0, -1, -500, 10}) {
        const auto grid = ProjectGridMetrics::compute(width, true);
        EXPECT_EQ(grid.columns, 1) << width;
        EXPECT_GE(grid.cellWidth, 1) << width;
        EXPECT_GE(grid.cellHeight, 0) << width;
    }
    // A first argument of 0 still yields a width of at least 1.
    EXPECT_GE(ProjectGridMetrics::widthForCell(0, 500, true), 1);
}

TEST_F(ProjectListTest, launchShowsTheListAsFirstScreenWithItsToolbarItemAndTitle)
{
    ASSERT_NE(screen, nullptr);
    // The new-project item reaches index 0 of the toolbar after launch, so the wait polls for it.
    ASSERT_TRUE(waitFor([&] { return app->toolbar()->indexOfItemWithIdentifier(ToolbarDelegate::newProject) == 0; }));
    EXPECT_EQ(app->window()->windowTitle(), ProjectViewController::WindowTitle);
    // The project menu opens on the press itself, not after a hold.
    EXPECT_EQ(screen->contextButton()->popupMode(), QToolButton::InstantPopup);
    // The bar carrying it is tinted for the appearance, and follows a change of it.
    QWidget* bar = screen->toolbarView();
    ASSERT_EQ(screen->contextButton()->parentWidget(), bar);
    const auto barColour = [bar] {
        // Pixel (2, 2) of the grabbed bar stands for the bar's background.
        return bar->grab().toImage().pixelColor(2, 2);
    };
    EXPECT_EQ(barColour(), QColor(0xFF, 0xFF, 0xFF));
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x1e, 0x1e, 0x20));
    QApplication::setPalette(dark);
    // A dark window colour in the palette gives the bar its own dark tint, so the bar's colour
    // comes from the appearance rather than being fixed.
    EXPECT_EQ(barColour(), QColor(0x25, 0x25, 0x2A));
    // Restoring the light palette brings white back, so the bar follows the change both ways.
    QApplication::setPalette(light);
    EXPECT_EQ(barColour(), QColor(0xFF, 0xFF, 0xFF));
}

TEST_F(ProjectListTest, oneCloudSyncUnderWayShowsTheProgressUntilItEnds)
{
    ASSERT_NO_FATAL_FAILURE(settle());
    // settle() may have started the indicator through its reload, so the test waits for it to go
    // before counting.
    ASSERT_TRUE(waitFor([] { return !ProgressHud::isActive(); }));
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // An event map without an end date counts as one operation started.
    center.post(ProjectViewController::CloudEventNotification, app->persistentContainer(),
                {{ProjectViewController::CloudEventKey, QVariantMap{}}});
    EXPECT_EQ(screen->outstandingCloudKitOperations(), 1);
    EXPECT_TRUE(waitFor([] { return ProgressHud::isActive(); })) << "a single sync is enough to show it";
    const QVariantMap ended{{ProjectViewController::CloudEventEndDateKey, QDateTime::currentDateTime()}};
    center.post(ProjectViewController::CloudEventNotification, app->persistentContainer(),
                {{ProjectViewController::CloudEventKey, ended}});
    EXPECT_EQ(screen->outstandingCloudKitOperations(), 0);
    EXPECT_TRUE(waitFor([] { return !ProgressHud::isActive(); }));
}

// Five tiles at three widths: the layout must follow ProjectGridMetrics for the viewport's own
// width.
TEST_F(ProjectListTest, tilesFollowTheGridOfTheListsOwnWidth)
{
    for (int i = 0; i < 5; ++i)
        addProject(QStringLiteral("Project %1").arg(i), i + 1);
    saveAndSettle();
    // Lifting the minimum size lets the window shrink to the narrower widths below.
    app->window()->setMinimumSize(0, 0);
    QListView* view = screen->collectionView();
    const auto top = [&](int row) {
        return view->visualRect(screen->model()->index(row)).top();
    };
    // The view keeps its last pixel column free, so a viewport one wider than the grid lays it out.
    ASSERT_TRUE(resizeViewportTo(1024 + 1));
    ASSERT_TRUE(waitFor([] { return ProjectGridMetrics::columns() == 4; }));
    EXPECT_EQ(ProjectGridMetrics::cellWidth(), 221);
    EXPECT_EQ(ProjectGridMetrics::cellHeight(), 365);
    // The tile's visual rect reaches 221 x 365 once the layout has applied the metrics.
    EXPECT_TRUE(waitFor([&] { return view->visualRect(screen->model()->index(0)).size() == QSize(221, 365); }));
    // Four tiles on the first row, the fifth below: every planned column really fits.
    EXPECT_TRUE(waitFor([&] { return top(3) == top(0) && top(4) > top(0); }));
    // The spacing of 28 stands before the first tile and between neighbours, as the width computation planned.
    const QRect first = view->visualRect(screen->model()->index(0));
    const QRect second = view->visualRect(screen->model()->index(1));
    EXPECT_EQ(first.left(), ProjectGridMetrics::spacing(Helpers::iPadOrMac()));
    // QRect::right() is left + width - 1, so the gap between tiles is second.left() -
    // first.right() - 1.
    EXPECT_EQ(second.left() - first.right() - 1, ProjectGridMetrics::spacing(Helpers::iPadOrMac()));

    // 999 / 4 rounds down to 249, below the narrowest column: three columns of (999 - 4 * 28) / 3.
    ASSERT_TRUE(resizeViewportTo(999 + 1));
    ASSERT_TRUE(waitFor([] { return ProjectGridMetrics::columns() == 3; }));
    EXPECT_EQ(ProjectGridMetrics::cellWidth(), 295);
    EXPECT_EQ(ProjectGridMetrics::cellHeight(), 490);
    EXPECT_TRUE(waitFor([&] { return top(2) == top(0) && top(3) > top(0); }));

    // 1000 / 4 is 250, not below it: four columns of (1000 - 5 * 28) / 4, which fit exactly.
    ASSERT_TRUE(resizeViewportTo(1000 + 1));
    ASSERT_TRUE(waitFor([] { return ProjectGridMetrics::columns() == 4; }));
    EXPECT_EQ(ProjectGridMetrics::cellWidth(), 215);
    EXPECT_TRUE(waitFor([&] { return top(3) == top(0) && top(4) > top(0); }));
    // Covers are read for the area above each tile's footer.
    EXPECT_EQ(screen->model()->coverSize(), QSize(215, 355 - ProjectCellDelegate::FooterHeight));
}

// A cover is read straight at the size its tile shows, and only the part the tile shows is kept: a picture of
// thousands of pixels costs what the tile costs.
TEST_F(ProjectListTest, coversAreReadAndKeptAtTheSizeTheirTilesShowThem)
{
    // Encodes a solid picture of the given size as PNG in memory.
    const auto png = [](int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(0x30, 0x70, 0xb0));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    };
    Project* wide = addProject(QStringLiteral("Wide"), 1);
    wide->setImage(png(1200, 800));
    Project* strip = addProject(QStringLiteral("Strip"), 2);
    strip->setImage(png(60, 6000));
    Project* none = addProject(QStringLiteral("None"), 3);
    // Bytes that decode to no picture; this project's cover comes back null.
    none->setImage(QByteArray("\x89PNG no picture", 15));
    ProjectListModel model;
    model.setProjects({wide, strip, none});
    const auto cover = [&](int row) {
        return model.index(row).data(ProjectListModel::CoverRole).value<QImage>();
    };
    // Until laid out, a square of the default size is filled.
    EXPECT_EQ(cover(0).size(), QSize(800, 800));

    // At 200 x 300 the 1200 x 800 picture is cut to the tile's shape; its middle shows the fill
    // colour.
    model.setCoverSize(QSize(200, 300));
    EXPECT_EQ(cover(0).size(), QSize(200, 300));
    EXPECT_EQ(cover(0).pixelColor(100, 150), QColor(0x30, 0x70, 0xb0));
    // A strip fills the tile's shape at no more than four tiles' pixels.
    const QImage shown = cover(1);
    EXPECT_LE(qint64(shown.width()) * shown.height(), 4 * 200 * 300);
    EXPECT_NEAR(double(shown.width()) / shown.height(), 200.0 / 300.0, 0.03);
    EXPECT_TRUE(cover(2).isNull());

    // The same size again, or no size, changes nothing; a new size redraws every cover at it, and an empty list
    // none.
    QList<int> changedRoles;
    QList<int> changedRows;
    // Records the roles and first and last rows of each dataChanged the model emits.
    const auto listen = [&](const ProjectListModel& listened) {
        QObject::connect(&listened, &QAbstractItemModel::dataChanged,
                         [&](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                             changedRoles << roles;
                             changedRows << from.row() << to.row();
                         });
    };
    listen(model);
    // The same size, an invalid size and a size of zero width are ignored without any dataChanged.
    for (const QSize& size : {QSize(200, 300), QSize(), QSize(0, 300)})
        model.setCoverSize(size);
    EXPECT_TRUE(changedRoles.isEmpty());
    model.setCoverSize(QSize(100, 150));
    // One dataChanged over rows 0 to 2, the model's three projects, naming CoverRole alone.
    EXPECT_EQ(changedRoles, QList<int>({ProjectListModel::CoverRole}));
    EXPECT_EQ(changedRows, QList<int>({0, 2}));
    ProjectListModel empty;
    listen(empty);
    // An empty model emits nothing for a new size but still reports that size.
    empty.setCoverSize(QSize(100, 150));
    EXPECT_EQ(changedRows, QList<int>({0, 2}));
    EXPECT_EQ(empty.coverSize(), QSize(100, 150));
    // The covers are now read at 100 x 150.
    EXPECT_EQ(cover(0).size(), QSize(100, 150));

    // A picture higher or wider than its tile shows its middle: bands of red, blue and green, blue in the middle
    // (of a length the tile's shape keeps whole).
    for (const Qt::Orientation across : {Qt::Vertical, Qt::Horizontal}) {
        // Vertical is 200 x 900: the 2:3 middle crop spans rows 300 to 600, inside blue from 247
        // to 652. Horizontal is 400 x 200: the crop is about 133 wide around column 200, inside
        // blue from 110 to 290.
        const int length = across == Qt::Vertical ? 900 : 400;
        const auto band = [&](int from, int to) {
            return across == Qt::Vertical ? QRect(0, from, 200, to - from) : QRect(from, 0, to - from, 200);
        };
        QImage bands(band(0, length).size(), QImage::Format_RGB32);
        bands.fill(Qt::blue);
        QPainter painter(&bands);
        painter.fillRect(band(0, length * 11 / 40), Qt::red);
        painter.fillRect(band(length * 29 / 40, length), Qt::green);
        painter.end();
        QByteArray bandsPng;
        QBuffer bandsBuffer(&bandsPng);
        bandsBuffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(bands.save(&bandsBuffer, "PNG"));
        // 4 plus the orientation's enum value gives each banded project a different order.
        Project* banded = addProject(QStringLiteral("Bands"), 4 + int(across));
        banded->setImage(bandsPng);
        model.setProjects({banded});
        const QImage middle = cover(0);
        ASSERT_EQ(middle.size(), QSize(100, 150));
        // Opposite corners of the cover must both be blue, so neither the red nor the green band
        // entered the crop.
        for (const QPoint& at : {QPoint(0, 0), QPoint(99, 149)}) {
            const QColor colour = middle.pixelColor(at);
            EXPECT_TRUE(colour.blue() > 200 && colour.red() < 50 && colour.green() < 50) << across << " " << at.x();
        }
    }
}

TEST_F(ProjectListTest, emptyStoreShowsTheEmptyStateWhoseButtonCreatesTheFirstProject)
{
    EXPECT_FALSE(screen->isShowingEmptyState()) << "nothing is shown before the first fetch";
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_TRUE(screen->isShowingEmptyState());
    EmptyStateButton* button = screen->backgroundView()->button();
    // The exact text the empty state's button carries, including its symbol placeholders and line
    // breaks.
    EXPECT_EQ(button->titleText(),
              QStringLiteral("Click \uFFFC to add a new project\r\n\r\n(To bring in projects from a backup, click "
                             "\u22EE at the top and choose Restore)"));
    QTest::mouseClick(button, Qt::LeftButton);

    Alert* alert = Alert::topmost();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), ProjectViewController::NewProjectTitle);
    EXPECT_EQ(alert->actionTitles(), QStringList({QStringLiteral("OK"), QStringLiteral("Cancel")}));
    // alertAction0 is the object name of the OK button, index 0 among the action titles.
    auto* ok = alert->findChild<QPushButton*>(QStringLiteral("alertAction0"));
    QLineEdit* field = alert->textFields().first();
    EXPECT_EQ(field->placeholderText(), ProjectViewController::NewProjectPlaceholder);
    // OK follows whether the field is empty: a single space enables it, clearing the text disables
    // it again.
    EXPECT_FALSE(ok->isEnabled());
    field->setText(QStringLiteral(" "));
    EXPECT_TRUE(ok->isEnabled()) << "a blank is a title";
    field->setText(QString());
    EXPECT_FALSE(ok->isEnabled());
    field->setText(QStringLiteral("First"));
    // Triggering OK creates the project titled First with order 1 and saves it.
    alert->trigger(0);

    ASSERT_EQ(screen->model()->rowCount(), 1);
    EXPECT_FALSE(screen->isShowingEmptyState());
    auto* project = static_cast<Project*>(screen->model()->projectAt(0));
    EXPECT_EQ(project->projectTitle(), QStringLiteral("First"));
    EXPECT_EQ(project->displayOrder(), 1);
    EXPECT_FALSE(context()->hasChanges());
}

TEST_F(ProjectListTest, newProjectAlertClosesOnEscapeAndOnItsWindowCloseButtonCreatingNothing)
{
    // The first settle shows the empty state whose button opens the new-project alert.
    settle();
    // Two rounds, one ending with Escape and one with close(); the typed title must not become a
    // project either way.
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "close button");
        QTest::mouseClick(screen->backgroundView()->button(), Qt::LeftButton);
        QPointer<Alert> alert = Alert::topmost();
        ASSERT_NE(alert, nullptr);
        ASSERT_EQ(alert->title(), ProjectViewController::NewProjectTitle);
        QLineEdit* field = alert->textFields().first();
        QTest::keyClicks(field, QStringLiteral("Almost"));
        if (escape)
            QTest::keyClick(field, Qt::Key_Escape);
        else
            alert->close();
        // The alert leaves the presented list at once, while the widget itself goes later, hence
        // the wait on the QPointer.
        EXPECT_EQ(Alert::topmost(), nullptr);
        ASSERT_TRUE(waitFor([&] { return alert.isNull(); }));
    }
    EXPECT_EQ(context()->count(Project::fetchRequest()), 0);
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_TRUE(screen->isShowingEmptyState());
}

TEST_F(ProjectListTest, newProjectGoesLastAndAppearsAtOnce)
{
    addProject(QStringLiteral("a"), 1);
    addProject(QStringLiteral("b"), 2);
    addProject(QStringLiteral("c"), 3);
    saveAndSettle();
    // createNewItem inserts the project, which the model shows at once as its fourth row.
    screen->createNewItem(QStringLiteral("d"));
    ASSERT_EQ(screen->model()->rowCount(), 4);
    auto* created = static_cast<Project*>(screen->model()->projectAt(3));
    EXPECT_EQ(created->projectTitle(), QStringLiteral("d"));
    // Numbered 4, after the three saved projects.
    EXPECT_EQ(created->displayOrder(), 4);
    EXPECT_EQ(created->uniqueIdentifier().size(), 36);
}

TEST_F(ProjectListTest, ordersWithGapsAreRenumberedAndSavedButContiguousOnesCauseNoSave)
{
    // Orders 3, 7 and 8 have gaps; the reload inside saveAndSettle renumbers them 1, 2, 3 and
    // saves.
    Project* a = addProject(QStringLiteral("a"), 3);
    Project* b = addProject(QStringLiteral("b"), 7);
    Project* c = addProject(QStringLiteral("c"), 8);
    saveAndSettle();
    EXPECT_EQ(a->displayOrder(), 1);
    EXPECT_EQ(b->displayOrder(), 2);
    EXPECT_EQ(c->displayOrder(), 3);
    EXPECT_FALSE(context()->hasChanges());
    // The committed value is 1 too, so the renumbering reached the store and is not just pending
    // in the context.
    EXPECT_EQ(a->committedValue(Project::DisplayOrderKey).toLongLong(), 1);

    // A further settle over contiguous orders adds no transaction.
    const qint64 before = transactionCount();
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(transactionCount(), before);
}

TEST_F(ProjectListTest, droppingTheThirdProjectFirstRenumbersAndStampsOnlyMovedOnes)
{
    Project* a = addProject(QStringLiteral("a"), 1);
    Project* b = addProject(QStringLiteral("b"), 2);
    Project* c = addProject(QStringLiteral("c"), 3);
    Project* d = addProject(QStringLiteral("d"), 4);
    saveAndSettle();
    QListView* view = screen->collectionView();
    ProjectListModel* model = screen->model();

    // WillMove plus the model's own moveRow stand in for the layout moving rows during a drag;
    // orders are written only at the drop.
    screen->collectionViewItemAtIndexPathWillMoveToIndexPath(view, model->index(2), model->index(0));
    model->moveRow(QModelIndex(), 2, QModelIndex(), 0);
    EXPECT_EQ(a->displayOrder(), 1) << "nothing changes before the drop";
    const qint64 before = transactionCount();
    // The drop writes c 1, a 2, b 3, stamps the three whose order changed and saves them in one
    // transaction.
    screen->collectionViewLayoutDidEndDraggingItemAtIndexPath(view, screen->layout(), model->index(0));

    EXPECT_EQ(c->displayOrder(), 1);
    EXPECT_EQ(a->displayOrder(), 2);
    EXPECT_EQ(b->displayOrder(), 3);
    EXPECT_EQ(d->displayOrder(), 4);
    for (Project* moved : {a, b, c})
        EXPECT_GT(moved->lastModified(), OldStamp);
    // d kept order 4, so its stamp stays the old one.
    EXPECT_EQ(d->lastModified(), OldStamp);
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_EQ(transactionCount(), before + 1);
    // The drop clears the record of moved cards.
    EXPECT_FALSE(screen->hasMovedCards());
}

TEST_F(ProjectListTest, dragThatEndsWhereItStartedSavesNothing)
{
    addProject(QStringLiteral("a"), 1);
    addProject(QStringLiteral("b"), 2);
    saveAndSettle();
    const qint64 before = transactionCount();
    // A drag ending with no WillMove before it has moved nothing, so nothing is saved even after
    // the events run.
    screen->collectionViewLayoutDidEndDraggingItemAtIndexPath(screen->collectionView(), screen->layout(),
                                                              screen->model()->index(0));
    runEventsFor(50);
    EXPECT_EQ(transactionCount(), before);
}

TEST_F(ProjectListTest, historyOfCardsDoesNotReloadTheListButAProjectChangeDoes)
{
    Project* a = addProject(QStringLiteral("a"), 1);
    saveAndSettle();
    QSignalSpy reloaded(screen, &ProjectViewController::listReloaded);
    // A card of project a: its save moves the list's history token but schedules no reload.
    auto* card = context()->insertNew<ProjectItem>();
    card->setUniqueIdentifier(QStringLiteral("CARD"));
    card->setProjectId(a->uniqueIdentifier());
    context()->save();
    const qint64 cardToken = context()->lastHistoryToken();
    ASSERT_TRUE(waitFor([&] { return screen->historyToken() == cardToken; })) << "the card's notice reached the list";
    EXPECT_FALSE(screen->isReloadScheduled());
    EXPECT_EQ(reloaded.count(), 0);
    EXPECT_FALSE(screen->relevantUpdateFromCloud()) << "the card's change was already seen";

    // Deleting the project itself schedules a reload, which empties the list.
    context()->deleteObject(a);
    context()->save();
    ASSERT_TRUE(waitFor([&] { return reloaded.count() == 1 && !screen->isReloadScheduled(); }));
    EXPECT_EQ(screen->model()->rowCount(), 0);
}

TEST_F(ProjectListTest, remoteProjectChangeDuringADragWaitsForTheDrop)
{
    addProject(QStringLiteral("a"), 1);
    addProject(QStringLiteral("b"), 2);
    Project* c = addProject(QStringLiteral("c"), 3);
    saveAndSettle();
    QWidget* viewport = screen->collectionView()->viewport();

    // The press is held on row 2 until the long press lifts it.
    QTest::mousePress(viewport, Qt::LeftButton, {}, centerOf(2));
    ASSERT_TRUE(waitFor([&] { return screen->layout()->isDragging(); }));
    QSignalSpy reloaded(screen, &ProjectViewController::listReloaded);
    // Moving over row 0 reorders the rows during the drag, to c a b.
    QTest::mouseMove(viewport, centerOf(0));
    ASSERT_EQ(titles(), QStringList({"c", "a", "b"}));

    // Saved from this context, the rename reaches the list as a project change like any other, and
    // during a drag the reload it causes is held back.
    c->setProjectTitle(QStringLiteral("renamed elsewhere"));
    context()->save();
    const qint64 renameToken = context()->lastHistoryToken();
    ASSERT_TRUE(waitFor([&] { return screen->historyToken() == renameToken; }));
    EXPECT_EQ(reloaded.count(), 0);
    EXPECT_TRUE(screen->isReloadDeferred());
    EXPECT_EQ(titles().size(), 3) << "the rows under the carried cover stay";

    // Releasing drops c on row 0, ends the drag and lets the held reload run.
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centerOf(0));
    // The drop's own save announces itself too; the held reload and that notice make one reload.
    const qint64 dropToken = context()->lastHistoryToken();
    ASSERT_TRUE(waitFor([&] { return reloaded.count() >= 1 && announcedToken >= dropToken; }));
    ASSERT_TRUE(waitFor([&] { return !screen->isReloadScheduled(); }));
    EXPECT_EQ(reloaded.count(), 1);
    EXPECT_FALSE(screen->isReloadDeferred());
    // After the drop the reload shows the new title and keeps c first with order 1.
    EXPECT_EQ(titles(), QStringList({"renamed elsewhere", "a", "b"}));
    EXPECT_EQ(c->displayOrder(), 1);
}

TEST_F(ProjectListTest, plainClickOpensTheProjectBesideItsSidebarAndKeepsTheList)
{
    addProject(QStringLiteral("Moby"), 1);
    saveAndSettle();
    // A short click on the tile, well under the long-press time.
    QTest::mouseClick(screen->collectionView()->viewport(), Qt::LeftButton, {}, centerOf(0));

    // The click swaps the central widget for the split, while initialViewController keeps the list
    // for sliding back.
    auto* split = qobject_cast<ProjectSplitViewController*>(app->window()->centralWidget());
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(app->initialViewController.data(), screen);
    auto* board = qobject_cast<PvCardViewController*>(split->secondaryViewController());
    ASSERT_NE(board, nullptr) << "the launch registers the board for the project to open into";
    EXPECT_EQ(board->currentProjectId(), QStringLiteral("MOBY"));
    EXPECT_EQ(board->currentFolderId(), QStringLiteral("_top"));
    EXPECT_EQ(board->currentTitle(), QStringLiteral("Moby"));
    EXPECT_LE(split->primaryViewController()->maximumWidth(), ProjectSplitViewController::MaximumPrimaryColumnWidth);
    // The new-project item is off the toolbar while a project is shown.
    EXPECT_EQ(app->toolbar()->indexOfItemWithIdentifier(ToolbarDelegate::newProject), -1);

    // The project's reveal ends before the list slides back.
    ASSERT_TRUE(waitFor([&] { return !app->window()->findChild<QWidget*>(QStringLiteral("rootTransitionCover")); }));
    ASSERT_TRUE(app->initialViewController);
    // slideOut returns to the list, which puts the new-project item back at index 0.
    app->slideOut(app->initialViewController);
    ASSERT_TRUE(waitFor([&] { return app->toolbar()->indexOfItemWithIdentifier(ToolbarDelegate::newProject) == 0; }));
}

TEST_F(ProjectListTest, longPressLiftsAndTheDropSavesTheNewOrderWithoutOpening)
{
    Project* a = addProject(QStringLiteral("a"), 1);
    addProject(QStringLiteral("b"), 2);
    Project* c = addProject(QStringLiteral("c"), 3);
    saveAndSettle();
    QWidget* viewport = screen->collectionView()->viewport();
    const QPoint target = centerOf(0);

    QTest::mousePress(viewport, Qt::LeftButton, {}, centerOf(2));
    // After 250 ms the press has not lifted the cover yet; the wait then covers the rest of the
    // press duration.
    runEventsFor(250);
    EXPECT_FALSE(screen->layout()->isDragging()) << "half a second has not passed";
    ASSERT_TRUE(waitFor([&] { return screen->layout()->isDragging(); }));
    // The carried cell view is scaled by LiftScale while lifted.
    EXPECT_FLOAT_EQ(float(screen->layout()->currentView()->scale()), LXReorderableCollectionViewFlowLayout::LiftScale);
    QTest::mouseMove(viewport, target);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, target);

    ASSERT_TRUE(waitFor([&] { return !screen->layout()->isDragging(); }));
    EXPECT_EQ(app->window()->centralWidget(), screen) << "a drop is no click";
    // The drop of c on row 0 saved c as 1 and a as 2.
    EXPECT_EQ(c->displayOrder(), 1);
    EXPECT_EQ(a->displayOrder(), 2);
    EXPECT_FALSE(context()->hasChanges());

    // Escape with the button still held brings the cover down where it was carried, and the release that
    // follows is no click on the cover that now lies under it.
    QSignalSpy selected(screen->collectionView(), &QListView::clicked);
    QTest::mousePress(viewport, Qt::LeftButton, {}, centerOf(0));
    ASSERT_TRUE(waitFor([&] { return screen->layout()->isDragging(); }));
    QTest::mouseMove(viewport, centerOf(1));
    QTest::keyClick(screen->collectionView(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !screen->layout()->isDragging(); }));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centerOf(1));
    runEventsFor(50);
    EXPECT_EQ(selected.count(), 0);
    EXPECT_TRUE(screen->collectionView()->selectionModel()->selectedIndexes().isEmpty()) << "no cover is ringed";
    EXPECT_EQ(app->window()->centralWidget(), screen) << "a lift that Escape ended is no click either";
    EXPECT_EQ(titles(), QStringList({"a", "c", "b"}));
    // Escape still kept the move made while carrying: c went from first to second, so the store
    // reads a 1, c 2, b 3.
    EXPECT_EQ(storedOrders(), QStringLiteral("a:1 b:3 c:2"));

    // A short click afterwards is counted and opens the project as usual.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centerOf(0));
    EXPECT_EQ(selected.count(), 1);
    EXPECT_TRUE(qobject_cast<ProjectSplitViewController*>(app->window()->centralWidget()))
        << "the next short click opens as ever";
    ASSERT_TRUE(waitFor([&] { return !app->window()->findChild<QWidget*>(QStringLiteral("rootTransitionCover")); }));
}

// The gear's menu comes up on the press and takes the release: nothing the layout saw may lift the cover later.
TEST_F(ProjectListTest, gearPressNeverLiftsTheCoverNorReordersTheProjects)
{
    addProject(QStringLiteral("a"), 1);
    addProject(QStringLiteral("b"), 2);
    addProject(QStringLiteral("c"), 3);
    saveAndSettle();
    ASSERT_EQ(storedOrders(), QStringLiteral("a:1 b:2 c:3"));
    QWidget* viewport = screen->collectionView()->viewport();
    const QRect tile = screen->collectionView()->visualRect(screen->model()->index(0));
    const QPoint gear = ProjectCellDelegate::menuButtonRect(tile).center();

    // The press on the gear opens its menu as the active popup.
    QTest::mousePress(viewport, Qt::LeftButton, {}, gear);
    ASSERT_TRUE(waitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // The release goes to the menu at the press's global point, where a real release would land.
    QTest::mouseRelease(menu, Qt::LeftButton, {}, menu->mapFromGlobal(viewport->mapToGlobal(gear)));
    // Runs past the long-press duration, which would have lifted the cover if the layout had kept
    // the press.
    runEventsFor(LXReorderableCollectionViewFlowLayout::MinimumPressDurationMs + 100);
    EXPECT_FALSE(screen->layout()->isDragging()) << "the writer is choosing in the gear's menu";
    menu->close();
    // Offscreen, no window takes the focus back from a closed menu as a desktop's window does.
    app->window()->activateWindow();
    ASSERT_TRUE(waitFor([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
    // Glides over rows with no button down: a layout still holding the earlier press would carry a
    // cover along them.
    for (int row : {1, 2, 1, 0})
        glideTo(centerOf(row));
    runEventsFor(50);

    EXPECT_FALSE(screen->layout()->isDragging()) << "no cover follows a pointer whose button is up";
    for (int row = 0; row < 3; ++row)
        EXPECT_FALSE(screen->layout()->isHidden(screen->model()->index(row))) << "row " << row << " is shown";
    EXPECT_EQ(titles(), QStringList({"a", "b", "c"}));
    EXPECT_FALSE(context()->hasChanges());
    EXPECT_EQ(storedOrders(), QStringLiteral("a:1 b:2 c:3"));
}

// The indicator is one for the whole window: work the list started before it left must not take down the
// indicator of the screen that came after it.
TEST_F(ProjectListTest, workThatComesDueAfterTheListLeftLeavesTheNextScreensIndicatorUp)
{
    addProject(QStringLiteral("Moby"), 1);
    saveAndSettle();
    // Within its grace time the indicator is taken down the moment it is dismissed: nothing hides a dismissal.
    ProgressHud::setGraceTime(600'000);
    QSignalSpy reloaded(screen, &ProjectViewController::listReloaded);
    // Both a started sync and a reload leave work due on the list after the call returns.
    postCloudEvent(false);
    screen->reloadAfterCloudChanges();
    // Neither can finish before control returns to the event loop.
    ViewController::transitionAppearance(screen, false, false);
    EXPECT_FALSE(ProgressHud::isActive()) << "leaving takes the list's own indicator down";
    // The screen that follows shows its own indicator.
    ProgressHud::show();

    // The list's reload ends after it left, and must not take down the indicator the next screen
    // showed.
    ASSERT_TRUE(waitFor([&] { return reloaded.count() == 1; }));
    runEventsFor(50);
    EXPECT_TRUE(ProgressHud::isActive());
    ProgressHud::dismiss();
    ViewController::transitionAppearance(screen, true, false);
}

TEST_F(ProjectListTest, syncShowsTheIndicatorUntilItsLastOperationAndAReloadInBetweenEnds)
{
    saveAndSettle();
    ProgressHud::setGraceTime(600'000);
    // A notice without CloudEventKey is not counted as an operation.
    NotificationCenter::defaultCenter().post(ProjectViewController::CloudEventNotification, app->persistentContainer(),
                                             {{QStringLiteral("unrelated"), 1}});
    runEventsFor(50);
    EXPECT_FALSE(ProgressHud::isActive()) << "a notice without an event is no sync";

    postCloudEvent(false);
    ASSERT_TRUE(waitFor([] { return ProgressHud::isActive(); })) << "a sync that started shows the indicator";
    QSignalSpy reloaded(screen, &ProjectViewController::listReloaded);
    screen->reloadAfterCloudChanges();
    ASSERT_TRUE(waitFor([&] { return reloaded.count() == 1; }));
    EXPECT_TRUE(ProgressHud::isActive()) << "the reload ended, the sync operation has not";
    // Count goes to 2 with a second start, 1 after the first end, and 0 after the second, when the
    // indicator goes.
    postCloudEvent(false);
    postCloudEvent(true);
    EXPECT_TRUE(ProgressHud::isActive()) << "one sync operation is still running";
    postCloudEvent(true);
    EXPECT_FALSE(ProgressHud::isActive()) << "the last one ended";
}

TEST_F(ProjectListTest, listInANavigationStackHidesTheBar)
{
    // The navigation controller is given the list as its root.
    auto* list = new ProjectViewController(context());
    NavigationController navigation(list);
    navigation.setNavigationBarHidden(false);
    ASSERT_FALSE(navigation.isNavigationBarHidden());
    ViewController::transitionAppearance(&navigation, true, false);
    // Appearing inside a navigation stack, the list hides the bar that was shown before.
    EXPECT_TRUE(navigation.isNavigationBarHidden());
    ViewController::transitionAppearance(&navigation, false, false);
}

TEST_F(ProjectListTest, listAndTheEmptyBoardAreFoundByName)
{
    // Found by name, as tools that drive the application find them.
    EXPECT_EQ(screen->findChild<QListView*>(QStringLiteral("projectCollectionView")), screen->collectionView());
    // A standalone empty board, outside the application.
    EmptyBoardViewController empty;
    EXPECT_EQ(empty.objectName(), QStringLiteral("boardViewController"));
    EXPECT_NE(empty.findChild<QLabel*>(QStringLiteral("boardTitle")), nullptr);
}

TEST(EmptyBoardTest, titleIsALargeBoldHeading)
{
    EmptyBoardViewController empty;
    // The title font's pixel size is Metrics::scaled(28), in bold.
    EXPECT_EQ(empty.titleLabel()->font().pixelSize(), int(Metrics::scaled(28)));
    EXPECT_TRUE(empty.titleLabel()->font().bold());
}

// The first and last rows of image that differ from its top left pixel.
QPair<int, int> inkRows(const QImage& image)
{
    // Both stay -1 on a uniform image.
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0)) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
    return {top, bottom};
}

TEST(EmptyStateButtonTest, newColoursRedrawTheOneTitleInsteadOfAddingAnother)
{
    EmptyStateButton button;
    button.resize(500, 400);
    // The inked rows of the title before any palette change.
    const QPair<int, int> before = inkRows(button.grab().toImage());
    ASSERT_GE(before.first, 0);
    QPalette palette = button.palette();
    palette.setColor(QPalette::WindowText, QColor(0x80, 0x20, 0x20));
    button.setPalette(palette);
    const QImage after = button.grab().toImage();
    // Unchanged top and bottom ink rows show the title redrawn in place rather than a second one
    // drawn beside it.
    EXPECT_EQ(inkRows(after), before);
    // In the new colour.
    bool inNewColour = false;
    // Looks for at least one pixel exactly in the new colour.
    for (int y = 0; y < after.height() && !inNewColour; ++y)
        for (int x = 0; x < after.width() && !inNewColour; ++x)
            inNewColour = after.pixelColor(x, y) == QColor(0x80, 0x20, 0x20);
    EXPECT_TRUE(inNewColour);
}

TEST(EmptyStateButtonTest, callWrapsWithItsActionInkIsAllTheTextColourAndTheNoteStandsBelow)
{
    const QString action = QStringLiteral(" to add a new card");
    EmptyStateButton call(action, QString());
    EmptyStateButton noted(action, QStringLiteral("Cards sync later"));
    // The action is part of the call: too wide for a narrow button, it wraps.
    EXPECT_GT(call.heightForWidth(120), call.heightForWidth(2000));
    // The note is a paragraph of its own below the call, a blank line between.
    EXPECT_GE(noted.heightForWidth(2000), 2 * call.heightForWidth(2000));

    // Text and symbol alike are drawn in the text colour, whatever colours the theme drew the symbol in.
    QPalette red = noted.palette();
    red.setColor(QPalette::WindowText, QColor(0xc0, 0, 0));
    noted.setPalette(red);
    noted.resize(500, 200);
    const QImage ink = noted.grab().toImage();
    int strong = 0;
    for (int y = 0; y < ink.height(); ++y) {
        for (int x = 0; x < ink.width(); ++x) {
            const QColor pixel = ink.pixelColor(x, y);
            // Pixels whose channels are all 160 or more count as background or faint edges and are
            // skipped.
            if (std::min({pixel.red(), pixel.green(), pixel.blue()}) >= 160)
                continue;
            ++strong;
            // Each darker pixel must lean red by more than 60, as the text colour (0xc0, 0, 0)
            // does.
            ASSERT_GT(pixel.red() - pixel.green(), 60) << "not the text colour at " << x << "," << y;
        }
    }
    // More than 50 dark pixels, so the check did not pass on an empty drawing.
    EXPECT_GT(strong, 50);

    // A press washes the button in the text colour, with no outline; taking the button away lets go of it.
    noted.setDown(true);
    // The left edge at mid-height stays light while down, so no dark outline is drawn.
    const QColor edge = noted.grab().toImage().pixelColor(0, noted.height() / 2);
    EXPECT_GT(std::min({edge.red(), edge.green(), edge.blue()}), 200) << "no dark outline";
    // Disabling the button releases its down state.
    noted.setEnabled(false);
    EXPECT_FALSE(noted.isDown());
}

TEST(EmptyStateButtonTest, newFontRedrawsTheTitle)
{
    EmptyStateButton button;
    button.resize(500, 400);
    const QImage before = button.grab().toImage();
    QFont bold = button.font();
    bold.setBold(true);
    button.setFont(bold);
    // Any pixel difference shows the title was laid out again in the new font.
    EXPECT_NE(button.grab().toImage(), before) << "the title is set again in the bold font";
}

TEST(EmptyStateButtonTest, titleStandsInTheMiddleOfATallerButton)
{
    EmptyStateButton button;
    button.resize(500, 400);
    const QPair<int, int> ink = inkRows(button.grab().toImage());
    ASSERT_GE(ink.first, 0);
    // As much room above the title's ink as below it, but for the ascent above capitals.
    EXPECT_GT(ink.first, 100);
    EXPECT_NEAR(ink.first, button.height() - 1 - ink.second, 12);
}

TEST(EmptyStateViewTest, pictureIsASquareOfTwoThirdsTheShorterSideRaisedFromTheMiddle)
{
    EmptyStateView view;
    view.layoutFor(QSize(600, 900));
    // The shorter side of 600 x 900 is 600, two thirds of it 400; centred that gives x = 100 and y
    // = (900 - 400) / 2 = 250, then raised by ImageRaise.
    EXPECT_EQ(view.imageView()->geometry(), QRect(100, 250 - EmptyStateView::ImageRaise, 400, 400));
}

// A project tile of 221 x 365 for a project with cover, painted on white.
QImage paintedTile(const QImage& cover)
{
    // A one-cell QStandardItemModel holding only the display text and cover, so the delegate is
    // painted without the project list model.
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QStringLiteral("Harbour"), Qt::DisplayRole);
    model.setData(model.index(0, 0), cover, ProjectListModel::CoverRole);
    ProjectCellDelegate delegate(nullptr);
    QImage canvas(221, 365, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    QStyleOptionViewItem option;
    option.rect = canvas.rect();
    delegate.paint(&painter, option, model.index(0, 0));
    return canvas;
}

TEST(ProjectTileTest, gearDiscDarkensTheCoverWithoutARim)
{
    const QColor green(0x20, 0xa0, 0x40);
    QImage cover(400, 400, QImage::Format_RGB32);
    cover.fill(green);
    const QImage canvas = paintedTile(cover);
    const QRect button = ProjectCellDelegate::menuButtonRect(canvas.rect());
    const QPoint center = button.center();
    // A pixel two inside the top of the gear's rectangle is darker than the cover.
    EXPECT_NE(canvas.pixelColor(center.x(), button.top() + 2), green);
    // Just outside the disc the cover shows untouched: no outline runs round it.
    for (const QPoint outside : {QPoint(center.x(), button.top() - 1), QPoint(center.x(), button.bottom() + 1),
                                 QPoint(button.left() - 1, center.y()), QPoint(button.right() + 1, center.y())})
        EXPECT_EQ(canvas.pixelColor(outside), green) << outside.x() << "," << outside.y();
}

TEST(ProjectTileTest, gearOnTheDiscIsWhite)
{
    QImage cover(400, 400, QImage::Format_RGB32);
    cover.fill(QColor(0x20, 0xa0, 0x40));
    const QImage canvas = paintedTile(cover);
    const QRect button = ProjectCellDelegate::menuButtonRect(canvas.rect());
    // The highest of each pixel's lowest channel: it is 255 only where some pixel is pure white.
    int whitest = 0;
    for (int y = button.top(); y <= button.bottom(); ++y)
        for (int x = button.left(); x <= button.right(); ++x) {
            const QColor pixel = canvas.pixelColor(x, y);
            whitest = std::max(whitest, std::min({pixel.red(), pixel.green(), pixel.blue()}));
        }
    EXPECT_EQ(whitest, 255) << "the glyph is tinted white whatever colour the symbol came in";
}

TEST(ProjectTileTest, smallCoverIsScaledSmoothly)
{
    // A 2 x 1 cover, black beside white, stretched across the whole tile.
    QImage cover(2, 1, QImage::Format_RGB32);
    cover.setPixel(0, 0, qRgb(0, 0, 0));
    cover.setPixel(1, 0, qRgb(255, 255, 255));
    const QImage canvas = paintedTile(cover);
    // Black meets white across a soft band of greys, not in one step.
    const int row = canvas.height() / 3;
    int greys = 0;
    for (int x = 10; x < canvas.width() - 10; ++x) {
        const int level = canvas.pixelColor(x, row).red();
        greys += level > 40 && level < 215 ? 1 : 0;
    }
    // More than 10 greys along the row; a hard step from black to white would give almost none.
    EXPECT_GT(greys, 10);
}

} // namespace
