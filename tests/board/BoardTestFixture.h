/*
 * A gtest fixture that launches the application on a store in a temporary directory, seeds the
 * project "Harbour" and builds a board controller on it that reports openings to a recorder. The
 * constructor launches, waits for the toolbar, clears saved board preferences and search text, and
 * seeds the store, all before the board exists. Tests then call appear() or waitForReload(), which
 * wait for boardReloaded, and read results through the board's model, the store or the recorder.
 * TearDown fails the test if the application went to the background. The destructor takes the
 * board off screen, deletes it, closes alerts, then destroys the application.
 */
#pragma once

#include "board/CardListModel.h"
#include "board/CardOpening.h"
#include "board/PvCardViewController.h"
#include "core/AppDelegate.h"
#include "core/DbHelpers.h"
#include "core/Project.h"
#include "core/ProjectItem.h"
#include "core/StoreConstants.h"
#include "core/ToolbarDelegate.h"
#include "platform/Alert.h"
#include "platform/Application.h"
#include "platform/Delays.h"
#include "platform/ProgressHud.h"
#include "platform/Toolbar.h"
#include "platform/UserDefaults.h"
#include "platform/Uuid.h"
#include "platform/store/ManagedObjectContext.h"

#include "TestKeyboard.h"
#include "TestWait.h"
#include <QApplication>
#include <QListView>
#include <QMainWindow>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// What the board asked the card opener to do, in order.
class RecordingOpening : public CardOpening {
public:
    void openNewCard(PvCardViewController*, const NewCard& card) override { newCards.append(card); }
    // opened and openedRows grow together, so opened[i] was opened at openedRows[i].
    void openCard(PvCardViewController*, ProjectItem* item, int row) override
    {
        opened.append(item->uniqueIdentifier());
        openedRows.append(row);
    }
    void openRecovered(PvCardViewController*, const RecoveredCard& card) override { recovered.append(card); }

    QList<NewCard> newCards;
    QStringList opened;
    QList<int> openedRows;
    QList<RecoveredCard> recovered;
};

// The application launched on a fresh store with the project "Harbour": at its root the folder "Part One"
// (which holds the Story card "Inside" and the folder "Chapter" with one card) and twelve cards after it; the
// board on it, not yet on screen, with a recording card opener.
class BoardTestFixture : public ::testing::Test {
protected:
    // Members are built in declaration order: dir before app, so the store file lies in the
    // temporary directory, and app before running, which takes *app.
    BoardTestFixture()
        : app(std::make_unique<AppDelegate>(dir.filePath(QStringLiteral("CardStore.sqlite")))),
          running(*qobject_cast<QApplication*>(QCoreApplication::instance()), *app)
    {
        // The factor is set to 0 for every test and back to 1 in the destructor.
        Delays::setFactor(0);
        app->didFinishLaunching();
        // Seeding waits until launch has put the new-project item first in the toolbar.
        EXPECT_TRUE(
            waitFor([&] { return app->toolbar()->indexOfItemWithIdentifier(ToolbarDelegate::newProject) == 0; }));
        // User defaults outlive a test, so the filter, its parameter and the compact setting are
        // reset to one known start.
        UserDefaults::standard().removeObject(PvCardViewController::PrefItemFilter);
        UserDefaults::standard().removeObject(PvCardViewController::PrefItemFilterParm);
        UserDefaults::standard().setValue(PvCardViewController::PrefCompactCards, false);
        app->currentSearchText.clear();
        // Seeded before the board is made, so its first load finds the saved items.
        seed();
        board = new PvCardViewController;
        board->setCurrentProjectId(project);
        board->setCurrentFolderId(ItemIds::Top);
        board->setCurrentTitle(QStringLiteral("Harbour"));
        board->setCardOpening(opening);
        board->resize(1040, 700);
    }
    void TearDown() override
    {
        EXPECT_EQ(background.moments(), 0)
            << "the application went to the background during the test: " << background.firstMoment().toStdString();
    }
    ~BoardTestFixture() override
    {
        // Only a board on screen is taken off it, so its disappearance runs before it is deleted.
        if (board->isOnScreen())
            ViewController::transitionAppearance(board, false, false);
        delete board;
        for (Alert* alert : Alert::presented())
            alert->close();
        // The application is destroyed only after the board and the open alerts are gone.
        app.reset();
        ProgressHud::reset();
        Delays::setFactor(1);
    }

