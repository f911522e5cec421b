#include "WidgetDataEventKit/calendar_event.h"

#include "WidgetDataEventKit/meeting_link_detector.h"
#include "WidgetDataKit/day_text.h"
#include "WidgetDataKit/schema.h"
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
    if (const auto whole = int64FromDouble(value)) return QString::number(*whole);
    return jsNumberText(value);
}

std::optional<QString> firstLocationLine(const QString& location) {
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

CalendarEvent CalendarEvent::make(const EventStoreEvent& event, const WidgetDataContext& context,
                                  const MeetingLinkDetector& meetingLinks) {
    const Instant start = event.start;
    Instant end = event.end;
    if (event.isAllDay) {
        const Instant lastDay = context.calendar.startOfDay(end.addingSeconds(-1));
        if (const auto midnight = context.calendar.addingDays(lastDay, 1)) end = *midnight;
    }
    const bool hasCalendar = !event.calendar.calendarIdentifier.isEmpty();

    CalendarEvent record;
    const double startMilliseconds = start.millisecondsSince1970();
    const QString identifier = event.eventIdentifier.isEmpty() ? event.calendarItemIdentifier : event.eventIdentifier;
    record.id = identifier + QLatin1Char('@') + wholeNumberDigits(startMilliseconds);
    record.title = event.title.isEmpty() ? QString::fromUtf16(untitled) : event.title;
    record.calendar = hasCalendar ? event.calendar.title : QString();
    record.color = hasCalendar ? widgetHex(event.calendar.color) : QString::fromUtf16(defaultColor);
    record.start = startMilliseconds;
    record.end = end.millisecondsSince1970();
    record.allDay = event.isAllDay;
    record.location = firstLocationLine(event.location);
    record.joinURL = meetingLinks.link({presentText(event.url), presentText(event.location), presentText(event.notes)});
    record.openURL = QStringLiteral("calshow:") + wholeNumberDigits(std::trunc(start.secondsSince2001()));
    return record;
}

QJsonObject CalendarEvent::toJson() const {
    QJsonObject object{
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("calendar"), calendar},
        {QStringLiteral("color"), color},
        {QStringLiteral("start"), start},
        {QStringLiteral("end"), end},
        {QStringLiteral("allDay"), allDay},
        {QStringLiteral("openURL"), openURL},
    };
    if (location) object.insert(QStringLiteral("location"), *location);
    if (joinURL) object.insert(QStringLiteral("joinURL"), *joinURL);
    return object;
}

std::optional<CalendarEvent> CalendarEvent::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto text = [&](const char* key) -> std::optional<QString> {
        const QJsonValue member = object.value(QLatin1String(key));
        if (!member.isString()) return std::nullopt;
        return member.toString();
    };
    const auto number = [&](const char* key) -> std::optional<double> {
        const QJsonValue member = object.value(QLatin1String(key));
        if (!member.isDouble()) return std::nullopt;
        return member.toDouble();
    };
    const auto optionalText = [&](const char* key, std::optional<QString>& into) {
        const QJsonValue member = object.value(QLatin1String(key));
        if (member.isUndefined()) return true;
        if (!member.isString()) return false;
        into = member.toString();
        return true;
    };
    CalendarEvent event;
    const auto id = text("id"), title = text("title"), calendar = text("calendar"), color = text("color"),
               openURL = text("openURL");
    const auto start = number("start"), end = number("end");
    const QJsonValue allDay = object.value(QLatin1String("allDay"));
    if (!id || !title || !calendar || !color || !openURL || !start || !end || !allDay.isBool()) return std::nullopt;
    event.id = *id;
    event.title = *title;
    event.calendar = *calendar;
    event.color = *color;
    event.start = *start;
    event.end = *end;
    event.allDay = allDay.toBool();
    event.openURL = *openURL;
    if (!optionalText("location", event.location) || !optionalText("joinURL", event.joinURL)) return std::nullopt;
    return event;
}

const Schema& CalendarEvent::schema() {
    static const Schema shared = Schema::object(
        QStringLiteral("CalendarEvent"),
        {
            Schema::Field::required(QStringLiteral("id"), Schema::string(), QStringLiteral("Unique per occurrence.")),
            Schema::Field::required(QStringLiteral("title"), Schema::string(),
                                    QStringLiteral("Title (\"Untitled\" if empty).")),
            Schema::Field::required(QStringLiteral("calendar"), Schema::string(),
                                    QStringLiteral("Name of the calendar it's in.")),
            Schema::Field::required(QStringLiteral("color"), Schema::color(), QStringLiteral("The calendar's colour.")),
            Schema::Field::required(QStringLiteral("start"), Schema::timestamp(), QStringLiteral("Start.")),
            Schema::Field::required(QStringLiteral("end"), Schema::timestamp(), QStringLiteral("End (exclusive).")),
            Schema::Field::required(QStringLiteral("allDay"), Schema::boolean(),
                                    QStringLiteral("All-day event: ignore the times, it covers whole days.")),
            Schema::Field::optional(QStringLiteral("location"), Schema::string(),
                                    QStringLiteral("First line of the location.")),
            Schema::Field::optional(QStringLiteral("joinURL"), Schema::url(),
                                    QStringLiteral("Video-call link (Zoom, Meet, Teams, Webex, FaceTime\u2026) found in "
                                                   "the event's URL, location or notes.")),
            Schema::Field::required(QStringLiteral("openURL"), Schema::url(),
                                    QStringLiteral("Opens the Calendar app at this event's time.")),
        });
    return shared;
}

bool eventOrderLess(const CalendarEvent& a, const CalendarEvent& b) {
    if (a.start != b.start) return a.start < b.start;
    return codePointCompare(a.id, b.id) < 0;
}

void sortEvents(QList<CalendarEvent>& events) { std::stable_sort(events.begin(), events.end(), eventOrderLess); }
