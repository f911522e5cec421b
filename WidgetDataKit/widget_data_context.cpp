#include "WidgetDataKit/widget_data_context.h"

Instant WidgetDataContext::startOfToday() const { return calendar.startOfDay(now); }

Instant WidgetDataContext::startOfDay(int days) const {
    const Instant today = startOfToday();
    if (const auto day = calendar.addingDays(today, days)) return *day;
    return today.addingSeconds(double(days) * 86400.0);
}
