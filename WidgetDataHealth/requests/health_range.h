// A health range: the stretch of time a named series or workout list reads, written by the page
// as keys beside the query's own. Its enumerations, JSON form, checks, point estimate and the
// documentation of its keys.
#pragma once

#include "WidgetDataKit/schema.h"
#include "platform/foundation/date_interval.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/raw_text.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <string_view>

struct WidgetDataContext;
enum class HealthComparisonKind;

enum class HealthPeriod { day, week, month, quarter, year };
constexpr auto rawTable(HealthPeriod) {
    return std::to_array<std::string_view>({"day", "week", "month", "quarter", "year"});
}

enum class HealthWeekday { sunday, monday, tuesday, wednesday, thursday, friday, saturday };
constexpr auto rawTable(HealthWeekday) {
    return std::to_array<std::string_view>(
        {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"});
}

enum class HealthBucket { hour, day, week, month, quarter, year, all };
constexpr auto rawTable(HealthBucket) {
    return std::to_array<std::string_view>({"hour", "day", "week", "month", "quarter", "year", "all"});
}

// The longest length of the period in days: 1, 7, 31, 92, 366.
qint64 longestDays(HealthPeriod period);

struct HealthRange {
    static constexpr qint64 maxDays = 40000;
    static constexpr qint64 maxHours = 20000;
    static constexpr qint64 maxMinutes = 10080;
    static constexpr qint64 minOffset = -1000;
    static constexpr qint64 maxCount = 1000;
    static constexpr qint64 maxYearsAgo = 100;
    static constexpr qint64 maxPeriodDays = 40000;

    std::optional<qint64> days;
    std::optional<qint64> hours;
    std::optional<qint64> minutes;
    std::optional<QString> from;
    std::optional<QString> to;
    std::optional<HealthPeriod> period;
    std::optional<qint64> offset;
    std::optional<qint64> count;
    std::optional<qint64> yearsAgo;
    std::optional<bool> toDate;
    std::optional<HealthWeekday> weekStart;
    // Set by the owning query; never in JSON.
    HealthBucket bucket = HealthBucket::day;
    qint64 defaultDays = 7;

    // Midnight UTC of a strict "yyyy-MM-dd" text that writes back to the same text; none otherwise.
    static std::optional<Instant> parseDay(const QString& text);

    // The sentences of the checks, in order; empty when the range is usable.
    QStringList problems() const;

    // The estimated number of points at `bucket`, for a range without problems; a `from` without
    // `to` counts up to `now`.
    qint64 pointCount(Instant now) const;
    qint64 pointCount() const { return pointCount(Instant::now()); }
    qint64 estimatedPoints() const { return pointCount(); }

    // The documentation fields of the eleven keys, all optional.
    static QList<Schema::Field> schemaFields(qint64 defaultDays);

    // Reads the range keys of the query object; none on a wrong type or an unknown case name.
    // Missing and `null` keys are absent.
    static std::optional<HealthRange> fromJson(const QJsonObject& object);
    // Adds the keys of the present fields to the query object.
    void writeJson(QJsonObject& object) const;

    // Resolution into fixed dates for one draw, and the day dates and labels it uses; these are
    // defined with the bucket grid in time/.
    struct Resolved {
        // From the start of the bucket that holds `start` to the range's end.
        DateInterval interval;
        Instant start;
        QString label;
        // Calendar days covered up to now, today counted when the range reaches it.
        qint64 days = 0;

        friend bool operator==(const Resolved&, const Resolved&) = default;
    };
    // The range in the context's calendar, or with a comparison kind the range just before it or
    // a year earlier. The context should already carry the range's week start (`context`).
    Resolved resolve(const WidgetDataContext& context,
                     std::optional<HealthComparisonKind> comparison = std::nullopt) const;
    DateInterval interval(const WidgetDataContext& context) const;
    // The context whose calendar's first weekday is `weekStart` (Sunday 1 ... Saturday 7).
    WidgetDataContext context(const WidgetDataContext& context) const;

    // The start of the day that a "yyyy-MM-dd" text names in the context's calendar, read
    // leniently: pieces between "-" (empty ones dropped) that are integers, exactly three of
    // them, an impossible day rolling over. None otherwise.
    static std::optional<Instant> dayDate(const QString& text, const WidgetDataContext& context);
    // The label of the period that begins at the date: "Jun 5, 2026", "Week of Jun 1, 2026",
    // "June 2026", "Q2 2026", "2026" in English.
    static QString periodLabel(Instant start, HealthPeriod period, const WidgetDataContext& context);
    // The label of a span: whole days end one second before `end` (never before `start`), timed
    // spans at `end` with hours and minutes.
    static QString spanLabel(Instant start, Instant end, bool timed, const WidgetDataContext& context);

    friend bool operator==(const HealthRange&, const HealthRange&) = default;
};

size_t qHash(const HealthRange& range, size_t seed = 0);
