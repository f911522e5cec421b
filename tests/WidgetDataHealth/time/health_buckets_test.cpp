// The bucket grid: bucket lengths, the start of the bucket that holds a date, chained starts
// across daylight-saving changes and month ends, and the lookups of a date's bucket.
#include "WidgetDataHealth/time/health_buckets.h"

#include "health_time_support.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace health_buckets_test {

using namespace health_time;
using Unit = CalendarSpan::Unit;

// A bucket gives its length in two forms: step is DateComponents with one field set, while span is
// a CalendarSpan of a unit and a count. The two need not use the same unit: a week steps by 7 days
// but spans weekOfYear, and a quarter steps by 3 months and spans months.
TEST(HealthBucket, StepsAndSpans) {
    // The arguments come in the order hour, day, month, year. A {} argument leaves an empty
    // optional in its field, which is not the same as a zero.
    const auto components = [](std::optional<int> hour, std::optional<int> day, std::optional<int> month,
                               std::optional<int> year) {
        DateComponents c;
        c.hour = hour;
        c.day = day;
        c.month = month;
        c.year = year;
        return c;
    };
    const struct {
        HealthBucket bucket;
        DateComponents step;
        // Expected result of span for a count of 3. A quarter multiplies the count by its 3 months
        // and gives 9 months; the all bucket gives 0 days for that count, although its step is one
        // day.
        CalendarSpan span3;
    } cases[] = {
        {HealthBucket::hour, components(1, {}, {}, {}), {Unit::hour, 3}},
        {HealthBucket::day, components({}, 1, {}, {}), {Unit::day, 3}},
        {HealthBucket::week, components({}, 7, {}, {}), {Unit::weekOfYear, 3}},
        {HealthBucket::month, components({}, {}, 1, {}), {Unit::month, 3}},
        {HealthBucket::quarter, components({}, {}, 3, {}), {Unit::month, 9}},
        {HealthBucket::year, components({}, {}, {}, 1), {Unit::year, 3}},
        {HealthBucket::all, components({}, 1, {}, {}), {Unit::day, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(step(c.bucket), c.step) << rawValue(c.bucket).toStdString();
        EXPECT_EQ(span(c.bucket, 3), c.span3) << rawValue(c.bucket).toStdString();
    }
}

// The dates are given in UTC, the expected starts in local time, so rows near midnight show that
// the zone decides. 22:59 UTC on 31 December is 23:59 in Berlin and still belongs to 2026, and
// 21:00 UTC on 31 March is 23:00 there, the last hour of both the month and the first quarter.
TEST(HealthBucket, StartOfTheBucketThatHoldsADate) {
    const struct {
        const char* zone;
        // 1 is Sunday and 2 is Monday. It matters to the week rows; the other buckets do not
        // depend on it.
        int firstWeekday;
        HealthBucket bucket;
        Instant date;
        // Wall text with its UTC offset. The offset is what tells the two 02:00 starts of the
        // fall-back night apart: 01:40 UTC on 25 October is the second 02:40, so its hour starts
        // at 02:00+01:00 and not at 02:00+02:00.
        const char* expected;
    } cases[] = {
        {"Europe/Berlin", 2, HealthBucket::quarter, utc(2026, 5, 20, 12), "2026-04-01 00:00+02:00"},
        {"Europe/Berlin", 2, HealthBucket::quarter, utc(2026, 12, 31, 22), "2026-10-01 00:00+02:00"},
        {"Europe/Berlin", 2, HealthBucket::quarter, utc(2026, 1, 1, 0, 30), "2026-01-01 00:00+01:00"},
        {"Europe/Berlin", 2, HealthBucket::quarter, utc(2026, 3, 31, 21), "2026-01-01 00:00+01:00"},
        {"Europe/Berlin", 2, HealthBucket::month, utc(2026, 3, 31, 21), "2026-03-01 00:00+01:00"},
        {"Europe/Berlin", 2, HealthBucket::year, utc(2026, 12, 31, 22, 59), "2026-01-01 00:00+01:00"},
        {"Europe/Berlin", 2, HealthBucket::day, utc(2026, 3, 29, 20), "2026-03-29 00:00+01:00"},
        {"Europe/Berlin", 2, HealthBucket::all, utc(2026, 3, 29, 20), "2026-03-29 00:00+01:00"},
        // Saturday 30 May 2026: Monday-first weeks start on the 25th, Sunday-first on the 24th.
        {"Europe/Berlin", 2, HealthBucket::week, utc(2026, 5, 30, 10), "2026-05-25 00:00+02:00"},
        {"Europe/Berlin", 1, HealthBucket::week, utc(2026, 5, 30, 10), "2026-05-24 00:00+02:00"},
        {"Europe/Berlin", 1, HealthBucket::week, utc(2026, 5, 31, 10), "2026-05-31 00:00+02:00"},
        // The second 02:xx of the fall-back night is its own hour.
        {"Europe/Berlin", 2, HealthBucket::hour, utc(2026, 10, 25, 1, 40), "2026-10-25 02:00+01:00"},
        {"Asia/Kolkata", 2, HealthBucket::hour, utc(2026, 6, 15, 4, 10), "2026-06-15 09:00+05:30"},
        {"Asia/Kolkata", 2, HealthBucket::day, utc(2026, 6, 14, 18, 45), "2026-06-15 00:00+05:30"},
        // Midnight of 4 November 2018 did not exist in Sao Paulo: the day starts at 01:00.
        {"America/Sao_Paulo", 1, HealthBucket::day, utc(2018, 11, 4, 12), "2018-11-04 01:00-02:00"},
        {"America/Sao_Paulo", 1, HealthBucket::week, utc(2018, 11, 4, 12), "2018-11-04 01:00-02:00"},
    };
    for (const auto& c : cases) {
        // Built for each row, since both the zone and the first weekday change from row to row.
        const WidgetCalendar calendar = calendarIn(c.zone, c.firstWeekday);
        EXPECT_EQ(wallText(calendar, start(c.bucket, c.date, calendar)), QString::fromLatin1(c.expected))
            << c.zone << " " << rawValue(c.bucket).toStdString() << " " << c.date.secondsSince1970;
    }
}

// Starts of a grid as wall texts, with the length of every bucket in minutes.
struct GridCase {
    const char* name;
    const char* zone;
    HealthBucket bucket;
    // The interval is half-open: a start that would fall on `to` is not part of the grid. An
    // interval with from equal to `to` still gives one bucket.
    Instant from, to;
    QStringList starts;
    // One length for each entry of starts, at the same index. It runs to the bucket's own end,
    // which may lie beyond `to`.
    QList<qint64> minutes;
};

// Each start is found from the one before, not from the first. From 31 January 2024 one month
// leads to 29 February, and the next step starts from there, so it gives 29 March and not 31
// March. Steps follow the calendar and not a fixed number of seconds: the Berlin quarter from
// October 2025 has 92 days and 60 minutes, because the clocks go back in it.
TEST(HealthBuckets, StartsAreChainedStepsInTheCalendar) {
    // These calendars turn the wall times of the rows into instants. The loop builds its own
    // calendar from the row's zone, so a row must name the same zone as the calendar used for its
    // bounds.
    const WidgetCalendar berlin = calendarIn("Europe/Berlin");
    const WidgetCalendar saoPaulo = calendarIn("America/Sao_Paulo");
    const WidgetCalendar kolkata = calendarIn("Asia/Kolkata");
    const WidgetCalendar utcCalendar = calendarIn("UTC");
    // The row over the repeated hour gives its bounds in UTC, as a wall time of 02:00 would be
    // ambiguous that night: 23:00 to 03:00 UTC holds four hours and shows 02:00 twice. The last
    // bucket keeps its full length even if the interval ends inside it, as for the year 2025 with
    // an interval to 1 June. The all bucket is the exception: it is a single bucket cut at the
    // interval's end, 19 days and 15 hours long.
    const GridCase cases[] = {
        {"23-hour day", "Europe/Berlin", HealthBucket::day, local(berlin, 2026, 3, 28), local(berlin, 2026, 3, 31),
         {"2026-03-28 00:00+01:00", "2026-03-29 00:00+01:00", "2026-03-30 00:00+02:00"},
         {1440, 1380, 1440}},
        {"25-hour day", "Europe/Berlin", HealthBucket::day, local(berlin, 2026, 10, 24), local(berlin, 2026, 10, 27),
         {"2026-10-24 00:00+02:00", "2026-10-25 00:00+02:00", "2026-10-26 00:00+01:00"},
         {1440, 1500, 1440}},
        {"hours over the gap", "Europe/Berlin", HealthBucket::hour, local(berlin, 2026, 3, 29, 1),
         local(berlin, 2026, 3, 29, 4),
         {"2026-03-29 01:00+01:00", "2026-03-29 03:00+02:00"},
         {60, 60}},
        {"hours over the repeated hour", "Europe/Berlin", HealthBucket::hour, utc(2026, 10, 24, 23),
         utc(2026, 10, 25, 3),
         {"2026-10-25 01:00+02:00", "2026-10-25 02:00+02:00", "2026-10-25 02:00+01:00", "2026-10-25 03:00+01:00"},
         {60, 60, 60, 60}},
        // Midnight of 4 November did not exist; each start is the one before plus a day, so the
        // 01:00 it resolved to carries on down the chain.
        {"missing midnight", "America/Sao_Paulo", HealthBucket::day, local(saoPaulo, 2018, 11, 3),
         local(saoPaulo, 2018, 11, 6),
         {"2018-11-03 00:00-03:00", "2018-11-04 01:00-02:00", "2018-11-05 01:00-02:00"},
         {1440, 1440, 1440}},
        {"half-hour offset", "Asia/Kolkata", HealthBucket::hour, local(kolkata, 2026, 6, 15, 10),
         local(kolkata, 2026, 6, 15, 12, 30),
         {"2026-06-15 10:00+05:30", "2026-06-15 11:00+05:30", "2026-06-15 12:00+05:30"},
         {60, 60, 60}},
        {"months from the 31st", "UTC", HealthBucket::month, local(utcCalendar, 2024, 1, 31),
         local(utcCalendar, 2024, 5, 1),
         {"2024-01-31 00:00+00:00", "2024-02-29 00:00+00:00", "2024-03-29 00:00+00:00", "2024-04-29 00:00+00:00"},
         {29 * 1440, 29 * 1440, 31 * 1440, 30 * 1440}},
        {"quarters", "Europe/Berlin", HealthBucket::quarter, local(berlin, 2025, 10, 1), local(berlin, 2026, 4, 1),
         {"2025-10-01 00:00+02:00", "2026-01-01 00:00+01:00"},
         {92 * 1440 + 60, 90 * 1440 - 60}},
        {"weeks", "Europe/Berlin", HealthBucket::week, local(berlin, 2026, 3, 23), local(berlin, 2026, 4, 1),
         {"2026-03-23 00:00+01:00", "2026-03-30 00:00+02:00"},
         {7 * 1440 - 60, 7 * 1440}},
        {"years", "UTC", HealthBucket::year, local(utcCalendar, 2024, 1, 1), local(utcCalendar, 2025, 6, 1),
         {"2024-01-01 00:00+00:00", "2025-01-01 00:00+00:00"},
         {366 * 1440, 365 * 1440}},
        {"empty interval", "Europe/Berlin", HealthBucket::day, local(berlin, 2026, 6, 1), local(berlin, 2026, 6, 1),
         {"2026-06-01 00:00+02:00"},
         {1440}},
        {"all", "Europe/Berlin", HealthBucket::all, local(berlin, 2026, 6, 1), local(berlin, 2026, 6, 20, 15),
         {"2026-06-01 00:00+02:00"},
         {19 * 1440 + 15 * 60}},
    };
    for (const GridCase& c : cases) {
        const WidgetCalendar calendar = calendarIn(c.zone);
        // The grid's first start is the interval's `from` itself, as the months from the 31st
        // show, so a caller who wants whole periods has to pass an aligned `from`.
        const HealthBuckets grid(c.bucket, DateInterval{c.from, c.to}, calendar);
        QStringList starts;
        QList<qint64> minutes;
        for (qsizetype i = 0; i < grid.starts.size(); ++i) {
            starts.append(wallText(calendar, grid.starts.at(i)));
            // The cast keeps whole minutes. The 23-hour day has 82800 seconds, which gives 1380.
            minutes.append(qint64(grid.end(i).secondsSince(grid.starts.at(i)) / 60));
        }
        // Whole lists are compared, so a missing or an extra bucket fails here as well as a wrong
        // start.
        EXPECT_EQ(starts, c.starts) << c.name;
        EXPECT_EQ(minutes, c.minutes) << c.name;
    }
}

// A date belongs to the bucket whose start is at or before it and whose end is after it; outside
// the grid there is no index. What counts is the end of the last bucket, not the end of the
// interval that made the grid.
TEST(HealthBuckets, IndexOfADate) {
    const WidgetCalendar berlin = calendarIn("Europe/Berlin");
    const auto grid = [&](HealthBucket bucket, Instant from, Instant to) {
        return HealthBuckets(bucket, DateInterval{from, to}, berlin);
    };
    // 1 to 7 March; weeks (Monday first) of a range that ends on Wednesday 17 June.
    const HealthBuckets march = grid(HealthBucket::day, local(berlin, 2026, 3, 1), local(berlin, 2026, 3, 8));
    // The starts are 1, 8 and 15 June. The third week runs on to 22 June although the range stops
    // on the 18th, so Friday 19 June still finds index 2.
    const HealthBuckets weeks = grid(HealthBucket::week, local(berlin, 2026, 6, 1), local(berlin, 2026, 6, 18));
    // One bucket that ends exactly at the interval's end, so noon on the 18th is already outside.
    const HealthBuckets all = grid(HealthBucket::all, local(berlin, 2026, 6, 1), local(berlin, 2026, 6, 18, 12));
    const struct {
        const char* name;
        // A reference to one of the grids above, which have to outlive the table.
        const HealthBuckets& grid;
        Instant date;
        std::optional<qsizetype> expected;
    } cases[] = {
        {"first midnight", march, local(berlin, 2026, 3, 1), 0},
        {"before the start", march, local(berlin, 2026, 2, 28, 23, 59, 59), std::nullopt},
        {"noon of the 4th", march, local(berlin, 2026, 3, 4, 12), 3},
        {"last minute", march, local(berlin, 2026, 3, 7, 23, 59), 6},
        {"end of the range", march, local(berlin, 2026, 3, 8), std::nullopt},
        {"Friday after the range", weeks, local(berlin, 2026, 6, 19, 10), 2},
        {"Sunday night after the range", weeks, local(berlin, 2026, 6, 21, 23, 59), 2},
        {"next week", weeks, local(berlin, 2026, 6, 22), std::nullopt},
        {"all, start", all, local(berlin, 2026, 6, 1), 0},
        {"all, inside", all, local(berlin, 2026, 6, 18, 11), 0},
        {"all, end", all, local(berlin, 2026, 6, 18, 12), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(c.grid.index(c.date), c.expected) << c.name;
    // Stops the test if the grid is too short, because end(6) below needs a seventh bucket.
    ASSERT_EQ(march.starts.size(), 7);
    // The last bucket has an end although no start follows it in the list.
    EXPECT_EQ(march.end(6), local(berlin, 2026, 3, 8));
    EXPECT_EQ(weeks.end(2), local(berlin, 2026, 6, 22));
    EXPECT_EQ(all.end(0), local(berlin, 2026, 6, 18, 12));

    // Every hour of a year of days finds its own day, across both changes of the clocks.
    const HealthBuckets year = grid(HealthBucket::day, local(berlin, 2026, 1, 1), local(berlin, 2027, 1, 1));
    // 2026 is not a leap year.
    ASSERT_EQ(year.starts.size(), 365);
    // Two dates are tried for each day, its first instant and its last second, which checks both
    // edges of the bucket. A lookup that divided by 24 hours would fail after the spring change:
    // 30 March has index 88 but starts 2111 hours after 1 January, and 2111 / 24 is just under 88.
    for (qsizetype i = 0; i < year.starts.size(); ++i) {
        EXPECT_EQ(year.index(year.starts.at(i)), i);
        EXPECT_EQ(year.index(year.end(i).addingSeconds(-1)), i);
    }
}

// The day string comes from the grid's zone and not from UTC, which shows in the hours around a
// local midnight.
TEST(HealthBuckets, DayStringsInTheGridsZone) {
    const WidgetCalendar kolkata = calendarIn("Asia/Kolkata");
    const HealthBuckets hours(HealthBucket::hour,
                              DateInterval{local(kolkata, 2026, 6, 14, 23), local(kolkata, 2026, 6, 15, 2)}, kolkata);
    // The starts are 23:00, 00:00 and 01:00 local time. The check has to come before the reads by
    // index below.
    ASSERT_EQ(hours.starts.size(), 3);
    EXPECT_EQ(hours.dayString(hours.starts.at(0)), QStringLiteral("2026-06-14"));
    EXPECT_EQ(hours.dayString(hours.starts.at(1)), QStringLiteral("2026-06-15"));  // 18:30 UTC on the 14th
    // An infinite instant has no calendar day; it gives a string of zeros in the same shape
    // instead of failing.
    EXPECT_EQ(hours.dayString(Instant{std::numeric_limits<double>::infinity()}), QStringLiteral("0000-00-00"));
}

}  // namespace health_buckets_test
