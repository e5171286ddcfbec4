/*
 * Drives the per-project actions of a live ProjectViewController over a saved store of three
 * projects. It covers the tile's gear menu and its rows, cover decoding from picked files, setting
 * and resetting covers, the statistics and settings sheets, and backup and restore. SetUp zeroes
 * the delays, saves the projects, shows the screen and waits until the first reload lists all
 * three before a test runs. DocumentPicker's chooser hooks answer the file dialogs with paths of
 * files written into a temporary directory, so the actions complete without user input. TearDown
 * answers any alert still presented with its last action and clears the hooks before the screen is
 * destroyed.
 */
#include "core/DbHelpersFixture.h"

#include "TestFiles.h"
#include "TestImages.h"
#include "TestScreenshots.h"
#include "TestWait.h"
#include "board/BoardMenus.h"
#include "board/ProjectActions.h"
#include "board/ProjectCellDelegate.h"
#include "board/ProjectListModel.h"
#include "board/ProjectViewController.h"
#include "export/ArchiveManager.h"
#include "platform/Alert.h"
#include "platform/Delays.h"
#include "platform/DocumentPicker.h"
#include "platform/ProgressHud.h"

#include "platform/NavigationController.h"
#include "stats/SettingsViewController.h"
#include "stats/StatisticsViewController.h"
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

class ProjectActionsTest : public DbHelpersFixture {
protected:
    void SetUp() override
    {
        // Scales the application's delays to zero so the waits below settle quickly; TearDown puts
        // the factor back to 1.
        Delays::setFactor(0);
        // Titles Novel 1 to Novel 3 get display orders 1 to 3 from i, so row 0 holds Novel 1 once
        // the list is loaded.
        for (int i = 1; i <= 3; ++i)
            m_projects << addProject(QStringLiteral("Novel %1").arg(i), i);
        // An old stamp on the first project, so a stamp an action writes later is strictly newer
        // than it.
        m_projects[0]->setLastModified(QDateTime(QDate(2020, 1, 1), QTime(12, 0)));
        // ASSERT_NO_FATAL_FAILURE stops SetUp when save() itself asserted, instead of building the
        // screen over an unsaved store.
        ASSERT_NO_FATAL_FAILURE(save());
        m_screen = std::make_unique<ProjectViewController>(context());
        m_screen->resize(1024, 768);
        m_screen->show();
        // The spy is attached before the reload is requested, so a listReloaded emitted during
        // that call is still counted.
        QSignalSpy reloaded(m_screen.get(), &ProjectViewController::listReloaded);
        m_screen->reloadAfterCloudChanges();
        // Both conditions must hold: the signal alone could come from a reload that has not yet
        // listed the three saved projects.
        ASSERT_TRUE(waitFor([&] { return reloaded.count() >= 1 && m_screen->model()->rowCount() == 3; }));
    }

    void TearDown() override
    {
        // Clears both picker hooks, since the lambdas set by the tests capture this fixture and
        // must not be called after it is gone.
        DocumentPicker::setChooser({});
        DocumentPicker::setPickChooser({});
        // Triggering the last action closes each remaining alert; in the reset alert below that
        // action is Cancel, so nothing further is changed or saved.
        for (Alert* alert : Alert::presented())
            alert->trigger(alert->actionTitles().size() - 1);
        m_screen.reset();
        ProgressHud::reset();
        Delays::setFactor(1);
    }

    // Writes bytes under name in the temporary directory and returns the path writeTestFile gives,
    // ready to hand to coverFromFile or to a picker hook.
    QString write(const QString& name, const QByteArray& bytes) { return writeTestFile(m_dir, name, bytes); }

    // A solid Qt::darkCyan picture, so a test can compare the middle pixel a tile shows against
    // that one colour.
    static QByteArray png(int width, int height) { return solidPng(width, height, Qt::darkCyan, QImage::Format_RGB32); }

    // Action texts in menu order; a separator would appear as an empty string, so comparing
    // against a full list also checks that none is present.
    QStringList menuTitles(QMenu* menu)
    {
        QStringList titles;
        for (QAction* action : menu->actions())
            titles << action->text();
        return titles;
    }

