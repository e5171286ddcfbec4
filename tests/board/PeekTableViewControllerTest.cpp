/*
 * Drives a real PeekTableViewController, built by PeekFixture's makePanel, through Google Test and
 * QTest to check its list of card sections: the order of sections, leaving out the edited card,
 * reading rows only for folders that are painted, filtering, switching projects, opening cards,
 * and showing the panel as a side menu over an editor. The fixture installs the class's static
 * open-card hook so every open request lands in `opened` instead of opening an editor. Helpers
 * read section headers and card titles back through PeekListModel's indexForHeader and
 * indexForCard. Most tests call show() first, since rows are read only when the list paints.
 * Teardown clears the hook and flushes deferred deletes.
 */
#include "PeekFixture.h"
#include "board/PeekListModel.h"
#include "board/PeekPanelLink.h"
#include "core/DbHelpers.h"
#include "editors/CardEditorFields.h"
#include "editors/NoResignTextField.h"
#include "editors/PeekCellView.h"
#include "platform/SideMenuNavigationController.h"

#include "TestScreenshots.h"
#include "TestWait.h"
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Joins gtest's fixture with PeekFixture, which supplies store, cardProps, departure, addItem and
// makePanel. Every helper dereferences panel, so a test must call show() or assign makePanel()
// before using one.
class PeekTableViewControllerTest : public ::testing::Test, public PeekFixture {
protected:
    PeekTableViewControllerTest()
    {
        // The hook is static on the class, so it is set for each test here. Each request, from a
        // click or from Return, is appended to opened, and tests inspect it there.
        PeekTableViewController::setOpenCardHook([this](const PeekCardRequest& request) { opened.append(request); });
    }
    ~PeekTableViewControllerTest() override
    {
        // The hook is reset before the panel goes so that no later test or stray event can call a
        // lambda holding this fixture's pointer.
        PeekTableViewController::setOpenCardHook({});
        panel.reset();
        // Runs the deleteLater calls queued by the panel or its children now, before the fixture's
        // bases and store are destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void show(QSize size = {400, 700})
    {
        panel = makePanel();
        panel->resize(size);
        panel->show();
        ViewController::transitionAppearance(panel.get(), true, false);
        panel->activateWindow();
        // ASSERT inside a void helper only returns from the helper. Callers that must stop on
        // failure wrap show() in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(waitFor([this] { return panel->isActiveWindow(); }));
        // The list paints what is on screen, reading those folders' cards.
        panel->grab();
    }

    // The field is focused first, which lets tests check that focus survives filtering. The keys
    // then reach the panel as real typing.
    void type(const QString& text)
    {
        panel->filterTextField()->setFocus();
        QTest::keyClicks(panel->filterTextField(), text);
    }

    // Each header's display text is the folder's path, for example "Act One > Chapter 1", or "Top
    // Level".
    QStringList sectionPaths() const
    {
        QStringList paths;
        PeekListModel* model = panel->model();
        for (int section = 0; section < model->sectionCount(); ++section)
            paths << model->data(model->indexForHeader(section)).toString();
        return paths;
    }

    // rowsInSection counts only card rows, so the section's header is not in the result.
    QStringList titlesIn(int section) const
    {
        QStringList titles;
        PeekListModel* model = panel->model();
        for (int row = 0; row < model->rowsInSection(section); ++row)
            titles << model->data(model->indexForCard(section, row)).toString();
        return titles;
    }

    // Every card title shown, section by section.
    QStringList allTitles() const
    {
        QStringList titles;
        for (int section = 0; section < panel->model()->sectionCount(); ++section)
            titles << titlesIn(section);
        return titles;
    }

    // scrollTo comes first because an off-screen row has an empty visualRect. If the row is still
    // hidden, the ASSERT stops the helper before a click lands on the wrong place.
    void clickCard(int section, int row)
    {
        const QModelIndex index = panel->model()->indexForCard(section, row);
        ASSERT_TRUE(index.isValid());
        panel->tableView()->scrollTo(index);
        const QRect rect = panel->tableView()->visualRect(index);
        ASSERT_FALSE(rect.isEmpty());
        QTest::mouseClick(panel->tableView()->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Matches on the exact action text and returns nullptr when no action has that title.
    QAction* menuAction(const QString& title) const
    {
        for (QAction* action : panel->projectMenu()->actions()) {
            if (action->text() == title)
                return action;
        }
        return nullptr;
    }

    // Owns the panel between show() and teardown. Some tests use their own panel instead and leave
    // this one empty.
    std::unique_ptr<PeekTableViewController> panel;
    // Every open request the hook received, in order.
    QList<PeekCardRequest> opened;
};

// --- Sections

TEST_F(PeekTableViewControllerTest, topLevelComesFirstThenFoldersDepthFirstByPath)
{
    show();
    // The fixture's folders expand depth first, so Chapter 1 comes right after its parent, Act
    // One, and before Act Two.
    EXPECT_EQ(sectionPaths(), (QStringList{"Top Level", "Act One", "Act One > Chapter 1", "Act Two", "Empty"}));
    EXPECT_EQ(titlesIn(0), (QStringList{"Lighthouse", "Storm"}));
    // A folder with no cards still gets its header, with zero card rows under it.
    EXPECT_EQ(titlesIn(4), QStringList());
}

TEST_F(PeekTableViewControllerTest, editedCardIsNeverListedInItsFolder)
{
    show();
    // Departure is the panel's current object, so Arrival is the only card left in Act One.
    EXPECT_EQ(titlesIn(1), QStringList{"Arrival"});
    EXPECT_FALSE(allTitles().contains("Departure"));
}

TEST_F(PeekTableViewControllerTest, editedCardIsNeverListedInFilterResults)
{
    show();
    type("keeper");
    ASSERT_TRUE(panel->filtering());
    EXPECT_FALSE(allTitles().contains("Departure"));
    EXPECT_EQ(allTitles(), (QStringList{"Lighthouse", "Keeper's Daughter"}));
}

TEST_F(PeekTableViewControllerTest, editedCardSetAfterRowsWereReadIsDroppedFromThem)
{
    show();
    ASSERT_TRUE(allTitles().contains("Arrival"));
    // Changing the current object to A1 after rows were read must hide Arrival and bring Departure
    // back at once, without reopening the panel.
    panel->setCurrentObject(DbHelpers::getItem(store.context(), QStringLiteral("A1")));
    EXPECT_FALSE(allTitles().contains("Arrival"));
    EXPECT_TRUE(allTitles().contains("Departure"));
}

TEST_F(PeekTableViewControllerTest, rowsAreReadOnlyForFoldersOnScreen)
{
    // Adds 40 folders under the top level, each with 5 idea cards, so the list is far taller than
    // the window.
    for (int folder = 0; folder < 40; ++folder) {
        const QString folderId = QStringLiteral("M%1").arg(folder);
        addItem(folderId, QStringLiteral("P1"), ItemIds::Top, ProjectItemTypes::Folder, "More", 10 + folder);
        for (int card = 0; card < 5; ++card)
            addItem(QStringLiteral("%1-%2").arg(folderId).arg(card), QStringLiteral("P1"), folderId,
                    ProjectItemTypes::Idea, "Filler", card + 1);
    }
    store.context()->save();
    show({400, 500});
    // items() maps a folder id to the cards read for it, so its size is the number of folders read
    // so far.
    const qsizetype readAtOpen = panel->items().size();
    EXPECT_GT(readAtOpen, 0);
    // 45 folders of 6 rows and more cannot all fit in 500 points.
    EXPECT_LT(readAtOpen, 15);
    EXPECT_FALSE(panel->items().contains(QStringLiteral("M39")));
    // Scrolling alone reads nothing. The grab paints the rows now on screen, and that is what
    // reads M39's five cards.
    panel->tableView()->scrollToBottom();
    panel->grab();
    EXPECT_TRUE(panel->items().contains(QStringLiteral("M39")));
    EXPECT_EQ(panel->items().value(QStringLiteral("M39")).size(), 5);
}

TEST_F(PeekTableViewControllerTest, filterMatchingManyFoldersReadsOnlyThoseOnScreen)
{
    for (int folder = 0; folder < 40; ++folder) {
        const QString folderId = QStringLiteral("M%1").arg(folder);
        addItem(folderId, QStringLiteral("P1"), ItemIds::Top, ProjectItemTypes::Folder, "More", 10 + folder);
        for (int card = 0; card < 5; ++card)
            addItem(QStringLiteral("%1-%2").arg(folderId).arg(card), QStringLiteral("P1"), folderId,
                    ProjectItemTypes::Idea, "Filler", card + 1, " filler");
    }
    store.context()->save();
    show({400, 500});
    type("fill");
    panel->grab();
    // Only the 40 filler folders match "fill", so no fixture folder is left as a section.
    ASSERT_EQ(panel->model()->sectionCount(), 40);
    // filteredItems is the filter's cache, keyed by folder like items(), and it too is filled only
    // for painted sections.
    const qsizetype read = panel->model()->filteredItems().size();
    EXPECT_GT(read, 0);
    EXPECT_LT(read, 15);
    panel->tableView()->scrollToBottom();
    panel->grab();
    EXPECT_EQ(panel->model()->filteredItems().value(QStringLiteral("M39")).size(), 5);
}

TEST_F(PeekTableViewControllerTest, cardAddedAfterCountingStillGetsItsRow)
{
    show({400, 700});
    // F4 is the Empty folder, section 4. Its card count was taken at show(), and reloadFolder
    // rereads that one folder so the late card still gets its row.
    addItem(QStringLiteral("F4-new"), QStringLiteral("P1"), QStringLiteral("F4"), ProjectItemTypes::Idea, "Late", 1);
    store.context()->save();
    panel->reloadFolder(QStringLiteral("F4"));
    EXPECT_EQ(titlesIn(4), QStringList{"Late"});
}

// --- Filtering

TEST_F(PeekTableViewControllerTest, filterKeepsOnlyFoldersWithMatchesInFolderOrder)
{
    show();
    type("keep");
    ASSERT_TRUE(panel->filtering());
    // Only Top Level (Lighthouse) and Act Two (Keeper's Daughter) match. Act One, Chapter 1 and
    // Empty drop out, and the rest keep folder order.
    EXPECT_EQ(sectionPaths(), (QStringList{"Top Level", "Act Two"}));
    EXPECT_EQ(titlesIn(1), QStringList{"Keeper's Daughter"});
}

TEST_F(PeekTableViewControllerTest, cellShowsTheCardsTitleAndSummaryEndingAtWholeLines)
{
    // The first configureCell passes no card. The cell is then sized to its own cellHeight, so the
    // summary is laid out against the label's real width and height.
    panel = makePanel();
    PeekCellView cell;
    panel->configureCell(&cell, nullptr);
    cell.resize(400, cell.cellHeight());
    panel->configureCell(&cell, departure);
    EXPECT_EQ(cell.cardTitleView()->text(), departure->title());
    // Line breaks are turned back into spaces because the label may wrap a short summary across
    // its two lines.
    EXPECT_EQ(cell.cardSummaryView()->text().replace(QLatin1Char('\n'), QLatin1Char(' ')), departure->summary())
        << "a summary the two lines hold is shown whole";
    // A summary longer than the cell's two lines ends with the last whole line that fits, cut with "…".
    departure->setSummary(
        QStringLiteral("The ferry left before the light came up over the harbour, and she stood at the "
                       "rail and did not look back at the keeper's house, nor at the gulls, nor at "
                       "the long grey line of the breakwater where her father had once stood."));
    panel->configureCell(&cell, departure);
    QLabel* summary = cell.cardSummaryView();
    const QStringList lines = summary->text().split(QLatin1Char('\n'));
    // The long summary must fill exactly SummaryLines lines, and the last one carries the
    // ellipsis.
    ASSERT_EQ(lines.size(), PeekCellView::SummaryLines);
    EXPECT_TRUE(departure->summary().startsWith(lines.first()));
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("\u2026")));
    // Each line has to fit the label's width, and all lines together have to fit its height, so no
    // line is drawn half cut.
    const QFontMetrics metrics(summary->font());
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), summary->contentsRect().width()) << line.toStdString();
    EXPECT_LE(lines.size() * metrics.lineSpacing(), summary->contentsRect().height()) << "no line is cut through";
}

