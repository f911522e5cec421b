/*
 * Builds named workout lists, each from two store reads over the same window: full workouts for
 * the records and a light listing for the totals. The records stop at the query's limit, while the
 * totals cover the whole window, so `count` can be larger than the number of records. Both apply
 * the same activity filter, here and not in the store. `workoutListsPart` awaits `readWorkoutList`
 * for one name after another and collects the results under one timing step.
 */
#include "WidgetDataHealth/reading/health_workout_lists.h"

#include "WidgetDataHealth/model/health_workout.h"
#include "WidgetDataHealth/reading/health_error.h"
#include "WidgetDataHealth/reading/health_read_times.h"
#include "WidgetDataHealth/reading/health_source_configuration.h"
#include "WidgetDataHealth/reading/health_workout_reading.h"
#include "WidgetDataHealth/requests/health_queries.h"
#include "platform/foundation/numbers.h"
#include "platform/healthstore/database/health_store.h"
#include "platform/healthstore/model/unit.h"
#include "platform/healthstore/model/workout.h"

#include <QSet>
#include <algorithm>
#include <utility>

namespace healthread {
namespace {

// `listingSums` asks for the energy under this key and `totalsOf` looks it up by the same key, so
// both must use it.
const QString activeEnergyType = QStringLiteral("HKQuantityTypeIdentifierActiveEnergyBurned");

// Distance and energy stay none until a workout contributes, which keeps "not recorded" apart from
// a total of 0.
struct Totals {
    qint64 count = 0;
    qint64 minutes = 0;
    std::optional<double> distance;
    std::optional<qint64> activeEnergy;
};

// The sums the listing asks for: every distance type in the payload's unit and the energy.
QHash<QString, healthstore::Unit> listingSums(const QString& distanceUnit) {
    // The units are dereferenced unchecked, so `fromString` must know "km", "mi" and "kcal".
    const auto distance = *healthstore::Unit::fromString(distanceUnit == u"km" ? QStringLiteral("km")
                                                                                : QStringLiteral("mi"));
    QHash<QString, healthstore::Unit> sums{{activeEnergyType, *healthstore::Unit::fromString(QStringLiteral("kcal"))}};
    // Each key must have a distance type, since the result is dereferenced. An activity whose
    // distance type is not requested here adds no distance in `totalsOf`.
    for (const char* key : {"running", "cycling", "swimming", "skiing"})
        sums.insert(*HealthWorkout::distanceType(QString::fromLatin1(key)), distance);
    return sums;
}

// Each workout rounded as its record is; one whose minutes cannot be made is left out.
Totals totalsOf(const QList<healthstore::WorkoutListing>& listings, const std::optional<QSet<QString>>& activities) {
    Totals totals;
    for (const healthstore::WorkoutListing& listing : listings) {
        const QString activity = HealthWorkout::activityKey(listing.activityType);
        // Without a filter every activity passes; with one, the key must be in the set.
        if (activities && !activities->contains(activity)) continue;
        // 1770 seconds are 29.5 minutes and count as 30. A length that fits no integer skips the
        // workout before anything is added, so its distance and energy are left out too.
        const std::optional<qint64> minutes = int64FromDouble(roundHalfAway(listing.duration / 60));
        if (!minutes) continue;
        ++totals.count;
        totals.minutes += *minutes;
        // Rounding each distance before adding makes the total match the records: 5.004 twice
        // gives 10.00, while the raw sum 10.008 would give 10.01. A sum that is not finite is
        // skipped, as it would spoil the whole total.
        if (const std::optional<QString> type = HealthWorkout::distanceType(activity))
            if (const auto sum = listing.sums.constFind(*type); sum != listing.sums.constEnd() && std::isfinite(*sum))
                totals.distance = totals.distance.value_or(0) + roundHalfAway(*sum, 0.01);
        // An energy that cannot become an integer is skipped alone; the workout still counts with
        // its minutes and distance.
        if (const auto energy = listing.sums.constFind(activeEnergyType); energy != listing.sums.constEnd())
            if (const std::optional<qint64> whole = int64FromDouble(roundHalfAway(*energy)))
                totals.activeEnergy = totals.activeEnergy.value_or(0) + *whole;
    }
    // Adding two-decimal numbers in binary leaves small errors, as 0.1 + 0.2 gives slightly more
    // than 0.3, so the total is rounded once more.
    if (totals.distance) totals.distance = roundHalfAway(*totals.distance, 0.01);
    return totals;
}

}  // namespace

QCoro::Task<Result<HealthWorkoutList>> readWorkoutList(HealthWorkoutQuery query, healthstore::HealthStore& store,
                                                       WidgetDataContext context,
                                                       HealthSourceConfiguration configuration,
                                                       QString distanceUnit, CancellationToken token) {
    HealthWorkoutList list;
    // Problems come back as a successful list with a text, not as a failure, so one bad query does
    // not make `workoutListsPart` drop the others.
    if (const QStringList problems = query.problems(); !problems.isEmpty()) {
        list.problem = problems.join(QLatin1Char(' '));
        co_return list;
    }
    const HealthRange range = query.effectiveRange();
    const WidgetDataContext rangeContext = range.context(context);
    const HealthRange::Resolved resolved = range.resolve(rangeContext);
    // A range in minutes begins at its exact start, any other range at the start of its interval.
    const Instant from = range.minutes ? resolved.start : resolved.interval.start;
    // A range that runs beyond the present is cut at the `now` of the caller's context, not of
    // `rangeContext`.
    const Instant to = std::min(context.now, resolved.interval.end);
    const healthstore::SamplePredicate window{from, to, false};
    std::optional<QSet<QString>> activities;
    if (query.activities) activities = QSet<QString>(query.activities->cbegin(), query.activities->cend());

    // No activity types are given to the store, so its limit counts workouts of every activity
    // before the filter below applies.
    const healthstore::WorkoutQuery records{window, std::nullopt,
                                            healthstore::SampleSort{healthstore::SampleSort::Key::end, false},
                                            workoutListStoreLimit};
    const Result<QList<healthstore::Workout>> read = co_await store.workouts(records, token);
    if (!read) co_return failure(read.error());
    const healthstore::WorkoutListingQuery listingQuery{window, std::nullopt, listingSums(distanceUnit)};
    const Result<QList<healthstore::WorkoutListing>> listings = co_await store.workoutListing(listingQuery, token);
    if (!listings) co_return failure(listings.error());

    const qint64 limit = query.effectiveLimit();
    for (const healthstore::Workout& workout : *read) {
        // The limit counts finished records. Workouts that are filtered out or for which `make`
        // gives none take no place.
        if (list.workouts.size() >= limit) break;
        if (activities && !activities->contains(HealthWorkout::activityKey(workout.activityType))) continue;
        if (std::optional<HealthWorkout> made = HealthWorkout::make(workout, std::nullopt, distanceUnit))
            list.workouts.append(std::move(*made));
    }
    if (query.routes.value_or(false)) {
        // Routes go to the first records, which are the newest because of the sort order. Later
        // ones stay without a route.
        const qsizetype routed = std::min<qsizetype>(list.workouts.size(), HealthWorkoutQuery::maxRoutes);
        for (qsizetype index = 0; index < routed; ++index) {
            const Result<std::optional<HealthRoute>> route =
                co_await readRoute(list.workouts[index].id, store, int(configuration.routePointLimit), token);
            // Cancellation must end the whole list, or the loop would go on to the next route. Any
            // other error costs just this route.
            if (!route && route.error().isCancellation()) co_return failure(route.error());
            if (route) list.workouts[index].route = *route;
        }
    }
    const Totals totals = totalsOf(*listings, activities);
    list.count = totals.count;
    list.minutes = totals.minutes;
    list.distance = totals.distance;
    list.activeEnergy = totals.activeEnergy;
    list.label = resolved.label;
    co_return list;
}

QCoro::Task<Result<std::optional<QMap<QString, HealthWorkoutList>>>> workoutListsPart(
    QMap<QString, HealthWorkoutQuery> lists, HealthSourceConfiguration configuration, PartScope scope,
    WidgetDataContext context, QString distanceUnit) {
    using Lists = QMap<QString, HealthWorkoutList>;
    if (lists.isEmpty()) co_return std::optional<Lists>();
    // One step covers all lists together, so both the failure exit and the normal end close it.
    HealthReadStep step(scope.times, QStringLiteral("workoutLists"));
    Lists read;
    for (auto entry = lists.cbegin(); entry != lists.cend(); ++entry) {
        const HealthWorkoutQuery query = entry.value();
        Result<HealthWorkoutList> list =
            co_await readWorkoutList(query, *scope.store, context, configuration, distanceUnit, scope.token);
        if (!list) {
            step.done();
            if (std::optional<Error> passed = HealthError::passedOn(list.error())) co_return failure(std::move(*passed));
            // Lists read before the failure are discarded with it, so the caller gets either every
            // selected list or none.
            co_return std::optional<Lists>();
        }
        read.insert(entry.key(), std::move(*list));
    }
    step.done();
    co_return std::optional<Lists>(std::move(read));
}

}  // namespace healthread
