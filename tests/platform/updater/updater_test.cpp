// The updater against a feed on the loopback HTTPS server: what a check by hand shows for a
// newer, an equal, a malformed and a failing feed and for a packaged install; the can-check
// flag during a check and without a feed; the daily automatic check on a replaced clock, which
// waits for a window and offers each new version once.
#include "platform/updater/updater.h"

#include "tests/support/event_wait.h"
#include "tests/support/loopback_server.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Kind = UpdateCheckOutcome::Kind;

// Each test gets its own server, defaults folder, clock and window flag. The callbacks capture the
// fixture, which works because the updaters are locals of the test bodies and are destroyed before
// these members.
class UpdaterTest : public ::testing::Test {
protected:
    UpdaterConfiguration configuration(const QString& target = QStringLiteral("/feed.json")) {
        UpdaterConfiguration made;
        made.feed = QUrl(server.url(target));
        made.currentVersion = QStringLiteral("1.2.0");
        // Updaters made in one test share this defaults file, while the next test starts with an
        // empty folder.
        made.defaults = DefaultsStore::atPath(folder.filePath(QStringLiteral("defaults.json")));
        // Reads the field at each call, so a test that changes it moves the clock of an updater
        // that already exists.
        made.now = [this] { return Instant{now}; };
        made.tls = LoopbackServer::clientConfiguration();
        return made;
    }
    // The first callback records what would be shown to the user. The second reports the window
    // flag as it stands at the time of the call, so tests can switch it midway.
    UpdaterUserInterface ui() {
        return {[this](const UpdateCheckOutcome& outcome) { shown.append(outcome); }, [this] { return windowShown; }};
    }
    // Replaces the route, so calling it again changes what the next request to the same address
    // receives.
    void serve(const QByteArray& body, int status = 200) {
        LoopbackServer::Route route;
        route.status = status;
        route.body = body;
        server.setRoute(QStringLiteral("/feed.json"), route);
    }
    // Runs a check and waits for its end.
    UpdateCheckOutcome checkByHand(Updater& updater) {
        // The spy has to be connected before the check starts, because a check may end inside the
        // call itself.
        QSignalSpy finished(&updater, &Updater::checkFinished);
        updater.checkForUpdates();
        // The count is tested first: if the signal has already come, waiting for another would run
        // into the timeout.
        EXPECT_TRUE(finished.count() > 0 || finished.wait(kEventWaitMs));
        // After a timeout the list is empty and first() would be invalid, so a default outcome is
        // returned and the expectation above records the failure.
        return finished.isEmpty() ? UpdateCheckOutcome{} : finished.first().first().value<UpdateCheckOutcome>();
    }

    LoopbackServer server{LoopbackServer::Scheme::https};
    QTemporaryDir folder;
    double now = 1'800'000'000;
    bool windowShown = true;
    QList<UpdateCheckOutcome> shown;
};

