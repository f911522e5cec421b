#include "WidgetDataKit/widget_data_context.h"

Instant WidgetDataContext::startOfToday() const { return calendar.startOfDay(now); }

Instant WidgetDataContext::startOfDay(int days) const {
    const Instant today = startOfToday();
    // Today may start later than midnight (a clock change at midnight); the day reached keeps
    // that clock time, so it is taken back to its own start.
    if (const auto day = calendar.addingDays(today, days)) return calendar.startOfDay(*day);
    return today.addingSeconds(double(days) * 86400.0);
}
