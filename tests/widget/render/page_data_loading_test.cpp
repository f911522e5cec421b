// The page data of a draw: one loading per data request key, reused while unstamped or for
// 5 seconds after its stamp on an injected clock, lazy loadings staying lazy, and the cache
// emptied as a whole.
#include "WidgetDataKit/data_loading.h"
#include "tests/WidgetDataKit/fake_data_sources.h"
#include "tests/support/event_wait.h"
#include "tests/widget/render/bridge_support.h"
#include "widget/data/application_data_hub.h"
#include "widget/pages/page_data_request.h"
#include "widget/render/bridge/html_widget_renderer.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace page_data_loading_test {

using namespace std::chrono_literals;

// The argument is the raw inside of the JSON array, so callers pass the source names with their
// quotes.
QByteArray pageAsking(const QString& sources) {
    return (QStringLiteral("<html><body><script type=\"application/json\" id=\"widget-manifest\">{\"sources\":[") +
            sources + QStringLiteral("]}</script></body></html>"))
        .toUtf8();
}

class PageDataLoading : public ::testing::Test {
protected:
    PageDataLoading() {
        // The counters are shared with the fake sources. Keeping them here by key lets a test
        // count loads after the sources have gone into the hub.
        for (const QString& key : {QStringLiteral("calendar"), QStringLiteral("device")}) {
            FakeOptions options;
            options.key = key;
            options.payload = QJsonObject{{"value", 1}};
            Fake fake = makeFake(options);
            sources.append(fake.source);
            loads.insert(key, fake.counters);
        }
        hub.emplace(WidgetDataHub(sources, TimelinePolicy::application(), std::chrono::seconds(8)));
        // The cache is static and outlives a single test, so it is emptied on the way in as well
        // as on the way out.
        HTMLWidgetRenderer::clearDataLoadings();
        // The clock function captures this fixture and reads its time, so the destructor has to
        // remove it before the fixture is gone.
        HTMLWidgetRenderer::setDataLoadingClockForTesting([this] { return now; });
    }
    ~PageDataLoading() override {
        HTMLWidgetRenderer::setDataLoadingClockForTesting(nullptr);
        HTMLWidgetRenderer::clearDataLoadings();
    }

    // Writing the same id again replaces the file at the same path; the test of a page rewritten
    // during its prefetch relies on that.
    WidgetPage page(const QString& id, const QByteArray& html) {
        const QString path = folder.filePath(id + QStringLiteral(".html"));
        writeTestFile(path, html);
        return WidgetPage{id, id, path, {}};
    }
    // Lets started tasks run until the entry is stamped (or the time is up).
    void settle(const WidgetPage& forPage) {
        // The key is worked out from the page as it is on disk now. After a rewrite it would look
        // for another entry, so that test waits with a key it took earlier.
        const QString key = WidgetPages::dataRequestKey(WidgetPages::manifest(forPage));
        QTest::qWaitFor([&] {
            const auto& cache = HTMLWidgetRenderer::dataLoadingCache();
            return cache.contains(key) && cache.value(key).stamp.has_value();
        }, kEventWaitMs);
    }
    // Counts loads of a source as a whole since the fixture was made, so a repeated load shows as
    // 2.
    int wholeLoads(const QString& key) const { return loads.value(key)->loads; }

    QTemporaryDir folder;
    QList<AnyWidgetDataSource> sources;
    QHash<QString, std::shared_ptr<FakeCounters>> loads;
    std::optional<ScopedApplicationDataHub> hub;
    // Time moves only when a test changes this value, so the 5 second limit is tested without
    // waiting.
    ContinuousClock::Duration now = 1000s;
};

TEST_F(PageDataLoading, PagesAskingForTheSameDataShareOneLoading) {
    // The two pages differ in id and file but ask for the same source, which gives them the same
    // data request key.
    const WidgetPage first = page("p-first", pageAsking("\"calendar\""));
    const WidgetPage second = page("p-second", pageAsking("\"calendar\""));
    const auto loading = HTMLWidgetRenderer::dataLoadingForPage(first, false);
    settle(first);
    EXPECT_EQ(wholeLoads("calendar"), 1);
    EXPECT_EQ(wholeLoads("device"), 0);
    now += 4900ms;
    EXPECT_EQ(HTMLWidgetRenderer::dataLoadingForPage(second, false), loading);
    // Runs whatever a wrongly started second load would have queued; without it the count could be
    // checked too early.
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(wholeLoads("calendar"), 1);
}

TEST_F(PageDataLoading, AStampFiveSecondsOldIsStale) {
    const WidgetPage shown = page("p-a", pageAsking("\"device\""));
    const auto first = HTMLWidgetRenderer::dataLoadingForPage(shown, false);
    settle(shown);
    const ContinuousClock::Duration stamped = *HTMLWidgetRenderer::dataLoadingCache().begin()->stamp;
    EXPECT_EQ(stamped, now);

    const struct {
        std::chrono::milliseconds after;
        // The limit itself is already too old: 4999 ms is reused, 5000 ms is not. The stale case
        // has to stay last, because it replaces the entry and the first loading would not come
        // back after it.
        bool reused;
    } cases[] = {{0ms, true}, {4999ms, true}, {5000ms, false}};
    for (const auto& c : cases) {
        now = stamped + c.after;
        EXPECT_EQ(HTMLWidgetRenderer::dataLoadingForPage(shown, false) == first, c.reused) << c.after.count();
    }
    // The stale entry was replaced by a fresh loading, unstamped until its prefetch ends.
    EXPECT_EQ(HTMLWidgetRenderer::dataLoadingCache().size(), 1);
    EXPECT_NE(HTMLWidgetRenderer::dataLoadingCache().begin()->loading, first);
    settle(shown);
    // One load from the first prefetch and one from the loading that replaced it.
    EXPECT_EQ(wholeLoads("device"), 2);
}

