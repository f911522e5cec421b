// Small builders for calendar tests: instants from ISO texts, contexts in a time zone and
// events from wall times.
#pragma once

#include "WidgetDataEventKit/calendar_event.h"
#include "WidgetDataKit/widget_data_context.h"

#include <QDateTime>
#include <QTimeZone>

namespace event_fixtures {

// Give the text an offset such as `+01:00`. Without one Qt reads it as the machine's local time,
// and the tests would depend on where they run.
inline Instant at(const char* iso) {
    return Instant::fromDateTime(QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate));
}

// firstWeekday: 1 = Sunday, 2 = Monday.
inline WidgetDataContext contextAt(const char* iso, const char* zone = "Europe/Berlin", int firstWeekday = 2) {
    return WidgetDataContext(at(iso), WidgetCalendar(QCalendar(), QTimeZone(QByteArray(zone)), firstWeekday),
                             QStringLiteral("en-US"));
}

// Whole milliseconds of present-day dates fit a double exactly, so tests can compare them with
// plain equality.
inline double ms(const char* iso) { return at(iso).millisecondsSince1970(); }

// The id doubles as the title, so an event can be recognised by either. The times go through `ms`
// and need an offset as well.
inline CalendarEvent event(const char* id, const char* start, const char* end, const char* calendar = "Work",
                           const char* color = "#FF0000", bool allDay = false) {
    CalendarEvent made;
    made.id = QString::fromUtf8(id);
    made.title = made.id;
    made.calendar = QString::fromUtf8(calendar);
    made.color = QString::fromUtf8(color);
    made.start = ms(start);
    made.end = ms(end);
    made.allDay = allDay;
    made.openURL = QStringLiteral("calshow:0");
    return made;
}

// Keeps order and duplicates, so a comparison notices both.
inline QStringList ids(const QList<CalendarEvent>& events) {
    QStringList found;
    for (const CalendarEvent& one : events) found.append(one.id);
    return found;
}

}  // namespace event_fixtures
