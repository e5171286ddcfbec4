/*
 * Checks the floating entries that cover a main window: the input, menu and info dialogs are each
 * shown through a temporary SEKDialog object and then reached through FloatingEntry's static
 * accessors for the entry and overlay on display. Tests drive them with QTest clicks and keys and
 * record what the OK, cancel and row callbacks receive. They also read the attributes each kind of
 * entry is shown with. Showing a second entry replaces the first. The fixture dismisses whatever
 * is left and waits for its overlay to be deleted, so each test starts with none.
 */
#include "DialogTestHost.h"

#include "dialogs/FloatingEntry.h"
#include "dialogs/FloatingEntryOverlay.h"
#include "dialogs/SEKDialogInfo.h"
#include "dialogs/SEKDialogInfoController.h"
#include "dialogs/SEKDialogInput.h"
#include "dialogs/SEKDialogInputController.h"
#include "dialogs/SEKDialogMenu.h"
#include "dialogs/SEKDialogMenuCellView.h"
#include "dialogs/SEKDialogMenuController.h"
#include "platform/ElidedLabel.h"

#include "TestWait.h"
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// The main window the floating entries cover; closes any entry left at the end and waits for it to go.
class SEKDialogTest : public ::testing::Test {
protected:
    // The tests expect each overlay to be a child of this window, so it is sized, shown and made
    // active before any entry is shown.
    void SetUp() override
    {
        m_window.resize(900, 700);
        m_window.show();
        QApplication::setActiveWindow(&m_window);
    }
    void TearDown() override
    {
        // Taken before dismissal so the overlay can still be watched after the entry stops
        // counting as displayed.
        QPointer<FloatingEntryOverlay> overlay = FloatingEntry::displayedOverlay();
        FloatingEntry::dismiss();
        // The overlay may outlive dismissal while it animates out; the QPointer turns null only
        // once it is deleted, hence the polling. With nothing shown the pointer starts null and
        // the wait ends at once.
        ASSERT_TRUE(waitFor([&] { return overlay.isNull(); }));
    }

    // qobject_cast yields null both when nothing is displayed and when the entry is of another
    // kind, so callers check the result before use.
    template <class T> T* displayed() const { return qobject_cast<T*>(FloatingEntry::displayedEntry()); }

    static void clickOutside(FloatingEntryOverlay* overlay)
    {
        // With a 300-wide entry centred in the 900 by 700 window, the point (5, 5) lies on the
        // dimmed background, well clear of the entry.
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(5, 5));
    }

    // A fixture member, so it outlives both the test body and TearDown's wait for the overlay.
    QWidget m_window;
};

// okText stays empty until OK runs. displayedWhileRunning tells whether the entry still counted as
// shown when either action ran.
struct InputLog {
    int okCalls = 0;
    int cancelCalls = 0;
    std::optional<QString> okText;
    bool displayedWhileRunning = false;
};

// Both callbacks capture log by reference. The title, label and placeholder are fixed, and only
// the starting text varies.
void showInput(InputLog& log, const QString& initial = QString())
{
    SEKDialogInput().show(
        QStringLiteral("New Folder"), QStringLiteral("Name"), QStringLiteral("Folder name"), initial,
        [&log](std::optional<QString> text) {
            ++log.okCalls;
            log.okText = text;
            // Read inside the action, so it shows whether dismissal came before the action. The
            // tests expect false.
            log.displayedWhileRunning = FloatingEntry::isCurrentlyDisplaying();
        },
        [&log] {
            ++log.cancelCalls;
            log.displayedWhileRunning = FloatingEntry::isCurrentlyDisplaying();
        });
}

} // namespace

TEST_F(SEKDialogTest, clickOutsideTheInputEntryDismissesWithoutEitherAction)
{
    InputLog log;
    showInput(log);
    auto* dialog = displayed<SEKDialogInputController>();
    ASSERT_NE(dialog, nullptr);
    // Held as a QPointer so the check after the click can see the overlay being deleted.
    QPointer<FloatingEntryOverlay> overlay = FloatingEntry::displayedOverlay();
    ASSERT_FALSE(overlay.isNull());
    EXPECT_EQ(overlay->parentWidget(), &m_window);
    // Text is typed first, so the test also shows that an outside click never turns typed text
    // into an OK.
    QTest::keyClicks(dialog->inputField(), QStringLiteral("Typed"));

    clickOutside(overlay);
    // The entry stops counting as displayed at once, while the overlay goes only later, hence the
    // wait that follows.
    EXPECT_FALSE(FloatingEntry::isCurrentlyDisplaying());
    ASSERT_TRUE(waitFor([&] { return overlay.isNull(); }));
    EXPECT_EQ(log.okCalls, 0);
    EXPECT_EQ(log.cancelCalls, 0);
}

