/*
 * Drives Updater against local feeds and checks three results: the outcome it reports through
 * checkFinished, the alert it shows and the page it asks to open. Each test stores a feed address
 * in QSettings, starts a background or user check, and waits on a signal spy for the outcome and
 * its detail string. The fixture builds one Updater at version 1.2.0 and swaps its URL opener for
 * a recorder. On teardown it clears the feed setting, closes any alert and flushes deferred
 * deletions, so no window carries into the next test. FeedServer supplies answering, silent,
 * trickling and oversized servers; one test reads the feed from a file instead.
 */
#include "Updater.h"
#include "FeedServer.h"
#include "TestWait.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Deskbridge::Updater;

namespace {

// Builds a minimal RSS feed with a single item whose title and enclosure both carry the given
// version; the item's link is the page a download opens.
QByteArray feedWith(const QByteArray& version)
{
    return "<?xml version=\"1.0\"?><rss version=\"2.0\" "
           "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel><item>"
           "<title>Version " +
           version +
           "</title><link>https://plotvane.example/download</link>"
           "<enclosure url=\"https://plotvane.example/plotvane.tar.gz\" sparkle:version=\"" +
           version + "\"/></item></channel></rss>";
}

// A closed alert can stay top-level until it is deleted, so a match must also be visible; nullptr
// means no alert is on screen.
QMessageBox* shownAlert()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == Updater::AlertObjectName && widget->isVisible())
            return qobject_cast<QMessageBox*>(widget);
    }
    return nullptr;
}

class UpdaterTest : public ::testing::Test {
protected:
    // Every test runs as version 1.2.0, so each feed version is compared with that.
    UpdaterTest() : updater(QStringLiteral("1.2.0")), spy(&updater, &Updater::checkFinished)
    {
        // A Download click is recorded here instead of launching anything.
        updater.setUrlOpener([this](const QUrl& url) { opened << url; });
    }
    ~UpdaterTest() override
    {
        QSettings().remove(Updater::FeedUrlKey);
        if (QMessageBox* alert = shownAlert())
            alert->close();
        // Alerts may be deleted later, so flushing DeferredDelete removes them before the next
        // test scans the top-level widgets.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void setFeed(const QUrl& url) { QSettings().setValue(Updater::FeedUrlKey, url.toString()); }
    Updater::Outcome waitForOutcome(int timeoutMs = 10000)
    {
        // The check only waits when nothing has arrived yet, because a check can finish
        // synchronously, as the NoFeed case does; a timeout yields Failed so the caller's
        // expectation still has a value to compare.
        if (spy.isEmpty() && !spy.wait(timeoutMs))
            ADD_FAILURE() << "the check never finished";
        // The signal's first argument is the outcome; detail reads the second.
        return spy.isEmpty() ? Updater::Outcome::Failed : spy.last().at(0).value<Updater::Outcome>();
    }
    QString detail() const { return spy.isEmpty() ? QString() : spy.last().at(1).toString(); }

    Updater updater;
    QSignalSpy spy;
    QList<QUrl> opened;
};

TEST_F(UpdaterTest, newerReleaseOnTheFeedIsOfferedAndDownloadOpensItsPage)
{
    // 1.10 is newer than 1.2.0 only when versions compare part by part as numbers, not as text.
    FeedServer server(FeedServer::Mode::Answer, feedWith("1.10"));
    setFeed(server.url());
    updater.checkForUpdatesInBackground();
    EXPECT_EQ(waitForOutcome(), Updater::Outcome::UpdateAvailable);
    EXPECT_EQ(detail(), QStringLiteral("1.10"));

    // Even a background check shows a newer release.
    QMessageBox* alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->informativeText().contains(QLatin1String("1.10")));
    auto* download = alert->findChild<QPushButton*>(QStringLiteral("downloadButton"));
    ASSERT_NE(download, nullptr);
    download->click();
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://plotvane.example/download"))});
}

TEST_F(UpdaterTest, sameOrOlderReleaseIsUpToDateAndSilentInTheBackground)
{
    // 1.2 is expected to count as the same release as 1.2.0.
    FeedServer server(FeedServer::Mode::Answer, feedWith("1.2"));
    setFeed(server.url());
    updater.checkForUpdatesInBackground();
    EXPECT_EQ(waitForOutcome(), Updater::Outcome::UpToDate);
    EXPECT_EQ(shownAlert(), nullptr);

    // The writer asks while a background check is waiting, or a background check fires while theirs is: either
    // way one answer comes, and the writer sees it.
    for (const bool writerFirst : {true, false}) {
        SCOPED_TRACE(writerFirst ? "background check fired while the writer's waited" : "writer asked meanwhile");
        if (QMessageBox* alert = shownAlert())
            alert->close();
        // Each round starts from an empty spy, so size counts only this round's outcomes.
        spy.clear();
        if (writerFirst) {
            updater.checkForUpdates();
            updater.checkForUpdatesInBackground();
        } else {
            updater.checkForUpdatesInBackground();
            updater.checkForUpdates();
        }
        EXPECT_EQ(waitForOutcome(), Updater::Outcome::UpToDate);
        // Two checks started back to back must yield exactly one checkFinished, and because the
        // writer asked, the up-to-date alert appears even though a background check alone stays
        // silent.
        EXPECT_EQ(spy.size(), 1);
        ASSERT_NE(shownAlert(), nullptr);
        EXPECT_EQ(shownAlert()->text(), QStringLiteral("You're up to date!"));
    }
}

