/*
 * Tests BoardImportExport against a real store: the fixture makes a project with two folders, five
 * cards in the first, and a board whose place is read anew through a lambda on each call. The
 * hooks only record their names in m_calls, so each test can check the order in which the board
 * stopped and restarted listening, reloaded and refreshed. A test sets a document picker answer,
 * calls importRow or exportRow, waits on the finished signal's recorded result, and then reads the
 * store, the topmost alert and the file written. TearDown clears the pickers, dismisses every
 * alert left up and resets the progress indicator.
 */
#include "core/DbHelpersFixture.h"

#include "TestFiles.h"
#include "TestScreenshots.h"
#include "TestWait.h"
#include "board/BoardImportExport.h"
#include "core/DbHelpers.h"
#include "export/CardImporter.h"
#include "export/KUVDocPickerViewController.h"
#include "export/OpmlReader.h"
#include "platform/Alert.h"
#include "platform/Dispatch.h"
#include "platform/DocumentPicker.h"
#include "platform/NavigationController.h"
#include "platform/ProgressHud.h"
#include "platform/ViewController.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Set on the project in SetUp, so every helper call and place below finds it by this identifier.
const QString ProjectId = QStringLiteral("P");

} // namespace

class BoardImportExportTest : public DbHelpersFixture {
protected:
    void SetUp() override
    {
        addProject(QStringLiteral("Novel"))->setUniqueIdentifier(ProjectId);
        // The folders sit under the top at orders 1 and 2. Chapter's five cards take orders 1 to
        // 5, so a card imported into it takes order 6.
        m_folder = addFolder(ProjectId, ItemIds::Top, QStringLiteral("Chapter"), 1)->uniqueIdentifier();
        m_other = addFolder(ProjectId, ItemIds::Top, QStringLiteral("Other"), 2)->uniqueIdentifier();
        for (int i = 1; i <= 5; ++i)
            addItem(ProjectId, m_folder, ProjectItemTypes::Story, QStringLiteral("Card %1").arg(i), i);
        // Saved here so the store starts with nothing pending; the OPML test checks that the
        // import leaves it that way.
        ASSERT_NO_FATAL_FAILURE(save());
        // The title holds a colon and quotes: the export tests show the name offered for it as
        // "My: Chapter.csv", with the quotes dropped. The type is the one a plain text import
        // gives its card.
        m_place = {ProjectId, m_folder, QStringLiteral("My: \"Chapter\""), ProjectItemTypes::Location};
        BoardImportExport::Hooks hooks;
        hooks.stopObservingStoreChanges = [this] {
            m_calls << QStringLiteral("stop");
        };
        hooks.startObservingStoreChanges = [this] {
            m_calls << QStringLiteral("start");
        };
        hooks.reloadCards = [this] {
            m_calls << QStringLiteral("reloadCards");
        };
        // The flag is recorded through arg(), so a call with true reads "reloadBoard 1".
        hooks.reloadBoard = [this](bool end) {
            m_calls << QStringLiteral("reloadBoard %1").arg(end);
        };
        hooks.refreshSidebar = [this] {
            m_calls << QStringLiteral("sidebar");
        };
        m_board.resize(900, 700);
        // The place goes in as a lambda, so a change to m_place after the pick is seen. Since the
        // importer still fills Chapter, not Other, it must have kept the place it read at the
        // pick.
        m_io = std::make_unique<BoardImportExport>(
            &m_board, context(), [this] { return m_place; }, hooks);
        // The results land in optionals, so a wait can tell "not finished" from "failed". A test
        // that imports twice resets the optional in between.
        QObject::connect(m_io.get(), &BoardImportExport::importFinished, [this](bool ok) { m_imported = ok; });
        QObject::connect(m_io.get(), &BoardImportExport::exportFinished, [this](bool ok) { m_exported = ok; });
    }

    void TearDown() override
    {
        // An empty chooser takes out this test's answer, so no later test gets it. Button 0 closes
        // each alert still presented.
        DocumentPicker::setChooser({});
        DocumentPicker::setPickChooser({});
        for (Alert* alert : Alert::presented())
            alert->trigger(0);
        ProgressHud::reset();
    }

    QString write(const QString& name, const QByteArray& bytes) { return writeTestFile(m_dir, name, bytes); }

