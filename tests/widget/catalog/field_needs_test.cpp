// What one field needs loaded: its source, the Health profile, the position for the Wi-Fi ids and
// the named Health series by range, with the readings the health payload carries itself.
#include "WidgetDataHealth/requests/health_queries.h"
#include "widget/catalog/visual_data_catalog.h"
#include "widget/document/looks/reading_kinds.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace field_needs_test {

using document::DataRange;

// A field asks for a named series only when the health payload does not already hold the reading
// for that range. The cases cover both sides, and each query is also read back by the Health
// module to prove it is accepted there.
TEST(FieldNeeds, SeriesByRange) {
    struct Case {
        const char* id;
        std::optional<DataRange> range;
        const char* name;  // null: no series
        QJsonObject query;
    };
    // No range means the field's own default: steps fall back to today, which the payload carries,
    // and heart rate to latest, which still needs a one-day series. Calendar ranges are written as
    // a period, with offset -1 for yesterday, and rolling ones as a number of days. Bucket "all"
    // asks for one figure over the whole range, whereas sleep over seven days asks for one per
    // day.
    const Case cases[] = {
        {"health.stepCount", DataRange::today, nullptr, {}},
        {"health.stepCount", std::nullopt, nullptr, {}},
        {"health.stepCount", DataRange::yesterday, "ve_stepCount_yesterday",
         {{"metric", "stepCount"}, {"period", "day"}, {"offset", -1}, {"bucket", "all"}}},
        {"health.stepCount", DataRange::thisWeek, "ve_stepCount_thisWeek",
         {{"metric", "stepCount"}, {"period", "week"}, {"bucket", "all"}}},
        {"health.stepCount", DataRange::thisMonth, "ve_stepCount_thisMonth",
         {{"metric", "stepCount"}, {"period", "month"}, {"bucket", "all"}}},
        {"health.restingHeartRate", DataRange::latest, nullptr, {}},
        {"health.restingHeartRate", DataRange::last7Days, "ve_restingHeartRate_last7Days",
         {{"metric", "restingHeartRate"}, {"days", 7}, {"bucket", "all"}}},
        {"health.heartRate", std::nullopt, "ve_heartRate_latest",
         {{"metric", "heartRate"}, {"days", 1}, {"bucket", "all"}}},
        {"health.heartRate", DataRange::today, "ve_heartRate_today",
         {{"metric", "heartRate"}, {"period", "day"}, {"bucket", "all"}}},
        {"health.sleepAnalysis", DataRange::lastNight, nullptr, {}},
        {"health.sleepAnalysis", DataRange::last7Days, "ve_sleepAnalysis_last7Days",
         {{"metric", "sleepAnalysis"}, {"days", 7}, {"bucket", "day"}}},
        {"health.distanceWalkingRunning", DataRange::today, nullptr, {}},
        {"health.activeEnergyBurned", DataRange::today, nullptr, {}},
        {"health.activeEnergyBurned", DataRange::last7Days, "ve_activeEnergyBurned_last7Days",
         {{"metric", "activeEnergyBurned"}, {"days", 7}, {"bucket", "all"}}},
    };
    for (const Case& c : cases) {
        const VisualDataNeeds needs = VisualDataCatalog::field(QString::fromUtf8(c.id))->needs(c.range);
        // The health source is needed even when no series is, because the reading then comes from
        // the payload itself.
        EXPECT_EQ(needs.sources, QSet<QString>{QStringLiteral("health")}) << c.id;
        EXPECT_FALSE(needs.healthProfile) << c.id;
        if (!c.name) {
            EXPECT_TRUE(needs.series.isEmpty()) << c.id;
            continue;
        }
        // Checks for exactly one series under the expected name, and stops the test on failure
        // because first() below must not be called on an empty map.
        ASSERT_EQ(needs.series.keys(), QStringList{QString::fromUtf8(c.name)}) << c.id;
        EXPECT_EQ(needs.series.first(), c.query) << c.name;
        // The query is the Health module's own, read back unchanged.
        const std::optional<HealthSeriesQuery> read = HealthSeriesQuery::fromJson(needs.series.first());
        ASSERT_TRUE(read) << c.name;
        EXPECT_TRUE(read->problems().isEmpty()) << c.name;
        // Comparing the written form again shows that reading the query lost or added no key, such
        // as an explicit offset of 0.
        EXPECT_EQ(read->toJson(), c.query) << c.name;
    }
    // Last night is one day with no bucket.
    const std::optional<HealthSeriesQuery> night =
        VisualDataCatalog::field(QStringLiteral("health.sleepAnalysis"))->health->seriesQuery(DataRange::lastNight);
    // Sleep needs no query for last night, as the payload already has that reading.
    EXPECT_FALSE(night);
    // The same range on a metric the payload does not cover for last night does give a query. Its
    // JSON has no bucket key at all, rather than an empty one.
    const std::optional<HealthSeriesQuery> deep =
        VisualDataCatalog::field(QStringLiteral("health.heartRate"))->health->seriesQuery(DataRange::lastNight);
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->toJson(), (QJsonObject{{"metric", "heartRate"}, {"days", 1}}));
}

