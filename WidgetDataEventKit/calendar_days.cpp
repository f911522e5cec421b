/*
 * Reads day-summary queries from a page's manifest and turns loaded events into per-day counts and
 * colours. A query's values are decoded by `fromJson` and checked by `validate`, whose messages
 * travel with the query in `problems`. `build` then works out the range with `window`, filters and
 * sorts the events, and spreads each over the days it touches. A query with problems still gets
 * its range, but no days.
 */
#include "WidgetDataEventKit/calendar_days.h"

#include "WidgetDataEventKit/calendar_list.h"
#include "WidgetDataKit/day_text.h"
#include "WidgetDataKit/payload_coding.h"
#include "WidgetDataKit/widget_data_context.h"
#include "platform/foundation/hashes.h"

#include <QJsonArray>
#include <QList>
#include <QMap>
#include <algorithm>

namespace {

const QString& calendarsSummary() {
    static const QString summary = QStringLiteral(
        "Only events in the calendars with these names (as the Calendar app shows them, any case). Default: every "
        "calendar.");
    return summary;
}

}  // namespace

CalendarDaysQuery::CalendarDaysQuery(std::optional<qint64> month_, std::optional<qint64> months_,
                                     std::optional<qint64> pad_, std::optional<QStringList> calendars_,
                                     std::optional<bool> includeAllDay_)
    : month(month_), months(months_), pad(pad_), calendars(std::move(calendars_)), includeAllDay(includeAllDay_) {
    // Runs after the initialisers because `validate` reads the finished fields. Changing a field
    // later doesn't refresh `problems`.
    problems = validate(*this);
}

// Two schemas are in play: the section carries the one for the whole calendar options, while each
// named entry is parsed against this type's own `schema()`.
NamedQueries<CalendarDaysQuery> CalendarDaysQuery::manifestDays(const QJsonValue& calendarOptions) {
    const NamedQuerySection section{.sourceKey = QStringLiteral("calendar"),
                                    .optionKey = QStringLiteral("days"),
                                    .optionsSchema = &CalendarListQuery::optionsSchema(),
                                    .mostNames = maxNamedQueries,
                                    .checksWholeOptions = false,
                                    .nameNoun = QStringLiteral("name"),
                                    .limitNoun = QStringLiteral("summaries")};
    return readNamedQueries<CalendarDaysQuery>(calendarOptions, section, [](const QJsonValue& value) {
        return parse(value, schema());
    });
}

CalendarDaysQuery CalendarDaysQuery::parse(const QJsonValue& value, const Schema& entrySchema) {
    return parseNamedQuery<CalendarDaysQuery>(value, entrySchema, fromJson, validate);
}

// Reports out-of-range values without altering them; unset options pass. The limits are also
// written out in these messages and in the schema's texts, so a changed constant needs all three
// updated.
QStringList CalendarDaysQuery::validate(const CalendarDaysQuery& query) {
    QStringList problems;
    if (query.month && (*query.month < -maxMonthOffset || *query.month > maxMonthOffset))
        problems.append(QStringLiteral("`month` must be -12\u201312."));
    if (query.months && (*query.months < 1 || *query.months > maxMonths))
        problems.append(QStringLiteral("`months` must be 1\u20133."));
    if (query.pad && (*query.pad < 0 || *query.pad > maxPad)) problems.append(QStringLiteral("`pad` must be 0\u201314."));
    if (std::optional<QString> problem = calendarsOptionProblem(query.calendars)) problems.append(*problem);
    return problems;
}

