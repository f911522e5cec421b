// One occurrence of a calendar event as pages see it: the record with its one field declaration
// (JSON form and schema), its conversion from an event of the store, and the order events are
// listed in.
#pragma once

#include "WidgetDataKit/payload_record.h"
#include "platform/foundation/result.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

struct EventStoreEvent;
struct MeetingLinkDetector;
struct Schema;
struct WidgetDataContext;

struct CalendarEvent {
    // The event identifier, "@", the start in whole milliseconds.
    QString id;
    QString title;
    QString calendar;
    QString color;
    double start = 0;  // milliseconds since 1970, whole
    double end = 0;    // exclusive
    bool allDay = false;
    std::optional<QString> location;
    std::optional<QString> joinURL;
    QString openURL;

    static constexpr auto untitled = u"Untitled";
    static constexpr auto defaultColor = u"#8E8E93";

    static CalendarEvent make(const EventStoreEvent& event, const WidgetDataContext& context,
                              const MeetingLinkDetector& meetingLinks);
    // The record without its meeting link (`joinURL` none), for callers that look for it
    // themselves, in `linkTexts`.
    static CalendarEvent make(const EventStoreEvent& event, const WidgetDataContext& context);
    // The texts a meeting link is looked for in, in order: URL, location, notes.
    static QList<std::optional<QString>> linkTexts(const EventStoreEvent& event);

    // A null optional field is refused, as a value of the wrong type.
    static constexpr auto payload() {
        using R = CalendarEvent;
        return payloadRecord(
            "CalendarEvent", PayloadNulls::refused, payloadField("id", &R::id, "Unique per occurrence."),
            payloadField("title", &R::title, "Title (\"Untitled\" if empty)."),
            payloadField("calendar", &R::calendar, "Name of the calendar it's in."),
            payloadField("color", &R::color, colorKind, "The calendar's colour."),
            payloadField("start", &R::start, timestampKind, "Start."),
            payloadField("end", &R::end, timestampKind, "End (exclusive)."),
            payloadField("allDay", &R::allDay, "All-day event: ignore the times, it covers whole days."),
            payloadField("location", &R::location, "First line of the location."),
            payloadField("joinURL", &R::joinURL, urlKind,
                         "Video-call link (Zoom, Meet, Teams, Webex, FaceTime\u2026) found in the event's URL, "
                         "location or notes."),
            payloadField("openURL", &R::openURL, urlKind, "Opens the Calendar app at this event's time."));
    }

    QJsonObject toJson() const;
    static Result<CalendarEvent> fromJson(const QJsonValue& value);
    static const Schema& schema();

    friend bool operator==(const CalendarEvent&, const CalendarEvent&) = default;
};

// The event order: start ascending, equal starts by `id` in code-point order; stable.
bool eventOrderLess(const CalendarEvent& a, const CalendarEvent& b);
void sortEvents(QList<CalendarEvent>& events);
