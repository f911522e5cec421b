/*
 * Reads the single values of today and the steps of the week, one coroutine for each part. A part
 * first asks the configuration whether it is wanted, then opens a timing step, awaits its reader
 * and gives both to `finished`, which closes the step and sorts the errors. Steps, distance and
 * energy share `sumPart` and `sumOf`; the other parts call a reader of their own. The parts work
 * through the store pointer in `PartScope`, which does not own the store, so the store must
 * outlive them.
 */
#include "WidgetDataHealth/reading/health_today_parts.h"

#include "WidgetDataHealth/reading/health_day_reading.h"
#include "WidgetDataHealth/reading/health_error.h"
#include "WidgetDataHealth/reading/health_read_times.h"
#include "WidgetDataHealth/reading/health_source_configuration.h"
#include "platform/healthstore/database/health_store.h"
#include "platform/healthstore/model/samples.h"
#include "platform/healthstore/model/statistics.h"

#include <QList>
#include <utility>

namespace healthread {
namespace {

// The timed end of a part's store work: the value, none for a failure left out, or the failure
// passed on.
template <typename T>
Result<std::optional<T>> finished(HealthReadStep& step, Result<T> read) {
    // The step ends before the outcome is looked at, so failed reads are timed as well.
    step.done();
    if (read) return std::optional<T>(std::move(*read));
    // `passedOn` decides which errors the caller sees. Where it gives none, the error becomes a
    // missing value and the other parts are unaffected.
    if (std::optional<Error> passed = HealthError::passedOn(read.error())) return failure(std::move(*passed));
    return std::optional<T>();
}

// For readers whose result is already optional. Overload resolution prefers this more specialised
// template; the general one would wrap the value into an optional of an optional.
template <typename T>
Result<std::optional<T>> finished(HealthReadStep& step, Result<std::optional<T>> read) {
    step.done();
    // A successful read without data passes through as none and stays a success.
    if (read) return std::move(*read);
    if (std::optional<Error> passed = HealthError::passedOn(read.error())) return failure(std::move(*passed));
    return std::optional<T>();
}

// The cumulative sum of [start, end) in the unit; none without samples.
QCoro::Task<Result<std::optional<double>>> sumOf(QString type, QString unit, Instant start, Instant end,
                                                 PartScope scope) {
    const healthstore::StatisticsQuery query{std::move(type), healthstore::SamplePredicate{start, end, false},
                                             healthstore::StatisticsOption::cumulativeSum,
                                             healthstore::Unit::fromString(unit)};
    const Result<std::optional<healthstore::Statistics>> read = co_await scope.store->statistics(query, scope.token);
    if (!read) co_return failure(read.error());
    // Two things can be missing: the statistics as a whole, handled here, and the sum inside them,
    // which is returned as it is. Both reach the caller as none, not as 0.
    if (!*read) co_return std::optional<double>();
    co_return (*read)->sum;
}

// `timing` is a bare pointer held by the coroutine, so callers pass string literals, which live as
// long as the program.
QCoro::Task<Result<std::optional<double>>> sumPart(const char* timing, QString type, QString unit, Instant start,
                                                   Instant end, bool wanted, PartScope scope) {
    // This check comes before the step is made, so an unwanted part neither opens a step nor
    // touches the store.
    if (!wanted) co_return std::optional<double>();
    HealthReadStep step(scope.times, QString::fromLatin1(timing));
    Result<std::optional<double>> read = co_await sumOf(std::move(type), std::move(unit), start, end, scope);
    co_return finished(step, std::move(read));
}

}  // namespace

QCoro::Task<Result<std::optional<double>>> stepsPart(HealthSourceConfiguration configuration, PartScope scope,
                                                     Instant start, Instant end) {
    const bool wanted = configuration.wants(QStringLiteral("steps"));
    QString type = QStringLiteral("HKQuantityTypeIdentifierStepCount");
    QString unit = QStringLiteral("count");
    co_return co_await sumPart("steps", std::move(type), std::move(unit), start, end, wanted, std::move(scope));
}

QCoro::Task<Result<std::optional<double>>> distancePart(HealthSourceConfiguration configuration,
                                                        PartScope scope, Instant start, Instant end,
                                                        QString distanceUnit) {
    const bool wanted = configuration.wants(QStringLiteral("distance"));
    QString type = QStringLiteral("HKQuantityTypeIdentifierDistanceWalkingRunning");
    // The comparison is case-sensitive: "KM" would read miles. The store delivers the sum in this
    // unit, so no conversion follows.
    QString unit = distanceUnit == QLatin1String("km") ? QStringLiteral("km") : QStringLiteral("mi");
    co_return co_await sumPart("distance", std::move(type), std::move(unit), start, end, wanted, std::move(scope));
}

QCoro::Task<Result<std::optional<double>>> activeEnergyPart(HealthSourceConfiguration configuration,
                                                            PartScope scope, Instant start, Instant end) {
    const bool wanted = configuration.wants(QStringLiteral("activeEnergy"));
    QString type = QStringLiteral("HKQuantityTypeIdentifierActiveEnergyBurned");
    QString unit = QStringLiteral("kcal");
    // The timing name "energy" differs from the configuration key "activeEnergy"; changing one
    // does not change the other.
    co_return co_await sumPart("energy", std::move(type), std::move(unit), start, end, wanted, std::move(scope));
}

QCoro::Task<Result<std::optional<QMap<QString, double>>>> weekPart(HealthSourceConfiguration configuration,
                                                                   PartScope scope, Instant weekStart,
                                                                   WidgetDataContext context) {
    if (!configuration.wants(QStringLiteral("week"))) co_return std::optional<QMap<QString, double>>();
    HealthReadStep step(scope.times, QStringLiteral("week"));
    // The end is exclusive, so the start of tomorrow takes in the whole of today.
    const Instant end = context.startOfDay(1);
    Result<QMap<QString, double>> read = co_await readStepsByDay(weekStart, end, *scope.store, context, scope.token);
    // `readStepsByDay` returns a plain map, so the general `finished` wraps it. An empty map
    // remains a value, distinct from the none of an unwanted week.
    co_return finished(step, std::move(read));
}

// None can mean that the rings are not wanted, that there is no data or that an error was left
// out. The caller cannot tell these apart.
QCoro::Task<Result<std::optional<HealthRings>>> ringsPart(HealthSourceConfiguration configuration,
                                                          PartScope scope, WidgetDataContext context) {
    if (!configuration.wants(QStringLiteral("rings"))) co_return std::optional<HealthRings>();
    HealthReadStep step(scope.times, QStringLiteral("rings"));
    Result<std::optional<HealthRings>> read = co_await readTodayRings(*scope.store, context, scope.token);
    co_return finished(step, std::move(read));
}

QCoro::Task<Result<std::optional<HealthSleep>>> sleepPart(HealthSourceConfiguration configuration,
                                                          PartScope scope, WidgetDataContext context) {
    if (!configuration.wants(QStringLiteral("sleep"))) co_return std::optional<HealthSleep>();
    HealthReadStep step(scope.times, QStringLiteral("sleep"));
    Result<std::optional<HealthSleep>> read = co_await readLastNightSleep(*scope.store, context, scope.token);
    // The reader's result is already optional, so a night without sleep data stays a success with
    // none.
    co_return finished(step, std::move(read));
}

QCoro::Task<Result<std::optional<RestingHeartRate>>> restingHeartRatePart(
    HealthSourceConfiguration configuration, PartScope scope, WidgetDataContext context) {
    // One read serves both keys, because the result carries the value together with its time.
    // Either key alone is enough to start it, and the step has the same name in both cases.
    if (!configuration.wants(QStringLiteral("restingHeartRate")) &&
        !configuration.wants(QStringLiteral("restingHeartRateAt")))
        co_return std::optional<RestingHeartRate>();
    HealthReadStep step(scope.times, QStringLiteral("restingHeartRate"));
    Result<std::optional<RestingHeartRate>> read =
        co_await readLatestRestingHeartRate(*scope.store, context, scope.token);
    co_return finished(step, std::move(read));
}

QCoro::Task<Result<std::optional<RestingHeartRate>>> readLatestRestingHeartRate(healthstore::HealthStore& store,
                                                                                WidgetDataContext context,
                                                                                CancellationToken token) {
    // The window is 604800 seconds back from `now`, not seven calendar days, so it moves with the
    // time of the read. Sorting by the latest end with a limit of 1 makes the store return just
    // the newest sample.
    const healthstore::SampleQuery query{
        QStringLiteral("HKQuantityTypeIdentifierRestingHeartRate"),
        healthstore::SamplePredicate{context.now.addingSeconds(-sevenDaysSeconds), context.now, false},
        healthstore::SampleSort{healthstore::SampleSort::Key::end, false}, 1,
        healthstore::Unit::fromString(QStringLiteral("count/min"))};
    const Result<QList<healthstore::QuantitySample>> read = co_await store.quantitySamples(query, token);
    if (!read) co_return failure(read.error());
    // Having no sample in the window is a success without a value; the check also guards the calls
    // of `first()` below.
    if (read->isEmpty()) co_return std::optional<RestingHeartRate>();
    co_return RestingHeartRate{read->first().value, read->first().end};
}

}  // namespace healthread
