/*
 * Tests the plug-in loaded from DESKBRIDGE_PATH and installed as AppKitBridge's controller. For
 * each test the fixture loads a fresh controller, discards the loader's stderr output and clears
 * SUFeedURL, so update checks run without a feed. On teardown it closes any open message boxes and
 * flushes deferred deletes. Tests reach the controller both through meta-object calls and
 * properties and through AppKitBridge's static wrappers. They cover the per-scene search item, the
 * updater settings, the update alert, the about panel, window-setup logging and quitting.
 */
#include "core/AppDelegate.h"
#include "core/AppKitBridge.h"
#include "core/DeskbridgeLoader.h"
#include "platform/ToolbarItem.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Records what the search field's action sends: search stores the sender and its stringValue
// property, and other only counts calls, so a test can tell which target and action an item kept.
class SearchTarget : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE void search(QObject* sender)
    {
        senders << sender;
        texts << sender->property("stringValue").toString();
    }
    Q_INVOKABLE void other(QObject*) { ++others; }
    QList<QObject*> senders;
    QStringList texts;
    int others = 0;
};

// Calls the method by name with a fixed item identifier; item stays null if the call cannot be
// made.
QObject* requestItem(QObject* controller, const QString& scene, QObject* target, const QByteArray& action)
{
    QObject* item = nullptr;
    QMetaObject::invokeMethod(controller, "searchToolbarItemWithSceneIdentifier", Q_RETURN_ARG(QObject*, item),
                              Q_ARG(QString, scene), Q_ARG(QString, QStringLiteral("com.kuv.plotvane.search")),
                              Q_ARG(QObject*, target), Q_ARG(QByteArray, action));
    return item;
}

// Returns the first visible top-level widget with that object name, cast to T, or null.
template <typename T> T* shownWidget(const QString& objectName)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == objectName && widget->isVisible())
            return qobject_cast<T*>(widget);
    }
    return nullptr;
}

// The real plug-in, loaded as launch loads it, and installed as the application's controller.
class AppKitControllerTest : public ::testing::Test {
protected:
    AppKitControllerTest()
    {
        ::testing::internal::CaptureStderr();
        // The fixture owns the loaded controller, so each test gets a fresh one.
        controller.reset(DeskbridgeLoader::loadFrom(QStringLiteral(DESKBRIDGE_PATH)).controller);
        ::testing::internal::GetCapturedStderr();
        AppKitBridge::setAppKitController(controller.get());
        // With no feed URL in the default settings, the update tests below run the no-feed path.
        QSettings().remove(QStringLiteral("SUFeedURL"));
    }
    ~AppKitControllerTest() override
    {
        // Closes alerts left open by a test, so shownWidget in later tests finds only their own.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox*>(widget))
                widget->close();
        }
        // Runs the deleteLater requests queued during the test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QObject* updater() const { return controller->property("updater").value<QObject*>(); }

    std::unique_ptr<QObject> controller;
};

TEST_F(AppKitControllerTest, searchItemOfASceneIsMadeOnceAndKeepsItsFirstTarget)
{
    ASSERT_NE(controller, nullptr);
    SearchTarget first;
    SearchTarget second;
    QObject* item = requestItem(controller.get(), QStringLiteral("main"), &first, "search");
    ASSERT_NE(item, nullptr);
    // The same scene returns its first item even with a new target and action, and the later
    // checks show the first target is still the one called.
    EXPECT_EQ(requestItem(controller.get(), QStringLiteral("main"), &second, "other"), item);
    // A different scene gets an item of its own.
    QObject* otherScene = requestItem(controller.get(), QStringLiteral("second"), &second, "other");
    EXPECT_NE(otherScene, item);

    auto* field = qobject_cast<QLineEdit*>(item->property("view").value<QWidget*>());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Search Cards"));
    field->setText(QStringLiteral("lighthouse"));
    // setText and clear each fire the search action with the current text, giving "lighthouse" and
    // then ""; the sender is the toolbar item.
    field->clear();
    EXPECT_EQ(first.texts, QStringList({"lighthouse", ""}));
    EXPECT_EQ(first.senders.value(0), item);
    EXPECT_EQ(second.others, 0);
}

