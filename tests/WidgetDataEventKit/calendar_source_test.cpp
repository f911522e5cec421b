/*
 * Checks how a CalendarSource turns stored events into the widget's payload: the window, the named
 * lists and day summaries, access, samples and refresh moments. Most tests build a Fixture, take a
 * source from it and load with a context fixed at `nowText`, so results do not depend on the
 * clock. The Fixture and its backend share one query counter, which lets a test pin how many event
 * queries a load costs. Where exact event times matter, tests skip the store and hand their own
 * events to `payload`, `moments` or `sampleMonthEvents`.
 */
#include "WidgetDataEventKit/calendar_source.h"

#include "WidgetDataKit/named_queries.h"
#include "WidgetDataKit/schema.h"
#include "platform/defaults/access_grants.h"
#include "platform/eventstore/event_store.h"
#include "tests/WidgetDataEventKit/counting_backend.h"
#include "tests/WidgetDataEventKit/event_fixtures.h"
#include "tests/support/run_task.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>

namespace calendar_source_test {

using namespace event_fixtures;

// The backend holds a reference to `queries`, so the counter is declared before the store and
// destroyed after it. Sources made here are given the same store, so keep the fixture alive for as
// long as one of them loads.
struct Fixture {
    std::atomic<int> queries{0};
    std::shared_ptr<EventStore> store = std::make_shared<EventStore>(QList<EventStoreBackend*>{new CountingBackend(QStringLiteral(CALENDAR_FIXTURES), queries)});

    // Sets the status directly, without a prompt. Only events get it; reminder access stays as the
    // store has it.
    explicit Fixture(EventStoreAccess access = EventStoreAccess::fullAccess) {
        store->setAuthorizationStatus(EventStoreEntityType::event, access);
    }

    // `calendars` has three meanings: no value lets every calendar through, an empty set lets none
    // through, and a filled set limits the payload's `events` to those identifiers.
    CalendarSource source(QMap<QString, CalendarListQuery> lists = {}, QMap<QString, CalendarDaysQuery> days = {},
                          std::optional<QSet<QString>> calendars = std::nullopt) const {
        CalendarSource::Configuration configuration;
        // The window runs from the start of the week to the later of the week's end and the end of
        // the third day after today.
        configuration.range = CalendarSource::Configuration::weekThrough(3);
        configuration.meetingLinks = MeetingLinkDetector(MeetingLinkDetector::defaultHosts());
        configuration.calendarIdentifiers = std::move(calendars);
        configuration.lists = std::move(lists);
        configuration.days = std::move(days);
        return CalendarSource(QStringLiteral("calendar"), std::move(configuration), store);
    }