    ManagedObjectContext* context() const { return app->managedObjectContext(); }
    // The item is inserted but not saved; seed() saves once at its end. Terms are a space plus the
    // lowercased title, so "Part One" gives " part one".
    ProjectItem* add(qint64 type, const QString& title, qint64 order, const QString& parent = ItemIds::Top)
    {
        auto* item = context()->insertNew<ProjectItem>();
        item->setUniqueIdentifier(Uuid::uuidString());
        item->setProjectId(project);
        item->setParentItemId(parent);
        item->setItemType(type);
        item->setTitle(title);
        item->setTerms(QStringLiteral(" ") + title.toLower());
        item->setDisplayOrder(order);
        return item;
    }
    void seed()
    {
        auto* record = context()->insertNew<Project>();
        record->setUniqueIdentifier(project);
        record->setProjectTitle(QStringLiteral("Harbour"));
        record->setDisplayOrder(1);
        partOne = add(ProjectItemTypes::Folder, QStringLiteral("Part One"), 1)->uniqueIdentifier();
        add(ProjectItemTypes::Story, QStringLiteral("Inside"), 1, partOne);
        chapter = add(ProjectItemTypes::Folder, QStringLiteral("Chapter"), 2, partOne)->uniqueIdentifier();
        add(ProjectItemTypes::Idea, QStringLiteral("Deep"), 1, chapter);
        const qint64 types[] = {ProjectItemTypes::Story, ProjectItemTypes::Person,  ProjectItemTypes::Location,
                                ProjectItemTypes::Idea,  ProjectItemTypes::Event,   ProjectItemTypes::Question,
                                ProjectItemTypes::Thing, ProjectItemTypes::Reminder};
        const QStringList names = {"Arrival", "Mara", "Lighthouse", "Storm idea", "The wreck", "Who lit it",
                                   "Lantern", "Call", "Departure",  "Old Tom",    "Fog",       "Tide"};
        // Types cycle every eight names: "Call" (i 7) is a Reminder, "Departure" (i 8) a Story
        // again. Orders run 2 to 13 after "Part One" at 1, so the root's orders are 1 to 13
        // without a gap.
        for (int i = 0; i < names.size(); ++i)
            add(types[i % 8], names[i], i + 2);
        context()->save();
    }
    // The board on screen with its folder loaded.
    void appear()
    {
        board->show();
        // The spy exists before the transition, so a reload emitted during it is still counted.
        QSignalSpy reloaded(board, &PvCardViewController::boardReloaded);
        ViewController::transitionAppearance(board, true, false);
        ASSERT_TRUE(waitFor([&] { return reloaded.count() >= 1; }));
    }
    // Waits for the next reload behind the progress indicator.
    void waitForReload(const std::function<void()>& action)
    {
        // Listening starts before the action, so a reload it emits at once is not missed.
        QSignalSpy reloaded(board, &PvCardViewController::boardReloaded);
        action();
        ASSERT_TRUE(waitFor([&] { return reloaded.count() >= 1; }));
    }
    QStringList shownTitles() const
    {
        QStringList list;
        for (int row = 0; row < board->model()->rowCount(); ++row)
            list << board->model()->index(row).data(CardListModel::TitleRole).toString();
        return list;
    }
    // -1 when no shown card has that title.
    int rowOf(const QString& title) const { return int(shownTitles().indexOf(title)); }
    QPoint centerOf(int row) const { return board->collectionView()->visualRect(board->model()->index(row)).center(); }
    void clickRow(int row)
    {
        QTest::mouseClick(board->collectionView()->viewport(), Qt::LeftButton, {}, centerOf(row));
    }
    ProjectItem* item(const QString& title) const
    {
        // An empty query fetches every card. The first folder or card with the title wins, so a
        // duplicate title finds only one.
        for (ProjectItem* candidate :
             DbHelpers::getFolders(context(), project) + DbHelpers::getCardsForQuery(context(), project, QString()))
            if (candidate->title() == title)
                return candidate;
        return nullptr;
    }
    // The display orders of every child of the folder as the store holds them.
    QList<qint64> storedOrders(const QString& folderId) const
    {
        QList<qint64> orders;
        for (ProjectItem* child : DbHelpers::getFolderItems(context(), project, folderId))
            orders << child->displayOrder();
        return orders;
    }
    // True only if the sorted orders are exactly 1 to n. For example, {3, 1, 2} passes, while {1,
    // 1, 2} and {1, 3} fail. An empty list passes.
    static bool uniqueAndGapless(QList<qint64> orders)
    {
        std::sort(orders.begin(), orders.end());
        for (qsizetype i = 0; i < orders.size(); ++i) {
            if (orders.at(i) != i + 1)
                return false;
        }
        return true;
    }
    QString firstToolbarItem() const
    {
        const QStringList ids = app->toolbar()->itemIdentifiers();
        // Empty when the toolbar holds no items.
        return ids.isEmpty() ? QString() : ids.first();
    }

    QTemporaryDir dir;
    std::unique_ptr<AppDelegate> app;
    Application running;
    BackgroundWatch background;
    const QString project = QStringLiteral("P-1");
    QString partOne;
    QString chapter;
    // Shared with the board through setCardOpening, so tests read what the board asked for.
    std::shared_ptr<RecordingOpening> opening = std::make_shared<RecordingOpening>();
    // Owned by the fixture and deleted in its destructor.
    PvCardViewController* board = nullptr;
};
