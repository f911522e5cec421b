/*
 * Checks how the points of one metric are read in two parts: past buckets, which can come from a
 * cache, and the bucket still running, which is read from the store. The fixture seeds step
 * samples for 4 to 10 May 2026, and its read() runs readSeriesPoints to the end with a chosen
 * clock, cache, bucket and token. The tests then compare the returned points, the number of store
 * queries of a kind and the cache entry that entry() finds. Query counts add up within a test, so
 * later expectations are running totals or differences. The last two tests bypass read() because
 * they need metrics other than steps.
 */
#include "WidgetDataHealth/reading/health_point_cache.h"
#include "WidgetDataHealth/reading/health_read_times.h"
#include "WidgetDataHealth/requests/health_queries.h"
#include "WidgetDataKit/memory_cache.h"
#include "tests/WidgetDataHealth/reading/health_reading_support.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace health_reading;
using healthstore::HealthStore;
using healthstore::Unit;

// Holds the step data and the helpers that the tests share. Because read() and entry() both take
// the metric "steps" and the stepsUnit member, an entry written by one is found under the same key
// by the other.
class HealthSeriesPointsTest : public HealthReadingTest {
protected:
    void SetUp() override {
        HealthReadingTest::SetUp();
        QList<healthstore::QuantitySample> steps;
        // Each day gets its own total, 1004 on 4 May up to 1010 on 10 May, so a shifted or missing
        // bucket shows up in the compared lists.
        for (int day = 4; day <= 10; ++day)
            steps.append(quantityAt(stepType, local(2026, 5, day, 8), local(2026, 5, day, 9), 1000 + day));
        // This sample lies between the two clock times used below: a read at noon gives 1010 for
        // 10 May, a read at 14:00 gives 1010 + 500 = 1510. That tells a live read from a cached
        // one.
        steps.append(quantityAt(stepType, local(2026, 5, 10, 13), local(2026, 5, 10, 13, 30), 500));
        seedSamples(steps);
    }

    // The last seven days through today, in day buckets.
    HealthRange::Resolved week(Instant now) const {
        HealthRange range;
        // Seven days count today, so at noon on 10 May the range starts at local midnight on 4
        // May.
        range.days = 7;
        return range.resolve(contextAt(now));
    }

    // The scope is named "walk", which is why the recorded steps are called "walk past" and "walk
    // now". A null cache means that nothing is kept between calls, and a null times means that no
    // durations are recorded.
    Result<healthread::SeriesPoints> read(HealthRange::Resolved range, Instant now, const WidgetDataCache* cache,
                                          HealthBucket bucket = HealthBucket::day,
                                          std::shared_ptr<HealthReadTimes> times = nullptr,
                                          CancellationToken token = {}) {
        const HealthMetric steps = metric("steps");
        healthread::SeriesReadScope scope = scopeAt(now, cache, std::move(times), QStringLiteral("walk"));
        scope.token = token;
        return runTask(healthread::readSeriesPoints(steps, typeOf(steps), stepsUnit, bucket, range, scope));
    }

    // The key uses the start of the range, not the moment that parts past from live. An entry can
    // therefore still be looked up after that moment has moved; its tag tells which moment it was
    // stored for.
    std::optional<CacheEntry<QList<HealthPoint>>> entry(const MemoryCache& cache, HealthRange::Resolved range,
                                                        HealthBucket bucket = HealthBucket::day) const {
        return cache.entry<QList<HealthPoint>>(
            healthread::seriesCacheKey(metric("steps"), stepsUnit, bucket, range.interval.start));
    }

    static QList<double> values(const QList<HealthPoint>& points) {
        QList<double> out;
        // A point without a value becomes -1, which no seeded total can equal, so a gap fails the
        // comparison instead of passing as zero.
        for (const HealthPoint& point : points) out.append(point.value.value_or(-1));
        return out;
    }

    // Not const, because one test resets it to see what a quantity without a unit does. Changing
    // it also changes the key that entry() looks up.
    std::optional<Unit> stepsUnit = Unit::fromString(QStringLiteral("count"));
};

// Pins the exact texts, since a changed key or tag would make entries stored earlier unusable. The
// instant is written as milliseconds since 1970 with a trailing ".0". The key hashes identifier,
// unit, bucket and start in that order, and a metric without a unit puts an empty string in the
// unit's place.
TEST_F(HealthSeriesPointsTest, CacheKeyAndTagTexts) {
    EXPECT_EQ(healthread::seriesCacheTag(health_time::utc(2026, 5, 29, 22)), QStringLiteral("1780092000000.0"));
    const Instant start = health_time::utc(2026, 5, 3, 22);
    EXPECT_EQ(healthread::seriesCacheKey(metric("steps"), stepsUnit, HealthBucket::day, start),
              QStringLiteral("health-series-") +
                  healthFingerprint({QStringLiteral("stepCount"), QStringLiteral("count"), QStringLiteral("day"),
                                     QStringLiteral("1777845600000.0")}));
    EXPECT_EQ(healthread::seriesCacheKey(metric("sleep"), std::nullopt, HealthBucket::all, start),
              QStringLiteral("health-series-") +
                  healthFingerprint({QStringLiteral("sleepAnalysis"), QString(), QStringLiteral("all"),
                                     QStringLiteral("1777845600000.0")}));
}

