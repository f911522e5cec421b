/*
 * Turns an event of the event store into the flat record that pages read, and puts such records in
 * order. The three-argument `make` builds on the two-argument one and then adds a meeting link
 * looked for in `linkTexts`. Empty titles and missing calendars get default values, while empty
 * optional texts become none. Nothing here keeps state: the result depends on the event, the
 * context's calendar and the link detector.
 */
#include "WidgetDataEventKit/calendar_event.h"

#include "WidgetDataEventKit/meeting_link_detector.h"
#include "WidgetDataKit/day_text.h"
#include "WidgetDataKit/payload_coding.h"
#include "WidgetDataKit/widget_data_context.h"
#include "platform/eventstore/event_store_event.h"
#include "platform/foundation/numbers.h"
#include "platform/foundation/text.h"

#include <QJsonValue>
#include <algorithm>
#include <cmath>

namespace {

bool isNewline(QChar c) {
    const char16_t code = c.unicode();
    return (code >= 0x0A && code <= 0x0D) || code == 0x85 || code == 0x2028 || code == 0x2029;
}

// A whole double as decimal digits.
QString wholeNumberDigits(double value) {
    // The id and the URL need plain digits: 1700000000000.0 becomes "1700000000000", where Qt's
    // default text for a double would use an exponent.
    if (const auto whole = int64FromDouble(value)) return QString::number(*whole);
    return jsNumberText(value);
}

std::optional<QString> firstLocationLine(const QString& location) {
    // "Room 4B\r\nFloor 2" gives "Room 4B". A location that begins with a line break gives none,
    // since its first line is empty.
    const auto end = std::find_if(location.begin(), location.end(), isNewline);
    const QString first = location.left(end - location.begin());
    if (first.isEmpty()) return std::nullopt;
    return first;
}

std::optional<QString> presentText(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    return text;
}

}  // namespace

PAYLOAD_RECORD_CODING(CalendarEvent)

CalendarEvent CalendarEvent::make(const EventStoreEvent& event, const WidgetDataContext& context,
                                  const MeetingLinkDetector& meetingLinks) {
    CalendarEvent record = make(event, context);
    record.joinURL = meetingLinks.link(linkTexts(event));
    return record;
}

QList<std::optional<QString>> CalendarEvent::linkTexts(const EventStoreEvent& event) {
    return {presentText(event.url), presentText(event.location), presentText(event.notes)};
}

CalendarEvent CalendarEvent::make(const EventStoreEvent& event, const WidgetDataContext& context) {
    const Instant start = event.start;
    Instant end = event.end;
    if (event.isAllDay) {
        // Going back one second makes both ways of ending an all-day event agree: an end at 00:00
        // on the 5th and one at 23:59:59 on the 4th both fall on the 4th, and the next midnight is
        // 00:00 on the 5th.
        const Instant lastDay = context.calendar.startOfDay(end.addingSeconds(-1));
        if (const auto midnight = context.calendar.addingDays(lastDay, 1)) end = *midnight;
    }
    const bool hasCalendar = !event.calendar.calendarIdentifier.isEmpty();

    CalendarEvent record;
    const double startMilliseconds = start.millisecondsSince1970();
    const QString identifier = event.eventIdentifier.isEmpty() ? event.calendarItemIdentifier : event.eventIdentifier;
    // Occurrences of a repeating event can share an identifier, so the start is what tells them
    // apart.
    record.id = identifier + QLatin1Char('@') + wholeNumberDigits(startMilliseconds);
    record.title = event.title.isEmpty() ? QString::fromUtf16(untitled) : event.title;
    record.calendar = hasCalendar ? event.calendar.title : QString();
    record.color = hasCalendar ? widgetHex(event.calendar.color) : QString::fromUtf16(defaultColor);
    record.start = startMilliseconds;
    record.end = end.millisecondsSince1970();
    record.allDay = event.isAllDay;
    record.location = firstLocationLine(event.location);
    record.openURL = QStringLiteral("calshow:") + wholeNumberDigits(std::trunc(start.secondsSince2001()));
    return record;
}

bool eventOrderLess(const CalendarEvent& a, const CalendarEvent& b) {
    // The id breaks ties, so events that start together keep the same order from one load to the
    // next.
    if (a.start != b.start) return a.start < b.start;
    return codePointCompare(a.id, b.id) < 0;
}

void sortEvents(QList<CalendarEvent>& events) { std::stable_sort(events.begin(), events.end(), eventOrderLess); }
