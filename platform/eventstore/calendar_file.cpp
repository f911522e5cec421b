#include "platform/eventstore/calendar_file.h"

#include "platform/eventstore/ical_time.h"
#include "platform/foundation/hashes.h"
#include "platform/foundation/logging.h"

#include <QColor>
#include <QDate>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <tuple>

std::optional<RGBAColor> calendarColorFromHex(const QString& text) {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("#?([0-9A-Fa-f]{3}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})")));
    if (!pattern.match(text.trimmed()).hasMatch()) return std::nullopt;
    return colorFromHex(text.trimmed());
}

// Kept in the parsed file, so named outside the file-local namespace.
namespace calendar_file_parts {

struct ComponentTimes {
    ResolvedTime start;
    ResolvedTime end;  // DTEND; null when the component has none
    std::optional<icaldurationtype> duration;
    // The series' length, timed (at least zero) and all-day (whole days, at least one).
    double seconds = 0;
    int days = 1;
};

// A time that names one occurrence (EXDATE, RECURRENCE-ID, a recurrence start), converted once:
// its wall date in its own zone and its instant.
struct OccurrenceTime {
    QDate date;
    Instant instant;
    bool isDate = false;
};

// An RRULE as the expansion walks it. COUNT is taken out and replaced by the last start it
// allows, found once when the file is parsed, so a query may start the rule anywhere.
struct Iteration {
    icalrecurrencetype rule;
    icaltimetype last = icaltime_null_time();  // null when the rule has no COUNT
    int stepDays = 0;                          // a plain daily or weekly rule: days between starts
};

// An RDATE with its occurrence time and span, converted once.
struct ExtraDate {
    ResolvedTime time;
    OccurrenceTime at;
    std::pair<Instant, Instant> span;
};

// One VEVENT as decoded when the file is parsed: its times in their zones, its rules and the
// event every occurrence copies, so a query only walks the recurrences inside its window.
struct DecodedEvent {
    icalcomponent* component = nullptr;
    std::optional<ComponentTimes> times;
    // RECURRENCE-ID of a changed occurrence; EXDATE and RDATE of a series.
    QList<ResolvedTime> recurrenceIds;
    std::optional<OccurrenceTime> recurrenceId;  // the first
    QList<OccurrenceTime> exdates;
    QList<ExtraDate> rdates;
    QList<Iteration> iterations;
    // Start and end at the component's own times.
    std::pair<Instant, Instant> span;
    // The longest an occurrence lasts, in seconds (a day may have 25 hours).
    double length = 0;
    // Its rules are walked from DTSTART for every query (its time of day meets a zone change).
    bool walkFromStart = false;
    // Everything but the calendar, the times and the occurrence fields (the texts read once).
    EventStoreEvent model;
};

}  // namespace calendar_file_parts

using calendar_file_parts::ComponentTimes;
using calendar_file_parts::DecodedEvent;
using calendar_file_parts::ExtraDate;
using calendar_file_parts::Iteration;
using calendar_file_parts::OccurrenceTime;

