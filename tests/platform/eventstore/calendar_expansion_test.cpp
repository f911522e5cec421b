// Repeating events asked for a window: a query scans each rule from just before the window,
// which must give what scanning the whole series from its first start gives. The reference is
// the same file asked from before every series' start (the scan then walks each series from
// its first start), cut to the window. Plain daily and weekly rules, which the file steps by
// whole days, are checked against libical's own iterator.
#include "platform/eventstore/calendar_file.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <libical/ical.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace calendar_expansion_test {
namespace {

const QTimeZone berlin("Europe/Berlin");

Instant at(const char* isoUtc) {
    return Instant::fromDateTime(QDateTime::fromString(QString::fromLatin1(isoUtc), Qt::ISODate));
}

std::shared_ptr<const CalendarFile> fileOf(const QByteArray& events) {
    return CalendarFile::parse("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + events + "END:VCALENDAR\r\n", berlin);
}

QByteArray event(const QByteArray& uid, const QByteArray& lines) {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + uid + "\r\n" + lines + "END:VEVENT\r\n";
}

// What the whole series gives in the window: everything from before the first start, cut to
// the events that overlap [start, end) as CalendarFile::events states it.
QList<EventStoreEvent> fromTheFirstStart(const CalendarFile& file, Instant start, Instant end,
                                         const EventStoreCalendar& calendar) {
    QList<EventStoreEvent> kept;
    for (const EventStoreEvent& event : file.events(at("1900-01-01T00:00:00Z"), end, calendar)) {
        const bool overlaps = event.end > event.start ? event.start < end && event.end > start
                                                      : event.start >= start && event.start < end;
        if (overlaps) kept.append(event);
    }
    return kept;
}

QString textOf(Instant instant) { return instant.toDateTime().toTimeZone(berlin).toString(Qt::ISODate); }

// Title, times and occurrence of each event, for readable failures.
std::vector<std::string> textsOf(const QList<EventStoreEvent>& events) {
    std::vector<std::string> texts;
    for (const EventStoreEvent& event : events) {
        texts.push_back(QStringLiteral("%1 %2 to %3 (%4%5)")
                            .arg(event.title, textOf(event.start), textOf(event.end),
                                 event.occurrenceDate ? textOf(*event.occurrenceDate) : QStringLiteral("-"),
                                 event.isDetached ? QStringLiteral(", changed") : QString())
                            .toStdString());
    }
    return texts;
}

QStringList textsOf(const QList<Instant>& instants) {
    QStringList texts;
    for (const Instant instant : instants) texts.append(textOf(instant));
    return texts;
}

struct Case {
    const char* name;
    QByteArray events;
    const char* windowStart;
    const char* windowEnd;
    int expectedCount;  // the reference's count, so a row cannot pass empty by accident
};

// A weekly meeting since 2016 in Berlin time, moved once, skipped once, with an extra date.
const QByteArray weekly =
    event("weekly", "DTSTART;TZID=Europe/Berlin:20160104T090000\r\nDTEND;TZID=Europe/Berlin:20160104T100000\r\n"
                    "RRULE:FREQ=WEEKLY;BYDAY=MO,TH\r\nEXDATE;TZID=Europe/Berlin:20261026T090000\r\n"
                    "RDATE;TZID=Europe/Berlin:20261028T150000\r\n") +
    event("weekly", "RECURRENCE-ID;TZID=Europe/Berlin:20261102T090000\r\n"
                    "DTSTART;TZID=Europe/Berlin:20261102T113000\r\nDTEND;TZID=Europe/Berlin:20261102T123000\r\n");
// A birthday since 1956 and a three-day holiday each year, all day.
const QByteArray allDay =
    event("birthday", "DTSTART;VALUE=DATE:19561103\r\nRRULE:FREQ=YEARLY\r\n") +
    event("holiday", "DTSTART;VALUE=DATE:19990227\r\nDURATION:P3D\r\nRRULE:FREQ=YEARLY\r\n"
                     "EXDATE;VALUE=DATE:20270227\r\n");
// A floating daily reminder since 2021 every third day until 2031, and a UTC one.
const QByteArray daily =
    event("reminder", "DTSTART:20210105T073000\r\nDURATION:PT15M\r\nRRULE:FREQ=DAILY;INTERVAL=3;UNTIL=20310101T000000\r\n") +
    event("utc", "DTSTART:20200229T233000Z\r\nDURATION:PT2H\r\nRRULE:FREQ=DAILY\r\n");
// Monthly and yearly rules whose days need the rule's parts.
const QByteArray monthly =
    event("last-friday", "DTSTART;TZID=Europe/Berlin:20110128T180000\r\nDURATION:PT3H\r\n"
                         "RRULE:FREQ=MONTHLY;INTERVAL=2;BYDAY=-1FR\r\n") +
    event("last-workday", "DTSTART;TZID=Europe/Berlin:20130131T170000\r\nDURATION:PT1H\r\n"
                          "RRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1\r\n") +
    event("leap", "DTSTART;VALUE=DATE:19600229\r\nRRULE:FREQ=YEARLY;INTERVAL=4;BYMONTH=2;BYMONTHDAY=29\r\n") +
    event("clock-change", "DTSTART;TZID=Europe/Berlin:19960331T020000\r\nDURATION:PT1H\r\n"
                          "RRULE:FREQ=YEARLY;BYMONTH=3,10;BYDAY=-1SU\r\n") +
    event("skipped-hour", "DTSTART;TZID=Europe/Berlin:20150301T023000\r\nDURATION:PT1H\r\n"
                          "RRULE:FREQ=WEEKLY;BYDAY=SU,WE\r\n");
// A long event: a two-week course each month, which starts before a window it reaches into.
const QByteArray longEvents =
    event("course", "DTSTART;TZID=Europe/Berlin:20190301T080000\r\nDTEND;TZID=Europe/Berlin:20190315T080000\r\n"
                    "RRULE:FREQ=MONTHLY\r\n");
// Shorter than a day, in a zone, in UTC and floating.
const QByteArray hourly =
    event("five-hours", "DTSTART;TZID=Europe/Berlin:20260301T013000\r\nDURATION:PT10M\r\n"
                        "RRULE:FREQ=HOURLY;INTERVAL=5\r\n") +
    event("seven-minutes", "DTSTART:20261020T000300Z\r\nRRULE:FREQ=MINUTELY;INTERVAL=7;BYHOUR=9,10\r\n") +
    event("every-9h", "DTSTART:20260102T031500\r\nDURATION:PT20M\r\nRRULE:FREQ=HOURLY;INTERVAL=9\r\n");
// Counted series: 40 weeks from 2025-01-07, ending 2025-10-07.
const QByteArray counted =
    event("counted", "DTSTART;TZID=Europe/Berlin:20250107T100000\r\nDURATION:PT1H\r\n"
                     "RRULE:FREQ=WEEKLY;COUNT=40\r\nEXDATE;TZID=Europe/Berlin:20250916T100000\r\n") +
    event("counted-days", "DTSTART;VALUE=DATE:20250101\r\nRRULE:FREQ=DAILY;INTERVAL=2;COUNT=300\r\n");

const Case cases[] = {
    {"weekly, before it began", weekly, "2015-06-01T00:00:00Z", "2016-01-11T00:00:00Z", 2},
    {"weekly, across the clock change", weekly, "2026-10-19T00:00:00Z", "2026-11-09T00:00:00Z", 6},
    {"weekly, far future", weekly, "2090-03-20T00:00:00Z", "2090-04-10T00:00:00Z", 6},
    {"all day, this year", allDay, "2026-02-28T00:00:00Z", "2026-11-05T00:00:00Z", 2},
    {"all day, inside the holiday", allDay, "2028-02-28T12:00:00Z", "2028-02-29T00:00:00Z", 1},
    {"all day, excluded year", allDay, "2027-02-20T00:00:00Z", "2027-03-10T00:00:00Z", 0},
    {"all day, far future", allDay, "2099-01-01T00:00:00Z", "2100-01-01T00:00:00Z", 2},
    {"daily, present", daily, "2026-11-09T00:00:00Z", "2026-11-16T00:00:00Z", 10},
    {"daily, across the clock change", daily, "2026-10-24T00:00:00Z", "2026-10-27T00:00:00Z", 5},
    {"daily, after its end", daily, "2030-12-28T00:00:00Z", "2031-01-03T00:00:00Z", 8},
    {"monthly and yearly parts", monthly, "2026-01-01T00:00:00Z", "2027-01-01T00:00:00Z", 124},
    {"monthly and yearly parts, far future", monthly, "2096-01-01T00:00:00Z", "2096-12-31T00:00:00Z", 125},
    {"long events reaching into the window", longEvents, "2026-11-10T00:00:00Z", "2026-11-11T00:00:00Z", 1},
    {"shorter than a day", hourly, "2026-10-24T22:00:00Z", "2026-10-26T12:00:00Z", 47},
    {"counted, ending before the window", counted, "2026-01-01T00:00:00Z", "2026-02-01T00:00:00Z", 16},
    {"counted, ending inside the window", counted, "2025-09-01T00:00:00Z", "2025-10-20T00:00:00Z", 30},
    {"counted, ending after the window", counted, "2025-03-01T00:00:00Z", "2025-03-15T00:00:00Z", 9},
};

TEST(CalendarExpansionTest, AWindowGivesWhatTheWholeSeriesGivesInIt) {
    EventStoreCalendar calendar;
    calendar.calendarIdentifier = QStringLiteral("calendar");
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const auto file = fileOf(row.events);
        ASSERT_TRUE(file);
        const Instant start = at(row.windowStart), end = at(row.windowEnd);
        const QList<EventStoreEvent> expected = fromTheFirstStart(*file, start, end, calendar);
        EXPECT_EQ(expected.size(), row.expectedCount);
        const QList<EventStoreEvent> events = file->events(start, end, calendar);
        const std::vector<std::string> texts = textsOf(events), expectedTexts = textsOf(expected);
        EXPECT_EQ(texts.size(), expectedTexts.size());
        for (std::size_t i = 0; i < std::min(texts.size(), expectedTexts.size()); ++i)
            EXPECT_EQ(texts[i], expectedTexts[i]);
        if (texts == expectedTexts) EXPECT_EQ(events, expected);
    }
}

TEST(CalendarExpansionTest, ACountEndsTheSeriesWhereverTheWindowIs) {
    EventStoreCalendar calendar;
    const auto file = fileOf(counted);
    ASSERT_TRUE(file);
    const auto startsOf = [&](const char* uid, const char* from, const char* to) {
        QList<Instant> starts;
        for (const EventStoreEvent& event : file->events(at(from), at(to), calendar))
            if (event.eventIdentifier == QLatin1String(uid)) starts.append(event.start);
        return starts;
    };
    // The 40th week is the last; so is the 300th second day, 2026-08-22 in Berlin.
    EXPECT_EQ(startsOf("counted", "2025-10-01T00:00:00Z", "2026-06-01T00:00:00Z"),
              QList<Instant>{at("2025-10-07T08:00:00Z")});
    const QList<Instant> days = startsOf("counted-days", "2026-08-01T00:00:00Z", "2026-09-01T00:00:00Z");
    EXPECT_EQ(days.size(), 11);
    ASSERT_FALSE(days.isEmpty());
    EXPECT_EQ(days.last(), at("2026-08-21T22:00:00Z"));
}

// The starts libical's iterator makes for a VEVENT's RRULE, with DTSTART, up to 2040.
QList<Instant> libicalStarts(const QByteArray& vevent) {
    QList<Instant> starts;
    icalcomponent* component = icalcomponent_new_from_string(vevent.constData());
    if (!component) return starts;
    const icaltimetype first = icalcomponent_get_dtstart(component);
    const icalrecurrencetype rule =
        icalproperty_get_rrule(icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY));
    const auto instantOf = [](const icaltimetype& time) {
        if (time.zone && !time.is_date)
            return Instant::fromSecondsSince1970(
                double(icaltime_as_timet_with_zone(time, const_cast<icaltimezone*>(time.zone))));
        return Instant::fromDateTime(QDateTime(QDate(time.year, time.month, time.day),
                                               time.is_date ? QTime(0, 0) : QTime(time.hour, time.minute, time.second),
                                               berlin));
    };
    starts.append(instantOf(first));
    icalrecur_iterator* iterator = icalrecur_iterator_new(rule, first);
    for (icaltimetype next = icalrecur_iterator_next(iterator); !icaltime_is_null_time(next) && next.year < 2040;
         next = icalrecur_iterator_next(iterator)) {
        if (!starts.contains(instantOf(next))) starts.append(instantOf(next));
    }
    icalrecur_iterator_free(iterator);
    icalcomponent_free(component);
    std::sort(starts.begin(), starts.end());
    return starts;
}

