// The whole read: rounding and shaping of the parts, the parts asked for, the golden payloads of
// the week fixture, the timing line, and the locked or cancelled read.
#include "WidgetDataHealth/reading/health_error.h"
#include "WidgetDataHealth/reading/health_payload_read.h"
#include "WidgetDataHealth/reading/health_read_times.h"
#include "WidgetDataHealth/reading/health_source_configuration.h"
#include "WidgetDataHealth/requests/health_queries.h"
#include "WidgetDataKit/memory_cache.h"
#include "platform/foundation/json_writer.h"
#include "tests/WidgetDataHealth/reading/health_reading_support.h"
#include "tests/support/payload_fixtures.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <chrono>
#include <gtest/gtest.h>

namespace {

using namespace health_reading;
using healthstore::HealthStore;

// The directory macro has to be a string literal, as it is joined to the path at compile time.
QString payloadFixture(const char* name) {
    return QStringLiteral(HEALTH_FIXTURES_DIR "/reading/") + QString::fromLatin1(name);
}

// The source as the app builds it.
HealthSourceConfiguration appConfiguration(HealthOptions options = {}) {
    // Without options the payload has neither profile nor ring history; the golden test passes the
    // options of its manifest instead.
    return HealthSourceConfiguration::make(
        10, 5, {QStringLiteral("running"), QStringLiteral("walking"), QStringLiteral("hiking")}, true, 150,
        std::move(options));
}

// Runs whole payload reads against the real store and compares the store's query counts around
// them.
class HealthPayloadReadTest : public HealthReadingTest {
protected:
    Result<HealthData> read(const HealthSourceConfiguration& configuration, Instant now,
                            const QString& locale = QStringLiteral("de-DE")) const {
        // The null cache leaves each of these reads to the store alone. The default locale, de-DE,
        // gives distances in kilometres.
        return runTask(healthread::readPayload(*store_, contextAt(now, locale), configuration, nullptr));
    }
    // The queries answered since `before`, by kind.
    QHash<QString, int> answeredSince(const QHash<QString, int>& before) const {
        QHash<QString, int> since = store_->answeredQueriesForTesting();
        // The store's counts only grow, so taking away the earlier snapshot leaves what was asked
        // in between.
        for (auto kind = before.cbegin(); kind != before.cend(); ++kind) since[kind.key()] -= kind.value();
        // Kinds that were not asked again would stay as zeros and make the result differ from a
        // map that lists only the expected kinds.
        since.removeIf([](const auto& kind) { return kind.value() == 0; });
        return since;
    }
};

// The week fixture read with two named series, a workout list, the profile and seven ring days:
// at noon on its last day, where every part has data, and weeks later, where only the past does.
TEST_F(HealthPayloadReadTest, TheWeekFixtureMatchesTheGoldenPayloads) {
    seedWeek();
    QFile manifestFile(payloadFixture("payload_manifest.json"));
    ASSERT_TRUE(manifestFile.open(QIODevice::ReadOnly));
    const QJsonObject manifest = QJsonDocument::fromJson(manifestFile.readAll()).object();
    // The options go through the same manifest parsing that reports problems, so a mistake in the
    // fixture stops the test here and not as a puzzling payload difference.
    const HealthOptions::Reading options = HealthOptions::read(manifest.value(QStringLiteral("health")));
    ASSERT_TRUE(options.problems.isEmpty()) << options.problems.join(' ').toStdString();
    struct Case {
        Instant now;
        const char* golden;
    };
    for (const Case& at : {Case{local(2026, 5, 10, 12), "payload_golden_2026-05-10.json"},
                           Case{local(2026, 6, 5, 12), "payload_golden_2026-06-05.json"}}) {
        SCOPED_TRACE(at.golden);
        // A new cache for each instant, so nothing kept from the read in May can serve the one in
        // June.
        MemoryCache cache;
        const auto data = runTask(healthread::readPayload(*store_, contextAt(at.now, QStringLiteral("de-DE")),
                                                          appConfiguration(options.options), &cache));
        ASSERT_TRUE(data.has_value()) << data.error().message.toStdString();
        const Result<QByteArray> written = JsonWriter::write(data->toJson(), {.pretty = true});
        ASSERT_TRUE(written.has_value());
        const QString golden = payloadFixture(at.golden);
        // When captureFixture returns true the comparison is skipped; otherwise the bytes must
        // match exactly. The writer's output gets a final newline in both cases, so the golden
        // file has to end with one.
        if (!payload_fixtures::captureFixture(golden, *written + '\n')) {
            EXPECT_EQ(*written + '\n', payload_fixtures::fixtureBytes(golden));
        }
    }
}

TEST_F(HealthPayloadReadTest, StepsRoundToTheGranularityAndTheUnitFollowsTheLocale) {
    const Instant morning = local(2026, 6, 1, 8);
    // The two values lie on either side of the rounding edge for steps of ten: 1234 goes down to
    // 1230 and 1235 goes up to 1240.
    for (const double steps : {1234.0, 1235.0}) {
        // The second pass has to take the place of the first. Added together, the two would give
        // 2469 steps and 4.52 km, and the expectations below would fail.
        seedSamples({quantityAt(stepType, morning, morning.addingSeconds(600), steps),
                     quantityAt(distanceType, morning, morning.addingSeconds(600), 2.26)});
        const auto data = read(HealthSourceConfiguration(), local(2026, 6, 1, 12));
        ASSERT_TRUE(data.has_value());
        EXPECT_EQ(data->steps, steps == 1234 ? 1230 : 1240);
        EXPECT_EQ(data->distance, 2.3);
        EXPECT_EQ(data->distanceUnit, "km");
        EXPECT_EQ(data->day, "2026-06-01");
        // The last day of the week is today, and it must show the same rounded number as the steps
        // field.
        EXPECT_EQ(data->week.last().steps, data->steps);
    }
    // The store and the instant are the same as before; only the locale turns the unit into miles.
    EXPECT_EQ(read(HealthSourceConfiguration(), local(2026, 6, 1, 12), QStringLiteral("en-GB"))->distanceUnit, "mi");
    EXPECT_EQ(healthread::distanceUnitFor(QStringLiteral("en-US")), "mi");
}

TEST_F(HealthPayloadReadTest, RestingHeartRateIsWholeAndItsInstantInMilliseconds) {
    // 07:00 is a whole second, so the remainder checked below comes from the fraction alone:
    // 0.1234 s is 123.4 ms, of which 123 is left.
    const Instant measured = local(2026, 6, 1, 7).addingSeconds(0.1234);
    seedSamples({quantityAt(QStringLiteral("HKQuantityTypeIdentifierRestingHeartRate"), measured, measured, 57.6),
                 quantityAt(stepType, local(2026, 6, 1, 8), local(2026, 6, 1, 9), 1234.4)});
    HealthSourceConfiguration configuration;
    // With a granularity of 1 the steps are only made whole, so 1234.4 becomes 1234; steps of ten
    // would give 1230.
    configuration.stepGranularity = 1;
    const auto data = read(configuration, local(2026, 6, 1, 12));
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->restingHeartRate, 58);
    ASSERT_TRUE(data->restingHeartRateAt.has_value());
    EXPECT_EQ(qint64(*data->restingHeartRateAt) % 1000, 123);
    EXPECT_EQ(data->steps, 1234);
}

