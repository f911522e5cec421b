/*
 * Runs whole sets of named series through readSeries against a store filled from a JSON fixture,
 * and checks both the answers and how little the store is asked. optionsOf() and query() build the
 * options as a manifest would give them, and readAt() reads them at a chosen time, mostly noon on
 * 10 May 2026. The tests separate problems that stay with one series from failures that end the
 * whole reading, and check what series share: preferred units, the search for the newest sample
 * and the point cache. The last test goes below readSeries to plant a failed search.
 */
#include "WidgetDataHealth/reading/health_error.h"
#include "WidgetDataHealth/reading/health_newest_samples.h"
#include "WidgetDataHealth/reading/health_point_cache.h"
#include "WidgetDataHealth/reading/health_read_times.h"
#include "WidgetDataHealth/requests/health_queries.h"
#include "WidgetDataKit/memory_cache.h"
#include "platform/foundation/json_writer.h"
#include "platform/foundation/numbers.h"
#include "platform/healthstore/model/health_errors.h"
#include "tests/WidgetDataHealth/reading/health_reading_support.h"
#include "tests/support/payload_fixtures.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace health_reading;
using healthstore::HealthStore;

const QString readingFixtures = QStringLiteral(HEALTH_FIXTURES_DIR "/reading");

// A file that can't be opened gives empty bytes, not an error, so a missing fixture shows up
// later, in the parse or the comparison that uses it.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Options from a manifest's "health" value: {name: query object}.
HealthOptions optionsOf(const QJsonObject& series) {
    // Goes through the same reader as a real manifest, so defaults and the handling of unknown
    // values apply to the test queries too.
    return HealthOptions::read(QJsonObject{{QStringLiteral("series"), series}}).options;
}

QJsonObject query(std::initializer_list<std::pair<const char*, QJsonValue>> members) {
    QJsonObject object;
    for (const auto& [key, value] : members) object.insert(QString::fromLatin1(key), value);
    return object;
}

// Seeds the store from the fixture before each test, so forced errors and added delays set by one
// test are laid over the same data.
class HealthSeriesReadingTest : public HealthReadingTest {
protected:
    void SetUp() override {
        HealthReadingTest::SetUp();
        Result<healthstore::Batch> batch = healthstore::Batch::fromJson(fileBytes(readingFixtures + "/series_store.json"));
        // A fatal failure here leaves SetUp before seeding, and GoogleTest then skips the test
        // body, so a broken fixture is reported once with its key path instead of as many wrong
        // values.
        ASSERT_TRUE(batch.has_value()) << batch.error().keyPath.toStdString() << " " << batch.error().message.toStdString();
        seed(*store_, std::move(*batch));
    }

    // The locale matters when the store gives no preferred units; en-GB then leads to kilograms.
    // Without a cache or times, a call leaves nothing behind for the next one.
    Result<QMap<QString, HealthSeries>> readAt(const HealthOptions& options, Instant now,
                                               const WidgetDataCache* cache = nullptr,
                                               std::shared_ptr<HealthReadTimes> times = nullptr,
                                               CancellationToken token = {}, const QString& locale = "en-GB") {
        return runTask(healthread::readSeries(options, *store_, contextAt(now, locale), cache, std::move(times), token));
    }

    Instant noon() const { return local(2026, 5, 10, 12); }
};