    // Finds the identifier by title because the backend assigns it. Without a match the result is
    // an empty string, which a caller has to check before using it as a filter.
    QString calendarID(const QString& title) const {
        for (const EventStoreCalendar& calendar : runTask(store->calendars(EventStoreEntityType::event)))
            if (calendar.title == title) return calendar.calendarIdentifier;
        return {};
    }
};

// A failed load is recorded as a test failure and replaced by an empty payload, so the caller can
// go on without reading a result that is not there.
CalendarData loaded(const CalendarSource& source, const WidgetDataContext& context) {
    Result<CalendarData> result = runTask(source.load(context, CancellationToken()));
    EXPECT_TRUE(result.has_value());
    return result ? *result : CalendarData();
}

// Keeps the order of the events, so comparing with a list of titles checks sorting as well as
// content.
QStringList titles(const QList<CalendarEvent>& events) {
    QStringList found;
    for (const CalendarEvent& event : events) found.append(event.title);
    return found;
}

// Leaves the last four settings unset, so a test using it depends on just the range and the day
// count.
CalendarListQuery listQuery(CalendarListQuery::Range range, std::optional<qint64> days = std::nullopt) {
    return CalendarListQuery(range, days, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

// Thursday 17 December 2026, 10:30 in Berlin.
constexpr auto nowText = "2026-12-17T10:30:00+01:00";

TEST(CalendarSourceTest, WindowAndEventsForBothFirstWeekdays) {
    struct Case {
        int firstWeekday;
        const char* from;
    };
    // Each case gets a new fixture, so its query count starts at zero again.
    for (const Case& c : {Case{2, "2026-12-14T00:00:00+01:00"}, Case{1, "2026-12-13T00:00:00+01:00"}}) {
        Fixture fixture;
        const CalendarData data = loaded(fixture.source(), contextAt(nowText, "Europe/Berlin", c.firstWeekday));
        EXPECT_EQ(data.from, ms(c.from)) << c.firstWeekday;
        // Both cases end on the same day for different reasons. A Monday week ends at midnight on
        // the 21st. A Sunday week would end on the 20th, but the 17th plus three more days runs to
        // the 21st, and the later end wins.
        EXPECT_EQ(data.to, ms("2026-12-21T00:00:00+01:00"));
        // The Wednesday standup is excluded, Friday's moved to 14:00, the cancelled dinner is
        // dropped, the zero-length ping stays, next Monday's standup starts at `to`.
        EXPECT_EQ(titles(data.events),
                  QStringList({"Standup", "Review", "Ping", "Standup", "Holiday prep"}));
        // Two events are titled Standup, so the title alone cannot tell the moved one; its start
        // does.
        EXPECT_EQ(data.events[3].start, ms("2026-12-18T14:00:00+01:00"));
        EXPECT_TRUE(data.events[4].allDay);
        // An all-day event starts at midnight in the context's time zone, here Berlin, not at
        // midnight UTC.
        EXPECT_EQ(data.events[4].start, ms("2026-12-19T00:00:00+01:00"));
        // Without configured queries the keys are left out of the JSON altogether, not written as
        // empty objects.
        EXPECT_FALSE(data.toJson().contains("lists"));
        EXPECT_FALSE(data.toJson().contains("days"));
        EXPECT_EQ(fixture.queries, 1);
    }
}

// Calls the range function by itself, with no store or events involved.
TEST(CalendarSourceTest, SaturdayWindowReachesIntoNextWeek) {
    const DateInterval window =
        CalendarSource::Configuration::weekThrough(3)(contextAt("2026-12-19T12:00:00+01:00"));
    EXPECT_EQ(window.start.millisecondsSince1970(), ms("2026-12-14T00:00:00+01:00"));
    // Saturday the 19th plus three days is the 22nd, so the window closes at midnight on the 23rd,
    // two days after the week's own end.
    EXPECT_EQ(window.end.millisecondsSince1970(), ms("2026-12-23T00:00:00+01:00"));
    const DateInterval monday = CalendarSource::Configuration::weekThrough(3)(contextAt("2026-12-14T08:00:00+01:00"));
    // From Monday the 14th three more days reach only the 17th, so the end of the week decides.
    EXPECT_EQ(monday.end.millisecondsSince1970(), ms("2026-12-21T00:00:00+01:00"));
}

TEST(CalendarSourceTest, ListsAndSummariesInOneQueryOverEveryCalendar) {
    Fixture fixture;
    const QString work = fixture.calendarID("Work");
    ASSERT_FALSE(work.isEmpty());
    // The Work filter is meant for `events` alone. The lists and the month name no calendars of
    // their own and therefore cover them all.
    const CalendarSource source = fixture.source(
        {{"recent", listQuery(CalendarListQuery::Range::lastDays, 14)}, {"next", listQuery(CalendarListQuery::Range::upcoming)}},
        {{"month", CalendarDaysQuery(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt)}},
        QSet<QString>{work});
    // Reset after the identifier lookup, so that the count covers the load alone.
    fixture.queries = 0;
    const CalendarData data = loaded(source, contextAt(nowText));
    // One query has to feed the window, both lists and the month, so it must span more than the
    // window and more than the Work calendar, with each part cut from its result.
    EXPECT_EQ(fixture.queries, 1);
    // `events` keep to the window and the Work calendar; the lists see Home too.
    EXPECT_EQ(titles(data.events), QStringList({"Review"}));
    EXPECT_EQ(data.from, ms("2026-12-14T00:00:00+01:00"));
    // Both members are optional and are dereferenced below, so the test has to stop here if one is
    // missing.
    ASSERT_TRUE(data.lists && data.days);
    EXPECT_TRUE(titles(data.lists->value("recent").events).contains("Old meeting"));
    EXPECT_TRUE(titles(data.lists->value("next").events).contains("Planning"));
    for (const CalendarList& list : *data.lists) EXPECT_FALSE(titles(list.events).contains("Cancelled dinner"));
    // Copied into a local first: both iterators of the search must come from the same list, and
    // that list must outlive them.
    const QList<CalendarDay> days = data.days->value("month").days;
    const auto day17 = std::find_if(days.begin(), days.end(), [](const CalendarDay& d) { return d.day == "2026-12-17"; });
    ASSERT_NE(day17, days.end());
    EXPECT_EQ(day17->count, 2);  // Review and Ping; the cancelled dinner is not counted

    // The lists' moving bounds are not compared.
    const CalendarData steady = source.comparable(data);
    for (const CalendarList& list : *steady.lists) EXPECT_FALSE(list.from || list.to);
    // Only the bounds are cleared; the events stay, so a real change still makes two payloads
    // differ.
    EXPECT_EQ(steady.events, data.events);
}

TEST(CalendarSourceTest, PageCopyKeepsTheProblemsOfItsQueries) {
    // The manifest reader codes each query with its problems; the page's copy reads them back.
    const QJsonObject options = QJsonDocument::fromJson(R"({
        "lists": {"odd": {"range": "soon"}, "long": {"range": "today", "days": 3}, "next": {"limit": 2}},
        "days": {"wide": {"pad": 99}, "month": {}}
    })").object();
    const NamedQueries<CalendarListQuery> lists = CalendarListQuery::manifestLists(options);
    const NamedQueries<CalendarDaysQuery> days = CalendarDaysQuery::manifestDays(options);
    // Each query is coded as its own JSON together with its problems, under the name it has in the
    // manifest.
    QJsonObject codedLists, codedDays;
    for (auto entry = lists.queries.cbegin(); entry != lists.queries.cend(); ++entry)
        codedLists.insert(entry.key(), codedNamedQuery(entry->toJson(), entry->problems));
    for (auto entry = days.queries.cbegin(); entry != days.queries.cend(); ++entry)
        codedDays.insert(entry.key(), codedNamedQuery(entry->toJson(), entry->problems));

    Fixture fixture;
    // The source it starts from has no queries, so whatever the copy's configuration holds came
    // out of the coded objects.
    const CalendarSource copy =
        fixture.source().withCodedQueries({{QStringLiteral("lists"), codedLists}, {QStringLiteral("days"), codedDays}});
    EXPECT_EQ(copy.configuration().lists, lists.queries);
    EXPECT_EQ(copy.configuration().days, days.queries);
    // Makes sure there is a problem text at all before the payload's text is compared with it.
    ASSERT_FALSE(lists.queries.value("odd").problems.isEmpty());

    const CalendarData data = loaded(copy, contextAt(nowText));
    ASSERT_TRUE(data.lists && data.days);
    const CalendarList odd = data.lists->value("odd");
    EXPECT_TRUE(odd.events.isEmpty());
    // A query with problems does not fail the load. Its list comes back empty and carries the
    // problem texts joined by spaces.
    EXPECT_EQ(odd.problem, lists.queries.value("odd").problems.join(QLatin1Char(' ')));
    EXPECT_TRUE(data.lists->value("long").problem.has_value());
    EXPECT_FALSE(data.lists->value("next").problem.has_value());
    EXPECT_TRUE(data.days->value("wide").problem.has_value());
    EXPECT_FALSE(data.days->value("month").problem.has_value());
}

// An empty set must not be read as "no filter", which is what a missing set means.
TEST(CalendarSourceTest, EmptyCalendarSetGivesNoEvents) {
    Fixture fixture;
    EXPECT_TRUE(loaded(fixture.source({}, {}, QSet<QString>{}), contextAt(nowText)).events.isEmpty());
    // An identifier that matches no calendar also gives nothing, instead of falling back to all
    // calendars.
    EXPECT_TRUE(loaded(fixture.source({}, {}, QSet<QString>{"folder:none"}), contextAt(nowText)).events.isEmpty());
}

// The window includes its start and excludes its end. An event without length has only its one
// instant to go by, so the one at `from` stays and the one at `to` is dropped.
TEST(CalendarSourceTest, ZeroLengthEventsAtTheWindowBounds) {
    Fixture fixture;
    const CalendarSource source = fixture.source({{"next", listQuery(CalendarListQuery::Range::upcoming)}});
    // The bounds are taken from the request itself, so both events lie exactly on them whatever
    // the window rule is.
    CalendarSource::LoadRequest request = source.loadRequest(contextAt(nowText));
    EventStoreEvent atFrom, atTo;
    atFrom.eventIdentifier = "from";
    atFrom.start = atFrom.end = request.window.start;
    atTo.eventIdentifier = "to";
    atTo.start = atTo.end = request.window.end;
    // Calling `payload` directly keeps the backend's own range filter out of the result.
    const CalendarData data = source.payload(request, {atFrom, atTo}, {}, contextAt(nowText));
    ASSERT_EQ(data.events.size(), 1);
    // A payload id is the event identifier followed by `@` and a suffix, hence the prefix check.
    EXPECT_TRUE(data.events[0].id.startsWith("from@"));
}

TEST(CalendarSourceTest, AccessStates) {
    struct Case {
        EventStoreAccess access;
        WidgetDataAuthorization expected;
    };
    // Write-only access counts as denied, because a widget has to read events.
    for (const Case& c : {Case{EventStoreAccess::notDetermined, WidgetDataAuthorization::notDetermined},
                          Case{EventStoreAccess::restricted, WidgetDataAuthorization::restricted},
                          Case{EventStoreAccess::denied, WidgetDataAuthorization::denied},
                          Case{EventStoreAccess::fullAccess, WidgetDataAuthorization::authorized},
                          Case{EventStoreAccess::writeOnly, WidgetDataAuthorization::denied}}) {
        Fixture fixture(c.access);
        const CalendarSource source = fixture.source();
        EXPECT_EQ(runTask(source.loadAuthorization()), c.expected) << rawValue(c.access).toStdString();
        const QList<EventCalendar> calendars = runTask(source.calendars());
        // The list of calendars to pick from is held back as well, unless access is full.
        EXPECT_EQ(calendars.isEmpty(), c.access != EventStoreAccess::fullAccess);
        if (c.access != EventStoreAccess::fullAccess) {
            fixture.queries = 0;
            // Missing access is not an error: `loaded` expects a result, and that result simply
            // has no events.
            EXPECT_TRUE(loaded(source, contextAt(nowText)).events.isEmpty());
        }
    }
}

TEST(CalendarSourceTest, CalendarsToPickAreSortedByGroup) {
    Fixture fixture;
    const QList<EventCalendar> calendars = runTask(fixture.source().calendars());
    ASSERT_EQ(calendars.size(), 2);
    EXPECT_EQ(calendars[0].name, "Home");  // this computer's calendars first
    EXPECT_EQ(calendars[0].group, "On This Computer");
    EXPECT_EQ(calendars[0].color, "#30D158");
    EXPECT_EQ(calendars[1].name, "Work");
    EXPECT_EQ(calendars[1].group, "Postwise");

    // The fifth value ranks first, so Zulu with 0 leads despite its name. Groups then compare by
    // number, putting Account 9 before Account 10, where plain text order would reverse them. The
    // two names in Account 9 differ only in case, and `a1` comes before `a2`.
    QList<EventCalendar> made{{"b", "Same", "#000000", "Account 10", 1},
                              {"a2", "same", "#000000", "Account 9", 1},
                              {"a1", "Same", "#000000", "Account 9", 1},
                              {"z", "Zed", "#000000", "Zulu", 0}};
    EventCalendar::sort(made);
    QStringList ids;
    for (const EventCalendar& calendar : made) ids.append(calendar.id);
    EXPECT_EQ(ids, QStringList({"z", "a1", "a2", "b"}));
}

TEST(CalendarSourceTest, RequestedAndStoredGrantsSurviveANewStore) {
    // Declared first so that the directory is removed last, after the grants and stores that use
    // files in it.
    QTemporaryDir folder;
    const AccessGrants grants(DefaultsStore::atPath(folder.filePath("defaults.json")));
    Fixture fixture(EventStoreAccess::notDetermined);
    // Without a prompt asking changes nothing and does not fail.
    EXPECT_EQ(runTask(fixture.source().requestAuthorization()), WidgetDataAuthorization::notDetermined);
    // The grants must be attached before the request, so that the answer to the prompt is written
    // to them.
    fixture.store->keepGrantsIn(grants);
    // The lambda is a coroutine and captures nothing, so it has no captured state that could be
    // gone when it runs.
    fixture.store->setAccessPrompt([](EventStoreEntityType) -> QCoro::Task<EventStoreAccess> {
        co_return EventStoreAccess::fullAccess;
    });
    EXPECT_EQ(runTask(fixture.source().requestAuthorization()), WidgetDataAuthorization::authorized);

    // This store has neither a prompt nor a status set by hand, so full access can only come from
    // the stored grants.
    EventStore next(folder.filePath("calendars"));
    next.keepGrantsIn(grants);
    EXPECT_EQ(next.authorizationStatus(EventStoreEntityType::event), EventStoreAccess::fullAccess);
    // Grants are kept per entity type: allowing events says nothing about reminders.
    EXPECT_EQ(next.authorizationStatus(EventStoreEntityType::reminder), EventStoreAccess::notDetermined);
    // Pins the stored key and text, since a later store has to find the grant in this form.
    EXPECT_EQ(grants.grant("calendar"), QString("fullAccess"));
}

// With now at 10:30, `a` gives only its end at 11:00, as its start has passed. The all-day `b`
// gives nothing, and `c` gives 12:00 and 13:00.
TEST(CalendarSourceTest, MomentsAreUniqueTimedInstantsAfterNow) {
    Fixture fixture;
    CalendarData data;
    data.events = {event("a", "2026-12-17T10:00:00+01:00", "2026-12-17T11:00:00+01:00"),
                   event("b", "2026-12-18T00:00:00+01:00", "2026-12-19T00:00:00+01:00", "Work", "#FF0000", true),
                   event("c", "2026-12-17T12:00:00+01:00", "2026-12-17T13:00:00+01:00")};
    CalendarList list;
    // The same event again, as happens when a list overlaps the window; its times must not appear
    // twice.
    list.events = {data.events[2]};
    // The events under `more` count too. The start of `d` coincides with the end of `a`, and 14:00
    // comes from `d` alone.
    list.more = QList<CalendarEvent>{event("d", "2026-12-17T11:00:00+01:00", "2026-12-17T14:00:00+01:00")};
    data.lists = QMap<QString, CalendarList>{{"next", list}};
    QList<double> found;
    for (const Instant moment : fixture.source().moments(data, contextAt(nowText)))
        found.append(moment.millisecondsSince1970());
    EXPECT_EQ(found, QList<double>({ms("2026-12-17T11:00:00+01:00"), ms("2026-12-17T12:00:00+01:00"),
                                    ms("2026-12-17T13:00:00+01:00"), ms("2026-12-17T14:00:00+01:00")}));
}

TEST(CalendarSourceTest, PayloadJsonRoundTripsAndFitsTheSchema) {
    Fixture fixture;
    const CalendarData sample = fixture.source().sample(contextAt(nowText));
    EXPECT_EQ(CalendarData::fromJson(sample.toJson()), sample);
    // `validate` returns the list of mismatches, so an empty list means the payload fits.
    EXPECT_EQ(CalendarData::schema().validate(sample), QStringList());
    QJsonObject missing = sample.toJson();
    // `to` is required: without it reading gives no payload at all, not one with a default end.
    missing.remove("to");
    EXPECT_FALSE(CalendarData::fromJson(missing));
}

TEST(CalendarSourceTest, DescriptorTexts) {
    // The temporary fixture lasts to the end of the statement, which is enough because the
    // descriptor is kept by value.
    const WidgetDataDescriptor descriptor = Fixture().source().descriptor();
    EXPECT_EQ(descriptor.title, "Calendar");
    EXPECT_EQ(descriptor.notes.size(), 7);
    EXPECT_EQ(descriptor.requirements.size(), 1);
    EXPECT_TRUE(descriptor.actions.isEmpty());
    EXPECT_EQ(Fixture().source().changeNotifications(), QStringList({"EventStoreChanged"}));
}

TEST(CalendarSourceTest, SamplePayloads) {
    for (const int firstWeekday : {1, 2}) {
        const WidgetDataContext context = contextAt(nowText, "Europe/Berlin", firstWeekday);
        // Empty query maps must leave `lists` and `days` unset in the sample too.
        const CalendarData base = CalendarSource::samplePayload(context, {}, {});
        EXPECT_FALSE(base.lists || base.days);
        EXPECT_EQ(titles(base.events),
                  QStringList({"Team standup", "Lunch with Maren", "Design review", "Product sync", "Climbing",
                               "Jonas's birthday", "Farmers market", "Dinner at Olive & Thyme", "Dentist"}));
        EXPECT_EQ(base.from, ms(firstWeekday == 2 ? "2026-12-14T00:00:00+01:00" : "2026-12-13T00:00:00+01:00"));
        EXPECT_GE(base.to, ms("2026-12-21T00:00:00+01:00"));
        EXPECT_TRUE(base.events[5].id.startsWith("sample-birthday@"));
        // The id is built from the title's lower-case letters and the start, so "Team standup"
        // becomes `teamstandup`. The start is a double and has to be cast, because
        // `QString::number` would otherwise write it with an exponent.
        EXPECT_EQ(base.events[0].id, "sample-teamstandup@" + QString::number(qint64(base.events[0].start)));
    }
    Fixture fixture;
    const WidgetDataContext context = contextAt(nowText);
    // A source without queries shows demo lists and a demo month here, unlike `samplePayload` with
    // empty maps.
    const CalendarData demo = fixture.source().sample(context);
    ASSERT_TRUE(demo.lists && demo.days);
    EXPECT_EQ(demo.lists->keys(), QStringList({"upNext", "work"}));
    EXPECT_EQ(demo.days->keys(), QStringList({"month"}));
    // `configuredSample` fills only the names that are configured, so no month is added here.
    const CalendarData oneList =
        fixture.source({{"next", listQuery(CalendarListQuery::Range::upcoming)}}).configuredSample(context);
    ASSERT_TRUE(oneList.lists);
    EXPECT_EQ(oneList.lists->keys(), QStringList({"next"}));
    EXPECT_FALSE(oneList.days);
}

TEST(CalendarSourceTest, SampleMonthKeepsOffTakenDays) {
    const WidgetDataContext context = contextAt(nowText);
    const DateInterval december{at("2026-12-01T00:00:00+01:00"), at("2027-01-01T00:00:00+01:00")};
    // The 18th is taken by an event running into the 19th: no trip, nothing on either day.
    const QList<CalendarEvent> existing{event("x", "2026-12-18T20:00:00+01:00", "2026-12-19T01:00:00+01:00"),
                                        event("y", "2026-12-05T10:00:00+01:00", "2026-12-05T11:00:00+01:00")};
    const QList<CalendarEvent> month = CalendarSource::sampleMonthEvents(context, december, existing);
    ASSERT_FALSE(month.isEmpty());
    for (const CalendarEvent& event : month) {
        // The day has to be taken in Berlin time. Midnight there on the 18th is 23:00 UTC on the
        // 17th, so a UTC day would miss a clash.
        const QString day = QDateTime::fromMSecsSinceEpoch(qint64(event.start), QTimeZone(QByteArray("Europe/Berlin")))
                                .toString("yyyy-MM-dd");
        EXPECT_NE(day, "2026-12-18") << event.title.toStdString();
        EXPECT_NE(day, "2026-12-19") << event.title.toStdString();
        EXPECT_NE(day, "2026-12-05") << event.title.toStdString();
        // The trip needs the 18th and 19th free; when they are not, it is left out and not moved
        // elsewhere.
        EXPECT_FALSE(event.title.startsWith("Trip to"));
        // Neither the digits nor the colon of this title go into the id, so nothing stands between
        // `sample-` and `@`.
        if (event.title == "1:1") {
            EXPECT_TRUE(event.id.startsWith("sample-@"));
        }
        EXPECT_EQ(event.allDay, event.title == "Holiday");
    }
    // Without the taken days the trip starts on the 18th and runs three days.
    const QList<CalendarEvent> free = CalendarSource::sampleMonthEvents(context, december, {});
    const auto trip = std::find_if(free.begin(), free.end(), [](const CalendarEvent& e) { return e.title.startsWith("Trip to"); });
    ASSERT_NE(trip, free.end());
    EXPECT_EQ(trip->start, ms("2026-12-18T00:00:00+01:00"));
    // The end is exclusive: the trip covers the 18th, 19th and 20th.
    EXPECT_EQ(trip->end, ms("2026-12-21T00:00:00+01:00"));
}

// Every event a list or the payload's own window shows carries the meeting link its own texts
// give, wherever it lies and whatever the events before it held.
TEST(CalendarSourceTest, ShownEventsCarryTheirOwnMeetingLinks) {
    Fixture fixture;
    // The 14 days back and 10 days ahead reach every event below that lies outside the window, so
    // each one is shown somewhere.
    const CalendarSource source = fixture.source(
        {{"recent", listQuery(CalendarListQuery::Range::lastDays, 14)},
         {"next", listQuery(CalendarListQuery::Range::upcoming, 10)}},
        {{"month", CalendarDaysQuery(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt)}});
    const WidgetDataContext context = contextAt(nowText);
    const auto storeEvent = [](const char* id, const char* start, const char* url, const char* location,
                               const char* notes) {
        EventStoreEvent event;
        event.eventIdentifier = QString::fromLatin1(id);
        event.start = at(start);
        event.end = event.start.addingSeconds(3600);
        event.url = QString::fromLatin1(url);
        event.location = QString::fromLatin1(location);
        event.notes = QString::fromLatin1(notes);
        return event;
    };
    // The links sit in the url, the location or the notes, so each field is tried. `plain` holds a
    // link to an ordinary host and must come out without a meeting link.
    QList<EventStoreEvent> fetched{
        storeEvent("inWindow", "2026-12-15T09:00:00+01:00", "https://zoom.us/j/1", "", ""),
        storeEvent("recent", "2026-12-06T09:00:00+01:00", "", "", "Join https://meet.google.com/abc-defg-hij"),
        storeEvent("later", "2026-12-25T09:00:00+01:00", "", "https://teams.live.com/x", ""),
        // Texts of one length that differ, one after the other.
        storeEvent("sameSizeA", "2026-12-23T12:00:00+01:00", "", "", "https://zoom.us/j/1111"),
        storeEvent("sameSizeB", "2026-12-23T13:00:00+01:00", "", "", "https://zoom.us/j/2222"),
        storeEvent("plain", "2026-12-16T08:00:00+01:00", "", "", "https://example.com/j/2222"),
        storeEvent("series", "2026-12-16T09:00:00+01:00", "", "", "Room: https://whereby.com/room"),
    };
    // A second occurrence of the series shares its texts.
    EventStoreEvent occurrence = fetched.last();
    occurrence.start = at("2026-12-18T09:00:00+01:00");
    occurrence.end = occurrence.start.addingSeconds(3600);
    fetched.append(occurrence);

    QHash<QString, std::optional<QString>> expected;
    for (const EventStoreEvent& event : fetched) {
        // Each expected link is worked out alone with a new detector, so nothing can carry over
        // from one event to the next.
        const CalendarEvent made = CalendarEvent::make(event, context, MeetingLinkDetector(MeetingLinkDetector::defaultHosts()));
        expected.insert(made.id, made.joinURL);
    }
    const CalendarData data = source.payload(source.loadRequest(context), fetched, {}, context);
    QList<CalendarEvent> shown = data.events;
    ASSERT_TRUE(data.lists);
    // `more` may be unset, which counts as no further events. An event can be in both the window
    // and a list; the set below counts it once.
    for (const CalendarList& list : *data.lists) shown += list.events + list.more.value_or(QList<CalendarEvent>{});
    QSet<QString> seen;
    for (const CalendarEvent& event : shown) {
        SCOPED_TRACE(event.id.toStdString());
        ASSERT_TRUE(expected.contains(event.id));
        EXPECT_EQ(event.joinURL, expected.value(event.id));
        seen.insert(event.id);
    }
    // Every shown id is known from the check above, so equal sizes mean that no fetched event was
    // left out.
    EXPECT_EQ(seen.size(), expected.size());
}

}  // namespace calendar_source_test