TEST_F(SEKDialogTest, clickOnTheEntryItselfKeepsItShown)
{
    InputLog log;
    showInput(log);
    FloatingEntryOverlay* overlay = FloatingEntry::displayedOverlay();
    ASSERT_NE(overlay, nullptr);
    // Waits for the entrance animation to reach the resting geometry, so the click point below
    // stays inside the entry.
    ASSERT_TRUE(waitFor([&] { return overlay->entry()->geometry() == overlay->restingGeometry(); }));
    EXPECT_EQ(overlay->restingGeometry().size(), QSize(300, 196));
    EXPECT_EQ(overlay->restingGeometry().center(), overlay->rect().center());
    // 20 px in and 100 px down from the resting top-left lands inside the 300 by 196 entry, so the
    // overlay must treat it as a click on the entry.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, overlay->restingGeometry().topLeft() + QPoint(20, 100));
    EXPECT_TRUE(FloatingEntry::isCurrentlyDisplaying());
}

TEST_F(SEKDialogTest, floatingInputFollowsThePlainEnableRuleAndRunsOneActionAfterDismissal)
{
    // Forces the light palette so that the colours checked below are fixed.
    PaletteSwitch palette;
    palette.setDark(false);
    InputLog log;
    showInput(log, QStringLiteral("Drafts"));
    auto* dialog = displayed<SEKDialogInputController>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleView()->text(), QStringLiteral("New Folder"));
    EXPECT_EQ(backgroundOf(dialog->contentView()), QColor(0xEE, 0xEE, 0xEE));
    EXPECT_EQ(backgroundOf(dialog->separatorView()), QColor(0xD9, 0xD9, 0xD9));
    EXPECT_EQ(backgroundOf(dialog->bottomSeparatorView()), QColor(0xD9, 0xD9, 0xD9));
    // The floating form sits a little looser than the sheet's: more room above and taller buttons.
    const QWidget* content = dialog->contentView();
    const QPushButton* cancel = dialog->cancelButtonView();
    // The entry takes its size as it opens; the buttons settle at its bottom once it has.
    EXPECT_TRUE(waitFor([&] { return cancel->geometry().bottom() == content->height() - 1 - 4; }))
        << cancel->geometry().bottom() << " in " << content->height();
    EXPECT_EQ(dialog->labelView()->geometry().top(), 12);
    EXPECT_GE(cancel->height(), 36);
    EXPECT_EQ(dialog->bottomSeparatorView()->height(), 1);
    EXPECT_FALSE(dialog->okButtonView()->isEnabled());
    // end(false) moves the caret past "Drafts" without selecting, so the keys append rather than
    // replace.
    dialog->inputField()->end(false);
    // "Drafts  " is the starting text plus blanks, and OK stays disabled.
    QTest::keyClicks(dialog->inputField(), QStringLiteral("  "));
    EXPECT_FALSE(dialog->okButtonView()->isEnabled());
    // "Drafts  2 " enables OK. The text handed back is "Drafts  2": the trailing blank is dropped
    // and the two inner ones stay.
    QTest::keyClicks(dialog->inputField(), QStringLiteral("2 "));
    ASSERT_TRUE(dialog->okButtonView()->isEnabled());
    QTest::mouseClick(dialog->okButtonView(), Qt::LeftButton);
    EXPECT_EQ(log.okCalls, 1);
    EXPECT_EQ(log.cancelCalls, 0);
    EXPECT_EQ(log.okText, std::optional<QString>(QStringLiteral("Drafts  2")));
    EXPECT_FALSE(log.displayedWhileRunning);

    // A second entry covers the cancel path. The typed "x" does not turn Cancel into OK.
    InputLog second;
    showInput(second);
    dialog = displayed<SEKDialogInputController>();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->inputField(), QStringLiteral("x"));
    QTest::mouseClick(dialog->cancelButtonView(), Qt::LeftButton);
    EXPECT_EQ(second.okCalls, 0);
    EXPECT_EQ(second.cancelCalls, 1);
    EXPECT_FALSE(second.displayedWhileRunning);
}

