/*
 * Pins calendar arithmetic to exact UTC instants, so that a wrong offset shows up as a wrong
 * number of seconds. Most tests build a calendar for a named zone, feed it instants written in UTC
 * and compare the answer with another UTC instant worked out by hand. The dates sit on daylight
 * saving changes, month ends and the limits of 64-bit milliseconds, where adding a fixed number of
 * seconds would go wrong. Results that can't be represented are expected as empty optionals. The
 * replaceable current calendar is static state, which its test has to put back.
 */
#include "platform/foundation/widget_calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace widget_calendar_test {

namespace {

// Weekdays count from Sunday as 1, so the default week starts on Sunday and a firstWeekday of 2
// starts it on Monday.
WidgetCalendar calendarIn(const char* zone, int firstWeekday = 1) {
    return WidgetCalendar(QCalendar(QCalendar::System::Gregorian), QTimeZone(QByteArray(zone)), firstWeekday);
}

// Omitted time parts are zero, so utc(2026, 3, 15) is midnight UTC and not midnight in the zone of
// the calendar under test.
Instant utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return Instant::fromDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc()));
}

// Nothing is range-checked here: month 13, day 0 and hour 24 reach date() as given, which the
// rollover cases rely on.
DateComponents wall(int y, int mo, int d, int h, int mi, int s) {
    DateComponents parts;
    parts.year = y;
    parts.month = mo;
    parts.day = d;
    parts.hour = h;
    parts.minute = mi;
    parts.second = s;
    return parts;
}

}  // namespace

// One instant is read in two zones. At 23:00 UTC on 28 February, Berlin (+01:00) is already at
// 00:00 on 1 March, while New York (-05:00) is at 18:00 on the 28th.
TEST(WidgetCalendar, ComponentsFollowTheTimeZone) {
    const Instant midnightBerlin = utc(2026, 2, 28, 23);  // 2026-03-01 00:00 in Berlin
    const auto berlin = calendarIn("Europe/Berlin").components(midnightBerlin);
    EXPECT_EQ(berlin.year, 2026);
    EXPECT_EQ(berlin.month, 3);
    EXPECT_EQ(berlin.day, 1);
    EXPECT_EQ(berlin.hour, 0);
    EXPECT_EQ(berlin.weekday, 1);  // a Sunday
    const auto newYork = calendarIn("America/New_York").components(midnightBerlin);
    EXPECT_EQ(newYork.day, 28);
    EXPECT_EQ(newYork.hour, 18);
}

// date() turns wall time into an instant, so the offset must be the one in force at that wall
// time. Noon on 4 July is 16:00 UTC under EDT (-04:00), whereas midnight on 1 January 2027 is
// 05:00 UTC under EST (-05:00).
TEST(WidgetCalendar, WallTimesAroundDaylightSavingChanges) {
    const WidgetCalendar newYork = calendarIn("America/New_York");
    struct Case {
        const char* name;
        DateComponents wall;
        Instant expected;
    } cases[] = {
        // 02:30 does not exist on the spring-forward night: the end of the gap, 03:00 EDT.
        {"gap", wall(2026, 3, 8, 2, 30, 0), utc(2026, 3, 8, 7, 0)},
        {"after gap", wall(2026, 3, 8, 3, 30, 0), utc(2026, 3, 8, 7, 30)},
        // 01:30 happens twice on the fall-back night: the first one, still EDT.
        {"repeated", wall(2026, 11, 1, 1, 30, 0), utc(2026, 11, 1, 5, 30)},
        {"plain", wall(2026, 7, 4, 12, 0, 0), utc(2026, 7, 4, 16, 0)},
        // Months and days roll over.
        {"month 13", wall(2026, 13, 1, 0, 0, 0), utc(2027, 1, 1, 5)},
        {"day 0", wall(2026, 3, 0, 0, 0, 0), utc(2026, 2, 28, 5)},
        {"hour 24", wall(2026, 7, 4, 24, 0, 0), utc(2026, 7, 5, 4)},
    };
    for (const auto& c : cases) {
        const auto instant = newYork.date(c.wall);
        ASSERT_TRUE(instant.has_value()) << c.name;
        EXPECT_EQ(instant->secondsSince1970, c.expected.secondsSince1970) << c.name;
    }
    // The month is left out. A missing month gives no date and isn't taken as January.
    EXPECT_FALSE(newYork.date(DateComponents{.year = 2026, .day = 1}).has_value());
}