DateInterval CalendarDaysQuery::window(const CalendarDaysQuery& query, const WidgetDataContext& context) {
    // Clamped although `validate` reports the same limits, because `build` asks for the range
    // before it looks at the problems. A `month` of 40 is thus treated as 12 here.
    const int monthOffset = int(std::clamp<qint64>(query.month.value_or(0), -maxMonthOffset, maxMonthOffset));
    const int monthCount = int(std::clamp<qint64>(query.months.value_or(1), 1, maxMonths));
    const int padDays = int(std::clamp<qint64>(query.pad.value_or(0), 0, maxPad));
    const WidgetCalendar& calendar = context.calendar;

    DateComponents firstOfMonth;
    const DateComponents now = calendar.components(context.now);
    firstOfMonth.year = now.year;
    firstOfMonth.month = now.month;
    // Months are counted from the 1st since that day exists in every month; from 31 January, one
    // month on would have no matching day.
    firstOfMonth.day = 1;
    const std::optional<Instant> monthStart =
        calendar.date(firstOfMonth);
    const Instant base = monthStart.value_or(context.startOfToday());
    const Instant first = calendar.addingMonths(base, monthOffset).value_or(base);
    const Instant last = calendar.addingMonths(first, monthCount).value_or(first);
    // With `month` 1, `months` 2 and `pad` 7 on 15 March, the months run from 1 April to 1 June,
    // and the range from 25 March up to but not including 8 June. Padding is in calendar days, not
    // in 86400-second steps, as a clock change makes a day shorter or longer.
    return {calendar.addingDays(first, -padDays).value_or(first), calendar.addingDays(last, padDays).value_or(last)};
}

// Unset options are left out rather than written as their defaults. `problems` isn't written
// either, so a query read back by `fromJson` has none until it is validated.
QJsonObject CalendarDaysQuery::toJson() const {
    QJsonObject object;
    if (month) object.insert(QStringLiteral("month"), *month);
    if (months) object.insert(QStringLiteral("months"), *months);
    if (pad) object.insert(QStringLiteral("pad"), *pad);
    if (calendars) object.insert(QStringLiteral("calendars"), QJsonArray::fromStringList(*calendars));
    if (includeAllDay) object.insert(QStringLiteral("includeAllDay"), *includeAllDay);
    return object;
}

// One unreadable option rejects the whole query. Ranges aren't checked here: a `months` of 9 comes
// through as it is and is left to `validate`.
std::optional<CalendarDaysQuery> CalendarDaysQuery::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    CalendarDaysQuery query;
    if (!readOptionalInteger(object, QStringLiteral("month"), query.month) ||
        !readOptionalInteger(object, QStringLiteral("months"), query.months) ||
        !readOptionalInteger(object, QStringLiteral("pad"), query.pad) ||
        !readOptionalTexts(object, QStringLiteral("calendars"), query.calendars) ||
        !readOptionalBool(object, QStringLiteral("includeAllDay"), query.includeAllDay))
        return std::nullopt;
    return query;
}

const Schema& CalendarDaysQuery::schema() {
    // The integer fields carry their ranges only as description text, so the limits themselves are
    // enforced by `validate`.
    static const Schema shared = Schema::object(
        QStringLiteral("CalendarDaysQuery"),
        {
            Schema::Field::optional(QStringLiteral("month"), Schema::integer(),
                                    QStringLiteral("Which month the days start with, moving with the date: 0 this "
                                                   "month (the default), -1 last month, 1 next month (-12\u201312).")),
            Schema::Field::optional(QStringLiteral("months"), Schema::integer(),
                                    QStringLiteral("How many whole months, from `month` on, 1\u20133. Default 1.")),
            Schema::Field::optional(QStringLiteral("pad"), Schema::integer(),
                                    QStringLiteral("Whole days added before the first month and after the last one, "
                                                   "0\u201314. Default 0. A month drawn as a grid of weeks shows up to "
                                                   "6 days of the month before it and 13 of the month after: `14` "
                                                   "covers them whatever day the week starts on.")),
            Schema::Field::optional(QStringLiteral("calendars"), Schema::array(Schema::string()), calendarsSummary()),
            Schema::Field::optional(QStringLiteral("includeAllDay"), Schema::boolean(),
                                    QStringLiteral("`false` leaves out all-day events (birthdays, holidays). Default "
                                                   "`true`.")),
        });
    return shared;
}

// Mixes the same fields that the defaulted `==` compares, so equal queries hash alike. Anything
// hashed here must also take part in `==`.
size_t qHash(const CalendarDaysQuery& query, size_t seed) {
    hashOptional(seed, query.month);
    hashOptional(seed, query.months);
    hashOptional(seed, query.pad);
    hashOptional(seed, query.calendars);
    hashOptional(seed, query.includeAllDay);
    return qHashMulti(seed, query.problems);
}

