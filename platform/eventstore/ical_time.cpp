#include "platform/eventstore/ical_time.h"

#include "platform/foundation/widget_calendar.h"

#include <QByteArray>
#include <QCalendar>

QMutex& icalMutex() {
    static QMutex mutex;
    return mutex;
}

QString textOf(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

ResolvedTime resolveTime(icalproperty* property, icaltimetype value, icalcomponent* vcalendar,
                         const QTimeZone& floatingZone) {
    ResolvedTime resolved;
    resolved.time = value;
    resolved.fallbackZone = floatingZone;
    if (icaltime_is_null_time(value) || value.is_date || icaltime_is_utc(value)) {
        if (!icaltime_is_utc(value)) resolved.time.zone = nullptr;
        return resolved;
    }
    icalparameter* parameter =
        property ? icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) : nullptr;
    const char* tzid = parameter ? icalparameter_get_tzid(parameter) : nullptr;
    if (!tzid || !*tzid) {
        resolved.time.zone = nullptr;
        return resolved;
    }
    resolved.tzid = QString::fromUtf8(tzid);
    icaltimezone* zone = vcalendar ? icalcomponent_get_timezone(vcalendar, tzid) : nullptr;
    if (!zone) zone = icaltimezone_get_builtin_timezone(tzid);
    if (!zone) zone = icaltimezone_get_builtin_timezone_from_tzid(tzid);
    resolved.time.zone = zone;
    if (!zone) {
        const QTimeZone named{QByteArray(tzid)};
        if (named.isValid()) resolved.fallbackZone = named;
    }
    return resolved;
}

Instant instantOf(const ResolvedTime& time) {
    const icaltimetype& t = time.time;
    if (icaltime_is_utc(t) && !t.is_date) {
        return Instant::fromSecondsSince1970(
            static_cast<double>(icaltime_as_timet_with_zone(t, icaltimezone_get_utc_timezone())));
    }
    if (t.zone && !t.is_date) {
        return Instant::fromSecondsSince1970(static_cast<double>(
            icaltime_as_timet_with_zone(t, const_cast<icaltimezone*>(t.zone))));
    }
    // Dates and floating times are wall times in the fallback zone; a wall time inside a
    // daylight-saving gap resolves to the end of the gap.
    const WidgetCalendar calendar(QCalendar(), time.fallbackZone, 1);
    DateComponents components;
    components.year = t.year;
    components.month = t.month;
    components.day = t.day;
    components.hour = t.is_date ? 0 : t.hour;
    components.minute = t.is_date ? 0 : t.minute;
    components.second = t.is_date ? 0 : t.second;
    if (const auto instant = calendar.date(components)) return *instant;
    return Instant{};
}

ResolvedTime withTime(const ResolvedTime& like, icaltimetype time) {
    ResolvedTime resolved = like;
    time.zone = like.time.zone;
    time.is_date = like.time.is_date;
    resolved.time = time;
    return resolved;
}
