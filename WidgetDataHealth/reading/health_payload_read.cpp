/*
 * Builds one HealthData by running the part readers as child tasks, then rounding and copying what
 * they left behind. readPayload fixes the day bounds and the selections, starts the children and
 * awaits them. Each child goes through keep, which stores its value in a shared PartValues or
 * hands back the error. A slot is read only after the child that writes it has been awaited, and a
 * failure returns before the payload is assembled.
 */
#include "WidgetDataHealth/reading/health_payload_read.h"

#include "WidgetDataHealth/reading/health_profile_reading.h"
#include "WidgetDataHealth/reading/health_read_times.h"
#include "WidgetDataHealth/reading/health_ring_days.h"
#include "WidgetDataHealth/reading/health_series_reading.h"
#include "WidgetDataHealth/reading/health_source_configuration.h"
#include "WidgetDataHealth/reading/health_today_parts.h"
#include "WidgetDataHealth/reading/health_workout_lists.h"
#include "WidgetDataHealth/reading/health_workout_reading.h"
#include "WidgetDataKit/day_text.h"
#include "platform/foundation/child_tasks.h"
#include "platform/foundation/numbers.h"
#include "platform/healthstore/database/health_store.h"

#include <QLocale>
#include <memory>
#include <utility>

namespace healthread {
// Named, not anonymous: the coroutine frames that hold these have external linkage.
namespace payload_parts {

// What the children give, each written by its own child.
struct PartValues {
    // Steps, distance and energy are held unrounded; the rounding happens once, during assembly.
    std::optional<double> steps;
    std::optional<double> distance;
    std::optional<double> activeEnergy;
    // Keyed by the day key, the same text weekDays looks the counts up with.
    std::optional<QMap<QString, double>> week;
    std::optional<HealthRings> rings;
    std::optional<HealthSleep> sleep;
    std::optional<RestingHeartRate> restingHeartRate;
    std::optional<QList<HealthWorkout>> workouts;
    std::optional<HealthWorkout> latestOutdoor;
    // Not optional, because a read without selected series gives an empty map.
    QMap<QString, HealthSeries> series;
    std::optional<QMap<QString, HealthWorkoutList>> workoutLists;
    std::optional<QList<HealthRingDay>> ringHistory;
};

// Awaits one part and moves its value into the given member. On failure the slot keeps its empty
// default and the error goes to the awaiting parent. The shared pointer in the frame keeps the
// slots alive as long as a child may still write, and since each child has a member of its own,
// the writes need no lock.
template <typename T>
QCoro::Task<Result<void>> keep(QCoro::Task<Result<T>> read, std::shared_ptr<PartValues> values,
                               T PartValues::*slot) {
    Result<T> value = co_await std::move(read);
    if (!value) co_return failure(value.error());
    (*values).*slot = std::move(*value);
    co_return Result<void>();
}

QCoro::Task<Result<QMap<QString, HealthSeries>>> seriesPart(HealthOptions options, healthstore::HealthStore& store,
                                                            WidgetDataContext context, const WidgetDataCache* cache,
                                                            std::shared_ptr<HealthReadTimes> times,
                                                            CancellationToken token) {
    // Without selected series the store and the cache are not touched.
    if (options.series.isEmpty()) co_return QMap<QString, HealthSeries>();
    co_return co_await readSeries(std::move(options), store, std::move(context), cache, std::move(times),
                                  std::move(token));
}

}  // namespace payload_parts

namespace {

// Rounds to the nearest multiple of step, which must not be zero because it divides. With a step
// of 50, 1234 becomes 24.68, rounds to 25 and gives 1250. An absent value stays absent instead of
// turning into 0.
std::optional<qint64> wholeOf(std::optional<double> value, double step = 1) {
    if (!value) return std::nullopt;
    return int64FromDouble(step * roundHalfAway(*value / step));
}

// The days from the week start through today, with their steps rounded to the granularity.
QList<HealthDay> weekDays(const WidgetDataContext& context, Instant weekStart,
                          const std::optional<QMap<QString, double>>& steps, qint64 granularity) {
    QList<HealthDay> days;
    // The exclusive end of the loop, so today is the last day listed: a week that began on Monday
    // has three entries on Wednesday.
    const Instant tomorrow = context.startOfDay(1);
    for (Instant day = weekStart; day < tomorrow;) {
        const QString key = dayKey(context, day);
        // A day without a count is still listed, with no steps rather than zero; if the whole week
        // part is missing, that holds for all its days.
        std::optional<double> counted;
        if (steps && steps->contains(key)) counted = steps->value(key);
        days.append({key, wholeOf(counted, double(granularity))});
        // Stepping by calendar days keeps each key on its own day when a clock change makes a day
        // 23 or 25 hours long. The fallback of 86400 seconds makes sure the loop still moves on.
        day = context.calendar.addingDays(day, 1).value_or(day.addingSeconds(86400));
    }
    return days;
}

}  // namespace

using payload_parts::PartValues;
using payload_parts::keep;
using payload_parts::seriesPart;

QString distanceUnitFor(const QString& localeTag) {
    // For example, de_DE gives km, while en_US and en_GB give mi.
    return QLocale(localeTag).measurementSystem() == QLocale::MetricSystem ? QStringLiteral("km")
                                                                           : QStringLiteral("mi");
}

QCoro::Task<Result<HealthData>> readPayload(healthstore::HealthStore& store, WidgetDataContext context,
                                            HealthSourceConfiguration configuration, const WidgetDataCache* cache,
                                            CancellationToken token) {
    const Instant today = context.startOfToday();
    // If the calendar can't tell the week start, the week shrinks to today alone.
    const Instant weekStart = context.calendar.startOfWeek(context.now).value_or(today);
    const QString distanceUnit = distanceUnitFor(context.locale);
    // The clock for the timing line starts here, so the entries of all parts count from this
    // moment.
    const auto times = std::make_shared<HealthReadTimes>();
    // Only the selected series are carried over; the other options keep their defaults.
    HealthOptions seriesOptions;
    seriesOptions.series = configuration.selectedSeries(configuration.options.series);
    const QMap<QString, HealthWorkoutQuery> lists =
        configuration.selectedWorkoutLists(configuration.options.workoutLists);

    const auto values = std::make_shared<PartValues>();
    // The lambdas below capture by value, and capturing the reference itself would copy the store.
    // Through the pointer they use the caller's store, which must outlive the read.
    healthstore::HealthStore* const storePointer = &store;
    const Instant now = context.now;
    ChildTasks<void> children(token);
    // The lambda is no coroutine itself; it only calls keep, whose frame holds its own copy of the
    // pointer to the slots. The child's token, not the outer one, goes into the scope, so that a
    // failing sibling can stop this read.
    const qsizetype steps = children.start([=](CancellationToken child) {
        return keep(stepsPart(configuration, PartScope{storePointer, times, child}, today, now), values, &PartValues::steps);
    });
    const qsizetype distance = children.start([=](CancellationToken child) {
        return keep(distancePart(configuration, PartScope{storePointer, times, child}, today, now, distanceUnit), values, &PartValues::distance);
    });
    const qsizetype energy = children.start([=](CancellationToken child) {
        return keep(activeEnergyPart(configuration, PartScope{storePointer, times, child}, today, now), values, &PartValues::activeEnergy);
    });
    const qsizetype week = children.start([=](CancellationToken child) {
        return keep(weekPart(configuration, PartScope{storePointer, times, child}, weekStart, context), values, &PartValues::week);
    });
    const qsizetype rings = children.start([=](CancellationToken child) {
        return keep(ringsPart(configuration, PartScope{storePointer, times, child}, context), values, &PartValues::rings);
    });
    const qsizetype sleep = children.start([=](CancellationToken child) {
        return keep(sleepPart(configuration, PartScope{storePointer, times, child}, context), values, &PartValues::sleep);
    });
    const qsizetype heartRate = children.start([=](CancellationToken child) {
        return keep(restingHeartRatePart(configuration, PartScope{storePointer, times, child}, context), values,
                    &PartValues::restingHeartRate);
    });
    const qsizetype workouts = children.start([=](CancellationToken child) {
        return keep(workoutsPart(configuration, PartScope{storePointer, times, child}, context, distanceUnit), values, &PartValues::workouts);
    });
    const qsizetype latest = children.start([=](CancellationToken child) {
        return keep(latestOutdoorPart(configuration, PartScope{storePointer, times, child}, context, distanceUnit), values,
                    &PartValues::latestOutdoor);
    });
    // The cache is passed on as a plain pointer, so it too must outlive the read.
    const qsizetype series = children.start([=](CancellationToken child) {
        return keep(seriesPart(seriesOptions, *storePointer, context, cache, times, child), values,
                    &PartValues::series);
    });
    const qsizetype workoutLists = children.start([=](CancellationToken child) {
        return keep(workoutListsPart(lists, configuration, PartScope{storePointer, times, child}, context, distanceUnit), values,
                    &PartValues::workoutLists);
    });
    // Started together with the others although it is awaited last, so it runs while they do.
    const qsizetype ringHistory = children.start([=](CancellationToken child) {
        return keep(ringHistoryPart(configuration, PartScope{storePointer, times, child}, context), values, &PartValues::ringHistory);
    });

    // The order of awaiting, not of starting. It decides which failure is met first when several
    // parts fail: heart rate comes before steps, and a wanted week before both.
    QList<qsizetype> order{heartRate, steps, distance, energy, rings, sleep, workouts, latest, series, workoutLists};
    // The same condition guards data.week below, so the week's slot is not read unless its child
    // was awaited.
    if (configuration.wants(QStringLiteral("week"))) order.prepend(week);
    const Result<void> read = co_await children.all(order);
    if (!read) co_return failure(read.error());
    // readProfile is a plain call that runs to its end right here. Coming after the first wait, it
    // is skipped when one of those parts has failed.
    std::optional<HealthProfile> profile;
    if (configuration.options.profile && configuration.wants(QStringLiteral("profile")))
        profile = readProfile(store, context);
    const QList<qsizetype> last{ringHistory};
    const Result<void> history = co_await children.all(last);
    if (!history) co_return failure(history.error());

    // Every slot used from here on has been written by an awaited child, and nothing below returns
    // an error.
    HealthData data;
    data.day = dayKey(context, context.now);
    if (configuration.wants(QStringLiteral("week")))
        data.week = weekDays(context, weekStart, values->week, configuration.stepGranularity);
    data.steps = wholeOf(values->steps, double(configuration.stepGranularity));
    // Rounded to tenths in the unit chosen above: 3.27 becomes 3.3.
    if (values->distance) data.distance = roundHalfAway(*values->distance, 0.1);
    data.distanceUnit = distanceUnit;
    data.activeEnergy = wholeOf(values->activeEnergy);
    data.rings = values->rings;
    data.sleep = values->sleep;
    if (values->restingHeartRate) {
        data.restingHeartRate = wholeOf(values->restingHeartRate->value);
        // The time is set only beside a rate, so a reader never finds a moment without its value.
        if (data.restingHeartRate) data.restingHeartRateAt = values->restingHeartRate->at.millisecondsSince1970();
    }
    // Missing workouts and workout lists become empty containers, while rings, sleep and ring
    // history stay absent when their part gave nothing.
    data.workouts = values->workouts.value_or(QList<HealthWorkout>());
    data.latestOutdoor = values->latestOutdoor;
    data.series = values->series;
    data.workoutLists = values->workoutLists.value_or(QMap<QString, HealthWorkoutList>());
    data.profile = profile;
    data.ringHistory = values->ringHistory;
    // Logged after the assembly, so the total covers it; a read that failed has returned earlier
    // and writes no line.
    times->log();
    co_return data;
}

}  // namespace healthread
