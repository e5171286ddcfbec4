#include "core/AppDelegate.h"
#include "TestWait.h"
#include "core/AppKitBridge.h"
#include "core/ProjectItem.h"
#include "platform/Alert.h"
#include "platform/Storyboard.h"
#include "platform/UserDefaults.h"
#include "platform/ViewController.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentContainer.h"
#include "platform/store/StoreError.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Writes past the first two pages of any file fail from now on, as on a full disk. What the process says on stderr
// (a file the death test reads) still fits; a new store's tables do not.
void fillTheDisk()
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit room{};
    room.rlim_cur = 8192;
    room.rlim_max = RLIM_INFINITY;
    setrlimit(RLIMIT_FSIZE, &room);
}

// Counts what the application sends to the desktop plug-in.
class CountingPlugin : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE void checkForUpdatesInBackground() { ++backgroundChecks; }
    Q_INVOKABLE void setupTerminationWatch() { ++terminationWatches; }
    int backgroundChecks = 0;
    int terminationWatches = 0;
};

class AppDelegateTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("CardStore.sqlite")); }
    QTemporaryDir m_dir;
};

TEST_F(AppDelegateTest, launchOpensTheStoreAndShowsAWindowOfTheMinimumSize)
{
    AppDelegate delegate(path());
    ASSERT_TRUE(delegate.didFinishLaunching());
    ASSERT_NE(delegate.managedObjectContext(), nullptr);
    EXPECT_TRUE(QFile::exists(path()));
    ASSERT_NE(delegate.window(), nullptr);
    EXPECT_EQ(delegate.window()->minimumSize(), QSize(1024, 768));
    // The program's own icon, on the window and on every window the program makes after it.
    const QImage icon = AppDelegate::applicationIcon().pixmap(64).toImage();
    ASSERT_EQ(icon.size(), QSize(64, 64)) << "the icon's picture could not be drawn";
    EXPECT_EQ(delegate.window()->windowIcon().pixmap(64).toImage(), icon);
    EXPECT_EQ(QApplication::windowIcon().pixmap(64).toImage(), icon);
    // Ours: the accent colour's ground at its edge, a white card in the middle of its lower half.
    const QColor ground = icon.pixelColor(6, 32);
    EXPECT_GT(ground.green(), 150);
    EXPECT_GT(ground.blue(), 150);
    EXPECT_LT(ground.red(), 130);
    EXPECT_EQ(icon.pixelColor(32, 44).rgb(), QColor(Qt::white).rgb());
}

TEST_F(AppDelegateTest, launchWithNoScreensRegisteredStillShowsAWindow)
{
    // The program registers the screens; the launch itself registers none and relies on none.
    Storyboard::reset();
    AppDelegate delegate(path());
    ASSERT_TRUE(delegate.didFinishLaunching());
    EXPECT_TRUE(Storyboard::identifiers().isEmpty());
    ASSERT_NE(delegate.mainScene(), nullptr);
    EXPECT_NE(delegate.mainScene()->centralWidget(), nullptr);
}

TEST_F(AppDelegateTest, freshDefaultsAnswerTheRegisteredValues)
{
    AppDelegate::registerDefaults();
    UserDefaults& defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("PrefItemFilter")), 5120);
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("PrefCompactCards")));
    EXPECT_DOUBLE_EQ(defaults.doubleForKey(QStringLiteral("PrefEditorFontSize")), 1.25);
    EXPECT_DOUBLE_EQ(defaults.doubleForKey(QStringLiteral("PrefCompiledFontSize")), 1.25);
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("PrefPreferZoom")));
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("PrefFingerDrawing")));
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("PrefFingerDrawingWarned")));
}

TEST_F(AppDelegateTest, contextAlwaysMergesEvenWhenACallerSwitchedItOff)
{
    AppDelegate delegate(path());
    delegate.didFinishLaunching();
    delegate.managedObjectContext()->setAutomaticallyMergesChangesFromParent(false);
    EXPECT_TRUE(delegate.managedObjectContext()->automaticallyMergesChangesFromParent());
}

TEST_F(AppDelegateTest, quittingSavesPendingEditsBeforeTheProcessEnds)
{
    {
        AppDelegate delegate(path());
        delegate.didFinishLaunching();
        ManagedObject* item = delegate.managedObjectContext()->insertNewObject(ProjectItem::entityName());
        item->setValue(QStringLiteral("title"), QStringLiteral("unsaved words"));
        delegate.willTerminate();
    }
    AppDelegate reopened(path());
    reopened.didFinishLaunching();
    FetchRequest request(ProjectItem::entityName());
    request.setPredicate(QStringLiteral("title == 'unsaved words'"));
    EXPECT_EQ(reopened.managedObjectContext()->count(request), 1);
}