namespace {

// A query scans each rule from just before its window to the window's end, and COUNT is
// resolved once from the series' first start; this bounds both for rules that repeat every
// second or minute.
constexpr int maximumScannedOccurrences = 100000;

QDate dateOf(const icaltimetype& time) { return QDate(time.year, time.month, time.day); }

// Length of an all-day event in whole days (at least one).
int dayCount(const ComponentTimes& times) {
    qint64 days = 1;
    if (!times.end.isNull()) {
        days = dateOf(times.start.time).daysTo(dateOf(times.end.time));
    } else if (times.duration) {
        const int sign = times.duration->is_neg ? -1 : 1;
        days = sign * (static_cast<qint64>(times.duration->weeks) * 7 + times.duration->days);
    }
    return static_cast<int>(std::clamp<qint64>(days, 1, 366 * 100));
}

// Length of a timed event in seconds (at least zero).
double secondCount(const ComponentTimes& times) {
    double seconds = 0;
    if (!times.end.isNull()) {
        seconds = instantOf(times.end).secondsSince(instantOf(times.start));
    } else if (times.duration) {
        seconds = icaldurationtype_as_int(*times.duration);
    }
    return std::max(0.0, seconds);
}

std::optional<ComponentTimes> timesOf(icalcomponent* component, icalcomponent* vcalendar, const QTimeZone& zone) {
    icalproperty* startProperty = icalcomponent_get_first_property(component, ICAL_DTSTART_PROPERTY);
    if (!startProperty) return std::nullopt;
    ComponentTimes times;
    times.start = resolveTime(startProperty, icalproperty_get_dtstart(startProperty), vcalendar, zone);
    if (times.start.isNull()) return std::nullopt;
    if (icalproperty* endProperty = icalcomponent_get_first_property(component, ICAL_DTEND_PROPERTY)) {
        times.end = resolveTime(endProperty, icalproperty_get_dtend(endProperty), vcalendar, zone);
    } else if (icalproperty* durationProperty = icalcomponent_get_first_property(component, ICAL_DURATION_PROPERTY)) {
        times.duration = icalproperty_get_duration(durationProperty);
    }
    times.seconds = secondCount(times);
    times.days = dayCount(times);
    return times;
}

// Start and end of one occurrence that starts at `start`, with the series' length.
std::pair<Instant, Instant> spanAt(const ResolvedTime& start, const ComponentTimes& times) {
    const Instant from = instantOf(start);
    if (!start.isDate()) return {from, from.addingSeconds(times.seconds)};
    ResolvedTime endDay = start;
    const QDate end = dateOf(start.time).addDays(times.days);
    endDay.time.year = end.year();
    endDay.time.month = end.month();
    endDay.time.day = end.day();
    return {from, instantOf(endDay)};
}

bool overlaps(Instant start, Instant end, Instant windowStart, Instant windowEnd) {
    if (end > start) return start < windowEnd && end > windowStart;
    return start >= windowStart && start < windowEnd;
}

OccurrenceTime occurrenceTimeOf(const ResolvedTime& time) {
    return {dateOf(time.time), instantOf(time), time.isDate()};
}

// One occurrence is meant by another time (EXDATE, RECURRENCE-ID): the same day when either
// is a date, else the same instant.
bool sameOccurrence(const OccurrenceTime& a, const OccurrenceTime& b) {
    if (a.isDate || b.isDate) return a.date == b.date;
    return a.instant == b.instant;
}

EventStoreEventStatus statusOf(icalcomponent* component) {
    if (!icalcomponent_get_first_property(component, ICAL_STATUS_PROPERTY)) return EventStoreEventStatus::none;
    switch (icalcomponent_get_status(component)) {
    case ICAL_STATUS_CONFIRMED: return EventStoreEventStatus::confirmed;
    case ICAL_STATUS_TENTATIVE: return EventStoreEventStatus::tentative;
    case ICAL_STATUS_CANCELLED: return EventStoreEventStatus::cancelled;
    default: return EventStoreEventStatus::none;
    }
}

QString propertyText(icalcomponent* component, icalproperty_kind kind) {
    icalproperty* property = icalcomponent_get_first_property(component, kind);
    if (!property) return {};
    const icalvalue* value = icalproperty_get_value(property);
    if (!value) return {};
    switch (icalvalue_isa(value)) {
    case ICAL_TEXT_VALUE: return textOf(icalvalue_get_text(value));
    case ICAL_URI_VALUE: return textOf(icalvalue_get_uri(value));
    default: return textOf(icalproperty_get_value_as_string(property));
    }
}

// Backslash escapes of TEXT values, for X- properties, whose values libical keeps raw.
QString unescapedText(const QString& text) {
    if (!text.contains(QLatin1Char('\\'))) return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text.at(++i);
            result.append(next == QLatin1Char('n') || next == QLatin1Char('N') ? QChar(QLatin1Char('\n')) : next);
        } else {
            result.append(c);
        }
    }
    return result;
}

QString xPropertyText(icalproperty* property) {
    const icalvalue* value = icalproperty_get_value(property);
    if (!value) return {};
    if (icalvalue_isa(value) == ICAL_TEXT_VALUE) return textOf(icalvalue_get_text(value));
    if (icalvalue_isa(value) == ICAL_X_VALUE) return unescapedText(textOf(icalvalue_get_x(value)));
    return textOf(icalproperty_get_value_as_string(property));
}

std::optional<RGBAColor> hexColor(const QString& text) { return calendarColorFromHex(text); }

// COLOR holds a CSS colour name; a "#" text is read as our own hex form.
std::optional<RGBAColor> namedColor(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1Char('#'))) return hexColor(trimmed);
    if (!QColor::isValidColorName(trimmed)) return std::nullopt;
    return RGBAColor::fromQColor(QColor::fromString(trimmed));
}

