/*
 * Checks how a query with a month offset, a month count and padding turns into a range of whole
 * local days, and how calendar events are counted and coloured on those days. The query collects
 * its own validation sentences, while its window is worked out from clamped values, so a range
 * exists even for bad options. Building the result takes the query, the events, the known calendar
 * titles and the context, and yields the days, the range and perhaps a problem. Expected times
 * carry explicit offsets because several ranges cross a clock change.
 */
#include "WidgetDataEventKit/calendar_days.h"
#include "WidgetDataKit/schema.h"
#include "tests/WidgetDataEventKit/event_fixtures.h"

#include <gtest/gtest.h>

namespace calendar_days_test {

namespace {

using namespace event_fixtures;

// Leaves the calendar names and the all-day choice unset, which means no filtering. The arguments
// follow the query's own order: offset, count, padding.
CalendarDaysQuery months(std::optional<qint64> month, std::optional<qint64> count = std::nullopt,
                         std::optional<qint64> pad = std::nullopt) {
    return CalendarDaysQuery(month, count, pad, std::nullopt, std::nullopt);
}

// "day:count:colour|colour" per day.
QStringList summary(const CalendarDays& days) {
    // Days without events do not occur in the result, so the expected lists name just the busy
    // ones.
    QStringList lines;
    for (const CalendarDay& day : days.days)
        lines.append(day.day + QLatin1Char(':') + QString::number(day.count) + QLatin1Char(':') +
                     day.colors.join(QLatin1Char('|')));
    return lines;
}

// The limits themselves are allowed, so the cases sit on them and one step outside. Several bad
// options give their sentences in the fixed order month, months, pad. An absent calendar list
// means no restriction, but an empty one is refused, and so is a list in which one name is only
// white space, even beside a good name.
TEST(CalendarDaysTest, ValidationSentences) {
    const QString month = QStringLiteral("`month` must be -12\u201312.");
    const QString count = QStringLiteral("`months` must be 1\u20133.");
    const QString pad = QStringLiteral("`pad` must be 0\u201314.");
    const QString calendars =
        QStringLiteral("`calendars` needs at least one calendar name (leave it out for every calendar).");
    struct Case {
        const char* name;
        CalendarDaysQuery query;
        QStringList problems;
    };
    const Case cases[] = {
        {"all absent", CalendarDaysQuery(), {}},
        {"month -12 and 12", months(-12), {}},
        {"month 12", months(12, 3, 14), {}},
        {"month 13", months(13), {month}},
        {"month -13", months(-13), {month}},
        {"months 0", months(std::nullopt, 0), {count}},
        {"months 4", months(std::nullopt, 4), {count}},
        {"pad -1", months(std::nullopt, std::nullopt, -1), {pad}},
        {"pad 15", months(std::nullopt, std::nullopt, 15), {pad}},
        {"all three", months(13, 4, 15), {month, count, pad}},
        {"empty calendars", CalendarDaysQuery(std::nullopt, std::nullopt, std::nullopt, QStringList(), std::nullopt),
         {calendars}},
        {"blank calendar", CalendarDaysQuery(std::nullopt, std::nullopt, std::nullopt, QStringList{"Work", "\t"}, std::nullopt),
         {calendars}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.query.problems, c.problems);
    }
}

// The range runs from the first day of a local month up to, but not including, the day after its
// end. For May with 14 days of padding that is 17 April to 15 June. An offset of -1 with three
// months starts in April and ends on 1 July. The first weekday has no influence: the two padded
// May cases differ in nothing else and agree.
TEST(CalendarDaysTest, WindowsAreWholeMonthsWithPadding) {
    const char* may = "2024-05-20T10:00:00+02:00";
    struct Case {
        const char* now;
        int firstWeekday;
        CalendarDaysQuery query;
        const char* start;
        const char* end;
    };
    // Month and midnight are taken in the calendar's time zone. `2026-10-01T00:10+02:00` is still
    // September in UTC, yet the range is built around October. Its start and end have different
    // offsets, so adding multiples of 24 hours would miss midnight.
    const Case cases[] = {
        {may, 2, CalendarDaysQuery(), "2024-05-01T00:00:00+02:00", "2024-06-01T00:00:00+02:00"},
        {may, 2, months(-1, 3), "2024-04-01T00:00:00+02:00", "2024-07-01T00:00:00+02:00"},
        {may, 2, months(-12), "2023-05-01T00:00:00+02:00", "2023-06-01T00:00:00+02:00"},
        {may, 2, months(12), "2025-05-01T00:00:00+02:00", "2025-06-01T00:00:00+02:00"},
        {may, 2, months(std::nullopt, std::nullopt, 14), "2024-04-17T00:00:00+02:00", "2024-06-15T00:00:00+02:00"},
        {may, 1, months(std::nullopt, std::nullopt, 14), "2024-04-17T00:00:00+02:00", "2024-06-15T00:00:00+02:00"},
        // Out-of-range options are clamped for the range.
        {may, 2, months(13), "2025-05-01T00:00:00+02:00", "2025-06-01T00:00:00+02:00"},
        {may, 2, months(0, 9, 99), "2024-04-17T00:00:00+02:00", "2024-08-15T00:00:00+02:00"},
        // Across both changes of the clocks.
        {"2026-03-31T23:30:00+02:00", 2, CalendarDaysQuery(), "2026-03-01T00:00:00+01:00", "2026-04-01T00:00:00+02:00"},
        {"2026-10-01T00:10:00+02:00", 2, months(0, 1, 3), "2026-09-28T00:00:00+02:00", "2026-11-04T00:00:00+01:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.now) + " " + c.start);
        const DateInterval window = CalendarDaysQuery::window(c.query, contextAt(c.now, "Europe/Berlin", c.firstWeekday));
        EXPECT_EQ(window.start, at(c.start));
        EXPECT_EQ(window.end, at(c.end));
    }
}

// An event covers its start but not its end: one that stops at midnight does not count on the
// following day. An event without length still counts on the day it starts. The range follows the
// same rule, so events that merely touch its edges are dropped, and one that began earlier counts
// from the range's first day.
TEST(CalendarDaysTest, EventsCountOnEveryDayTheyOverlap) {
    struct Case {
        const char* name;
        QList<CalendarEvent> events;
        QStringList days;
    };
    // 29 March has 23 hours, so the days must be stepped by the calendar. The colour case passes
    // its events in reverse to show that they are sorted first; a day keeps three colours at most
    // while its count still says 4. Colours that differ in letter case are one, in the spelling of
    // the earliest event.
    const Case cases[] = {
        {"across midnight",
         {event("late", "2026-03-10T22:00:00+01:00", "2026-03-11T02:00:00+01:00")},
         {"2026-03-10:1:#FF0000", "2026-03-11:1:#FF0000"}},
        {"ends at midnight",
         {event("day", "2026-03-10T09:00:00+01:00", "2026-03-11T00:00:00+01:00")},
         {"2026-03-10:1:#FF0000"}},
        {"no length at midnight",
         {event("zero", "2026-03-11T00:00:00+01:00", "2026-03-11T00:00:00+01:00")},
         {"2026-03-11:1:#FF0000"}},
        {"over the spring change",
         {event("weekend", "2026-03-28T22:00:00+01:00", "2026-03-30T01:00:00+02:00")},
         {"2026-03-28:1:#FF0000", "2026-03-29:1:#FF0000", "2026-03-30:1:#FF0000"}},
        {"the short day alone",
         {event("short", "2026-03-29T00:00:00+01:00", "2026-03-30T00:00:00+02:00", "Work", "#FF0000", true)},
         {"2026-03-29:1:#FF0000"}},
        {"three-day all-day",
         {event("trip", "2026-03-12T00:00:00+01:00", "2026-03-15T00:00:00+01:00", "Work", "#00FF00", true)},
         {"2026-03-12:1:#00FF00", "2026-03-13:1:#00FF00", "2026-03-14:1:#00FF00"}},
        {"from before the range",
         {event("long", "2026-02-27T10:00:00+01:00", "2026-03-02T10:00:00+01:00")},
         {"2026-03-01:1:#FF0000", "2026-03-02:1:#FF0000"}},
        {"at the range's edges",
         {event("ends-at-start", "2026-02-28T20:00:00+01:00", "2026-03-01T00:00:00+01:00"),
          event("starts-at-end", "2026-04-01T00:00:00+02:00", "2026-04-01T01:00:00+02:00"),
          event("zero-at-end", "2026-04-01T00:00:00+02:00", "2026-04-01T00:00:00+02:00")},
         {}},
        {"three colours, earliest first",
         {event("d", "2026-03-05T12:00:00+01:00", "2026-03-05T13:00:00+01:00", "D", "#444444"),
          event("c", "2026-03-05T09:00:00+01:00", "2026-03-05T10:00:00+01:00", "C", "#333333"),
          event("b", "2026-03-05T08:00:00+01:00", "2026-03-05T09:00:00+01:00", "B", "#222222"),
          event("a", "2026-03-05T08:00:00+01:00", "2026-03-05T08:30:00+01:00", "A", "#111111")},
         {"2026-03-05:4:#111111|#222222|#333333"}},
        {"colours compared without case",
         {event("b", "2026-03-05T12:00:00+01:00", "2026-03-05T13:00:00+01:00", "B", "#AABBCC"),
          event("a", "2026-03-05T08:00:00+01:00", "2026-03-05T09:00:00+01:00", "A", "#aabbcc")},
         {"2026-03-05:2:#aabbcc"}},
        {"no events", {}, {}},
    };
    const WidgetDataContext context = contextAt("2026-03-20T12:00:00+01:00");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // `Work` is the one known title although some events belong to other calendars. They still
        // count, because without a calendar filter in the query the titles restrict nothing.
        const CalendarDays days = CalendarDays::build(CalendarDaysQuery(), c.events, {"Work"}, context);
        EXPECT_EQ(summary(days), c.days);
        EXPECT_FALSE(days.problem.has_value());
        // The range covers the whole month whatever the events are, also when there are none. Its
        // end is the first instant of April, already on summer time.
        EXPECT_EQ(days.from, ms("2026-03-01T00:00:00+01:00"));
        EXPECT_EQ(days.to, ms("2026-04-01T00:00:00+02:00"));
        EXPECT_EQ(CalendarDays::schema().validate(days), QStringList());
        EXPECT_EQ(CalendarDays::fromJson(days.toJson()), days);
    }
}

TEST(CalendarDaysTest, FiltersAndProblems) {
    const WidgetDataContext context = contextAt("2026-03-20T12:00:00+01:00");
    const QList<CalendarEvent> events = {
        event("holiday", "2026-03-06T00:00:00+01:00", "2026-03-07T00:00:00+01:00", "Holidays", "#FF9500", true),
        event("work", "2026-03-05T09:00:00+01:00", "2026-03-05T10:00:00+01:00", "Work", "#007AFF"),
        event("home", "2026-03-05T18:00:00+01:00", "2026-03-05T19:00:00+01:00", "Home", "#34C759"),
    };
    const QStringList titles = {"Work", "Home", "Holidays"};

    // With all-day events switched off, the holiday on the 6th disappears and its day with it. The
    // other two share the 5th, morning colour first.
    const CalendarDays noAllDay = CalendarDays::build(
        CalendarDaysQuery(std::nullopt, std::nullopt, std::nullopt, std::nullopt, false), events, titles, context);
    EXPECT_EQ(summary(noAllDay), QStringList{"2026-03-05:2:#007AFF|#34C759"});

    // Names are matched without regard to letter case or surrounding spaces, so `" WORK "` finds
    // `Work`. The unknown name adds a problem but does not discard the matching events. `Work` is
    // passed twice as a title and has to be listed once, in alphabetical order.
    const CalendarDays someMissing = CalendarDays::build(
        CalendarDaysQuery(std::nullopt, std::nullopt, std::nullopt, QStringList{" WORK ", "Gym"}, std::nullopt), events,
        titles + QStringList{"Work"}, context);
    EXPECT_EQ(summary(someMissing), QStringList{"2026-03-05:1:#007AFF"});
    EXPECT_EQ(someMissing.problem,
              QStringLiteral("no calendar called \u201CGym\u201D. Calendars: Holidays, Home, Work."));
    EXPECT_EQ(CalendarDays::schema().validate(someMissing), QStringList());

    // Bad options give no days at all, and their sentences are joined with spaces into one
    // problem.
    const CalendarDays bad = CalendarDays::build(months(13, 4, 15), events, titles, context);
    EXPECT_TRUE(bad.days.isEmpty());
    EXPECT_EQ(bad.problem, QStringLiteral("`month` must be -12\u201312. `months` must be 1\u20133. `pad` must be 0\u201314."));
    // The range of the clamped options: twelve months on, three months, fourteen days each side.
    EXPECT_EQ(bad.from, ms("2027-02-15T00:00:00+01:00"));
    EXPECT_EQ(bad.to, ms("2027-06-15T00:00:00+02:00"));
    EXPECT_EQ(CalendarDays::schema().validate(bad), QStringList());
}

// These names identify the records in the schema, so renaming a type must not change them
// unnoticed. The last check validates a query written from typed values, with its count and
// padding at their upper limits.
TEST(CalendarDaysTest, SchemasCarryTheirNames) {
    EXPECT_EQ(std::get<Schema::Object>(CalendarDaysQuery::schema().kind).name, "CalendarDaysQuery");
    EXPECT_EQ(std::get<Schema::Object>(CalendarDays::schema().kind).name, "CalendarDays");
    EXPECT_EQ(std::get<Schema::Object>(CalendarDay::schema().kind).name, "CalendarDay");
    EXPECT_TRUE(CalendarDaysQuery::schema().validate(CalendarDaysQuery(-1, 3, 14, QStringList{"Work"}, false)).isEmpty());
}

}  // namespace

}  // namespace calendar_days_test
