// Named lists of calendar events that a page's manifest asks for: the query with its options,
// how the manifest's "calendar" value is read into queries, each list's window of time, and the
// list built from the loaded events.
#pragma once

#include "WidgetDataEventKit/calendar_event.h"
#include "WidgetDataEventKit/calendar_filters.h"
#include "WidgetDataKit/named_queries.h"
#include "platform/foundation/raw_text.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

struct Schema;
struct WidgetDataContext;

struct CalendarListQuery {
    enum class Range { upcoming, today, tomorrow, yesterday, nextDays, lastDays, thisWeek };
    friend constexpr auto rawTable(Range) {
        return std::to_array<std::string_view>(
            {"upcoming", "today", "tomorrow", "yesterday", "nextDays", "lastDays", "thisWeek"});
    }
    enum class Sort { soonest, latest };
    friend constexpr auto rawTable(Sort) { return std::to_array<std::string_view>({"soonest", "latest"}); }
    // By raw text; the one-argument form is the one QHash's combiners call.
    friend size_t qHash(Range range, size_t seed = 0) { return qHash(rawValue(range), seed); }
    friend size_t qHash(Sort sort, size_t seed = 0) { return qHash(rawValue(sort), seed); }

    static constexpr qint64 defaultDays = 7;
    static constexpr qint64 maxDays = 60;
    static constexpr qint64 defaultLimit = 10;
    static constexpr qint64 maxLimit = 100;
    static constexpr int maxNamedQueries = 8;

    std::optional<Range> range;
    std::optional<qint64> days;
    std::optional<QStringList> calendars;
    std::optional<bool> includeAllDay;
    std::optional<qint64> limit;
    std::optional<Sort> sort;
    QStringList problems;

    CalendarListQuery() = default;
    // A query whose problems are those of its options.
    CalendarListQuery(std::optional<Range> range, std::optional<qint64> days, std::optional<QStringList> calendars,
                      std::optional<bool> includeAllDay, std::optional<qint64> limit, std::optional<Sort> sort);

    Range effectiveRange() const { return range.value_or(Range::upcoming); }
    qint64 effectiveDays() const { return days.value_or(defaultDays); }
    qint64 effectiveLimit() const { return limit.value_or(defaultLimit); }
    Sort effectiveSort() const;

    // The named lists under the "calendar" value's "lists", with the whole options checked.
    static NamedQueries<CalendarListQuery> manifestLists(const QJsonValue& calendarOptions);
    static CalendarListQuery parse(const QJsonValue& value, const Schema& schema);
    static QStringList validate(const CalendarListQuery& query);
    static DateInterval window(const CalendarListQuery& query, const WidgetDataContext& context);

    // Only the options that are present; `problems` is never written or read.
    QJsonObject toJson() const;
    // Each key when present, other keys ignored; none when a present key does not decode.
    static std::optional<CalendarListQuery> fromJson(const QJsonValue& value);

    static const Schema& schema();
    // "CalendarOptions": the calendar source's manifest options.
    static const Schema& optionsSchema();

    friend bool operator==(const CalendarListQuery&, const CalendarListQuery&) = default;
};

size_t qHash(const CalendarListQuery& query, size_t seed = 0);

struct CalendarList {
    QList<CalendarEvent> events;
    qint64 count = 0;
    std::optional<double> from;
    std::optional<double> to;
    std::optional<QList<CalendarEvent>> more;
    std::optional<QString> problem;

    static CalendarList build(const CalendarListQuery& query, const QList<CalendarEvent>& events,
                              const QStringList& calendarTitles, const WidgetDataContext& context);

    static constexpr auto payload() {
        using R = CalendarList;
        return payloadRecord(
            "CalendarList", PayloadNulls::refused,
            payloadField("events", &R::events,
                         "The events, in the list's `sort` order, at most its `limit`. Cancelled events are left out."),
            payloadField("count", &R::count,
                         "How many events are in the range (after the list's filters), including those past the "
                         "`limit`."),
            payloadField("from", &R::from, timestampKind, "Start of the range (now for `upcoming`)."),
            payloadField("to", &R::to, timestampKind, "End of the range, exclusive (now for `lastDays`)."),
            payloadField("more", &R::more,
                         "`upcoming` only: the next events after the listed ones (up to `limit` more), for images "
                         "drawn later: leave out events with `end <= W.renderedAt` and fill up from these."),
            payloadField("problem", &R::problem,
                         "Why the list couldn't be made as asked (bad option, no calendar with that name). It's then "
                         "empty, or lists what it could."));
    }
    QJsonObject toJson() const;
    static Result<CalendarList> fromJson(const QJsonValue& value);
    static const Schema& schema();

    friend bool operator==(const CalendarList&, const CalendarList&) = default;
};
