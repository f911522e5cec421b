/*
 * Follows a calendar list query from its options to the finished list: validation sentences,
 * defaults, the time window, then filtering, sorting and cutting to a limit. CalendarList::build
 * rests on the earlier stages: an invalid query yields an empty list with a problem text, while a
 * valid one reports its window as `from` and `to`. Records come from the shared fixtures and the
 * current time is fixed per test, so results do not depend on the day of the run. The window tests
 * sit around Berlin's clock change of 29 March 2026 to catch arithmetic in 24-hour days.
 */
#include "WidgetDataEventKit/calendar_list.h"
#include "WidgetDataKit/schema.h"
#include "tests/WidgetDataEventKit/event_fixtures.h"

#include <gtest/gtest.h>

namespace calendar_list_test {

namespace {

using namespace event_fixtures;
using Range = CalendarListQuery::Range;
using Sort = CalendarListQuery::Sort;

// Leaves the calendar names and the all-day choice absent; tests that need those call the
// constructor directly.
CalendarListQuery query(std::optional<Range> range, std::optional<qint64> days = std::nullopt,
                        std::optional<qint64> limit = std::nullopt, std::optional<Sort> sort = std::nullopt) {
    return CalendarListQuery(range, days, std::nullopt, std::nullopt, limit, sort);
}

TEST(CalendarListTest, ValidationSentences) {
    // The sentences are compared character by character, so the dash must be U+2013 and not a
    // hyphen.
    const QString days = QStringLiteral("`days` must be 1\u201360.");
    const QString daysRange = QStringLiteral("`days` only goes with `range` \"upcoming\", \"nextDays\" or \"lastDays\".");
    const QString limit = QStringLiteral("`limit` must be 1\u2013100.");
    const QString calendars =
        QStringLiteral("`calendars` needs at least one calendar name (leave it out for every calendar).");
    struct Case {
        const char* name;
        CalendarListQuery query;
        QStringList problems;
    };
    // Problems come in a fixed order (days, days with range, limit, calendars), and one query can
    // collect all four. `days` without a range is accepted because an absent range means upcoming.
    // A single blank name is enough to spoil a calendar list that also holds a good one.
    const Case cases[] = {
        {"all absent", CalendarListQuery(), {}},
        {"days 0", query(std::nullopt, 0), {days}},
        {"days 61", query(Range::nextDays, 61), {days}},
        {"days 60", query(Range::lastDays, 60), {}},
        {"days without range", query(std::nullopt, 3), {}},
        {"days with today", query(Range::today, 3), {daysRange}},
        {"both days sentences", query(Range::thisWeek, 0), {days, daysRange}},
        {"limit 0", query(std::nullopt, std::nullopt, 0), {limit}},
        {"limit 101", query(std::nullopt, std::nullopt, 101), {limit}},
        {"limit 100", query(std::nullopt, std::nullopt, 100), {}},
        {"empty calendars", CalendarListQuery(std::nullopt, std::nullopt, QStringList(), std::nullopt, std::nullopt, std::nullopt),
         {calendars}},
        {"blank calendar", CalendarListQuery(std::nullopt, std::nullopt, QStringList{"Work", " \t"}, std::nullopt, std::nullopt, std::nullopt),
         {calendars}},
        {"everything", CalendarListQuery(Range::today, 99, QStringList(), std::nullopt, -1, std::nullopt),
         {days, daysRange, limit, calendars}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Constructing a bad query succeeds and keeps what is wrong with it, so the stored
        // problems and a fresh validation have to agree.
        EXPECT_EQ(c.query.problems, c.problems);
        EXPECT_EQ(CalendarListQuery::validate(c.query), c.problems);
    }
}

TEST(CalendarListTest, EffectiveValues) {
    EXPECT_EQ(CalendarListQuery().effectiveRange(), Range::upcoming);
    EXPECT_EQ(CalendarListQuery().effectiveSort(), Sort::soonest);
    // Yesterday and lastDays look back, so they default to latest first; an explicit sort still
    // wins.
    EXPECT_EQ(query(Range::yesterday).effectiveSort(), Sort::latest);
    EXPECT_EQ(query(Range::lastDays).effectiveSort(), Sort::latest);
    EXPECT_EQ(query(Range::lastDays, std::nullopt, std::nullopt, Sort::soonest).effectiveSort(), Sort::soonest);
    EXPECT_EQ(CalendarListQuery().effectiveLimit(), 10);
    EXPECT_EQ(CalendarListQuery().effectiveDays(), 7);
}

TEST(CalendarListTest, WindowsOnASaturdayAndAMondayAcrossTheSpringChange) {
    const char* saturday = "2026-03-28T15:00:00+01:00";  // the clocks go forward the next night
    const char* monday = "2026-03-30T09:00:00+02:00";
    struct Case {
        const char* now;
        // 1 is Sunday and 2 is Monday: with Saturday 28 March as today, the week starts on the
        // 22nd or on the 23rd.
        int firstWeekday;
        CalendarListQuery query;
        const char* start;
        const char* end;
    };
    // Upcoming begins at the current time and nextDays at today's midnight, but both count today
    // as day one: seven days from Saturday the 28th end at midnight of 4 April. lastDays counts
    // today as well, so seven days begin on the 22nd, and it ends at the current time. Tomorrow,
    // seen from that Saturday, is just 23 hours long.
    const Case cases[] = {
        {saturday, 2, query(std::nullopt), saturday, "2026-04-04T00:00:00+02:00"},
        {saturday, 2, query(Range::upcoming, 1), saturday, "2026-03-29T00:00:00+01:00"},
        {saturday, 2, query(Range::today), "2026-03-28T00:00:00+01:00", "2026-03-29T00:00:00+01:00"},
        {saturday, 2, query(Range::tomorrow), "2026-03-29T00:00:00+01:00", "2026-03-30T00:00:00+02:00"},
        {saturday, 2, query(Range::yesterday), "2026-03-27T00:00:00+01:00", "2026-03-28T00:00:00+01:00"},
        {saturday, 2, query(Range::nextDays), "2026-03-28T00:00:00+01:00", "2026-04-04T00:00:00+02:00"},
        {saturday, 2, query(Range::nextDays, 2), "2026-03-28T00:00:00+01:00", "2026-03-30T00:00:00+02:00"},
        {saturday, 2, query(Range::lastDays), "2026-03-22T00:00:00+01:00", saturday},
        {saturday, 2, query(Range::thisWeek), "2026-03-23T00:00:00+01:00", "2026-03-30T00:00:00+02:00"},
        {saturday, 1, query(Range::thisWeek), "2026-03-22T00:00:00+01:00", "2026-03-29T00:00:00+01:00"},
        {monday, 2, query(std::nullopt), monday, "2026-04-06T00:00:00+02:00"},
        {monday, 2, query(Range::today), "2026-03-30T00:00:00+02:00", "2026-03-31T00:00:00+02:00"},
        {monday, 2, query(Range::yesterday), "2026-03-29T00:00:00+01:00", "2026-03-30T00:00:00+02:00"},
        {monday, 2, query(Range::nextDays, 1), "2026-03-30T00:00:00+02:00", "2026-03-31T00:00:00+02:00"},
        {monday, 2, query(Range::lastDays, 3), "2026-03-28T00:00:00+01:00", monday},
        {monday, 2, query(Range::thisWeek), "2026-03-30T00:00:00+02:00", "2026-04-06T00:00:00+02:00"},
        {monday, 1, query(Range::thisWeek), "2026-03-29T00:00:00+01:00", "2026-04-05T00:00:00+02:00"},
        // Out-of-range days are clamped for the window.
        {monday, 2, query(Range::nextDays, 500), "2026-03-30T00:00:00+02:00", "2026-05-29T00:00:00+02:00"},
    };
    for (const Case& c : cases) {
        // The cases have no names, so the trace is put together from their inputs. It uses the
        // effective range because the range itself may be absent.
        SCOPED_TRACE(std::string(c.now) + " " + rawValue(c.query.effectiveRange()).toStdString() + " " +
                     std::to_string(c.firstWeekday));
        // An invalid query still gets a window here: 500 days are treated as 60, and sixty days
        // from 30 March end at midnight of 29 May.
        const DateInterval window = CalendarListQuery::window(c.query, contextAt(c.now, "Europe/Berlin", c.firstWeekday));
        EXPECT_EQ(window.start, at(c.start));
        EXPECT_EQ(window.end, at(c.end));
    }
}

// `count` is the number of matching events before the limit, so it can exceed the length of
// `listed`. `more` has two empty states: no value means the list must lack the field, while an
// empty list means the field is there with nothing left over.
struct BuildCase {
    const char* name;
    CalendarListQuery query;
    QList<CalendarEvent> events;
    QStringList listed;
    qint64 count;
    std::optional<QStringList> more;
};

void checkBuilds(const char* now, const QList<BuildCase>& cases) {
    const WidgetDataContext context = contextAt(now);
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CalendarList list = CalendarList::build(c.query, c.events, {"Work", "Home"}, context);
        EXPECT_EQ(ids(list.events), c.listed);
        EXPECT_EQ(list.count, c.count);
        EXPECT_EQ(list.more.has_value(), c.more.has_value());
        // A difference in presence was reported just above without stopping the test, so both
        // sides are checked before they are dereferenced.
        if (list.more && c.more) {
            EXPECT_EQ(ids(*list.more), *c.more);
        }
        EXPECT_FALSE(list.problem.has_value());
        // Uses the same context as the build, since the bounds of upcoming and lastDays move with
        // the current time.
        const DateInterval window = CalendarListQuery::window(c.query, context);
        EXPECT_EQ(list.from, window.start.millisecondsSince1970());
        EXPECT_EQ(list.to, window.end.millisecondsSince1970());
        EXPECT_EQ(CalendarList::schema().validate(list), QStringList());
    }
}

// An event belongs to a window when it starts before the window's end and ends after its start, so
// it may reach in from outside: "into-window" begins at 23:00 the day before and ends an hour
// inside. One that ends exactly at the window's start is out, as is one that starts exactly at its
// end. A zero-length event is the exception: it counts at the start but not at the end.
TEST(CalendarListTest, RangesTakeEventsAtTheirEdges) {
    const char* now = "2026-06-10T12:00:00+02:00";
    // With two lastDays the window runs from midnight of 9 June to noon on the 10th, so
    // "later-today" is out, while "minute-ago" is in although it has not ended. Latest order is
    // the full reverse of the normal one, ids included, which is why "y" comes before "x" at the
    // same start.
    checkBuilds(now, {
        {"upcoming",
         CalendarListQuery(),
         {event("ended-now", "2026-06-10T11:00:00+02:00", now),
          event("zero-now", now, now),
          event("since-yesterday", "2026-06-09T20:00:00+02:00", "2026-06-10T13:00:00+02:00"),
          event("day-7", "2026-06-16T23:00:00+02:00", "2026-06-16T23:30:00+02:00"),
          event("day-8", "2026-06-17T00:00:00+02:00", "2026-06-17T01:00:00+02:00")},
         {"since-yesterday", "zero-now", "day-7"}, 3, QStringList()},
        {"today",
         query(Range::today),
         {event("ends-at-start", "2026-06-09T23:00:00+02:00", "2026-06-10T00:00:00+02:00"),
          event("zero-at-start", "2026-06-10T00:00:00+02:00", "2026-06-10T00:00:00+02:00"),
          event("all-day", "2026-06-10T00:00:00+02:00", "2026-06-11T00:00:00+02:00", "Work", "#FF0000", true),
          event("morning", "2026-06-10T08:00:00+02:00", "2026-06-10T09:00:00+02:00"),
          event("zero-at-end", "2026-06-11T00:00:00+02:00", "2026-06-11T00:00:00+02:00")},
         {"all-day", "zero-at-start", "morning"}, 3, std::nullopt},
        {"today without all-day",
         CalendarListQuery(Range::today, std::nullopt, std::nullopt, false, std::nullopt, std::nullopt),
         {event("all-day", "2026-06-10T00:00:00+02:00", "2026-06-11T00:00:00+02:00", "Work", "#FF0000", true),
          event("morning", "2026-06-10T08:00:00+02:00", "2026-06-10T09:00:00+02:00")},
         {"morning"}, 1, std::nullopt},
        {"lastDays",
         query(Range::lastDays, 2),
         {event("minute-ago", "2026-06-10T11:59:00+02:00", "2026-06-10T13:00:00+02:00"),
          event("later-today", "2026-06-10T15:00:00+02:00", "2026-06-10T16:00:00+02:00"),
          event("yesterday", "2026-06-09T09:00:00+02:00", "2026-06-09T10:00:00+02:00"),
          event("into-window", "2026-06-08T23:00:00+02:00", "2026-06-09T01:00:00+02:00"),
          event("before-window", "2026-06-08T09:00:00+02:00", "2026-06-09T00:00:00+02:00")},
         {"minute-ago", "yesterday", "into-window"}, 3, std::nullopt},
        {"yesterday soonest",
         query(Range::yesterday, std::nullopt, std::nullopt, Sort::soonest),
         {event("b", "2026-06-09T09:00:00+02:00", "2026-06-09T10:00:00+02:00"),
          event("a", "2026-06-09T08:00:00+02:00", "2026-06-09T10:00:00+02:00")},
         {"a", "b"}, 2, std::nullopt},
        {"latest reverses equal starts too",
         query(Range::yesterday),
         {event("x", "2026-06-09T09:00:00+02:00", "2026-06-09T10:00:00+02:00"),
          event("early", "2026-06-09T07:00:00+02:00", "2026-06-09T10:00:00+02:00"),
          event("y", "2026-06-09T09:00:00+02:00", "2026-06-09T09:30:00+02:00")},
         {"y", "x", "early"}, 3, std::nullopt},
    });
}

TEST(CalendarListTest, LimitCountAndMore) {
    const char* now = "2026-06-10T12:00:00+02:00";
    QList<CalendarEvent> fifteen;
    QStringList all;
    // Five events a day, at 10:00 to 14:00 on 11, 12 and 13 June: i = 7 gives "e07" at 12:00 on
    // the 12th.
    for (int i = 0; i < 15; ++i) {
        const QByteArray start = QStringLiteral("2026-06-1%1T%2:00:00+02:00").arg(1 + i / 5).arg(10 + i % 5).toLatin1();
        const QByteArray end = QStringLiteral("2026-06-1%1T%2:30:00+02:00").arg(1 + i / 5).arg(10 + i % 5).toLatin1();
        const QByteArray id = QStringLiteral("e%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
        // Prepending hands the events over latest first, so the listed order can come only from
        // sorting; `all` keeps the expected order.
        fifteen.prepend(event(id.constData(), start.constData(), end.constData()));
        all.append(QString::fromLatin1(id));
    }
    // `more` holds the events right after the listed ones and is cut to the same limit: with limit
    // 3 it is e03 to e05, though twelve are left. With the default of 10 just five remain, so all
    // of them fit. The nextDays case has no such field even though events are left over.
    checkBuilds(now, {
        {"default limit", CalendarListQuery(), fifteen, all.mid(0, 10), 15, all.mid(10)},
        {"limit 3", query(std::nullopt, std::nullopt, 3), fifteen, all.mid(0, 3), 15, all.mid(3, 3)},
        {"limit 100", query(Range::upcoming, 7, 100), fifteen, all, 15, QStringList()},
        {"no more on other ranges", query(Range::nextDays, std::nullopt, 3), fifteen, all.mid(0, 3), 15, std::nullopt},
    });
}

TEST(CalendarListTest, CalendarNamesAndProblems) {
    const WidgetDataContext context = contextAt("2026-06-10T12:00:00+02:00");
    const QList<CalendarEvent> events = {
        event("work", "2026-06-10T13:00:00+02:00", "2026-06-10T14:00:00+02:00", "Work"),
        event("cafe", "2026-06-10T14:00:00+02:00", "2026-06-10T15:00:00+02:00", "Caf\u00E9 Team"),
        event("home", "2026-06-10T15:00:00+02:00", "2026-06-10T16:00:00+02:00", "Home"),
    };
    const QStringList titles = {"Work", "Home", "Caf\u00E9 Team", "Work", "\u00C4rger", "Zebra"};
    const auto listed = [&](QStringList names) {
        return CalendarList::build(CalendarListQuery(std::nullopt, std::nullopt, names, std::nullopt, std::nullopt, std::nullopt),
                                   events, titles, context);
    };

    // Names match after trimming and without regard to case or accents, so both of these find
    // their calendar.
    const CalendarList matched = listed({" work\n", "CAFE TEAM"});
    EXPECT_EQ(ids(matched.events), (QStringList{"work", "cafe"}));
    EXPECT_FALSE(matched.problem);

    // One good name still brings its events; the unmatched ones add a problem text without
    // emptying the list.
    const CalendarList missing = listed({"Home", "Gym", "gym"});
    EXPECT_EQ(ids(missing.events), QStringList{"home"});
    EXPECT_EQ(missing.problem,
              QStringLiteral("no calendar called \u201CGym\u201D, \u201Cgym\u201D. Calendars: Caf\u00E9 Team, Home, Work, "
                             "Zebra, \u00C4rger."));

    // An unmatched name must not fall back to showing every event. The query itself is valid, so
    // the window is still reported.
    const CalendarList none = CalendarList::build(
        CalendarListQuery(std::nullopt, std::nullopt, QStringList{"Gym"}, std::nullopt, std::nullopt, std::nullopt), events, {},
        context);
    EXPECT_TRUE(none.events.isEmpty());
    EXPECT_EQ(none.count, 0);
    EXPECT_TRUE(none.from && none.to);
    EXPECT_EQ(none.problem, QStringLiteral("no calendar called \u201CGym\u201D. Calendars: ."));
    EXPECT_EQ(CalendarList::schema().validate(none), QStringList());

    // The events fall on the current day, so the empty list comes from the invalid query and not
    // from the window. No bounds are reported either, and the two sentences are joined with a
    // space.
    const CalendarList bad = CalendarList::build(query(Range::today, 3, 0), events, titles, context);
    EXPECT_TRUE(bad.events.isEmpty());
    EXPECT_EQ(bad.count, 0);
    EXPECT_FALSE(bad.from || bad.to || bad.more);
    EXPECT_EQ(bad.problem, QStringLiteral("`days` only goes with `range` \"upcoming\", \"nextDays\" or \"lastDays\". "
                                          "`limit` must be 1\u2013100."));
    EXPECT_EQ(CalendarList::schema().validate(bad), QStringList());
}

TEST(CalendarListTest, JsonLeavesAbsentFieldsOutAndReadsBack) {
    const WidgetDataContext context = contextAt("2026-06-10T12:00:00+02:00");
    const QList<CalendarEvent> events = {event("a", "2026-06-10T13:00:00+02:00", "2026-06-10T14:00:00+02:00")};
    // The three queries cover the optional fields: upcoming has an empty `more`, today has neither
    // field, and today with days has a `problem`. Reading back must keep an empty `more` distinct
    // from an absent one.
    for (const CalendarListQuery& q : {CalendarListQuery(), query(Range::today), query(Range::today, 3)}) {
        const CalendarList list = CalendarList::build(q, events, {"Work"}, context);
        const QJsonObject json = list.toJson();
        EXPECT_EQ(json.contains(QStringLiteral("more")), list.more.has_value());
        EXPECT_EQ(json.contains(QStringLiteral("problem")), list.problem.has_value());
        EXPECT_EQ(CalendarList::fromJson(json), list);
    }
}

TEST(CalendarListTest, SchemasCarryTheirNames) {
    // std::get throws when a schema's kind is not an object, so a wrong kind fails the test as
    // well as a wrong name.
    EXPECT_EQ(std::get<Schema::Object>(CalendarListQuery::schema().kind).name, "CalendarListQuery");
    EXPECT_EQ(std::get<Schema::Object>(CalendarListQuery::optionsSchema().kind).name, "CalendarOptions");
    EXPECT_EQ(std::get<Schema::Object>(CalendarList::schema().kind).name, "CalendarList");
    const auto& range = std::get<Schema::Object>(CalendarListQuery::schema().kind).fields.first();
    // The values are compared in order, so moving a range name breaks this just as renaming one
    // does.
    EXPECT_EQ(std::get<Schema::OneOf>(range.schema.kind).values,
              (QStringList{"upcoming", "today", "tomorrow", "yesterday", "nextDays", "lastDays", "thisWeek"}));
}

}  // namespace

}  // namespace calendar_list_test
