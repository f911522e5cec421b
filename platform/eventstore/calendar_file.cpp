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
};

// One VEVENT as decoded when the file is parsed: its times in their zones, its rules and the
// event every occurrence copies, so a query only walks the recurrences.
struct DecodedEvent {
    icalcomponent* component = nullptr;
    std::optional<ComponentTimes> times;
    // RECURRENCE-ID of a changed occurrence; EXDATE and RDATE of a series.
    QList<ResolvedTime> recurrenceIds;
    QList<ResolvedTime> exdates;
    QList<ResolvedTime> rdates;
    QList<icalrecurrencetype> iterations;
    // Start and end at the component's own times.
    std::pair<Instant, Instant> span;
    // Everything but the calendar, the times and the occurrence fields.
    EventStoreEvent model;
};

}  // namespace calendar_file_parts

using calendar_file_parts::ComponentTimes;
using calendar_file_parts::DecodedEvent;

namespace {

// A series is scanned from its first start up to the end of the window; this bounds the work
// for rules that repeat every second or minute over years.
constexpr int maximumScannedOccurrences = 100000;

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
    return times;
}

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

// Start and end of one occurrence that starts at `start`, with the series' length.
std::pair<Instant, Instant> spanAt(const ResolvedTime& start, const ComponentTimes& times) {
    const Instant from = instantOf(start);
    if (!start.isDate()) return {from, from.addingSeconds(secondCount(times))};
    ResolvedTime endDay = start;
    const QDate end = dateOf(start.time).addDays(dayCount(times));
    endDay.time.year = end.year();
    endDay.time.month = end.month();
    endDay.time.day = end.day();
    return {from, instantOf(endDay)};
}

bool overlaps(Instant start, Instant end, Instant windowStart, Instant windowEnd) {
    if (end > start) return start < windowEnd && end > windowStart;
    return start >= windowStart && start < windowEnd;
}

// One occurrence is meant by another time (EXDATE, RECURRENCE-ID): the same day when either
// is a date, else the same instant.
bool sameOccurrence(const ResolvedTime& a, const ResolvedTime& b) {
    if (a.isDate() || b.isDate()) return dateOf(a.time) == dateOf(b.time);
    return instantOf(a) == instantOf(b);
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

DecodedEvent decodedEvent(icalcomponent* component, const QString& uid, icalcomponent* vcalendar,
                          const QTimeZone& zone) {
    DecodedEvent decoded;
    decoded.component = component;
    decoded.times = timesOf(component, vcalendar, zone);
    decoded.recurrenceIds = timesOfProperties(component, ICAL_RECURRENCEID_PROPERTY, vcalendar, zone);
    const bool changedOccurrence = !decoded.recurrenceIds.isEmpty() ||
                                   icalcomponent_get_first_property(component, ICAL_RECURRENCEID_PROPERTY);
    if (!changedOccurrence) {
        decoded.exdates = timesOfProperties(component, ICAL_EXDATE_PROPERTY, vcalendar, zone);
        decoded.rdates = timesOfProperties(component, ICAL_RDATE_PROPERTY, vcalendar, zone);
        if (decoded.times) {
            for (icalproperty* property = icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY); property;
                 property = icalcomponent_get_next_property(component, ICAL_RRULE_PROPERTY)) {
                const icalrecurrencetype rule = icalproperty_get_rrule(property);
                if (rule.freq == ICAL_NO_RECURRENCE) continue;
                decoded.iterations.append(rule);
                decoded.model.recurrenceRules.append(recurrenceRuleOf(rule, decoded.times->start));
            }
        }
    }
    EventStoreEvent& model = decoded.model;
    model.eventIdentifier = uid;
    model.externalIdentifier = uid;
    if (decoded.times) {
        decoded.span = spanAt(decoded.times->start, *decoded.times);
        model.isAllDay = decoded.times->start.isDate();
        model.timeZone = decoded.times->start.isDate() ? QString() : decoded.times->start.tzid;
    }
    model.status = statusOf(component);
    return decoded;
}

