// One workout as pages see it: activity key, title, emoji and measurements, with its drawn route;
// the activity table that names, decorates and colours every kind of workout, and the title rule.
#pragma once

#include "WidgetDataHealth/model/health_route.h"
#include "WidgetDataKit/payload_record.h"
#include "platform/foundation/result.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

struct Schema;
namespace healthstore {
struct Workout;
}

struct HealthActivity {
    QString name;
    QString emoji;
    QString symbol;
    QString color;  // "#RRGGBB"

    friend bool operator==(const HealthActivity&, const HealthActivity&) = default;
};

struct HealthWorkout {
    QString id;
    QString activity;
    QString title;
    QString emoji;
    std::optional<bool> indoor;
    double start = 0;  // milliseconds since 1970
    double end = 0;
    qint64 minutes = 0;
    std::optional<double> distance;
    std::optional<qint64> activeEnergy;
    std::optional<qint64> averageHeartRate;
    std::optional<qint64> elevationGain;
    QString source;
    std::optional<HealthRoute> route;

    // The 14 stored keys. `symbol` and `color` are written after them from the activity table
    // and ignored on reading; the schema lists them after `emoji` (health_workout.cpp).
    static constexpr auto payload() {
        using R = HealthWorkout;
        return payloadRecord(
            "HealthWorkout", payloadField("id", &R::id, "Identifier."),
            payloadField("activity", &R::activity, oneOfWords(activityKeyWords), "Kind of workout."),
            payloadField("title", &R::title,
                         "Name as the Fitness app shows it: \"Outdoor Run\", \"Pool Swim\", \"Yoga\"."),
            payloadField("emoji", &R::emoji, "An emoji for the activity."),
            payloadField("indoor", &R::indoor, "Indoor (treadmill, trainer) or outdoor. Absent if not recorded."),
            payloadField("start", &R::start, timestampKind, "Start."),
            payloadField("end", &R::end, timestampKind, "End."),
            payloadField("minutes", &R::minutes, "Duration without pauses, minutes."),
            payloadField("distance", &R::distance, "Distance in the payload's `distanceUnit`, two decimals."),
            payloadField("activeEnergy", &R::activeEnergy, "Active energy, kcal."),
            payloadField("averageHeartRate", &R::averageHeartRate, "Average heart rate, beats per minute."),
            payloadField("elevationGain", &R::elevationGain,
                         "Elevation climbed: metres when `distanceUnit` is km, feet when it's mi."),
            payloadField("source", &R::source, "App that recorded it, e.g. \"Workout\" or \"Strava\"."),
            payloadField("route", &R::route, "GPS route (outdoor workouts recorded with location)."));
    }

    // The 23 activity keys in code-point order.
    static constexpr const char* activityKeyWords =
        "basketball|climbing|cooldown|core|crossTraining|cycling|dance|elliptical|hiit|hiking|other|pilates|"
        "rowing|running|skiing|snowboarding|soccer|stairs|strength|swimming|tennis|walking|yoga";

    // The workout of a store workout with its route, distances in kilometres for "km" and in
    // miles otherwise, elevation in metres or feet. Whole fields rounded half away from zero;
    // one that is not finite or does not fit 64 bits is absent; none when the minutes cannot be
    // made.
    static std::optional<HealthWorkout> make(const healthstore::Workout& workout, std::optional<HealthRoute> route,
                                             const QString& distanceUnit);
    // The key of a store activity type; "other" for every type the table lacks.
    static QString activityKey(qint64 activityType);
    // The distance quantity type of an activity key; none for keys without a distance.
    static std::optional<QString> distanceType(const QString& activity);

    // The activity table, built once; `activityKeys` in the order the rows are defined.
    static const QHash<QString, HealthActivity>& activities();
    static const QStringList& activityKeys();
    // The row of the key, or the "other" row.
    static const HealthActivity& activityRow(const QString& key);
    // "Outdoor Run", "Pool Swim", "Hike"; "Workout" for a key the table lacks.
    static QString makeTitle(const QString& activity, std::optional<bool> indoor, std::optional<bool> openWater);
    // The 25-line Markdown table of the activities, keys in code-point order, no final line feed.
    static QString activityTableMarkdown();

    // Written from the activity table.
    QString symbol() const { return activityRow(activity).symbol; }
    QString color() const { return activityRow(activity).color; }

    QJsonObject toJson() const;
    static Result<HealthWorkout> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const HealthWorkout&, const HealthWorkout&) = default;
};