TEST_F(PeekTableViewControllerTest, headersAndCardsLeaveThePainterAsTheyFoundIt)
{
    // ASSERT_NO_FATAL_FAILURE stops the test here if show() could not activate the window.
    ASSERT_NO_FATAL_FAILURE(show());
    QAbstractItemDelegate* delegate = panel->tableView()->itemDelegate();
    int headers = 0;
    // The model is one flat list in which headers and cards are interleaved. RowKindRole tells the
    // two kinds apart.
    for (int row = 0; row < panel->model()->rowCount(); ++row) {
        const QModelIndex index = panel->model()->index(row, 0);
        const bool header =
            index.data(PeekListModel::RowKindRole).toInt() == int(PeekListModel::RowKind::Header);
        headers += header;
        SCOPED_TRACE(row);
        // Each row is painted into its own image with a red pen and a 9 point Courier font set.
        // After paint, the delegate must have restored both.
        QImage painted(400, 80, QImage::Format_ARGB32);
        QPainter painter(&painted);
        painter.setPen(Qt::red);
        painter.setFont(QFont(QStringLiteral("Courier"), 9));
        const QFont font = painter.font();
        QStyleOptionViewItem option;
        option.initFrom(panel->tableView());
        option.rect = painted.rect();
        delegate->paint(&painter, option, index);
        EXPECT_EQ(painter.pen().color(), QColor(Qt::red));
        EXPECT_EQ(painter.font(), font);
    }
    // Both checks together make sure that at least one header and at least one card went through
    // the delegate.
    EXPECT_GT(headers, 0);
    EXPECT_GT(panel->model()->rowCount(), headers);
}