    // The panel answers with path; the board moves to the other folder right after the pick.
    void pick(const QString& path)
    {
        // The answer is given before the folder moves. The filters passed in are kept for the
        // plain text test to compare.
        DocumentPicker::setPickChooser(
            [this, path](QWidget*, const QString&, const QStringList& filters, DocumentPicker::Done done) {
                m_filters = filters;
                done(path);
                m_place.folderId = m_other;
            });
    }

    // Null when nothing is presented or the top of the presented navigation is not a format
    // chooser.
    KUVDocPickerViewController* chooser()
    {
        auto* navigation = qobject_cast<NavigationController*>(m_board.presentedViewController());
        return navigation ? qobject_cast<KUVDocPickerViewController*>(navigation->topViewController()) : nullptr;
    }

    ViewController m_board;
    QString m_folder;
    QString m_other;
    BoardImportExport::Place m_place;
    std::unique_ptr<BoardImportExport> m_io;
    QStringList m_calls;
    QStringList m_filters;
    std::optional<bool> m_imported;
    std::optional<bool> m_exported;
    QTemporaryDir m_dir;
};

TEST_F(BoardImportExportTest, choosersOfferTheirFormats)
{
    m_io->showImportChooser();
    ASSERT_NE(chooser(), nullptr);
    EXPECT_EQ(chooser()->formTitle(), BoardImportExport::ImportTitle);
    EXPECT_EQ(chooser()->formSubTitle(), QStringLiteral("Choose a document type to import"));
    ASSERT_EQ(chooser()->formats().size(), 1);
    ASSERT_EQ(chooser()->formats()[0].size(), 3);
    EXPECT_EQ(chooser()->formats()[0][0].formatDescription, QStringLiteral("For outlining applications"));
    EXPECT_EQ(chooser()->formats()[0][2].formatTitle, QStringLiteral("Plain Text"));
    // In the 350 x 450 sheet all three choices stand whole in view, two in the first row, none to scroll to.
    QListView* grid = chooser()->collectionView();
    // Where a row's tile lies in the grid's viewport; row 2 is Plain Text.
    const auto tile = [grid](int row) {
        return grid->visualRect(grid->model()->index(row, 0));
    };
    // The sheet may reach its size an event batch after it is presented, so the layout checks wait
    // for 350 x 450.
    ASSERT_TRUE(waitFor([&] { return chooser()->window()->size() == QSize(350, 450) && grid->isVisible(); }))
        << chooser()->window()->width() << " x " << chooser()->window()->height();
    EXPECT_TRUE(waitFor([&] {
        for (int row = 0; row < 3; ++row) {
            if (!grid->viewport()->rect().contains(tile(row)))
                return false;
        }
        return true;
    })) << "Plain Text at "
        << tile(2).top() << ".." << tile(2).bottom() << " of " << grid->viewport()->height();
    EXPECT_EQ(tile(1).top(), tile(0).top());
    EXPECT_GT(tile(2).top(), tile(0).bottom());
    EXPECT_EQ(tile(2).left(), tile(0).left());
    EXPECT_GE(tile(0).height(), tile(0).width()) << "tiles no lower than square";
    // Nothing to scroll, so no scroll bar takes width from the tiles.
    EXPECT_FALSE(grid->verticalScrollBar()->isVisible());
    EXPECT_EQ(grid->viewport()->width(), grid->width());
    // With no scroll bar the viewport is as wide as the grid, so the tile width follows from the
    // grid's width plus the inset.
    EXPECT_EQ(tile(0).width(),
              KUVDocPickerViewController::tileSize(grid->width() + KUVDocPickerViewController::Inset).width());
    EXPECT_EQ(grid->verticalScrollBar()->maximum(), 0);
    if (keepsScreenshots())
        grabInBothAppearances(m_board.presentedViewController()->window(), QStringLiteral("board-import-chooser"));
    chooser()->cancel();
    // The export chooser is opened only once the import one is gone, so chooser() finds the new
    // one.
    ASSERT_TRUE(waitFor([&] { return m_board.presentedViewController() == nullptr; }));
    m_io->showExportChooser();
    ASSERT_NE(chooser(), nullptr);
    EXPECT_EQ(chooser()->formTitle(), QStringLiteral("Export"));
    EXPECT_EQ(chooser()->formSubTitle(), QStringLiteral("Choose a document type to export"));
    ASSERT_EQ(chooser()->formats()[0].size(), 2);
    EXPECT_EQ(chooser()->formats()[0][1].formatTitle, QStringLiteral("CSV"));
    if (keepsScreenshots())
        grabInBothAppearances(m_board.presentedViewController()->window(), QStringLiteral("board-export-chooser"));
    chooser()->cancel();
}

