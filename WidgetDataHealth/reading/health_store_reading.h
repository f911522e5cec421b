// The small readers every health reading shares: a metric's store type and unit, the user's
// preferred units, single samples (newest end first) and the windowed search for the newest one,
// and the category samples as events for the bucketing.
#pragma once

#include "platform/foundation/cancellation.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/result.h"
#include "platform/healthstore/model/object_type.h"
#include "platform/healthstore/model/unit.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

struct HealthEvent;
struct HealthMetric;
struct HealthSample;
namespace healthstore {
class HealthStore;
struct CategorySample;
}  // namespace healthstore

namespace healthread {

// Quantity type identifier → the unit the user prefers for it.
using PreferredUnits = QHash<QString, healthstore::Unit>;

struct ResolvedUnit {
    healthstore::Unit unit;
    QString label;
};

// The look-back windows of the newest-sample search, in days.
inline constexpr double newestSampleWindows[] = {1, 7, 60};

// The store's type of the metric: a quantity type for sums and averages, a category type for
// categories and sleep; none when the store does not know the identifier. `sampleType` is
// another name for it.
std::optional<healthstore::ObjectType> objectType(const HealthMetric& metric);
inline std::optional<healthstore::ObjectType> sampleType(const HealthMetric& metric) { return objectType(metric); }

// The unit values are read in and its label: a fixed unit with its own label; a preferred pair
// takes the store's preferred unit, else the US unit where the locale measures the US way and
// the metric one elsewhere, labelled by `HealthMetric::unitLabel`. None without a unit.
std::optional<ResolvedUnit> resolvedUnit(const HealthMetric& metric, const std::optional<healthstore::Unit>& preferred,
                                         const QString& localeTag);

// 100 for a fixed "%" unit (the store keeps fractions), 1 for every other metric.
double percentFactor(const HealthMetric& metric);

// The preferred unit of a quantity type; none when the map has none.
std::optional<healthstore::Unit> lookUpUnit(const healthstore::ObjectType& type, const PreferredUnits& units);

// One event per category sample, in the same order.
QList<HealthEvent> categoryEvents(const QList<healthstore::CategorySample>& samples);

// The store's preferred units for the quantity types.
QCoro::Task<Result<PreferredUnits>> preferredUnits(healthstore::HealthStore& store, QList<healthstore::ObjectType> types,
                                                   CancellationToken token);

// The samples overlapping [from, to) (unbounded without `from`), newest end first, at most
// `limit` (above 0): quantities in the unit, scaled and rounded to the metric's decimals;
// categories by `HealthSample::fromCategorySample`. Empty, without a query, for a quantity type
// without a unit.
QCoro::Task<Result<QList<HealthSample>>> readSamples(HealthMetric metric, healthstore::ObjectType type,
                                                     std::optional<healthstore::Unit> unit, std::optional<Instant> from,
                                                     Instant to, int limit, healthstore::HealthStore& store,
                                                     CancellationToken token);

// The newest sample up to `end`: searched 1, 7 and 60 days back, then without a start.
QCoro::Task<Result<std::optional<HealthSample>>> findNewestSample(HealthMetric metric, healthstore::ObjectType type,
                                                                  std::optional<healthstore::Unit> unit, Instant end,
                                                                  healthstore::HealthStore& store,
                                                                  CancellationToken token);

}  // namespace healthread