TEST_F(HealthSeriesPointsTest, PastDaysAreCachedAndTodayIsReadLive) {
    MemoryCache cache;
    const Instant noon = local(2026, 5, 10, 12);
    const auto times = std::make_shared<HealthReadTimes>();
    const auto first = read(week(noon), noon, &cache, HealthBucket::day, times);
    ASSERT_TRUE(first.has_value()) << first.error().message.toStdString();
    EXPECT_EQ(values(first->points), (QList<double>{1004, 1005, 1006, 1007, 1008, 1009, 1010}));
    EXPECT_EQ(first->buckets.starts.size(), 7);
    // One query covers the six finished days, the other covers today.
    EXPECT_EQ(queries("statisticsCollection"), 2);
    const auto stored = entry(cache, week(noon));
    ASSERT_TRUE(stored.has_value());
    // The tag is the split between past and live, here midnight at the start of 10 May, while
    // storedAt is the clock of the read.
    EXPECT_EQ(stored->tag, healthread::seriesCacheTag(local(2026, 5, 10)));
    EXPECT_EQ(stored->storedAt, noon);
    // Only the first six points are stored. Today's 1010 must stay out of the entry, or the read
    // at 14:00 would repeat it instead of finding 1510.
    EXPECT_EQ(stored->value, first->points.mid(0, 6));
    QStringList steps;
    for (const auto& took : times->took()) steps.append(took.name);
    EXPECT_EQ(steps, (QStringList{"walk past", "walk now"}));

    const Instant two = local(2026, 5, 10, 14);
    const auto times2 = std::make_shared<HealthReadTimes>();
    const auto second = read(week(two), two, &cache, HealthBucket::day, times2);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(values(second->points), (QList<double>{1004, 1005, 1006, 1007, 1008, 1009, 1510}));
    // The total rises from 2 to 3: the past comes from the entry, which is two hours old, and just
    // today's bucket is queried again.
    EXPECT_EQ(queries("statisticsCollection"), 3);
    ASSERT_EQ(times2->took().size(), 1);
    EXPECT_EQ(times2->took().first().name, QStringLiteral("walk now"));
}

TEST_F(HealthSeriesPointsTest, EntryIsUsedOnlyWhileFreshAndNotFromTheFuture) {
    struct Case {
        // Seconds between storing the entry and reading again; negative when the second read's
        // clock is earlier.
        double age;
        bool used;
    };
    // An entry is good for less than three hours: 10799 seconds is accepted and 10800 is not. An
    // age of 0 is accepted, while -1, an entry stored after the current time, is refused.
    const Case cases[] = {{10799, true}, {10800, false}, {0, true}, {-1, false}};
    // From 09:00, the largest age ends at 12:00 on the same day. The split stays at the same
    // midnight in each case, so age alone decides.
    const Instant stored = local(2026, 5, 10, 9);
    for (const Case& c : cases) {
        MemoryCache cache;
        ASSERT_TRUE(read(week(stored), stored, &cache).has_value());
        const int before = queries("statisticsCollection");
        const Instant now = stored.addingSeconds(c.age);
        ASSERT_TRUE(read(week(now), now, &cache).has_value());
        // With a usable entry just the live part is queried, otherwise both parts are. A refused
        // entry is also replaced, which moves its storedAt to the new time.
        EXPECT_EQ(queries("statisticsCollection") - before, c.used ? 1 : 2) << c.age;
        EXPECT_EQ(entry(cache, week(now))->storedAt, c.used ? stored : now) << c.age;
    }
}