TEST_F(PageDataLoading, AnUnstampedEntryIsReusedHoweverOld) {
    const WidgetPage shown = page("p-a", pageAsking("\"device\""));
    const auto lazy = HTMLWidgetRenderer::dataLoadingForPage(shown, true);
    // A lazy loading gets no stamp because no prefetch ends for it. Age is counted from the stamp,
    // so even an hour doesn't make this entry stale.
    now += 3600s;
    EXPECT_EQ(HTMLWidgetRenderer::dataLoadingForPage(shown, true), lazy);
}

TEST_F(PageDataLoading, ALazyEntryStaysLazyWhenAnEagerCallerReusesIt) {
    const WidgetPage shown = page("p-a", pageAsking("\"calendar\",\"device\""));
    const auto lazy = HTMLWidgetRenderer::dataLoadingForPage(shown, true);
    // The eager caller gets the lazy loading as it is and doesn't start a prefetch on it, which is
    // why both counts stay at zero and no stamp appears.
    EXPECT_EQ(HTMLWidgetRenderer::dataLoadingForPage(shown, false), lazy);
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(wholeLoads("calendar"), 0);
    EXPECT_EQ(wholeLoads("device"), 0);
    EXPECT_FALSE(HTMLWidgetRenderer::dataLoadingCache().begin()->stamp);
}

TEST_F(PageDataLoading, ClearingMakesTheNextRequestLoadAgain) {
    const WidgetPage shown = page("p-a", pageAsking("\"device\""));
    const auto first = HTMLWidgetRenderer::dataLoadingForPage(shown, false);
    settle(shown);
    HTMLWidgetRenderer::clearDataLoadings();
    EXPECT_TRUE(HTMLWidgetRenderer::dataLoadingCache().isEmpty());
    // The old loading is still held here, so its address can't be given to the new one and the
    // comparison is reliable.
    EXPECT_NE(HTMLWidgetRenderer::dataLoadingForPage(shown, false), first);
    settle(shown);
    EXPECT_EQ(wholeLoads("device"), 2);
}

TEST_F(PageDataLoading, AMissingPageAsksForEverySourceOfTheSharedHub) {
    // The file is never written, so there is no manifest to read and the default one decides the
    // key.
    const WidgetPage missing{"p-gone", "Gone", folder.filePath("p-gone.html"), {}};
    const auto loading = HTMLWidgetRenderer::dataLoadingForPage(missing, true);
    const QString key = WidgetPages::dataRequestKey(WidgetPage::Manifest::defaultManifest());
    ASSERT_TRUE(HTMLWidgetRenderer::dataLoadingCache().contains(key));
    EXPECT_EQ(HTMLWidgetRenderer::dataLoadingCache().value(key).loading, loading);
    EXPECT_EQ(loading->keys(), QSet<QString>({"calendar", "device"}));
}

TEST_F(PageDataLoading, APageRewrittenDuringThePrefetchStillStampsItsLoading) {
    const WidgetPage shown = page("p-a", pageAsking("\"device\""));
    // Taken before the rewrite, while the file still asks for "device"; the new content gives a
    // different key.
    const QString key = WidgetPages::dataRequestKey(WidgetPages::manifest(shown));
    const auto loading = HTMLWidgetRenderer::dataLoadingForPage(shown, false);
    // The prefetch has been started but not waited for. When it ends, the stamp must reach the
    // entry under the old key, or that entry would count as unstamped and be reused without limit.
    page("p-a", pageAsking("\"calendar\""));
    EXPECT_TRUE(QTest::qWaitFor([&] { return HTMLWidgetRenderer::dataLoadingCache().value(key).stamp.has_value(); },
                                kEventWaitMs));
    EXPECT_EQ(HTMLWidgetRenderer::dataLoadingCache().value(key).loading, loading);
}

TEST_F(PageDataLoading, AStampTakesOnlyTheVeryLoadingAndOnlyOnce) {
    const WidgetPage shown = page("p-a", pageAsking("\"device\""));
    const auto lazy = HTMLWidgetRenderer::dataLoadingForPage(shown, true);
    // Made by the hub directly and not stored in the cache. Its page matches, but only the cached
    // loading itself may be stamped.
    const auto stranger = applicationDataHub().loading(WidgetDataContext{}, true);
    HTMLWidgetRenderer::stampDataLoading(stranger, shown);
    EXPECT_FALSE(HTMLWidgetRenderer::dataLoadingCache().begin()->stamp);

    HTMLWidgetRenderer::stampDataLoading(lazy, shown);
    EXPECT_EQ(HTMLWidgetRenderer::dataLoadingCache().begin()->stamp, now);
    now += 1s;
    HTMLWidgetRenderer::stampDataLoading(lazy, shown);
    // The second stamp comes at 1001 s, but the entry keeps 1000 s. Otherwise each further stamp
    // would extend the life of old data.
    EXPECT_EQ(HTMLWidgetRenderer::dataLoadingCache().begin()->stamp, now - 1s);
}

}  // namespace page_data_loading_test
