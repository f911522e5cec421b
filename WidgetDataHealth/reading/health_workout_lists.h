// A page's named workout lists: the newest workouts of a range with optional routes, totals over
// every workout of the range and the range's label; and their part reader.
#pragma once

#include "WidgetDataHealth/model/health_results.h"
#include "WidgetDataHealth/reading/health_today_parts.h"
#include "WidgetDataKit/widget_data_context.h"
#include "platform/foundation/cancellation.h"
#include "platform/foundation/result.h"

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <optional>

struct HealthSourceConfiguration;
struct HealthWorkoutQuery;
namespace healthstore {
class HealthStore;
}

namespace healthread {

// At most this many workouts are made into records for one list.
inline constexpr int workoutListStoreLimit = 5000;

// A query with problems is answered with them, without the store. Otherwise the workouts that
// overlap the range up to now, filtered by activity key; the totals come from the light listing
// of every such workout, each rounded as its record would be. Fails with the workout query's
// error; a failed route leaves its workout without one.
QCoro::Task<Result<HealthWorkoutList>> readWorkoutList(HealthWorkoutQuery query, healthstore::HealthStore& store,
                                                       WidgetDataContext context,
                                                       HealthSourceConfiguration configuration,
                                                       QString distanceUnit, CancellationToken token);

// The selected lists one after another; one failure drops them all. None when none is selected.
QCoro::Task<Result<std::optional<QMap<QString, HealthWorkoutList>>>> workoutListsPart(
    QMap<QString, HealthWorkoutQuery> lists, HealthSourceConfiguration configuration, PartScope scope,
    WidgetDataContext context, QString distanceUnit);

}  // namespace healthread