// Compares the JSON of eight series with a stored answer, then checks through the recorded steps
// and query counts that they were read in the intended way.
TEST_F(HealthSeriesReadingTest, ManifestSeriesMatchTheGoldenAnswer) {
    const QJsonObject manifest = QJsonDocument::fromJson(fileBytes(readingFixtures + "/series_manifest.json")).object();
    const HealthOptions options = HealthOptions::read(manifest.value(QStringLiteral("health"))).options;
    ASSERT_EQ(options.series.size(), 8);
    MemoryCache cache;
    const auto times = std::make_shared<HealthReadTimes>();
    const auto read = readAt(options, noon(), &cache, times);
    ASSERT_TRUE(read.has_value()) << read.error().message.toStdString();

    QJsonObject answer;
    for (auto entry = read->cbegin(); entry != read->cend(); ++entry) answer.insert(entry.key(), entry->toJson());
    const Result<QByteArray> written = JsonWriter::write(answer, {.pretty = true});
    ASSERT_TRUE(written.has_value());
    const QString golden = readingFixtures + "/series_golden.json";
    // When captureFixture returns true the comparison is skipped. The added newline is part of the
    // expected bytes, so both branches must use it.
    if (!payload_fixtures::captureFixture(golden, *written + '\n')) EXPECT_EQ(*written + '\n', fileBytes(golden));

    QStringList steps;
    for (const auto& took : times->took()) steps.append(took.name);
    for (const char* name : {"units", "weekSteps past", "weekSteps now", "weekSteps newest", "heart samples",
                             "mindful samples", "weight newest"})
        EXPECT_TRUE(steps.contains(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(steps.contains(QStringLiteral("oxygen samples")));
    // One query fetches the preferred units for the whole set, not one for each series.
    EXPECT_EQ(queries("preferredUnits"), 1);

    // Read again later that day: the past buckets come from the cache and only the current ones
    // from the store, apart from the hours, whose range moved (a new key) and the finished
    // previous week, which is all past.
    const int collections = queries("statisticsCollection");
    // Two and a half hours after noon on the same day: the cached past buckets are still fresh
    // enough and the split between past and current days hasn't moved.
    const auto again = readAt(options, local(2026, 5, 10, 14, 30), &cache);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->value("monthlySteps").points, read->value("monthlySteps").points);
    // Counted as a difference, because the first reading's queries are still in the total.
    EXPECT_EQ(queries("statisticsCollection") - collections, 6);
}

TEST_F(HealthSeriesReadingTest, NoSeriesAsksTheStoreNothing) {
    const auto read = readAt(HealthOptions(), noon());
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->isEmpty());
    EXPECT_TRUE(store_->answeredQueriesForTesting().isEmpty());
}

// "weight" and "bodyMass" lead to the same metric, so both series share one units query and one
// search for the newest sample, although their ranges differ. Separate searches would take four
// sample queries instead of two.
TEST_F(HealthSeriesReadingTest, EqualMetricsShareUnitsAndTheNewestSearch) {
    const auto read = readAt(optionsOf({{"week", query({{"metric", "weight"}, {"days", 7}})},
                                        {"year", query({{"metric", "bodyMass"}, {"days", 365}})}}),
                             noon());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(queries("preferredUnits"), 1);
    EXPECT_EQ(queries("samples"), 2);  // the 1-day window is empty, the 7-day one holds the sample
    EXPECT_EQ(read->value("week").latest, read->value("year").latest);
    // The pounds come from the store's preferred units and not from the en-GB locale, which would
    // give kilograms.
    EXPECT_EQ(read->value("week").unit, QStringLiteral("lb"));
    EXPECT_EQ(read->value("week").latest->value, 177.1);
}

TEST_F(HealthSeriesReadingTest, StoreErrorsOfOneSeries) {
    struct Case {
        HealthStore::ForcedError error;
        std::optional<QString> problem;
    };
    // Missing permission and missing data give an empty series without a problem text. A failed
    // query also gives an empty series, but says why.
    const Case cases[] = {
        {HealthStore::ForcedError::authorizationNotDetermined, std::nullopt},
        {HealthStore::ForcedError::noData, std::nullopt},
        {HealthStore::ForcedError::queryFailed, QStringLiteral("couldn't read it: The health store couldn't answer the query.")},
    };
    const HealthOptions options = optionsOf({{"steps", query({{"metric", "steps"}, {"days", 7}, {"samples", 3}})},
                                             {"heart", query({{"metric", "heartRate"}, {"days", 2}})},
                                             {"mystery", query({{"metric", "stepz"}})}});
    for (const Case& c : cases) {
        // The error is forced for the step type alone, so the heart series must still have points.
        store_->setForcedErrorForTesting(c.error, stepType);
        const auto read = readAt(options, noon());
        ASSERT_TRUE(read.has_value());
        const HealthSeries steps = read->value("steps");
        EXPECT_EQ(steps.problem, c.problem);
        EXPECT_TRUE(steps.points.isEmpty());
        // A series that couldn't be read keeps its bucket but drops the rest: the unit is empty,
        // and label, days, latest and samples stay unset even though three samples were asked for.
        EXPECT_EQ(steps.unit, QString());
        EXPECT_EQ(steps.bucket, QStringLiteral("day"));
        EXPECT_FALSE(steps.label || steps.days || steps.latest || steps.samples);
        EXPECT_FALSE(read->value("heart").points.isEmpty());
        // An unknown metric is a problem of its own series and doesn't fail the reading.
        EXPECT_TRUE(read->value("mystery").problem->startsWith(QStringLiteral("no metric called \u201Cstepz\u201D")));
    }
}

