/*
 * Tests the Alert dialog from presenting to closing: present returns while the alert stays up, and
 * Alert::topmost and Alert::presented find it until a button, Escape, Return or trigger closes it.
 * Closing comes before the chosen action's handler runs. The closed alert is deleted later, so
 * each test calls flushDeletes before its windows go out of scope. The last tests check that the
 * destructive button's red reads at 4.5 : 1 or better, against both a dark palette and a style
 * whose buttons darken under the pointer, measured with contrastRatio from TestInk.
 */
#include "platform/Alert.h"
#include "TestInk.h"
#include "TestWait.h"
#include "platform/ColorScheme.h"
#include "platform/DestructiveButton.h"
#include "platform/FormSheetDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <limits>

namespace {

void flushDeletes()
{
    // Closed alerts are deleted through deferred deletion; sending those events now destroys them
    // before the next step or test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(AlertTest, presentReturnsAtOnceAndTheAlertCanBeFound)
{
    QWidget window;
    window.show();
    auto* alert = new Alert(QStringLiteral("Title"), QStringLiteral("Message"));
    alert->addAction(QStringLiteral("Cancel"), AlertActionStyle::Cancel);
    alert->addAction(QStringLiteral("Delete"), AlertActionStyle::Destructive);
    alert->present(&window);

    // present has already returned while the alert stays up, so callers go on at once and reach
    // the alert through topmost.
    EXPECT_EQ(Alert::topmost(), alert);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    EXPECT_EQ(alert->actionTitles(), QStringList({"Cancel", "Delete"}));
    EXPECT_EQ(alert->findChild<QLabel*>(QStringLiteral("alertMessage"))->text(), QStringLiteral("Message"));
    EXPECT_TRUE(alert->findChild<QLabel*>(QStringLiteral("alertTitle"))->isVisible());
    // Styles are looked up by the index of addAction: 0 is Cancel, 1 is Destructive.
    EXPECT_EQ(alert->actionStyle(1), AlertActionStyle::Destructive);
    // Out of range, far or near, is the default style.
    for (const int outside : {-1, 2, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
        EXPECT_EQ(alert->actionStyle(outside), AlertActionStyle::Default) << outside;
    // A dialog of the window, kept above it, with no frame of a window manager's to minimize the program from.
    EXPECT_EQ(alert->windowType(), Qt::Dialog);
    // Being frameless, the alert draws its own edge, which the pixel check below reads at the left
    // edge, halfway down.
    EXPECT_TRUE(alert->windowFlags().testFlag(Qt::FramelessWindowHint));
    ASSERT_NE(alert->windowHandle(), nullptr);
    // The transient parent keeps the alert stacked above the window it was presented from.
    EXPECT_EQ(alert->windowHandle()->transientParent(), window.windowHandle());
    // It draws its edge itself, as a sheet does.
    EXPECT_EQ(alert->grab().toImage().pixelColor(0, alert->height() / 2),
              FormSheetDialog::borderColor(ColorScheme::isDark()));
    alert->activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == alert; }));
    // Index 0 is the Cancel action; triggering it closes the alert.
    alert->trigger(0);
    // Closed, it hands the keyboard back to the window under it, whether or not a window manager would.
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == &window; }));
    // Destroys the closed alert before the local window goes out of scope.
    flushDeletes();
}

// The application counts a moment without a focus window as going to the background, and saves everything pending
// then: neither showing an alert nor closing it may pass through one.
TEST(AlertTest, showingAndClosingNeverLeavesTheApplicationWithoutAFocusWindow)
{
    QWidget window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(waitFor([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }));
    int withoutFocus = 0;
    // Counts every focusWindowChanged signal that carries a null window; any such moment would
    // count as going to the background.
    const QMetaObject::Connection watch = QObject::connect(qApp, &QGuiApplication::focusWindowChanged,
                                                           [&withoutFocus](QWindow* focus) { withoutFocus += !focus; });
    auto* alert = new Alert(QStringLiteral("Unsaved Changes"), QStringLiteral("Please save first."));
    alert->addAction(QStringLiteral("OK"));
    alert->present(&window);
    ASSERT_TRUE(waitFor([&] { return QGuiApplication::focusWindow() == alert->windowHandle(); }));
    alert->trigger(0);
    EXPECT_TRUE(waitFor([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }));
    flushDeletes();
    // Lets late focus changes arrive before the count is read.
    runEventsFor(20);
    // Disconnects before withoutFocus, which the lambda holds by reference, goes out of scope.
    QObject::disconnect(watch);
    EXPECT_EQ(withoutFocus, 0);
}

