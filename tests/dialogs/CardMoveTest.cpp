/*
 * Exercises two menus: CardMove, which lets the writer pick a folder for an item and moves it
 * there, and CardChangeType, which offers the other creatable card types. moveCard shows either a
 * No Folders alert or a folder menu. Choosing a row runs the move, saves, trims the board's two
 * lists passed by pointer, and calls the completion with the moved item's id. handleMove performs
 * a move directly and returns false for any target it refuses. The fixture's m_cards and m_shown
 * stand for the board's full and shown lists; loadLists fills them when a test checks that a move
 * removes the item.
 */
#include "ItemOperationsFixture.h"

#include "TestWait.h"
#include "core/CardProps.h"
#include "dialogs/CardChangeType.h"
#include "dialogs/CardMove.h"
#include "dialogs/DialogMenuCellView.h"
#include "platform/ElidedLabel.h"

#include <QListWidget>
#include <QTest>

class CardMoveTest : public ItemOperationsFixture {
protected:
    std::shared_ptr<CardMove> makeMove()
    {
        // The lists are passed by address, so the move edits the fixture's own lists, and those
        // lists must outlive the CardMove.
        return CardMove::create(presenter(), context(), projectId(), &m_cards, &m_shown);
    }

    // The board's lists of the folder: every child and the shown ones.
    void loadLists(const QString& folderId)
    {
        m_cards = DbHelpers::getFolderItems(context(), projectId(), folderId);
        // The shown list starts as a copy of the full one, as on a board with no filter.
        m_shown = m_cards;
    }

    QList<ProjectItem*> m_cards;
    QList<ProjectItem*> m_shown;
};

TEST_F(CardMoveTest, itemAtTopWithoutFoldersGetsNoFoldersAlertAndNoCompletion)
{
    ProjectItem* card = addItem(ItemIds::Top, ProjectItemTypes::Story, QStringLiteral("Lone"));
    ASSERT_NO_FATAL_FAILURE(save());
    int calls = 0;
    // The card already sits at the top and there is no folder, so an alert appears instead of a
    // menu.
    makeMove()->moveCard(card, QRect(), [&calls](const QString&) { ++calls; });

    EXPECT_EQ(menuDialog(), nullptr);
    Alert* alert = Alert::topmost();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), QStringLiteral("No Folders"));
    EXPECT_EQ(alert->message(), QStringLiteral("There are no folders to move this item to."));
    EXPECT_EQ(alert->actionTitles(), QStringList({"OK"}));
    EXPECT_EQ(alert->actionStyle(0), AlertActionStyle::Cancel);
    // Dismissing the alert must not call the completion.
    alert->trigger(0);
    EXPECT_EQ(calls, 0);
}

TEST_F(CardMoveTest, menuOffersTopLevelOnlyFromInsideAFolderAndNeverTheItemsOwnSubtree)
{
    ProjectItem* act = addFolder(ItemIds::Top, QStringLiteral("Act"), 1);
    ProjectItem* scene = addFolder(act->uniqueIdentifier(), QStringLiteral("Scene"), 1);
    addFolder(scene->uniqueIdentifier(), QStringLiteral("Beat"), 1);
    addFolder(ItemIds::Top, QStringLiteral("Notes"), 2);
    ProjectItem* card = addItem(ItemIds::Top, ProjectItemTypes::Story, QStringLiteral("Card"), 3);
    ASSERT_NO_FATAL_FAILURE(save());

    makeMove()->moveCard(card, QRect(), {});
    EXPECT_EQ(menuDialog()->title(), QStringLiteral("Move to Folder"));
    // Nested folders are listed depth first under their full path joined with " > "; Top Level is
    // missing because the card is already there.
    EXPECT_EQ(menuLabels(), QStringList({"Act", "Act > Scene", "Act > Scene > Beat", "Notes"}));
    menuDialog()->done();

    int calls = 0;
    makeMove()->moveCard(scene, QRect(), [&calls](const QString&) { ++calls; });
    // Moving Scene leaves out Scene and Beat inside it, and Act, where it already sits; Top Level
    // appears because Scene is inside a folder.
    EXPECT_EQ(menuLabels(), QStringList({"Top Level", "Notes"}));
    menuDialog()->didSelectRow(0);
    EXPECT_EQ(scene->parentItemId(), ItemIds::Top) << "Top Level moves the folder to the top";
    // Act, Notes and Card hold top-level orders 1 to 3, so the appended Scene takes 4.
    EXPECT_EQ(scene->displayOrder(), 4);
    EXPECT_EQ(calls, 1);
}

