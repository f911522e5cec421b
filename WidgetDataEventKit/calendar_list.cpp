/*
 * Reads, checks and answers requests for lists of events. A request becomes a `CalendarListQuery`,
 * whose `problems` record which options are out of bounds; `window` turns it into a span of time,
 * and `CalendarList::build` filters, sorts and cuts the loaded events to fit. Options stay
 * optional in the query, and the defaults are applied through the `effective` methods when it is
 * used. A query must go through the full constructor or `validate` before it is built, since
 * `fromJson` alone leaves `problems` empty.
 */
#include "WidgetDataEventKit/calendar_list.h"

#include "WidgetDataEventKit/calendar_days.h"
#include "WidgetDataKit/payload_coding.h"
#include "WidgetDataKit/widget_data_context.h"
#include "platform/foundation/hashes.h"

#include <QJsonArray>
#include <algorithm>

namespace {

// Takes the allowed texts from the enum itself, so a case added to `Range` or `Sort` reaches the
// schema without a second list to keep up.
Schema rawValuesSchema(const auto& cases) {
    QStringList values;
    for (const auto value : cases) values.append(rawValue(value));
    return Schema::oneOf(values);
}

}  // namespace

CalendarListQuery::CalendarListQuery(std::optional<Range> range_, std::optional<qint64> days_,
                                     std::optional<QStringList> calendars_, std::optional<bool> includeAllDay_,
                                     std::optional<qint64> limit_, std::optional<Sort> sort_)
    : range(range_), days(days_), calendars(std::move(calendars_)), includeAllDay(includeAllDay_), limit(limit_),
      sort(sort_) {
    // The options are already in place here, so `validate` can read the whole query. A query built
    // in code therefore carries the same problems as one read from a manifest.
    problems = validate(*this);
}

CalendarListQuery::Sort CalendarListQuery::effectiveSort() const {
    if (sort) return *sort;
    const Range effective = effectiveRange();
    // Ranges that look back put the newest event first, so that a limit cuts off the oldest ones.
    // An explicit `sort` wins over this.
    return effective == Range::yesterday || effective == Range::lastDays ? Sort::latest : Sort::soonest;
}

NamedQueries<CalendarListQuery> CalendarListQuery::manifestLists(const QJsonValue& calendarOptions) {
    const NamedQuerySection section{QStringLiteral("calendar"), QStringLiteral("lists"), &optionsSchema(),
                                    maxNamedQueries, true};
    return readNamedQueries<CalendarListQuery>(calendarOptions, section, [](const QJsonValue& value) {
        return parse(value, schema());
    });
}

CalendarListQuery CalendarListQuery::parse(const QJsonValue& value, const Schema& entrySchema) {
    return parseNamedQuery<CalendarListQuery>(value, entrySchema, fromJson, validate);
}

// Collects each problem and does not stop at the first, so one reply can name all the bad options.
// An empty result is what `build` takes as permission to go on.
QStringList CalendarListQuery::validate(const CalendarListQuery& query) {
    QStringList problems;
    if (query.days && (*query.days < 1 || *query.days > maxDays))
        problems.append(QStringLiteral("`days` must be 1\u201360."));
    // `days` without a `range` passes, because the range is then `upcoming`, which uses it.
    if (query.days && query.range && *query.range != Range::upcoming && *query.range != Range::nextDays &&
        *query.range != Range::lastDays)
        problems.append(
            QStringLiteral("`days` only goes with `range` \"upcoming\", \"nextDays\" or \"lastDays\"."));
    if (query.limit && (*query.limit < 1 || *query.limit > maxLimit))
        problems.append(QStringLiteral("`limit` must be 1\u2013100."));
    if (std::optional<QString> problem = calendarsOptionProblem(query.calendars)) problems.append(*problem);
    return problems;
}