TEST_F(SEKDialogTest, floatingMenuRunsTheRowActionAfterDismissalAndCloseRunsNothing)
{
    QStringList log;
    bool displayedWhileRunning = true;
    // Each row's action logs the tag it receives, or "nil" when none comes.
    auto action = [&](std::optional<QString> tag) {
        log.append(tag.value_or(QStringLiteral("nil")));
        displayedWhileRunning = FloatingEntry::isCurrentlyDisplaying();
    };
    const QList<DialogMenuItem> items{DialogMenuItem(QStringLiteral("Note"), QIcon(), QStringLiteral("0"), action),
                                      DialogMenuItem(QStringLiteral("Scene"), QIcon(), QStringLiteral("1"), action)};
    bool completionCalled = false;
    SEKDialogMenu().show(QStringLiteral("Change Card Type"), items, [&] { completionCalled = true; });
    auto* menu = displayed<SEKDialogMenuController>();
    ASSERT_NE(menu, nullptr);
    // Row rectangles are read only once the menu has settled at its resting geometry.
    ASSERT_TRUE(waitFor([&] { return menu->geometry() == FloatingEntry::displayedOverlay()->restingGeometry(); }));
    QListWidget* table = menu->tableView();
    ASSERT_EQ(table->count(), 2);
    EXPECT_EQ(table->visualItemRect(table->item(0)).height(), 44);
    // Choosing a row runs that row's action alone; the completion passed to show does not run.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(1)).center());
    EXPECT_EQ(log, QStringList({QStringLiteral("1")}));
    EXPECT_FALSE(displayedWhileRunning);
    EXPECT_FALSE(completionCalled);

    // Shown without a completion. Closing runs no row, so the log keeps its single entry.
    SEKDialogMenu().show(QStringLiteral("Change Card Type"), items);
    menu = displayed<SEKDialogMenuController>();
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(menu->closeButtonView(), Qt::LeftButton);
    EXPECT_FALSE(FloatingEntry::isCurrentlyDisplaying());
    EXPECT_EQ(log.size(), 1);

    // A folder inside another stands in by its depth; its long path is cut with an ellipsis inside the row and
    // keeps the folder's own name.
    DialogMenuItem nested(QString(80, QLatin1Char('W')) + QStringLiteral(" > Scene"), QIcon(), QStringLiteral("2"), {});
    nested.setDepth(1);
    SEKDialogMenu().show(QStringLiteral("Move to Folder"), {items.first(), nested});
    menu = displayed<SEKDialogMenuController>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(waitFor([&] { return menu->geometry() == FloatingEntry::displayedOverlay()->restingGeometry(); }));
    table = menu->tableView();
    QList<ElidedLabel*> labels;
    for (int row = 0; row < 2; ++row) {
        auto* cell = qobject_cast<SEKDialogMenuCellView*>(table->itemWidget(table->item(row)));
        ASSERT_NE(cell, nullptr);
        labels << qobject_cast<ElidedLabel*>(cell->itemLabelView());
        ASSERT_NE(labels.last(), nullptr);
    }
    // Waits until the label is laid out and narrower than the viewport, so elision has taken
    // place.
    ASSERT_TRUE(
        waitFor([&] { return labels.at(1)->width() > 0 && labels.at(1)->width() < table->viewport()->width(); }));
    // At depth 1 against depth 0, the label's offset from the table's left edge grows by exactly
    // one indent step.
    EXPECT_EQ(labels.at(1)->mapTo(table, QPoint()).x() - labels.at(0)->mapTo(table, QPoint()).x(),
              SEKDialogMenuCellView::IndentPerLevel);
    const QString shown = labels.at(1)->shownText();
    // The ellipsis (U+2026) must appear while the text still ends in " > Scene", so the cut falls
    // before the folder's own name.
    EXPECT_TRUE(shown.contains(QChar(0x2026)) && shown.endsWith(QStringLiteral(" > Scene"))) << shown.toStdString();
    EXPECT_EQ(labels.at(0)->shownText(), QStringLiteral("Note"));
    QTest::mouseClick(menu->closeButtonView(), Qt::LeftButton);
}

