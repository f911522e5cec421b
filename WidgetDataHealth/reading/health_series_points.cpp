// The bucket points of one series range: the past part through the source's cache, the bucket
// holding now read live on every load.
#include "WidgetDataHealth/model/health_metric.h"
#include "WidgetDataHealth/reading/health_point_cache.h"
#include "WidgetDataHealth/reading/health_read_times.h"
#include "WidgetDataHealth/reading/health_series_reading.h"
#include "WidgetDataHealth/requests/health_queries.h"
#include "platform/foundation/numbers.h"
#include "platform/foundation/raw_text.h"
#include "platform/healthstore/database/health_store.h"

#include <algorithm>

using healthstore::ObjectKind;
using healthstore::ObjectType;
using healthstore::Unit;

namespace healthread {
namespace {

// Category samples are fetched in windows of at most 182 days, which bounds what one query spans:
// a 365-day part takes three queries, of 182, 182 and 1 days.
constexpr double categoryWindowSeconds = 182 * 86400.0;
// A sleep read starts 18 hours ahead of the part, so that sleep begun before the first bucket is
// there for sleepPoints to place. A part from midnight is read from 06:00 the day before, if no
// clock change lies between.
constexpr double sleepLeadSeconds = 18 * 3600.0;

healthstore::IntervalComponents intervalOf(HealthBucket bucket) {
    const DateComponents length = step(bucket);
    return {length.year.value_or(0), length.month.value_or(0), length.day.value_or(0), length.hour.value_or(0)};
}

healthstore::StatisticsOptions statisticsOptions(const HealthMetric& metric) {
    using Option = healthstore::StatisticsOption;
    if (metric.kind == HealthMetric::Kind::sum) return Option::cumulativeSum;
    return healthstore::StatisticsOptions(Option::discreteAverage) | Option::discreteMin | Option::discreteMax;
}

// The points of [start, end) in the buckets the test lets in (statistics are placed by their
// start and not filtered). Callers build every argument before the co_await: temporaries with
// lambdas inside a co_await expression are destroyed twice by this compiler.
QCoro::Task<Result<QList<HealthPoint>>> readPart(const HealthMetric& metric, const ObjectType& type,
                                                 const std::optional<Unit>& unit, const HealthBuckets& buckets,
                                                 Instant start, Instant end, HealthBucketTest includes,
                                                 const SeriesReadScope& scope) {
    QList<HealthPoint> points;
    // An empty or reversed part costs no query. With day buckets and a range that starts today,
    // the past part runs from midnight to midnight and ends here.
    if (!(start < end)) co_return points;
    // A quantity type without a unit falls through to the kind check below and gives no points.
    if (type.kind == ObjectKind::quantity && unit) {
        const double factor = percentFactor(metric);
        const healthstore::StatisticsQuery query{type.identifier, healthstore::SamplePredicate{start, end, false},
                                                 statisticsOptions(metric), unit};
        if (buckets.bucket == HealthBucket::all) {
            const Result<std::optional<healthstore::Statistics>> read = co_await scope.store->statistics(query, scope.token);
            if (!read) co_return failure(read.error());
            if (*read)
                if (std::optional<HealthPoint> point = HealthPoint::fromStatistics(**read, buckets, metric, factor))
                    points.append(std::move(*point));
            co_return points;
        }
        // Anchored at the grid's first start even for the live part, which begins later, so that
        // both reads cut their intervals on the same bucket edges.
        const healthstore::CollectionQuery collection{query, buckets.starts.first(), intervalOf(buckets.bucket),
                                                      buckets.calendar};
        const Result<QList<healthstore::Statistics>> read =
            co_await scope.store->statisticsCollection(collection, scope.token);
        if (!read) co_return failure(read.error());
        for (const healthstore::Statistics& statistics : *read)
            if (std::optional<HealthPoint> point = HealthPoint::fromStatistics(statistics, buckets, metric, factor))
                points.append(std::move(*point));
        co_return points;
    }
    if (type.kind != ObjectKind::category) co_return points;
    const bool sleep = metric.kind == HealthMetric::Kind::sleep;
    QList<HealthEvent> events;
    for (Instant cursor = sleep ? start.addingSeconds(-sleepLeadSeconds) : start; cursor < end;) {
        const Instant windowEnd = std::min(cursor.addingSeconds(categoryWindowSeconds), end);
        healthstore::SampleQuery query{type.identifier, healthstore::SamplePredicate{cursor, windowEnd, true},
                                       healthstore::SampleSort{healthstore::SampleSort::Key::start, true},
                                       std::nullopt, std::nullopt};
        const Result<QList<healthstore::CategorySample>> read =
            co_await scope.store->categorySamples(std::move(query), scope.token);
        if (!read) co_return failure(read.error());
        events.append(categoryEvents(*read));
        cursor = windowEnd;
    }
    // Points are made once from the events of all windows, so a bucket cut by a window edge still
    // gets its events from both sides.
    co_return sleep ? buckets.sleepPoints(events, includes) : buckets.categoryPoints(metric, events, includes);
}

}  // namespace

// The key leaves out the range's end and the split. After the split moves, the same entry is
// found, fails the tag comparison and is overwritten, so no stale second entry stays behind.
QString seriesCacheKey(const HealthMetric& metric, const std::optional<Unit>& unit, HealthBucket bucket,
                       Instant intervalStart) {
    return QStringLiteral("health-series-") +
           healthFingerprint({metric.key, unit ? unit->unitString() : QString(), rawValue(bucket),
                              platformNumberText(intervalStart.millisecondsSince1970())});
}

QString seriesCacheTag(Instant split) { return platformNumberText(split.millisecondsSince1970()); }

QCoro::Task<Result<SeriesPoints>> readSeriesPoints(HealthMetric metric, ObjectType type, std::optional<Unit> unit,
                                                   HealthBucket bucket, HealthRange::Resolved range,
                                                   SeriesReadScope scope) {
    const HealthBuckets buckets(bucket, range.interval, scope.context.calendar);
    const Instant now = scope.context.now;
    const Instant readEnd = std::min(range.interval.end, now);

    // Starts as if the whole range were past. When a bucket holds readEnd, the split moves to that
    // bucket's start: with seven day buckets and now in the last, splitIndex is 6, buckets 0 to 5
    // are past and 6 is live. A range that begins after now leaves the past part empty.
    Instant split = range.interval.end;
    qsizetype splitIndex = buckets.starts.size();
    if (const std::optional<qsizetype> holding = buckets.index(readEnd)) {
        split = buckets.starts.at(*holding);
        splitIndex = *holding;
    } else if (readEnd < range.interval.start) {
        split = buckets.starts.first();
        splitIndex = 0;
    }
    const Instant pastEnd = std::min(split, readEnd);

    const QString key = seriesCacheKey(metric, unit, bucket, range.interval.start);
    const QString tag = seriesCacheTag(split);
    std::optional<QList<HealthPoint>> past;
    if (scope.cache) {
        const std::optional<CacheEntry<QList<HealthPoint>>> entry = scope.cache->entry<QList<HealthPoint>>(key);
        // The tag is the split, so an entry stops matching once now enters another bucket: points
        // cached yesterday lack the day that has been completed since.
        if (entry && entry->tag == tag) {
            const double age = entry->age(now);
            // A negative age, as after the clock was set back, counts as expired, and so does an
            // age of exactly pastPointsLifetime.
            if (age >= 0 && age < pastPointsLifetime) past = entry->value;
        }
    }
    if (!past) {
        HealthReadStep step(scope.times, HealthReadTimes::stepName(scope.name, QStringLiteral("past")));
        // Tests the bucket index, not the time, as the sleep lead can bring in events from outside
        // the part. This test and the live one below divide the indexes at splitIndex, so no
        // bucket gets category points from both reads.
        const HealthBucketTest before = [splitIndex](qsizetype index) { return index < splitIndex; };
        Result<QList<HealthPoint>> read =
            co_await readPart(metric, type, unit, buckets, range.interval.start, pastEnd, before, scope);
        step.done();
        if (!read) co_return failure(read.error());
        // Has to stay ahead of setEntry, so that a read that ended under cancellation isn't cached
        // as a complete past.
        if (scope.token.isCancelled()) co_return failure(cancellationError());
        past = std::move(*read);
        // An empty list is stored too, so a range without past data isn't queried again on each
        // load.
        if (scope.cache) scope.cache->setEntry(std::optional(CacheEntry<QList<HealthPoint>>{now, tag, *past}), key);
    }

    QList<HealthPoint> points = std::move(*past);
    // Skipped when now is exactly on the holding bucket's start or the whole range is past. The
    // answer isn't cached, since that bucket can still gain data.
    if (split < readEnd) {
        HealthReadStep step(scope.times, HealthReadTimes::stepName(scope.name, QStringLiteral("now")));
        const HealthBucketTest from = [splitIndex](qsizetype index) { return index >= splitIndex; };
        const Result<QList<HealthPoint>> live = co_await readPart(metric, type, unit, buckets, split, readEnd, from, scope);
        step.done();
        if (!live) co_return failure(live.error());
        points.append(*live);
    }
    co_return SeriesPoints{buckets, std::move(points)};
}

}  // namespace healthread
