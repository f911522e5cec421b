#include "platform/eventstore/ical_time.h"

#include "platform/foundation/widget_calendar.h"

#include <QByteArray>
#include <QCalendar>
#include <QHash>

QMutex& icalMutex() {
    static QMutex mutex;
    return mutex;
}

namespace {

// A zone of the same VTIMEZONE text as a file's own, kept for the process, so that libical
// works out a zone's changes once rather than for every file that carries it. At most a few
// dozen are kept; others stay the file's own.
icaltimezone* sharedZone(icaltimezone* own) {
    icalcomponent* component = icaltimezone_get_component(own);
    if (!component) return own;
    char* text = icalcomponent_as_ical_string_r(component);
    if (!text) return own;
    const QByteArray key(text);
    icalmemory_free_buffer(text);
    // Never destroyed: the zones live as long as the process.
    static auto& zones = *new QHash<QByteArray, icaltimezone*>;
    if (icaltimezone* shared = zones.value(key)) return shared;
    constexpr qsizetype maximumSharedZones = 64;
    if (zones.size() >= maximumSharedZones) return own;
    icaltimezone* shared = icaltimezone_new();
    if (!shared) return own;
    if (!icaltimezone_set_component(shared, icalcomponent_new_clone(component))) {
        icaltimezone_free(shared, 1);
        return own;
    }
    zones.insert(key, shared);
    return shared;
}

// A wall time read in a system zone, as kept by instantOf.
struct WallTime {
    QByteArray zone;
    int year, month, day, hour, minute, second;
    bool operator==(const WallTime&) const = default;
};

size_t qHash(const WallTime& key, size_t seed = 0) {
    return qHashMulti(seed, key.zone, key.year, key.month, key.day, key.hour, key.minute, key.second);
}

}  // namespace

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
    if (zone) zone = sharedZone(zone);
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
    // daylight-saving gap resolves to the end of the gap. Reading one through the zone is slow
    // and files repeat their days and times, so the answers are kept per thread.
    const WallTime key{time.fallbackZone.id(), t.year, t.month, t.day, t.is_date ? 0 : t.hour,
                       t.is_date ? 0 : t.minute, t.is_date ? 0 : t.second};
    thread_local QHash<WallTime, Instant> known;
    if (const auto found = known.constFind(key); found != known.cend()) return *found;
    const WidgetCalendar calendar(QCalendar(), time.fallbackZone, 1);
    DateComponents components;
    components.year = key.year;
    components.month = key.month;
    components.day = key.day;
    components.hour = key.hour;
    components.minute = key.minute;
    components.second = key.second;
    const Instant instant = calendar.date(components).value_or(Instant{});
    constexpr qsizetype maximumKnownWallTimes = 20000;
    if (known.size() >= maximumKnownWallTimes) known.clear();
    known.insert(key, instant);
    return instant;
}

ResolvedTime withTime(const ResolvedTime& like, icaltimetype time) {
    ResolvedTime resolved = like;
    time.zone = like.time.zone;
    time.is_date = like.time.is_date;
    resolved.time = time;
    return resolved;
}
