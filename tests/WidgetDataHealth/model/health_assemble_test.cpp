// Carrying a cached payload forward while the health store can't be read, and summarising sleep,
// in Berlin's time zone with weeks starting on Monday, on ordinary days and across clock changes.
#include "WidgetDataHealth/model/health_data.h"
#include "tests/WidgetDataHealth/model/health_fixtures.h"

#include "WidgetDataKit/widget_data_context.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace health_assemble_test {

using namespace health_fixtures;

// The wall times and the calendar handed to assemble share this one zone, so a test's "18:00" and
// the code's day boundaries refer to the same clock. In 2026 its clocks change on 29 March and 25
// October, which gives a day of 23 hours and one of 25 for the boundary cases.
const QTimeZone berlin("Europe/Berlin");

// The local wall time in Berlin.
Instant berlinTime(const char* wallTime) {
    // Text without an offset parses as the machine's local time, so only its date and time fields
    // may be used from here on.
    const QDateTime parsed = QDateTime::fromString(QString::fromLatin1(wallTime), Qt::ISODate);
    // Rebuilding from the fields keeps the wall time as written. Converting the parsed value to
    // Berlin instead would shift it by the machine's own offset, and the tests would depend on
    // where they run.
    return Instant::fromDateTime(QDateTime(parsed.date(), parsed.time(), berlin));
}

// The records keep their times as milliseconds since 1970 in a double, so this gives expected
// values that can be compared with fields such as asOf or a sleep's end.
double millis(const char* wallTime) { return berlinTime(wallTime).millisecondsSince1970(); }

// Weekdays count from Sunday as 1, so the 2 makes Monday the first day of the week.
WidgetDataContext contextAt(const char* wallTime) {
    return WidgetDataContext(berlinTime(wallTime), WidgetCalendar(QCalendar(), berlin, 2), QStringLiteral("de-DE"));
}

// The result is the full fixture moved to another day, with asOf cleared so that assemble has to
// fill it in. The other times still lie on 9 and 10 March 2026, so a test with a later now must
// set any of them whose age matters.
HealthData storedOn(const char* day) {
    HealthData stored = data(true);
    stored.day = QString::fromLatin1(day);
    stored.asOf.reset();
    return stored;
}

TEST(HealthAssemble, StampsAsOfOnceAndKeepsTodaysValues) {
    const WidgetDataContext context = contextAt("2026-03-11T10:00:00");
    const HealthData stored = storedOn("2026-03-11");
    // The extra 0.4 ms shows that the stamp is kept in whole milliseconds: 08:15:00.0004 has to
    // come out as 08:15:00.000.
    const Instant storedAt = berlinTime("2026-03-11T08:15:00").addingSeconds(0.0004);
    const HealthData carried = stored.assemble(context, storedAt);
    EXPECT_EQ(carried.asOf, millis("2026-03-11T08:15:00"));
    EXPECT_EQ(carried.steps, stored.steps);
    EXPECT_EQ(carried.rings, stored.rings);
    // With no stamp yet and the day unchanged, restamped and assemble must agree in every field,
    // since the whole records are compared.
    EXPECT_EQ(stored.restamped(context, storedAt), carried);

    HealthData alreadyStamped = stored;
    // One millisecond after 1970 is far from storedAt, so an overwritten stamp could not go
    // unnoticed. The time passed in only fills an absent asOf.
    alreadyStamped.asOf = 1;
    EXPECT_EQ(alreadyStamped.assemble(context, storedAt).asOf, 1.0);
}

TEST(HealthAssemble, APayloadOfAnEarlierDayLosesTodaysValues) {
    HealthData stored = storedOn("2026-03-10");
    // The 11th is a Wednesday, so its week began on Monday the 9th. The three entries lie on both
    // sides of that start.
    stored.week = {{QStringLiteral("2026-03-08"), 1}, {QStringLiteral("2026-03-09"), 2}, {QStringLiteral("2026-03-10"), 3}};
    const HealthData carried = stored.assemble(contextAt("2026-03-11T10:00:00"), berlinTime("2026-03-10T21:00:00"));
    // The day moves on to the context's day, although no values exist for it yet.
    EXPECT_EQ(carried.day, u"2026-03-11");
    // Each optional converts to true when it holds a value, so one that survived would fail the
    // whole check.
    EXPECT_FALSE(carried.steps || carried.distance || carried.activeEnergy || carried.rings);
    EXPECT_EQ(carried.distanceUnit, u"km");
    // Sunday the 8th belongs to last week; no entry is made for today.
    EXPECT_EQ(carried.week, QList<HealthDay>({stored.week[1], stored.week[2]}));
    // The latest outdoor workout, the series and the ring history do not belong to a single day,
    // so a change of day leaves them alone.
    EXPECT_EQ(carried.latestOutdoor, stored.latestOutdoor);
    EXPECT_EQ(carried.series, stored.series);
    EXPECT_EQ(carried.ringHistory, stored.ringHistory);

    // On the first day of a new week yesterday's entry goes.
    stored.week = {{QStringLiteral("2026-03-15"), 1}};
    // 16 March is a Monday, so the week starts on that very day and the entry of Sunday the 15th
    // falls outside it.
    EXPECT_TRUE(stored.assemble(contextAt("2026-03-16T07:00:00"), berlinTime("2026-03-15T21:00:00")).week.isEmpty());
}