QString uidOf(icalcomponent* component) {
    const QString uid = textOf(icalcomponent_get_uid(component));
    if (!uid.isEmpty()) return uid;
    // An event without a UID is named after its own text, which is stable while it is unchanged.
    return QStringLiteral("no-uid-") + shortHash(QByteArray(icalcomponent_as_ical_string(component)));
}

}  // namespace


struct CalendarFile::Series {
    QString uid;
    std::optional<DecodedEvent> master;
    QList<DecodedEvent> overrides;
};

namespace {

QList<ResolvedTime> timesOfProperties(icalcomponent* component, icalproperty_kind kind, icalcomponent* vcalendar,
                                      const QTimeZone& zone) {
    QList<ResolvedTime> times;
    for (icalproperty* property = icalcomponent_get_first_property(component, kind); property;
         property = icalcomponent_get_next_property(component, kind)) {
        icaltimetype value = icaltime_null_time();
        if (kind == ICAL_EXDATE_PROPERTY) {
            value = icalproperty_get_exdate(property);
        } else if (kind == ICAL_RDATE_PROPERTY) {
            const icaldatetimeperiodtype rdate = icalproperty_get_rdate(property);
            value = icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
        } else if (kind == ICAL_RECURRENCEID_PROPERTY) {
            value = icalproperty_get_recurrenceid(property);
        }
        const ResolvedTime resolved = resolveTime(property, value, vcalendar, zone);
        if (!resolved.isNull()) times.append(resolved);
    }
    return times;
}

// How long an occurrence of the series lasts: no occurrence starting longer than this before a
// window reaches into it.
double lengthOf(const ComponentTimes& times) {
    return times.start.isDate() ? times.days * 86400.0 + 3600 : times.seconds;
}

// Whether a rule has any BY part.
bool hasParts(const icalrecurrencetype& rule) {
    for (const short* part : {rule.by_second, rule.by_minute, rule.by_hour, rule.by_day, rule.by_month_day,
                              rule.by_year_day, rule.by_week_no, rule.by_month, rule.by_set_pos}) {
        if (part[0] != ICAL_RECURRENCE_ARRAY_MAX) return true;
    }
    return false;
}

// Days between the starts of a plain DAILY or WEEKLY rule (no BY part, no RSCALE), which libical
// makes by adding whole days to DTSTART's wall date; zero for every other rule.
int plainStepDays(const icalrecurrencetype& rule) {
    if (rule.freq != ICAL_DAILY_RECURRENCE && rule.freq != ICAL_WEEKLY_RECURRENCE) return 0;
    if (rule.interval < 1 || hasParts(rule) || (rule.rscale && *rule.rscale)) return 0;
    return (rule.freq == ICAL_WEEKLY_RECURRENCE ? 7 : 1) * rule.interval;
}

// `time` moved to another day, its time of day, zone and kind kept.
icaltimetype onDay(icaltimetype time, QDate day) {
    time.year = day.year();
    time.month = day.month();
    time.day = day.day();
    return time;
}

// A rule as the expansion walks it. A COUNT is walked once from the series' first start (at
// most the scan's bound) and becomes the last start it allows; none when the rule makes none.
std::optional<Iteration> iterationOf(const icalrecurrencetype& rule, const ResolvedTime& seriesStart,
                                     bool walkFromStart) {
    Iteration iteration{rule};
    iteration.stepDays = walkFromStart ? 0 : plainStepDays(rule);
    if (rule.count <= 0) return iteration;
    if (iteration.stepDays) {
        const QDate last = dateOf(seriesStart.time)
                               .addDays(qint64(std::min(rule.count, maximumScannedOccurrences) - 1) * iteration.stepDays);
        if (last.isValid()) iteration.last = onDay(seriesStart.time, last);
        iteration.rule.count = 0;
        return iteration;
    }
    icalrecur_iterator* iterator = icalrecur_iterator_new(rule, seriesStart.time);
    if (!iterator) return std::nullopt;
    for (int counted = 0; counted < maximumScannedOccurrences; ++counted) {
        const icaltimetype next = icalrecur_iterator_next(iterator);
        if (icaltime_is_null_time(next)) break;
        iteration.last = next;
    }
    icalrecur_iterator_free(iterator);
    if (icaltime_is_null_time(iteration.last)) return std::nullopt;
    iteration.rule.count = 0;
    return iteration;
}

// The times of day, in seconds from midnight [from, to) (`to` may pass midnight), at which a
// system zone's offset changes (a skipped or repeated hour); all day for a zone the system does
// not know, which may change at any time.
QList<std::pair<int, int>> zoneChangesOf(const QString& tzid) {
    QList<std::pair<int, int>> ranges;
    const QTimeZone zone(tzid.toUtf8());
    if (!zone.isValid()) return {{0, 86400}};
    const QTimeZone utc = QTimeZone::utc();
    for (const QTimeZone::OffsetData& change : zone.transitions(QDateTime(QDate(1900, 1, 1), QTime(0, 0), utc),
                                                                 QDateTime(QDate(2100, 1, 1), QTime(0, 0), utc))) {
        const qint64 at = change.atUtc.toSecsSinceEpoch();
        const qint64 before = at + zone.offsetFromUtc(change.atUtc.addSecs(-1));
        const qint64 after = at + change.offsetFromUtc;
        const qint64 from = std::min(before, after), length = std::max(before, after) - from;
        const std::pair<int, int> range{int((from % 86400 + 86400) % 86400),
                                        int((from % 86400 + 86400) % 86400 + std::min<qint64>(length, 86400))};
        if (length > 0 && !ranges.contains(range)) ranges.append(range);
    }
    return ranges;
}

// Whether a zoned start's time of day falls into one of its zone's changes. libical's walk from
// DTSTART moves a start that lands in a skipped hour and keeps the later ones moved, so such a
// series can only be walked from its start. A system zone's changes are worked out once per
// process (the caller holds the libical lock).
bool nearZoneChange(const ResolvedTime& start) {
    if (start.isDate() || !start.time.zone || icaltime_is_utc(start.time)) return false;
    static QHash<QString, QList<std::pair<int, int>>> known;
    constexpr qsizetype maximumKnownZones = 1000;
    auto found = known.constFind(start.tzid);
    const QList<std::pair<int, int>> ranges = found != known.cend() ? *found : zoneChangesOf(start.tzid);
    if (found == known.cend() && known.size() < maximumKnownZones) known.insert(start.tzid, ranges);
    const int second = start.time.hour * 3600 + start.time.minute * 60 + start.time.second;
    return std::any_of(ranges.begin(), ranges.end(), [&](const std::pair<int, int>& range) {
        return (second >= range.first && second < range.second) || second + 86400 < range.second;
    });
}

DecodedEvent decodedEvent(icalcomponent* component, const QString& uid, icalcomponent* vcalendar,
                          const QTimeZone& zone) {
    DecodedEvent decoded;
    decoded.component = component;
    decoded.times = timesOf(component, vcalendar, zone);
    decoded.recurrenceIds = timesOfProperties(component, ICAL_RECURRENCEID_PROPERTY, vcalendar, zone);
    if (!decoded.recurrenceIds.isEmpty()) decoded.recurrenceId = occurrenceTimeOf(decoded.recurrenceIds.first());
    const bool changedOccurrence = !decoded.recurrenceIds.isEmpty() ||
                                   icalcomponent_get_first_property(component, ICAL_RECURRENCEID_PROPERTY);
    if (!changedOccurrence && decoded.times) {
        const ComponentTimes& times = *decoded.times;
        decoded.walkFromStart = icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY) &&
                                nearZoneChange(times.start);
        for (const ResolvedTime& time : timesOfProperties(component, ICAL_EXDATE_PROPERTY, vcalendar, zone))
            decoded.exdates.append(occurrenceTimeOf(time));
        for (const ResolvedTime& time : timesOfProperties(component, ICAL_RDATE_PROPERTY, vcalendar, zone)) {
            const auto span = spanAt(time, times);
            decoded.rdates.append({time, {dateOf(time.time), span.first, time.isDate()}, span});
        }
        for (icalproperty* property = icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY); property;
             property = icalcomponent_get_next_property(component, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype rule = icalproperty_get_rrule(property);
            if (rule.freq == ICAL_NO_RECURRENCE) continue;
            if (const auto iteration = iterationOf(rule, times.start, decoded.walkFromStart))
                decoded.iterations.append(*iteration);
            decoded.model.recurrenceRules.append(recurrenceRuleOf(rule, times.start));
        }
        decoded.length = lengthOf(times);
    }
    EventStoreEvent& model = decoded.model;
    model.eventIdentifier = uid;
    model.externalIdentifier = uid;
    model.title = propertyText(component, ICAL_SUMMARY_PROPERTY);
    model.location = propertyText(component, ICAL_LOCATION_PROPERTY);
    model.notes = propertyText(component, ICAL_DESCRIPTION_PROPERTY);
    model.url = propertyText(component, ICAL_URL_PROPERTY);
    if (decoded.times) {
        decoded.span = spanAt(decoded.times->start, *decoded.times);
        model.isAllDay = decoded.times->start.isDate();
        model.timeZone = decoded.times->start.isDate() ? QString() : decoded.times->start.tzid;
    }
    model.status = statusOf(component);
    return decoded;
}