// The error is forced for heart rate only, yet the steps are lost as well: a locked store is a
// state of the whole store, so the reading fails instead of returning a partial answer.
TEST_F(HealthSeriesReadingTest, LockedStoreFailsTheWholeReading) {
    store_->setForcedErrorForTesting(HealthStore::ForcedError::databaseInaccessible, heartRateType);
    const auto read = readAt(optionsOf({{"steps", query({{"metric", "steps"}})}, {"heart", query({{"metric", "heartRate"}})}}),
                             noon());
    ASSERT_FALSE(read.has_value());
    EXPECT_TRUE(HealthError::isLocked(read.error()));
    EXPECT_EQ(read.error().message, QStringLiteral("Health data can't be read while the health store is locked"));
}

TEST_F(HealthSeriesReadingTest, FailedPreferredUnitsFallBackToTheLocale) {
    // Units are asked for both types in one query, so the error on distance also takes away the
    // preferred unit for weight. Weight then falls back to the locale's kilograms and is still
    // read, while "walk" fails on its own query and carries a problem.
    store_->setForcedErrorForTesting(HealthStore::ForcedError::queryFailed, distanceType);
    const auto times = std::make_shared<HealthReadTimes>();
    const auto read = readAt(optionsOf({{"weight", query({{"metric", "weight"}})}, {"walk", query({{"metric", "distance"}})}}),
                             noon(), nullptr, times);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->value("weight").unit, QStringLiteral("kg"));
    EXPECT_EQ(read->value("weight").latest->value, 80.4);
    EXPECT_TRUE(read->value("walk").problem.has_value());
    // The units step comes first, since the series need its answer, and it is timed even when it
    // fails.
    EXPECT_EQ(times->took().first().name, QStringLiteral("units"));
}

TEST_F(HealthSeriesReadingTest, CancelledReadingAnswersNothingAndCachesNothing) {
    MemoryCache cache;
    store_->setAddedLatencyForTesting(std::chrono::milliseconds(300));
    CancellationToken token;
    // Fires while the store is still inside its 300 ms delay, so the reading is stopped halfway
    // and not before it begins.
    QTimer::singleShot(50, [token] { token.cancel(); });
    const HealthOptions options = optionsOf({{"steps", query({{"metric", "steps"}})}, {"heart", query({{"metric", "heartRate"}})}});
    const auto read = readAt(options, noon(), &cache, nullptr, token);
    ASSERT_FALSE(read.has_value());
    EXPECT_TRUE(read.error().isCancellation());
    // The steps query names no range, so a default HealthRange gives the start that its cache key
    // would use.
    HealthRange range;
    const HealthRange::Resolved window = range.resolve(contextAt(noon()));
    EXPECT_FALSE(cache.data(healthread::seriesCacheKey(metric("steps"), healthstore::Unit::fromString("count"),
                                                       HealthBucket::day, window.interval.start)));
}

// 10 May 2026 is a Sunday, and the 14 days start on Monday 27 April. Weeks from Sunday therefore
// start on 26 April, 3 May and 10 May, the first one before the range itself; weeks from Monday
// start on 27 April and 4 May. Reading both together shows that the setting of one series doesn't
// leak into the other.
TEST_F(HealthSeriesReadingTest, WeekStartChangesOnlyItsOwnSeries) {
    const auto read = readAt(optionsOf({{"sunday", query({{"metric", "steps"}, {"days", 14}, {"bucket", "week"},
                                                          {"weekStart", "sunday"}})},
                                        {"own", query({{"metric", "steps"}, {"days", 14}, {"bucket", "week"}})}}),
                             noon());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->value("sunday").points.first().day, QStringLiteral("2026-04-26"));
    EXPECT_EQ(read->value("sunday").points.last().day, QStringLiteral("2026-05-10"));
    EXPECT_EQ(read->value("own").points.first().day, QStringLiteral("2026-04-27"));
    EXPECT_EQ(read->value("own").points.last().day, QStringLiteral("2026-05-04"));
}