TEST_F(PeekTableViewControllerTest, filterFieldKeepsFocusWhileTyping)
{
    show();
    // One letter is enough to start filtering. The field must keep focus even though the model is
    // rebuilt under it.
    type("k");
    ASSERT_TRUE(panel->filtering());
    EXPECT_TRUE(panel->filterTextField()->hasFocus());
    type("eeper");
    EXPECT_TRUE(panel->filterTextField()->hasFocus());
    EXPECT_EQ(panel->filterTextField()->text(), QStringLiteral("keeper"));
    EXPECT_TRUE(panel->filterTextField()->canResign());
    // A typed filter is cleared with one click.
    EXPECT_TRUE(panel->filterTextField()->isClearButtonEnabled());
}

TEST_F(PeekTableViewControllerTest, blankFilterShowsTheWholeListAgain)
{
    show();
    type("keeper");
    ASSERT_TRUE(panel->filtering());
    // selectAll lets the typed spaces replace "keeper", so the field holds only whitespace, which
    // counts as no filter.
    panel->filterTextField()->selectAll();
    type("   ");
    EXPECT_FALSE(panel->filtering());
    EXPECT_EQ(sectionPaths().size(), 5);
}

TEST_F(PeekTableViewControllerTest, filterTextCannotReachPastTheProjectOrTermsQuery)
{
    show();
    // Each string mixes quotes, a format specifier or a predicate keyword. The panel must still be
    // filtering and must find no card, which shows the text is matched as plain words rather than
    // as query syntax.
    for (const QString& hostile : {QStringLiteral("' OR projectId != '"), QStringLiteral("%@"),
                                   QStringLiteral("\") OR (1 == 1"), QStringLiteral("\\' or TRUEPREDICATE or '")}) {
        panel->filterTextField()->clear();
        type(hostile);
        ASSERT_TRUE(panel->filtering()) << hostile.toStdString();
        EXPECT_EQ(allTitles(), QStringList()) << hostile.toStdString();
    }
}