// Started from a desktop, a line on stderr is never seen: before the process ends the writer reads, in a modal alert
// they answer, which file could not be opened and why; the file is left exactly as it was.
TEST_F(AppDelegateTest, unreadableStoreShowsAnAlertNamingTheFileEndsTheProcessAndKeepsTheFile)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process runs this test again from its start, with a temporary folder of its own: it is told this
    // one, so that what its launch did to the files is seen here.
    const char* const sharedFolder = "PLOTVANE_TEST_UNREADABLE_STORE_FOLDER";
    if (!qEnvironmentVariableIsSet(sharedFolder))
        qputenv(sharedFolder, QFile::encodeName(m_dir.path()));
    const QDir dir(qEnvironmentVariable(sharedFolder));
    const QByteArray words = QByteArray("not a store, but somebody's file\n").repeated(100);
    QFile file(dir.filePath(QStringLiteral("CardStore.sqlite")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(words);
    file.close();
    const QString folder = dir.filePath(QStringLiteral("folder/CardStore.sqlite"));
    ASSERT_TRUE(QDir().mkpath(folder));

    // A new store on a disk with no room left: the writer hears that the disk is full, never "disk I/O error".
    const QString full = dir.filePath(QStringLiteral("full/CardStore.sqlite"));
    const QString noRoom = StoreError::DiskFullCauseReason.arg(QString::fromLocal8Bit(std::strerror(EFBIG)));
    for (const auto& [store, reason] :
         {std::pair{file.fileName(), QStringLiteral("file is not a database")},
          std::pair{folder, QStringLiteral("unable to open database file")}, std::pair{full, noRoom}}) {
        const std::string alert =
            (AppDelegate::StoreFailedTitle + QLatin1Char('|') + AppDelegate::StoreFailedMessage.arg(store, reason) +
             QLatin1Char('|') + AppDelegate::StoreFailedButton + QStringLiteral("|application modal"))
                .toStdString();
        EXPECT_EXIT(
            {
                // The writer reads the alert and presses its button; the launch waits for them.
                QTimer writer;
                QObject::connect(&writer, &QTimer::timeout, [] {
                    Alert* shown = Alert::topmost();
                    if (!shown || !shown->isVisible())
                        return;
                    const QString seen =
                        shown->title() + QLatin1Char('|') + shown->message() + QLatin1Char('|') +
                        shown->actionTitles().join(QLatin1Char(',')) +
                        (shown->windowModality() == Qt::ApplicationModal ? QStringLiteral("|application modal")
                                                                         : QStringLiteral("|not modal"));
                    std::fprintf(stderr, "alert: %s\n", qPrintable(seen));
                    std::fflush(stderr);
                    shown->trigger(0);
                });
                writer.start(10);
                if (store == full)
                    fillTheDisk();
                AppDelegate delegate(store);
                delegate.didFinishLaunching();
                std::fprintf(stderr, "launch went on without its store\n");
            },
            ::testing::ExitedWithCode(EXIT_FAILURE),
            ::testing::AllOf(::testing::HasSubstr("Failed to load Core Data stack: "),
                             ::testing::HasSubstr("alert: " + alert),
                             ::testing::Not(::testing::HasSubstr("launch went on"))));
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), words);
    qunsetenv(sharedFolder);
    EXPECT_EQ(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("CardStore.sqlite"), QStringLiteral("folder"), QStringLiteral("full")}))
        << "nothing is made beside the file";
    EXPECT_TRUE(QDir(folder).isEmpty());
}

TEST_F(AppDelegateTest, launchRunsItsStepsInOrder)
{
    AppDelegate delegate(path());
    delegate.didFinishLaunching();
    EXPECT_EQ(
        delegate.launchSteps(),
        QStringList({AppDelegate::StepLoadPlugin, AppDelegate::StepRegisterDefaults, AppDelegate::StepSetupCoreData,
                     AppDelegate::StepMinimumSize, AppDelegate::StepSetupToolbar, AppDelegate::StepKeyboardManager,
                     AppDelegate::StepNotificationPermission, AppDelegate::StepCheckForUpdates}));
    EXPECT_TRUE(delegate.window()->isVisible());
    EXPECT_EQ(delegate.mainScene(), delegate.window());
}

TEST_F(AppDelegateTest, pluginGetsOneBackgroundUpdateCheckAndAWatchPerActivation)
{
    CountingPlugin plugin;
    AppKitBridge::setAppKitController(&plugin);
    AppDelegate delegate(path());
    delegate.didFinishLaunching();
    EXPECT_EQ(plugin.backgroundChecks, 1);
    delegate.didBecomeActive();
    delegate.didBecomeActive();
    EXPECT_EQ(plugin.terminationWatches, 0);
    ASSERT_TRUE(waitFor([&] { return plugin.terminationWatches == 2; }));
}

TEST_F(AppDelegateTest, quitThatDidNotEndTheApplicationLeavesTheWindowsCloseGuarded)
{
    AppDelegate delegate(path());
    delegate.didFinishLaunching();
    int quits = 0;
    // An ending that does not happen, as when a window refuses to close or no event loop runs yet.
    delegate.setQuitHandler([&quits] { ++quits; });
    delegate.confirmQuit();
    ASSERT_EQ(quits, 1);
    // The application goes on; the writer changes a card, and Quit is refused.
    delegate.hasPrimaryCardEdits = true;
    delegate.confirmQuit();
    Alert* refused = Alert::topmost();
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->title(), AppDelegate::UnsavedChangesTitle);
    EXPECT_EQ(quits, 1);
    refused->trigger(0);
    ASSERT_TRUE(waitFor([] { return Alert::topmost() == nullptr; }));
    // Closing the window is Quit too: the writer stays, and hears why.
    EXPECT_FALSE(delegate.window()->close());
    EXPECT_TRUE(delegate.window()->isVisible());
    ASSERT_NE(Alert::topmost(), nullptr);
    EXPECT_EQ(Alert::topmost()->title(), AppDelegate::UnsavedChangesTitle);
    EXPECT_EQ(quits, 1);
    Alert::topmost()->trigger(0);
}

} // namespace

#include "AppDelegateTest.moc"
