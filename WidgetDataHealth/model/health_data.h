// The health entry of the page data: today's values, rings, the days of this week, last night's
// sleep, workouts and the answers to the page's requests; how a cached payload is carried forward
// while the health store can't be read, and how sleep intervals become last night's sleep.
#pragma once

#include "WidgetDataHealth/model/health_results.h"
#include "WidgetDataHealth/model/health_ring.h"
#include "WidgetDataHealth/model/health_workout.h"
#include "WidgetDataKit/payload_record.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/result.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

struct Schema;
struct WidgetDataContext;

struct HealthDay {
    QString day;
    std::optional<qint64> steps;

    static constexpr auto payload() {
        using R = HealthDay;
        return payloadRecord("HealthDay", payloadField("day", &R::day, dayKind, "The day."),
                             payloadField("steps", &R::steps, "Steps that day, rounded to 10. Absent if there's no data."));
    }
    QJsonObject toJson() const;
    static Result<HealthDay> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const HealthDay&, const HealthDay&) = default;
};

struct HealthSleep {
    // A span of sleep read from the store.
    struct Interval {
        Instant start;
        Instant end;
    };

    qint64 minutes = 0;
    double start = 0;  // milliseconds since 1970
    double end = 0;

    static constexpr auto payload() {
        using R = HealthSleep;
        return payloadRecord(
            "HealthSleep", payloadField("minutes", &R::minutes, "Time asleep (all sleep stages, overlaps counted once)."),
            payloadField("start", &R::start, timestampKind, "Fell asleep."),
            payloadField("end", &R::end, timestampKind, "Woke up (end of the last sleep)."));
    }

    // Last night's sleep from the intervals: overlapping and touching ones merged, gaps not
    // counted; none when no interval has a positive length.
    static std::optional<HealthSleep> summarize(const QList<Interval>& intervals);
    static std::optional<HealthSleep> summary(const QList<Interval>& intervals) { return summarize(intervals); }

    QJsonObject toJson() const;
    static Result<HealthSleep> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const HealthSleep&, const HealthSleep&) = default;
};

struct HealthData {
    QString day;
    std::optional<double> asOf;  // milliseconds since 1970
    std::optional<qint64> steps;
    std::optional<double> distance;
    QString distanceUnit;  // "km" or "mi"; not checked on reading
    std::optional<qint64> activeEnergy;
    std::optional<HealthRings> rings;
    QList<HealthDay> week;
    std::optional<HealthSleep> sleep;
    std::optional<qint64> restingHeartRate;
    std::optional<double> restingHeartRateAt;
    QList<HealthWorkout> workouts;
    std::optional<HealthWorkout> latestOutdoor;
    QMap<QString, HealthSeries> series;
    QMap<QString, HealthWorkoutList> workoutLists;
    std::optional<HealthProfile> profile;
    std::optional<QList<HealthRingDay>> ringHistory;  // absent, not empty, when no ring days are asked for

    static constexpr auto payload() {
        using R = HealthData;
        return payloadRecord(
            "HealthData",
            payloadField("day", &R::day, dayKind,
                         "The day `steps`, `distance`, `activeEnergy` and `rings` cover: today."),
            payloadField("asOf", &R::asOf, timestampKind,
                         "Only when the health store was locked (it can't be read then): when these values were "
                         "read. Show them as \"as of\" that time."),
            payloadField("steps", &R::steps, "Steps today, rounded to 10."),
            payloadField("distance", &R::distance,
                         "Walking and running distance today, in `distanceUnit`, one decimal."),
            payloadField("distanceUnit", &R::distanceUnit, oneOfWords("km|mi"), "Unit of `distance`, from the user's region."),
            payloadField("activeEnergy", &R::activeEnergy, "Active energy burned today, kcal."),
            payloadField("rings", &R::rings,
                         "Today's Activity rings (from the day's activity summary in the health store)."),
            payloadField("week", &R::week, "Each day from the start of this week through today, oldest first."),
            payloadField("sleep", &R::sleep, "Last night's sleep (time asleep since 18:00 yesterday)."),
            payloadField("restingHeartRate", &R::restingHeartRate,
                         "Latest resting heart rate in the last 7 days, beats per minute."),
            payloadField("restingHeartRateAt", &R::restingHeartRateAt, timestampKind,
                         "When that resting heart rate was measured."),
            payloadField("workouts", &R::workouts,
                         "Workouts of the last 7 days, newest first, at most 5 (without routes)."),
            payloadField("latestOutdoor", &R::latestOutdoor,
                         "The most recent outdoor walk, run or hike, however long ago, with its GPS `route` if one "
                         "was recorded. Absent if there's never been one."),
            payloadField("series", &R::series,
                         "The series the manifest asks for (`health.series`), by their names. Empty when it asks for "
                         "none."),
            payloadField("workoutLists", &R::workoutLists,
                         "The workout lists the manifest asks for (`health.workoutLists`), by their names. Empty when "
                         "it asks for none."),
            payloadField("profile", &R::profile,
                         "Only when the manifest asks for `health.profile`: date of birth, sex, blood type\u2026"),
            payloadField("ringHistory", &R::ringHistory,
                         "Only when the manifest asks for `health.ringDays`: the rings of each of those days that has "
                         "them, oldest first."));
    }

    // The stored payload carried forward to the context's now, for when the health store can't
    // be read: `asOf` set from `storedAt` unless already set, and the values of an earlier day,
    // a sleep that ended before 18:00 yesterday, the days before this week and a resting heart
    // rate and workouts older than 7 days left out.
    HealthData assemble(const WidgetDataContext& context, Instant storedAt) const;
    HealthData restamped(const WidgetDataContext& context, Instant storedAt) const {
        return assemble(context, storedAt);
    }

    QJsonObject toJson() const;
    static Result<HealthData> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const HealthData&, const HealthData&) = default;
};
