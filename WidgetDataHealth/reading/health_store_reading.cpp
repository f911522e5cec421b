/*
 * Turns metric descriptions into store queries, and what the store returns into samples, points
 * and events. `objectType` and `resolvedUnit` settle what to ask for, `readSamples` runs one query
 * by the type's kind, and `findNewestSample` repeats it over wider windows. The conversions of
 * single records belong to `HealthSample` and `HealthPoint`, so they stand outside the namespace.
 * Nothing is kept between calls, and store errors go back to the caller unchanged.
 */
#include "WidgetDataHealth/reading/health_store_reading.h"

#include "WidgetDataHealth/model/health_metric.h"
#include "WidgetDataHealth/model/health_results.h"
#include "WidgetDataHealth/time/health_buckets.h"
#include "platform/foundation/numbers.h"
#include "platform/healthstore/database/health_store.h"
#include "platform/healthstore/model/samples.h"
#include "platform/healthstore/model/statistics.h"

#include <QLocale>

using healthstore::ObjectKind;
using healthstore::ObjectType;
using healthstore::Unit;

namespace healthread {

// Knowing the identifier is not enough: the store's kind must also agree with the metric's. A
// metric declared as a quantity whose identifier names a category type gives none, so later code
// can choose its query by `type.kind`.
std::optional<ObjectType> objectType(const HealthMetric& metric) {
    const std::optional<ObjectType> type = ObjectType::named(metric.identifier);
    if (!type) return std::nullopt;
    const ObjectKind wanted = metric.isQuantity() ? ObjectKind::quantity : ObjectKind::category;
    if (type->kind != wanted) return std::nullopt;
    return type;
}

std::optional<ResolvedUnit> resolvedUnit(const HealthMetric& metric, const std::optional<Unit>& preferred,
                                         const QString& localeTag) {
    if (!metric.unit) return std::nullopt;
    // A fixed unit wins over `preferred` and the locale, neither of which is looked at here.
    if (const auto* fixed = std::get_if<HealthMetric::Unit::Fixed>(&metric.unit->value)) {
        const std::optional<Unit> unit = Unit::fromString(fixed->unit);
        if (!unit) return std::nullopt;
        return ResolvedUnit{*unit, fixed->label};
    }
    // `std::get` throws when the variant holds another alternative, so a new kind of unit needs
    // its own branch before this line.
    const auto& pair = std::get<HealthMetric::Unit::Preferred>(metric.unit->value);
    std::optional<Unit> unit = preferred;
    if (!unit) {
        // Only the US system selects `pair.us`. A locale with the UK imperial system gets the
        // metric unit.
        const bool us = QLocale(localeTag).measurementSystem() == QLocale::ImperialUSSystem;
        unit = Unit::fromString(us ? pair.us : pair.metric);
    }
    if (!unit) return std::nullopt;
    // The label is made from the unit finally chosen, so it fits whether that came from the store
    // or from the pair.
    return ResolvedUnit{*unit, HealthMetric::unitLabel(unit->unitString())};
}

// Multiply by this before rounding: a stored 0.97 becomes 97.
double percentFactor(const HealthMetric& metric) {
    if (!metric.unit) return 1;
    const auto* fixed = std::get_if<HealthMetric::Unit::Fixed>(&metric.unit->value);
    return fixed && fixed->unit == QLatin1String("%") ? 100 : 1;
}

std::optional<Unit> lookUpUnit(const ObjectType& type, const PreferredUnits& units) {
    const auto found = units.constFind(type.identifier);
    if (found == units.constEnd()) return std::nullopt;
    return *found;
}

QList<HealthEvent> categoryEvents(const QList<healthstore::CategorySample>& samples) {
    QList<HealthEvent> events;
    events.reserve(samples.size());
    for (const healthstore::CategorySample& sample : samples) events.append({sample.start, sample.end, sample.value});
    return events;
}

QCoro::Task<Result<PreferredUnits>> preferredUnits(healthstore::HealthStore& store, QList<ObjectType> types,
                                                   CancellationToken token) {
    co_return co_await store.preferredUnits(std::move(types), std::move(token));
}

QCoro::Task<Result<QList<HealthSample>>> readSamples(HealthMetric metric, ObjectType type, std::optional<Unit> unit,
                                                     std::optional<Instant> from, Instant to, int limit,
                                                     healthstore::HealthStore& store, CancellationToken token) {
    // With the latest end first, a `limit` of 1 keeps the newest sample.
    healthstore::SampleQuery query{type.identifier, healthstore::SamplePredicate{from, to, false},
                                   healthstore::SampleSort{healthstore::SampleSort::Key::end, false}, limit, unit};
    QList<HealthSample> samples;
    if (type.kind == ObjectKind::quantity && unit) {
        const Result<QList<healthstore::QuantitySample>> read = co_await store.quantitySamples(std::move(query), token);
        if (!read) co_return failure(read.error());
        // Scaling comes before rounding. With no decimals 0.97 gives 97, while rounding first
        // would give 1 and then 100.
        const double factor = percentFactor(metric);
        for (const healthstore::QuantitySample& sample : *read)
            samples.append({sample.start.millisecondsSince1970(), sample.end.millisecondsSince1970(),
                            metric.rounded(sample.value * factor), std::nullopt, sample.sourceName});
    } else if (type.kind == ObjectKind::category) {
        // Category values are plain numbers without a unit, so a unit the caller passed is dropped
        // from the query.
        query.unit.reset();
        const Result<QList<healthstore::CategorySample>> read = co_await store.categorySamples(std::move(query), token);
        if (!read) co_return failure(read.error());
        // A metric without named values gets an empty map, which leaves the text of its samples
        // unset.
        const QMap<qint64, QString> names = metric.values.named ? metric.values.named->names : QMap<qint64, QString>();
        for (const healthstore::CategorySample& sample : *read) samples.append(HealthSample::fromCategorySample(sample, names));
    }
    co_return samples;
}

QCoro::Task<Result<std::optional<HealthSample>>> findNewestSample(HealthMetric metric, ObjectType type,
                                                                  std::optional<Unit> unit, Instant end,
                                                                  healthstore::HealthStore& store,
                                                                  CancellationToken token) {
    // The windows share the same `end`, so each contains the one before. A newest sample from
    // three days ago is missed by the 1-day window and found by the 7-day one. An error ends the
    // search at once instead of trying a wider window.
    for (const double days : newestSampleWindows) {
        const Result<QList<HealthSample>> window =
            co_await readSamples(metric, type, unit, end.addingSeconds(-days * 86400), end, 1, store, token);
        if (!window) co_return failure(window.error());
        if (!window->isEmpty()) co_return std::optional<HealthSample>(window->first());
    }
    const Result<QList<HealthSample>> ever = co_await readSamples(metric, type, unit, std::nullopt, end, 1, store, token);
    if (!ever) co_return failure(ever.error());
    if (ever->isEmpty()) co_return std::optional<HealthSample>();
    co_return std::optional<HealthSample>(ever->first());
}

}  // namespace healthread

