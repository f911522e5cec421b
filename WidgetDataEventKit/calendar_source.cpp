#include "WidgetDataEventKit/calendar_source.h"

#include "WidgetDataEventKit/request_key.h"

QString CalendarSource::listsKey(const QMap<QString, CalendarListQuery>& lists) { return stableRequestKey(lists); }

QString CalendarSource::daysKey(const QMap<QString, CalendarDaysQuery>& days) { return stableRequestKey(days); }