// The limit is six hours before today's start, in Berlin time. Counting back 16 hours from a 10:00
// now would go wrong on 29 March: only nine hours have passed since midnight, so the limit would
// land at 17:00 and keep the 17:59:59 case.
TEST(HealthAssemble, SleepEndingBefore18YesterdayIsDropped) {
    const struct {
        const char* now;
        const char* sleepEnd;
        bool kept;
    } cases[] = {
        {"2026-03-11T10:00:00", "2026-03-10T17:59:00", false},
        {"2026-03-11T10:00:00", "2026-03-10T18:00:00", true},
        // Clocks go forward at 02:00 on the 29th: today's start is 00:00 CET, so 18:00 CET the day before.
        {"2026-03-29T10:00:00", "2026-03-28T17:59:59", false},
        {"2026-03-29T10:00:00", "2026-03-28T18:00:00", true},
        // And back at 03:00 on 25 October.
        {"2026-10-25T12:00:00", "2026-10-24T17:59:59", false},
        {"2026-10-25T12:00:00", "2026-10-24T18:00:00", true},
    };
    for (const auto& c : cases) {
        HealthData stored = storedOn("2026-03-11");
        // 24000000 ms are the 400 minutes given as the length, so the record is consistent. The
        // start lies well before the limit in every case, which shows that the end alone decides.
        stored.sleep = HealthSleep{400, millis(c.sleepEnd) - 24000000, millis(c.sleepEnd)};
        EXPECT_EQ(stored.assemble(contextAt(c.now), berlinTime(c.now)).sleep.has_value(), c.kept) << c.sleepEnd;
    }
}

// Seven days are 7 * 86400 = 604800 seconds of elapsed time, and an age of exactly that still
// counts. On 30 March at 10:00 this reaches back to 09:00 on the 23rd, an hour further than the
// same wall time a week earlier.
TEST(HealthAssemble, SevenDayLimitsAreSecondsAndInclusive) {
    const struct {
        const char* now;
        double age;  // seconds before now
        bool kept;
    } cases[] = {
        {"2026-03-11T10:00:00", 604800, true},
        {"2026-03-11T10:00:00", 604801, false},
        // Across the spring change seven calendar days are 604800 - 3600 seconds.
        {"2026-03-30T10:00:00", 604800, true},
        {"2026-03-30T10:00:00", 604800.5, false},
    };
    for (const auto& c : cases) {
        const WidgetDataContext context = contextAt(c.now);
        // The age is subtracted from the instant, not from the wall time, so a clock change in
        // between does not alter it.
        const double when = context.now.addingSeconds(-c.age).millisecondsSince1970();
        HealthData stored = storedOn("2026-03-11");
        stored.restingHeartRateAt = when;
        HealthWorkout ended = workout(false);
        ended.end = when;
        stored.workouts = {ended, workout(true)};
        // The second workout ends now and so survives in every case. That leaves one entry when
        // the first is dropped, and last() has something to return.
        stored.workouts[1].end = context.now.millisecondsSince1970();
        const HealthData carried = stored.assemble(context, context.now);
        EXPECT_EQ(carried.restingHeartRate.has_value(), c.kept) << c.age;
        // The rate and its time go together; a time left behind would describe a value that is
        // gone.
        EXPECT_EQ(carried.restingHeartRateAt.has_value(), c.kept) << c.age;
        EXPECT_EQ(carried.workouts.size(), c.kept ? 2 : 1) << c.age;
        EXPECT_EQ(carried.workouts.last(), stored.workouts.last());
    }
    // A rate without its time stays.
    HealthData untimed = storedOn("2026-03-11");
    untimed.restingHeartRateAt.reset();
    // Now is 50 days after the payload was stored, yet the rate is kept: with no time of its own
    // there is no age to measure, and the time of storing does not stand in for it.
    EXPECT_EQ(untimed.assemble(contextAt("2026-04-30T10:00:00"), berlinTime("2026-03-11T10:00:00")).restingHeartRate,
              untimed.restingHeartRate);
}

