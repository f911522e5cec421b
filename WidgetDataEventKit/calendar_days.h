// Day summaries of calendar events that a page's manifest asks for, to mark the days of a
// month: the query, how it is read from the manifest, the whole months (and padding days) it
// covers, and the days built from the loaded events with their counts and colours.
#pragma once

#include "WidgetDataEventKit/calendar_event.h"
#include "WidgetDataEventKit/calendar_filters.h"
#include "WidgetDataKit/named_queries.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct Schema;
struct WidgetDataContext;

struct CalendarDaysQuery {
    static constexpr qint64 maxMonthOffset = 12;
    static constexpr qint64 maxMonths = 3;
    static constexpr qint64 maxPad = 14;
    static constexpr int maxNamedQueries = 8;

    std::optional<qint64> month;
    std::optional<qint64> months;
    std::optional<qint64> pad;
    std::optional<QStringList> calendars;
    std::optional<bool> includeAllDay;
    QStringList problems;

    CalendarDaysQuery() = default;
    // A query whose problems are those of its options.
    CalendarDaysQuery(std::optional<qint64> month, std::optional<qint64> months, std::optional<qint64> pad,
                      std::optional<QStringList> calendars, std::optional<bool> includeAllDay);

    // The named summaries under the "calendar" value's "days"; the whole options are checked by
    // the lists' reader.
    static NamedQueries<CalendarDaysQuery> manifestDays(const QJsonValue& calendarOptions);
    static CalendarDaysQuery parse(const QJsonValue& value, const Schema& schema);
    static QStringList validate(const CalendarDaysQuery& query);
    // From the start of a day to the start of a day, in the context's calendar.
    static DateInterval window(const CalendarDaysQuery& query, const WidgetDataContext& context);

    QJsonObject toJson() const;
    static std::optional<CalendarDaysQuery> fromJson(const QJsonValue& value);
    static const Schema& schema();

    friend bool operator==(const CalendarDaysQuery&, const CalendarDaysQuery&) = default;
};

size_t qHash(const CalendarDaysQuery& query, size_t seed = 0);

struct CalendarDay {
    static constexpr int maxColors = 3;

    QString day;  // "yyyy-MM-dd"
    qint64 count = 0;
    QStringList colors;

    static constexpr auto payload() {
        using R = CalendarDay;
        return payloadRecord(
            "CalendarDay", PayloadNulls::refused, payloadField("day", &R::day, dayKind, "The day."),
            payloadField("count", &R::count,
                         "How many events are on it (after the filters). An event is on every day it overlaps."),
            payloadField("colors", &R::colors, colorKind,
                         "The colours of the calendars its events are in, without repeats, the earliest event's "
                         "first: at most 3."));
    }
    QJsonObject toJson() const;
    static Result<CalendarDay> fromJson(const QJsonValue& value);
    static const Schema& schema();

    friend bool operator==(const CalendarDay&, const CalendarDay&) = default;
};

struct CalendarDays {
    QList<CalendarDay> days;
    double from = 0;
    double to = 0;
    std::optional<QString> problem;

    static CalendarDays build(const CalendarDaysQuery& query, const QList<CalendarEvent>& events,
                              const QStringList& calendarTitles, const WidgetDataContext& context);

    static constexpr auto payload() {
        using R = CalendarDays;
        return payloadRecord(
            "CalendarDays", PayloadNulls::refused,
            payloadField("days", &R::days,
                         "Each day of the range that has events (after the filters), earliest first. Days without "
                         "events are left out."),
            payloadField("from", &R::from, timestampKind, "Start of the range: local midnight of its first day."),
            payloadField("to", &R::to, timestampKind,
                         "End of the range, exclusive: local midnight after its last day."),
            payloadField("problem", &R::problem,
                         "Why the summary couldn't be made as asked (bad option, no calendar with that name). It's "
                         "then empty, or has what it could."));
    }
    QJsonObject toJson() const;
    static Result<CalendarDays> fromJson(const QJsonValue& value);
    static const Schema& schema();

    friend bool operator==(const CalendarDays&, const CalendarDays&) = default;
};