// A day is a calendar day here, not 86400 seconds. Berlin's 29 March 2026 has 23 hours, so keeping
// the wall time at noon moves the instant by 23 hours only.
TEST(WidgetCalendar, StartOfDayAndAddingDaysAcrossDaylightSaving) {
    const WidgetCalendar berlin = calendarIn("Europe/Berlin");
    const Instant noon = utc(2026, 3, 28, 11);  // 12:00 CET, the day before the change
    EXPECT_EQ(berlin.startOfDay(noon), utc(2026, 3, 27, 23));
    const auto next = berlin.addingDays(noon, 1);  // 12:00 CEST: 23 hours later
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(*next, utc(2026, 3, 29, 10));
    // In Berlin these are 00:30 CET and 23:59 CEST on 29 March, although their UTC dates differ.
    // The next pair is one minute apart, 23:59 on the 28th and 00:00 on the 29th, and so falls on
    // two days.
    EXPECT_TRUE(berlin.isSameDay(utc(2026, 3, 28, 23, 30), utc(2026, 3, 29, 21, 59)));
    EXPECT_FALSE(berlin.isSameDay(utc(2026, 3, 28, 22, 59), utc(2026, 3, 28, 23, 0)));
}

// The zone is UTC, so no offset change mixes into the results. A day the target month lacks is cut
// back to its last day and doesn't spill over: 31 January plus one month is 28 February, or 29
// February in 2024.
TEST(WidgetCalendar, AddingMonthsKeepsTheDayOrTheMonthsLast) {
    const WidgetCalendar zurich = calendarIn("UTC");
    EXPECT_EQ(zurich.addingMonths(utc(2026, 1, 31, 9), 1), utc(2026, 2, 28, 9));
    EXPECT_EQ(zurich.addingMonths(utc(2024, 1, 31, 9), 1), utc(2024, 2, 29, 9));
    EXPECT_EQ(zurich.addingMonths(utc(2026, 3, 15), -3), utc(2025, 12, 15));
}

