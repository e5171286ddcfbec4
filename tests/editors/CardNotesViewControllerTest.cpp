/*
 * Checks the card-notes sheet as a board would open it: instantiated from the storyboard, given
 * its notes and a callback, wrapped in a navigation controller and presented as a form sheet over
 * a root view controller. Tests find its Save, Clear and Cancel buttons by object name and type
 * into its editor. They answer the Clear Note and Discard Changes alerts by action index, then
 * read what the callback received and whether the sheet closed. open must run first in each test.
 * TearDown closes any alert left open, dismisses the sheet and flushes deferred deletions so that
 * nothing carries into the next test.
 */
#include "editors/CardNotesViewController.h"
#include "TestScreenshots.h"
#include "TestWait.h"
#include "core/Metrics.h"
#include "platform/Alert.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/Storyboard.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QTextFrame>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The board's side of the sheet: presents it as the openers do and records what the callback receives.
class CardNotesViewControllerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Alerts a test left open are closed before the sheet under them is dismissed.
        for (Alert* alert : Alert::presented())
            alert->close();
        if (root.presentedViewController())
            root.dismiss(false);
        // Runs queued deleteLater calls now, so widgets released by the dismissal are gone before
        // the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Uses ASSERT, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test when a step
    // fails; an early return leaves sheet or navigation unset.
    void open(const QString& notes)
    {
        root.resize(800, 600);
        root.show();
        ViewController::transitionAppearance(&root, true, false);
        // Registration comes before instantiate, which looks the sheet up by this identifier.
        CardNotesViewController::registerInStoryboard();
        sheet = qobject_cast<CardNotesViewController*>(Storyboard::instantiate(QStringLiteral("cardNotesEditor")));
        ASSERT_NE(sheet, nullptr);
        sheet->setNotes(notes);
        // Each call appends, so the list's size counts how often the sheet handed text back.
        sheet->setNotesModified([this](const QString& text) { received.append(text); });
        navigation = new NavigationController(sheet.data());
        root.present(navigation, true, {}, PresentationStyle::FormSheet);
        // The sheet gets a window of its own, distinct from root; tests activate and close that
        // window directly.
        window = sheet->window();
        ASSERT_NE(window, &root);
    }

    // Searches under the navigation controller by object name and returns null when no such button
    // exists.
    QToolButton* button(const char* name) const
    {
        return navigation->findChild<QToolButton*>(QString::fromLatin1(name));
    }
    // Asserts the button exists before clicking. Callers wrap it in ASSERT_NO_FATAL_FAILURE so a
    // missing button ends the test.
    void press(const char* name) const
    {
        QToolButton* found = button(name);
        ASSERT_NE(found, nullptr) << name;
        QTest::mouseClick(found, Qt::LeftButton);
    }
    // Closed means nothing is presented on root any longer.
    bool closed() const { return root.presentedViewController() == nullptr; }
    void typeText(const QString& text)
    {
        // Moves the caret to the end first, so typed text always appends to the notes.
        sheet->editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(sheet->editor(), text);
    }

    ViewController root;
    // QPointer members turn null once their objects are deleted, so a sheet that closed can be
    // tested before use.
    QPointer<CardNotesViewController> sheet;
    QPointer<NavigationController> navigation;
    QPointer<QWidget> window;
    QStringList received;
};

TEST_F(CardNotesViewControllerTest, emptyNotesOfferNeitherSaveNorClearUntilTheFirstKeystroke)
{
    ASSERT_NO_FATAL_FAILURE(open(QString()));
    EXPECT_FALSE(button("saveButton")->isEnabled());
    EXPECT_FALSE(button("clearButton")->isEnabled());
    EXPECT_TRUE(button("cancelButton")->isEnabled());
    // One keystroke is enough to mark the notes modified and offer both Save and Clear.
    typeText(QStringLiteral("a"));
    EXPECT_TRUE(sheet->isModified());
    EXPECT_TRUE(button("saveButton")->isEnabled());
    EXPECT_TRUE(button("clearButton")->isEnabled());
}

