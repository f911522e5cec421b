// One whole health read: today's values, the week, rings, sleep, resting heart rate, workouts,
// the latest outdoor workout, the page's named series, workout lists, profile and ring days,
// read side by side and assembled into one payload.
#pragma once

#include "WidgetDataHealth/model/health_data.h"
#include "WidgetDataKit/widget_data_context.h"
#include "platform/foundation/cancellation.h"
#include "platform/foundation/result.h"

#include <QCoroTask>
#include <QString>

class WidgetDataCache;
struct HealthSourceConfiguration;
namespace healthstore {
class HealthStore;
}

namespace healthread {

// "km" for the metric system, "mi" for every other (the UK's too).
QString distanceUnitFor(const QString& localeTag);

// Twelve part readers started at once and awaited in order; the profile is read between the
// workout lists and the ring history. The first failure met (only a locked store, or the
// cancellation) cancels the others, waits for them and is the answer. Slow reads write their
// timing line.
QCoro::Task<Result<HealthData>> readPayload(healthstore::HealthStore& store, WidgetDataContext context,
                                            HealthSourceConfiguration configuration, const WidgetDataCache* cache,
                                            CancellationToken token = {});

}  // namespace healthread