TEST_F(UpdaterTest, feedFromAFileIsReadToo)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("appcast.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(feedWith("2.0"));
    file.close();
    // A file URL works as a feed source, just like the HTTP server.
    setFeed(QUrl::fromLocalFile(file.fileName()));
    updater.checkForUpdatesInBackground();
    EXPECT_EQ(waitForOutcome(), Updater::Outcome::UpdateAvailable);
}

TEST_F(UpdaterTest, feedAsLargeAsTheLimitIsReadAndOneByteMoreIsRefusedWhetherAnnouncedOrNot)
{
    QByteArray atTheLimit = feedWith("9.0");
    // Trailing spaces pad the feed to exactly MaximumFeedBytes and keep it parseable XML.
    atTheLimit += QByteArray(Updater::MaximumFeedBytes - atTheLimit.size(), ' ');
    ASSERT_EQ(atTheLimit.size(), Updater::MaximumFeedBytes);
    // The limit is tried both with and without Content-Length, so it must hold on the bytes
    // actually read and not only on the announced length.
    for (bool announce : {true, false}) {
        SCOPED_TRACE(announce ? "announced" : "not announced");
        spy.clear();
        {
            FeedServer server(FeedServer::Mode::Answer, atTheLimit, announce);
            setFeed(server.url());
            updater.checkForUpdatesInBackground();
            EXPECT_EQ(waitForOutcome(), Updater::Outcome::UpdateAvailable) << qPrintable(detail());
            if (QMessageBox* alert = shownAlert())
                alert->close();
        }
        spy.clear();
        FeedServer server(FeedServer::Mode::Answer, atTheLimit + ' ', announce);
        setFeed(server.url());
        updater.checkForUpdatesInBackground();
        EXPECT_EQ(waitForOutcome(), Updater::Outcome::Failed);
        EXPECT_TRUE(detail().contains(QLatin1String("larger than"))) << qPrintable(detail());
    }
    // A length announced past the limit is refused at once, before the feed itself would come.
    spy.clear();
    // Promise announces one byte over the limit and never sends the body, so the size message can
    // only come from reading the header.
    FeedServer promising(FeedServer::Mode::Promise, atTheLimit + ' ');
    setFeed(promising.url());
    updater.checkForUpdatesInBackground();
    EXPECT_EQ(waitForOutcome(), Updater::Outcome::Failed);
    EXPECT_TRUE(detail().contains(QLatin1String("larger than"))) << qPrintable(detail());
}

TEST_F(UpdaterTest, silentOrEndlesslyTricklingServerTimesOut)
{
    // Trickle writes every 50 ms, so a pass shows that this 400 ms limit covers the whole check,
    // not the gap between bytes.
    updater.setTimeoutMs(400);
    for (FeedServer::Mode mode : {FeedServer::Mode::Silent, FeedServer::Mode::Trickle}) {
        spy.clear();
        FeedServer server(mode);
        setFeed(server.url());
        updater.checkForUpdatesInBackground();
        EXPECT_EQ(waitForOutcome(), Updater::Outcome::Failed);
        EXPECT_TRUE(detail().contains(QLatin1String("in time"))) << qPrintable(detail());
        // A count of exactly one request shows the updater did not retry after the timeout.
        EXPECT_EQ(server.requests(), 1);
    }
}

TEST_F(UpdaterTest, withoutAUsableFeedTheUserCheckPointsToTheSystemPackages)
{
    // An empty setting, a javascript: URL and an ftp: URL must each count as having no feed.
    for (const QString& setting : {QString(), QStringLiteral("javascript:alert(1)"), QStringLiteral("ftp://a.b/c")}) {
        spy.clear();
        QSettings().setValue(Updater::FeedUrlKey, setting);
        updater.checkForUpdatesInBackground();
        // The outcome is read straight away, without waiting, so it must arrive synchronously.
        ASSERT_EQ(spy.size(), 1);
        EXPECT_EQ(spy.last().at(0).value<Updater::Outcome>(), Updater::Outcome::NoFeed);
        EXPECT_EQ(shownAlert(), nullptr);
    }
    // Only the user's check shows an alert for NoFeed.
    updater.checkForUpdates();
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_TRUE(shownAlert()->text().contains(QLatin1String("come with your system's packages")));
}

TEST_F(UpdaterTest, brokenFeedFailsAndTheUserSeesTheError)
{
    FeedServer server(FeedServer::Mode::Answer, "<rss><channel><item>");
    setFeed(server.url());
    updater.checkForUpdates();
    // A background check firing meanwhile takes nothing from the writer's answer.
    updater.checkForUpdatesInBackground();
    EXPECT_EQ(waitForOutcome(), Updater::Outcome::Failed);
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->text(), QStringLiteral("Update Error!"));
}

TEST_F(UpdaterTest, automaticChecksRunOnTheirIntervalOnlyOnceStartedAndWhileOn)
{
    updater.setAutomaticallyChecksForUpdates(true);
    // A short interval makes a check due soon after starting.
    updater.setUpdateCheckInterval(0.05);
    // Nothing may check before startUpdater, even with automatic checks on and the interval
    // passed.
    runEventsFor(200);
    EXPECT_TRUE(spy.isEmpty()) << "checked before being started";

    updater.startUpdater();
    // The spy accepts any outcome, because this test only asks whether a check ran.
    EXPECT_TRUE(spy.wait(30000));
    // Switched off mid-run: no timer may keep firing checks.
    updater.setAutomaticallyChecksForUpdates(false);
    spy.clear();
    runEventsFor(200);
    EXPECT_TRUE(spy.isEmpty());
}

} // namespace