    // Whether every solid pixel the icon paints is the destructive red (edges blend and are left out), and the
    // symbol keeps its shape rather than becoming a red square.
    static bool drawnInRed(const QIcon& icon)
    {
        const QImage image = icon.pixmap(32, 32).toImage();
        int painted = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Partly transparent pixels are antialiased edges whose colour is blended with the
                // background, so they are not compared.
                if (pixel.alpha() != 255)
                    continue;
                ++painted;
                if (pixel.rgb() != BoardMenus::DestructiveColor.rgb())
                    return false;
            }
        }
        // A 32 x 32 pixmap has 1024 pixels: 0 opaque pixels means nothing was drawn and 1024 means
        // a filled square, so only counts from 1 to 1023 pass.
        return painted > 0 && painted < image.width() * image.height();
    }

    // Returns the first action whose text equals title, or nullptr; callers that call trigger() on
    // the result directly rely on the row being present.
    QAction* action(QMenu* menu, const QString& title)
    {
        for (QAction* candidate : menu->actions())
            if (candidate->text() == title)
                return candidate;
        return nullptr;
    }

    std::unique_ptr<ProjectViewController> m_screen;
    QList<Project*> m_projects;
    // Holds every file the tests write; it is removed together with the fixture.
    QTemporaryDir m_dir;
};

// A click inside the gear's rectangle on the first tile must open the menu named projectMenu
// without emitting clicked, which would open the project.
TEST_F(ProjectActionsTest, gearOnTileOpensTheProjectMenuInsteadOfTheProject)
{
    QListView* view = m_screen->collectionView();
    const QRect tile = view->visualRect(m_screen->model()->index(0, 0));
    QSignalSpy clicked(view, &QListView::clicked);
    // menuButtonRect derives the gear's rectangle from the tile's visual rect, so the click
    // follows the tile's laid-out size.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, ProjectCellDelegate::menuButtonRect(tile).center());
    // The menu can become visible only after the event loop runs, so it is looked up again inside
    // the wait below.
    QMenu* menu = m_screen->findChild<QMenu*>(QStringLiteral("projectMenu"));
    ASSERT_TRUE(waitFor([&] {
        menu = m_screen->findChild<QMenu*>(QStringLiteral("projectMenu"));
        return menu && menu->isVisible();
    }));
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(menuTitles(menu),
              QStringList({"Title", "Set Cover", "Reset Cover", "Statistics", "Settings", "Backup", "Delete"}));
    // "Delete" is drawn and marked as the board's is; the row above it is not.
    EXPECT_TRUE(action(menu, QStringLiteral("Delete"))->property(BoardMenus::DestructiveProperty).toBool());
    EXPECT_TRUE(drawnInRed(action(menu, QStringLiteral("Delete"))->icon()));
    EXPECT_FALSE(action(menu, QStringLiteral("Backup"))->property(BoardMenus::DestructiveProperty).toBool());
    EXPECT_FALSE(drawnInRed(action(menu, QStringLiteral("Backup"))->icon()));
    // Screenshots are written only when keepsScreenshots() is true; processEvents lets pending
    // paints finish before grab() copies the widgets.
    if (keepsScreenshots()) {
        QApplication::processEvents();
        m_screen->grab().save(screenshotPath(QStringLiteral("project-list-gear.png")));
        menu->grab().save(screenshotPath(QStringLiteral("project-gear-menu.png")));
    }
    // "Delete" reaches its question.
    const QPointer<QMenu> open(menu);
    action(menu, QStringLiteral("Delete"))->trigger();
    EXPECT_TRUE(waitFor([&] { return !Alert::presented().isEmpty(); })) << "deleting asked nothing";
    if (open)
        open->close();
}