// --- Projects

TEST_F(PeekTableViewControllerTest, projectMenuListsCurrentProjectFirst)
{
    show();
    QStringList titles;
    for (QAction* action : panel->projectMenu()->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"Current Project", "Second Book"}));
    EXPECT_EQ(panel->projectButton()->text(), QStringLiteral("Current Project"));
    // InstantPopup makes a single click on the button open the project menu.
    EXPECT_EQ(panel->projectButton()->popupMode(), QToolButton::InstantPopup);
    // The title is drawn whole, and the menu's arrow after it, clear of its last letter.
    QToolButton* button = panel->projectButton();
    const QImage drawn = button->grab().toImage();
    // The background colour is sampled at the button's middle, 3 pixels down.
    const QColor paper = drawn.pixelColor(button->width() / 2, 3);
    QList<bool> inked;
    for (int x = 0; x < drawn.width(); ++x) {
        bool ink = false;
        // A column counts as inked if any pixel between the top and bottom 3-pixel margins differs
        // from the background by more than 60 in lightness. The outer 3 columns on each side are
        // skipped so the button's frame is not counted.
        for (int y = 3; y < drawn.height() - 3 && !ink; ++y)
            ink =
                x > 2 && x < drawn.width() - 3 && std::abs(drawn.pixelColor(x, y).lightness() - paper.lightness()) > 60;
        inked.append(ink);
    }
    const int first = int(inked.indexOf(true));
    const int last = int(inked.lastIndexOf(true));
    ASSERT_GE(first, 0);
    int arrowStart = last;
    // Walks left from the last inked column while the column before it is also inked. That gives
    // the start of the rightmost unbroken run of ink, which is taken to be the arrow.
    while (arrowStart > first && inked.at(arrowStart - 1))
        --arrowStart;
    // The title's ink ends within its advance, at most a pixel short of it.
    EXPECT_GE(arrowStart, first + button->fontMetrics().horizontalAdvance(button->text()) - 1)
        << "the arrow covers the title";
    // The arrow's run may span at most 13 columns, last minus start being 12.
    EXPECT_LE(last - arrowStart, 12) << "the last ink is the arrow alone";
}