TEST_F(HealthPayloadReadTest, AFailedPartLeavesOnlyItsOwnFieldOut) {
    seedWeek();
    // The error is tied to the sleep type and is an ordinary query failure. That costs the payload
    // one field, whereas an inaccessible database fails the whole read, as the tests on the locked
    // store show.
    store_->setForcedErrorForTesting(HealthStore::ForcedError::queryFailed, sleepType);
    const auto data = read(appConfiguration(), local(2026, 5, 10, 12));
    ASSERT_TRUE(data.has_value());
    EXPECT_FALSE(data->sleep.has_value());
    EXPECT_TRUE(data->rings.has_value());
    EXPECT_EQ(data->steps, 4100);
    EXPECT_EQ(data->week.size(), 7);
    EXPECT_EQ(data->workouts.size(), 5);
    EXPECT_TRUE(data->latestOutdoor.has_value());
    EXPECT_EQ(data->restingHeartRate, 56);
}

TEST_F(HealthPayloadReadTest, ASlowReadWritesOneTimingLineWithTheFailedPartsToo) {
    seedWeek();
    QStringList lines;
    // The sink holds a reference to the local list, so it has to be removed before this test
    // returns.
    HealthReadTimes::setLogSink([&lines](const QString& line) { lines.append(line); });
    // The added latency equals the threshold for a slow read, which is enough for the line to be
    // written.
    store_->setAddedLatencyForTesting(std::chrono::duration_cast<std::chrono::milliseconds>(HealthReadTimes::slowRead));
    store_->setForcedErrorForTesting(HealthStore::ForcedError::queryFailed, sleepType);
    HealthSourceConfiguration configuration;
    configuration.parts = QSet<QString>{QStringLiteral("steps"), QStringLiteral("rings"), QStringLiteral("sleep")};
    const auto data = read(configuration, local(2026, 5, 10, 12));
    // Removed straight after the read and before the assertions, since a failing ASSERT returns at
    // once and would leave the sink pointing at a dead list.
    HealthReadTimes::setLogSink({});
    ASSERT_TRUE(data.has_value());
    ASSERT_EQ(lines.size(), 1);
    // The sleep query failed, yet its time is in the line too. The blank after each name matches
    // the form "steps 3–120".
    for (const char* name : {"steps ", "rings ", "sleep "}) EXPECT_TRUE(lines.first().contains(name)) << name;
    // The week was not among the parts asked for, so it has no time to show.
    EXPECT_FALSE(lines.first().contains("week"));
}