// coverFromFile returns either PNG bytes or an error text. Pictures wider than 300 are scaled to
// 300 keeping their aspect: 1200 x 800 gives 300 x 200. A 200 x 100 picture is kept, and so is 300
// x 10, which is already 300 wide.
TEST_F(ProjectActionsTest, coverIsDecodedAtThreeHundredWideAndBadFilesGetTheirTexts)
{
    using Actions = ProjectActions;
    const Actions::Cover wide = Actions::coverFromFile(write(QStringLiteral("wide.png"), png(1200, 800)));
    ASSERT_TRUE(wide.error.isEmpty());
    EXPECT_EQ(QImage::fromData(wide.png).size(), QSize(300, 200));
    EXPECT_EQ(QImage::fromData(Actions::coverFromFile(write(QStringLiteral("s.png"), png(200, 100))).png).size(),
              QSize(200, 100));
    EXPECT_EQ(QImage::fromData(Actions::coverFromFile(write(QStringLiteral("e.png"), png(300, 10))).png).size(),
              QSize(300, 10));
    // The content decides, not the extension: text under a .png name is not an image, while an
    // empty file or a missing path is unreadable.
    EXPECT_EQ(Actions::coverFromFile(write(QStringLiteral("t.png"), "just words")).error, Actions::NotAnImageMessage);
    EXPECT_EQ(Actions::coverFromFile(write(QStringLiteral("empty.png"), "")).error, Actions::UnreadableFileMessage);
    EXPECT_EQ(Actions::coverFromFile(m_dir.filePath(QStringLiteral("missing.png"))).error,
              Actions::UnreadableFileMessage);
    // A header that promises 40000 × 40000 pixels is refused before anything is decoded.
    EXPECT_EQ(Actions::coverFromFile(write(QStringLiteral("huge.ppm"), "P6\n40000 40000\n255\nabc")).error,
              Actions::NotAnImageMessage);
    // The first 60 bytes of a 400 x 400 PNG: a truncated file counts as not an image rather than
    // unreadable.
    EXPECT_EQ(Actions::coverFromFile(write(QStringLiteral("cut.png"), png(400, 400).left(60))).error,
              Actions::NotAnImageMessage);
    // An SVG is no picture here, named as one or not; nor is one that would show a file of this computer.
    const QString secret = write(QStringLiteral("secret.png"), png(64, 64));
    // Three SVG forms, one of them carrying the path of the file written just above, each written
    // under a .png and then under a .svg name.
    for (const QByteArray& svg : {CraftedPictures::svg(), CraftedPictures::svg(secret),
                                  CraftedPictures::deflated(CraftedPictures::svg(), true)}) {
        EXPECT_EQ(Actions::coverFromFile(write(QStringLiteral("cover.png"), svg)).error, Actions::NotAnImageMessage);
        EXPECT_EQ(Actions::coverFromFile(write(QStringLiteral("cover.svg"), svg)).error, Actions::NotAnImageMessage);
    }
    // A GIF's cover is its whole screen, read at the cover's width.
    const Actions::Cover gif =
        Actions::coverFromFile(write(QStringLiteral("g.gif"), CraftedPictures::gifWithScreen(600, 90)));
    ASSERT_TRUE(gif.error.isEmpty());
    // A 600 x 90 screen read at width 300 is halved on both sides: 300 x 45.
    EXPECT_EQ(QImage::fromData(gif.png).size(), QSize(300, 45));
}