// The profile flag is set for Health profile fields alone. The move ring uses the same source
// without it, and a greeting is made without loading any source.
TEST(FieldNeeds, SourcesAndProfile) {
    struct Case {
        const char* id;
        QSet<QString> sources;
        bool profile;
    };
    const Case cases[] = {
        {"time.greeting", {}, false},
        {"health.profile.age", {"health"}, true},
        {"health.profile.wheelchairUse", {"health"}, true},
        {"health.moveRing", {"health"}, false},
        {"web", {"web"}, false},
        {"photos.taken", {"photos"}, false},
    };
    for (const Case& c : cases) {
        const VisualDataNeeds needs = VisualDataCatalog::field(QString::fromUtf8(c.id))->needs(std::nullopt);
        EXPECT_EQ(needs.sources, c.sources) << c.id;
        EXPECT_EQ(needs.healthProfile, c.profile) << c.id;
        EXPECT_TRUE(needs.series.isEmpty()) << c.id;
    }
    // The three Wi-Fi ids also need the position.
    for (const char* id : {"device.wifiName", "device.wifiBSSID", "device.wifiSecurity"}) {
        // Built by hand with "device" as its only source, so "location" can come from nothing but
        // the id. The path and the title play no part in the result.
        VisualDataField wifi = VisualDataCatalog::pathField(QString::fromUtf8(id), QStringLiteral("Wi-Fi"),
                                                            QStringLiteral("Device"), QStringLiteral("Network"),
                                                            QStringLiteral("device"), QStringLiteral("d.x"),
                                                            QString(), QString(), QStringLiteral("text"), 0, {});
        EXPECT_EQ(wifi.needs(std::nullopt).sources, (QSet<QString>{"device", "location"})) << id;
    }
}

// The name joins "ve_", the metric key and the range name with underscores. It is the key under
// which the series is asked for and later found in the data, so both sides must form it
// identically.
TEST(FieldNeeds, SeriesNames) {
    EXPECT_EQ(healthSeriesName(QStringLiteral("restingHeartRate"), DataRange::last7Days),
              QStringLiteral("ve_restingHeartRate_last7Days"));
    EXPECT_EQ(healthSeriesName(QStringLiteral("stepCount"), DataRange::yesterday), QStringLiteral("ve_stepCount_yesterday"));
}

// These facts are what the document code learns about a field without seeing the catalog's own
// type. The sample is passed on for Health metrics and stays empty for other fields, Health
// profile fields included.
TEST(FieldNeeds, FactsForReadings) {
    const std::optional<document::DataFieldFacts> steps = VisualDataCatalog::dataFieldFacts(QStringLiteral("health.stepCount"));
    ASSERT_TRUE(steps);
    EXPECT_EQ(steps->conditionKind, document::ReadingKind::number);
    EXPECT_EQ(steps->example, QStringLiteral("6,410 steps"));
    EXPECT_EQ(steps->healthSample, 6410);
    // The order matters as well as the content, because the comparison is between lists. Today,
    // the default of this field, comes first.
    EXPECT_EQ(steps->ranges, (QStringList{"today", "yesterday", "thisWeek", "last7Days", "thisMonth"}));
    // The kind follows the field, not its category: a weekday has a kind of its own, while the
    // month, also from the date fields, counts as plain text.
    const struct {
        const char* id;
        document::ReadingKind kind;
    } kinds[] = {{"time.time", document::ReadingKind::timeOfDay},
                 {"date.weekday", document::ReadingKind::weekday},
                 {"date.weekdayShort", document::ReadingKind::weekday},
                 {"date.month", document::ReadingKind::text},
                 {"health.profile.bloodType", document::ReadingKind::text},
                 {"time.dayProgress", document::ReadingKind::number}};
    for (const auto& k : kinds) {
        const auto facts = VisualDataCatalog::dataFieldFacts(QString::fromUtf8(k.id));
        ASSERT_TRUE(facts) << k.id;
        EXPECT_EQ(facts->conditionKind, k.kind) << k.id;
        EXPECT_FALSE(facts->healthSample) << k.id;
    }
    // An unknown id gives an empty result, not default facts, so callers can tell it from a known
    // field.
    EXPECT_FALSE(VisualDataCatalog::dataFieldFacts(QStringLiteral("health.unknown")));
}

}  // namespace field_needs_test