TEST_F(UpdaterTest, ACheckByHandShowsWhatTheFeedSays) {
    struct Case {
        const char* name;
        QByteArray body;
        int status;
        UpdateCheckOutcome expected;
    };
    // An outcome of upToDate carries the running version, not the feed's: a feed with 1.1.9 still
    // reports 1.2.0. The malformed case has a good version and fails on its page alone, with a
    // different sentence from the one for a failed request.
    const Case cases[] = {
        {"newer", R"({"version":"1.10.0","page":"https://example.org/get/"})", 200,
         {Kind::available, "1.10.0", QUrl("https://example.org/get/"), {}}},
        {"equal", R"({"version":"1.2","page":"https://example.org/get/"})", 200, {Kind::upToDate, "1.2.0", {}, {}}},
        {"older", R"({"version":"1.1.9","page":"https://example.org/get/"})", 200, {Kind::upToDate, "1.2.0", {}, {}}},
        {"malformed", R"({"version":"1.3","page":"ftp://example.org/"})", 200,
         {Kind::failed, {}, {}, "The update information couldn't be read."}},
        {"failing", "gone", 404,
         {Kind::failed, {}, {}, "The update site couldn't be reached. Check your connection and try again."}},
    };
    for (const Case& c : cases) {
        serve(c.body, c.status);
        // The list belongs to the fixture and outlives each updater, so it is emptied for the
        // count of one below to hold.
        shown.clear();
        Updater updater(configuration(), ui());
        EXPECT_EQ(checkByHand(updater), c.expected) << c.name;
        ASSERT_EQ(shown.size(), 1) << c.name;
        // The outcome leaves by two ways, the signal and the user interface callback, and both
        // must carry the same values.
        EXPECT_EQ(shown.first(), c.expected) << c.name;
    }
}

TEST_F(UpdaterTest, AnUnreachableSiteIsAFixedSentence) {
    server.stop();
    Updater updater(configuration(), ui());
    const UpdateCheckOutcome outcome = checkByHand(updater);
    EXPECT_EQ(outcome.kind, Kind::failed);
    EXPECT_EQ(outcome.sentence,
              QStringLiteral("The update site couldn't be reached. Check your connection and try again."));
    // The address of the feed must not slip into the sentence through the network error's own
    // text.
    EXPECT_FALSE(outcome.sentence.contains(QStringLiteral("127.0.0.1")));
}

TEST_F(UpdaterTest, APackagedInstallPointsToThePackageManagerWithoutAsking) {
    // The feed offers a newer version, so a check that ignored the packaged flag would show up as
    // available and as a request.
    serve(R"({"version":"9.0","page":"https://example.org/"})");
    UpdaterConfiguration packaged = configuration();
    packaged.packageManaged = true;
    Updater updater(packaged, ui());
    EXPECT_EQ(checkByHand(updater).kind, Kind::packageManaged);
    EXPECT_EQ(server.requestCount(QStringLiteral("/feed.json")), 0);

    EXPECT_TRUE(Updater::isPackageManaged(QStringLiteral("/usr/bin/widget-designer")));
    // /usr/local lies under /usr but is not the package manager's, so testing for the prefix /usr
    // alone would be wrong.
    EXPECT_FALSE(Updater::isPackageManaged(QStringLiteral("/usr/local/bin/widget-designer")));
    EXPECT_FALSE(Updater::isPackageManaged(QStringLiteral("/home/someone/.local/bin/widget-designer")));
}

TEST_F(UpdaterTest, CanCheckIsFalseDuringACheckAndWithoutAFeed) {
    LoopbackServer::Route held;
    held.body = R"({"version":"1.2.0","page":"https://example.org/"})";
    // The server keeps the answer back until releaseHeld, which leaves the check running long
    // enough to look at the flag.
    held.held = true;
    server.setRoute(QStringLiteral("/feed.json"), held);
    Updater updater(configuration(), ui());
    EXPECT_TRUE(updater.canCheckForUpdates());
    QSignalSpy changes(&updater, &Updater::canCheckForUpdatesChanged);
    QSignalSpy finished(&updater, &Updater::checkFinished);
    updater.checkForUpdates();
    EXPECT_FALSE(updater.canCheckForUpdates());
    EXPECT_EQ(changes.count(), 1);
    // A second press while the first runs starts nothing.
    updater.checkForUpdates();
    // The request must have arrived before it is released. The count of 1 also shows that the
    // second press sent none.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount(QStringLiteral("/feed.json")) == 1; }, kEventWaitMs));
    server.releaseHeld();
    ASSERT_TRUE(finished.wait(kEventWaitMs));
    EXPECT_TRUE(updater.canCheckForUpdates());
    // One change when the check starts and one when it ends; the ignored second press adds none.
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(finished.count(), 1);

    UpdaterConfiguration none = configuration();
    none.feed = QUrl();
    Updater without(none, ui());
    EXPECT_FALSE(without.canCheckForUpdates());
    without.checkForUpdates();
    EXPECT_TRUE(waitForQueuedWork());
    // Both updaters report to the same list. The one entry comes from the first updater, so the
    // one without a feed showed nothing.
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(UpdaterTest, AutomaticChecksWaitForAWindowComeOnceADayAndOfferAVersionOnce) {
    serve(R"({"version":"1.3.0","page":"https://example.org/get/"})");
    windowShown = false;
    Updater updater(configuration(), ui());
    QSignalSpy finished(&updater, &Updater::checkFinished);
    EXPECT_FALSE(updater.automaticallyDownloadsUpdates());
    // The setter has no effect: automatic downloading stays off whatever is asked.
    updater.setAutomaticallyDownloadsUpdates(true);
    EXPECT_FALSE(updater.automaticallyDownloadsUpdates());

    // Off until turned on, then only with a window on screen.
    windowShown = true;
    EXPECT_FALSE(updater.automaticallyChecksForUpdates());
    updater.start();
    EXPECT_TRUE(waitForQueuedWork());
    EXPECT_EQ(server.requestCount(QStringLiteral("/feed.json")), 0);
    // The window is hidden before the switch goes on, so that only the missing window can hold the
    // check back.
    windowShown = false;
    updater.setAutomaticallyChecksForUpdates(true);
    updater.checkIfDue();
    EXPECT_TRUE(waitForQueuedWork());
    EXPECT_EQ(server.requestCount(QStringLiteral("/feed.json")), 0);

    windowShown = true;
    // The clock hasn't moved since the attempt without a window, so that attempt didn't use up the
    // day's check.
    updater.checkIfDue();
    ASSERT_TRUE(finished.wait(kEventWaitMs));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().kind, Kind::available);

    // Within the day nothing is asked; after it the same version is not offered again.
    now += 3600;
    updater.checkIfDue();
    EXPECT_TRUE(waitForQueuedWork());
    EXPECT_EQ(server.requestCount(QStringLiteral("/feed.json")), 1);
    // The clock is now the interval plus an hour past the first check. The feed is asked again,
    // making two requests, but 1.3.0 was already offered and isn't shown twice.
    now += Updater::automaticInterval;
    updater.checkIfDue();
    ASSERT_TRUE(finished.wait(kEventWaitMs));
    EXPECT_EQ(server.requestCount(QStringLiteral("/feed.json")), 2);
    EXPECT_EQ(shown.size(), 1);

    // A newer one is offered; an automatic failure says nothing.
    serve(R"({"version":"1.4.0","page":"https://example.org/get/"})");
    // Exactly one interval after the last check already counts as due.
    now += Updater::automaticInterval;
    updater.checkIfDue();
    ASSERT_TRUE(finished.wait(kEventWaitMs));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.last().version, QStringLiteral("1.4.0"));
    serve("broken", 500);
    now += Updater::automaticInterval;
    updater.checkIfDue();
    // The check does end with its signal; only the callback to the user is left out, unlike a
    // failed check by hand.
    ASSERT_TRUE(finished.wait(kEventWaitMs));
    EXPECT_EQ(shown.size(), 2);

    // Switched off, nothing is checked.
    updater.setAutomaticallyChecksForUpdates(false);
    EXPECT_FALSE(updater.automaticallyChecksForUpdates());
    now += Updater::automaticInterval;
    updater.checkIfDue();
    EXPECT_TRUE(waitForQueuedWork());
    // The four requests are two for 1.3.0, one for 1.4.0 and one that failed.
    EXPECT_EQ(server.requestCount(QStringLiteral("/feed.json")), 4);
}

}  // namespace