// The same two days are read while the second is running and again after it has ended. The start,
// and so the key, stays the same, but the split moves from midnight on 10 May to midnight on 11
// May.
TEST_F(HealthSeriesPointsTest, FinishedRangeMovesItsSplitToTheEnd) {
    MemoryCache cache;
    HealthRange range;
    range.from = QStringLiteral("2026-05-09");
    range.to = QStringLiteral("2026-05-10");
    const Instant during = local(2026, 5, 10, 12);
    const HealthRange::Resolved window = range.resolve(contextAt(during));
    ASSERT_TRUE(read(window, during, &cache).has_value());
    EXPECT_EQ(entry(cache, window)->tag, healthread::seriesCacheTag(local(2026, 5, 10)));
    EXPECT_EQ(queries("statisticsCollection"), 2);

    const Instant after = local(2026, 5, 11, 12);
    const HealthRange::Resolved later = range.resolve(contextAt(after));
    const auto finished = read(later, after, &cache);
    ASSERT_TRUE(finished.has_value());
    EXPECT_EQ(values(finished->points), (QList<double>{1009, 1510}));
    // One query more, not two: the whole range is past now, so no live part remains. The old
    // entry, which held 9 May alone, can't serve it, and the new one holds both days.
    EXPECT_EQ(queries("statisticsCollection"), 3);
    EXPECT_EQ(entry(cache, later)->tag, healthread::seriesCacheTag(local(2026, 5, 11)));
    EXPECT_EQ(entry(cache, later)->value, finished->points);
}

// A single bucket over the whole range is still running at noon, so there is no finished bucket to
// cache. The split falls on the start of the range, the stored list is empty, and one plain
// statistics query gives the sum 7049 without the 13:00 sample.
TEST_F(HealthSeriesPointsTest, WholeRangeBucketReadsOneStatisticsUpToNow) {
    MemoryCache cache;
    const Instant noon = local(2026, 5, 10, 12);
    const auto all = read(week(noon), noon, &cache, HealthBucket::all);
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(values(all->points), (QList<double>{1004 + 1005 + 1006 + 1007 + 1008 + 1009 + 1010}));
    EXPECT_EQ(queries("statisticsCollection"), 0);
    EXPECT_EQ(queries("statistics"), 1);
    const auto stored = entry(cache, week(noon), HealthBucket::all);
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->value.isEmpty());
    EXPECT_EQ(stored->tag, healthread::seriesCacheTag(week(noon).interval.start));
}

TEST_F(HealthSeriesPointsTest, FutureRangeReadsNothingAndStoresAnEmptyPast) {
    MemoryCache cache;
    const Instant noon = local(2026, 5, 10, 12);
    // Built by hand to lie wholly after the clock: two day buckets, 12 and 13 May, with the end at
    // midnight on 14 May.
    const HealthRange::Resolved window{{local(2026, 5, 12), local(2026, 5, 14)}, local(2026, 5, 12), QString(), 0};
    const auto future = read(window, noon, &cache);
    ASSERT_TRUE(future.has_value());
    EXPECT_TRUE(future->points.isEmpty());
    EXPECT_EQ(future->buckets.starts.size(), 2);
    EXPECT_TRUE(store_->answeredQueriesForTesting().isEmpty());
    ASSERT_TRUE(entry(cache, window).has_value());
    EXPECT_TRUE(entry(cache, window)->value.isEmpty());
    // The split can't fall before the range, so the tag is the start of the range and not today's
    // midnight.
    EXPECT_EQ(entry(cache, window)->tag, healthread::seriesCacheTag(local(2026, 5, 12)));
}

TEST_F(HealthSeriesPointsTest, WithoutCacheBothPartsAreReadEveryTime) {
    const Instant noon = local(2026, 5, 10, 12);
    ASSERT_TRUE(read(week(noon), noon, nullptr).has_value());
    ASSERT_TRUE(read(week(noon), noon, nullptr).has_value());
    // Two queries for each of the two reads; without a cache the second read can't reuse the first
    // one's past days.
    EXPECT_EQ(queries("statisticsCollection"), 4);
}

TEST_F(HealthSeriesPointsTest, FailuresAndCancellationStoreNothing) {
    MemoryCache cache;
    const Instant noon = local(2026, 5, 10, 12);
    store_->setForcedErrorForTesting(HealthStore::ForcedError::queryFailed);
    const auto times = std::make_shared<HealthReadTimes>();
    const auto failed = read(week(noon), noon, &cache, HealthBucket::day, times);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().message, QStringLiteral("The health store couldn't answer the query."));
    EXPECT_FALSE(entry(cache, week(noon)).has_value());
    // The past part is read first and its failure ends the read, so "walk now" never starts. The
    // failed step is still timed.
    ASSERT_EQ(times->took().size(), 1);
    EXPECT_EQ(times->took().first().name, QStringLiteral("walk past"));

    // The live part fails after the past part came from the cache: the entry stays.
    store_->setForcedErrorForTesting(std::nullopt);
    ASSERT_TRUE(read(week(noon), noon, &cache).has_value());
    const auto kept = entry(cache, week(noon));
    store_->setForcedErrorForTesting(HealthStore::ForcedError::queryFailed);
    const Instant two = local(2026, 5, 10, 14);
    EXPECT_FALSE(read(week(two), two, &cache).has_value());
    EXPECT_EQ(entry(cache, week(two)), kept);

    store_->setForcedErrorForTesting(std::nullopt);
    MemoryCache fresh;
    CancellationToken cancelled;
    // Cancelled before the read starts, which checks the early exit; the timer case below cancels
    // while the store is still waiting.
    cancelled.cancel();
    const auto stopped = read(week(noon), noon, &fresh, HealthBucket::day, nullptr, cancelled);
    ASSERT_FALSE(stopped.has_value());
    EXPECT_TRUE(stopped.error().isCancellation());
    EXPECT_FALSE(entry(fresh, week(noon)).has_value());

    store_->setAddedLatencyForTesting(std::chrono::milliseconds(300));
    CancellationToken midway;
    // The timer fires after 50 ms, well inside the 300 ms store delay. It holds a copy of the
    // token, so the copies must share one cancelled state for the read to notice.
    QTimer::singleShot(50, [midway] { midway.cancel(); });
    const auto interrupted = read(week(noon), noon, &fresh, HealthBucket::day, nullptr, midway);
    ASSERT_FALSE(interrupted.has_value());
    EXPECT_TRUE(interrupted.error().isCancellation());
    EXPECT_FALSE(entry(fresh, week(noon)).has_value());
}

