// What one health read is asked for: the rounding and limits of the standard fields, the page's
// options and the parts to read, with the rules by which each reader decides whether it runs and
// which named series and workout lists it reads.
#pragma once

#include "WidgetDataHealth/requests/health_queries.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <optional>

struct HealthSourceConfiguration {
    qint64 stepGranularity = 10;  // at least 1
    qint64 workoutLimit = 5;      // at least 0; 0 reads no workouts
    QSet<QString> outdoorActivities;
    bool includesRoute = true;
    qint64 routePointLimit = 150;  // at least 2
    HealthOptions options;
    std::optional<QSet<QString>> parts;  // absent reads everything

    // `parts` starts absent. The bounds are the caller's to keep.
    static HealthSourceConfiguration make(qint64 stepGranularity, qint64 workoutLimit, QSet<QString> outdoorActivities,
                                          bool includesRoute, qint64 routePointLimit, HealthOptions options);

    // True when `parts` is absent or names the part; the second form also takes "part.entry".
    bool wants(const QString& part) const;
    bool wants(const QString& part, const QString& entry) const;

    // Whether `parts` selects the named entry: "series" (tested first) or "series." + name, and
    // the same with "workoutLists".
    bool selectsSeries(const QString& name) const;
    bool selectsWorkoutList(const QString& name) const;
    QMap<QString, HealthSeriesQuery> selectedSeries(const QMap<QString, HealthSeriesQuery>& series) const;
    QMap<QString, HealthWorkoutQuery> selectedWorkoutLists(const QMap<QString, HealthWorkoutQuery>& lists) const;

    friend bool operator==(const HealthSourceConfiguration&, const HealthSourceConfiguration&) = default;
};