TEST_F(HealthSeriesReadingTest, UnitLabelsWindowsAndComparisons) {
    const HealthMetric* counted = nullptr;
    for (const HealthMetric& candidate : HealthMetric::categoryMetrics())
        if (candidate.kind == HealthMetric::Kind::category && !candidate.countsMinutes && !candidate.unit) {
            counted = &candidate;
            break;
        }
    ASSERT_NE(counted, nullptr);
    const auto read = readAt(optionsOf({{"events", query({{"metric", counted->key}})},
                                        {"recent", query({{"metric", "heartRate"}, {"minutes", 90}, {"samples", 10}})},
                                        {"lastYear", query({{"metric", "steps"}, {"days", 3}, {"compare", "yearAgo"}})},
                                        {"plain", query({{"metric", "steps"}, {"days", 3}})}}),
                             noon(), nullptr, nullptr, {}, QStringLiteral("en-US"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->value("events").unit, QStringLiteral("count"));
    // A minutes range lists samples from its own start, not from its first bucket's, up to now.
    QList<double> ends;
    for (const HealthSample& sample : *read->value("recent").samples) ends.append(sample.end);
    // Ninety minutes before noon is 10:30, so the samples that end at 11:30 and 10:55 are listed,
    // newest first. Two are returned although ten were allowed.
    EXPECT_EQ(ends, (QList<double>{local(2026, 5, 10, 11, 30).millisecondsSince1970(),
                                   local(2026, 5, 10, 10, 55).millisecondsSince1970()}));
    const HealthSeries lastYear = read->value("lastYear");
    ASSERT_TRUE(lastYear.comparison.has_value());
    EXPECT_EQ(lastYear.comparison->kind, QStringLiteral("yearAgo"));
    EXPECT_EQ(lastYear.comparison->days, 3);
    // A comparison that was asked for is present even when it has no points, so an empty earlier
    // period differs from no comparison at all.
    EXPECT_TRUE(lastYear.comparison->points.isEmpty());
    EXPECT_FALSE(read->value("plain").comparison.has_value());
    EXPECT_FALSE(read->value("plain").groups.has_value());
}

TEST_F(HealthSeriesReadingTest, FailedNewestSearchFailsTheSeries) {
    const auto searches = std::make_shared<HealthNewestSamples>();
    const HealthMetric steps = metric("steps");
    // The lambda captures nothing, which matters for a coroutine: captures live in the closure
    // object and not in the coroutine frame.
    const HealthNewestSamples::Search failing = [](CancellationToken) -> QCoro::Task<HealthNewestSamples::Answer> {
        co_return failure(QStringLiteral("The search went wrong."));
    };
    // The key joins identifier, unit and the current time in seconds since 2001. It must match the
    // one the reading builds for itself, or the planted failure would not be found.
    const QString key = healthread::newestSampleKey(steps, healthstore::Unit::fromString("count"), noon());
    EXPECT_EQ(key, QStringLiteral("stepCount|count|") + jsNumberText(noon().secondsSince2001()));
    // Running the failing search first leaves its answer in the shared searches under this key.
    // The readings below then receive that failure although the store itself works.
    ASSERT_FALSE(runTask(searches->newest(key, failing, {})).has_value());

    const HealthSeriesQuery asked = HealthSeriesQuery::parse(query({{"metric", "steps"}, {"days", 3}}));
    const auto values = runTask(healthread::readSeriesValues(steps, asked, typeOf(steps), std::nullopt, searches,
                                                             scopeAt(noon())));
    ASSERT_FALSE(values.has_value());
    EXPECT_EQ(values.error().message, QStringLiteral("The search went wrong."));
    // One level up, the same failure no longer fails the call: it becomes the problem text of an
    // otherwise empty series.
    const auto named = runTask(healthread::readNamedSeries(asked, {}, searches, scopeAt(noon())));
    ASSERT_TRUE(named.has_value());
    EXPECT_EQ(named->second.problem, QStringLiteral("couldn't read it: The search went wrong."));
    EXPECT_TRUE(named->second.points.isEmpty());
}

}  // namespace
