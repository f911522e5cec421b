/*
 * Tells from a calendar's settings which data it shows, and pins its special days. The data tests
 * first ask isDayGrid, so a year or countdown answers no even if its under or behind setting still
 * names such data.
 */
#include "widget/document/model/calendar_spec.h"

namespace document {

bool operator==(const CalendarSpec& a, const CalendarSpec& b) {
    return fieldsEqual(a.fields(), b.fields());
}

bool isDayGrid(CalendarShow show) {
    return show == CalendarShow::month || show == CalendarShow::week || show == CalendarShow::twoWeeks;
}

bool showsEvents(const CalendarSpec& calendar) {
    return isDayGrid(calendar.show) &&
           (calendar.under == CalendarUnder::events || calendar.behind == CalendarBehind::events);
}

bool showsWeather(const CalendarSpec& calendar) {
    return isDayGrid(calendar.show) && calendar.under == CalendarUnder::weather;
}

bool showsHealth(const CalendarSpec& calendar) {
    return isDayGrid(calendar.show) &&
           (calendar.under == CalendarUnder::healthRing || calendar.behind == CalendarBehind::health);
}

void pinSpecialDays(CalendarSpec& calendar, const QStringList& storedDayIDs) {
    // An empty list is a pick too and stays; only the unset state is replaced.
    if (!calendar.specialDayIDs)
        calendar.specialDayIDs = storedDayIDs;
}

}  // namespace document
