/*
 * Checks how a special day linked to a calendar event is kept in step with that event, from
 * converting one recurrence rule to loading a whole list of days. A fixture builds an event store
 * over a folder of calendar files, with a backend that counts range queries and series lookups.
 * Sources made from one fixture share its store and counters, so a test that counts must start
 * with a new fixture or reset the counter first. The fixture also sets Berlin as the device's
 * calendar while it lives, which keeps results independent of the machine's time zone.
 */
#include "WidgetDataEventKit/special_days_source.h"

#include "WidgetDataKit/schema.h"
#include "platform/eventstore/event_store.h"
#include "tests/WidgetDataEventKit/counting_backend.h"
#include "tests/WidgetDataEventKit/event_fixtures.h"
#include "tests/support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>

namespace special_days_source_test {

using namespace event_fixtures;

const QString calendarsFolder = QStringLiteral(SPECIAL_DAYS_FIXTURES "/calendars");
const QString daysFile = QStringLiteral(SPECIAL_DAYS_FIXTURES "/container/SpecialDays/days.json");
// Tuesday 20 October 2026, noon in Berlin.
constexpr auto nowText = "2026-10-20T12:00:00+02:00";

// Shared by the device override, the rule tests and the titles built below, so that expected dates
// and clock times are all written in Berlin time.
const WidgetCalendar berlin(QCalendar(), QTimeZone(QByteArray("Europe/Berlin")), 2);

// The device's calendar for one test.
struct DeviceCalendar {
    // Sets a process-wide override, which is why it is tied to the lifetime of an object: a test
    // that stops early at a failed assertion still clears it.
    explicit DeviceCalendar(const WidgetCalendar& calendar) { WidgetCalendar::setCurrentForTesting(calendar); }
    // Clears the override and does not bring back an earlier one. After a nested instance ends, no
    // override is left, even if an outer instance is still alive.
    ~DeviceCalendar() { WidgetCalendar::setCurrentForTesting(std::nullopt); }
};

// Members are built in the order they are declared. The counters come ahead of the store because
// the backend inside it is handed them at construction and counts into them for as long as it
// works.
struct Fixture {
    std::atomic<int> queries{0};
    std::atomic<int> lookups{0};
    std::shared_ptr<EventStore> store;
    DeviceCalendar device{berlin};

    // Defaults to full access and the shared calendars folder. Tests of refused access change the
    // first argument, and the test that edits calendar files passes a folder of its own.
    explicit Fixture(EventStoreAccess access = EventStoreAccess::fullAccess, const QString& folder = calendarsFolder)
        : store(std::make_shared<EventStore>(QList<EventStoreBackend*>{new CountingBackend(folder, queries, &lookups)})) {
        // Access is set straight on the store, so no test depends on a permission prompt or on the
        // system's settings.
        store->setAuthorizationStatus(EventStoreEntityType::event, access);
    }

