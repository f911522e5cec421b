// The reading of a page's named series from the health store: every series at once with the
// user's preferred units, and per series its unit, main and comparison windows, the bucket
// points (past buckets kept in the source's cache), the newest sample shared between series and
// the sample list, assembled into the series. A cancelled read ends with the cancellation error
// and caches nothing.
#pragma once

#include "WidgetDataHealth/model/health_results.h"
#include "WidgetDataHealth/reading/health_store_reading.h"
#include "WidgetDataHealth/requests/health_range.h"
#include "WidgetDataHealth/time/health_buckets.h"
#include "WidgetDataKit/widget_data_context.h"
#include "platform/foundation/cancellation.h"
#include "platform/foundation/result.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

class HealthNewestSamples;
class HealthReadTimes;
class WidgetDataCache;
struct HealthOptions;
struct HealthSeriesQuery;

namespace healthread {

// What every reader of one series shares: the store, the series' context (its calendar with the
// query's week start), the source's cache, the load's read times, the series name for the step
// names and the cancellation.
struct SeriesReadScope {
    healthstore::HealthStore* store = nullptr;
    WidgetDataContext context;
    const WidgetDataCache* cache = nullptr;
    std::shared_ptr<HealthReadTimes> times;
    QString name;
    CancellationToken token;
};

// The grid of a range and its points: the past part, then the live part.
struct SeriesPoints {
    HealthBuckets buckets{HealthBucket::day, DateInterval{}, WidgetCalendar()};
    QList<HealthPoint> points;
};

// Every series of the options by name. Fails with `HealthError::locked` when the store is
// locked and with the cancellation error when cancelled; any other failure gives that series a
// problem or leaves it empty.
QCoro::Task<Result<QMap<QString, HealthSeries>>> readSeries(HealthOptions options, healthstore::HealthStore& store,
                                                            WidgetDataContext context, const WidgetDataCache* cache,
                                                            std::shared_ptr<HealthReadTimes> times,
                                                            CancellationToken token);

// One child of `readSeries`: the scope carries the load's context; the series' own copy is made
// here.
QCoro::Task<Result<std::pair<QString, HealthSeries>>> readNamedSeries(HealthSeriesQuery query, PreferredUnits units,
                                                                      std::shared_ptr<HealthNewestSamples> searches,
                                                                      SeriesReadScope scope);

// One series from the store; fails with the first failure of its reads.
QCoro::Task<Result<HealthSeries>> readSeriesValues(HealthMetric metric, HealthSeriesQuery query,
                                                   healthstore::ObjectType type,
                                                   std::optional<healthstore::Unit> preferred,
                                                   std::shared_ptr<HealthNewestSamples> searches,
                                                   SeriesReadScope scope);

// The points of the range, one per bucket with data.
QCoro::Task<Result<SeriesPoints>> readSeriesPoints(HealthMetric metric, healthstore::ObjectType type,
                                                   std::optional<healthstore::Unit> unit, HealthBucket bucket,
                                                   HealthRange::Resolved range, SeriesReadScope scope);

// The points of the comparison window in the query's bucket; none without a window.
QCoro::Task<Result<std::optional<SeriesPoints>>> readComparisonPoints(std::optional<HealthRange::Resolved> range,
                                                                      HealthMetric metric,
                                                                      healthstore::ObjectType type,
                                                                      std::optional<healthstore::Unit> unit,
                                                                      HealthSeriesQuery query, SeriesReadScope scope);

// "<metric key>|<unit string>|<end in seconds since 2001>".
QString newestSampleKey(const HealthMetric& metric, const std::optional<healthstore::Unit>& unit, Instant end);

// The newest sample up to `end` through the reading's shared searches, timed as "newest".
QCoro::Task<Result<std::optional<HealthSample>>> readNewestSample(std::shared_ptr<HealthNewestSamples> searches,
                                                                  HealthMetric metric,
                                                                  std::optional<healthstore::Unit> unit, Instant end,
                                                                  healthstore::ObjectType type, SeriesReadScope scope);

// The query's `samples` newest samples of [start, end), timed as "samples"; none when it asks
// for none or the window is empty.
QCoro::Task<Result<std::optional<QList<HealthSample>>>> readSampleList(HealthSeriesQuery query, Instant start,
                                                                       Instant end, HealthMetric metric,
                                                                       healthstore::ObjectType type,
                                                                       std::optional<healthstore::Unit> unit,
                                                                       SeriesReadScope scope);

}  // namespace healthread
