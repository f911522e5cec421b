// The date options as windows, on fixed dates in Europe/Berlin (spring forward on 29 March 2026).
#include "WidgetDataPhotos/query/date_predicates.h"

#include "WidgetDataKit/widget_data_context.h"
#include "WidgetDataPhotos/query/photo_query.h"
#include "platform/foundation/widget_calendar.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace date_predicates_test {

namespace {

// Declared before the calendar below, which is built from it; globals in one source file are
// initialised in the order they are written.
const QTimeZone berlinZone(QByteArrayLiteral("Europe/Berlin"));
const WidgetCalendar berlin(QCalendar(), berlinZone, 2);

// Berlin wall time, worked out by Qt rather than by the calendar under test.
Instant at(int year, int month, int day, int hour = 0, int minute = 0) {
    return Instant::fromSecondsSince1970(
        double(QDateTime(QDate(year, month, day), QTime(hour, minute), berlinZone).toSecsSinceEpoch()));
}

WidgetDataContext contextAt(Instant now) { return WidgetDataContext(now, berlin, QStringLiteral("de-DE")); }

// A window with both ends set. The start belongs to the window and the end doesn't, so
// neighbouring days or months can share an instant without overlapping.
PhotoDateWindow window(Instant start, Instant end) { return PhotoDateWindow{start, end}; }

// The windows of one query, none asked about the library.
std::optional<PhotoDateWindows> windowsOf(const PhotoQuery& query, Instant now, int onThisDayYears = 30) {
    // Finding the oldest photo year is left to a callback so that it is asked for only when
    // needed. Here a call fails the test; returning an empty year afterwards lets the run go on.
    return datePredicates(query, contextAt(now), onThisDayYears, [] {
        ADD_FAILURE() << "the oldest photo year was asked for";
        return std::optional<int>();
    });
}

}  // namespace