// The start of a unit needs the offset valid at that start, not at the given instant. 31 March
// 12:00 UTC is in CEST, but 1 March 00:00 in Berlin was CET, hence 23:00 UTC on 28 February.
TEST(WidgetCalendar, StartsOfHoursMonthsAndYears) {
    enum Unit { hour, month, year };
    struct Case {
        const char* zone;
        Unit unit;
        Instant instant;
        Instant expected;
    } cases[] = {
        // 02:30 CEST and 02:30 CET on the fall-back night each start their own hour.
        {"Europe/Berlin", hour, utc(2026, 10, 25, 0, 30), utc(2026, 10, 25, 0, 0)},
        {"Europe/Berlin", hour, utc(2026, 10, 25, 1, 30, 15), utc(2026, 10, 25, 1, 0)},
        // Half-hour offset: 10:15 local starts at 10:00 local.
        {"Asia/Kolkata", hour, utc(2026, 6, 15, 4, 45), utc(2026, 6, 15, 4, 30)},
        {"Europe/Berlin", month, utc(2026, 3, 31, 12), utc(2026, 2, 28, 23)},
        {"Europe/Berlin", month, utc(2026, 10, 31, 23, 30), utc(2026, 10, 31, 23)},  // 1 November local
        {"Asia/Kolkata", year, utc(2026, 6, 15), utc(2025, 12, 31, 18, 30)},
        {"America/Sao_Paulo", year, utc(2018, 11, 4, 12), utc(2018, 1, 1, 2)},  // summer time, -02:00
    };
    for (const Case& c : cases) {
        const WidgetCalendar calendar = calendarIn(c.zone);
        const std::optional<Instant> start = c.unit == hour    ? calendar.startOfHour(c.instant)
                                             : c.unit == month ? calendar.startOfMonth(c.instant)
                                                               : calendar.startOfYear(c.instant);
        // The optional is compared as a whole, so an empty result fails the case without being
        // dereferenced. The unit prints as 0 for hour, 1 for month and 2 for year.
        EXPECT_EQ(start, c.expected) << c.zone << " " << int(c.unit) << " " << c.instant.secondsSince1970;
    }
    // Sunday 4 November 2018 began at 01:00 in Sao Paulo; its Monday-first week began at midnight
    // of 29 October, its Sunday-first week at 01:00 of the 4th.
    EXPECT_EQ(calendarIn("America/Sao_Paulo", 2).startOfWeek(utc(2018, 11, 4, 12)), utc(2018, 10, 29, 3));
    // Both weeks start at 03:00 UTC for different reasons: midnight at -03:00 on 29 October, and
    // 01:00 at -02:00 on 4 November, a day whose midnight was skipped.
    EXPECT_EQ(calendarIn("America/Sao_Paulo", 1).startOfWeek(utc(2018, 11, 4, 12)), utc(2018, 11, 4, 3));
    const Instant beyond{std::numeric_limits<double>::infinity()};
    EXPECT_FALSE(calendarIn("UTC").startOfHour(beyond));
    EXPECT_FALSE(calendarIn("UTC").startOfMonth(beyond));
    EXPECT_FALSE(calendarIn("UTC").startOfYear(beyond));
}

// Hours move the instant by 3600 seconds each whatever the clock shows, while years work on the
// calendar date and cut 29 February back to the 28th in a common year.
TEST(WidgetCalendar, AddingHoursIsElapsedTimeAndYearsKeepTheDay) {
    const WidgetCalendar berlin = calendarIn("Europe/Berlin");
    // 01:30 CET plus one hour is 03:30 CEST on the spring-forward night.
    EXPECT_EQ(berlin.addingHours(utc(2026, 3, 29, 0, 30), 1), utc(2026, 3, 29, 1, 30));
    EXPECT_EQ(berlin.addingHours(utc(2026, 3, 29, 0, 30), -25), utc(2026, 3, 27, 23, 30));
    // This many hours, times 3600, no longer fits in 64 bits, so the result must be empty and not
    // a wrapped value.
    EXPECT_FALSE(berlin.addingHours(utc(2026, 3, 29), std::numeric_limits<qint64>::max() / 4));
    EXPECT_EQ(berlin.addingYears(utc(2024, 2, 29, 11), 1), utc(2025, 2, 28, 11));
    EXPECT_EQ(berlin.addingYears(utc(2026, 7, 1, 10), -2), utc(2024, 7, 1, 10));
    // 2026 plus about 1.07 billion still fits in an int, but that year lies far outside what
    // 64-bit milliseconds reach, roughly 292 million years each way.
    EXPECT_FALSE(berlin.addingYears(utc(2026, 7, 1), std::numeric_limits<int>::max() / 2));
}