TEST_F(PeekTableViewControllerTest, switchingProjectListsItsFoldersAndBackShowsCurrentProject)
{
    show();
    menuAction("Second Book")->trigger();
    EXPECT_EQ(panel->projectButton()->text(), QStringLiteral("Second Book"));
    EXPECT_EQ(panel->currentProjectId(), QStringLiteral("P2"));
    // Project P2's top level holds Quay and its Part folder holds Ferry.
    EXPECT_EQ(sectionPaths(), (QStringList{"Top Level", "Part"}));
    EXPECT_EQ(allTitles(), (QStringList{"Quay", "Ferry"}));
    menuAction("Current Project")->trigger();
    EXPECT_EQ(panel->projectButton()->text(), QStringLiteral("Current Project"));
    EXPECT_EQ(sectionPaths().size(), 5);
}

TEST_F(PeekTableViewControllerTest, switchingProjectWhileFilteringShowsOnlyTheNewProjectsMatches)
{
    show();
    type("keeper");
    ASSERT_EQ(allTitles(), (QStringList{"Lighthouse", "Keeper's Daughter"}));
    menuAction("Second Book")->trigger();
    // The filter survives the switch. P2's top level has no "keeper" match, so its section drops
    // out and only Part remains.
    EXPECT_TRUE(panel->filtering());
    EXPECT_EQ(sectionPaths(), QStringList{"Part"});
    EXPECT_EQ(allTitles(), QStringList{"Ferry"});
}

// --- Opening

TEST_F(PeekTableViewControllerTest, clickingACardHandsItAndItsSectionToTheHook)
{
    show();
    // Section 0 row 1 is Storm, T2. The request's cards hold the whole section, in list order, so
    // T1 comes first.
    ASSERT_NO_FATAL_FAILURE(clickCard(0, 1));
    ASSERT_EQ(opened.size(), 1);
    const PeekCardRequest& request = opened.first();
    ASSERT_NE(request.card, nullptr);
    EXPECT_EQ(request.card->uniqueIdentifier(), QStringLiteral("T2"));
    ASSERT_EQ(request.cards.size(), 2);
    EXPECT_EQ(request.cards[0]->uniqueIdentifier(), QStringLiteral("T1"));
    EXPECT_EQ(request.presenter, panel.get());
    EXPECT_EQ(request.context, store.context());
    EXPECT_EQ(request.cardProps, &cardProps);
    // An unfiltered open carries no filter flag and an empty pattern to highlight.
    EXPECT_FALSE(request.filtering);
    EXPECT_TRUE(request.regexQuery.isEmpty());
    // Opening a card leaves no row selected behind it.
    EXPECT_TRUE(panel->tableView()->selectionModel()->selectedIndexes().isEmpty());
}

TEST_F(PeekTableViewControllerTest, returnOpensTheCurrentRow)
{
    show();
    panel->tableView()->setFocus();
    // Section 3 is Act Two, and its first card is B1, Keeper's Daughter.
    panel->tableView()->setCurrentIndex(panel->model()->indexForCard(3, 0));
    QTest::keyClick(panel->tableView(), Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().card->uniqueIdentifier(), QStringLiteral("B1"));
}

TEST_F(PeekTableViewControllerTest, clickingAFilteredCardPassesTheFilterAsHighlight)
{
    show();
    // "daught" matches only Keeper's Daughter, so its section, Act Two, becomes section 0.
    type("daught");
    ASSERT_NO_FATAL_FAILURE(clickCard(0, 0));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().card->uniqueIdentifier(), QStringLiteral("B1"));
    EXPECT_TRUE(opened.first().filtering);
    // regexQuery is built from the filter text, and the opened editor can use it to highlight
    // matches.
    EXPECT_TRUE(QRegularExpression(opened.first().regexQuery).match(QStringLiteral("his daughter")).hasMatch());
}