// Each option that applies adds one group of windows. A photo has to fall into some window of
// every group. An empty list of groups therefore puts no limit on the photo, while no value at all
// means that nothing can match, as for 29 February 2021.
TEST(DatePredicates, OneGroupPerOptionOnFixedDates) {
    struct Case {
        const char* name;
        PhotoQuery query;
        Instant now;
        // Keeps the two outcomes apart: an empty list for options that add nothing, an empty
        // optional for options that can't be met.
        std::optional<QList<QList<PhotoDateWindow>>> groups;
    };
    const Instant spring = at(2026, 3, 30, 10);  // the day after the clocks went forward
    // For windows with an end left open: `from` and lastDays set only the start, `to` only the
    // end.
    const auto open = [](std::optional<Instant> start, std::optional<Instant> end) { return PhotoDateWindow{start, end}; };
    // Ends are the start of the following day, month or year, which makes the last day count
    // whole: `to` 29 February 2024 ends at 1 March. Today is one of the lastDays, so 7 on 30 March
    // reaches back 6 days to the 24th. mostRecent takes the latest start that isn't after now: at
    // 23:00 on 28 February 2028 the leap day of 2028 is still ahead, so 2024 is used. The reversed
    // range 2001 to 2000 forms a window of no length, which holds no photo.
    const Case cases[] = {
        {"no date option", PhotoQuery{.count = 3}, spring, QList<QList<PhotoDateWindow>>{}},
        {"to a leap day ends at the start of 1 March", PhotoQuery{.to = "2024-02-29"}, spring,
         QList<QList<PhotoDateWindow>>{{open(std::nullopt, at(2024, 3, 1))}}},
        {"from and to over the short day", PhotoQuery{.from = "2026-03-29", .to = "2026-03-29"}, spring,
         QList<QList<PhotoDateWindow>>{{open(at(2026, 3, 29), std::nullopt)}, {open(std::nullopt, at(2026, 3, 30))}}},
        {"lenient days roll over", PhotoQuery{.from = "+2024-2-30", .to = "2024-x-12-31"}, spring,
         QList<QList<PhotoDateWindow>>{{open(at(2024, 3, 1), std::nullopt)}, {open(std::nullopt, at(2025, 1, 1))}}},
        {"unreadable days add nothing", PhotoQuery{.from = "2024-02", .to = "tomorrow"}, spring,
         QList<QList<PhotoDateWindow>>{}},
        {"lastDays 1 is since midnight", PhotoQuery{.lastDays = 1}, spring,
         QList<QList<PhotoDateWindow>>{{open(at(2026, 3, 30), std::nullopt)}}},
        {"lastDays 2 reaches over the change", PhotoQuery{.lastDays = 2}, spring,
         QList<QList<PhotoDateWindow>>{{open(at(2026, 3, 29), std::nullopt)}}},
        {"lastDays 7", PhotoQuery{.lastDays = 7}, spring,
         QList<QList<PhotoDateWindow>>{{open(at(2026, 3, 24), std::nullopt)}}},
        {"year alone", PhotoQuery{.year = 2020}, spring,
         QList<QList<PhotoDateWindow>>{{window(at(2020, 1, 1), at(2021, 1, 1))}}},
        {"year and month", PhotoQuery{.year = 2020, .month = 3}, spring,
         QList<QList<PhotoDateWindow>>{{window(at(2020, 3, 1), at(2020, 4, 1))}}},
        {"a leap day in a common year matches nothing", PhotoQuery{.year = 2021, .month = 2, .day = 29}, spring,
         std::nullopt},
        {"day alone adds nothing", PhotoQuery{.day = 3}, spring, QList<QList<PhotoDateWindow>>{}},
        {"mostRecent leap day", PhotoQuery{.month = 2, .day = 29, .mostRecent = true}, at(2027, 3, 10),
         QList<QList<PhotoDateWindow>>{{window(at(2024, 2, 29), at(2024, 3, 1))}}},
        {"mostRecent December in June is last December", PhotoQuery{.month = 12, .mostRecent = true}, at(2026, 6, 1),
         QList<QList<PhotoDateWindow>>{{window(at(2025, 12, 1), at(2026, 1, 1))}}},
        {"mostRecent December from 1 December is this one", PhotoQuery{.month = 12, .mostRecent = true},
         at(2026, 12, 1, 0, 30), QList<QList<PhotoDateWindow>>{{window(at(2026, 12, 1), at(2027, 1, 1))}}},
        {"mostRecent skips a start still to come", PhotoQuery{.month = 2, .day = 29, .mostRecent = true},
         at(2028, 2, 28, 23), QList<QList<PhotoDateWindow>>{{window(at(2024, 2, 29), at(2024, 3, 1))}}},
        {"yearsAgo is the calendar month", PhotoQuery{.yearsAgo = 1}, at(2026, 3, 31, 23),
         QList<QList<PhotoDateWindow>>{{window(at(2025, 3, 1), at(2025, 4, 1))}}},
        {"year ranges in order, unformable ones left out",
         PhotoQuery{.years = QList<PhotoQuery::YearRange>{{2019, 2023}, {2'000'000'000, 2'000'000'001}, {2001, 2000}}},
         spring,
         QList<QList<PhotoDateWindow>>{{window(at(2019, 1, 1), at(2024, 1, 1)), window(at(2001, 1, 1), at(2001, 1, 1))}}},
        {"no year range forms a window", PhotoQuery{.years = QList<PhotoQuery::YearRange>{{3'000'000, 3'000'000}}},
         spring, std::nullopt},
        {"an empty list of ranges adds nothing", PhotoQuery{.years = QList<PhotoQuery::YearRange>{}}, spring,
         QList<QList<PhotoDateWindow>>{}},
        {"onThisDay false adds nothing", PhotoQuery{.onThisDay = false}, spring, QList<QList<PhotoDateWindow>>{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PhotoDateWindows> windows = windowsOf(c.query, c.now);
        // Must stop the test here, since the groups are compared only when both sides have a
        // value.
        ASSERT_EQ(windows.has_value(), c.groups.has_value());
        if (windows) {
            EXPECT_EQ(windows->groups, *c.groups);
        }
    }
}

// Three days either side of 10 May make seven whole days, from the start of 7 May to the start of
// 14 May. The hundred years begin with the previous one, 2025, and end with 1926. The current year
// is left out, so a photo taken today doesn't match.
TEST(DatePredicates, AroundTodayIsAHundredEarlierYears) {
    const QList<PhotoDateWindow> windows = aroundTodayWindows(3, contextAt(at(2026, 5, 10, 18)));
    ASSERT_EQ(windows.size(), 100);
    EXPECT_EQ(windows.first(), window(at(2025, 5, 7), at(2025, 5, 14)));
    EXPECT_EQ(windows.last(), window(at(1926, 5, 7), at(1926, 5, 14)));
    const PhotoDateWindows asked = *windowsOf(PhotoQuery{.aroundToday = 3}, at(2026, 5, 10, 18));
    // All the years form one group, since a photo needs to fall into only one of them. As separate
    // groups they could never hold together.
    EXPECT_EQ(asked.groups, QList<QList<PhotoDateWindow>>{windows});
    // The last minute of the 13th is inside and the first instant of the 14th outside, which pins
    // down the open end.
    EXPECT_TRUE(asked.matches(at(2025, 5, 13, 23, 59)));
    EXPECT_FALSE(asked.matches(at(2025, 5, 14)));
    EXPECT_FALSE(asked.matches(at(2026, 5, 10, 12)));
    EXPECT_FALSE(asked.matches(at(1925, 5, 10, 12)));
    // Both edge days whole across the change of 30 March 2025.
    EXPECT_EQ(aroundTodayWindows(1, contextAt(at(2026, 3, 31, 10))).first(), window(at(2025, 3, 30), at(2025, 4, 2)));
}

// Windows run from last year backwards, one per year, so thirty years from 2024 are 2023 to 1994.
// A count below 1 is raised to 1, both in the direct call and through the query.
TEST(DatePredicates, OnThisDayNewestFirstAtLeastOneYear) {
    const WidgetDataContext leapDay = contextAt(at(2024, 2, 29, 9));
    const QList<PhotoDateWindow> thirty = onThisDayWindows(leapDay, 30);
    ASSERT_EQ(thirty.size(), 30);
    // 29 February in a common year is the month's last day.
    EXPECT_EQ(thirty.first(), window(at(2023, 2, 28), at(2023, 3, 1)));
    // Index 3 is 2020, the first leap year going back, where the day is 29 February again and not
    // the 28th.
    EXPECT_EQ(thirty[3], window(at(2020, 2, 29), at(2020, 3, 1)));
    EXPECT_EQ(thirty.last(), window(at(1994, 2, 28), at(1994, 3, 1)));
    for (int years : {1, 0, -5}) EXPECT_EQ(onThisDayWindows(leapDay, years), thirty.mid(0, 1)) << years;
    // A year back from 30 March 2026 is the day the clocks went forward: a 23-hour window.
    const PhotoDateWindow shortDay = onThisDayWindows(contextAt(at(2026, 3, 30, 9)), 2).first();
    EXPECT_EQ(shortDay, window(at(2025, 3, 30), at(2025, 3, 31)));
    // Day ends are found through the calendar, not by adding 24 hours, which would reach an hour
    // into 31 March here.
    EXPECT_EQ(shortDay.end->secondsSince(*shortDay.start), 23 * 3600);
    EXPECT_EQ(windowsOf(PhotoQuery{.onThisDay = true}, at(2024, 2, 29, 9), 0)->groups,
              QList<QList<PhotoDateWindow>>{thirty.mid(0, 1)});
}

// A month without a year means that month in each year from the current one back to the oldest
// photo. The list has at least 31 years, also when the oldest year is unknown, and at most 101.
// From 2026, an oldest photo of 1950 gives 77 windows, 2025 is widened to 1996, and 1900 is cut
// off at 1926.
TEST(DatePredicates, AMonthInEveryYearAsksForTheOldestPhoto) {
    const Instant now = at(2026, 3, 30, 10);
    struct Case {
        std::optional<int> oldest;
        int windows;
        int lastYear;
    };
    const Case cases[] = {{1900, 101, 1926}, {1950, 77, 1950}, {2025, 31, 1996}, {std::nullopt, 31, 1996}, {1996, 31, 1996}, {1990, 37, 1990}};
    for (const Case& c : cases) {
        // Counts the calls, since the oldest year should be asked for exactly once however many
        // windows follow.
        int asked = 0;
        const std::optional<PhotoDateWindows> windows =
            datePredicates(PhotoQuery{.month = 6}, contextAt(now), 30, [&] {
                ++asked;
                return c.oldest;
            });
        ASSERT_TRUE(windows);
        ASSERT_EQ(windows->groups.size(), 1);
        const QList<PhotoDateWindow>& june = windows->groups.first();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(june.size(), c.windows);
        // June of the current year comes first although it hasn't begun on 30 March.
        EXPECT_EQ(june.first(), window(at(2026, 6, 1), at(2026, 7, 1)));
        EXPECT_EQ(june.last(), window(at(c.lastYear, 6, 1), at(c.lastYear, 7, 1)));
    }
}

// `from`, lastDays, and year with month make three groups. 1 July 2024 passes the first two, since
// 1000 days before 30 March 2026 reach back to 5 July 2023, but it lies outside June 2024 and so
// fails as a whole. With no groups at all, each date matches.
TEST(DatePredicates, GroupsMustAllHold) {
    const PhotoQuery query{.from = "2024-01-01", .lastDays = 1000, .year = 2024, .month = 6};
    const PhotoDateWindows windows = *windowsOf(query, at(2026, 3, 30, 10));
    EXPECT_EQ(windows.groups.size(), 3);
    EXPECT_TRUE(windows.matches(at(2024, 6, 30, 23, 59)));
    EXPECT_FALSE(windows.matches(at(2024, 7, 1)));
    EXPECT_FALSE(windows.matches(at(2023, 6, 15)));
    EXPECT_TRUE(PhotoDateWindows{}.matches(at(1900, 1, 1)));
}

// Parsing is lenient. Empty parts between dashes are skipped, and a month of 13 rolls over into
// January of the next year. Exactly three numbers must remain: the "-1" row has four, and "2a9"
// isn't a number, which leaves two.
TEST(DatePredicates, DayDateIsLocalMidnight) {
    EXPECT_EQ(dayDate("2026-03-29", berlin), at(2026, 3, 29));
    EXPECT_EQ(dayDate("--2026--13--01--", berlin), at(2027, 1, 1));
    EXPECT_EQ(dayDate("2026-03-29-1", berlin), std::nullopt);
    EXPECT_EQ(dayDate("2026-03-2a9", berlin), std::nullopt);
    EXPECT_EQ(yearRangeWindow(2020, 2020, berlin), window(at(2020, 1, 1), at(2021, 1, 1)));
    // Havana's clocks went from midnight to 01:00 on 10 March 2024: the day starts at the gap's end.
    const WidgetCalendar havana(QCalendar(), QTimeZone(QByteArrayLiteral("America/Havana")), 1);
    EXPECT_EQ(dayDate("2024-03-10", havana), Instant::fromSecondsSince1970(1710046800));
    // The end of `to` is the start of the next day, so it must also move to the end of the gap.
    // The empty callback will do because this query never asks for the oldest year.
    const PhotoDateWindows to = *datePredicates(PhotoQuery{.to = "2024-03-09"},
                                                WidgetDataContext(at(2024, 6, 1, 12), havana, "es-CU"), 30, {});
    EXPECT_EQ(to.groups, (QList<QList<PhotoDateWindow>>{{PhotoDateWindow{std::nullopt, Instant::fromSecondsSince1970(1710046800)}}}));
    // The window would end at the start of the year after the last one, a sum that doesn't fit
    // into 64 bits here.
    EXPECT_EQ(yearRangeWindow(2020, std::numeric_limits<qint64>::max(), berlin), std::nullopt);
}

// Signed overflow is undefined in C++, and even negating the lowest value overflows, so both
// extremes are tried. lastDays still gives a result, while a year that can't be formed matches
// nothing. aroundTodayWindows gives no windows for a count this far out.
TEST(DatePredicates, HugeCountsNeverOverflow) {
    const qint64 low = std::numeric_limits<qint64>::min();
    const qint64 high = std::numeric_limits<qint64>::max();
    const Instant now = at(2026, 3, 30, 10);
    for (qint64 value : {low, high}) {
        EXPECT_TRUE(windowsOf(PhotoQuery{.lastDays = value}, now));
        EXPECT_EQ(windowsOf(PhotoQuery{.yearsAgo = value}, now), std::nullopt);
        EXPECT_EQ(windowsOf(PhotoQuery{.year = value}, now), std::nullopt);
        EXPECT_TRUE(aroundTodayWindows(value, contextAt(now)).isEmpty());
    }
}

}  // namespace date_predicates_test