TEST_F(CardNotesViewControllerTest, sheetShowsTheNotesUnderItsTitleWithTheItemsInOrder)
{
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("Met her at the harbour.\nAsk about the letter.")));
    EXPECT_EQ(sheet->editor()->toPlainText(), QStringLiteral("Met her at the harbour.\nAsk about the letter."));
    EXPECT_FALSE(sheet->isModified());
    EXPECT_FALSE(button("saveButton")->isEnabled());
    // Clear is offered for non-empty notes even before any edit, while Save is not.
    EXPECT_TRUE(button("clearButton")->isEnabled());
    EXPECT_EQ(navigation->findChild<QLabel*>(QStringLiteral("navigationTitle"))->text(), QStringLiteral("Card Notes"));
    const QList<BarButtonItem*> right = sheet->navigationItem()->rightBarButtonItems();
    ASSERT_EQ(right.size(), 2);
    EXPECT_EQ(right[0]->text(), QStringLiteral("Save"));
    EXPECT_EQ(right[1]->text(), QStringLiteral("Clear"));
    EXPECT_EQ(sheet->navigationItem()->leftBarButtonItems().value(0)->text(), QStringLiteral("Cancel"));
    // The first right item stands outermost: Save at the bar's right edge, Clear inside it, Cancel at the left.
    const QToolButton* save = button("saveButton");
    const QToolButton* clear = button("clearButton");
    const QToolButton* cancel = button("cancelButton");
    ASSERT_TRUE(save && clear && cancel);
    const auto leftOf = [this](const QToolButton* item) {
        return item->mapTo(navigation->navigationBar(), QPoint(0, 0)).x();
    };
    // Clear's last column is its left edge plus its width minus one; Save must start past it, and
    // Clear past Cancel's, so the three never overlap.
    EXPECT_GT(leftOf(save), leftOf(clear) + clear->width() - 1);
    EXPECT_GT(leftOf(clear), leftOf(cancel) + cancel->width() - 1);
    // Save's right edge must lie within 20 px of the bar's right edge.
    EXPECT_GT(leftOf(save) + save->width(), navigation->navigationBar()->width() - 20);
    // Once the sheet's window is the active one, the notes field takes the keys.
    window->activateWindow();
    ASSERT_TRUE(waitFor([this] { return window->isActiveWindow(); }));
    EXPECT_TRUE(waitFor([this] { return sheet->editor()->hasFocus(); }));
    EXPECT_EQ(sheet->editor()->font().pointSizeF(), Metrics::scaled(17));
    // Found under their names, and the text runs to the sheet's edges: the inset is the text's own margin.
    EXPECT_EQ(navigation->findChild<CardNotesViewController*>(QStringLiteral("CardNotesViewController")), sheet);
    EXPECT_EQ(navigation->findChild<QTextEdit*>(QStringLiteral("notesEditor")), sheet->editor());
    // The editor fills the sheet exactly; the only inset is the document frame's margins checked
    // next.
    EXPECT_EQ(sheet->editor()->geometry(), sheet->rect());
    const QTextFrameFormat frame = sheet->editor()->document()->rootFrame()->frameFormat();
    EXPECT_EQ(frame.topMargin(), 6);
    EXPECT_EQ(frame.leftMargin(), 12);
    EXPECT_EQ(frame.bottomMargin(), 12);
    EXPECT_EQ(frame.rightMargin(), 12);
    // The Display P3 yellow seen in sRGB (worked out in the test below).
    const QColor bar = navigation->navigationBar()->palette().color(QPalette::Window);
    EXPECT_NEAR(bar.redF(), 1.0, 0.005);
    EXPECT_NEAR(bar.greenF(), 0.905, 0.01);
    EXPECT_NEAR(bar.blueF(), 0.110, 0.01);
    // Black text on the yellow bar.
    EXPECT_EQ(navigation->navigationBar()->palette().color(QPalette::WindowText), QColor(Qt::black));
}