TEST_F(CardMoveTest, sameNamedFoldersEachReceiveTheirOwnRow)
{
    ProjectItem* first = addFolder(ItemIds::Top, QStringLiteral("Draft"), 1);
    ProjectItem* second = addFolder(ItemIds::Top, QStringLiteral("Draft"), 2);
    ProjectItem* card = addItem(ItemIds::Top, ProjectItemTypes::Story, QStringLiteral("Card"), 3);
    ASSERT_NO_FATAL_FAILURE(save());
    loadLists(ItemIds::Top);

    QStringList reported;
    makeMove()->moveCard(card, QRect(), [&reported](const QString& itemId) { reported.append(itemId); });
    // The labels cannot tell the two folders apart, so each row's tag holds its folder id.
    ASSERT_EQ(menuLabels(), QStringList({"Draft", "Draft"}));
    EXPECT_EQ(menuDialog()->items().at(1).tag(), second->uniqueIdentifier());
    menuDialog()->didSelectRow(1);

    EXPECT_EQ(card->parentItemId(), second->uniqueIdentifier());
    // The first Draft stays empty, so the chosen row reached the second folder and not the first
    // one with that name.
    EXPECT_TRUE(DbHelpers::getFolderItems(context(), projectId(), first->uniqueIdentifier()).isEmpty());
    EXPECT_EQ(reported, QStringList({card->uniqueIdentifier()}));
}

TEST_F(CardMoveTest, aLongFolderAndTheSameNameInsideItAreCutWithAnEllipsisAndStandApart)
{
    const QString name = QStringLiteral("The Lighthouse Keeper's Winter Journal, Kept By Candle In The Lamp Room");
    ProjectItem* outer = addFolder(ItemIds::Top, name, 1);
    ProjectItem* inner = addFolder(outer->uniqueIdentifier(), name, 1);
    addFolder(inner->uniqueIdentifier(), QStringLiteral("Beat"), 1);
    // A top-level folder whose own name holds the path's separator.
    const QString named = QStringLiteral("Draft > ") + name;
    // This name holds the separator itself but is a single top-level folder.
    addFolder(ItemIds::Top, named, 2);
    ProjectItem* card = addItem(ItemIds::Top, ProjectItemTypes::Story, QStringLiteral("Card"), 3);
    ASSERT_NO_FATAL_FAILURE(save());
    makeMove()->moveCard(card, QRect(), {});
    const QString nested = name + QStringLiteral(" > ") + name;
    // Rows hold full paths, and each depth is the nesting level: 0, 1, 2 and 0 again, which row %
    // 3 gives for these four rows.
    ASSERT_EQ(menuLabels(), QStringList({name, nested, nested + QStringLiteral(" > Beat"), named}));
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(menuDialog()->items().at(row).depth(), row % 3);
    QListWidget* table = menuDialog()->tableView();
    // Widths are known only after the menu is laid out on screen, so the test waits for a visible,
    // sized viewport.
    ASSERT_TRUE(waitFor([&] { return table->isVisible() && table->viewport()->width() > 0; }));
    QStringList shown;
    QList<int> starts;
    for (int row = 0; row < 4; ++row) {
        auto* cell = qobject_cast<DialogMenuCellView*>(table->itemWidget(table->item(row)));
        ASSERT_NE(cell, nullptr);
        auto* label = qobject_cast<ElidedLabel*>(cell->itemLabelView());
        ASSERT_NE(label, nullptr);
        ASSERT_TRUE(waitFor([&] { return label->width() > 0 && label->width() <= table->viewport()->width(); }));
        shown << label->shownText();
        // This is the label's left edge in viewport coordinates, used to measure the indent
        // between rows.
        starts << label->mapTo(table->viewport(), QPoint(0, 0)).x();
        // Cut inside the row, with an ellipsis where it is cut.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown.last()), label->contentsRect().width());
        EXPECT_TRUE(shown.last().contains(QChar(0x2026))) << shown.last().toStdString();
    }
    // The nested folder stands in under its parent, and shows that it is inside it.
    EXPECT_EQ(starts.at(1) - starts.at(0), DialogMenuCellView::IndentPerLevel);
    EXPECT_NE(shown.at(0), shown.at(1));
    EXPECT_TRUE(shown.at(0).startsWith(QStringLiteral("The Lighthouse"))) << shown.at(0).toStdString();
    // A nested row puts an ellipsis in place of its ancestors and keeps its own name after the
    // separator.
    EXPECT_TRUE(shown.at(1).startsWith(QStringLiteral("\u2026 > The Lighthouse"))) << shown.at(1).toStdString();
    // A short name keeps it whole; the folders above it give way in their middle.
    EXPECT_EQ(starts.at(2) - starts.at(1), DialogMenuCellView::IndentPerLevel);
    EXPECT_TRUE(shown.at(2).startsWith(QStringLiteral("The Ligh"))) << shown.at(2).toStdString();
    // Beat is short enough to stay whole, so the cut falls inside the ancestor path.
    EXPECT_TRUE(shown.at(2).endsWith(QStringLiteral("Lamp Room > Beat"))) << shown.at(2).toStdString();
    // A top-level name is no path: it is cut at its end, whatever it holds.
    EXPECT_EQ(starts.at(3), starts.at(0));
    EXPECT_TRUE(shown.at(3).startsWith(QStringLiteral("Draft > The Ligh"))) << shown.at(3).toStdString();
}