TEST_F(BoardImportExportTest, outlineFollowsTheStoredChildrenOfThePickedFolder)
{
    // The inner card's summary picture is an SVG: it is left out, and the writer is told.
    const QByteArray svg =
        QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"9\"/>").toBase64();
    // The upper-case ending is accepted too.
    pick(write(QStringLiteral("outline.OPML"), "<opml><body><outline text=\"New\"><outline text=\"Inner\" "
                                               "_summaryImage=\"" +
                                                   svg + "\"/></outline></body></opml>"));
    m_io->importRow(BoardImportExport::ImportOpml);
    ASSERT_TRUE(waitFor([&] { return m_imported.has_value(); }));
    EXPECT_TRUE(*m_imported);
    ASSERT_NE(Alert::topmost(), nullptr);
    EXPECT_EQ(Alert::topmost()->title(), CardImporter::PicturesLeftOutTitle);
    EXPECT_EQ(Alert::topmost()->message(), BoardImportExport::PicturesLeftOutMessage.arg(1));
    // The alert is closed before the store is read.
    Alert::topmost()->trigger(0);
    const QList<ProjectItem*> items = DbHelpers::getFolderItems(context(), ProjectId, m_folder);
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items.last()->title(), QStringLiteral("New"));
    EXPECT_EQ(items.last()->displayOrder(), 6);
    EXPECT_EQ(DbHelpers::getFolderItemsCount(context(), ProjectId, m_other), 0u);
    // The card import path reloads cards and then refreshes the sidebar before listening to the
    // store again.
    EXPECT_EQ(m_calls, QStringList({"stop", "reloadCards", "sidebar", "start"}));
    EXPECT_FALSE(context()->hasChanges());
}

// An outline of thousands of cards is read and stored away from the window's thread: the window's events keep
// coming all the while (a timer's ticks never stop for long), and the cards appear whole at the end.
TEST_F(BoardImportExportTest, aLargeOutlineImportsWhileTheWindowKeepsItsEventsFlowing)
{
    // The 4000 cards each carry a two-line note, so reading and storing take long enough to show a
    // stalled thread.
    constexpr int cards = 4000;
    QByteArray outline = "<opml><body>";
    for (int i = 1; i <= cards; ++i)
        outline += "<outline text=\"Scene " + QByteArray::number(i) + "\" _note=\"She ran.&#10;The rain fell.\"/>";
    pick(write(QStringLiteral("large.opml"), outline + "</body></opml>"));
    // Made before the import starts, so its ticks span the whole import; the wait below allows 120
    // s on a loaded machine.
    ThreadStillness stillness;
    m_io->importRow(BoardImportExport::ImportOpml);
    ASSERT_TRUE(waitFor([&] { return m_imported.has_value(); }, 120000));
    stillness.stop();
    EXPECT_TRUE(*m_imported);
    EXPECT_EQ(DbHelpers::getFolderItemsCount(context(), ProjectId, m_other), 0u);
    EXPECT_EQ(DbHelpers::getFolderItemsCount(context(), ProjectId, m_folder), 5u + cards);
    // Reading and storing thousands of cards takes far longer than the window may stand still.
    EXPECT_LT(stillness.longestMs(), 1000) << "the import took " << stillness.wholeMs() << " ms";
}

TEST_F(BoardImportExportTest, brokenOutlineShowsErrorAndAddsNothing)
{
    // The outline and body are left unclosed, so the reader fails and nothing is stored.
    pick(write(QStringLiteral("bad.opml"), "<opml><body><outline text=\"x\"></body>"));
    m_io->importRow(BoardImportExport::ImportOpml);
    ASSERT_TRUE(waitFor([&] { return m_imported.has_value(); }));
    EXPECT_FALSE(*m_imported);
    ASSERT_NE(Alert::topmost(), nullptr);
    EXPECT_EQ(Alert::topmost()->title(), BoardImportExport::ErrorTitle);
    EXPECT_EQ(DbHelpers::getFolderItemsCount(context(), ProjectId, m_folder), 5u);
    EXPECT_TRUE(m_calls.contains(QStringLiteral("start")));

    // The writer reads why, below the usual words.
    Alert::topmost()->trigger(0);
    // Reset so that the wait below sees the second import's result, not the first's.
    m_imported.reset();
    // Three hundred nested outlines trip the reader's depth limit. The alert's message joins the
    // usual words and the reader's reason with "\r\n".
    const QByteArray deep = "<opml><body>" + QByteArray("<outline>").repeated(300) +
                            QByteArray("</outline>").repeated(300) + "</body></opml>";
    pick(write(QStringLiteral("deep.opml"), deep));
    m_io->importRow(BoardImportExport::ImportOpml);
    ASSERT_TRUE(waitFor([&] { return m_imported.has_value(); }));
    EXPECT_FALSE(*m_imported);
    ASSERT_NE(Alert::topmost(), nullptr);
    EXPECT_EQ(Alert::topmost()->message(),
              BoardImportExport::UnreadableOutlineMessage + QStringLiteral("\r\n") + OpmlReader::TooDeepMessage);
    EXPECT_EQ(DbHelpers::getFolderItemsCount(context(), ProjectId, m_folder), 5u);
}