    // Passing no value gives a source without a days file, which differs from a path at which no
    // file exists. Each call makes a new source over the same store, so counts add up across
    // sources.
    SpecialDaysSource source(std::optional<QString> file = daysFile) const {
        return SpecialDaysSource(QStringLiteral("specialDays"), SpecialDayStore(std::move(file)), store);
    }
};

// Runs a whole load to its end. A failed load is recorded as a test failure and gives empty data,
// so the caller can go on without reading a result that holds an error.
SpecialDaysData loaded(const SpecialDaysSource& source, const WidgetDataContext& context = contextAt(nowText)) {
    Result<SpecialDaysData> result = runTask(source.load(context, CancellationToken()));
    EXPECT_TRUE(result.has_value());
    return result ? *result : SpecialDaysData();
}

// The returned reference points into the list passed in, so that list has to be a named one that
// outlives the reference.
const SpecialDay& dayWithID(const QList<SpecialDay>& days, const char* id) {
    const auto found = std::find_if(days.begin(), days.end(), [&](const SpecialDay& day) { return day.id == id; });
    EXPECT_NE(found, days.end()) << id;
    return *found;
}

// Builds the smallest day that can be resolved. Either identifier can be left out to test the
// lookup by the other one, and the link's date is the same as the day's, which is where the search
// window is centred unless every is set.
SpecialDay linkedDay(std::optional<QString> eventID, std::optional<QString> externalID, const char* date = "2026-10-22",
                     bool every = false) {
    SpecialDay day;
    day.id = QStringLiteral("day");
    day.date = QString::fromLatin1(date);
    SpecialDayLink link;
    link.eventID = std::move(eventID);
    link.externalID = std::move(externalID);
    link.date = day.date;
    link.every = every;
    day.link = link;
    return day;
}

// Interval 1 and no weekdays make the plain form of a rule; the cases below add a single further
// limit where they need one.
RecurrenceRule rule(RecurrenceFrequency frequency, int interval = 1, QList<RecurrenceDayOfWeek> days = {}) {
    RecurrenceRule made;
    made.frequency = frequency;
    made.interval = interval;
    made.daysOfTheWeek = std::move(days);
    return made;
}

// MARK: - The repeat of a rule

TEST(SpecialDayRepeatTest, RulesInTheirOrder) {
    using F = RecurrenceFrequency;
    using R = SpecialDayRepeats;
    using M = SpecialDayMonthDay;
    // Weekdays count from Sunday as 1, so Friday is 6 here, while Qt's own day numbers would make
    // it 5.
    constexpr int friday = 6, monday = 2, wednesday = 4;
    // Takes the rule by value and returns the changed copy, so that a case can set a field in the
    // middle of the table's initializer.
    const auto with = [](RecurrenceRule made, auto change) {
        change(made);
        return made;
    };
    struct Case {
        const char* name;
        RecurrenceRule rule;
        std::optional<std::pair<R, M>> expected;
    };
    // The second number of a weekday pair is its week in the month: 0 for none, -1 for the last. A
    // weekday has to be that of the start, a Friday, so Monday rules give nothing. The week number
    // outranks the set position, and it decides by itself: the first Friday gives firstWeekday
    // although the series starts on a last Friday. A yearly rule may name one month, here January
    // as in the start, but not two. Any end, by count or by date, rules out an equivalent.
    const Case cases[] = {
        {"weekly", rule(F::weekly), std::pair{R::week, M::date}},
        {"weekly on its weekday", rule(F::weekly, 1, {{friday, 0}}), std::pair{R::week, M::date}},
        {"every two weeks", rule(F::weekly, 2, {{friday, 0}}), std::pair{R::twoWeeks, M::date}},
        {"every three weeks", rule(F::weekly, 3), std::nullopt},
        {"Monday and Wednesday", rule(F::weekly, 1, {{monday, 0}, {wednesday, 0}}), std::nullopt},
        {"another weekday", rule(F::weekly, 1, {{monday, 0}}), std::nullopt},
        {"monthly on its date", rule(F::monthly), std::pair{R::month, M::date}},
        {"every two months", rule(F::monthly, 2), std::nullopt},
        {"monthly by position alone", with(rule(F::monthly), [](auto& r) { r.setPositions = {1}; }), std::nullopt},
        {"last Friday by week number", rule(F::monthly, 1, {{friday, -1}}), std::pair{R::month, M::lastWeekday}},
        {"last Friday by set position", with(rule(F::monthly, 1, {{friday, 0}}), [](auto& r) { r.setPositions = {-1}; }),
         std::pair{R::month, M::lastWeekday}},
        {"first Friday", rule(F::monthly, 1, {{friday, 1}}), std::pair{R::month, M::firstWeekday}},
        {"week number before set position", with(rule(F::monthly, 1, {{friday, 1}}), [](auto& r) { r.setPositions = {-1}; }),
         std::pair{R::month, M::firstWeekday}},
        {"second Friday", rule(F::monthly, 1, {{friday, 2}}), std::nullopt},
        {"every Friday of the month", rule(F::monthly, 1, {{friday, 0}}), std::nullopt},
        {"last Monday", rule(F::monthly, 1, {{monday, -1}}), std::nullopt},
        {"the 15th as days of the month", with(rule(F::monthly), [](auto& r) { r.daysOfTheMonth = {15}; }), std::nullopt},
        {"yearly", rule(F::yearly), std::pair{R::year, M::date}},
        {"yearly in its month", with(rule(F::yearly), [](auto& r) { r.monthsOfTheYear = {1}; }), std::pair{R::year, M::date}},
        {"yearly in two months", with(rule(F::yearly), [](auto& r) { r.monthsOfTheYear = {1, 7}; }), std::nullopt},
        {"every two years", rule(F::yearly, 2), std::nullopt},
        {"yearly on a weekday", rule(F::yearly, 1, {{friday, -1}}), std::nullopt},
        {"yearly by day of the year", with(rule(F::yearly), [](auto& r) { r.daysOfTheYear = {30}; }), std::nullopt},
        {"yearly by week", with(rule(F::yearly), [](auto& r) { r.weeksOfTheYear = {5}; }), std::nullopt},
        {"daily", rule(F::daily), std::nullopt},
        {"hourly", rule(F::hourly), std::nullopt},
        {"with a count", with(rule(F::yearly), [](auto& r) { r.recurrenceEnd = RecurrenceEnd{std::nullopt, 3}; }),
         std::nullopt},
        {"until a date", with(rule(F::weekly), [](auto& r) { r.recurrenceEnd = RecurrenceEnd{at("2027-01-01T00:00:00Z"), 0}; }),
         std::nullopt},
    };
    // Friday 30 January 2026 in Berlin; 23:30 UTC the evening before is already Friday there.
    for (const Instant start : {at("2026-01-30T12:00:00+01:00"), at("2026-01-29T23:30:00Z")}) {
        // Both starts must give the same results, which fails if the weekday is taken from the UTC
        // date: 23:30 UTC on Thursday 29 January is 00:30 on Friday in Berlin.
        for (const Case& c : cases) {
            EXPECT_EQ(specialDayRepeat(c.rule, start, berlin), c.expected) << c.name;
        }
    }
    // The counterpart in a UTC calendar: the same instant is still Thursday there, so a Friday
    // rule no longer fits the start. The calendar passed in decides, not the device's.
    EXPECT_EQ(specialDayRepeat(rule(F::weekly, 1, {{friday, 0}}), at("2026-01-29T23:30:00Z"),
                               WidgetCalendar(QCalendar(), QTimeZone::utc(), 2)),
              std::nullopt);
}

// MARK: - Occurrences

TEST(SpecialDayOccurrenceTest, MadeFromAnOccurrenceAndItsSeries) {
    const WidgetDataContext context = contextAt(nowText);
    EventStoreCalendar home;
    home.calendarIdentifier = QStringLiteral("folder:home");
    home.title = QStringLiteral("Home");
    // The last two digits are an alpha value. The occurrence's color is expected as #30D158,
    // without them.
    home.color = colorFromHex(u"#30D15880");

    EventStoreEvent single;
    single.eventIdentifier = single.externalIdentifier = QStringLiteral("one");
    single.calendar = home;
    single.title = QStringLiteral("Concert");
    single.start = at("2026-11-05T19:00:00Z");
    // The first argument is the occurrence and the second its series. A one-off event stands for
    // both, and without rules the result has neither a repeat nor a series start.
    const SpecialDayOccurrence plain = SpecialDaysSource::makeOccurrence(single, single, context);
    EXPECT_EQ(plain.eventID, "one");
    EXPECT_EQ(plain.externalID, "one");
    EXPECT_EQ(plain.title, "Concert");
    EXPECT_EQ(plain.calendar, "Home");
    EXPECT_EQ(plain.calendarID, "folder:home");
    EXPECT_EQ(plain.color, "#30D158");
    EXPECT_EQ(plain.start, single.start);
    EXPECT_FALSE(plain.repeating || plain.allDay || plain.rule || plain.seriesStart);

    // Strips the event of what a calendar may leave out. An empty title becomes a placeholder, an
    // event without a calendar gets empty names and a grey, and an empty identifier becomes no
    // value, so that a link never holds an empty string as its event identifier.
    EventStoreEvent bare = single;
    bare.calendar = EventStoreCalendar();
    bare.title.clear();
    bare.eventIdentifier.clear();
    bare.isAllDay = true;
    bare.start = at("2026-07-02T10:00:00Z");
    const SpecialDayOccurrence untitled = SpecialDaysSource::makeOccurrence(bare, bare, context);
    EXPECT_EQ(untitled.title, "Untitled");
    EXPECT_EQ(untitled.calendar, "");
    EXPECT_EQ(untitled.calendarID, "");
    EXPECT_EQ(untitled.color, "#8E8E93");
    EXPECT_FALSE(untitled.eventID.has_value());
    EXPECT_TRUE(untitled.allDay);
    // An all-day start is moved to midnight of its day in the context's calendar: 10:00 UTC on 2
    // July is noon in Berlin, so the day begins at 00:00 with the summer offset of two hours.
    EXPECT_EQ(untitled.start, at("2026-07-02T00:00:00+02:00"));

    // The repeat is judged on the series' first start; a rule without an equivalent still repeats.
    EventStoreEvent series = single;
    series.start = at("2026-01-30T18:00:00Z");
    // Two rules on one event, of which the first is the one converted. The start, 19:00 on Friday
    // 30 January in Berlin, fits the last-Friday rule; the November start of the occurrence, a
    // Thursday, would not.
    series.recurrenceRules = {rule(RecurrenceFrequency::monthly, 1, {{6, -1}}), rule(RecurrenceFrequency::daily)};
    const SpecialDayOccurrence monthly = SpecialDaysSource::makeOccurrence(single, series, context);
    EXPECT_TRUE(monthly.repeating);
    EXPECT_EQ(monthly.rule, SpecialDayRepeats::month);
    EXPECT_EQ(monthly.monthDay, SpecialDayMonthDay::lastWeekday);
    EXPECT_EQ(monthly.seriesStart, series.start);
    // The occurrence keeps its own start next to the series' start, since a day that follows one
    // occurrence needs the former and a day that follows all of them the latter.
    EXPECT_EQ(monthly.start, single.start);
    // With the daily rule in front there is no equivalent, and the monthly rule behind it is not
    // tried. The occurrence still counts as repeating, and the month day falls back to the plain
    // date.
    std::swap(series.recurrenceRules[0], series.recurrenceRules[1]);
    const SpecialDayOccurrence daily = SpecialDaysSource::makeOccurrence(single, series, context);
    EXPECT_TRUE(daily.repeating);
    EXPECT_FALSE(daily.rule.has_value());
    EXPECT_EQ(daily.monthDay, SpecialDayMonthDay::date);
    EXPECT_EQ(daily.seriesStart, series.start);
}

// Turns each occurrence into its title, date and, unless it is all-day, clock time in Berlin, such
// as "Concert 2026-11-05 20:00". Lists can then be compared as text, and a failure shows what was
// found.
QStringList occurrenceTitles(const QList<SpecialDayOccurrence>& occurrences) {
    QStringList titles;
    for (const SpecialDayOccurrence& occurrence : occurrences)
        titles.append(occurrence.title + QLatin1Char(' ') + SpecialDay::key(occurrence.start, berlin) +
                      (occurrence.allDay ? QString() : QLatin1Char(' ') + SpecialDay::timeKey(occurrence.start, berlin)));
    return titles;
}

TEST(SpecialDayOccurrenceTest, TheOccurrencesOfALinkedEvent) {
    Fixture fixture;
    const SpecialDaysSource source = fixture.source();
    const WidgetDataContext context = contextAt(nowText);
    // Every call runs the lookup afresh with the same fixed time, so the cases do not depend on
    // one another.
    const auto occurrences = [&](const SpecialDay& day) { return runTask(source.linkOccurrences(day, context)); };

    struct Case {
        const char* name;
        SpecialDay day;
        QStringList expected;
    };
    // The event identifier is tried first and the external one is the fallback, as the old-id case
    // shows. A cancelled one-off event is still found, unlike a cancelled occurrence of a series,
    // so its day is not taken for one whose event was deleted.
    const Case cases[] = {
        {"by event identifier", linkedDay("flight-1", std::nullopt), {"Flight to Rome (rebooked) 2026-10-31 14:30"}},
        {"by external identifier", linkedDay(std::nullopt, "concert-9"), {"Concert 2026-11-05 20:00"}},
        {"an unknown event identifier, a known external one", linkedDay("old-id", "concert-9"),
         {"Concert 2026-11-05 20:00"}},
        {"a cancelled one-off event", linkedDay("dentist", std::nullopt), {"Dentist 2026-11-12 09:00"}},
        {"a deleted event", linkedDay("gone-event", "gone-event"), {}},
        {"an identifier that only a to-do carries", linkedDay(std::nullopt, "todo-1"), {}},
        {"neither identifier", linkedDay(std::nullopt, std::nullopt), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(occurrenceTitles(occurrences(c.day)), c.expected) << c.name;

    // A day without a link has no event to look for and gives an empty list, not an error.
    SpecialDay unlinked = linkedDay("flight-1", std::nullopt);
    unlinked.link.reset();
    EXPECT_TRUE(occurrences(unlinked).isEmpty());

    // A repeating event in a window of 400 days either side of the link's day, cancelled
    // occurrences left out.
    fixture.queries = 0;
    // The day is 22 October 2026, so the window runs from 17 September 2025 to 26 November 2027.
    const QList<SpecialDayOccurrence> weekly = occurrences(linkedDay("book-club", std::nullopt));
    EXPECT_EQ(fixture.queries, 1);
    const QStringList titles = occurrenceTitles(weekly);
    EXPECT_TRUE(titles.contains("Book club 2026-10-14 19:00"));
    // This Wednesday is the cancelled occurrence; the one a week earlier shows that the rest of
    // the series stays.
    EXPECT_FALSE(titles.contains("Book club 2026-10-21 19:00"));
    // The series itself begins here, well inside the window, so the lower edge cuts nothing off.
    EXPECT_EQ(titles.first(), "Book club 2026-09-02 19:00");
    EXPECT_EQ(titles.last(), "Book club 2027-11-24 19:00");  // 22 October 2027, 12:00 + 400 days
    // Each occurrence carries the repeat and first start of the whole series, so any one of them
    // is enough to make a day that follows it.
    EXPECT_TRUE(std::all_of(weekly.begin(), weekly.end(), [](const SpecialDayOccurrence& o) {
        return o.repeating && o.rule == SpecialDayRepeats::week && o.seriesStart == at("2026-09-02T19:00:00+02:00");
    }));

    // Following every time: from 366 days back to 400 days ahead of now.
    const QList<SpecialDayOccurrence> yearly = occurrences(linkedDay("birthday-anna", std::nullopt, "2026-06-12", true));
    // The window now runs from 19 October 2025 to 24 November 2027, whatever the link's date.
    // Centred on 12 June 2026 it would reach back to 8 May 2025 and add the birthday of that year.
    EXPECT_EQ(occurrenceTitles(yearly), QStringList({"Anna's birthday 2026-06-12", "Anna's birthday 2027-06-12"}));
    const QList<SpecialDayOccurrence> rent = occurrences(linkedDay("rent", std::nullopt, "2026-09-25", true));
    // Twelve last Fridays in 2026 and ten in 2027. The next one, 26 November 2027, falls two days
    // after the window's end.
    EXPECT_EQ(rent.size(), 22);
    EXPECT_EQ(occurrenceTitles(rent).first(), "Rent due 2026-01-30");
    EXPECT_EQ(occurrenceTitles(rent).last(), "Rent due 2027-10-29");
}

// Covers the list that a picker shows: what it holds, how it is ordered and how few requests it
// takes to build.
TEST(SpecialDayOccurrenceTest, EveryOccurrenceOfASpan) {
    Fixture fixture;
    const SpecialDaysSource source = fixture.source();
    const WidgetDataContext context = contextAt(nowText);

    // The picker's span of 733 days is one query; one series lookup per repeating event.
    const QList<SpecialDayOccurrence> picked =
        runTask(source.occurrences(context.startOfDay(-366), context.startOfDay(367), context));
    EXPECT_EQ(fixture.queries, 1);
    // A series is looked up once however many of its occurrences lie in the span; a lookup for
    // each weekly book club evening would make this count grow with the span.
    EXPECT_EQ(fixture.lookups, 3);  // the birthday, the rent and the book club
    EXPECT_TRUE(std::is_sorted(picked.begin(), picked.end(),
                               [](const auto& a, const auto& b) { return a.start < b.start; }));
    const QStringList titles = occurrenceTitles(picked);
    // Equal starts by title in code-point order; no title reads "Untitled"; cancelled ones left out.
    const qsizetype zed = titles.indexOf("Zed 2026-12-01 10:00");
    ASSERT_GE(zed, 0);
    // An uppercase Z comes before a lowercase a by code point, so an order that ignores case or
    // follows a locale would swap these two.
    EXPECT_EQ(titles.at(zed + 1), "alpha 2026-12-01 10:00");
    EXPECT_TRUE(titles.contains("Untitled 2026-12-02 10:00"));
    // The cancelled dentist visit is not offered here, although a day already linked to it still
    // finds it through linkOccurrences.
    EXPECT_FALSE(titles.contains("Dentist 2026-11-12 09:00"));
    EXPECT_FALSE(titles.contains("Book club 2026-10-21 19:00"));
    const auto rent = std::find_if(picked.begin(), picked.end(), [](const auto& o) { return o.title == "Rent due"; });
    ASSERT_NE(rent, picked.end());
    EXPECT_EQ(rent->monthDay, SpecialDayMonthDay::lastWeekday);
    // The rent is all-day, so its series starts at midnight in Berlin, with the winter offset of
    // one hour.
    EXPECT_EQ(rent->seriesStart, at("2026-01-30T00:00:00+01:00"));

    // Seven years in three queries; the trip across the first chunk's end is listed once.
    fixture.queries = 0;
    // A long span is split into chunks that are queried one after another. An event lasting over
    // the border between two chunks overlaps both, so it has to be dropped the second time.
    const QList<SpecialDayOccurrence> years =
        runTask(source.occurrences(at("2024-01-01T00:00:00+01:00"), at("2031-01-01T00:00:00+01:00"), context));
    EXPECT_EQ(fixture.queries, 3);
    EXPECT_EQ(occurrenceTitles(years).count("New Year trip 2026-12-31"), 1);
    // A count of exactly one also shows that removing repeats from the chunks does not swallow an
    // occurrence of a series.
    EXPECT_EQ(occurrenceTitles(years).count("Anna's birthday 2027-06-12"), 1);

    fixture.queries = 0;
    // An empty span and one that ends before it starts both give an empty list without asking the
    // store.
    EXPECT_TRUE(runTask(source.occurrences(context.now, context.now, context)).isEmpty());
    EXPECT_TRUE(runTask(source.occurrences(context.now, context.startOfDay(-1), context)).isEmpty());
    EXPECT_EQ(fixture.queries, 0);
    for (const EventStoreAccess access : {EventStoreAccess::notDetermined, EventStoreAccess::denied, EventStoreAccess::writeOnly}) {
        // Write-only access counts as no access here, since it does not allow events to be read.
        Fixture without(access);
        EXPECT_TRUE(runTask(without.source().occurrences(context.startOfDay(-366), context.startOfDay(367), context)).isEmpty());
    }
}

// MARK: - The source

TEST(SpecialDaysSourceTest, LinkedDaysFollowTheirEvents) {
    Fixture fixture;
    // The days as they stand in the file, against which the loaded ones are compared below.
    const QList<SpecialDay> stored = fixture.source().days().load();
    ASSERT_EQ(stored.size(), 9);
    const QList<SpecialDay> days = loaded(fixture.source()).days;
    ASSERT_EQ(days.size(), stored.size());
    // Resolving keeps the number and order of the days, even for those whose event is gone.
    for (qsizetype index = 0; index < days.size(); ++index) EXPECT_EQ(days[index].id, stored[index].id);

    const SpecialDay& trip = dayWithID(days, "trip");
    EXPECT_EQ(trip.date, "2026-10-31");
    EXPECT_EQ(trip.time, "14:30");
    // The trip takes over the event's new title along with its new date and time.
    EXPECT_EQ(trip.name, "Flight to Rome (rebooked)");
    EXPECT_EQ(trip.link->calendar, "Travel");
    EXPECT_EQ(trip.link->date, "2026-10-31");
    EXPECT_FALSE(trip.link->missing);

    const SpecialDay& concert = dayWithID(days, "concert");
    EXPECT_EQ(concert.date, "2026-11-05");
    // The concert follows its event's date but keeps a name of its own and stays without a time,
    // while the link still records the event's 20:00. It was found by its external identifier, and
    // resolving does not add an event identifier.
    EXPECT_EQ(concert.name, "Our concert");
    EXPECT_FALSE(concert.time.has_value());
    EXPECT_EQ(concert.link->time, "20:00");
    EXPECT_FALSE(concert.link->eventID.has_value());

    const SpecialDay& anna = dayWithID(days, "anna");
    // A day that follows a yearly series takes the date of its first start, from which the years
    // can be counted, not that of the next birthday.
    EXPECT_EQ(anna.date, "1990-06-12");
    EXPECT_EQ(anna.repeats, SpecialDayRepeats::year);
    EXPECT_EQ(anna.name, "Anna's birthday");
    EXPECT_FALSE(anna.link->time.has_value());

    const SpecialDay& rent = dayWithID(days, "rent");
    EXPECT_EQ(rent.date, "2026-01-30");
    EXPECT_EQ(rent.repeats, SpecialDayRepeats::month);
    EXPECT_EQ(rent.monthDay, SpecialDayMonthDay::lastWeekday);

    // Followed once: the occurrence nearest the link's day, the cancelled one skipped.
    const SpecialDay& book = dayWithID(days, "book");
    // The cancelled evening of 21 October is passed over for the one a week later. Following a
    // single occurrence also leaves the day without a repeat, although its event has one.
    EXPECT_EQ(book.date, "2026-10-28");
    EXPECT_EQ(book.time, "19:00");
    EXPECT_EQ(book.repeats, SpecialDayRepeats::never);

    EXPECT_EQ(dayWithID(days, "dentist").date, "2026-11-12");
    // A cancelled event still exists, so its day stays linked.
    EXPECT_FALSE(dayWithID(days, "dentist").link->missing);

    // Comparing the whole day proves that the missing flag is the only change: name, date and the
    // rest of the link stay as stored.
    for (const char* id : {"gone", "chore"}) {
        SpecialDay expected = dayWithID(stored, id);
        expected.link->missing = true;
        EXPECT_EQ(dayWithID(days, id), expected) << id;
    }
    EXPECT_EQ(dayWithID(days, "together"), dayWithID(stored, "together"));

    // One day at a time, as the special-days screens ask.
    const QList<SpecialDay> one =
        runTask(fixture.source().resolveDays({dayWithID(stored, "trip")}, contextAt(nowText)));
    ASSERT_EQ(one.size(), 1);
    // Resolving a day alone must give the same result as loading it among the others.
    EXPECT_EQ(one.first(), trip);
}

TEST(SpecialDaysSourceTest, WithoutFullAccessLinkedDaysPassUnchanged) {
    for (const EventStoreAccess access : {EventStoreAccess::notDetermined, EventStoreAccess::restricted,
                                          EventStoreAccess::denied, EventStoreAccess::writeOnly}) {
        Fixture fixture(access);
        const SpecialDaysSource source = fixture.source();
        // The linked days come back without being marked missing: a store that may not be read
        // says nothing about whether an event still exists.
        EXPECT_EQ(loaded(source).days, source.days().load()) << rawValue(access).toStdString();
        // The source reports itself authorized whatever the calendar access is, because stored
        // days can be shown without it.
        EXPECT_EQ(runTask(source.loadAuthorization()), WidgetDataAuthorization::authorized);
        EXPECT_EQ(runTask(source.requestAuthorization()), WidgetDataAuthorization::authorized);
        EXPECT_EQ(fixture.queries + fixture.lookups, 0);
    }

    // Days without links never reach the store.
    Fixture fixture;
    // Full access this time, so the zero counts below come from the absent links and not from a
    // refused store.
    QList<SpecialDay> unlinked = fixture.source().days().load();
    for (SpecialDay& day : unlinked) day.link.reset();
    EXPECT_EQ(runTask(fixture.source().resolveDays(unlinked, contextAt(nowText))), unlinked);
    EXPECT_EQ(fixture.queries + fixture.lookups, 0);
}

TEST(SpecialDaysSourceTest, MissingOrUnreadableFilesGiveNoDays) {
    QTemporaryDir folder;
    const QString path = folder.filePath("days.json");
    Fixture fixture;
    // Nothing has been written at this path yet, so this is the case of a missing file; the next
    // line is the case of no path at all.
    EXPECT_TRUE(loaded(fixture.source(path)).days.isEmpty());
    EXPECT_TRUE(loaded(fixture.source(std::nullopt)).days.isEmpty());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // JSON cut off in the middle, as an interrupted write could leave it.
    file.write("{\"days\": [ not json");
    file.close();
    const SpecialDaysData data = loaded(fixture.source(path));
    EXPECT_TRUE(data.days.isEmpty());
    EXPECT_TRUE(fixture.source().moments(data, contextAt(nowText)).isEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Reading must not replace or repair a file it can't parse, as that would destroy days which
    // might still be recovered by hand.
    EXPECT_EQ(file.readAll(), "{\"days\": [ not json");
    // No backup or temporary file appears next to it either.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({"days.json"}));
}

// Berlin's clocks jump from 02:00 to 03:00 on 28 March 2027, so the 48 hours looked ahead from
// noon on the 27th end at 13:00 on the 29th.
TEST(SpecialDaysSourceTest, MomentsAcrossASpringForwardNight) {
    Fixture fixture;
    const WidgetDataContext context = contextAt("2027-03-27T12:00:00+01:00");
    // Sets no more than date, time and counting direction, the fields that the cases differ in.
    const auto timed = [](const char* date, std::optional<QString> time, SpecialDayCounts counts = SpecialDayCounts::until) {
        SpecialDay day;
        day.date = QString::fromLatin1(date);
        day.time = std::move(time);
        day.counts = counts;
        return day;
    };
    // Four of the eleven days give a moment. Left out are the one counting since its date, the
    // ones without a readable date or time, and the one already past. Both ends are exclusive: a
    // time equal to now is dropped, and so is one exactly 48 hours later, while 12:59 is kept.
    const SpecialDaysData data{{
        timed("2027-03-28", QStringLiteral("02:30")),  // inside the gap: its end
        timed("2027-03-28", QStringLiteral("07:40")),
        timed("2027-03-28", QStringLiteral("07:40")),  // not made unique
        timed("2027-03-28", QStringLiteral("07:40"), SpecialDayCounts::since),
        timed("2027-03-28", std::nullopt),
        timed("2027-03-28", QStringLiteral("25:00")),
        timed("someday", QStringLiteral("07:40")),
        timed("2027-03-27", QStringLiteral("12:00")),  // now
        timed("2027-03-29", QStringLiteral("12:59")),
        timed("2027-03-29", QStringLiteral("13:00")),  // now + 48 hours
        timed("2027-03-26", QStringLiteral("20:00")),
    }};
    // 02:30 does not exist that night and becomes 03:00 in summer time. The two equal times of
    // 07:40 both stay in the list.
    EXPECT_EQ(fixture.source().moments(data, context),
              QList<Instant>({at("2027-03-28T03:00:00+02:00"), at("2027-03-28T07:40:00+02:00"),
                              at("2027-03-28T07:40:00+02:00"), at("2027-03-29T12:59:00+02:00")}));

    // The day is read in the device's calendar, the clock set in the draw's: noon of 28 March on
    // Kiritimati is still 27 March in Berlin.
    DeviceCalendar kiritimati(WidgetCalendar(QCalendar(), QTimeZone(QByteArray("Pacific/Kiritimati")), 2));
    // Noon on the 28th at UTC+14 is 22:00 UTC on the 27th, or 23:00 in Berlin. Setting the clock
    // to 18:00 on that Berlin day gives a moment on the 27th, six hours after now.
    EXPECT_EQ(fixture.source().moments(SpecialDaysData{{timed("2027-03-28", QStringLiteral("18:00"))}}, context),
              QList<Instant>({at("2027-03-27T18:00:00+01:00")}));
}

TEST(SpecialDaysSourceTest, SamplesDescriptorAndPayload) {
    Fixture fixture;
    const WidgetDataContext context = contextAt(nowText);
    // The sample is made without the days file, although this fixture's source has one.
    const SpecialDaysData sample = fixture.source().sample(context);
    QStringList ids;
    for (const SpecialDay& day : sample.days) ids.append(day.id);
    EXPECT_EQ(ids, QStringList({"trip", "mila", "rent", "together"}));
    EXPECT_EQ(sample.days[0].name, "Trip to Valmora");
    EXPECT_EQ(sample.days[0].date, "2026-11-01");
    EXPECT_EQ(sample.days[0].added, "2026-09-30");
    EXPECT_EQ(sample.days[0].link->title, "Trip to Valmora");
    EXPECT_EQ(sample.days[0].link->time, "07:40");
    EXPECT_EQ(sample.days[1].name, "Mila");
    EXPECT_EQ(sample.days[1].born, 2021);
    EXPECT_EQ(sample.days[2].date, "2026-10-08");
    EXPECT_EQ(sample.days[3].date, "2023-07-03");
    for (const SpecialDay& day : sample.days) {
        EXPECT_EQ(day.weight, "semibold");
        EXPECT_FALSE(day.icon.has_value());
    }

    // Without a file the static sample; with one the stored days, not brought up to date.
    EXPECT_EQ(fixture.source(std::nullopt).configuredSample(context), sample);
    // Linked days are compared with the file as stored, so a preview can show dates that a full
    // load would have changed.
    EXPECT_EQ(fixture.source().configuredSample(context).days, fixture.source().days().load());
    // Covers every call above: neither kind of sample touches the event store.
    EXPECT_EQ(fixture.queries + fixture.lookups, 0);

    const WidgetDataDescriptor descriptor = fixture.source().descriptor();
    EXPECT_EQ(descriptor.title, "Special days");
    EXPECT_FALSE(descriptor.options.has_value());
    EXPECT_TRUE(descriptor.actions.isEmpty());
    EXPECT_EQ(descriptor.notes.size(), 5);
    // Both the sample and really loaded days must satisfy the published schema and survive a round
    // trip through JSON, so a field added to one side alone shows up here.
    for (const SpecialDaysData& payload : {sample, loaded(fixture.source())}) {
        EXPECT_EQ(SpecialDaysData::schema().validate(payload), QStringList());
        EXPECT_EQ(SpecialDaysData::fromJson(payload.toJson()), payload);
    }
    // An object without its fields is refused and not read as an empty list of days.
    EXPECT_FALSE(SpecialDaysData::fromJson(QJsonObject{}).has_value());
    EXPECT_EQ(fixture.source().changeNotifications(), QStringList({"EventStoreChanged"}));

    // The descriptor lists no actions, so even a well-formed action under the source's own name is
    // refused, with an error that quotes it in full.
    const Result<void> refused =
        runTask(fixture.source().perform(*WidgetAction::parse(QStringLiteral("specialDays.open:trip")), context,
                                         CancellationToken()));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message, "Unsupported action 'specialDays.open:trip'");
    // Parts are not looked at.
    EXPECT_EQ(*runTask(fixture.source().load({QStringLiteral("days")}, context, CancellationToken())),
              loaded(fixture.source()));
}

// The days of a calendars folder change on disk: a rebooked event moves its day, a removed
// calendar leaves the days it held missing.
TEST(SpecialDaysSourceTest, DaysFollowEventsFromCalendarFiles) {
    // Declared ahead of the fixture so that the folder is removed after the store that reads it is
    // gone.
    QTemporaryDir folder;
    const QString calendar = folder.filePath(QStringLiteral("family.ics"));
    // Works on a copy, because the test replaces and deletes the calendar file.
    ASSERT_TRUE(QFile::copy(QStringLiteral(WIDGETDATAKIT_FIXTURES "/calendars/family.ics"), calendar));
    Fixture fixture(EventStoreAccess::fullAccess, folder.path());
    // No days file is needed: the days are made from occurrences below and handed to resolveDays
    // directly.
    const SpecialDaysSource source = fixture.source(std::nullopt);
    const WidgetDataContext context = contextAt("2026-10-20T12:00:00Z");
    // Asks again on each call, for the whole of 2026 in UTC.
    const auto fetched = [&] {
        return runTask(source.occurrences(at("2026-01-01T00:00:00Z"), at("2027-01-01T00:00:00Z"), context));
    };

    const QList<SpecialDayOccurrence> occurrences = fetched();
    ASSERT_EQ(occurrences.size(), 2);
    const auto birthday = std::find_if(occurrences.begin(), occurrences.end(),
                                       [](const auto& o) { return o.eventID == QStringLiteral("birthday-anna"); });
    ASSERT_NE(birthday, occurrences.end());
    // Makes a day the way a picked event would become one. The occurrence lies in 2026, but
    // following the series gives the first birthday in 1990.
    const SpecialDay anna = SpecialDay::following(*birthday, true, context.now, berlin);
    EXPECT_EQ(anna.date, "1990-06-12");
    EXPECT_FALSE(anna.time.has_value());
    EXPECT_EQ(anna.repeats, SpecialDayRepeats::year);
    EXPECT_EQ(anna.symbol, "birthday.cake.fill");  // from the calendar's name
    EXPECT_EQ(anna.color, "#FF375F");
    EXPECT_EQ(anna.link->calendar, "Family Birthdays");

    const auto flight = std::find_if(occurrences.begin(), occurrences.end(),
                                     [](const auto& o) { return o.eventID == QStringLiteral("flight-1"); });
    ASSERT_NE(flight, occurrences.end());
    const SpecialDay trip = SpecialDay::following(*flight, true, context.now, berlin);
    EXPECT_EQ(trip.date, "2026-10-29");
    EXPECT_EQ(trip.time, "10:00");
    EXPECT_EQ(trip.symbol, "airplane");
    EXPECT_FALSE(trip.link->every);  // a one-off event has no series to follow

    // The event is rebooked in the calendar file.
    QFile::remove(calendar);
    // QFile::copy does not overwrite an existing file, so the old calendar had to be removed
    // first.
    ASSERT_TRUE(QFile::copy(QStringLiteral(WIDGETDATAKIT_FIXTURES "/family-moved.ics"), calendar));
    // The same source and store are used without a call to reload, so the new file has to be
    // noticed by the store itself.
    const QList<SpecialDay> rebooked = runTask(source.resolveDays({trip, anna}, context));
    EXPECT_EQ(rebooked[0].date, "2026-10-31");
    EXPECT_EQ(rebooked[0].time, "14:30");
    EXPECT_EQ(rebooked[0].name, "Flight to Rome (rebooked)");
    // The birthday is resolved in the same call and is not affected by the rebooked flight.
    EXPECT_EQ(rebooked[1].date, "1990-06-12");

    // The calendar is gone: both days are marked missing and keep what they had.
    QFile::remove(calendar);
    // Starts from the rebooked days, so the date kept is the last one known, 31 October, and not
    // the 29th of the first booking.
    const QList<SpecialDay> gone = runTask(source.resolveDays(rebooked, context));
    EXPECT_TRUE(gone[0].link->missing);
    EXPECT_EQ(gone[0].date, "2026-10-31");
    EXPECT_TRUE(gone[1].link->missing);
}

}  // namespace special_days_source_test
