// Day summaries of calendar events that a page's manifest asks for, to mark the days of a
// month: the query, how it is read from the manifest, the whole months (and padding days) it
// covers, and the days built from the loaded events with their counts and colours.
#pragma once

#include "WidgetDataEventKit/calendar_event.h"
#include "WidgetDataEventKit/calendar_filters.h"
#include "WidgetDataEventKit/named_queries.h"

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

    QJsonObject toJson() const;
    static std::optional<CalendarDay> fromJson(const QJsonValue& value);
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

    QJsonObject toJson() const;
    static std::optional<CalendarDays> fromJson(const QJsonValue& value);
    static const Schema& schema();

    friend bool operator==(const CalendarDays&, const CalendarDays&) = default;
};
