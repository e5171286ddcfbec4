/*
 * Checks how Application relays the Qt application's life to its delegate. Front and behind
 * changes reach the delegate only when the state actually crosses over. run() asks the delegate to
 * launch and returns 1 without a loop when refused; after a normal quit it returns 0 and reports
 * termination once. Focus is followed from construction on, so a closing alert can hand the keys
 * back to an earlier field. Each test builds its own Application over the process's one
 * QApplication, and Application::delegate() reports the delegate only while that Application
 * lives.
 */
#include "platform/Application.h"
#include "platform/ApplicationDelegate.h"
#include "TestWait.h"
#include "platform/Alert.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Counts what the application tells it; launches when told to.
class CountingDelegate : public ApplicationDelegate {
public:
    // Counts each launch request and answers with launches, so a test can make the launch fail.
    bool didFinishLaunching() override
    {
        ++launched;
        return launches;
    }
    void didBecomeActive() override { ++active; }
    void didEnterBackground() override { ++background; }
    void willTerminate() override { ++terminated; }

    // What didFinishLaunching answers; true unless a test sets it false.
    bool launches = true;
    int launched = 0;
    int active = 0;
    int background = 0;
    int terminated = 0;
};

// Relies on the process running a QApplication rather than a plain QCoreApplication, since the
// cast result is dereferenced.
QApplication& qtApplication()
{
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

TEST(ApplicationTest, comingToTheFrontAndGoingBehindReachTheDelegateOnceEachTime)
{
    CountingDelegate delegate;
    Application application(qtApplication(), delegate);
    EXPECT_EQ(Application::delegate(), &delegate);
    emit qtApplication().applicationStateChanged(Qt::ApplicationActive);
    // A second Active while already active is not a change, so active stays at 1.
    emit qtApplication().applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(delegate.active, 1) << "already at the front";
    EXPECT_EQ(delegate.background, 0);
    // Inactive counts as going behind.
    emit qtApplication().applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(delegate.background, 1);
    // Hidden after Inactive is still behind, so no second background call.
    emit qtApplication().applicationStateChanged(Qt::ApplicationHidden);
    EXPECT_EQ(delegate.background, 1) << "already behind";
    emit qtApplication().applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(delegate.active, 2);
    EXPECT_EQ(delegate.background, 1);
}

TEST(ApplicationTest, aFailedLaunchRunsNoLoopAndARunEndsByTellingTheDelegate)
{
    {
        CountingDelegate refusing;
        refusing.launches = false;
        Application application(qtApplication(), refusing);
        // A refused launch makes run() return 1 at once: launch asked once, and no willTerminate,
        // since no loop ever ran.
        EXPECT_EQ(application.run(), 1);
        EXPECT_EQ(refusing.launched, 1);
        EXPECT_EQ(refusing.terminated, 0);
    }
    EXPECT_EQ(Application::delegate(), nullptr) << "the delegate goes with its application";
    CountingDelegate delegate;
    Application application(qtApplication(), delegate);
    // The zero-delay quit is queued now and fires once run() starts its loop, so run() returns 0
    // and tells the delegate once.
    QTimer::singleShot(0, &qtApplication(), &QCoreApplication::quit);
    EXPECT_EQ(application.run(), 0);
    EXPECT_EQ(delegate.terminated, 1);
}

// From its start the application follows where the keys go, so a dialog's rule can give them back to a field that
// had them before the first dialog ever showed (ctest runs this, as every test, in a process of its own).
TEST(ApplicationTest, fromItsStartAClosingDialogCanGiveTheKeysToAFieldThatHadThemBeforeAnyDialog)
{
    CountingDelegate delegate;
    Application application(qtApplication(), delegate);
    QMainWindow window;
    auto* fields = new QWidget;
    auto* layout = new QVBoxLayout(fields);
    auto* first = new QLineEdit;
    auto* earlier = new QLineEdit;
    auto* last = new QLineEdit;
    for (QLineEdit* field : {first, earlier, last})
        layout->addWidget(field);
    window.setCentralWidget(fields);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &window; }));
    // earlier takes the keys before last, so it is the field that held them before last did.
    earlier->setFocus();
    ASSERT_TRUE(waitFor([&] { return earlier->hasFocus(); }));
    last->setFocus();
    ASSERT_TRUE(waitFor([&] { return last->hasFocus(); }));
    auto* alert = new Alert(QStringLiteral("Title"), QStringLiteral("Gone"));
    alert->addAction(QStringLiteral("OK"));
    alert->present(&window);
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == alert; }));
    // Deleting last while the alert shows removes the field that had the keys when the alert
    // opened, so only earlier is left to get them back.
    delete last;
    // Pressing the alert's first action, OK, closes it and should give focus back to the window.
    alert->trigger(0);
    ASSERT_TRUE(waitFor([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }));
    EXPECT_EQ(QApplication::focusWidget(), earlier);
}

} // namespace
