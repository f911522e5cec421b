// The context of one load, sample, moment computation or action: the instant the draw is made
// for, the calendar days are counted in, and the locale for texts.
#pragma once

#include "platform/foundation/instant.h"
#include "platform/foundation/widget_calendar.h"

#include <QString>

struct WidgetDataContext {
    Instant now;
    WidgetCalendar calendar;
    // BCP 47 tag with its region, such as "en-US".
    QString locale = QStringLiteral("en-US");

    WidgetDataContext() = default;
    WidgetDataContext(Instant now_, WidgetCalendar calendar_, QString locale_)
        : now(now_), calendar(std::move(calendar_)), locale(std::move(locale_)) {}

    // The calendar's start of the day that contains now.
    Instant startOfToday() const;
    // The start of the day `days` days after today (negative for earlier days), by calendar
    // day arithmetic, also when today began after midnight; today's start plus days x 86400 s
    // when the calendar has no such date.
    Instant startOfDay(int days) const;

    friend bool operator==(const WidgetDataContext&, const WidgetDataContext&) = default;
};