// A missing unit is answered with an empty, successful result, not with an error, and the store
// isn't asked.
TEST_F(HealthSeriesPointsTest, QuantityWithoutUnitReadsNothing) {
    stepsUnit.reset();
    const Instant noon = local(2026, 5, 10, 12);
    const auto none = read(week(noon), noon, nullptr);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->points.isEmpty());
    EXPECT_TRUE(store_->answeredQueriesForTesting().isEmpty());
}

// A night belongs to the day on which it ends, so samples from the evening before the range are
// needed. The range starts at midnight on 4 May and the read at 06:00 on 3 May: the night from
// 22:00 on 3 May counts as 480 minutes for 4 May, while the one that ends at 06:00 on 3 May gives
// no point.
TEST_F(HealthSeriesPointsTest, SleepIsReadFromEighteenHoursBeforeTheRange) {
    const HealthMetric sleep = metric("sleep");
    seedSamples({}, {category(sleepType, local(2026, 5, 3, 22), local(2026, 5, 4, 6), 1),
                     category(sleepType, local(2026, 5, 2, 22), local(2026, 5, 3, 6), 1),
                     category(sleepType, local(2026, 5, 9, 23), local(2026, 5, 10, 7), 4)});
    const Instant noon = local(2026, 5, 10, 12);
    const auto read = runTask(healthread::readSeriesPoints(sleep, typeOf(sleep), std::nullopt, HealthBucket::day,
                                                           week(noon), scopeAt(noon)));
    ASSERT_TRUE(read.has_value()) << read.error().message.toStdString();
    // Days without sleep get no point, so seven day buckets give two points here.
    ASSERT_EQ(read->points.size(), 2);
    EXPECT_EQ(read->points.at(0).day, QStringLiteral("2026-05-04"));
    EXPECT_EQ(read->points.at(0).value, 480);
    EXPECT_EQ(read->points.at(1).day, QStringLiteral("2026-05-10"));
    EXPECT_EQ(read->points.at(1).stages, (QMap<QString, qint64>{{QStringLiteral("deep"), 480}}));
}

// The 400 days are too long for one sample query and take three. The samples lie on days 0, 200
// and 390, so a window that was skipped or read twice would change the points: 600, 900 and 300
// seconds give 10, 15 and 5 minutes.
TEST_F(HealthSeriesPointsTest, LongCategoryRangesAreReadInHalfYearWindows) {
    const HealthMetric mindful = metric("mindfulMinutes");
    const QString type = mindful.identifier;
    const Instant start = local(2024, 1, 1);
    const Instant end = start.addingSeconds(400 * 86400.0);
    seedSamples({}, {category(type, start.addingSeconds(3600), start.addingSeconds(4200), 0),
                     category(type, start.addingSeconds(200 * 86400.0), start.addingSeconds(200 * 86400.0 + 900), 0),
                     category(type, start.addingSeconds(390 * 86400.0), start.addingSeconds(390 * 86400.0 + 300), 0)});
    const HealthRange::Resolved range{{start, end}, start, QString(), 400};
    const auto read = runTask(healthread::readSeriesPoints(mindful, typeOf(mindful), std::nullopt, HealthBucket::day,
                                                           range, scopeAt(local(2026, 5, 10, 12))));
    ASSERT_TRUE(read.has_value()) << read.error().message.toStdString();
    EXPECT_EQ(queries("samples"), 3);
    ASSERT_EQ(read->points.size(), 3);
    EXPECT_EQ(read->points.at(0).minutes, 10);
    EXPECT_EQ(read->points.at(1).minutes, 15);
    EXPECT_EQ(read->points.at(2).minutes, 5);
}

}  // namespace