TEST_F(ProjectActionsTest, setCoverStoresThePictureAndRefusalLeavesTheProject)
{
    // The hook calls done synchronously, so setProjectCoverPicture has finished and saved by the
    // time it returns.
    DocumentPicker::setPickChooser([this](QWidget*, const QString&, const QStringList&, DocumentPicker::Done done) {
        done(write(QStringLiteral("cover.png"), png(1200, 800)));
    });
    m_screen->actions()->setProjectCoverPicture(m_projects[0]);
    EXPECT_EQ(QImage::fromData(m_projects[0]->image()).size(), QSize(300, 200));
    // The action saves on its own, leaving no unsaved changes in the context.
    EXPECT_FALSE(context()->hasChanges());
    // The cover the list's tile shows for the project.
    const auto shownCover = [this] {
        ProjectListModel* model = m_screen->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row);
            if (index.data(ProjectListModel::IdentifierRole).toString() == m_projects[0]->uniqueIdentifier())
                return index.data(ProjectListModel::CoverRole).value<QImage>();
        }
        return QImage();
    };
    // The list keeps the cover at the size its tile draws it: its middle is the picture's middle.
    const auto shownMiddle = [&] {
        const QImage cover = shownCover();
        // A null cover yields QRgb(0), which cannot equal the opaque colours it is compared
        // against, so a missing cover fails the check.
        return cover.isNull() ? QRgb(0) : cover.pixel(cover.width() / 2, cover.height() / 2);
    };
    EXPECT_EQ(shownMiddle(), QColor(Qt::darkCyan).rgb());
    // Another crop of the same photograph can come out at exactly the old cover's byte size: the list still
    // shows the new one.
    const QByteArray first = m_projects[0]->image();
    QByteArray sameSize;
    QColor other;
    // A colour of the same make as the first (two channels alike, one empty) packs into as many bytes.
    for (int level = 1; level < 256 && sameSize.isEmpty(); level += 3) {
        other = QColor(0, level, level);
        const QByteArray candidate = solidPng(1200, 800, other, QImage::Format_RGB32);
        const QByteArray stored = ProjectActions::coverFromFile(write(QStringLiteral("crop.png"), candidate)).png;
        // Same length, different bytes: a list telling covers apart by size alone would keep
        // showing the old picture here.
        if (stored.size() == first.size() && stored != first)
            sameSize = candidate;
    }
    ASSERT_FALSE(sameSize.isEmpty()) << "no picture gives a cover of the same byte size";
    // The new cover is stamped a moment after the first, as a writer's second choice always is.
    const QDateTime firstStamp = m_projects[0]->lastModified();
    // Spins until the clock has passed the first stamp, so the second save writes a strictly later
    // lastModified.
    ASSERT_TRUE(waitFor([&] { return QDateTime::currentDateTime() > firstStamp; }));
    DocumentPicker::setPickChooser(
        [this, sameSize](QWidget*, const QString&, const QStringList&, DocumentPicker::Done done) {
            done(write(QStringLiteral("crop.png"), sameSize));
        });
    m_screen->actions()->setProjectCoverPicture(m_projects[0]);
    // Both assertions confirm the crafted case really holds before the list is checked against it.
    ASSERT_EQ(m_projects[0]->image().size(), first.size());
    ASSERT_NE(m_projects[0]->image(), first);
    EXPECT_EQ(shownMiddle(), other.rgb()) << "the list kept showing the old cover";
    // A cover of another size written under the same stamp (as a restore that keeps the project's date does) is
    // shown too.
    const QDateTime sameStamp = m_projects[0]->lastModified();
    // A 30 x 20 picture, a size unlike the stored 300 x 200, left unsaved in the context.
    m_projects[0]->setImage(solidPng(30, 20, Qt::darkMagenta, QImage::Format_RGB32));
    // Putting the earlier stamp back makes this a change with an unchanged lastModified and
    // different image bytes.
    m_projects[0]->setLastModified(sameStamp);
    EXPECT_EQ(shownMiddle(), QColor(Qt::darkMagenta).rgb()) << "the list kept showing the old cover";
    // Rollback drops the unsaved magenta picture and stamp, so the saved crop is the image the
    // refused pick must leave alone.
    context()->rollback();
    const QByteArray before = m_projects[0]->image();
    DocumentPicker::setPickChooser([this](QWidget*, const QString&, const QStringList&, DocumentPicker::Done done) {
        done(write(QStringLiteral("notes.png"), "not a picture"));
    });
    m_screen->actions()->setProjectCoverPicture(m_projects[0]);
    // The refusal shows an alert synchronously, carrying the same message coverFromFile returns
    // for text content.
    ASSERT_NE(Alert::topmost(), nullptr);
    EXPECT_EQ(Alert::topmost()->message(), ProjectActions::NotAnImageMessage);
    EXPECT_EQ(m_projects[0]->image(), before);
}

// Asks first; the destructive first action empties the image, stamps the project and saves.
TEST_F(ProjectActionsTest, resetCoverAsksThenClearsAndStamps)
{
    m_screen->actions()->resetProjectCoverPicture(m_projects[0]);
    Alert* alert = Alert::topmost();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), QStringLiteral("Reset Cover Picture"));
    EXPECT_EQ(alert->actionTitles(), QStringList({"Reset", "Cancel"}));
    EXPECT_EQ(alert->actionStyle(0), AlertActionStyle::Destructive);
    alert->trigger(0);
    EXPECT_TRUE(m_projects[0]->image().isEmpty());
    // A stamp past the date in the assertion shows it was written now, not left at the old stamp
    // SetUp set.
    EXPECT_GT(m_projects[0]->lastModified(), QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    EXPECT_FALSE(context()->hasChanges());
}