TEST_F(BoardImportExportTest, upperCaseTextFileBecomesCardOfTheFilteredType)
{
    pick(write(QStringLiteral("NOTES.TXT"), "A quiet inn by the road."));
    m_io->importRow(BoardImportExport::ImportPlainText);
    // Checked before any wait: the pick chooser has already been called within importRow.
    EXPECT_EQ(m_filters, BoardImportExport::nameFilters(BoardImportExport::ImportPlainText));
    ASSERT_TRUE(waitFor([&] { return m_imported.has_value(); }));
    EXPECT_TRUE(*m_imported);
    const QList<ProjectItem*> items = DbHelpers::getFolderItems(context(), ProjectId, m_folder);
    ASSERT_EQ(items.size(), 6);
    EXPECT_EQ(items.last()->itemType(), ProjectItemTypes::Location);
    EXPECT_EQ(items.last()->displayOrder(), 6);
    // A text card reloads the board and restarts listening before the sidebar is refreshed, unlike
    // the OPML order.
    EXPECT_EQ(m_calls, QStringList({"stop", "reloadBoard 1", "start", "sidebar"}));
}

// A long file is read away from the window's thread: while it is, the window paints and the indicator turns, and
// the card arrives in the folder once the reading is done.
TEST_F(BoardImportExportTest, aCardImportLeavesTheWindowPaintingUntilTheCardArrives)
{
    pick(write(QStringLiteral("long.txt"), "A long night at the inn."));
    m_board.show();
    // The semaphore starts at zero, so the next dispatched wait blocks the reading until the test
    // releases it.
    auto reading = std::make_shared<QSemaphore>(0);
    Dispatch::holdNextWait(reading);
    // Whatever fails below, the reading is let go and no gate is left for other work.
    const auto letGo = qScopeGuard([reading] {
        reading->release();
        Dispatch::holdNextWait(nullptr);
    });
    m_io->importRow(BoardImportExport::ImportPlainText);
    // The import has begun once the board stopped listening to the store.
    ASSERT_TRUE(waitFor([&] { return !m_calls.isEmpty(); }));
    ASSERT_TRUE(waitFor([] { return ProgressHud::isVisible() && ProgressHud::view(); }));
    // Two grabs that differ show that the indicator repaints while the reading is held.
    const QImage first = ProgressHud::view()->grab().toImage();
    EXPECT_TRUE(waitFor([&] { return ProgressHud::view()->grab().toImage() != first; })) << "the indicator stood still";
    EXPECT_FALSE(m_imported.has_value());
    // Only "stop" so far: nothing is reloaded or stored until the reading is let go.
    EXPECT_EQ(m_calls, QStringList{QStringLiteral("stop")});
    EXPECT_EQ(DbHelpers::getFolderItemsCount(context(), ProjectId, m_folder), 5u);
    reading->release();
    ASSERT_TRUE(waitFor([&] { return m_imported.has_value(); }));
    EXPECT_TRUE(*m_imported);
    EXPECT_EQ(DbHelpers::getFolderItemsCount(context(), ProjectId, m_folder), 6u);
    EXPECT_EQ(m_calls, QStringList({"stop", "reloadBoard 1", "start", "sidebar"}));
    EXPECT_TRUE(waitFor([] { return !ProgressHud::isActive(); })) << "the indicator stayed";
}

