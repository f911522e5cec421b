// The health sample payload: constant numbers, dates placed from the context's start of day, also
// on a day that begins at 01:00 because the clocks went forward at midnight.
#include "WidgetDataHealth/source/health_source.h"
#include "WidgetDataHealth/time/health_buckets.h"
#include "tests/WidgetDataHealth/time/health_time_support.h"

#include <gtest/gtest.h>

namespace {

using health_time::calendarIn;
using health_time::local;
using health_time::wallText;

// Beirut moved its clocks from 00:00 to 01:00 on 29 March 2026.
const WidgetCalendar beirut = calendarIn("Asia/Beirut");
// Noon on that day. Variables at namespace scope in one file are initialised from top to bottom,
// so the calendar has to be declared above this context.
const WidgetDataContext dstDay(local(beirut, 2026, 3, 29, 12), beirut, QStringLiteral("en-GB"));

// The payload holds instants as milliseconds since 1970, so expected times are written as this
// value plus an offset in milliseconds.
double ms(Instant instant) { return instant.millisecondsSince1970(); }

TEST(HealthSample, TodaysInstantsArePlacedFromTheStartOfTheDayNotFromMidnight) {
    const Instant start = dstDay.startOfDay(0);
    // Fatal, because the clock times behind the offsets below hold only if the day really begins
    // at 01:00. Time zone data without this change would stop the test here.
    ASSERT_EQ(wallText(beirut, start), QStringLiteral("2026-03-29 01:00+03:00"));
    const HealthData sample = HealthSource::sampleData(dstDay);
    EXPECT_EQ(sample.day, QStringLiteral("2026-03-29"));
    EXPECT_FALSE(sample.asOf.has_value());
    EXPECT_EQ(sample.steps, 6410);
    EXPECT_EQ(sample.distance, 4.6);
    EXPECT_EQ(sample.distanceUnit, QStringLiteral("km"));
    EXPECT_EQ(sample.rings, (HealthRings{{342, 500, QStringLiteral("kcal")}, {24, 30, QStringLiteral("min")},
                                         {8, 12, QStringLiteral("h")}}));
    ASSERT_TRUE(sample.sleep.has_value());
    EXPECT_EQ(sample.sleep->minutes, 432);
    // 72 minutes before the day's start: 22:48 on the evening before by the wall clock.
    EXPECT_EQ(sample.sleep->start, ms(start) - 4320000);
    // 379 minutes after the start, so 07:19 here and 06:19 on a day that begins at midnight. The
    // night spans 72 + 379 = 451 minutes, more than the 432 counted as sleep.
    EXPECT_EQ(sample.sleep->end, ms(start) + 22740000);
    EXPECT_EQ(sample.restingHeartRateAt, ms(start) + 23400000);
    ASSERT_EQ(sample.workouts.size(), 2);
    // 425 minutes in, 08:05 here. The end at 456 minutes, 08:36, makes it a workout of 31 minutes.
    EXPECT_EQ(sample.workouts[0].start, ms(start) + 25500000);
    EXPECT_EQ(sample.workouts[0].end, ms(start) + 27360000);
    // This workout comes without its route; `latestOutdoor` below is the one that carries it.
    EXPECT_FALSE(sample.workouts[0].route.has_value());
    EXPECT_EQ(sample.workouts[1].id, QStringLiteral("sample-strength"));
    // The emoji is two code points, the symbol and a variation selector. Without the second the
    // strings differ.
    EXPECT_EQ(sample.workouts[1].emoji, QStringLiteral("\U0001F3CB\uFE0F"));
    EXPECT_FALSE(sample.workouts[1].indoor.has_value());
    // Counted from yesterday's own start: 66600000 ms is 18.5 hours, so 18:30.
    EXPECT_EQ(sample.workouts[1].start, ms(dstDay.startOfDay(-1)) + 66600000);
    ASSERT_TRUE(sample.latestOutdoor.has_value());
    EXPECT_EQ(sample.latestOutdoor->route, HealthSource::sampleRoute());
    EXPECT_EQ(sample.workoutLists.value(QStringLiteral("runs")).count, 11);
    // The count is a total and not the length of the list: 11 runs, with one of them listed.
    EXPECT_EQ(sample.workoutLists.value(QStringLiteral("runs")).workouts, QList<HealthWorkout>{sample.workouts[0]});
    ASSERT_TRUE(sample.ringHistory.has_value());
    QStringList days;
    for (const HealthRingDay& day : *sample.ringHistory) days.append(day.day);
    EXPECT_EQ(days, (QStringList{QStringLiteral("2026-03-27"), QStringLiteral("2026-03-28"), QStringLiteral("2026-03-29")}));
    // Index 1 is yesterday, as the days run from oldest to newest and end today.
    EXPECT_EQ(sample.ringHistory->at(1).move.value, 610);
    EXPECT_EQ(sample.profile->bloodType, QStringLiteral("O+"));
    EXPECT_FALSE(sample.profile->skinType.has_value());
    // The same context gives the same payload.
    EXPECT_EQ(HealthSource::sampleData(dstDay), sample);
}

TEST(HealthSample, TheWeekRunsFromItsFirstDayToToday) {
    const WidgetCalendar berlin = calendarIn("Europe/Berlin");
    // Builds the sample at noon on the given day of June and keeps only its week.
    const auto weekOn = [&](int day) {
        return HealthSource::sampleData(WidgetDataContext(local(berlin, 2026, 6, day, 12), berlin, QStringLiteral("de-DE"))).week;
    };
    // Monday 1 June 2026 to Sunday 7 June.
    EXPECT_EQ(weekOn(1), (QList<HealthDay>{HealthDay{QStringLiteral("2026-06-01"), 6410}}));
    const QList<HealthDay> full = weekOn(7);
    ASSERT_EQ(full.size(), 7);
    // The last figure is today's step count, 6410, the same as on the Monday above. Today shows
    // that figure whichever weekday it is, and not the 8420 that Monday has once it is past.
    const QList<qint64> steps{8420, 11050, 6230, 9870, 12400, 4310, 6410};
    for (qsizetype i = 0; i < 7; ++i) {
        // A single digit fits after the 0 because the days stay below 10.
        EXPECT_EQ(full[i].day, QStringLiteral("2026-06-0%1").arg(i + 1));
        EXPECT_EQ(full[i].steps, steps[i]);
    }
}

TEST(HealthSample, TheSeriesFollowTheirTables) {
    const QMap<QString, HealthSeries> series = HealthSource::sampleSeries(dstDay);
    // QMap lists its keys in ascending order, so the expected names are sorted too.
    EXPECT_EQ(series.keys(), (QStringList{QStringLiteral("lastQuarter"), QStringLiteral("restingHR"),
                                          QStringLiteral("sleep"), QStringLiteral("steps")}));

    // On a const map, operator[] returns a value, and the const reference keeps that value alive
    // until the end of the test. An absent name would give a default series.
    const HealthSeries& steps = series[QStringLiteral("steps")];
    const HealthBuckets days = HealthSource::sampleBuckets(HealthBucket::day, 7, dstDay);
    // Points without a value are skipped, so six numbers remain for a series that still reports
    // seven days.
    QList<double> values;
    for (const HealthPoint& point : steps.points)
        if (point.value) values.append(*point.value);
    EXPECT_EQ(values, (QList<double>{8420, 11050, 9870, 12400, 4310, 6410}));
    EXPECT_EQ(steps.days, 7);
    EXPECT_EQ(steps.latest->source, QStringLiteral("Phone"));
    // Five minutes before the context's now, so 11:55.
    EXPECT_EQ(steps.latest->end, ms(dstDay.now) - 300000);
    ASSERT_TRUE(steps.comparison.has_value());
    EXPECT_EQ(steps.comparison->kind, QStringLiteral("previous"));
    EXPECT_EQ(steps.comparison->total, 61030);
    EXPECT_TRUE(steps.groups.has_value());

    const HealthSeries& heart = series[QStringLiteral("restingHR")];
    EXPECT_EQ(heart.metric, QStringLiteral("restingHeartRate"));
    EXPECT_EQ(heart.latest->source, QStringLiteral("Watch"));
    ASSERT_GE(heart.points.size(), 5);
    // The value cycles through three steps and the bounds through two: i = 0 gives 58 with 54 to
    // 63, i = 1 gives 57 with 53 to 64, i = 2 gives 56 with 54 to 63.
    for (qsizetype i = 0; i < 5; ++i) {
        EXPECT_EQ(heart.points[i].value, 58 - i % 3);
        EXPECT_EQ(heart.points[i].min, 54 - i % 2);
        EXPECT_EQ(heart.points[i].max, 63 + i % 2);
    }

    const HealthPoint sleep = HealthSource::sampleSleepPoint(days, 0);
    EXPECT_EQ(sleep.stages, (QMap<QString, qint64>{{QStringLiteral("core"), 232}, {QStringLiteral("deep"), 58},
                                                   {QStringLiteral("rem"), 96}, {QStringLiteral("awake"), 14}}));
    // Core, deep and REM make 232 + 58 + 96 = 386. The 14 awake minutes aren't counted.
    EXPECT_EQ(sleep.value, 386);
    EXPECT_EQ(sleep.bedtime, ms(days.starts[0]) - 70 * 60000);
    // Bedtime to wake is 386 + 14 = 400 minutes, the awake time included.
    EXPECT_EQ(sleep.wake, *sleep.bedtime + 400 * 60000);
    EXPECT_EQ(series[QStringLiteral("sleep")].points.first().stages, sleep.stages);

    const HealthSeries& quarter = series[QStringLiteral("lastQuarter")];
    ASSERT_EQ(quarter.points.size(), 3);
    // Seen from 29 March 2026, the last full quarter is October to December 2025, with one point a
    // month.
    EXPECT_EQ(quarter.points[0].day, QStringLiteral("2025-10-01"));
    EXPECT_EQ(quarter.points[2].value, 281320);
    EXPECT_TRUE(quarter.label.has_value());
}

TEST(HealthSample, TheRouteIsMadeOnceWithAtMostFortyPoints) {
    const HealthRoute& route = HealthSource::sampleRoute();
    // Comparing addresses shows that both calls hand out the same object; equal copies wouldn't
    // pass.
    EXPECT_EQ(&route, &HealthSource::sampleRoute());
    EXPECT_FALSE(route.path.isEmpty());
    EXPECT_LE(route.coordinates.size(), 40);
    // The route is a closed loop: its last point repeats its first.
    EXPECT_EQ(route.coordinates.first(), route.coordinates.last());
}

}  // namespace