TEST_F(CardMoveTest, moveAppendsLastAndRenumbersTheFolderLeft)
{
    ProjectItem* source = addFolder(ItemIds::Top, QStringLiteral("Source"), 1);
    ProjectItem* target = addFolder(ItemIds::Top, QStringLiteral("Target"), 2);
    const QString sourceId = source->uniqueIdentifier();
    const QString targetId = target->uniqueIdentifier();
    addItem(sourceId, ProjectItemTypes::Story, QStringLiteral("a"), 1);
    ProjectItem* moved = addItem(sourceId, ProjectItemTypes::Story, QStringLiteral("b"), 2);
    addItem(sourceId, ProjectItemTypes::Story, QStringLiteral("c"), 3);
    // The target's numbers have a gap and a repeat, as two machines may leave them.
    addItem(targetId, ProjectItemTypes::Story, QStringLiteral("w"), 1);
    addItem(targetId, ProjectItemTypes::Idea, QStringLiteral("x"), 4);
    addItem(targetId, ProjectItemTypes::Person, QStringLiteral("y"), 9);
    addItem(targetId, ProjectItemTypes::Story, QStringLiteral("z"), 9);
    ASSERT_NO_FATAL_FAILURE(save());
    // The full list is the source folder's, which the move must shrink.
    loadLists(sourceId);
    // A search shows only part of the folder; the board's shown list is a different list.
    m_shown = {moved};

    QString reported;
    makeMove()->moveCard(moved, QRect(), [&reported](const QString& itemId) { reported = itemId; });
    ASSERT_EQ(menuLabels(), QStringList({"Top Level", "Target"}));
    // Row 0 is Top Level and row 1 is Target.
    menuDialog()->didSelectRow(1);

    EXPECT_EQ(reported, moved->uniqueIdentifier());
    // The source is renumbered without gaps: a stays at 1 and c goes from 3 to 2.
    EXPECT_EQ(folderOrders(sourceId), QStringList({"a:1", "c:2"}));
    const QStringList targetOrders = folderOrders(targetId);
    ASSERT_EQ(targetOrders.size(), 5);
    // Target held orders 1, 4, 9 and 9; b comes last with 5, one past the four items there and not
    // one past the highest order.
    EXPECT_EQ(targetOrders.last(), QStringLiteral("b:5"));
    EXPECT_EQ(m_cards.size(), 2);
    // The moved card leaves the shown list too, even though it differed from the full list.
    EXPECT_TRUE(m_shown.isEmpty());
    EXPECT_TRUE(isRecent(target->lastModified()));
    EXPECT_TRUE(isRecent(m_project->lastModified()));
    // The move was saved, so nothing is left pending in the context.
    EXPECT_FALSE(context()->hasChanges());
}

