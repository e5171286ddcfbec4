#include "BoardTestFixture.h"
#include "TestFiles.h"
#include "board/BoardImportExport.h"
#include "board/CardGridMetrics.h"
#include "platform/DocumentPicker.h"

#include <QScrollBar>
#include <optional>

namespace {

// The board of a long folder keeps the writer's place whenever its grid is laid out again.
class BoardScrollAnchorTest : public BoardTestFixture {
protected:
    void appear() { ViewController::transitionAppearance(board, true, false); }
    // Story cards after the seeded items, up to total in the root folder.
    void fillRootTo(int total)
    {
        const int seeded = int(DbHelpers::getFolderItems(context(), project, ItemIds::Top).size());
        for (int i = seeded; i < total; ++i)
            add(ProjectItemTypes::Story, QStringLiteral("Scene %1").arg(i), i + 100);
        context()->save();
    }
};

// Whether the card at row stands wholly inside the grid's viewport.
bool wholeInView(const PvCardViewController* board, int row)
{
    const QListView* view = board->collectionView();
    return view->viewport()->rect().contains(view->visualRect(board->model()->index(row)));
}

// The first card whose middle is at or below the top of the grid: the card a writer reads first.
int firstCardInView(const PvCardViewController* board)
{
    const QListView* view = board->collectionView();
    for (int row = 0; row < board->model()->rowCount(); ++row) {
        if (view->visualRect(board->model()->index(row)).center().y() >= 0)
            return row;
    }
    return -1;
}

// Resizes the board until the grid's viewport has the size asked for; true once it has.
bool resizeViewport(PvCardViewController* board, QSize size)
{
    QListView* view = board->collectionView();
    return waitFor([&] {
        const QSize now = view->viewport()->size();
        if (now != size)
            board->resize(board->size() + size - now);
        return view->viewport()->size() == size;
    });
}

TEST_F(BoardScrollAnchorTest, lastRowOfAnOutlineImportedIntoTheBoardIsWholeAtTheScrollBarsEnd)
{
    QByteArray outline = "<opml version=\"1.0\"><body>";
    for (int i = 1; i <= 2000; ++i)
        outline += QStringLiteral("<outline text=\"Scene %1\" _note=\"Rain on the harbour wall.\"/>").arg(i).toUtf8();
    outline += "</body></opml>";
    const QString path = writeTestFile(dir, QStringLiteral("Novel.opml"), outline);
    DocumentPicker::setPickChooser(
        [path](QWidget*, const QString&, const QStringList&, DocumentPicker::Done done) { done(path); });
    UserDefaults::standard().setValue(PvCardViewController::PrefCompactCards, true);
    QListView* view = board->collectionView();
    QScrollBar* bar = view->verticalScrollBar();
    int order = 40;
    for (const QSize size : {QSize(1024, 700), QSize(1600, 1000), QSize(2560, 1440)}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        // An empty folder of its own each time, filled by the import while the board shows it.
        board->setCurrentFolderId(add(ProjectItemTypes::Folder, QStringLiteral("Book"), ++order)->uniqueIdentifier());
        context()->save();
        board->resize(size);
        board->show();
        appear();
        ASSERT_EQ(board->model()->rowCount(), 0);
        // The writer's drag reaches the scroll bar's end as soon as the cards show, before the board's next turn.
        std::optional<bool> lastRowWhole;
        const QMetaObject::Connection atEnd =
            QObject::connect(board->importExport(), &BoardImportExport::importFinished, board, [&] {
                bar->setValue(bar->maximum());
                lastRowWhole = board->model()->rowCount() == 2000 && wholeInView(board, 1999);
            });
        board->importExport()->importRow(BoardImportExport::ImportOpml);
        const bool finished = waitFor([&] { return lastRowWhole.has_value(); }, 60000);
        QObject::disconnect(atEnd);
        ASSERT_TRUE(finished);
        EXPECT_TRUE(*lastRowWhole) << "the last card at " << view->visualRect(board->model()->index(1999)).top()
                                   << " of a viewport " << view->viewport()->height() << " high";
        // The whole row: the last card stands level with the first card of its row.
        const int columns = CardGridMetrics::columns();
        EXPECT_TRUE(wholeInView(board, 2000 - columns + (2000 % columns == 0 ? 0 : columns - 2000 % columns)));
        // And it stays so once the board has settled.
        for (int turn = 0; turn < 10; ++turn)
            QCoreApplication::processEvents();
        bar->setValue(bar->maximum());
        EXPECT_TRUE(wholeInView(board, 1999));
        ViewController::transitionAppearance(board, false, false);
    }
    DocumentPicker::setPickChooser({});
}

TEST_F(BoardScrollAnchorTest, cardSizeKeepsTheFirstCardInViewAndANewFilterOpensAtItsTop)
{
    fillRootTo(2000);
    UserDefaults::standard().setValue(PvCardViewController::PrefCompactCards, true);
    board->show();
    appear();
    ASSERT_TRUE(resizeViewport(board, QSize(1560, 900)));
    ASSERT_EQ(board->model()->rowCount(), 2000);
    QListView* view = board->collectionView();
    QScrollBar* bar = view->verticalScrollBar();

    // At the end of the board, compact to large and back: the card read first stays in view.
    bar->setValue(bar->maximum());
    int first = firstCardInView(board);
    ASSERT_GT(first, 1900);
    board->setCompactCards(false);
    EXPECT_TRUE(wholeInView(board, first))
        << "card " << first << " at " << view->visualRect(board->model()->index(first)).top();
    first = firstCardInView(board);
    board->setCompactCards(true);
    EXPECT_TRUE(wholeInView(board, first));

    // In the middle, the card read first stays in the top row however often the size changes.
    view->scrollTo(board->model()->index(1000), QAbstractItemView::PositionAtTop);
    first = firstCardInView(board);
    ASSERT_GE(first, 1000 - CardGridMetrics::columns());
    for (const bool compact : {false, true, false}) {
        board->setCompactCards(compact);
        EXPECT_TRUE(wholeInView(board, first)) << compact;
        EXPECT_LT(view->visualRect(board->model()->index(first)).top(), view->gridSize().height()) << compact;
    }

    // Another filter chosen at the end of the board opens at its first card.
    bar->setValue(bar->maximum());
    QSignalSpy reloaded(board, &PvCardViewController::boardReloaded);
    board->setItemFilter(ProjectItemTypes::Story);
    ASSERT_TRUE(waitFor([&] { return reloaded.count() >= 1; }));
    ASSERT_GT(board->model()->rowCount(), 1900);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(wholeInView(board, 0));
}

TEST_F(BoardScrollAnchorTest, selectedCardStaysInViewWhenTheBoardIsResized)
{
    fillRootTo(2000);
    UserDefaults::standard().setValue(PvCardViewController::PrefCompactCards, true);
    board->show();
    appear();
    ASSERT_TRUE(resizeViewport(board, QSize(1560, 900)));
    QListView* view = board->collectionView();
    // Card 1200 chosen with the keyboard, at the bottom of the grid.
    const QModelIndex chosen = board->model()->index(1200);
    view->setFocus();
    view->setCurrentIndex(chosen);
    view->scrollTo(chosen, QAbstractItemView::PositionAtBottom);
    ASSERT_TRUE(wholeInView(board, 1200));
    ASSERT_TRUE(view->selectionModel()->isSelected(chosen));
    // Narrower: fewer columns push the card further down. Then shorter, and then wider again. The cells follow
    // each new width.
    for (const QSize size : {QSize(1000, 900), QSize(1000, 560), QSize(2200, 560)}) {
        ASSERT_TRUE(resizeViewport(board, size));
        EXPECT_TRUE(wholeInView(board, 1200))
            << size.width() << " x " << size.height() << ": card at " << view->visualRect(chosen).top();
        const CardGridMetrics::Result grid =
            CardGridMetrics::compute(CardGridMetrics::widthForViewport(size.width()), true, true);
        EXPECT_EQ(view->gridSize().width(), grid.cellWidth + CardGridMetrics::DesktopSpacing) << size.width();
    }
    // The last card chosen at the end of the board: a lower board alone keeps it in view too.
    const QModelIndex last = board->model()->index(1999);
    view->setCurrentIndex(last);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    ASSERT_TRUE(wholeInView(board, 1999));
    ASSERT_TRUE(resizeViewport(board, QSize(2200, 400)));
    EXPECT_TRUE(wholeInView(board, 1999)) << view->visualRect(last).top();
}

} // namespace
