// Calendars in fixed zones and instants written as local wall times, for the time tests.
#pragma once

#include "WidgetDataKit/widget_data_context.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/widget_calendar.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace health_time {

inline WidgetCalendar calendarIn(const char* zone, int firstWeekday = 2) {
    return WidgetCalendar(QCalendar(QCalendar::System::Gregorian), QTimeZone(QByteArray(zone)), firstWeekday);
}

// The instant of a local wall time (a time in a gap is the gap's end; a repeated one the first).
inline Instant local(const WidgetCalendar& calendar, int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    DateComponents wall;
    wall.year = y;
    wall.month = mo;
    wall.day = d;
    wall.hour = h;
    wall.minute = mi;
    wall.second = s;
    return calendar.date(wall).value_or(Instant{});
}

inline Instant utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return Instant::fromDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc()));
}

// "2026-03-29 03:00+02:00": the wall time and offset of the instant in the calendar's zone.
inline QString wallText(const WidgetCalendar& calendar, Instant instant) {
    const QDateTime time = instant.toDateTime().toTimeZone(calendar.timeZone());
    const int offset = time.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QString::asprintf("%02d:%02d", minutes / 60, minutes % 60);
}

}  // namespace health_time
