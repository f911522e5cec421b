// A health range: the stretch of time a named series or workout list reads, written by the page
// as keys beside the query's own. Its enumerations, JSON form, checks, point estimate and the
// documentation of its keys.
#pragma once

#include "WidgetDataKit/schema.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/raw_text.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <string_view>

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

    friend bool operator==(const HealthRange&, const HealthRange&) = default;
};

size_t qHash(const HealthRange& range, size_t seed = 0);