// Whether one wall time the iterator made comes after another (both in the series' frame).
bool wallTimeAfter(const icaltimetype& a, const icaltimetype& b) {
    return std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second) >
           std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second);
}

// Where a query's scan of a rule starts, for occurrences that start at `from` or later: the
// wall time in the series' frame a day and an hour earlier (daylight-saving changes), at the
// series' time of day. None when that is not after the series' start, and for rules shorter
// than a day: libical does not keep their grid when it starts late (nor across a gap in a
// zone), so they are walked from the series' start, as far as the scan's bound.
std::optional<icaltimetype> scanStart(const ResolvedTime& seriesStart, const icalrecurrencetype& rule, Instant from) {
    const icaltimetype& first = seriesStart.time;
    if (!first.is_date && rule.freq < ICAL_DAILY_RECURRENCE) return std::nullopt;
    from = from.addingSeconds(-90000.0);
    // Within the years libical iterates (up to 2582).
    if (!(from.secondsSince1970 > -6.0e10 && from.secondsSince1970 < 1.9e10)) return std::nullopt;
    icaltimetype wall = icaltime_null_time();
    if (first.zone && !first.is_date) {
        wall = icaltime_from_timet_with_zone(static_cast<time_t>(std::floor(from.secondsSince1970)), 0,
                                             const_cast<icaltimezone*>(first.zone));
    } else {
        const QDate day = from.toDateTime().toTimeZone(seriesStart.fallbackZone).date();
        if (!day.isValid()) return std::nullopt;
        wall.year = day.year();
        wall.month = day.month();
        wall.day = day.day();
    }
    wall.zone = first.zone;
    wall.is_date = first.is_date;
    wall.hour = first.hour;
    wall.minute = first.minute;
    wall.second = first.second;
    if (!wallTimeAfter(wall, first)) return std::nullopt;
    return wall;
}

