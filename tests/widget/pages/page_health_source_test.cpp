// The application's health source in page hubs: a saved page's health options reach the page's
// copy of the source (its cache key carries their fingerprint), all saved pages' options merged
// reach the combined hub, and the shared source sends slow reads to the refresh log.
#include "WidgetDataHealth/reading/health_read_times.h"
#include "WidgetDataHealth/source/health_source.h"
#include "WidgetDataKit/any_data_source.h"
#include "WidgetDataKit/data_hub.h"
#include "WidgetDataKit/page_source_options.h"
#include "WidgetDataKit/source_result.h"
#include "platform/healthstore/database/health_store.h"
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "widget/pages/page_data_request.h"
#include "widget/pages/page_store.h"
#include "widget/renderstore/refresh_log.h"

#include <QDir>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// The JSON goes in unescaped, so it must not contain a closing script tag of its own.
QString pageWith(const QString& json) {
    return QStringLiteral("<script type=\"application/json\" id=\"widget-manifest\">") + json +
           QStringLiteral("</script><script>window.renderWidget=()=>{}</script>");
}

// A failed save marks the test as failed but still hands back a default page, because the fatal
// ASSERT macros cannot be used in a function that returns a value.
WidgetPage savedPage(const QString& name, const QString& manifest) {
    const Result<WidgetPage> page = WidgetPages::save(std::nullopt, name, pageWith(manifest));
    EXPECT_TRUE(page.has_value());
    return page.value_or(WidgetPage{});
}

class PageHealthSource : public ::testing::Test {
protected:
    // The location is set before the first call to shared() here, so the store that gets
    // authorized is the one inside this test's container. Authorization comes from the override,
    // not from the machine running the test.
    void SetUp() override {
        healthstore::HealthStore::setSharedLocation(container_.path(QStringLiteral("HealthStore/health.sqlite")));
        healthstore::HealthStore::shared().setAuthorizationStatusForRun(healthstore::HealthAccess::authorized);
    }

    // Loads the hub's health source whole and answers the payload and the cache entries made.
    std::pair<HealthData, QStringList> loadHealth(const WidgetDataHub& hub) {
        const std::optional<AnyWidgetDataSource> source = hub.source(QStringLiteral("health"));
        EXPECT_TRUE(source.has_value());
        // The EXPECT above doesn't stop the function, so this return keeps the empty optional from
        // being dereferenced below.
        if (!source) return {};
        QDir cacheFolder(container_.path(QStringLiteral("WidgetDataCache")));
        // Entries from earlier loads are removed first, so the listing returned at the end holds
        // just what this load wrote. The pattern matches the plain name and the names with a
        // fingerprint alike.
        for (const QString& name : cacheFolder.entryList({QStringLiteral("health-health*")})) cacheFolder.remove(name);
        const SourceResult loaded =
            runTask(hub.loadWhole(*source, WidgetDataContext(Instant::now(), WidgetCalendar(), QStringLiteral("en-GB"))));
        EXPECT_EQ(loaded.status, WidgetDataStatus::ok) << loaded.error.value_or(QString()).toStdString();
        const HealthData* payload = loaded.payload ? loaded.payload->as<HealthData>() : nullptr;
        // The payload is copied out because the pointer reaches into the local result. A missing
        // payload becomes an empty HealthData.
        return {payload ? *payload : HealthData(), cacheFolder.entryList({QStringLiteral("health-health*")})};
    }

    // Each test gets a new fixture and so its own container. As a member it exists before SetUp
    // asks it for a path.
    TemporaryContainer container_;
};

TEST_F(PageHealthSource, PageOptionsReachThePageHubAndAllPagesReachTheCombinedOne) {
    const QStringList keys = WidgetPages::dataHub().keys();
    ASSERT_TRUE(keys.contains(QStringLiteral("health")));
    // This fixes the order as well as the presence: health comes directly after location.
    EXPECT_EQ(keys.indexOf(QStringLiteral("health")), keys.indexOf(QStringLiteral("location")) + 1);

    // No page asks for anything: the shared source and its plain key.
    const auto [plain, plainEntries] = loadHealth(WidgetPages::combinedNeeds());
    EXPECT_TRUE(plain.series.isEmpty());
    EXPECT_EQ(plainEntries, QStringList{QStringLiteral("health-health.json")});

    const QString stepsManifest =
        QStringLiteral(R"({"sources":["health"],"health":{"series":{"steps":{"metric":"stepCount","days":3}}}})");
    const WidgetPage steps = savedPage(QStringLiteral("Steps"), stepsManifest);
    // The expected fingerprint is computed from the same JSON the page was saved with, so the test
    // ties the cache file's name to the options without spelling out a hash.
    const HealthOptions asked =
        HealthOptions::read(QJsonDocument::fromJson(stepsManifest.toUtf8()).object().value(QStringLiteral("health"))).options;
    const auto [page, pageEntries] = loadHealth(WidgetPages::dataRequest(steps));
    // A page's own hub keeps the series name as the page wrote it, unlike the combined hub below.
    EXPECT_EQ(page.series.keys(), QStringList{QStringLiteral("steps")});
    EXPECT_EQ(pageEntries, QStringList{QStringLiteral("health-health-") + asked.fingerprint() + QStringLiteral(".json")});

    // This page asks for the profile and no series, so the combined load must show the first
    // page's series and this page's profile together.
    savedPage(QStringLiteral("Profile"), QStringLiteral(R"({"sources":["health"],"health":{"profile":true}})"));
    const auto [combined, combinedEntries] = loadHealth(WidgetPages::combinedNeeds());
    // Must be fatal, since firstKey() needs a map that isn't empty.
    ASSERT_EQ(combined.series.size(), 1);
    // Merging puts something in front of the page's series name, so just the ending is compared.
    EXPECT_TRUE(combined.series.firstKey().endsWith(QStringLiteral("_steps")));
    EXPECT_TRUE(combined.profile.has_value());
    ASSERT_EQ(combinedEntries.size(), 1);
    // The merged options also hold the profile, so their fingerprint, and with it the file name,
    // differs from that of the steps page.
    EXPECT_NE(combinedEntries.first(), pageEntries.first());

    // Options that don't read leave the page with the shared source.
    const std::optional<PageSourceOptions> options = pageSourceOptions(QStringLiteral("health"));
    ASSERT_TRUE(options && options->withQueries && options->merging);
    // The profile option is a boolean, so the string "yes" doesn't read. The load must still
    // succeed, and under the plain key.
    const WidgetDataHub bad = WidgetPages::dataHub().replacing(
        options->withQueries(QJsonObject{{QStringLiteral("profile"), QStringLiteral("yes")}}));
    EXPECT_EQ(loadHealth(bad).second, QStringList{QStringLiteral("health-health.json")});
}

TEST_F(PageHealthSource, TheSharedSourceSendsSlowReadsToTheRefreshLog) {
    const std::optional<AnyWidgetDataSource> health = WidgetPages::healthSource();
    ASSERT_TRUE(health.has_value());
    EXPECT_EQ(health->key(), QStringLiteral("health"));
    const HealthReadTimes::Sink sink = HealthReadTimes::logSink();
    ASSERT_TRUE(sink);
    sink(QStringLiteral("health took 412ms: steps 3\u2013120"));
    ASSERT_FALSE(readRefreshLog().isEmpty());
    // The logged line has text of its own before the message, so just the two spaces and the
    // message are compared. The en dash shows that characters outside ASCII survive the log.
    EXPECT_TRUE(readRefreshLog().first().endsWith(QStringLiteral("  health took 412ms: steps 3\u2013120")));
}

}  // namespace
