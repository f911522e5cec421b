// How the past buckets of a series sit in the source's cache: points as their JSON, under
// "health-series-" and the fingerprint of metric, unit, bucket and range start, tagged with the
// moment the past part ends.
#pragma once

#include "WidgetDataHealth/model/health_results.h"
#include "WidgetDataKit/widget_data_cache.h"
#include "platform/foundation/instant.h"

#include <QString>
#include <optional>

struct HealthMetric;
enum class HealthBucket;
namespace healthstore {
class Unit;
}

template <>
struct CacheValueCoding<HealthPoint> : RecordCacheValueCoding<HealthPoint> {};

namespace healthread {

// Entries this old or older, and entries dated after now, are read again.
inline constexpr double pastPointsLifetime = 10800;

QString seriesCacheKey(const HealthMetric& metric, const std::optional<healthstore::Unit>& unit, HealthBucket bucket,
                       Instant intervalStart);
// The split moment in milliseconds, as the entry's tag.
QString seriesCacheTag(Instant split);

}  // namespace healthread