TEST_F(HealthPayloadReadTest, TheWeekRunsFromItsFirstDayThroughToday) {
    seedWeek();
    // contextAt passes on the calendar as it is at the call, so this changes the next read. 10 May
    // 2026 is a Sunday: with weeks starting on Sunday, the week so far is that one day.
    calendar_ = calendar_.withFirstWeekday(1);  // Sunday
    const auto sunday = read(HealthSourceConfiguration(), local(2026, 5, 10, 12));
    ASSERT_TRUE(sunday.has_value());
    ASSERT_EQ(sunday->week.size(), 1);
    EXPECT_EQ(sunday->week.first().day, "2026-05-10");
    // With weeks starting on Monday the same Sunday is the seventh day, and the week reaches back
    // to 4 May.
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
    // The profile and the ring history have to be switched on in the options; leaving the parts
    // unset does not bring them in.
    EXPECT_FALSE(monday->profile.has_value());
    EXPECT_FALSE(monday->ringHistory.has_value());
}

TEST_F(HealthPayloadReadTest, EmptyPartsReadNothing) {
    seedWeek();
    HealthSourceConfiguration configuration;
    // Both options are on, so only the empty set of parts can keep the profile and the ring days
    // from being read.
    configuration.options.profile = true;
    configuration.options.ringDays = 7;
    // An empty set means no parts at all. Left unset, as in the other tests, it means every part
    // that the options allow.
    configuration.parts = QSet<QString>{};
    const auto before = store_->answeredQueriesForTesting();
    const auto data = read(configuration, local(2026, 5, 10, 12));
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(store_->answeredQueriesForTesting(), before);
    // The day comes from the instant and the unit from the locale, so both are there without a
    // single query.
    EXPECT_EQ(*data, (HealthData{.day = "2026-05-10", .distanceUnit = "km"}));

    // Asking for the instant alone brings the heart rate along with it, as one part yields both
    // fields.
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
    // The series named "steps" is a different thing from the part "steps". Neither is read here,
    // because the only part asked for is "series.pulse".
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

// The rings child fails at once; the sleep query is slow (every row read waits) until the
// failure cancels it, and the read ends only after it and every other child have ended.
TEST_F(HealthPayloadReadTest, ALockedRingsChildFailsTheReadAfterEveryOtherChildEnded) {
    seedWeek();
    QList<healthstore::CategorySample> inBed;
    // Two hundred samples of one minute each, from 20:00 to 23:20, give the sleep query many rows
    // to wait on. The value 0 is time in bed.
    for (int minute = 0; minute < 200; ++minute)
        inBed.append(category(sleepType, local(2026, 5, 9, 20, 0).addingSeconds(minute * 60.0),
                              local(2026, 5, 9, 20, 1).addingSeconds(minute * 60.0), 0));
    healthstore::Batch slow;
    slow.categorySamples = inBed;
    // The batch has a name of its own so that it stands beside the week fixture instead of taking
    // its place.
    seed(*store_, slow, QStringLiteral("test:in bed"));
    // Tied to the activity summaries, the error reaches the rings child and leaves the other
    // queries to run.
    store_->setForcedErrorForTesting(HealthStore::ForcedError::databaseInaccessible,
                                     QString::fromLatin1(healthstore::ObjectType::activitySummaryIdentifier));
    // At 5 ms a row, the 200 added rows alone would take a second, so the sleep query is still
    // running when the rings fail.
    store_->setRowHookForTesting([](qint64) { QThread::msleep(5); });
    // Taken after the seeding, so the difference below holds only what the read itself asked.
    const auto before = store_->answeredQueriesForTesting();
    const auto data = read(appConfiguration(), local(2026, 5, 10, 12));
    // The hook is cleared before the first assertion that could end the test early.
    store_->setRowHookForTesting({});
    ASSERT_FALSE(data.has_value());
    EXPECT_TRUE(HealthError::isLocked(data.error()));
    // Today's three sums, the week, the rings, sleep and resting heart rate, the workouts and the
    // latest outdoor workout's first query: each asked once and ended (answered or cancelled).
    const QHash<QString, int> ended = answeredSince(before);
    EXPECT_EQ(ended.value("statistics"), 3);
    EXPECT_EQ(ended.value("statisticsCollection"), 1);
    EXPECT_EQ(ended.value("activitySummaries"), 1);
    EXPECT_EQ(ended.value("samples"), 2);
    EXPECT_EQ(ended.value("workouts"), 2);
}

TEST_F(HealthPayloadReadTest, ACancelledReadEndsWithTheCancellationAfterItsChildren) {
    seedWeek();
    // The delay keeps the queries open long enough for the cancellation to find them unfinished.
    store_->setAddedLatencyForTesting(std::chrono::milliseconds(50));
    const auto before = store_->answeredQueriesForTesting();
    const CancellationToken token;
    // The call already starts the read, since a QCoro task does not wait to be awaited. The
    // children have asked their queries by the time the token is cancelled below.
    auto reading = healthread::readPayload(*store_, contextAt(local(2026, 5, 10, 12)), appConfiguration(), nullptr,
                                           token);
    token.cancel();
    const Result<HealthData> data = runTask(std::move(reading));
    ASSERT_FALSE(data.has_value());
    EXPECT_TRUE(data.error().isCancellation());
    // The same counts as for the locked read: each query was asked once and has ended by the time
    // the read returns, so no child outlives it.
    EXPECT_EQ(answeredSince(before), (QHash<QString, int>{{"statistics", 3},
                                                          {"statisticsCollection", 1},
                                                          {"activitySummaries", 1},
                                                          {"samples", 2},
                                                          {"workouts", 2}}));
}

TEST_F(HealthPayloadReadTest, ALockedStoreFailsTheRead) {
    seedWeek();
    // Only the rings' type is locked, but that is enough to fail the read: a locked store is not
    // treated as one missing part.
    store_->setForcedErrorForTesting(HealthStore::ForcedError::databaseInaccessible,
                                     QString::fromLatin1(healthstore::ObjectType::activitySummaryIdentifier));
    const auto data = read(HealthSourceConfiguration(), local(2026, 5, 10, 12));
    ASSERT_FALSE(data.has_value());
    EXPECT_TRUE(HealthError::isLocked(data.error()));
}

}  // namespace
