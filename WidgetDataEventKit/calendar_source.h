// The calendar source's request keys: what the page layer appends to a page's data request
// key ("|calendar-" and the lists' key, "|calendarDays-" and the summaries' key).
#pragma once

#include "WidgetDataEventKit/calendar_days.h"
#include "WidgetDataEventKit/calendar_list.h"

#include <QMap>
#include <QString>

struct CalendarSource {
    static QString listsKey(const QMap<QString, CalendarListQuery>& lists);
    static QString daysKey(const QMap<QString, CalendarDaysQuery>& days);
};