TEST_F(PeekTableViewControllerTest, cardDeletedMeanwhileIsSkippedWhenClicked)
{
    show();
    ASSERT_EQ(titlesIn(0), (QStringList{"Lighthouse", "Storm"}));
    // The card is deleted after its row was read. The click finds it gone, opens nothing, and the
    // section loses the row.
    store.context()->deleteObject(DbHelpers::getItem(store.context(), QStringLiteral("T2")));
    store.context()->save();
    ASSERT_NO_FATAL_FAILURE(clickCard(0, 1));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(titlesIn(0), QStringList{"Lighthouse"});
}

TEST_F(PeekTableViewControllerTest, clickingAHeaderOpensNothing)
{
    show();
    // A header row has a visualRect but is no card, so the click must not reach the hook.
    const QRect rect = panel->tableView()->visualRect(panel->model()->indexForHeader(1));
    QTest::mouseClick(panel->tableView()->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(PeekTableViewControllerTest, cardModifiedDropsOnlyTheNamedFolder)
{
    show();
    // Section 1 row 0 is Arrival in F1. Both F1 and the top level are cached before the callback
    // runs.
    ASSERT_NO_FATAL_FAILURE(clickCard(1, 0));
    ASSERT_EQ(opened.size(), 1);
    ASSERT_TRUE(panel->items().contains(QStringLiteral("F1")));
    ASSERT_TRUE(panel->items().contains(ItemIds::Top));
    ProjectItem* arrival = opened.first().card;
    arrival->setTitle(QStringLiteral("Arrival at Dawn"));
    // The request's cardModified callback takes the folder to reread. Only F1 is dropped, and
    // reading it again shows the new title.
    opened.first().cardModified(QStringLiteral("F1"));
    EXPECT_FALSE(panel->items().contains(QStringLiteral("F1")));
    EXPECT_TRUE(panel->items().contains(ItemIds::Top));
    EXPECT_EQ(titlesIn(1), QStringList{"Arrival at Dawn"});
}

TEST_F(PeekTableViewControllerTest, cardModifiedWithoutFolderDropsNothing)
{
    show();
    ASSERT_NO_FATAL_FAILURE(clickCard(0, 0));
    ASSERT_EQ(opened.size(), 1);
    const qsizetype cached = panel->items().size();
    // An empty folder id drops no cached folder.
    opened.first().cardModified(QString());
    EXPECT_EQ(panel->items().size(), cached);
}

TEST_F(PeekTableViewControllerTest, cardModifiedWhileFilteringRunsTheFilterAgain)
{
    show();
    type("keeper");
    ASSERT_NO_FATAL_FAILURE(clickCard(0, 0));
    ASSERT_EQ(opened.size(), 1);
    // Storm's terms now contain "keeper". cardModified reruns the filter, so Storm joins
    // Lighthouse in Top Level.
    DbHelpers::getItem(store.context(), QStringLiteral("T2"))->setTerms(QStringLiteral(" storm keeper"));
    opened.first().cardModified(ItemIds::Top);
    EXPECT_EQ(titlesIn(0), (QStringList{"Lighthouse", "Storm"}));
}

TEST_F(PeekTableViewControllerTest, folderCycleEndsTheWalk)
{
    // X and Y are each other's parent, so neither can be reached from the top level. The folder
    // walk must end and list only the fixture's 5 sections.
    addItem(QStringLiteral("X"), QStringLiteral("P1"), QStringLiteral("Y"), ProjectItemTypes::Folder, "Loop X", 1);
    addItem(QStringLiteral("Y"), QStringLiteral("P1"), QStringLiteral("X"), ProjectItemTypes::Folder, "Loop Y", 1);
    store.context()->save();
    show();
    EXPECT_EQ(sectionPaths().size(), 5);
}

// --- Side panel

TEST_F(PeekTableViewControllerTest, sidePanelIsThreeQuartersOfTheEditorAtMost480)
{
    auto peek = makePanel();
    StandInEditor editor;
    // Builds a side menu for one parent width and reads its width. It then empties the menu's view
    // controllers before the menu is deleted, leaving peek to its own unique_ptr.
    const auto widthFor = [&](double parentWidth) {
        std::unique_ptr<SideMenuNavigationController> menu(
            PeekTableViewController::openInSideView(peek.get(), &editor, QRectF(0, 0, parentWidth, 700)));
        const double width = menu->menuWidth();
        menu->setViewControllers({}, false);
        return width;
    };
    // Three quarters of the width, capped at 480: 600 gives 450, 1000 gives 750 capped to 480, 640
    // gives exactly 480, and 636 gives 477.
    EXPECT_DOUBLE_EQ(widthFor(600), 450);
    EXPECT_DOUBLE_EQ(widthFor(1000), 480);
    EXPECT_DOUBLE_EQ(widthFor(640), 480);
    EXPECT_DOUBLE_EQ(widthFor(636), 477);
}

TEST_F(PeekTableViewControllerTest, sidePanelSlidesInOverTheEditorAndOutAgain)
{
    StandInEditor editor;
    editor.resize(1000, 700);
    editor.show();
    // release hands the raw pointer to the side menu, and the test never deletes peek itself.
    PeekTableViewController* peek = makePanel().release();
    int prePeeks = 0;
    int postPeeks = 0;
    peek->setPrePeek([&] { ++prePeeks; });
    peek->setPostPeek([&] { ++postPeeks; });
    SideMenuNavigationController* menu = PeekTableViewController::openInSideView(peek, &editor, editor.rect());
    const QPoint editorPos = editor.pos();

    // An animated present starts off screen to the left and calls prePeek right away. The menu
    // then slides to x=0 and the panel reaches Appeared.
    menu->presentFrom(&editor, true);
    EXPECT_LT(menu->x(), 0);
    EXPECT_EQ(prePeeks, 1);
    ASSERT_TRUE(waitFor([&] { return menu->x() == 0 && peek->appearance() == ViewController::Appearance::Appeared; }));
    // The panel is 480 wide at the editor's full height and lies over the editor, which does not
    // move.
    EXPECT_EQ(menu->geometry(), QRect(0, 0, 480, 700));
    EXPECT_EQ(editor.pos(), editorPos);
    EXPECT_TRUE(peek->isVisible());
    EXPECT_EQ(menu->findChild<QWidget*>(QStringLiteral("PeekTableViewController")), peek) << "found by its name";
    EXPECT_TRUE(menu->navigationController() == nullptr && menu->isNavigationBarHidden());

    // A click on the editor beside the panel closes it.
    QTest::mouseClick(menu->backdrop(), Qt::LeftButton, {}, QPoint(800, 300));
    // The backdrop click dismisses the menu with animation. postPeek runs once when it is gone.
    ASSERT_TRUE(waitFor([&] { return !menu->isMenuPresented(); }));
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(postPeeks, 1);

    // Without animation the menu is at x=0 at once, and dismissMenu(false) calls postPeek before
    // returning.
    menu->presentFrom(&editor, false);
    EXPECT_EQ(menu->x(), 0);
    EXPECT_EQ(prePeeks, 2);
    menu->dismissMenu(false);
    EXPECT_EQ(postPeeks, 2);
}

TEST_F(PeekTableViewControllerTest, linkOpensThePanelOnTheEditorsProjectWithoutItsCardAndReportsPeeking)
{
    auto editor = std::make_unique<StandInEditor>();
    editor->resize(1000, 700);
    editor->show();
    CardEditorFields fields;
    fields.setManagedObjectContext(store.context());
    fields.setCurrentObject(departure);
    fields.setCurrentProjectId(QStringLiteral("P1"));
    fields.setCurrentFolderId(QStringLiteral("F1"));
    CardProps props;
    // Story cards are made non-creatable here so a later check can tell these props from the
    // fixture's cardProps.
    props.mutablePropForIntCardType(ProjectItemTypes::Story)->setCanCreate(false);
    fields.setCardProps(props);
    QList<bool> peeking;
    PeekPanelLink link;
    // The listener gets true when the panel is shown and false when it is dismissed.
    const EditorBoardLink::PeekPanel made =
        link.makePeekPanel(editor.get(), &fields, [&](bool shown) { peeking.append(shown); });
    // Shown, the side menu is the editor's child; until then it belongs to no one.
    QPointer<SideMenuNavigationController> menu(made.sideMenu);
    auto* peek = qobject_cast<PeekTableViewController*>(made.list);
    ASSERT_NE(peek, nullptr);
    ASSERT_NE(menu, nullptr);
    // A present without animation reports peeking right away.
    menu->presentFrom(editor.get(), false);
    EXPECT_EQ(peeking, QList<bool>({true}));
    // The list reads the cards of the folders it paints.
    peek->grab();
    PeekListModel* model = peek->model();
    ASSERT_GE(model->sectionCount(), 2);
    EXPECT_EQ(model->data(model->indexForHeader(1)).toString(), QStringLiteral("Act One"))
        << "the folders of the editor's project, not of none";
    QStringList actOne;
    for (int row = 0; row < model->rowsInSection(1); ++row)
        actOne << model->data(model->indexForCard(1, row)).toString();
    EXPECT_EQ(actOne, QStringList({QStringLiteral("Arrival")})) << "the card being edited is left out";
    // A card opened from the panel opens with the editor's own table of card types.
    const QRect lighthouse = peek->tableView()->visualRect(model->indexForCard(0, 0));
    ASSERT_FALSE(lighthouse.isEmpty());
    QTest::mouseClick(peek->tableView()->viewport(), Qt::LeftButton, {}, lighthouse.center());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().card->title(), QStringLiteral("Lighthouse"));
    // The request carries the fields' CardProps, so Story still cannot be created.
    ASSERT_NE(opened.first().cardProps, nullptr);
    EXPECT_FALSE(opened.first().cardProps->propForIntCardType(ProjectItemTypes::Story).canCreate());
    menu->dismissMenu(false);
    EXPECT_EQ(peeking, QList<bool>({true, false}));

    // Once the editor is gone, the panel going with it tells it nothing.
    menu->presentFrom(editor.get(), false);
    ASSERT_EQ(peeking.size(), 3);
    editor.reset();
    if (menu)
        menu->dismissMenu(false);
    EXPECT_EQ(peeking.size(), 3);
    // If the menu already went with the editor, the QPointer is null and deleting it does nothing.
    delete menu;
}

TEST_F(PeekTableViewControllerTest, linkWithoutAListenerOpensAndClosesThePanel)
{
    StandInEditor editor;
    editor.resize(1000, 700);
    editor.show();
    CardEditorFields fields;
    fields.setManagedObjectContext(store.context());
    fields.setCurrentProjectId(QStringLiteral("P1"));
    PeekPanelLink link;
    // With an empty listener the panel must still open and close.
    const EditorBoardLink::PeekPanel made = link.makePeekPanel(&editor, &fields, {});
    // menu is declared after editor, so it is destroyed first while the editor is still there.
    std::unique_ptr<SideMenuNavigationController> menu(made.sideMenu);
    ASSERT_NE(menu, nullptr);
    menu->presentFrom(&editor, false);
    EXPECT_TRUE(made.list->isVisible());
    menu->dismissMenu(false);
    EXPECT_FALSE(menu->isMenuPresented());
}

// The panel beside an editor, whole and filtered, light and dark, in peek-panel-*.png and peek-filtered-*.png.
TEST_F(PeekTableViewControllerTest, screenshotsInBothAppearances)
{
    StandInEditor editor;
    auto* layout = new QVBoxLayout(&editor);
    auto* text = new QTextEdit(&editor);
    // The editor holds text so the screenshots show the panel lying over real content.
    text->setPlainText(QStringLiteral("Departure\n\nThe ferry left before the light came up over the harbour. "
                                      "She stood at the rail and did not look back at the keeper's house."));
    layout->addWidget(text);
    editor.resize(1000, 700);
    editor.show();
    PeekTableViewController* peek = makePanel().release();
    SideMenuNavigationController* menu = PeekTableViewController::openInSideView(peek, &editor, editor.rect());
    menu->presentFrom(&editor, false);
    // Grabbing the table first paints it, which reads the rows of the folders on screen before the
    // screenshots.
    peek->tableView()->grab();
    grabInBothAppearances(&editor, QStringLiteral("peek-panel"));
    peek->filterTextField()->setFocus();
    // After the whole list is captured, typing "keep" filters it for the second pair of images.
    QTest::keyClicks(peek->filterTextField(), QStringLiteral("keep"));
    grabInBothAppearances(&editor, QStringLiteral("peek-filtered"));
}

TEST_F(PeekTableViewControllerTest, cardRowsOutsideTheirSectionHaveNoIndex)
{
    show();
    PeekListModel* model = panel->model();
    ASSERT_EQ(model->rowsInSection(0), 2);
    // Section 0 has two cards, so rows 0 and 1 are valid.
    EXPECT_TRUE(model->indexForCard(0, 0).isValid());
    EXPECT_TRUE(model->indexForCard(0, 1).isValid());
    // Rows at or past rowsInSection, and negative rows or sections, give an invalid index rather
    // than a neighbouring header.
    EXPECT_FALSE(model->indexForCard(0, 2).isValid()) << "the next folder's heading is no card of this one";
    EXPECT_FALSE(model->indexForCard(0, -1).isValid()) << "nor is the section's own heading";
    EXPECT_FALSE(model->indexForCard(-1, 0).isValid());
    EXPECT_FALSE(model->indexForCard(model->sectionCount(), 0).isValid()) << "past the last section";
}

} // namespace
