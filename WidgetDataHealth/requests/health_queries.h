// What a page asks of the health source: named series and workout lists, each with a health
// range, and the options that hold them. Their JSON form, schemas, the reading of one manifest
// item, the checks with their sentences and the values the source reads them with.
#pragma once

#include "WidgetDataHealth/requests/health_range.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <string_view>

struct HealthMetric;
struct Schema;

enum class HealthGrouping { hourOfDay, weekday, dayOfMonth, monthOfYear };
constexpr auto rawTable(HealthGrouping) {
    return std::to_array<std::string_view>({"hourOfDay", "weekday", "dayOfMonth", "monthOfYear"});
}

enum class HealthComparisonKind { previous, yearAgo };
constexpr auto rawTable(HealthComparisonKind) { return std::to_array<std::string_view>({"previous", "yearAgo"}); }

// The bucket a grouping sums: hour for hourOfDay, month for monthOfYear, else day.
HealthBucket neededBucket(HealthGrouping grouping);

struct HealthSeriesQuery {
    static constexpr qint64 defaultDays = 7;
    static constexpr qint64 maxPoints = 20000;
    static constexpr qint64 maxSamples = 500;

    QString metric;
    HealthRange dates;
    std::optional<HealthBucket> bucket;
    std::optional<HealthGrouping> groupBy;
    std::optional<HealthComparisonKind> compare;
    std::optional<qint64> samples;
    std::optional<bool> fill;
    QStringList parseProblems;

    // Fails without a text `metric`, on a wrong type or an unknown case name.
    static std::optional<HealthSeriesQuery> fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    static const Schema& schema();

    // One manifest item; never fails: a value that cannot be read gives the fallback with its
    // problems.
    static HealthSeriesQuery fromManifest(const QJsonValue& value);
    static HealthSeriesQuery parse(const QJsonValue& value) { return fromManifest(value); }
    // Keeps the value's `metric` text; everything else absent.
    static HealthSeriesQuery fallback(const QJsonValue& value, QStringList problems);
    static HealthSeriesQuery broken(const QJsonValue& value, QStringList problems) {
        return fallback(value, std::move(problems));
    }

    QStringList problems() const;
    HealthBucket effectiveBucket() const;
    HealthRange effectiveRange() const;
    std::optional<HealthMetric> catalogMetric() const;

    friend bool operator==(const HealthSeriesQuery&, const HealthSeriesQuery&) = default;
};

struct HealthWorkoutQuery {
    static constexpr qint64 defaultDays = 30;
    static constexpr qint64 defaultLimit = 20;
    static constexpr qint64 maxLimit = 200;
    static constexpr qint64 maxRoutes = 10;

    std::optional<QStringList> activities;
    HealthRange dates;
    std::optional<qint64> limit;
    std::optional<bool> routes;
    QStringList parseProblems;

    // Fails on a wrong type or an unknown case name; the range gets 30 default days.
    static std::optional<HealthWorkoutQuery> fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    static const Schema& schema();

    static HealthWorkoutQuery fromManifest(const QJsonValue& value);
    static HealthWorkoutQuery parse(const QJsonValue& value) { return fromManifest(value); }
    static HealthWorkoutQuery fallback(QStringList problems);
    static HealthWorkoutQuery broken(QStringList problems) { return fallback(std::move(problems)); }

    QStringList problems() const;
    HealthRange effectiveRange() const;
    qint64 effectiveLimit() const { return limit.value_or(defaultLimit); }

    friend bool operator==(const HealthWorkoutQuery&, const HealthWorkoutQuery&) = default;
};

struct HealthOptions {
    static constexpr qint64 maxSeries = 16;
    static constexpr qint64 maxWorkoutLists = 4;
    static constexpr qint64 maxRingDays = 3660;

    QMap<QString, HealthSeriesQuery> series;
    QMap<QString, HealthWorkoutQuery> workoutLists;
    bool profile = false;
    std::optional<qint64> ringDays;

    // The options a manifest's "health" value asks for and the problem sentences in the order
    // they were found.
    struct Reading;

    // Fails without `series`, `workoutLists` or `profile`, or on any bad member.
    static std::optional<HealthOptions> fromJson(const QJsonValue& value);
    QJsonObject toJson() const;
    static const Schema& schema();

    // Reads the manifest's "health" value; an undefined value is an absent key. Never fails:
    // every bad part becomes a sentence and reading goes on with the rest.
    static Reading read(const QJsonValue& value);
    // The named items under "series" and "workoutLists" of the health value, in code-point order
    // of their names, at most 16 and 4; the sentences are appended to `problems`.
    static QMap<QString, HealthSeriesQuery> readSeries(const QJsonValue& health, QStringList& problems);
    static QMap<QString, HealthWorkoutQuery> readWorkoutLists(const QJsonValue& health, QStringList& problems);

    // The options of several pages as one: each item renamed "p{index}_{name}", `profile` when
    // any asks for it, the largest `ringDays`.
    static HealthOptions merging(const QList<HealthOptions>& list);
    bool isEmpty() const { return series.isEmpty() && workoutLists.isEmpty() && !profile && !ringDays; }
    // The stable key of the JSON form.
    QString fingerprint() const;

    // The form a page's copy of the source receives: the JSON form with each query's parse
    // problems under "problems" (`codedNamedQuery`), and back.
    QJsonObject coded() const;
    static QMap<QString, QJsonObject> codedSeries(const QMap<QString, HealthSeriesQuery>& series);
    static QMap<QString, QJsonObject> codedWorkoutLists(const QMap<QString, HealthWorkoutQuery>& lists);
    // Reads the coded form; the carried problems become the queries' parse problems. Members of
    // the wrong type and entries that do not decode are left out.
    static HealthOptions fromCoded(const QJsonObject& coded);

    friend bool operator==(const HealthOptions&, const HealthOptions&) = default;
};

struct HealthOptions::Reading {
    HealthOptions options;
    QStringList problems;

    friend bool operator==(const Reading&, const Reading&) = default;
};

// The stable key of a JSON array of the texts.
QString healthFingerprint(const QStringList& texts);

size_t qHash(const HealthSeriesQuery& query, size_t seed = 0);
size_t qHash(const HealthWorkoutQuery& query, size_t seed = 0);
size_t qHash(const HealthOptions& options, size_t seed = 0);