// The value becomes the sample's length in minutes. The category number itself serves only to find
// the name.
HealthSample HealthSample::fromCategorySample(const healthstore::CategorySample& sample,
                                              const QMap<qint64, QString>& names) {
    HealthSample made;
    made.start = sample.start.millisecondsSince1970();
    made.end = sample.end.millisecondsSince1970();
    const double seconds = sample.end.secondsSince(sample.start);
    // 90 seconds are 1.5 minutes and give 2; 20 seconds give 0. A sample without a positive length
    // sets no value, which keeps it apart from a rounded 0.
    if (seconds > 0) made.value = roundHalfAway(seconds / 60);
    if (const auto name = names.constFind(sample.value); name != names.constEnd()) made.text = *name;
    made.source = sample.sourceName;
    return made;
}

std::optional<HealthPoint> HealthPoint::fromStatistics(const healthstore::Statistics& statistics,
                                                       const HealthBuckets& buckets, const HealthMetric& metric,
                                                       double factor) {
    // `all` has a single bucket, so the start of the statistics does not matter there. In other
    // cases statistics that fall into no bucket make no point.
    std::optional<qsizetype> index = buckets.bucket == HealthBucket::all ? std::optional<qsizetype>(0)
                                                                          : buckets.index(statistics.start);
    if (!index) return std::nullopt;
    // The point takes the bucket's start, not that of the statistics, so it lines up with the
    // bucket. `starts` must hold an entry even for `all`.
    const Instant start = buckets.starts.at(*index);
    // A missing number stays missing instead of turning into 0.
    const auto scaled = [&](std::optional<double> value) -> std::optional<double> {
        if (!value) return std::nullopt;
        return metric.rounded(*value * factor);
    };
    HealthPoint point;
    point.start = start.millisecondsSince1970();
    point.day = buckets.dayString(start);
    // Sums carry a value alone. Other kinds need an average to make a point, while a missing
    // minimum or maximum is left unset and the point is kept.
    if (metric.kind == HealthMetric::Kind::sum) {
        if (!statistics.sum) return std::nullopt;
        point.value = scaled(statistics.sum);
        return point;
    }
    if (!statistics.average) return std::nullopt;
    point.value = scaled(statistics.average);
    point.min = scaled(statistics.minimum);
    point.max = scaled(statistics.maximum);
    return point;
}