// The starts of one rule in order, from where a query's scan begins: whole days added to the
// first start for plain daily and weekly rules (as libical would, up to UNTIL and the year
// 2582 it stops at), else libical's iterator.
class RuleStarts {
public:
    RuleStarts(const Iteration& iteration, const ResolvedTime& seriesStart, const std::optional<icaltimetype>& scan)
        : iteration_(iteration), first_(seriesStart.time) {
        if (iteration.stepDays) {
            if (scan) index_ = (dateOf(first_).daysTo(dateOf(*scan)) + iteration.stepDays - 1) / iteration.stepDays;
            return;
        }
        iterator_ = icalrecur_iterator_new(iteration.rule, first_);
        if (!iterator_ || !scan || icalrecur_iterator_set_start(iterator_, *scan)) return;
        icalrecur_iterator_free(iterator_);
        iterator_ = icalrecur_iterator_new(iteration.rule, first_);
    }
    ~RuleStarts() {
        if (iterator_) icalrecur_iterator_free(iterator_);
    }
    RuleStarts(const RuleStarts&) = delete;
    RuleStarts& operator=(const RuleStarts&) = delete;

    // Null after the last.
    icaltimetype next() {
        if (!iteration_.stepDays) return iterator_ ? icalrecur_iterator_next(iterator_) : icaltime_null_time();
        const QDate day = dateOf(first_).addDays(index_++ * iteration_.stepDays);
        if (!day.isValid() || day.year() > 2582) return icaltime_null_time();
        const icaltimetype start = onDay(first_, day);
        const icalrecurrencetype& rule = iteration_.rule;
        if (!icaltime_is_null_time(rule.until) && icaltime_compare(start, rule.until) > 0) return icaltime_null_time();
        return start;
    }

private:
    const Iteration& iteration_;
    icaltimetype first_;
    icalrecur_iterator* iterator_ = nullptr;
    qint64 index_ = 0;
};