TEST_F(SEKDialogTest, floatingInfoShowsTheTextAndClosesThroughItsButton)
{
    // The \r\n pair must yield a single paragraph break.
    SEKDialogInfo().show(QStringLiteral("Card Info"), QStringLiteral("Words: 3\r\nPages: 1"));
    auto* info = displayed<SEKDialogInfoController>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->titleView()->text(), QStringLiteral("Card Info"));
    // Two blocks, not three: \r\n counts as one break.
    EXPECT_EQ(info->textView()->document()->blockCount(), 2);
    EXPECT_EQ(FloatingEntry::displayedOverlay()->attributes().size, QSize(300, 300));
    QTest::mouseClick(info->closeButtonView(), Qt::LeftButton);
    EXPECT_FALSE(FloatingEntry::isCurrentlyDisplaying());
}

TEST_F(SEKDialogTest, dimmingFollowsTheStyleAtShowingWhileTheDialogRecolours)
{
    PaletteSwitch palette;
    palette.setDark(false);
    SEKDialogMenu().show(QStringLiteral("Tags"), {});
    auto* menu = displayed<SEKDialogMenuController>();
    ASSERT_NE(menu, nullptr);
    FloatingEntryOverlay* overlay = FloatingEntry::displayedOverlay();
    // The light dim is mid-grey at half opacity.
    const QColor lightDim = QColor::fromRgbF(0.5, 0.5, 0.5, 0.5);
    EXPECT_EQ(overlay->attributes().screenBackground, lightDim);
    EXPECT_EQ(backgroundOf(menu->tableView()), QColor(0xEE, 0xEE, 0xEE));
    EXPECT_EQ(backgroundOf(menu->headerView()), QColor(0x60, 0xC1, 0xC3));

    // After the switch, the overlay keeps the dim it took when shown, while the dialog's own views
    // take the dark colours. A fresh attributes() call now gives black at half opacity.
    palette.setDark(true);
    EXPECT_EQ(overlay->attributes().screenBackground, lightDim);
    EXPECT_EQ(backgroundOf(menu->tableView()), QColor(0x23, 0x23, 0x23));
    EXPECT_EQ(backgroundOf(menu->separatorView()), QColor(0x33, 0x33, 0x33));
    EXPECT_EQ(SEKDialogMenu::attributes().screenBackground, QColor::fromRgbF(0, 0, 0, 0.5));
}

TEST_F(SEKDialogTest, entryAttributesCarryTheShadowCornersAnimationsAndSizes)
{
    // Only static attributes are read; nothing is shown, so TearDown finds no overlay.
    const FloatingEntryAttributes input = SEKDialogInput::attributes();
    EXPECT_EQ(input.size, QSize(300, 196));
    EXPECT_TRUE(input.boundToKeyboard);
    EXPECT_EQ(input.keyboardBottomOffset, 10);
    EXPECT_EQ(input.keyboardScreenEdgeResistance, 20);
    EXPECT_TRUE(input.infiniteDuration);
    EXPECT_EQ(input.screenInteraction, FloatingEntryAttributes::ScreenInteraction::Dismiss);
    EXPECT_DOUBLE_EQ(input.shadowOpacity, 0.3);
    EXPECT_DOUBLE_EQ(input.shadowRadius, 6);
    EXPECT_EQ(input.cornerRadius, 10);
    EXPECT_EQ(input.entrance.slideMs, 400);
    EXPECT_DOUBLE_EQ(input.entrance.scaleFrom, 0.6);
    EXPECT_DOUBLE_EQ(input.entrance.fadeFrom, 0.8);
    EXPECT_EQ(input.exit.slideMs, 350);
    EXPECT_EQ(input.pop.slideMs, 350);
    EXPECT_EQ(SEKDialogInfo::attributes().size, QSize(300, 300));
    EXPECT_FALSE(SEKDialogInfo::attributes().boundToKeyboard);
    EXPECT_EQ(SEKDialogMenu::attributes().size, QSize(300, 400));
}

TEST_F(SEKDialogTest, showingASecondEntryReplacesTheFirstWithoutRunningItsActions)
{
    InputLog first;
    showInput(first);
    // Watched through a QPointer so the replacement's removal of it can be seen.
    QPointer<FloatingEntryOverlay> firstOverlay = FloatingEntry::displayedOverlay();
    auto* firstDialog = displayed<SEKDialogInputController>();
    // Shown while the input entry is still up.
    SEKDialogInfo().show(QStringLiteral("Info"), QStringLiteral("text"));
    EXPECT_NE(displayed<SEKDialogInfoController>(), nullptr);
    ASSERT_TRUE(waitFor([&] { return firstOverlay.isNull(); }));
    // Replacement runs neither of the first entry's callbacks.
    EXPECT_EQ(first.okCalls + first.cancelCalls, 0);
    Q_UNUSED(firstDialog)
}