TEST(CalendarExpansionTest, PlainDailyAndWeeklyRulesStartWhereLibicalStartsThem) {
    const char* const rows[][2] = {
        {"DTSTART;TZID=Europe/Berlin:20150329T023000", "FREQ=DAILY;INTERVAL=3;UNTIL=20161231T000000Z"},
        {"DTSTART;TZID=Europe/Berlin:20151025T023000", "FREQ=WEEKLY;COUNT=60"},
        {"DTSTART;TZID=Europe/Berlin:20260316T100000", "FREQ=DAILY;UNTIL=20260320T100000"},
        {"DTSTART:20200229T233000Z", "FREQ=WEEKLY;INTERVAL=2;UNTIL=20230101T000000Z"},
        {"DTSTART:20260101T090000Z", "FREQ=DAILY;UNTIL=20251231T000000Z"},
        {"DTSTART:20210105T073000", "FREQ=DAILY;COUNT=500"},
        {"DTSTART;VALUE=DATE:20240229", "FREQ=WEEKLY;UNTIL=20260101"},
        {"DTSTART;VALUE=DATE:19560103", "FREQ=WEEKLY;INTERVAL=5;WKST=SU"},
    };
    EventStoreCalendar calendar;
    for (const auto& [start, rule] : rows) {
        SCOPED_TRACE(std::string(start) + " " + rule);
        const QByteArray lines = QByteArray(start) + "\r\nRRULE:" + rule + "\r\n";
        const auto file = fileOf(event("plain", lines));
        ASSERT_TRUE(file);
        QList<Instant> starts;
        for (const EventStoreEvent& event : file->events(at("1900-01-01T00:00:00Z"), at("2040-01-01T00:00:00Z"), calendar))
            starts.append(event.start);
        const QList<Instant> expected = libicalStarts(event("plain", lines));
        EXPECT_GT(expected.size(), 0);
        EXPECT_EQ(textsOf(starts), textsOf(expected));
        // From inside the series too.
        if (expected.size() > 3) {
            const Instant from = expected[expected.size() / 2];
            QList<Instant> later;
            for (const EventStoreEvent& event : file->events(from, at("2040-01-01T00:00:00Z"), calendar))
                if (event.start >= from) later.append(event.start);
            EXPECT_EQ(textsOf(later), textsOf(expected.mid(expected.size() / 2)));
        }
    }
}

}  // namespace
}  // namespace calendar_expansion_test