TEST_F(CardNotesViewControllerTest, barColourIsTheDisplayP3YellowSeenInSrgb)
{
    // Display P3 (1.0, 0.909, 0.325) through the published P3-to-sRGB matrix, worked out by hand: red lies just
    // outside sRGB and is clipped, green 0.905, blue 0.110.
    const QColor colour = CardNotesViewController::barColor();
    EXPECT_NEAR(colour.redF(), 1.0, 0.005);
    EXPECT_NEAR(colour.greenF(), 0.905, 0.01);
    EXPECT_NEAR(colour.blueF(), 0.110, 0.01);
}

TEST_F(CardNotesViewControllerTest, saveHandsBackTheWholeTextExactlyOnceAndCloses)
{
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("First line\nSecond line")));
    // " and more" is appended to the second line, so the callback must get both lines joined by
    // the newline.
    typeText(QStringLiteral(" and more"));
    ASSERT_NO_FATAL_FAILURE(press("saveButton"));
    EXPECT_EQ(received, QStringList{QStringLiteral("First line\nSecond line and more")});
    EXPECT_TRUE(closed());
    // The sheet may already be deleted once closed. If it survives, a second save must not reach
    // the callback again.
    if (sheet)
        sheet->save();
    EXPECT_EQ(received.size(), 1);
}

TEST_F(CardNotesViewControllerTest, pastedFormattingIsDropped)
{
    ASSERT_NO_FATAL_FAILURE(open(QString()));
    // setMimeData hands the clipboard ownership of this object, so the test never deletes it.
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<b>Bold</b> words"));
    data->setText(QStringLiteral("Bold words"));
    QGuiApplication::clipboard()->setMimeData(data);
    sheet->editor()->setFocus();
    QTest::keyClick(sheet->editor(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(sheet->editor()->toPlainText(), QStringLiteral("Bold words"));
    QTextCursor first(sheet->editor()->document());
    // Position 1 reads the format of the first character, the B of "Bold", which would be bold had
    // the HTML been kept.
    first.setPosition(1);
    EXPECT_NE(first.charFormat().fontWeight(), QFont::Bold);
}

TEST_F(CardNotesViewControllerTest, typingBackToTheOriginalStillSavesThatText)
{
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("Unchanged")));
    typeText(QStringLiteral("x"));
    // Backspace brings the text back to "Unchanged". Save stays enabled all the same, and saving
    // hands that text back.
    QTest::keyClick(sheet->editor(), Qt::Key_Backspace);
    ASSERT_TRUE(button("saveButton")->isEnabled());
    ASSERT_NO_FATAL_FAILURE(press("saveButton"));
    EXPECT_EQ(received, QStringList{QStringLiteral("Unchanged")});
}

TEST_F(CardNotesViewControllerTest, clearAsksFirstAndConfirmedThenSavedHandsBackNothing)
{
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("Some notes")));
    ASSERT_NO_FATAL_FAILURE(press("clearButton"));
    Alert* alert = Alert::topmost();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), QStringLiteral("Clear Note"));
    EXPECT_EQ(alert->message(), QStringLiteral("Are you sure you want to clear the contents of this note?"));
    EXPECT_EQ(alert->actionTitles(), (QStringList{QStringLiteral("Yes"), QStringLiteral("Cancel")}));
    EXPECT_EQ(alert->actionStyle(0), AlertActionStyle::Default);
    EXPECT_EQ(alert->actionStyle(1), AlertActionStyle::Cancel);
    // Action 0 is Yes. The text is emptied but nothing reaches the callback until Save.
    alert->trigger(0);
    EXPECT_EQ(sheet->editor()->toPlainText(), QString());
    EXPECT_TRUE(received.isEmpty());
    EXPECT_TRUE(button("saveButton")->isEnabled());
    ASSERT_NO_FATAL_FAILURE(press("saveButton"));
    // Saving after the clear hands back one empty string rather than nothing.
    EXPECT_EQ(received, QStringList{QString()});
}