// The identifier every occurrence of a series in a calendar carries.
QString itemIdentifierOf(const EventStoreCalendar& calendar, const QString& uid) {
    return calendar.calendarIdentifier + QLatin1Char('/') + uid;
}

// One occurrence of a decoded event: its text, the calendar and the times; `rules` are the
// series' and `itemIdentifier` its identifier in the calendar (made once for all occurrences).
EventStoreEvent makeEvent(const DecodedEvent& decoded, const EventStoreCalendar& calendar,
                          const QString& itemIdentifier, Instant start, Instant end,
                          const QList<RecurrenceRule>& rules) {
    EventStoreEvent event = decoded.model;
    event.calendarItemIdentifier = itemIdentifier;
    event.calendar = calendar;
    event.start = start;
    event.end = end;
    event.recurrenceRules = rules;
    return event;
}

}  // namespace

CalendarFile::~CalendarFile() {
    QMutexLocker lock(&icalMutex());
    if (root_) icalcomponent_free(root_);
}

std::shared_ptr<const CalendarFile> CalendarFile::parse(const QByteArray& bytes, const QTimeZone& floatingZone) {
    QMutexLocker lock(&icalMutex());
    const QByteArray text = bytes;  // libical reads up to the terminating zero
    icalcomponent* parsed = icalparser_parse_string(text.constData());
    if (!parsed) return nullptr;
    IcalComponentPtr owner(parsed);
    if (icalcomponent_isa(parsed) == ICAL_XROOT_COMPONENT) {
        icalcomponent* first = icalcomponent_get_first_component(parsed, ICAL_VCALENDAR_COMPONENT);
        if (!first) return nullptr;
        icalcomponent_remove_component(parsed, first);
        owner.reset(first);
    }
    if (icalcomponent_isa(owner.get()) != ICAL_VCALENDAR_COMPONENT) return nullptr;

    std::shared_ptr<CalendarFile> file(new CalendarFile);
    file->floatingZone_ = floatingZone;
    icalcomponent* vcalendar = owner.get();

    std::optional<RGBAColor> appleColor;
    for (icalproperty* property = icalcomponent_get_first_property(vcalendar, ICAL_X_PROPERTY); property;
         property = icalcomponent_get_next_property(vcalendar, ICAL_X_PROPERTY)) {
        const QString name = textOf(icalproperty_get_x_name(property));
        if (name.compare(QLatin1String("X-WR-CALNAME"), Qt::CaseInsensitive) == 0 && file->name_.isEmpty())
            file->name_ = xPropertyText(property).trimmed();
        else if (name.compare(QLatin1String("X-APPLE-CALENDAR-COLOR"), Qt::CaseInsensitive) == 0 && !appleColor)
            appleColor = hexColor(xPropertyText(property));
    }
    file->color_ = appleColor;
    if (!file->color_) {
        if (icalproperty* property = icalcomponent_get_first_property(vcalendar, ICAL_COLOR_PROPERTY))
            file->color_ = namedColor(textOf(icalproperty_get_color(property)));
    }

    file->hasTodos_ = icalcomponent_get_first_component(vcalendar, ICAL_VTODO_COMPONENT) != nullptr;
    for (icalcomponent* todo = icalcomponent_get_first_component(vcalendar, ICAL_VTODO_COMPONENT); todo;
         todo = icalcomponent_get_next_component(vcalendar, ICAL_VTODO_COMPONENT)) {
        if (icalcomponent_get_first_property(todo, ICAL_RECURRENCEID_PROPERTY)) continue;
        file->todos_.append({uidOf(todo), todo});
    }
    for (icalcomponent* event = icalcomponent_get_first_component(vcalendar, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(vcalendar, ICAL_VEVENT_COMPONENT)) {
        file->hasEvents_ = true;
        const QString uid = uidOf(event);
        auto& series = file->series_[uid];
        if (!series) {
            series = std::make_shared<Series>();
            series->uid = uid;
            file->order_.append(uid);
        }
        if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY)) {
            series->overrides.append(decodedEvent(event, uid, vcalendar, floatingZone));
        } else if (!series->master) {
            series->master = decodedEvent(event, uid, vcalendar, floatingZone);
        } else {
            qCWarning(lcEventStore) << "second event with one UID ignored";
        }
    }
    file->root_ = owner.release();
    return file;
}

