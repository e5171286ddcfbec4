// Renders the statistics, achievement and settings screens of a seeded project in the light and the dark scheme
// into PNGs under the build folder's screenshots/, for a person to look at: stats_screenshots. Not a test; nothing
// here can fail.
#include "StatsSeed.h"
#include "TestScreenshots.h"
#include "TestStore.h"
#include "core/SettingsHelper.h"
#include "platform/NavigationController.h"
#include "stats/AchievementViewController.h"
#include "stats/AchievementsManager.h"
#include "stats/SettingsViewController.h"
#include "stats/StatisticsViewController.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>

// Seeds a temporary store with statistics data at one fixed moment, then presents the statistics
// sheet, an earned-achievement view and the settings sheet over a single root controller, grabbing
// each in both schemes. The statistics sheet gets a second pair of grabs after scrolling to its
// bottom. The clock handed to the sheet returns the seeding moment, so the pictures do not depend
// on when the tool runs.
int main(int argc, char** argv)
{
    // The offscreen platform lets the windows render and be grabbed without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Running the tool is asking for its pictures.
    qputenv("PLOTVANE_SCREENSHOTS", "1");
    // Test mode and a throwaway HOME keep settings and data away from the user's own; the folder
    // is deleted when it goes out of scope at return.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    // A fixed locale makes numbers and dates format the same on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    TestStore store;
    const StatsSeed seed;
    const QDateTime now(QDate(2026, 3, 18), QTime(20, 0));
    seed.fill(store.context(), now);
    store.context()->save();

    ViewController root;
    root.resize(1200, 900);
    root.show();
    ViewController::transitionAppearance(&root, true, false);

    StatisticsViewController::registerInStoryboard();
    auto* statsSheet = new StatisticsViewController;
    statsSheet->setContext(store.context());
    statsSheet->setProjectId(seed.projectId);
    statsSheet->setLastModified(now.addSecs(-3 * 3600));
    statsSheet->setClock([now] { return now; });
    // The 60000-word target is stored before the sheet is presented.
    SettingsHelper::setValue(store.context(), seed.projectId, SettingsHelper::WordTargetKey, QStringLiteral("60000"));
    root.present(new NavigationController(statsSheet), false, {}, PresentationStyle::FormSheet);
    // Pending events are processed so the presented sheet is laid out before it is grabbed.
    QApplication::processEvents();
    grabInBothAppearances(statsSheet->window(), QStringLiteral("stats-statistics"));
    // The lower half: figures and badges.
    if (auto* scroll = statsSheet->findChild<QAbstractScrollArea*>(QStringLiteral("scrollView"))) {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        grabInBothAppearances(statsSheet->window(), QStringLiteral("stats-statistics-lower"));
    }

    const Achievement* earned =
        statsSheet->achievementsManager()->getAchievementForTag(QStringLiteral("achievement.first.10000.words"));
    AchievementViewController* achievement = AchievementViewController::present(statsSheet, *earned, seed.title, false);
    QApplication::processEvents();
    grabInBothAppearances(achievement->window(), QStringLiteral("stats-achievement"));
    // The share image is saved once, beside the scheme pairs.
    achievement->shareImage().save(screenshotPath(QStringLiteral("stats-achievement-share.png")));
    // The presentation is dismissed so the settings sheet can be presented on the root.
    root.dismiss(false);

    SettingsViewController* settings = SettingsViewController::present(&root, store.context(), seed.projectId);
    QApplication::processEvents();
    grabInBothAppearances(settings->window(), QStringLiteral("stats-settings"));
    root.dismiss(false);
    return 0;
}