TEST(HealthAssemble, TheWeekStartsOnTheCalendarsFirstWeekdayAcrossTheClockChange) {
    HealthData stored = storedOn("2026-03-29");
    // The 22nd and the 29th are Sundays and the 23rd is a Monday, so the entries sit right at the
    // edges of the week under either first weekday.
    stored.week = {{QStringLiteral("2026-03-22"), 1}, {QStringLiteral("2026-03-23"), 2}, {QStringLiteral("2026-03-29"), 3}};
    const WidgetDataContext sunday = contextAt("2026-03-29T23:30:00");
    EXPECT_EQ(stored.assemble(sunday, sunday.now).week, QList<HealthDay>({stored.week[1], stored.week[2]}));
    // The week's start is midnight in winter time although now is already in summer time. Taking
    // off whole 24-hour days from a summer midnight would miss it by an hour.
    EXPECT_EQ(sunday.calendar.startOfWeek(sunday.now), berlinTime("2026-03-23T00:00:00"));
    // With Sunday first the 29th starts a week of its own.
    WidgetDataContext sundayFirst = sunday;
    // Only the calendar of the copy changes, so the different result can come from nothing but the
    // first weekday.
    sundayFirst.calendar = sunday.calendar.withFirstWeekday(1);
    EXPECT_EQ(stored.assemble(sundayFirst, sunday.now).week, QList<HealthDay>({stored.week[2]}));
}

// Both ends are Berlin wall times that intervals() turns into instants. Nothing here demands that
// the start comes first, because some cases need it reversed.
struct Night {
    const char* start;
    const char* end;
};

QList<HealthSleep::Interval> intervals(std::initializer_list<Night> nights) {
    QList<HealthSleep::Interval> list;
    for (const Night& night : nights) list.append({berlinTime(night.start), berlinTime(night.end)});
    return list;
}

// The minutes count the time covered by at least one interval, while start and end span the whole.
// In the first case 22:00 to 02:00 and 01:00 to 03:00 merge into 300 minutes, and 05:00 to 07:00
// adds 120. That makes 420 minutes within a span of 540. The inputs are partly out of order, so
// the result must not depend on their order.
TEST(HealthSleepSummary, MergesOverlapsAndCountsNoGaps) {
    const struct {
        const char* name;
        QList<HealthSleep::Interval> sleeps;
        qint64 minutes;
        const char* start;
        const char* end;
    } cases[] = {
        {"one night",
         intervals({{"2026-03-10T22:00:00", "2026-03-11T02:00:00"},
                    {"2026-03-11T05:00:00", "2026-03-11T07:00:00"},
                    {"2026-03-11T01:00:00", "2026-03-11T03:00:00"}}),
         420, "2026-03-10T22:00:00", "2026-03-11T07:00:00"},
        {"contained",
         intervals({{"2026-03-10T22:00:00", "2026-03-11T06:00:00"}, {"2026-03-10T23:00:00", "2026-03-11T01:00:00"}}),
         480, "2026-03-10T22:00:00", "2026-03-11T06:00:00"},
        {"touching",
         intervals({{"2026-03-11T01:00:00", "2026-03-11T03:00:00"}, {"2026-03-10T22:00:00", "2026-03-11T01:00:00"}}),
         300, "2026-03-10T22:00:00", "2026-03-11T03:00:00"},
        {"89 min 30 s", intervals({{"2026-03-11T01:00:00", "2026-03-11T02:29:30"}}), 90, "2026-03-11T01:00:00",
         "2026-03-11T02:29:30"},
        {"89 min 29 s", intervals({{"2026-03-11T01:00:00", "2026-03-11T02:29:29"}}), 89, "2026-03-11T01:00:00",
         "2026-03-11T02:29:29"},
        {"empty and backward ones dropped",
         intervals({{"2026-03-10T21:00:00", "2026-03-10T21:00:00"},
                    {"2026-03-11T04:00:00", "2026-03-10T20:00:00"},
                    {"2026-03-10T23:00:00", "2026-03-11T00:00:00"}}),
         60, "2026-03-10T23:00:00", "2026-03-11T00:00:00"},
        // 02:00 to 03:00 does not exist on the 29th: 01:00 to 04:00 is two hours of sleep.
        {"spring night", intervals({{"2026-03-29T01:00:00", "2026-03-29T04:00:00"}}), 120, "2026-03-29T01:00:00",
         "2026-03-29T04:00:00"},
    };
    for (const auto& c : cases) {
        const std::optional<HealthSleep> sleep = HealthSleep::summarize(c.sleeps);
        // This stops the test before the lines below dereference an empty optional.
        ASSERT_TRUE(sleep.has_value()) << c.name;
        EXPECT_EQ(sleep->minutes, c.minutes) << c.name;
        EXPECT_EQ(sleep->start, millis(c.start)) << c.name;
        EXPECT_EQ(sleep->end, millis(c.end)) << c.name;
    }
}

TEST(HealthSleepSummary, NothingOfPositiveLengthGivesNone) {
    EXPECT_FALSE(HealthSleep::summarize({}).has_value());
    // An interval of zero length and a reversed one are both dropped, which leaves the same result
    // as an empty list and not a sleep of 0 minutes.
    EXPECT_FALSE(HealthSleep::summary(intervals({{"2026-03-11T01:00:00", "2026-03-11T01:00:00"},
                                                 {"2026-03-11T03:00:00", "2026-03-11T02:00:00"}}))
                     .has_value());
}

}  // namespace health_assemble_test