TEST(AlertTest, pressingAButtonClosesFirstThenRunsItsHandlerOnce)
{
    QPointer<Alert> alert = new Alert(QStringLiteral("T"), QStringLiteral("M"));
    int runs = 0;
    bool stillPresented = true;
    alert->addAction(QStringLiteral("Keep"), AlertActionStyle::Cancel, [&] { ++runs; });
    alert->addAction(QStringLiteral("Go"), AlertActionStyle::Default, [&] {
        ++runs;
        // Read inside the handler, this shows whether the alert was still listed when its action
        // ran.
        stillPresented = Alert::presented().contains(alert.data());
    });
    // A null parent: the alert stands alone, with no window under it.
    alert->present(nullptr);
    // On its own, with the keyboard and no window under it.
    alert->activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == alert; }));

    QTest::mouseClick(alert->findChild<QPushButton*>(QStringLiteral("alertAction1")), Qt::LeftButton);
    // After the click on Go closed the alert, these triggers, Keep's included, do nothing, so runs
    // stays at 1.
    alert->trigger(0);
    alert->trigger(1);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(stillPresented);
    EXPECT_EQ(Alert::topmost(), nullptr);
    flushDeletes();
    // The QPointer turns null once deferred deletes run, so a closed alert deletes itself.
    EXPECT_TRUE(alert.isNull());
}

TEST(AlertTest, escapePressesCancelAndIsIgnoredWithoutOne)
{
    bool cancelled = false;
    auto* cancellable = new Alert(QStringLiteral("T"), {});
    cancellable->addAction(QStringLiteral("OK"));
    cancellable->addAction(QStringLiteral("Cancel"), AlertActionStyle::Cancel, [&] { cancelled = true; });
    cancellable->present(nullptr);
    // Escape picks the Cancel-style action even though it was added second.
    QTest::keyClick(cancellable, Qt::Key_Escape);
    EXPECT_TRUE(cancelled);

    auto* choice = new Alert(QStringLiteral("T"), {});
    choice->addAction(QStringLiteral("A"));
    choice->addAction(QStringLiteral("B"));
    choice->present(nullptr);
    QTest::keyClick(choice, Qt::Key_Escape);
    // With no Cancel-style action, Escape leaves the alert up.
    EXPECT_EQ(Alert::topmost(), choice);
    // An index with no action is ignored; only index 1 below closes the alert.
    choice->trigger(5);
    EXPECT_EQ(Alert::topmost(), choice);
    choice->trigger(1);
    EXPECT_TRUE(Alert::presented().isEmpty());
    flushDeletes();
}

} // namespace