namespace calendar_expansion_test {
namespace {

// A file's VTIMEZONE named "Office" with a fixed offset.
QByteArray officeZone(const QByteArray& offset) {
    return "BEGIN:VTIMEZONE\r\nTZID:Office\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:" + offset +
           "\r\nTZOFFSETTO:" + offset + "\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
}

}  // namespace

// Zones are shared between files by their whole definition: one TZID defined otherwise in
// another file keeps that file's offset, also when either is read again.
TEST(CalendarExpansionTest, EachFileKeepsItsOwnDefinitionOfAZone) {
    const struct {
        QByteArray offset;
        const char* start;
    } rows[] = {{"+0300", "2026-03-10T06:00:00Z"}, {"-0500", "2026-03-10T14:00:00Z"},
                {"+0300", "2026-03-10T06:00:00Z"}, {"-0500", "2026-03-10T14:00:00Z"}};
    EventStoreCalendar calendar;
    calendar.calendarIdentifier = QStringLiteral("office");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.offset.toStdString());
        const auto file = fileOf(officeZone(row.offset) +
                                 event("standup", "DTSTART;TZID=Office:20260101T090000\r\nDURATION:PT15M\r\n"
                                                  "RRULE:FREQ=WEEKLY;BYDAY=TU\r\n"));
        ASSERT_TRUE(file);
        const auto events = file->events(at("2026-03-09T00:00:00Z"), at("2026-03-16T00:00:00Z"), calendar);
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events.first().start, at(row.start));
    }
}

}  // namespace calendar_expansion_test