void CalendarFile::occurrencesOf(const Series& series, Instant windowStart, Instant windowEnd,
                                 const EventStoreCalendar& calendar, QList<EventStoreEvent>& into) const {
    const qsizetype firstAdded = into.size();
    // The series' start and rules; none when it has no master or the master no start.
    const DecodedEvent* master = series.master && series.master->times ? &*series.master : nullptr;
    const QList<RecurrenceRule> rules = master ? master->model.recurrenceRules : QList<RecurrenceRule>{};

    if (master && rules.isEmpty() && master->rdates.isEmpty()) {
        const auto [start, end] = master->span;
        if (overlaps(start, end, windowStart, windowEnd))
            into.append(makeEvent(*master, calendar, itemIdentifierOf(calendar, series.uid), start, end, rules));
        return;
    }
    const QString itemIdentifier = itemIdentifierOf(calendar, series.uid);

    // Occurrences changed on their own: shown at their own times, the original left out. One
    // without a start of its own keeps the series' times from its RECURRENCE-ID.
    struct Changed {
        const DecodedEvent* decoded;
        OccurrenceTime id;
        std::pair<Instant, Instant> span;
        bool isAllDay;
        QString timeZone;
    };
    QList<Changed> changed;
    for (const DecodedEvent& decoded : series.overrides) {
        if (!decoded.recurrenceId) continue;
        const OccurrenceTime& id = *decoded.recurrenceId;
        if (decoded.times) {
            changed.append({&decoded, id, decoded.span, decoded.model.isAllDay, decoded.model.timeZone});
            continue;
        }
        if (!master) continue;
        ComponentTimes times = *master->times;
        times.start = decoded.recurrenceIds.first();
        changed.append({&decoded, id, spanAt(times.start, times), times.start.isDate(),
                        times.start.isDate() ? QString() : times.start.tzid});
    }

    const auto excluded = [&](const OccurrenceTime& time) {
        return std::any_of(master->exdates.begin(), master->exdates.end(),
                           [&](const OccurrenceTime& x) { return sameOccurrence(x, time); });
    };

    if (master) {
        // Each rule is scanned from just before the window (COUNT was resolved when parsing);
        // earlier starts cannot reach into the window and are never made.
        const ResolvedTime& seriesStart = master->times->start;
        const Instant scanFrom = windowStart.addingSeconds(-master->length);
        struct Start {
            OccurrenceTime at;
            std::pair<Instant, Instant> span;
        };
        QList<Start> starts{{{dateOf(seriesStart.time), master->span.first, seriesStart.isDate()}, master->span}};
        for (const Iteration& iteration : master->iterations) {
            const auto scan =
                master->walkFromStart ? std::nullopt : scanStart(seriesStart, iteration.rule, scanFrom);
            RuleStarts ruleStarts(iteration, seriesStart, scan);
            int scanned = 0;
            for (icaltimetype next = ruleStarts.next(); !icaltime_is_null_time(next); next = ruleStarts.next()) {
                if (!icaltime_is_null_time(iteration.last) && wallTimeAfter(next, iteration.last)) break;
                const auto span = spanAt(withTime(seriesStart, next), *master->times);
                if (span.first >= windowEnd) break;
                starts.append({{dateOf(next), span.first, seriesStart.isDate()}, span});
                if (++scanned >= maximumScannedOccurrences) {
                    qCWarning(lcEventStore) << "recurrence scan stopped early";
                    break;
                }
            }
        }
        for (const ExtraDate& extra : master->rdates) {
            if (std::max(extra.span.first, extra.span.second) >= scanFrom) starts.append({extra.at, extra.span});
        }

        QSet<double> seen;
        for (const Start& occurrence : std::as_const(starts)) {
            const auto [start, end] = occurrence.span;
            if (seen.contains(start.secondsSince1970)) continue;
            seen.insert(start.secondsSince1970);
            if (excluded(occurrence.at)) continue;
            if (std::any_of(changed.begin(), changed.end(),
                            [&](const Changed& change) { return sameOccurrence(change.id, occurrence.at); }))
                continue;
            if (!overlaps(start, end, windowStart, windowEnd)) continue;
            EventStoreEvent event = makeEvent(*master, calendar, itemIdentifier, start, end, rules);
            event.occurrenceDate = start;
            into.append(std::move(event));
        }
    }

    for (const Changed& change : std::as_const(changed)) {
        if (master && excluded(change.id)) continue;
        const auto [start, end] = change.span;
        if (!overlaps(start, end, windowStart, windowEnd)) continue;
        EventStoreEvent event = makeEvent(*change.decoded, calendar, itemIdentifier, start, end, rules);
        event.isAllDay = change.isAllDay;
        event.timeZone = change.timeZone;
        event.occurrenceDate = change.id.instant;
        event.isDetached = true;
        into.append(std::move(event));
    }

    std::stable_sort(into.begin() + firstAdded, into.end(),
                     [](const EventStoreEvent& a, const EventStoreEvent& b) { return a.start < b.start; });
}

