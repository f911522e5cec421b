// Private helpers over libical: ownership of parsed components, the one lock around libical
// (its time-zone tables are process-wide), and the conversions between iCalendar times and
// instants.
#pragma once

#include "platform/foundation/instant.h"

#include <QMutex>
#include <QString>
#include <QTimeZone>
#include <libical/ical.h>
#include <memory>

struct IcalComponentDeleter {
    void operator()(icalcomponent* component) const {
        if (component) icalcomponent_free(component);
    }
};
using IcalComponentPtr = std::unique_ptr<icalcomponent, IcalComponentDeleter>;

// Held around every libical call.
QMutex& icalMutex();

// A time read from a property with its TZID bound: to the file's own VTIMEZONE, else to the
// system zone of that name. `fallbackZone` is the zone a time without a usable zone is read in
// (floating times, dates, and TZIDs that libical cannot resolve but Qt can).
struct ResolvedTime {
    icaltimetype time = icaltime_null_time();
    QString tzid;
    QTimeZone fallbackZone;

    bool isNull() const { return icaltime_is_null_time(time); }
    bool isDate() const { return time.is_date != 0; }
};

ResolvedTime resolveTime(icalproperty* property, icaltimetype value, icalcomponent* vcalendar,
                         const QTimeZone& floatingZone);

// The instant of a time: a date is the start of that day in the fallback zone.
Instant instantOf(const ResolvedTime& time);
// The same wall time, date or zone with other components (for times the recurrence iterator
// makes from a series start).
ResolvedTime withTime(const ResolvedTime& like, icaltimetype time);

// A libical text as a QString (UTF-8; empty for null).
QString textOf(const char* text);

struct RecurrenceRule;
// The store's form of an RRULE; UNTIL is read like the series start.
RecurrenceRule recurrenceRuleOf(const icalrecurrencetype& rule, const ResolvedTime& seriesStart);