TEST_F(BoardImportExportTest, aFileTooLargeForACardSaysSoAndAddsNothing)
{
    const QString path = write(QStringLiteral("huge.txt"), QByteArray());
    // The resize fills the empty file up to one byte past the card limit.
    ASSERT_TRUE(QFile::resize(path, CardImporter::MaxFileBytes + 1));
    pick(path);
    m_io->importRow(BoardImportExport::ImportPlainText);
    ASSERT_TRUE(waitFor([&] { return m_imported.has_value(); }));
    EXPECT_FALSE(*m_imported);
    ASSERT_NE(Alert::topmost(), nullptr);
    EXPECT_EQ(Alert::topmost()->message(), CardImporter::UnreadableMessage + CardImporter::TooLargeReason);
    EXPECT_EQ(DbHelpers::getFolderItemsCount(context(), ProjectId, m_folder), 5u);
    // The store was stopped and restarted, but with no card added the board is not reloaded and
    // the sidebar is not refreshed.
    EXPECT_EQ(m_calls, QStringList({"stop", "start"}));
    EXPECT_TRUE(waitFor([] { return !ProgressHud::isActive(); })) << "the indicator stayed";
}

TEST_F(BoardImportExportTest, otherEndingIsRefusedWithTheMessage)
{
    // The .docx ending is refused before any reading starts. The result is there without a wait,
    // and no hook is called, so the store was never stopped.
    pick(write(QStringLiteral("novel.docx"), "PK"));
    m_io->importRow(BoardImportExport::ImportRtf);
    ASSERT_TRUE(m_imported.has_value());
    EXPECT_FALSE(*m_imported);
    ASSERT_NE(Alert::topmost(), nullptr);
    EXPECT_EQ(Alert::topmost()->message(),
              QStringLiteral("Unable to import the specified file.\r\nOnly RTF, Plain Text and OPML files may be "
                             "imported."));
    EXPECT_TRUE(m_calls.isEmpty());
}

TEST_F(BoardImportExportTest, exportOffersTheFolderUnderItsTitleAndStagesPrivately)
{
    QString suggested;
    const QString target = m_dir.filePath(QStringLiteral("chosen.csv"));
    // The chooser moves the place before it answers. The file is still named after the place's
    // title and filled from Chapter, as the Card 1 row shows.
    DocumentPicker::setChooser([&](QWidget*, const QString& name, DocumentPicker::Done done) {
        suggested = name;
        m_place.folderId = m_other;
        done(target);
    });
    m_io->exportRow(BoardImportExport::ExportCsv);
    ASSERT_TRUE(waitFor([&] { return m_exported.has_value(); }));
    EXPECT_TRUE(*m_exported);
    EXPECT_EQ(suggested, QStringLiteral("My: Chapter.csv"));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("Story,\"Card 1\",\"\"\n"));
    // Gone while the export waits, it writes nothing and leaves no progress on screen.
    m_io->exportRow(BoardImportExport::ExportOpml);
    m_io.reset();
    ASSERT_TRUE(waitFor([] { return !ProgressHud::isActive(); }));
}

TEST_F(BoardImportExportTest, aFolderWithoutCardsIsOfferedAsAnEmptyTable)
{
    QString offered;
    const QString target = m_dir.filePath(QStringLiteral("empty.csv"));
    DocumentPicker::setChooser([&](QWidget*, const QString& name, DocumentPicker::Done done) {
        offered = name;
        done(target);
    });
    // Other holds no cards: the export still succeeds, with no alert and a zero-byte file. The
    // title is unchanged, so the name offered is the same.
    m_place.folderId = m_other;
    m_io->exportRow(BoardImportExport::ExportCsv);
    ASSERT_TRUE(waitFor([&] { return m_exported.has_value(); }));
    EXPECT_TRUE(*m_exported);
    EXPECT_EQ(offered, QStringLiteral("My: Chapter.csv"));
    EXPECT_TRUE(Alert::presented().isEmpty());
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.size(), 0);
}

TEST_F(BoardImportExportTest, aCopyThatCannotBeMadeShowsTheError)
{
    DocumentPicker::setChooser([&](QWidget*, const QString&, DocumentPicker::Done done) {
        // The chosen path lies in a folder that does not exist, so the copy to it fails and the
        // export reports failure.
        done(m_dir.filePath(QStringLiteral("no such folder/chosen.csv")));
    });
    m_io->exportRow(BoardImportExport::ExportCsv);
    ASSERT_TRUE(waitFor([&] { return m_exported.has_value(); }));
    EXPECT_FALSE(*m_exported);
    ASSERT_NE(Alert::topmost(), nullptr);
    EXPECT_EQ(Alert::topmost()->message(), BoardImportExport::ExportFailedMessage);
}