QList<EventStoreEvent> CalendarFile::events(Instant start, Instant end, const EventStoreCalendar& calendar) const {
    QList<EventStoreEvent> events;
    appendEvents(start, end, calendar, events);
    return events;
}

void CalendarFile::appendEvents(Instant start, Instant end, const EventStoreCalendar& calendar,
                                QList<EventStoreEvent>& into) const {
    QMutexLocker lock(&icalMutex());
    if (!(start < end)) return;
    for (const QString& uid : order_) occurrencesOf(*series_.value(uid), start, end, calendar, into);
}

std::optional<EventStoreEvent> CalendarFile::event(const QString& uid, const EventStoreCalendar& calendar) const {
    QMutexLocker lock(&icalMutex());
    const auto series = series_.value(uid);
    if (!series) return std::nullopt;
    const DecodedEvent* decoded =
        series->master ? &*series->master : series->overrides.isEmpty() ? nullptr : &series->overrides.first();
    if (!decoded || !decoded->times) return std::nullopt;
    const auto [start, end] = decoded->span;
    EventStoreEvent event = makeEvent(*decoded, calendar, itemIdentifierOf(calendar, uid), start, end,
                                      decoded->model.recurrenceRules);
    if (!series->master) {
        if (decoded->recurrenceId) event.occurrenceDate = decoded->recurrenceId->instant;
        event.isDetached = true;
    }
    return event;
}

QList<EventStoreReminder> CalendarFile::todos(const EventStoreCalendar& calendar) const {
    QMutexLocker lock(&icalMutex());
    QList<EventStoreReminder> reminders;
    for (const auto& [uid, todo] : todos_) {
        EventStoreReminder reminder;
        reminder.calendarItemIdentifier = calendar.calendarIdentifier + QLatin1Char('/') + uid;
        reminder.calendar = calendar;
        reminder.title = propertyText(todo, ICAL_SUMMARY_PROPERTY);
        if (icalproperty* due = icalcomponent_get_first_property(todo, ICAL_DUE_PROPERTY)) {
            const ResolvedTime time = resolveTime(due, icalproperty_get_due(due), root_, floatingZone_);
            if (!time.isNull()) {
                reminder.dueDate = instantOf(time);
                reminder.hasDueTime = !time.isDate();
                if (time.isDate() || (time.tzid.isEmpty() && !icaltime_is_utc(time.time))) {
                    DateComponents wall;
                    wall.year = time.time.year;
                    wall.month = time.time.month;
                    wall.day = time.time.day;
                    if (!time.isDate()) {
                        wall.hour = time.time.hour;
                        wall.minute = time.time.minute;
                        wall.second = time.time.second;
                    }
                    reminder.floatingDue = wall;
                }
            }
        }
        if (icalproperty* completed = icalcomponent_get_first_property(todo, ICAL_COMPLETED_PROPERTY)) {
            const ResolvedTime time =
                resolveTime(completed, icalproperty_get_completed(completed), root_, floatingZone_);
            if (!time.isNull()) reminder.completionDate = instantOf(time);
        }
        reminder.isCompleted = reminder.completionDate.has_value() ||
                               (icalcomponent_get_first_property(todo, ICAL_STATUS_PROPERTY) &&
                                icalcomponent_get_status(todo) == ICAL_STATUS_COMPLETED);
        if (icalproperty* priority = icalcomponent_get_first_property(todo, ICAL_PRIORITY_PROPERTY))
            reminder.priority = icalproperty_get_priority(priority);
        reminders.append(reminder);
    }
    return reminders;
}

bool CalendarFile::containsTodo(const QString& uid) const {
    return std::any_of(todos_.begin(), todos_.end(), [&](const auto& pair) { return pair.first == uid; });
}