CalendarDays CalendarDays::build(const CalendarDaysQuery& query, const QList<CalendarEvent>& events,
                                 const QStringList& calendarTitles, const WidgetDataContext& context) {
    const DateInterval range = CalendarDaysQuery::window(query, context);
    CalendarDays summary;
    summary.from = range.start.millisecondsSince1970();
    summary.to = range.end.millisecondsSince1970();
    // The range is already filled in at this point, so a refused query still tells which days it
    // would have covered.
    if (!query.problems.isEmpty()) {
        summary.problem = query.problems.join(QLatin1Char(' '));
        return summary;
    }
    const CalendarNameFilter names = CalendarNameFilter::make(query.calendars, calendarTitles);
    // The events in their order, as pointers: sorting the records themselves moves every text.
    QList<const CalendarEvent*> taking;
    for (const CalendarEvent& event : events) {
        if (!names.admits(event)) continue;
        // Only an explicit `false` drops all-day events; an unset option doesn't equal `false` and
        // keeps them.
        if (query.includeAllDay == false && event.allDay) continue;
        // The pointers lead into the caller's `events`, which must stay unchanged until the days
        // are built.
        if (overlapsMilliseconds(event, summary.from, summary.to)) taking.append(&event);
    }
    // The order decides which colours come first on a day and which are cut at the limit. Being
    // stable, the sort leaves events that tie in the order they came.
    std::stable_sort(taking.begin(), taking.end(),
                     [](const CalendarEvent* a, const CalendarEvent* b) { return eventOrderLess(*a, *b); });

    // The range's midnights and day texts, worked out once: zone lookups are the slow part.
    struct RangeDay {
        double start;
        double next;
        QString key;
    };
    QList<RangeDay> rangeDays;
    for (Instant day = context.calendar.startOfDay(range.start); day < range.end;) {
        // The next midnight comes from the calendar, so a day of 23 or 25 hours keeps its true
        // length; 86400 seconds is only the fallback.
        const Instant next = context.calendar.addingDays(day, 1).value_or(day.addingSeconds(86400));
        rangeDays.append({day.millisecondsSince1970(), next.millisecondsSince1970(), dayKey(context, day)});
        day = next;
    }

    // Day texts sort in date order.
    QMap<QString, CalendarDay> days;
    for (const CalendarEvent* taken : std::as_const(taking)) {
        const CalendarEvent& event = *taken;
        // The day holding the later of the event's start and the range's start.
        const double from = std::max(event.start, summary.from);
        // Finds the first day whose end lies after `from`. An event starting exactly at midnight
        // skips the day that ends there and lands on the one that begins.
        auto day = std::upper_bound(rangeDays.cbegin(), rangeDays.cend(), from,
                                    [](double at, const RangeDay& candidate) { return at < candidate.next; });
        for (; day != rangeDays.cend(); ++day) {
            // Days and events are half-open: 22:00 on the 3rd to 00:00 on the 4th counts for the
            // 3rd alone. The last part admits events of no length, which would otherwise fail the
            // end test when they sit right at midnight.
            const bool onDay = event.start < day->next &&
                               (event.end > day->start || (event.end == event.start && event.start >= day->start));
            if (onDay) {
                auto entry = days.find(day->key);
                if (entry == days.end()) entry = days.insert(day->key, CalendarDay{day->key, 0, {}});
                ++entry->count;
                const bool known = std::any_of(entry->colors.begin(), entry->colors.end(), [&](const QString& color) {
                    return color.compare(event.color, Qt::CaseInsensitive) == 0;
                });
                // The count goes on rising once the colours are full. `#ff0000` and `#FF0000`
                // count as one colour, and the spelling met first is kept.
                if (entry->colors.size() < CalendarDay::maxColors && !known) entry->colors.append(event.color);
            }
            // An event over by this day's end can't reach a later one, so the walk stops instead
            // of running to the end of the range.
            if (event.end <= day->next) break;
        }
    }
    summary.days = days.values();
    // An unmatched calendar name doesn't stop the build, so this text can stand beside days that
    // were filled.
    summary.problem = names.problem;
    return summary;
}

PAYLOAD_RECORD_CODING(CalendarDay)
PAYLOAD_RECORD_CODING(CalendarDays)