TEST_F(AppKitControllerTest, bridgeHostsThePluginsFieldAsOneToolbarItemPerScene)
{
    SearchTarget target;
    // The bridge wraps the plug-in's item for the "main" scene as a ToolbarItem.
    ToolbarItem* item = AppKitBridge::searchToolbarItemWithSceneIdentifier(
        QStringLiteral("main"), QStringLiteral("com.kuv.plotvane.search"), &target, "search");
    ASSERT_NE(item, nullptr);
    // Held by the plug-in's item, so a toolbar that removes it does not delete it.
    EXPECT_NE(item->parent(), nullptr);
    EXPECT_EQ(item->itemIdentifier(), QStringLiteral("com.kuv.plotvane.search"));
    EXPECT_EQ(AppKitBridge::searchToolbarItemWithSceneIdentifier(
                  QStringLiteral("main"), QStringLiteral("com.kuv.plotvane.search"), &target, "search"),
              item);
    auto* field = qobject_cast<QLineEdit*>(item->view());
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("ship"));
    // The target receives the field's text through the bridge-hosted item.
    EXPECT_EQ(target.texts, QStringList{QStringLiteral("ship")});
}

TEST_F(AppKitControllerTest, updaterIsMadeForDailyChecksWithoutDownloadsAndStartsOnTheFirstCheck)
{
    ASSERT_NE(updater(), nullptr);
    EXPECT_TRUE(updater()->property("automaticallyChecksForUpdates").toBool());
    EXPECT_FALSE(updater()->property("automaticallyDownloadsUpdates").toBool());
    // The check interval is given in seconds: 86400 is one day.
    EXPECT_DOUBLE_EQ(updater()->property("updateCheckInterval").toDouble(), 86400.0);
    EXPECT_FALSE(updater()->property("started").toBool());

    // The first background check is what starts the updater.
    EXPECT_TRUE(AppKitBridge::checkForUpdatesInBackground());
    EXPECT_TRUE(updater()->property("started").toBool());
    // A background check without a feed stays silent.
    EXPECT_EQ(shownWidget<QMessageBox>(QStringLiteral("updateAlert")), nullptr);
}

TEST_F(AppKitControllerTest, checkForUpdatesWithoutAFeedSaysUpdatesComeWithTheSystemPackages)
{
    // Because the fixture cleared SUFeedURL, a user-requested check shows the updateAlert box
    // instead of checking.
    EXPECT_TRUE(AppKitBridge::checkForUpdates());
    auto* alert = shownWidget<QMessageBox>(QStringLiteral("updateAlert"));
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->text().contains(QLatin1String("come with your system's packages"))) << qPrintable(alert->text());
}

TEST_F(AppKitControllerTest, aboutShowsOnePanelWithTheNameVersionAndIcon)
{
    // As the program's launch sets it.
    QApplication::setWindowIcon(AppDelegate::applicationIcon());
    EXPECT_TRUE(AppKitBridge::showAbout(nullptr));
    // The second call must reuse the shown panel, which the count below confirms.
    EXPECT_TRUE(AppKitBridge::showAbout(nullptr));
    int panels = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        panels += widget->objectName() == u"aboutPanel" && widget->isVisible();
    EXPECT_EQ(panels, 1);
    auto* about = shownWidget<QMessageBox>(QStringLiteral("aboutPanel"));
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->text().contains(QCoreApplication::applicationName()));
    EXPECT_TRUE(about->informativeText().startsWith(QLatin1String("Version ")));
    // The application's own icon.
    ASSERT_FALSE(about->iconPixmap().isNull());
    // The panel icon must match the window icon rendered at 64 by 64, compared as images.
    EXPECT_EQ(about->iconPixmap().toImage(), QApplication::windowIcon().pixmap(64, 64).toImage());
}

TEST_F(AppKitControllerTest, windowNoticeLogsItsUserInfo)
{
    ::testing::internal::CaptureStderr();
    // Each call writes one stderr line with a fixed prefix and the printed user info; an empty map
    // prints "(null)".
    EXPECT_TRUE(AppKitBridge::setupWindow({{QStringLiteral("sceneIdentifier"), QStringLiteral("main")}}));
    EXPECT_TRUE(AppKitBridge::setupWindow({}));
    const QString log = QString::fromStdString(::testing::internal::GetCapturedStderr());
    const QStringList lines = log.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << qPrintable(log);
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("_marzipan_setupWindow: ")));
    EXPECT_TRUE(lines[0].contains(QLatin1String("main")));
    EXPECT_EQ(lines[1], QStringLiteral("_marzipan_setupWindow: (null)"));
}

TEST_F(AppKitControllerTest, terminateEndsTheEventLoop)
{
    // Should quitting fail, the loop ends with another code after a while instead of hanging the test.
    QTimer fallback;
    fallback.setSingleShot(true);
    // Exit code 7 marks the fallback, so a failed quit shows up as an assertion failure rather
    // than a hang.
    QObject::connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    fallback.start(5000);
    // Zero delay runs terminateApplication only after exec has started the loop, and exec
    // returning 0 means the loop was ended by that call.
    QTimer::singleShot(0, controller.get(), [this] { AppKitBridge::terminateApplication(controller.get()); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

} // namespace

#include "AppKitControllerTest.moc"
