/*
 * Checks how calendar store events become CalendarEvent records, and how those records are
 * validated, written as JSON and sorted. Store events come from two sources: fixture files parsed
 * and expanded into occurrences over a window, and single events built in memory with one aspect
 * changed. Both paths end in CalendarEvent::make with a shared link detector, so a change there
 * shows up in the first three tests. Wall-clock times carry explicit offsets, which keeps the
 * expectations independent of the machine's time zone.
 */
#include "WidgetDataEventKit/calendar_event.h"
#include "WidgetDataEventKit/meeting_link_detector.h"
#include "WidgetDataKit/schema.h"
#include "platform/eventstore/calendar_file.h"
#include "platform/foundation/json_writer.h"
#include "tests/WidgetDataEventKit/event_fixtures.h"

#include <QFile>
#include <gtest/gtest.h>

namespace calendar_event_test {

namespace {

using namespace event_fixtures;

const MeetingLinkDetector& detector() {
    static const MeetingLinkDetector shared(MeetingLinkDetector::defaultHosts());
    return shared;
}

EventStoreCalendar storeCalendar(const QString& title, const char* color) {
    EventStoreCalendar calendar;
    calendar.calendarIdentifier = QStringLiteral("cal-") + title;
    calendar.title = title;
    calendar.color = colorFromHex(QString::fromLatin1(color));
    return calendar;
}

// With uid "m1" the event identifier is "m1" and the item identifier "cal/m1". Because they
// differ, a test can tell which of them ended up in the record's id. Location, URL, notes and the
// all-day flag keep their defaults, so a case sets just what it is about.
EventStoreEvent storeEvent(const char* uid, Instant start, Instant end) {
    EventStoreEvent event;
    event.eventIdentifier = QString::fromLatin1(uid);
    event.calendarItemIdentifier = QStringLiteral("cal/") + event.eventIdentifier;
    event.calendar = storeCalendar(QStringLiteral("Work"), "#34C759");
    event.title = QStringLiteral("Meeting");
    event.start = start;
    event.end = end;
    return event;
}

// Every occurrence of a fixture file in the window, made into records in Berlin.
QList<CalendarEvent> recordsOf(const char* file, const char* from, const char* to) {
    QFile input(QStringLiteral(EVENTSTORE_FIXTURES "/") + QString::fromUtf8(file));
    EXPECT_TRUE(input.open(QIODevice::ReadOnly));
    const auto parsed = CalendarFile::parse(input.readAll(), QTimeZone("Europe/Berlin"));
    EXPECT_TRUE(parsed);
    // The expectation above records a failure but lets the function run on, so this return keeps
    // the code below from dereferencing an empty result. The caller then stops at its size
    // assertion.
    if (!parsed) return {};
    EventStoreCalendar calendar;
    calendar.calendarIdentifier = QStringLiteral("fixture");
    calendar.title = parsed->name();
    calendar.color = parsed->color().value_or(defaultCalendarColor());
    const WidgetDataContext context = contextAt(from);
    QList<CalendarEvent> records;
    for (const EventStoreEvent& event : parsed->events(at(from), at(to), calendar))
        records.append(CalendarEvent::make(event, context, detector()));
    // Callers look records up by position, so the order must not depend on how the file lists its
    // components.
    sortEvents(records);
    return records;
}

// The cast drops the fraction toward zero, the same rule the cases below expect of openURL.
QString calshow(const char* iso) {
    return QStringLiteral("calshow:") + QString::number(qint64(at(iso).secondsSince2001()));
}

TEST(CalendarEventTest, RecordsFromTheFixtureFiles) {
    const QList<CalendarEvent> family = recordsOf("family.ics", "2026-12-20T00:00:00+01:00", "2026-12-31T00:00:00+01:00");
    ASSERT_EQ(family.size(), 1);
    const CalendarEvent& trip = family[0];
    EXPECT_EQ(trip.id, QStringLiteral("trip-rome@") + QString::number(qint64(ms("2026-12-24T00:00:00+01:00"))));
    EXPECT_EQ(trip.title, "Trip to Rome");
    EXPECT_EQ(trip.calendar, "Family, Friends");
    EXPECT_EQ(trip.color, "#FF375F");  // alpha dropped
    EXPECT_TRUE(trip.allDay);
    EXPECT_EQ(trip.start, ms("2026-12-24T00:00:00+01:00"));
    // The end is exclusive: midnight of the 27th means the trip covers the 24th, 25th and 26th.
    EXPECT_EQ(trip.end, ms("2026-12-27T00:00:00+01:00"));
    EXPECT_EQ(trip.openURL, calshow("2026-12-24T00:00:00+01:00"));
    EXPECT_FALSE(trip.location || trip.joinURL);

    // A weekly series across the spring change, with one occurrence moved and one left out.
    const QList<CalendarEvent> standups = recordsOf("dst.ics", "2026-03-01T00:00:00+01:00", "2026-05-01T00:00:00+02:00");
    // This has to stop the test on a mismatch, because the loop uses the record's position as an
    // index into four expected starts. The Mondays would be 16, 23 and 30 March and 6 and 13
    // April; the 23rd turns up on Tuesday the 24th and 6 April is gone.
    ASSERT_EQ(standups.size(), 4);
    // Local time stays at 10:00 while the offset changes, so the UTC start moves from 09:00 to
    // 08:00. Stepping by a fixed 604800 seconds would give 11:00 after the change.
    const QStringList expectedStarts = {"2026-03-16T10:00:00+01:00", "2026-03-24T14:30:00+01:00",
                                        "2026-03-30T10:00:00+02:00", "2026-04-13T10:00:00+02:00"};
    for (qsizetype i = 0; i < standups.size(); ++i) {
        SCOPED_TRACE(i);
        const QByteArray start = expectedStarts[i].toLatin1();
        EXPECT_EQ(standups[i].start, ms(start.constData()));
        // The moved occurrence's id follows the time it was moved to, not its slot in the weekly
        // pattern.
        EXPECT_EQ(standups[i].id, QStringLiteral("standup@") + QString::number(qint64(ms(start.constData()))));
        // The moved occurrence's own component names no location.
        EXPECT_EQ(standups[i].location, i == 1 ? std::nullopt : std::optional(QStringLiteral("Room 4")));
        EXPECT_EQ(standups[i].color, "#8E8E93");
        EXPECT_FALSE(standups[i].allDay);
    }
    EXPECT_EQ(standups[1].title, "Team standup (moved)");
    EXPECT_EQ(standups[2].end - standups[2].start, 30 * 60 * 1000);

    const QList<CalendarEvent> work =
        recordsOf("Work Account/work.ics", "2026-11-03T00:00:00+01:00", "2026-11-04T00:00:00+01:00");
    ASSERT_EQ(work.size(), 1);
    EXPECT_EQ(work[0].start, ms("2026-11-03T14:00:00Z"));
    EXPECT_EQ(work[0].end, ms("2026-11-03T15:00:00Z"));
    EXPECT_EQ(work[0].color, "#008080");  // COLOR:teal
    for (const CalendarEvent& record : family + standups + work)
        EXPECT_EQ(CalendarEvent::schema().validate(record), QStringList());
}

TEST(CalendarEventTest, MakeFollowsTheStoreEventsFields) {
    const WidgetDataContext context = contextAt("2026-06-10T12:00:00+02:00");
    const Instant nine = at("2026-06-10T09:00:00+02:00");
    const Instant ten = at("2026-06-10T10:00:00+02:00");
    // Each case covers one rule: `change` edits a fresh nine-to-ten event and `check` reads the
    // record made from it.
    struct Case {
        const char* name;
        std::function<void(EventStoreEvent&)> change;
        std::function<void(const CalendarEvent&)> check;
    };
    // Text rules differ by field. An empty title becomes "Untitled" but a blank one is kept, and a
    // location is its first line with the spaces left in. A link in the notes ends before a
    // closing full stop.
    const Case cases[] = {
        {"plain", [](EventStoreEvent&) {},
         [&](const CalendarEvent& e) {
             EXPECT_EQ(e.id, QStringLiteral("m1@") + QString::number(qint64(nine.millisecondsSince1970())));
             EXPECT_EQ(e.title, "Meeting");
             EXPECT_EQ(e.calendar, "Work");
             EXPECT_EQ(e.color, "#34C759");
             EXPECT_EQ(e.end, ten.millisecondsSince1970());
         }},
        {"empty title", [](EventStoreEvent& e) { e.title.clear(); },
         [](const CalendarEvent& e) { EXPECT_EQ(e.title, "Untitled"); }},
        {"blank title kept", [](EventStoreEvent& e) { e.title = QStringLiteral("  "); },
         [](const CalendarEvent& e) { EXPECT_EQ(e.title, "  "); }},
        {"no calendar", [](EventStoreEvent& e) { e.calendar = EventStoreCalendar(); },
         [](const CalendarEvent& e) {
             EXPECT_EQ(e.calendar, "");
             EXPECT_EQ(e.color, "#8E8E93");
         }},
        {"item identifier without event identifier", [](EventStoreEvent& e) { e.eventIdentifier.clear(); },
         [](const CalendarEvent& e) { EXPECT_TRUE(e.id.startsWith(QLatin1String("cal/m1@"))); }},
        {"first line of the location", [](EventStoreEvent& e) { e.location = QStringLiteral(" Room 4B \nMain St 1"); },
         [](const CalendarEvent& e) { EXPECT_EQ(e.location, QStringLiteral(" Room 4B ")); }},
        {"location after a line break",
         [](EventStoreEvent& e) { e.location = QStringLiteral("\r\nhttps://zoom.us/j/42"); },
         [](const CalendarEvent& e) {
             // The first line is empty, so there is no location, yet the link on the second line
             // is found: detection looks past the line that would be shown.
             EXPECT_FALSE(e.location.has_value());
             EXPECT_EQ(e.joinURL, QStringLiteral("https://zoom.us/j/42"));
         }},
        {"url field before notes",
         [](EventStoreEvent& e) {
             // Both fields hold a usable link; with just one, the order of the search could not be
             // seen.
             e.url = QStringLiteral("https://meet.google.com/abc-defg-hij");
             e.notes = QStringLiteral("https://zoom.us/j/1");
         },
         [](const CalendarEvent& e) { EXPECT_EQ(e.joinURL, QStringLiteral("https://meet.google.com/abc-defg-hij")); }},
        {"link in the notes", [](EventStoreEvent& e) { e.notes = QStringLiteral("Agenda\nJoin: https://x.webex.com/m/1."); },
         [](const CalendarEvent& e) { EXPECT_EQ(e.joinURL, QStringLiteral("https://x.webex.com/m/1")); }},
        {"half millisecond rounds up",
         [](EventStoreEvent& e) { e.start = Instant::fromSecondsSince1970(1000.0005); },
         [](const CalendarEvent& e) {
             // 1000.0005 s is 1000000.5 ms, which rounds to 1000001, and the id must carry the
             // same rounded number as `start`. The next case takes -0.5 ms to -1, so halves go
             // away from zero and not simply upward.
             EXPECT_EQ(e.start, 1000001.0);
             EXPECT_EQ(e.id, "m1@1000001");
         }},
        {"negative half millisecond rounds away from zero",
         [](EventStoreEvent& e) { e.start = Instant::fromSecondsSince1970(-0.0005); },
         [](const CalendarEvent& e) { EXPECT_EQ(e.start, -1.0); }},
        {"seconds since 2001 cut toward zero",
         [](EventStoreEvent& e) { e.start = Instant::fromSecondsSince2001(1.9); },
         [](const CalendarEvent& e) { EXPECT_EQ(e.openURL, "calshow:1"); }},
        {"before 2001 too", [](EventStoreEvent& e) { e.start = Instant::fromSecondsSince2001(-1.9); },
         [](const CalendarEvent& e) { EXPECT_EQ(e.openURL, "calshow:-1"); }},
        {"all-day end moves to the midnight after its last day",
         [](EventStoreEvent& e) {
             e.isAllDay = true;
             e.start = at("2026-06-10T00:00:00+02:00");
             e.end = at("2026-06-10T23:59:59+02:00");
         },
         [](const CalendarEvent& e) {
             EXPECT_EQ(e.start, ms("2026-06-10T00:00:00+02:00"));
             EXPECT_EQ(e.end, ms("2026-06-11T00:00:00+02:00"));
         }},
        {"all-day end already at midnight stays",
         [](EventStoreEvent& e) {
             // These two days last 47 hours, because an hour is lost on the 29th. Counting in
             // blocks of 24 hours would miss the midnight, and an end already on a midnight must
             // not gain another day.
             e.isAllDay = true;
             e.start = at("2026-03-28T00:00:00+01:00");
             e.end = at("2026-03-30T00:00:00+02:00");  // over the spring change
         },
         [](const CalendarEvent& e) { EXPECT_EQ(e.end, ms("2026-03-30T00:00:00+02:00")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew on each pass, since `change` alters the event in place and would otherwise
        // affect the next case.
        EventStoreEvent event = storeEvent("m1", nine, ten);
        c.change(event);
        const CalendarEvent record = CalendarEvent::make(event, context, detector());
        c.check(record);
        EXPECT_EQ(CalendarEvent::schema().validate(record), QStringList());
    }
}

TEST(CalendarEventTest, OccurrencesOfASeriesHaveTheirOwnIds) {
    const WidgetDataContext context = contextAt("2026-06-10T12:00:00+02:00");
    const Instant start = at("2026-06-10T09:00:00+02:00");
    const auto make = [&](Instant at) { return CalendarEvent::make(storeEvent("s", at, at.addingSeconds(60)), context, detector()); };
    EXPECT_NE(make(start).id, make(start.addingSeconds(7 * 86400)).id);
    // One millisecond is enough for a new id, as the start part counts whole milliseconds.
    EXPECT_NE(make(start).id, make(start.addingSeconds(0.001)).id);
    EXPECT_EQ(make(start).id.section(QLatin1Char('@'), 0, 0), make(start.addingSeconds(86400)).id.section(QLatin1Char('@'), 0, 0));
}

TEST(CalendarEventTest, JsonLeavesAbsentKeysOutAndReadsBack) {
    CalendarEvent record = event("a@1", "2026-06-10T09:00:00Z", "2026-06-10T10:00:00Z");
    // QJsonObject keeps its keys sorted, which makes the exact text predictable. Location and join
    // link are unset here, so their keys do not appear.
    EXPECT_EQ(*JsonWriter::compact(record.toJson()),
              R"({"allDay":false,"calendar":"Work","color":"#FF0000","end":1781085600000,"id":"a@1",)"
              R"("openURL":"calshow:0","start":1781082000000,"title":"a@1"})");
    EXPECT_EQ(CalendarEvent::fromJson(record.toJson()), record);
    record.location = QStringLiteral("Room");
    record.joinURL = QStringLiteral("https://zoom.us/j/1");
    EXPECT_EQ(CalendarEvent::fromJson(record.toJson()), record);
    QJsonObject missing = record.toJson();
    // Reading is strict: a missing required key gives no record at all, not one with an empty
    // field.
    missing.remove(QStringLiteral("openURL"));
    EXPECT_FALSE(CalendarEvent::fromJson(missing));
    QJsonObject nullLocation = record.toJson();
    // An explicit null is not the same as an absent key and is refused too, so a writer has to
    // drop the key when there is no location.
    nullLocation.insert(QStringLiteral("location"), QJsonValue::Null);
    EXPECT_FALSE(CalendarEvent::fromJson(nullLocation));
}

TEST(CalendarEventTest, TheOrderIsStartThenIdByCodePoint) {
    // U+FF5E sorts before U+1F600 by code point, after it by UTF-16 unit.
    QList<CalendarEvent> events = {
        event("b", "2026-06-10T10:00:00Z", "2026-06-10T11:00:00Z"),
        event("\U0001F600", "2026-06-10T09:00:00Z", "2026-06-10T11:00:00Z"),
        event("\uFF5E", "2026-06-10T09:00:00Z", "2026-06-10T09:30:00Z"),
        event("a", "2026-06-10T09:00:00Z", "2026-06-10T12:00:00Z"),
    };
    // U+1F600 is stored as the pair D83D DE00, and D83D is below FF5E, so plain QString comparison
    // would put it first. Ends play no part: the three nine o'clock events come out with ends at
    // 12:00, 9:30 and 11:00.
    sortEvents(events);
    EXPECT_EQ(ids(events), (QStringList{"a", "\uFF5E", "\U0001F600", "b"}));
}

}  // namespace

}  // namespace calendar_event_test