DateInterval CalendarListQuery::window(const CalendarListQuery& query, const WidgetDataContext& context) {
    // Keeps the window bounded even for a query that failed validation: 500 days gives 60 and 0
    // gives 1. The clamp also makes the narrowing to `int` lossless.
    const int days = int(std::clamp<qint64>(query.effectiveDays(), 1, maxDays));
    const Instant now = context.now;
    const Instant today = context.startOfToday();
    switch (query.effectiveRange()) {
    // `days` counts today, so 1 ends at the coming midnight and 7 ends at the midnight after the
    // sixth day from now. The `max` keeps the end from falling before the start.
    case Range::upcoming: return {now, std::max(context.startOfDay(days), now)};
    case Range::today: return {today, context.startOfDay(1)};
    case Range::tomorrow: return {context.startOfDay(1), context.startOfDay(2)};
    case Range::yesterday: return {context.startOfDay(-1), today};
    case Range::nextDays: return {today, context.startOfDay(days)};
    // Today is one of the days: 7 starts six days before today, and 1 starts at today's midnight.
    case Range::lastDays: return {context.startOfDay(1 - days), now};
    case Range::thisWeek:
        // Both calendar steps can give nothing. The fallback is then seven days from today, so the
        // caller still gets a usable window.
        if (const std::optional<Instant> start = context.calendar.startOfWeek(context.now)) {
            if (const std::optional<Instant> end = context.calendar.addingDays(*start, 7)) return {*start, *end};
        }
        return {today, context.startOfDay(7)};
    }
    return {today, context.startOfDay(7)};
}

// Absent options are left out, not written with their defaults, so reading the object back gives a
// query with the same options unset.
QJsonObject CalendarListQuery::toJson() const {
    QJsonObject object;
    if (range) object.insert(QStringLiteral("range"), rawValue(*range));
    if (days) object.insert(QStringLiteral("days"), *days);
    if (calendars) object.insert(QStringLiteral("calendars"), QJsonArray::fromStringList(*calendars));
    if (includeAllDay) object.insert(QStringLiteral("includeAllDay"), *includeAllDay);
    if (limit) object.insert(QStringLiteral("limit"), *limit);
    if (sort) object.insert(QStringLiteral("sort"), rawValue(*sort));
    return object;
}

std::optional<CalendarListQuery> CalendarListQuery::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    CalendarListQuery query;
    // The chain stops at the first key that does not decode, and the partly filled query is
    // dropped, so callers never see half of the options.
    if (!readOptionalRaw(object, QStringLiteral("range"), query.range) || !readOptionalInteger(object, QStringLiteral("days"), query.days) ||
        !readOptionalTexts(object, QStringLiteral("calendars"), query.calendars) ||
        !readOptionalBool(object, QStringLiteral("includeAllDay"), query.includeAllDay) ||
        !readOptionalInteger(object, QStringLiteral("limit"), query.limit) || !readOptionalRaw(object, QStringLiteral("sort"), query.sort))
        return std::nullopt;
    return query;
}

const Schema& CalendarListQuery::schema() {
    // Built on first use and then shared, so the reference stays valid for callers. The limits and
    // defaults in these texts repeat the constants of `CalendarListQuery` and the rules in
    // `validate` and `effectiveSort`; change them together.
    static const Schema shared = Schema::object(
        QStringLiteral("CalendarListQuery"),
        {
            Schema::Field::optional(
                QStringLiteral("range"), rawValuesSchema(allCases<Range>()),
                QStringLiteral("Which events, moving with the date: `upcoming` (the default: in progress or still to "
                               "come, through `days` days, today being the first), `today`, `tomorrow`, `yesterday`, "
                               "`nextDays` (today and the days after it, whole days, so today's earlier events too: "
                               "an agenda), `lastDays` (today so far and the days before it: events that have "
                               "started), `thisWeek` (the whole current week, from its first day: Monday in the "
                               "app).")),
            Schema::Field::optional(QStringLiteral("days"), Schema::integer(),
                                    QStringLiteral("With `upcoming`, `nextDays` or `lastDays`: how many days, today "
                                                   "included, 1\u201360. Default 7.")),
            Schema::Field::optional(QStringLiteral("calendars"), Schema::array(Schema::string()),
                                    QStringLiteral("Only events in the calendars with these names (as the Calendar "
                                                   "app shows them, any case). Default: every calendar.")),
            Schema::Field::optional(QStringLiteral("includeAllDay"), Schema::boolean(),
                                    QStringLiteral("`false` leaves out all-day events (birthdays, holidays). Default "
                                                   "`true`.")),
            Schema::Field::optional(QStringLiteral("limit"), Schema::integer(),
                                    QStringLiteral("Most events listed, 1\u2013100. Default 10. `count` counts them "
                                                   "all.")),
            Schema::Field::optional(QStringLiteral("sort"), rawValuesSchema(allCases<Sort>()),
                                    QStringLiteral("`soonest` (earliest start first) or `latest` (latest start "
                                                   "first). Default `soonest`; `latest` for `yesterday` and "
                                                   "`lastDays`, so the most recent come first.")),
        });
    return shared;
}