TEST_F(CardMoveTest, oneListServingAsBothLosesTheItemOnce)
{
    ProjectItem* target = addFolder(ItemIds::Top, QStringLiteral("Target"), 1);
    ProjectItem* card = addItem(ItemIds::Top, ProjectItemTypes::Story, QStringLiteral("Card"), 2);
    addItem(ItemIds::Top, ProjectItemTypes::Story, QStringLiteral("Other"), 3);
    ASSERT_NO_FATAL_FAILURE(save());
    QList<ProjectItem*> both = DbHelpers::getFolderItems(context(), projectId(), ItemIds::Top);

    // When one list serves as both full and shown, the card must be removed exactly once, leaving
    // Target and Other.
    auto move = CardMove::create(presenter(), context(), projectId(), &both, &both);
    ASSERT_TRUE(move->handleMove(card, target->uniqueIdentifier()));
    ASSERT_EQ(both.size(), 2);
    // Other moves up from 3 to 2 once the card is gone.
    EXPECT_EQ(folderOrders(ItemIds::Top), QStringList({"Target:1", "Other:2"}));
}

TEST_F(CardMoveTest, refusedTargetsMoveNothing)
{
    ProjectItem* act = addFolder(ItemIds::Top, QStringLiteral("Act"), 1);
    ProjectItem* scene = addFolder(act->uniqueIdentifier(), QStringLiteral("Scene"), 1);
    ProjectItem* card = addItem(ItemIds::Top, ProjectItemTypes::Story, QStringLiteral("Card"), 2);
    ASSERT_NO_FATAL_FAILURE(save());
    auto move = makeMove();
    // Each of these is refused: a folder into its own child or into itself, an item into the
    // folder it is already in, into a non-folder, into an unknown id, and a null item.
    EXPECT_FALSE(move->handleMove(act, scene->uniqueIdentifier()));
    EXPECT_FALSE(move->handleMove(act, act->uniqueIdentifier()));
    EXPECT_FALSE(move->handleMove(card, ItemIds::Top));
    EXPECT_FALSE(move->handleMove(card, card->uniqueIdentifier()));
    EXPECT_FALSE(move->handleMove(card, QStringLiteral("no-such-folder")));
    EXPECT_FALSE(move->handleMove(nullptr, act->uniqueIdentifier()));
    // No item, no menu and no alert.
    move->moveCard(nullptr, QRect(), {});
    EXPECT_EQ(menuDialog(), nullptr);
    EXPECT_EQ(Alert::topmost(), nullptr);
    EXPECT_EQ(act->parentItemId(), ItemIds::Top);
    EXPECT_EQ(card->parentItemId(), ItemIds::Top);
    // Refused moves leave nothing unsaved in the context.
    EXPECT_FALSE(context()->hasChanges());
}

TEST_F(CardMoveTest, closingTheMenuMovesNothingAndCallsNothing)
{
    addFolder(ItemIds::Top, QStringLiteral("Target"), 1);
    ProjectItem* card = addItem(ItemIds::Top, ProjectItemTypes::Story, QStringLiteral("Card"), 2);
    ASSERT_NO_FATAL_FAILURE(save());
    int calls = 0;
    makeMove()->moveCard(card, QRect(), [&calls](const QString&) { ++calls; });
    ASSERT_TRUE(menuDialog());
    // Closing the menu without a choice counts as cancelling.
    menuDialog()->done();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(card->parentItemId(), ItemIds::Top);
}

TEST_F(CardMoveTest, targetGoneWhileTheMenuWasOpenMovesNothingButStillCallsTheCompletion)
{
    ProjectItem* target = addFolder(ItemIds::Top, QStringLiteral("Target"), 1);
    ProjectItem* card = addItem(ItemIds::Top, ProjectItemTypes::Story, QStringLiteral("Card"), 2);
    ASSERT_NO_FATAL_FAILURE(save());
    loadLists(ItemIds::Top);
    QStringList called;
    makeMove()->moveCard(card, QRect(), [&called](const QString& itemId) { called << itemId; });
    ASSERT_TRUE(menuDialog());
    // Another window deletes the folder before the writer picks it.
    context()->deleteObject(target);
    ASSERT_NO_FATAL_FAILURE(save());
    QListWidget* rows = menuDialog()->tableView();
    // A real click on the first row, as the writer would make it.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->item(0)).center());

    // The completion still runs with the card's id even though nothing moved.
    EXPECT_EQ(called, QStringList{card->uniqueIdentifier()});
    EXPECT_EQ(card->parentItemId(), ItemIds::Top);
    EXPECT_EQ(card->displayOrder(), 2);
    EXPECT_TRUE(m_cards.contains(card) && m_shown.contains(card)) << "the card stays on the board";
    EXPECT_FALSE(context()->hasChanges());
}