// One occurrence of a decoded event: its text, the calendar and the times; `rules` are the series'.
EventStoreEvent makeEvent(const DecodedEvent& decoded, const EventStoreCalendar& calendar, Instant start, Instant end,
                          const QList<RecurrenceRule>& rules) {
    EventStoreEvent event = decoded.model;
    event.title = propertyText(decoded.component, ICAL_SUMMARY_PROPERTY);
    event.location = propertyText(decoded.component, ICAL_LOCATION_PROPERTY);
    event.notes = propertyText(decoded.component, ICAL_DESCRIPTION_PROPERTY);
    event.url = propertyText(decoded.component, ICAL_URL_PROPERTY);
    event.calendarItemIdentifier = calendar.calendarIdentifier + QLatin1Char('/') + event.eventIdentifier;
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

    if (master && master->iterations.isEmpty() && master->rdates.isEmpty()) {
        const auto [start, end] = master->span;
        if (overlaps(start, end, windowStart, windowEnd)) into.append(makeEvent(*master, calendar, start, end, rules));
        return;
    }

    // Occurrences changed on their own: shown at their own times, the original left out. One
    // without a start of its own keeps the series' times from its RECURRENCE-ID.
    struct Changed {
        const DecodedEvent* decoded;
        ResolvedTime id;
        std::pair<Instant, Instant> span;
        bool isAllDay;
        QString timeZone;
    };
    QList<Changed> changed;
    for (const DecodedEvent& decoded : series.overrides) {
        if (decoded.recurrenceIds.isEmpty()) continue;
        const ResolvedTime& id = decoded.recurrenceIds.first();
        if (decoded.times) {
            changed.append({&decoded, id, decoded.span, decoded.model.isAllDay, decoded.model.timeZone});
            continue;
        }
        if (!master) continue;
        ComponentTimes times = *master->times;
        times.start = id;
        changed.append({&decoded, id, spanAt(times.start, times), times.start.isDate(),
                        times.start.isDate() ? QString() : times.start.tzid});
    }

    const auto excluded = [&](const ResolvedTime& time) {
        return std::any_of(master->exdates.begin(), master->exdates.end(),
                           [&](const ResolvedTime& x) { return sameOccurrence(x, time); });
    };

    if (master) {
        const ResolvedTime& seriesStart = master->times->start;
        QList<ResolvedTime> starts{seriesStart};
        for (const icalrecurrencetype& rule : master->iterations) {
            icalrecur_iterator* iterator = icalrecur_iterator_new(rule, seriesStart.time);
            if (!iterator) continue;
            int scanned = 0;
            for (icaltimetype next = icalrecur_iterator_next(iterator); !icaltime_is_null_time(next);
                 next = icalrecur_iterator_next(iterator)) {
                const ResolvedTime occurrence = withTime(seriesStart, next);
                if (instantOf(occurrence) >= windowEnd) break;
                starts.append(occurrence);
                if (++scanned >= maximumScannedOccurrences) {
                    qCWarning(lcEventStore) << "recurrence scan stopped early";
                    break;
                }
            }
            icalrecur_iterator_free(iterator);
        }
        starts.append(master->rdates);

        QSet<double> seen;
        for (const ResolvedTime& occurrence : std::as_const(starts)) {
            const auto [start, end] = spanAt(occurrence, *master->times);
            if (seen.contains(start.secondsSince1970)) continue;
            seen.insert(start.secondsSince1970);
            if (excluded(occurrence)) continue;
            if (std::any_of(changed.begin(), changed.end(),
                            [&](const Changed& change) { return sameOccurrence(change.id, occurrence); }))
                continue;
            if (!overlaps(start, end, windowStart, windowEnd)) continue;
            EventStoreEvent event = makeEvent(*master, calendar, start, end, rules);
            event.occurrenceDate = start;
            into.append(std::move(event));
        }
    }

    for (const Changed& change : std::as_const(changed)) {
        if (master && excluded(change.id)) continue;
        const auto [start, end] = change.span;
        if (!overlaps(start, end, windowStart, windowEnd)) continue;
        EventStoreEvent event = makeEvent(*change.decoded, calendar, start, end, rules);
        event.isAllDay = change.isAllDay;
        event.timeZone = change.timeZone;
        event.occurrenceDate = instantOf(change.id);
        event.isDetached = true;
        into.append(std::move(event));
    }

    std::stable_sort(into.begin() + firstAdded, into.end(),
                     [](const EventStoreEvent& a, const EventStoreEvent& b) { return a.start < b.start; });
}

QList<EventStoreEvent> CalendarFile::events(Instant start, Instant end, const EventStoreCalendar& calendar) const {
    QMutexLocker lock(&icalMutex());
    QList<EventStoreEvent> events;
    if (!(start < end)) return events;
    for (const QString& uid : order_) occurrencesOf(*series_.value(uid), start, end, calendar, events);
    return events;
}

std::optional<EventStoreEvent> CalendarFile::event(const QString& uid, const EventStoreCalendar& calendar) const {
    QMutexLocker lock(&icalMutex());
    const auto series = series_.value(uid);
    if (!series) return std::nullopt;
    const DecodedEvent* decoded =
        series->master ? &*series->master : series->overrides.isEmpty() ? nullptr : &series->overrides.first();
    if (!decoded || !decoded->times) return std::nullopt;
    const auto [start, end] = decoded->span;
    EventStoreEvent event = makeEvent(*decoded, calendar, start, end, decoded->model.recurrenceRules);
    if (!series->master) {
        if (!decoded->recurrenceIds.isEmpty()) event.occurrenceDate = instantOf(decoded->recurrenceIds.first());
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
