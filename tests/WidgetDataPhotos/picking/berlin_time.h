// Wall times in Europe/Berlin, worked out by Qt rather than by the calendar under test, and a
// context there (today 30 March 2026, 10:00, the day after the clocks went forward).
#pragma once

#include "WidgetDataKit/widget_data_context.h"
#include "platform/foundation/widget_calendar.h"

#include <QDateTime>
#include <QTimeZone>

namespace berlin_time {

inline const QTimeZone& zone() {
    static const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));
    return berlin;
}

inline Instant at(int year, int month, int day, int hour, int minute = 0) {
    return Instant::fromSecondsSince1970(
        double(QDateTime(QDate(year, month, day), QTime(hour, minute), zone()).toSecsSinceEpoch()));
}

// Weeks begin on Monday.
inline WidgetDataContext contextIn(const char* locale) {
    return WidgetDataContext(at(2026, 3, 30, 10), WidgetCalendar(QCalendar(), zone(), 2), QString::fromLatin1(locale));
}

}  // namespace berlin_time
