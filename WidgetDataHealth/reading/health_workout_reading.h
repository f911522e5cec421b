// The reading of workouts: a workout's drawn route across its route samples, the latest outdoor
// workout, and the part readers of the last seven days' workouts and the latest outdoor one.
#pragma once

#include "WidgetDataHealth/model/health_route.h"
#include "WidgetDataHealth/model/health_workout.h"
#include "WidgetDataHealth/reading/health_today_parts.h"
#include "WidgetDataKit/widget_data_context.h"
#include "platform/foundation/cancellation.h"
#include "platform/foundation/result.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

struct HealthSourceConfiguration;
namespace healthstore {
class HealthStore;
struct Workout;
}  // namespace healthstore

namespace healthread {

// The store's activity types the latest-outdoor search may ask for, in order.
inline constexpr qint64 outdoorCandidates[] = {37, 52, 24, 13, 46, 61, 60, 67, 35};
// How many of the latest candidates the search looks at.
inline constexpr int outdoorSearchLimit = 25;

// Every location of every route sample of the workout, in order, drawn with at most `limit`
// points; none without locations. The store's errors pass on unchanged.
QCoro::Task<Result<std::optional<HealthRoute>>> readRoute(QString workoutUUID, healthstore::HealthStore& store,
                                                          int limit, CancellationToken token);

// The latest outdoor workout of the configuration's outdoor activities: an indoor one is passed
// over, an unmarked one only counts with a route. Only the workout query's error passes on.
QCoro::Task<Result<std::optional<HealthWorkout>>> readLatestOutdoor(healthstore::HealthStore& store,
                                                                    WidgetDataContext context,
                                                                    HealthSourceConfiguration configuration,
                                                                    QString distanceUnit, CancellationToken token);

// The workouts of the last seven days, latest end first, at most `workoutLimit`, without routes.
QCoro::Task<Result<std::optional<QList<HealthWorkout>>>> workoutsPart(HealthSourceConfiguration configuration,
                                                                      PartScope scope, WidgetDataContext context,
                                                                      QString distanceUnit);
QCoro::Task<Result<std::optional<HealthWorkout>>> latestOutdoorPart(HealthSourceConfiguration configuration,
                                                                    PartScope scope, WidgetDataContext context,
                                                                    QString distanceUnit);

}  // namespace healthread
