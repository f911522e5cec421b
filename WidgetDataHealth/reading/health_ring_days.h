// The rings of the last days a page asks for, oldest first, and the ring history part reader.
#pragma once

#include "WidgetDataHealth/model/health_results.h"
#include "WidgetDataHealth/reading/health_today_parts.h"
#include "WidgetDataKit/widget_data_context.h"
#include "platform/foundation/cancellation.h"
#include "platform/foundation/result.h"

#include <QCoroTask>
#include <QList>
#include <optional>

struct HealthSourceConfiguration;
namespace healthstore {
class HealthStore;
}

namespace healthread {

// One activity-summary query from the start of the day `days` − 1 before today to now; a day
// is left out without rings or without a date in the context's calendar. Stable-sorted by day.
QCoro::Task<Result<QList<HealthRingDay>>> readRingDays(qint64 days, healthstore::HealthStore& store,
                                                       WidgetDataContext context, CancellationToken token);

// Runs when the options ask for ring days and the parts want "ringHistory".
QCoro::Task<Result<std::optional<QList<HealthRingDay>>>> ringHistoryPart(HealthSourceConfiguration configuration,
                                                                        PartScope scope, WidgetDataContext context);

}  // namespace healthread