TEST_F(ProjectActionsTest, statisticsAndSettingsRowsOpenTheSheetsOfThatProject)
{
    // Chosen from the tile's menu, as the writer does: the row must reach the project of that tile.
    const auto chooseRow = [this](int tile, const QString& title) {
        QMenu* menu = m_screen->showProjectMenu(m_screen->model()->index(tile, 0), QPoint(10, 10));
        ASSERT_NE(menu, nullptr);
        QAction* row = action(menu, title);
        ASSERT_NE(row, nullptr) << title.toStdString();
        row->trigger();
        menu->close();
    };
    // Identifiers are read from the model's rows 1 and 2, so the expectation matches whatever
    // project those tiles hold.
    const QString second = static_cast<Project*>(m_screen->model()->projectAt(1))->uniqueIdentifier();
    const QString third = static_cast<Project*>(m_screen->model()->projectAt(2))->uniqueIdentifier();
    ASSERT_NE(second, third);

    ASSERT_NO_FATAL_FAILURE(chooseRow(1, ProjectActions::StatisticsAction));
    // The sheet is presented wrapped in a NavigationController whose top controller is the
    // statistics screen.
    auto* navigation = qobject_cast<NavigationController*>(m_screen->presentedViewController());
    ASSERT_NE(navigation, nullptr);
    auto* statistics = qobject_cast<StatisticsViewController*>(navigation->topViewController());
    ASSERT_NE(statistics, nullptr);
    EXPECT_EQ(statistics->projectId(), second);
    // Dismissed without animation and waited for, so presentedViewController() is empty and the
    // next check reads the settings sheet, not this one.
    m_screen->presentedViewController()->dismiss(false);
    ASSERT_TRUE(waitFor([&] { return m_screen->presentedViewController() == nullptr; }));

    ASSERT_NO_FATAL_FAILURE(chooseRow(2, ProjectActions::SettingsAction));
    navigation = qobject_cast<NavigationController*>(m_screen->presentedViewController());
    ASSERT_NE(navigation, nullptr);
    auto* settings = qobject_cast<SettingsViewController*>(navigation->topViewController());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->projectId(), third);
}

TEST_F(ProjectActionsTest, projectDeletedMeanwhileOpensNeitherStatisticsNorSettings)
{
    // The menu was open on the tile while a sync removed the project.
    context()->deleteObject(m_projects[1]);
    // deleteObject marks the project deleted in the context without saving, like a change a sync
    // removed while the menu was open.
    ASSERT_TRUE(m_projects[1]->isDeleted());
    m_screen->actions()->projectStatistics(m_projects[1]);
    m_screen->actions()->projectSettings(m_projects[1]);
    // Runs the event loop for 20 ms, so a presentation queued for later would have appeared before
    // the check.
    runEventsFor(20);
    EXPECT_EQ(m_screen->presentedViewController(), nullptr);
}

TEST_F(ProjectActionsTest, backupFromTheMenuAndRestoreFromTheContextButton)
{
    const QString target = m_dir.filePath(QStringLiteral("Novel 1 backup.zip"));
    // The save-dialog hook checks that the suggested name begins with the project title followed
    // by -Backup-, then answers with target.
    DocumentPicker::setChooser([target](QWidget*, const QString& name, DocumentPicker::Done done) {
        EXPECT_TRUE(name.startsWith(QStringLiteral("Novel 1-Backup-")));
        done(target);
    });
    // backupFinished's first argument is the success flag checked below.
    QSignalSpy backedUp(m_screen->actions()->archiveManager(), &ArchiveManager::backupFinished);
    QMenu* menu = m_screen->showProjectMenu(m_screen->model()->index(0, 0), QPoint(10, 10));
    ASSERT_NE(menu, nullptr);
    action(menu, ProjectActions::BackupAction)->trigger();
    menu->close();
    ASSERT_TRUE(waitFor([&] { return backedUp.count() == 1; }));
    EXPECT_TRUE(backedUp.at(0).at(0).toBool());
    ASSERT_TRUE(QFile::exists(target));
    ASSERT_NE(Alert::topmost(), nullptr);
    // Dismisses the alert shown after the backup with its first action.
    Alert::topmost()->trigger(0);

    // The open-dialog hook returns the archive just written, so Restore reads it back.
    DocumentPicker::setPickChooser(
        [target](QWidget*, const QString&, const QStringList&, DocumentPicker::Done done) { done(target); });
    QMenu* restoreMenu = m_screen->contextButton()->menu();
    ASSERT_NE(restoreMenu, nullptr);
    // The context button's menu has the single Restore row.
    EXPECT_EQ(menuTitles(restoreMenu), QStringList({"Restore"}));
    QSignalSpy restored(m_screen->actions()->archiveManager(), &ArchiveManager::restoreFinished);
    restoreMenu->actions().first()->trigger();
    ASSERT_TRUE(waitFor([&] { return restored.count() == 1; }));
    EXPECT_TRUE(restored.at(0).at(0).toBool());
    // The restored project is added as a fourth row rather than replacing Novel 1.
    ASSERT_TRUE(waitFor([&] { return m_screen->model()->rowCount() == 4; }));
    FetchRequest request = Project::fetchRequest();
    // The restored project carries the archive's base name as its title, not Novel 1, and is
    // numbered 4, after the three existing projects.
    request.setPredicate(QStringLiteral("projectTitle == %@"), {QStringLiteral("Novel 1 backup")});
    const QList<ManagedObject*> found = context()->fetch(request);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(static_cast<Project*>(found[0])->displayOrder(), 4);
}
