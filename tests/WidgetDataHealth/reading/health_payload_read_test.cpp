// The whole read: rounding and shaping of the parts, the parts asked for, and the locked store.
#include "WidgetDataHealth/reading/health_error.h"
#include "WidgetDataHealth/reading/health_payload_read.h"
#include "WidgetDataHealth/reading/health_source_configuration.h"
#include "WidgetDataHealth/requests/health_queries.h"
#include "tests/WidgetDataHealth/reading/health_reading_support.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using namespace health_reading;
using healthstore::HealthStore;

class HealthPayloadReadTest : public HealthReadingTest {
protected:
    Result<HealthData> read(const HealthSourceConfiguration& configuration, Instant now,
                            const QString& locale = QStringLiteral("de-DE")) const {
        return runTask(healthread::readPayload(*store_, contextAt(now, locale), configuration, nullptr));
    }
};

TEST_F(HealthPayloadReadTest, StepsRoundToTheGranularityAndTheUnitFollowsTheLocale) {
    const Instant morning = local(2026, 6, 1, 8);
    for (const double steps : {1234.0, 1235.0}) {
        seedSamples({quantityAt(stepType, morning, morning.addingSeconds(600), steps),
                     quantityAt(distanceType, morning, morning.addingSeconds(600), 2.26)});
        const auto data = read(HealthSourceConfiguration(), local(2026, 6, 1, 12));
        ASSERT_TRUE(data.has_value());
        EXPECT_EQ(data->steps, steps == 1234 ? 1230 : 1240);
        EXPECT_EQ(data->distance, 2.3);
        EXPECT_EQ(data->distanceUnit, "km");
        EXPECT_EQ(data->day, "2026-06-01");
        EXPECT_EQ(data->week.last().steps, data->steps);
    }
    EXPECT_EQ(read(HealthSourceConfiguration(), local(2026, 6, 1, 12), QStringLiteral("en-GB"))->distanceUnit, "mi");
    EXPECT_EQ(healthread::distanceUnitFor(QStringLiteral("en-US")), "mi");
}

TEST_F(HealthPayloadReadTest, TheWeekRunsFromItsFirstDayThroughToday) {
    seedWeek();
    calendar_ = calendar_.withFirstWeekday(1);  // Sunday
    const auto sunday = read(HealthSourceConfiguration(), local(2026, 5, 10, 12));
    ASSERT_TRUE(sunday.has_value());
    ASSERT_EQ(sunday->week.size(), 1);
    EXPECT_EQ(sunday->week.first().day, "2026-05-10");
    calendar_ = calendar_.withFirstWeekday(2);  // Monday
    const auto app = HealthSourceConfiguration::make(
        10, 5, {QStringLiteral("running"), QStringLiteral("walking"), QStringLiteral("hiking")}, true, 150, {});
    const auto monday = read(app, local(2026, 5, 10, 12));
    ASSERT_TRUE(monday.has_value());
    ASSERT_EQ(monday->week.size(), 7);
    EXPECT_EQ(monday->week.first(), (HealthDay{"2026-05-04", 5000}));
    EXPECT_EQ(monday->restingHeartRate, 56);
    EXPECT_EQ(monday->workouts.size(), 5);
    EXPECT_TRUE(monday->latestOutdoor.has_value());
    EXPECT_TRUE(monday->sleep.has_value());
    EXPECT_FALSE(monday->profile.has_value());
    EXPECT_FALSE(monday->ringHistory.has_value());
}

TEST_F(HealthPayloadReadTest, EmptyPartsReadNothing) {
    seedWeek();
    HealthSourceConfiguration configuration;
    configuration.options.profile = true;
    configuration.options.ringDays = 7;
    configuration.parts = QSet<QString>{};
    const auto before = store_->answeredQueriesForTesting();
    const auto data = read(configuration, local(2026, 5, 10, 12));
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(store_->answeredQueriesForTesting(), before);
    EXPECT_EQ(*data, (HealthData{.day = "2026-05-10", .distanceUnit = "km"}));

    configuration.parts = QSet<QString>{QStringLiteral("restingHeartRateAt"), QStringLiteral("profile")};
    const auto rate = read(configuration, local(2026, 5, 10, 12));
    ASSERT_TRUE(rate.has_value());
    EXPECT_EQ(rate->restingHeartRate, 56);
    EXPECT_EQ(rate->restingHeartRateAt, local(2026, 5, 10, 7).millisecondsSince1970());
    EXPECT_TRUE(rate->profile.has_value());
    EXPECT_FALSE(rate->steps.has_value());
    EXPECT_TRUE(rate->week.isEmpty());
}

TEST_F(HealthPayloadReadTest, OneNamedSeriesOnly) {
    seedWeek();
    HealthSourceConfiguration configuration;
    configuration.options.series = {
        {QStringLiteral("steps"), HealthSeriesQuery::fromManifest(QJsonObject{{"metric", "steps"}})},
        {QStringLiteral("pulse"), HealthSeriesQuery::fromManifest(QJsonObject{{"metric", "restingHeartRate"}})}};
    configuration.parts = QSet<QString>{QStringLiteral("series.pulse")};
    const auto data = read(configuration, local(2026, 5, 10, 12));
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->series.keys(), QStringList{"pulse"});
    EXPECT_FALSE(data->steps.has_value());
    EXPECT_TRUE(data->week.isEmpty());
    EXPECT_TRUE(data->workouts.isEmpty());
}

TEST_F(HealthPayloadReadTest, ALockedStoreFailsTheRead) {
    seedWeek();
    store_->setForcedErrorForTesting(HealthStore::ForcedError::databaseInaccessible,
                                     QString::fromLatin1(healthstore::ObjectType::activitySummaryIdentifier));
    const auto data = read(HealthSourceConfiguration(), local(2026, 5, 10, 12));
    ASSERT_FALSE(data.has_value());
    EXPECT_TRUE(HealthError::isLocked(data.error()));
}

}  // namespace