// Elapsed hours alone can't decide the count. The first and third cases both span 47 hours, yet
// the first gives 2 because it runs from local midnight to local midnight over the short day.
// Reversed arguments round towards zero: minus 47 hours is -1, not -2.
TEST(WidgetCalendar, WholeDaysBetweenCountCalendarDays) {
    const WidgetCalendar berlin = calendarIn("Europe/Berlin");
    struct Case {
        Instant from, to;
        qint64 expected;
    } cases[] = {
        {utc(2026, 3, 27, 23), utc(2026, 3, 29, 22), 2},  // midnight to midnight over the 23-hour day
        {utc(2026, 10, 24, 22), utc(2026, 10, 25, 23), 1},  // the 25-hour day is one day
        {utc(2026, 6, 1, 10), utc(2026, 6, 3, 9), 1},       // the second day is not complete
        {utc(2026, 6, 1, 10), utc(2026, 6, 3, 10), 2},
        {utc(2026, 6, 3, 9), utc(2026, 6, 1, 10), -1},
        {utc(2026, 6, 1, 10), utc(2026, 6, 1, 10), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(berlin.wholeDaysBetween(c.from, c.to), c.expected) << c.from.secondsSince1970 << " " << c.to.secondsSince1970;
    EXPECT_FALSE(berlin.wholeDaysBetween(utc(2026, 6, 1), Instant{std::numeric_limits<double>::infinity()}));
}

TEST(WidgetCalendar, WeekdayConversionsAndEraDays) {
    // Qt numbers Monday 1 to Sunday 7, the calendar Sunday 1 to Saturday 7. Sunday is where the
    // shift by one wraps round, so 7 maps to 1.
    struct {
        int qt;
        int weekday;
    } pairs[] = {{1, 2}, {2, 3}, {6, 7}, {7, 1}};
    for (const auto& p : pairs) {
        EXPECT_EQ(WidgetCalendar::weekdayFromQt(p.qt), p.weekday);
        EXPECT_EQ(WidgetCalendar::qtDayOfWeek(p.weekday), p.qt);
    }
    const WidgetCalendar utcCalendar = calendarIn("UTC");
    // Julian day minus 1721423: day 1 is 0001-01-01 of the Julian calendar, counted across the
    // 1582 switch.
    EXPECT_EQ(utcCalendar.eraDayOrdinal(utc(1970, 1, 1, 12)), 719165);
    // Going through the Julian day avoids writing the date in a particular calendar: 1721424 -
    // 1721423 = 1.
    EXPECT_EQ(utcCalendar.eraDayOrdinal(Instant::fromDateTime(QDateTime(QDate::fromJulianDay(1721424), QTime(6, 0), QTimeZone::utc()))), 1);
    // The ordinal belongs to the local day. Noon UTC on 31 December 1969 is midnight on 1 January
    // 1970 in Auckland, so it equals the UTC value for 1 January.
    EXPECT_EQ(calendarIn("Pacific/Auckland").eraDayOrdinal(utc(1969, 12, 31, 12)), 719165);
}

// The split rounds down, not towards zero: -0.25 seconds is second 59 of the previous minute plus
// 0.75 seconds, which keeps the nanoseconds positive.
TEST(WidgetCalendar, FractionalSecondsBeforeTheEpoch) {
    const auto parts = calendarIn("UTC").components(Instant{-0.25});
    EXPECT_EQ(parts.year, 1969);
    EXPECT_EQ(parts.second, 59);
    EXPECT_NEAR(*parts.nanosecond, 750'000'000.0, 1.0);
}

TEST(WidgetCalendar, CurrentCanBeReplacedForTests) {
    const WidgetCalendar fixed = calendarIn("Asia/Tokyo", 2);
    WidgetCalendar::setCurrentForTesting(fixed);
    EXPECT_EQ(WidgetCalendar::current(), fixed);
    // Passing nullopt drops the replacement, so later tests in the process see the system zone
    // again. The check before it is an EXPECT, so a mismatch there still reaches this line.
    WidgetCalendar::setCurrentForTesting(std::nullopt);
    EXPECT_EQ(WidgetCalendar::current().timeZone(), QTimeZone::systemTimeZone());
}

TEST(Instant, ConversionsBetweenStoredForms) {
    EXPECT_EQ(Instant::fromSecondsSince2001(0).secondsSince1970, 978307200.0);
    // 0.0625 seconds is exactly 62.5 milliseconds, so these two lines show halves rounding away
    // from zero in both directions.
    EXPECT_EQ(Instant{0.0625}.millisecondsSince1970(), 63.0);
    EXPECT_EQ(Instant{-0.0625}.millisecondsSince1970(), -63.0);
    EXPECT_EQ(Instant::fromMillisecondsSince1970(1500).secondsSince1970, 1.5);
}

// Every conversion of an instant to whole numbers has one range: whole milliseconds since 1970
// that fit in 64 bits. Outside it there are no components, no era-day ordinal and no date-time.
TEST(WidgetCalendar, ConversionsOutsideTheRepresentableRangeGiveNone) {
    const double inf = std::numeric_limits<double>::infinity();
    // The limit is on milliseconds: 9.2e15 seconds is 9.2e18 ms, below 2^63 (about 9.223e18),
    // while 9.3e15 seconds is past it although the seconds alone would fit.
    const struct {
        const char* what;
        double seconds;
        bool representable;
    } cases[] = {
        {"NaN", std::numeric_limits<double>::quiet_NaN(), false},
        {"infinity", inf, false},
        {"minus infinity", -inf, false},
        {"1e300", 1e300, false},
        {"-1e300", -1e300, false},
        {"2^63 seconds", 9223372036854775808.0, false},
        {"milliseconds past 2^63", 9.3e15, false},
        {"milliseconds below -2^63", -9.3e15, false},
        {"1970", 0, true},
        {"year 33658", 1e12, true},
        {"before the era", -1e11, true},
        {"last second of the range, about", 9.2e15, true},
    };
    // Auckland is ahead of UTC, so running the same table there shows that the zone's offset
    // doesn't change which instants count as representable.
    for (const WidgetCalendar& calendar : {calendarIn("UTC"), calendarIn("Pacific/Auckland")}) {
        for (const auto& c : cases) {
            const Instant instant = Instant::fromSecondsSince1970(c.seconds);
            const DateComponents parts = calendar.components(instant);
            EXPECT_EQ(parts.year.has_value(), c.representable) << c.what;
            EXPECT_EQ(calendar.eraDayOrdinal(instant).has_value(), c.representable) << c.what;
            EXPECT_EQ(instant.toDateTime().isValid(), c.representable) << c.what;
            if (!c.representable) {
                // No field may be filled in, not even partly: the result equals a
                // default-constructed set of components.
                EXPECT_EQ(parts, DateComponents{}) << c.what;
                EXPECT_FALSE(instant.wholeMillisecondsSince1970()) << c.what;
                EXPECT_FALSE(calendar.addingDays(instant, 1)) << c.what;
                // startOfDay returns a plain instant and can't answer with nothing, so it hands
                // back the one it was given. NaN never equals itself, which is why the comparison
                // is expected to be false for that case alone.
                EXPECT_EQ(calendar.startOfDay(instant).secondsSince1970 == c.seconds, !std::isnan(c.seconds)) << c.what;
            } else {
                EXPECT_EQ(instant.toDateTime().toMSecsSinceEpoch(), qint64(std::floor(c.seconds * 1000))) << c.what;
                EXPECT_TRUE(parts.hour && parts.weekday) << c.what;
            }
        }
    }
}

// The limit met here is that of int: 31 + INT_MAX days and 1 + INT_MAX months both overflow. The
// millisecond range wouldn't stop the days, since 2^31 days are only about 5.9 million years.
TEST(WidgetCalendar, AddingBeyondTheIntegerRangeGivesNone) {
    const WidgetCalendar calendar = calendarIn("UTC");
    EXPECT_FALSE(calendar.addingDays(utc(2026, 1, 31), std::numeric_limits<int>::max()));
    EXPECT_FALSE(calendar.addingMonths(utc(2026, 1, 31), std::numeric_limits<int>::max()));
    EXPECT_EQ(calendar.addingDays(utc(2026, 1, 31), 1), utc(2026, 2, 1));
}

}  // namespace widget_calendar_test
