// The part readers of today's values and the week: each runs only when the read's parts want
// it, times its store work under its own name, gives none for a failed read and fails only for
// the locked store (or when cancelled). None of them rounds. Each takes its own copies.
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
#include <memory>
#include <optional>

class HealthReadTimes;
struct HealthSourceConfiguration;
namespace healthstore {
class HealthStore;
}

namespace healthread {

// The newest resting heart rate sample of the last seven days: its value in count/min and its
// end.
struct RestingHeartRate {
    double value = 0;
    Instant at;
    friend bool operator==(const RestingHeartRate&, const RestingHeartRate&) = default;
};

// The look-back of the resting heart rate and of the recent workouts.
inline constexpr double sevenDaysSeconds = 7 * 86400;

// What every part reader of one read shares.
struct PartScope {
    healthstore::HealthStore* store = nullptr;
    std::shared_ptr<HealthReadTimes> times;
    CancellationToken token;
};

QCoro::Task<Result<std::optional<double>>> stepsPart(HealthSourceConfiguration configuration, PartScope scope,
                                                     Instant start, Instant end);
// In kilometres for "km", else in miles.
QCoro::Task<Result<std::optional<double>>> distancePart(HealthSourceConfiguration configuration,
                                                        PartScope scope, Instant start, Instant end,
                                                        QString distanceUnit);
QCoro::Task<Result<std::optional<double>>> activeEnergyPart(HealthSourceConfiguration configuration,
                                                            PartScope scope, Instant start, Instant end);
// The steps of each day from the week start to the start of tomorrow.
QCoro::Task<Result<std::optional<QMap<QString, double>>>> weekPart(HealthSourceConfiguration configuration,
                                                                   PartScope scope, Instant weekStart,
                                                                   WidgetDataContext context);
QCoro::Task<Result<std::optional<HealthRings>>> ringsPart(HealthSourceConfiguration configuration,
                                                          PartScope scope, WidgetDataContext context);
QCoro::Task<Result<std::optional<HealthSleep>>> sleepPart(HealthSourceConfiguration configuration,
                                                          PartScope scope, WidgetDataContext context);
// Wanted by "restingHeartRate" or "restingHeartRateAt".
QCoro::Task<Result<std::optional<RestingHeartRate>>> restingHeartRatePart(
    HealthSourceConfiguration configuration, PartScope scope, WidgetDataContext context);

// The store's error passes on unchanged.
QCoro::Task<Result<std::optional<RestingHeartRate>>> readLatestRestingHeartRate(healthstore::HealthStore& store,
                                                                                WidgetDataContext context,
                                                                                CancellationToken token);

}  // namespace healthread