const Schema& CalendarListQuery::optionsSchema() {
    static const Schema shared = Schema::object(
        QStringLiteral("CalendarOptions"),
        {
            Schema::Field::optional(QStringLiteral("lists"), Schema::dictionary(schema()),
                                    QStringLiteral("Lists of events, by a name you choose (letters, digits and `_`, "
                                                   "starting with a letter), up to 8. Each arrives as "
                                                   "`W.data.calendar.lists[name]`.")),
            Schema::Field::optional(
                QStringLiteral("days"), Schema::dictionary(CalendarDaysQuery::schema()),
                QStringLiteral("Summaries of events by day (how many, and their calendars' colours), by a name you "
                               "choose (letters, digits and `_`, starting with a letter), up to 8: for marking the "
                               "days with events on a month. Each arrives as `W.data.calendar.days[name]`.")),
        });
    return shared;
}

// Covers the same members as the defaulted `==`, `problems` included. A member added to the query
// should be added here too, or queries that differ only in it will share a hash.
size_t qHash(const CalendarListQuery& query, size_t seed) {
    hashOptional(seed, query.range);
    hashOptional(seed, query.days);
    hashOptional(seed, query.calendars);
    hashOptional(seed, query.includeAllDay);
    hashOptional(seed, query.limit);
    hashOptional(seed, query.sort);
    return qHashMulti(seed, query.problems);
}

CalendarList CalendarList::build(const CalendarListQuery& query, const QList<CalendarEvent>& events,
                                 const QStringList& calendarTitles, const WidgetDataContext& context) {
    CalendarList list;
    // A query with bad options gives an empty list with the sentences joined by spaces. `from` and
    // `to` stay unset, because no window was worked out.
    if (!query.problems.isEmpty()) {
        list.problem = query.problems.join(QLatin1Char(' '));
        return list;
    }
    const DateInterval window = CalendarListQuery::window(query, context);
    const double from = window.start.millisecondsSince1970();
    const double to = window.end.millisecondsSince1970();
    const double now = context.now.millisecondsSince1970();
    const CalendarNameFilter names = CalendarNameFilter::make(query.calendars, calendarTitles);
    const CalendarListQuery::Range range = query.effectiveRange();

    QList<CalendarEvent> kept;
    for (const CalendarEvent& event : events) {
        if (!names.admits(event)) continue;
        // An unset option does not equal `false`, so all-day events are left out only when the
        // query says so outright.
        if (query.includeAllDay == false && event.allDay) continue;
        bool inRange = false;
        // Each range has its own edge rule. `upcoming` keeps events still in progress and those
        // starting exactly now. `lastDays` ends at now but includes an event that starts at that
        // very moment, which the exclusive end in `overlapsMilliseconds` would drop.
        if (range == CalendarListQuery::Range::upcoming)
            inRange = event.start < to && (event.start >= now || event.end > now);
        else if (range == CalendarListQuery::Range::lastDays)
            inRange = event.start <= now && (event.start >= from || event.end > from);
        else
            inRange = overlapsMilliseconds(event, from, to);
        if (inRange) kept.append(event);
    }
    sortEvents(kept);
    // Reversing the sorted list mirrors it fully, so events with equal starts come in descending
    // id order under `latest`.
    if (query.effectiveSort() == CalendarListQuery::Sort::latest) std::reverse(kept.begin(), kept.end());

    const qsizetype limit = qsizetype(std::max<qint64>(0, query.effectiveLimit()));
    // Counted before the cut. With 25 events kept and a limit of 10, `count` is 25, `events` holds
    // the first 10 and `more` the next 10.
    list.count = kept.size();
    list.events = kept.mid(0, limit);
    list.from = from;
    list.to = to;
    // When nothing is left over, `more` is an empty list; it is unset for the ranges that don't
    // offer it.
    if (range == CalendarListQuery::Range::upcoming) list.more = kept.mid(std::min(limit, kept.size()), limit);
    // Unknown calendar names do not stop the build, so a list can hold events and a problem at
    // once.
    list.problem = names.problem;
    return list;
}

PAYLOAD_RECORD_CODING(CalendarList)
