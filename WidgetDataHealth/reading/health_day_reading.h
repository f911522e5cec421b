// The day readers of the health payload: today's activity rings, the steps of each day in a span
// and last night's sleep. Each asks the store one query and passes its error on unchanged.
#pragma once

#include "WidgetDataHealth/model/health_data.h"
#include "WidgetDataHealth/model/health_ring.h"
#include "WidgetDataKit/widget_data_context.h"
#include "platform/foundation/cancellation.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/result.h"

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <optional>

namespace healthstore {
class HealthStore;
}

namespace healthread {

// The rings of the first activity summary of the context's today; none without a summary.
QCoro::Task<Result<std::optional<HealthRings>>> readTodayRings(healthstore::HealthStore& store,
                                                               WidgetDataContext context, CancellationToken token);

// The summed steps of each day in [start, end), one collection in one-day steps anchored at
// start in the context's calendar, keyed by the day text of each interval's start; a day
// without a sum has no entry, a later interval of the same day replaces an earlier one.
QCoro::Task<Result<QMap<QString, double>>> readStepsByDay(Instant start, Instant end, healthstore::HealthStore& store,
                                                          WidgetDataContext context, CancellationToken token);

// The asleep samples overlapping [start of today − 6 h, now), summarized.
QCoro::Task<Result<std::optional<HealthSleep>>> readLastNightSleep(healthstore::HealthStore& store,
                                                                   WidgetDataContext context,
                                                                   CancellationToken token);

}  // namespace healthread