TEST_F(CardMoveTest, failedSaveWarnsAndKeepsTheMoveInMemory)
{
    ProjectItem* target = addFolder(ItemIds::Top, QStringLiteral("Target"), 1);
    ProjectItem* card = addItem(ItemIds::Top, ProjectItemTypes::Story, QStringLiteral("Card"), 2);
    ASSERT_NO_FATAL_FAILURE(save());
    loadLists(ItemIds::Top);
    // From here the store refuses item updates, so the save after the move fails.
    ASSERT_NO_FATAL_FAILURE(refuseItemUpdates());
    int calls = 0;
    makeMove()->moveCard(card, QRect(), [&calls](const QString&) { ++calls; });
    menuDialog()->didSelectRow(0);

    ASSERT_TRUE(Alert::topmost());
    EXPECT_EQ(Alert::topmost()->title(), QStringLiteral("Warning"));
    // The move stays applied in memory but unsaved, the full list still drops the card, and the
    // completion runs once.
    EXPECT_EQ(card->parentItemId(), target->uniqueIdentifier());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(m_cards.size(), 1);
    EXPECT_TRUE(context()->hasChanges());
}

class CardChangeTypeTest : public ItemOperationsFixture {};

TEST_F(CardChangeTypeTest, menuOffersEveryOtherCreatableTypeAndChoosingStampsAndSaves)
{
    ProjectItem* folder = addFolder(ItemIds::Top, QStringLiteral("Act"));
    ProjectItem* card = addItem(folder->uniqueIdentifier(), ProjectItemTypes::Story, QStringLiteral("Card"));
    card->setWordCount(120);
    ASSERT_NO_FATAL_FAILURE(save());
    CardProps props;

    QStringList expected;
    // The expected rows are every creatable type except Folder and the card's own Story type, in
    // allProps order.
    for (const CardProp& prop : props.allProps()) {
        if (prop.canCreate() && prop.itemType() != ProjectItemTypes::Folder &&
            prop.itemType() != ProjectItemTypes::Story)
            expected.append(prop.singularLabel());
    }
    QString reported;
    CardChangeType::create(presenter(), context())
        ->changeCardType(card, props, QRect(), [&reported](const QString& itemId) { reported = itemId; });
    ASSERT_TRUE(menuDialog());
    EXPECT_EQ(menuDialog()->title(), QStringLiteral("Change Card Type"));
    ASSERT_EQ(menuLabels(), expected);
    // The row is found by its label, so the test does not depend on where Idea falls in the list.
    const int ideaRow = int(expected.indexOf(props.propForIntCardType(ProjectItemTypes::Idea).singularLabel()));
    menuDialog()->didSelectRow(ideaRow);

    EXPECT_EQ(card->itemType(), ProjectItemTypes::Idea);
    // Changing the type keeps the word count.
    EXPECT_EQ(card->wordCount(), 120);
    EXPECT_EQ(reported, card->uniqueIdentifier());
    // The parent folder is stamped as modified, and the change is saved.
    EXPECT_TRUE(isRecent(folder->lastModified()));
    EXPECT_FALSE(context()->hasChanges());
}

TEST_F(CardChangeTypeTest, closingTheMenuChangesNothing)
{
    ProjectItem* card = addItem(ItemIds::Top, ProjectItemTypes::Story, QStringLiteral("Card"));
    ASSERT_NO_FATAL_FAILURE(save());
    int calls = 0;
    CardChangeType::create(presenter(), context())
        ->changeCardType(card, CardProps(), QRect(), [&calls](const QString&) { ++calls; });
    ASSERT_TRUE(menuDialog());
    menuDialog()->done();
    // Closing without a choice calls nothing and leaves the type as it was.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(card->itemType(), ProjectItemTypes::Story);
}