TEST_F(CardNotesViewControllerTest, clearCancelledKeepsTheTextAndTheSheetUnchanged)
{
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("Keep me")));
    ASSERT_NO_FATAL_FAILURE(press("clearButton"));
    ASSERT_NE(Alert::topmost(), nullptr);
    // Action 1 is Cancel: the text, the modified flag and the disabled Save all stay as they were.
    Alert::topmost()->trigger(1);
    EXPECT_EQ(sheet->editor()->toPlainText(), QStringLiteral("Keep me"));
    EXPECT_FALSE(sheet->isModified());
    EXPECT_FALSE(button("saveButton")->isEnabled());
}

TEST_F(CardNotesViewControllerTest, cancelWithoutChangesClosesAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("Notes")));
    ASSERT_NO_FATAL_FAILURE(press("cancelButton"));
    // No alert appears when nothing changed.
    EXPECT_EQ(Alert::topmost(), nullptr);
    EXPECT_TRUE(closed());
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(CardNotesViewControllerTest, cancelAfterClearingAsksAndDiscardKeepsTheNotesAsTheyWere)
{
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("Original")));
    ASSERT_NO_FATAL_FAILURE(press("clearButton"));
    ASSERT_NE(Alert::topmost(), nullptr);
    // Confirming the clear counts as a change, so Cancel now asks before closing.
    Alert::topmost()->trigger(0);
    ASSERT_NO_FATAL_FAILURE(press("cancelButton"));
    Alert* alert = Alert::topmost();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), QStringLiteral("Discard Changes"));
    EXPECT_EQ(alert->message(),
              QStringLiteral("You have made changes to this note.  Are you sure you want to discard them?"));
    EXPECT_EQ(alert->actionTitles(), (QStringList{QStringLiteral("Discard"), QStringLiteral("Cancel")}));
    EXPECT_EQ(alert->actionStyle(0), AlertActionStyle::Default);
    EXPECT_EQ(alert->actionStyle(1), AlertActionStyle::Cancel);

    // Declining the discard keeps the sheet open with its change still pending.
    alert->trigger(1);
    EXPECT_FALSE(closed());
    EXPECT_TRUE(sheet->isModified());

    ASSERT_NO_FATAL_FAILURE(press("cancelButton"));
    ASSERT_NE(Alert::topmost(), nullptr);
    // Discard closes the sheet without calling the callback.
    Alert::topmost()->trigger(0);
    EXPECT_TRUE(closed());
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(CardNotesViewControllerTest, escapeWithTypedTextAsksInsteadOfDroppingIt)
{
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("Draft")));
    typeText(QStringLiteral(" with words typed"));
    // Escape goes through the same check as Cancel, so typed text brings up the Discard Changes
    // alert.
    QTest::keyClick(sheet->editor(), Qt::Key_Escape);
    Alert* alert = Alert::topmost();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), QStringLiteral("Discard Changes"));
    EXPECT_FALSE(closed());
    // Cancel in the alert keeps the sheet open with the typed words intact.
    alert->trigger(1);
    EXPECT_EQ(sheet->editor()->toPlainText(), QStringLiteral("Draft with words typed"));

    // The sheet's close button goes the same way.
    window->close();
    ASSERT_NE(Alert::topmost(), nullptr);
    EXPECT_EQ(Alert::topmost()->title(), QStringLiteral("Discard Changes"));
    EXPECT_FALSE(closed());
    Alert::topmost()->trigger(0);
    EXPECT_TRUE(closed());
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(CardNotesViewControllerTest, escapeWithoutChangesClosesLikeCancel)
{
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("Draft")));
    // Unchanged notes let Escape close the sheet at once, with no alert and no callback.
    QTest::keyClick(sheet->editor(), Qt::Key_Escape);
    EXPECT_EQ(Alert::topmost(), nullptr);
    EXPECT_TRUE(closed());
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(CardNotesViewControllerTest, screenshotsInBothAppearances)
{
    open(QStringLiteral("Met her at the harbour.\nAsk about the letter she burned, and why the lighthouse keeper "
                        "never mentions his brother."));
    typeText(QStringLiteral(" Check the tide tables."));
    // Captures the sheet's window, typed text in place, once for each appearance.
    grabInBothAppearances(window, QStringLiteral("notes"));
}

} // namespace