namespace {

TEST(AlertTest, textFieldsAreReadableInTheHandlerAndReturnConfirmsRatherThanCancels)
{
    QWidget window;
    window.show();
    auto* alert = new Alert(QStringLiteral("New Folder"), {});
    alert->addTextField([](QLineEdit* field) { field->setPlaceholderText(QStringLiteral("Title")); });
    QString typed;
    bool cancelled = false;
    alert->addAction(QStringLiteral("Cancel"), AlertActionStyle::Cancel, [&] { cancelled = true; });
    alert->addAction(QStringLiteral("Create"), AlertActionStyle::Default,
                     [&] { typed = alert->textFields().first()->text(); });
    alert->present(&window);

    ASSERT_EQ(alert->textFields().size(), 1);
    QLineEdit* field = alert->findChild<QLineEdit*>(QStringLiteral("alertTextField0"));
    ASSERT_EQ(field, alert->textFields().first());
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Title"));
    QTest::keyClicks(field, QStringLiteral("Act One"));
    // Return in the field runs Create, the Default action, not Cancel.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(typed, QStringLiteral("Act One"));
    EXPECT_EQ(Alert::topmost(), nullptr);
    flushDeletes();
}

TEST(AlertTest, actionSheetStacksButtonsWithCancelLastAndTakesNoTextField)
{
    auto* sheet = new Alert({}, {}, AlertStyle::ActionSheet);
    sheet->addAction(QStringLiteral("Cancel"), AlertActionStyle::Cancel);
    bool exported = false;
    sheet->addAction(QStringLiteral("Export"), AlertActionStyle::Default, [&] { exported = true; });
    // An action sheet ignores text fields, so textFields stays empty below.
    sheet->addTextField();
    sheet->present(nullptr);

    EXPECT_EQ(sheet->style(), AlertStyle::ActionSheet);
    // Without a title or a message, neither takes room above the buttons.
    EXPECT_FALSE(sheet->findChild<QLabel*>(QStringLiteral("alertTitle"))->isVisible());
    EXPECT_FALSE(sheet->findChild<QLabel*>(QStringLiteral("alertMessage"))->isVisible());
    EXPECT_TRUE(sheet->textFields().isEmpty());
    auto* cancel = sheet->findChild<QPushButton*>(QStringLiteral("alertAction0"));
    auto* exportButton = sheet->findChild<QPushButton*>(QStringLiteral("alertAction1"));
    // Cancel was added first yet sits below Export: an action sheet puts Cancel last.
    EXPECT_LT(exportButton->geometry().top(), cancel->geometry().top());
    QTest::mouseClick(exportButton, Qt::LeftButton);
    EXPECT_TRUE(exported);
    flushDeletes();
}

TEST(AlertTest, destructiveRedReadsOnItsOwnButtonInEitherScheme)
{
    // The desktop palette is kept so the dark one can be undone at the end.
    const QPalette desktop = QApplication::palette();
    QPalette dark = desktop;
    // A dark desktop whose buttons the style paints about rgb(70, 75, 80), on which the platform's red reads at
    // 2.5 : 1.
    dark.setColor(QPalette::Window, QColor(0x2a, 0x2d, 0x30));
    dark.setColor(QPalette::Button, QColor(0x3c, 0x40, 0x44));
    dark.setColor(QPalette::ButtonText, Qt::white);
    QWidget window;
    window.show();
    const auto present = [&window] {
        auto* alert = new Alert(QStringLiteral("Discard Changes"), QStringLiteral("Discard the changes?"));
        alert->addAction(QStringLiteral("Cancel"), AlertActionStyle::Cancel);
        alert->addAction(QStringLiteral("Discard"), AlertActionStyle::Destructive);
        alert->present(&window);
        return alert;
    };
    // One alert that stays up while the scheme changes, and one that comes up in the dark scheme.
    Alert* alert = present();
    // Step 1 darkens the palette while the first alert stays up, so that alert must follow the
    // change; step 2 closes it and presents a new one already in the dark.
    for (const int step : {0, 1, 2}) {
        const bool darkScheme = step > 0;
        SCOPED_TRACE(step == 0 ? "light" : step == 1 ? "turned dark" : "made dark");
        QApplication::setPalette(darkScheme ? dark : desktop);
        if (step == 2) {
            alert->trigger(0);
            alert = present();
        }
        // Lets the palette change reach the alert's buttons before they are read.
        QApplication::processEvents();
        auto* discard = alert->findChild<QPushButton*>(QStringLiteral("alertAction1"));
        auto* cancel = alert->findChild<QPushButton*>(QStringLiteral("alertAction0"));
        ASSERT_NE(discard, nullptr);
        const QColor red = discard->palette().color(QPalette::Active, QPalette::ButtonText);
        // Lighter or darker, still the destructive red's hue.
        EXPECT_LE(std::abs(red.hsvHue() - DestructiveButton::Red.hsvHue()), 4) << red.name().toStdString();
        EXPECT_GT(red.hsvSaturation(), 40);
        EXPECT_NE(cancel->palette().color(QPalette::ButtonText), red) << "only the destructive button";
        // Against the face as the button paints itself, beside the title, along the line the title stands on.
        const QImage shown = discard->grab().toImage();
        const int line = discard->fontMetrics().height();
        // One font height tall, centred, inset 6 pixels from each side: for a button 80 by 30 with
        // a 16-pixel font, x runs 6..73 and y 7..22.
        const QRect titleLine(6, (shown.height() - line) / 2, shown.width() - 12, line);
        // 21 : 1 is the highest contrast ratio there is, so any sampled pixel can only lower it.
        double weakest = 21;
        for (int y = titleLine.top(); y <= titleLine.bottom(); ++y) {
            // Only the two end columns are sampled, beside the title, where the button's face
            // shows.
            for (const int x : {titleLine.left(), titleLine.right()})
                weakest = std::min(weakest, contrastRatio(red, shown.pixelColor(x, y)));
        }
        // 4.5 : 1, the WCAG level for ordinary text.
        EXPECT_GE(weakest, 4.5);
        // The title is drawn in that red.
        EXPECT_LT(colourDistance(strongestInk(shown.copy(titleLine)), red), 60);
    }
    // Restores the desktop palette so that later tests start from it.
    QApplication::setPalette(desktop);
    alert->trigger(0);
    flushDeletes();
}

// A style whose buttons darken under the pointer, as some desktops' styles do.
class HoverDarkeningStyle : public QProxyStyle {
public:
    // Two greys: the resting face and a darker face under the pointer.
    static inline const QColor Resting{0xf4, 0xf4, 0xf4};
    static inline const QColor Hovered{0xc8, 0xc8, 0xc8};

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // Only the bevel is replaced, with a flat fill whose colour follows the mouse-over state;
        // everything else is drawn as the base style draws it.
        if (element == CE_PushButtonBevel)
            painter->fillRect(option->rect, option->state & State_MouseOver ? Hovered : Resting);
        else
            QProxyStyle::drawControl(element, option, painter, widget);
    }
};

TEST(AlertTest, destructiveRedReadsAlsoOnTheFaceUnderThePointer)
{
    HoverDarkeningStyle style;
    DestructiveButton discard(QStringLiteral("Discard"));
    // The style is set on this one button alone, so nothing else in the program changes.
    discard.setStyle(&style);
    discard.resize(discard.sizeHint());
    // The writer reads the title while the pointer rests on it, before pressing.
    const QColor red = discard.palette().color(QPalette::Active, QPalette::ButtonText);
    // A single red is read, so it must reach 4.5 : 1 against both faces, with the pointer off and
    // on.
    EXPECT_GE(contrastRatio(red, HoverDarkeningStyle::Resting), 4.5) << red.name().toStdString();
    EXPECT_GE(contrastRatio(red, HoverDarkeningStyle::Hovered), 4.5) << red.name().toStdString();
    // Red leading green by more than 60 keeps the colour red after any lightening or darkening.
    EXPECT_GT(red.red(), red.green() + 60) << "still red";
}

} // namespace
