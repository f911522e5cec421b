// Category and sleep samples as points per bucket: counting, covered minutes, value names,
// counted values and absent names; nights by the day they end on, stages, the asleep union,
// bedtime and wake; the bucket test; and the covered seconds of spans.
#include "WidgetDataHealth/model/health_metric.h"
#include "WidgetDataHealth/model/health_results.h"
#include "WidgetDataHealth/model/health_spans.h"
#include "WidgetDataHealth/time/health_buckets.h"

#include "health_time_support.h"

#include <gtest/gtest.h>

namespace health_bucket_points_test {

using namespace health_time;

const WidgetCalendar berlin = calendarIn("Europe/Berlin");
// Accepts every bucket, for the tests that don't restrict which ones are filled.
const HealthBucketTest every = [](qsizetype) { return true; };

// A wall-clock time in Berlin in 2026; the calendar finds the offset for the date, so winter and
// summer times are written alike.
Instant at(int month, int day, int hour, int minute = 0) { return local(berlin, 2026, month, day, hour, minute); }

// Seven day buckets from Monday 1 June 2026.
HealthBuckets juneWeek(HealthBucket bucket = HealthBucket::day) {
    // The range includes its start and excludes its end: midnight on 8 June is the limit, not the
    // start of an eighth day.
    return HealthBuckets(bucket, {at(6, 1, 0), at(6, 8, 0)}, berlin);
}

// With the defaults, values have no names, a point's value is the number of events, and no single
// value is picked out. Each argument changes one of these.
HealthMetric category(HealthMetric::Values values = HealthMetric::Values::none(), bool countsMinutes = false,
                      std::optional<qint64> countedValue = {}) {
    HealthMetric metric;
    metric.key = QStringLiteral("testCategory");
    metric.kind = HealthMetric::Kind::category;
    metric.values = std::move(values);
    metric.countsMinutes = countsMinutes;
    metric.countedValue = countedValue;
    return metric;
}

TEST(HealthSpans, CoveredSeconds) {
    // UTC has no clock changes, so the offsets in seconds can be added without a shift.
    const Instant t0 = utc(2026, 6, 1);
    const auto span = [&](double from, double to) { return DateInterval{t0.addingSeconds(from), t0.addingSeconds(to)}; };
    const struct {
        const char* name;
        QList<DateInterval> spans;
        double seconds;
    } cases[] = {
        {"none", {}, 0},
        {"one", {span(0, 60)}, 60},
        {"touching merge", {span(0, 60), span(60, 120)}, 120},
        {"overlapping count once", {span(0, 1800), span(900, 2700)}, 2700},
        {"contained", {span(0, 600), span(100, 200)}, 600},
        {"apart, out of order", {span(1000, 1100), span(0, 60)}, 160},
        {"zero length", {span(30, 30)}, 0},
    };
    // Time is counted once however many spans cover it: 0 to 1800 and 900 to 2700 give 2700
    // seconds, not 3600. The spans needn't be sorted, as the case with 100 + 60 = 160 shows.
    for (const auto& c : cases) EXPECT_EQ(coveredSeconds(c.spans), c.seconds) << c.name;
}

TEST(HealthCategoryPoints, CountsMinutesAndNames) {
    // The second list holds the names that mean absence. An event of value 5, `none`, isn't
    // counted and adds no minutes.
    const HealthMetric::Values flow =
        HealthMetric::Values::of({{1, "unspecified"}, {2, "light"}, {3, "heavy"}, {5, "none"}}, {"none"});
    // Names value 1 only, so an event of value 7 is counted but doesn't enter the map.
    const HealthMetric::Values unnamedAbsent = HealthMetric::Values::of({{1, "light"}}, {});
    // In the case with names, five events give a count of 4: the four-hour `none` is dropped,
    // while the unnamed 9 counts without entering the map. The minutes are 4 * 60 = 240.
    const struct {
        const char* name;
        HealthMetric metric;
        QList<HealthEvent> events;
        std::optional<double> value;
        std::optional<qint64> count;
        std::optional<qint64> minutes;
        // Absent and empty differ: there's no map for a metric without names or with a counted
        // value, and an empty map when the metric has names but none of the events carries one.
        std::optional<QMap<QString, qint64>> values;
    } cases[] = {
        {"no names: value is the count", category(),
         {{at(6, 2, 8), at(6, 2, 8, 30), 0}, {at(6, 2, 8, 15), at(6, 2, 8, 45), 0}}, 2, 2, 45, {}},
        {"minutes as the value", category(HealthMetric::Values::none(), true),
         {{at(6, 2, 8), at(6, 2, 8, 30), 0}, {at(6, 2, 8, 15), at(6, 2, 8, 45), 0}}, 45, 2, 45, {}},
        {"an end before the start counts with no length", category(),
         {{at(6, 2, 8), at(6, 2, 7), 0}, {at(6, 2, 9), at(6, 2, 9, 10), 0}}, 2, 2, 10, {}},
        {"half a minute rounds away", category(),
         {{at(6, 2, 8), at(6, 2, 8).addingSeconds(90), 0}}, 1, 1, 2, {}},
        {"names counted; an absent name left out", category(flow),
         {{at(6, 2, 8), at(6, 2, 9), 2}, {at(6, 2, 10), at(6, 2, 11), 3}, {at(6, 2, 12), at(6, 2, 13), 2},
          {at(6, 2, 14), at(6, 2, 18), 5}, {at(6, 2, 19), at(6, 2, 20), 9}},
         4, 4, 240, QMap<QString, qint64>{{"light", 2}, {"heavy", 1}}},
        {"only unnamed values: an empty map", category(unnamedAbsent), {{at(6, 2, 8), at(6, 2, 9), 7}}, 1, 1, 60,
         QMap<QString, qint64>{}},
        {"a counted value: only it, no names", category(flow, false, 3),
         {{at(6, 2, 8), at(6, 2, 9), 2}, {at(6, 2, 10), at(6, 2, 11), 3}}, 1, 1, 60, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<HealthPoint> points = juneWeek().categoryPoints(c.metric, c.events, every);
        // All the events are on 2 June, and days without events give no point. The check is fatal
        // because first() needs a list that isn't empty.
        ASSERT_EQ(points.size(), 1);
        const HealthPoint& point = points.first();
        EXPECT_EQ(point.start, at(6, 2, 0).millisecondsSince1970());
        EXPECT_EQ(point.day, QStringLiteral("2026-06-02"));
        // The value is the count or, with `countsMinutes`, the covered minutes. Two half-hours
        // that overlap by 15 minutes count as 2 but cover 45 minutes.
        EXPECT_EQ(point.value, c.value);
        EXPECT_EQ(point.count, c.count);
        // Covered time is rounded to whole minutes with halves going up, so 90 seconds become 2.
        // An event that ends before it starts adds none.
        EXPECT_EQ(point.minutes, c.minutes);
        EXPECT_EQ(point.values, c.values);
        // The operands are optionals, so this tests for presence; even a stored 0 would fail.
        EXPECT_FALSE(point.min || point.max || point.stages || point.bedtime || point.wake);
    }
}

TEST(HealthCategoryPoints, BucketsAndTheBucketTest) {
    QList<HealthEvent> events;
    // One event at noon on each day, so each bucket of the week gets exactly one.
    for (int day = 1; day <= 7; ++day) events.append({at(6, day, 12), at(6, day, 13), 0});
    events.append({at(5, 31, 12), at(5, 31, 13), 0});  // before the grid
    events.append({at(6, 8, 12), at(6, 8, 13), 0});    // after it
    // Nine events give seven points: the two outside the grid are dropped and not moved to the
    // first or last day.
    const QList<HealthPoint> all = juneWeek().categoryPoints(category(), events, every);
    ASSERT_EQ(all.size(), 7);
    EXPECT_EQ(all.last().day, QStringLiteral("2026-06-07"));

    // The test is given the bucket's position counted from 0, so 5 and 6 stand for 6 and 7 June.
    const QList<HealthPoint> late =
        juneWeek().categoryPoints(category(), events, [](qsizetype index) { return index >= 5; });
    ASSERT_EQ(late.size(), 2);
    EXPECT_EQ(late.at(0).day, QStringLiteral("2026-06-06"));
    EXPECT_EQ(late.at(1).day, QStringLiteral("2026-06-07"));
}

// Sleep values: 0 in bed, 1 asleep, 2 awake, 3 core, 4 deep, 5 REM.
TEST(HealthSleepPoints, NightsBelongToTheDayTheyEndOn) {
    // The end decides, and the day changes in the evening: an end at 17:59 still counts for 3
    // June, one at 18:30 for 4 June, though that nap began at 17:30.
    const struct {
        const char* name;
        HealthEvent event;
        const char* day;
    } cases[] = {
        {"a night from 23:00 to 07:00", {at(6, 2, 23), at(6, 3, 7), 1}, "2026-06-03"},
        {"a nap from 15:00 to 16:00", {at(6, 3, 15), at(6, 3, 16), 1}, "2026-06-03"},
        {"a nap from 17:30 to 18:30", {at(6, 3, 17, 30), at(6, 3, 18, 30), 1}, "2026-06-04"},
        {"a nap ending at 17:59", {at(6, 3, 17), at(6, 3, 17, 59), 1}, "2026-06-03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<HealthPoint> points = juneWeek().sleepPoints({c.event}, every);
        ASSERT_EQ(points.size(), 1);
        EXPECT_EQ(points.first().day, QString::fromLatin1(c.day));
        // Bedtime and wake keep the real times, even where the sleep is filed under the next day.
        EXPECT_EQ(points.first().bedtime, c.event.start.millisecondsSince1970());
        EXPECT_EQ(points.first().wake, c.event.end.millisecondsSince1970());
    }
}

TEST(HealthSleepPoints, StagesAsleepMinutesBedtimeAndWake) {
    const HealthBuckets grid = juneWeek();
    // Two devices record the night: overlapping core counted once; awake and in bed are not asleep.
    const QList<HealthEvent> night{
        {at(6, 2, 22, 30), at(6, 3, 7, 30), 0}, {at(6, 2, 23), at(6, 3, 1), 3},  {at(6, 2, 23, 30), at(6, 3, 1), 3},
        {at(6, 3, 1), at(6, 3, 2), 4},          {at(6, 3, 2), at(6, 3, 2, 20), 2}, {at(6, 3, 2, 20), at(6, 3, 6), 5},
        {at(6, 3, 6), at(6, 3, 7), 1},          {at(6, 3, 7), at(6, 3, 7), 1},
    };
    const QList<HealthPoint> points = grid.sleepPoints(night, every);
    ASSERT_EQ(points.size(), 1);
    const HealthPoint& point = points.first();
    EXPECT_EQ(point.day, QStringLiteral("2026-06-03"));
    // Each stage is the union of its own spans: core from 23:00 to 01:00 and from 23:30 to 01:00
    // is 120 minutes, not 210. The event from 07:00 to 07:00 adds nothing to `asleep`.
    EXPECT_EQ(point.stages, (QMap<QString, qint64>{{"inBed", 540}, {"core", 120}, {"deep", 60}, {"awake", 20},
                                                  {"rem", 220}, {"asleep", 60}}));
    // 120 core + 60 deep + 220 REM + 60 asleep = 460.
    EXPECT_EQ(point.value, 460);
    // Bedtime is the start of the first sleep, 23:00, and not 22:30 when the time in bed starts.
    // Wake is 07:00 and not 07:30 for the same reason.
    EXPECT_EQ(point.bedtime, at(6, 2, 23).millisecondsSince1970());
    EXPECT_EQ(point.wake, at(6, 3, 7).millisecondsSince1970());
    EXPECT_FALSE(point.count || point.minutes || point.values || point.min || point.max);

    // A night with nothing but time in bed still gives a point, but without value, bedtime or
    // wake, as there's no sleep to take them from.
    const QList<HealthPoint> inBed = grid.sleepPoints({{at(6, 4, 23), at(6, 5, 6), 0}}, every);
    ASSERT_EQ(inBed.size(), 1);
    // Compares the whole point, so a field not written here has to keep its default.
    EXPECT_EQ(inBed.first(), (HealthPoint{.start = at(6, 5, 0).millisecondsSince1970(), .day = "2026-06-05",
                                          .stages = QMap<QString, qint64>{{"inBed", 420}}}));
}

TEST(HealthSleepPoints, AcrossTheSpringChange) {
    // 28 to 29 March 2026 in Berlin: the clocks skip from 02:00 to 03:00, so 23:00 to 07:00 is 7 hours.
    const HealthBuckets grid(HealthBucket::day, {at(3, 27, 0), at(3, 31, 0)}, berlin);
    const QList<HealthPoint> points = grid.sleepPoints({{at(3, 28, 23), at(3, 29, 7), 3}}, every);
    ASSERT_EQ(points.size(), 1);
    EXPECT_EQ(points.first().day, QStringLiteral("2026-03-29"));
    // The day's bucket still starts at midnight, two hours before the clocks skip.
    EXPECT_EQ(points.first().start, at(3, 29, 0).millisecondsSince1970());
    // Elapsed time, 7 * 60 = 420. Subtracting the wall-clock times would give 480.
    EXPECT_EQ(points.first().value, 420);
    EXPECT_EQ(points.first().stages, (QMap<QString, qint64>{{"core", 420}}));
}

TEST(HealthSleepPoints, OtherBucketsAndTheBucketTest) {
    // Two nights of seven hours, and one event of no length on 4 June.
    const QList<HealthEvent> nights{{at(6, 1, 23), at(6, 2, 6), 1}, {at(6, 2, 23), at(6, 3, 6), 4},
                                    {at(6, 4, 23), at(6, 4, 23), 1}};
    // Week buckets: the week's nights together, no bedtime or wake.
    const HealthBuckets weeks(HealthBucket::week, {at(6, 1, 0), at(6, 15, 0)}, berlin);
    const QList<HealthPoint> weekly = weeks.sleepPoints(nights, every);
    // Both nights end in the week of 1 June. The second week has none and gives no point.
    ASSERT_EQ(weekly.size(), 1);
    // 420 + 420 = 840; the event of no length adds nothing.
    EXPECT_EQ(weekly.first().value, 840);
    EXPECT_FALSE(weekly.first().bedtime || weekly.first().wake);

    // Hour buckets: the hour of the start.
    const HealthBuckets hours(HealthBucket::hour, {at(6, 1, 20), at(6, 2, 8)}, berlin);
    // Only the first night starts between 20:00 on 1 June and 08:00 on 2 June.
    const QList<HealthPoint> hourly = hours.sleepPoints(nights, every);
    ASSERT_EQ(hourly.size(), 1);
    EXPECT_EQ(hourly.first().start, at(6, 1, 23).millisecondsSince1970());
    // The night isn't split over the hours it covers: the bucket of 23:00 takes all 420 minutes.
    EXPECT_EQ(hourly.first().value, 420);

    QList<HealthEvent> week;
    // Sleep from 01:00 to 05:00 starts and ends on the same day, so each bucket has one night.
    for (int day = 1; day <= 7; ++day) week.append({at(6, day, 1), at(6, day, 5), 1});
    // As with category points, the test picks buckets by their position, so the first five nights
    // give no points.
    const QList<HealthPoint> late = juneWeek().sleepPoints(week, [](qsizetype index) { return index >= 5; });
    ASSERT_EQ(late.size(), 2);
    EXPECT_EQ(late.at(0).day, QStringLiteral("2026-06-06"));
    EXPECT_EQ(late.at(1).day, QStringLiteral("2026-06-07"));
}

}  // namespace health_bucket_points_test
