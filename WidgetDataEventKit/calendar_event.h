// One occurrence of a calendar event as pages see it: the record, its JSON form and schema, its
// conversion from an event of the store, and the order events are listed in.
#pragma once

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

    // Absent fields are left out.
    QJsonObject toJson() const;
    // None when a required key is missing or of the wrong type.
    static std::optional<CalendarEvent> fromJson(const QJsonValue& value);

    static const Schema& schema();

    friend bool operator==(const CalendarEvent&, const CalendarEvent&) = default;
};

// The event order: start ascending, equal starts by `id` in code-point order; stable.
bool eventOrderLess(const CalendarEvent& a, const CalendarEvent& b);
void sortEvents(QList<CalendarEvent>& events);
