/*
 * Reads single workouts in detail: the route of one, the latest outdoor one and the recent ones of
 * the last seven days. `readLatestOutdoor` uses `readRoute` both to fetch the route to show and to
 * judge workouts that carry no indoor mark. The two part readers add the check for being wanted,
 * the timing and the choice of which errors pass on. Workouts are requested with the latest end
 * first, so the first match is the newest.
 */
#include "WidgetDataHealth/reading/health_workout_reading.h"

#include "WidgetDataHealth/reading/health_error.h"
#include "WidgetDataHealth/reading/health_read_times.h"
#include "WidgetDataHealth/reading/health_source_configuration.h"
#include "platform/healthstore/database/health_store.h"
#include "platform/healthstore/model/workout.h"
#include "platform/healthstore/model/workout_route.h"

#include <QSet>
#include <utility>

namespace healthread {
// A workout can have several route samples. Their locations are joined into one path in the order
// the store returns them, and `limit` is applied to the joined path by `HealthRoute::make`. An
// error in any sample fails the whole route, so a partial path is not returned.
QCoro::Task<Result<std::optional<HealthRoute>>> readRoute(QString workoutUUID, healthstore::HealthStore& store,
                                                          int limit, CancellationToken token) {
    const Result<QList<healthstore::RouteSample>> samples = co_await store.routeSamples(workoutUUID, token);
    if (!samples) co_return failure(samples.error());
    QList<HealthRoute::Location> points;
    for (const healthstore::RouteSample& sample : *samples) {
        const Result<QList<healthstore::RouteLocation>> locations = co_await store.routeLocations(sample.uuid, token);
        if (!locations) co_return failure(locations.error());
        for (const healthstore::RouteLocation& location : *locations)
            points.append({location.latitude, location.longitude});
    }
    co_return HealthRoute::make(points, limit);
}

QCoro::Task<Result<std::optional<HealthWorkout>>> readLatestOutdoor(healthstore::HealthStore& store,
                                                                    WidgetDataContext context,
                                                                    HealthSourceConfiguration configuration,
                                                                    QString distanceUnit, CancellationToken token) {
    // Keeps the outdoor candidates whose activity key the configuration also names.
    QSet<qint64> kept;
    for (const qint64 type : outdoorCandidates)
        if (configuration.outdoorActivities.contains(HealthWorkout::activityKey(type))) kept.insert(type);
    // Returning here ensures that the query below names at least one type.
    if (kept.isEmpty()) co_return std::optional<HealthWorkout>();

    // There is no start, so old workouts are found too; `outdoorSearchLimit` bounds how many are
    // examined.
    const healthstore::WorkoutQuery query{healthstore::SamplePredicate{std::nullopt, context.now, false}, kept,
                                          healthstore::SampleSort{healthstore::SampleSort::Key::end, false},
                                          outdoorSearchLimit};
    const Result<QList<healthstore::Workout>> workouts = co_await store.workouts(query, token);
    if (!workouts) co_return failure(workouts.error());
    const int limit = int(configuration.routePointLimit);
    for (const healthstore::Workout& workout : *workouts) {
        // Three cases follow: no mark, a mark of 0 for outdoor, and any other number for indoor.
        const std::optional<double> indoor =
            healthstore::metadataNumber(workout.metadata, QStringLiteral("HKMetadataKeyIndoorWorkout"));
        if (indoor && *indoor != 0) continue;
        // An unmarked workout counts as outdoor only with a recorded route.
        std::optional<HealthRoute> route;
        // A workout marked 0 with `includesRoute` off needs no route and is accepted without
        // reading one.
        if (!indoor || configuration.includesRoute) {
            const Result<std::optional<HealthRoute>> read = co_await readRoute(workout.uuid, store, limit, token);
            if (!read && read.error().isCancellation()) co_return failure(read.error());
            // After an error other than cancellation the route stays none. An unmarked workout is
            // then passed over, while a marked one is still returned, without its route.
            if (read) route = *read;
            if (!indoor && !route) continue;
            // Here the route served just as proof of being outdoors and is not handed on.
            if (!configuration.includesRoute) route.reset();
        }
        co_return HealthWorkout::make(workout, std::move(route), distanceUnit);
    }
    co_return std::optional<HealthWorkout>();
}

QCoro::Task<Result<std::optional<QList<HealthWorkout>>>> workoutsPart(HealthSourceConfiguration configuration,
                                                                      PartScope scope, WidgetDataContext context,
                                                                      QString distanceUnit) {
    if (!configuration.wants(QStringLiteral("workouts"))) co_return std::optional<QList<HealthWorkout>>();
    HealthReadStep step(scope.times, QStringLiteral("workouts"));
    QList<HealthWorkout> listed;
    // A limit of 0 gives an empty list without asking the store. That differs from none, which
    // stands for an unwanted part or an error left out.
    if (configuration.workoutLimit == 0) {
        step.done();
        co_return listed;
    }
    const healthstore::WorkoutQuery query{
        healthstore::SamplePredicate{context.now.addingSeconds(-sevenDaysSeconds), context.now, false}, std::nullopt,
        healthstore::SampleSort{healthstore::SampleSort::Key::end, false}, int(configuration.workoutLimit)};
    const Result<QList<healthstore::Workout>> read = co_await scope.store->workouts(query, scope.token);
    // The step closes before the records are made, so it times the store read alone.
    step.done();
    if (!read) {
        if (std::optional<Error> passed = HealthError::passedOn(read.error())) co_return failure(std::move(*passed));
        co_return std::optional<QList<HealthWorkout>>();
    }
    // Workouts for which `make` gives none are left out, so the list can be shorter than the
    // limit. No routes are read for these records.
    for (const healthstore::Workout& workout : *read)
        if (std::optional<HealthWorkout> made = HealthWorkout::make(workout, std::nullopt, distanceUnit))
            listed.append(std::move(*made));
    co_return listed;
}

QCoro::Task<Result<std::optional<HealthWorkout>>> latestOutdoorPart(HealthSourceConfiguration configuration,
                                                                    PartScope scope, WidgetDataContext context,
                                                                    QString distanceUnit) {
    if (!configuration.wants(QStringLiteral("latestOutdoor"))) co_return std::optional<HealthWorkout>();
    HealthReadStep step(scope.times, QStringLiteral("latestOutdoor"));
    const Result<std::optional<HealthWorkout>> read =
        co_await readLatestOutdoor(*scope.store, context, configuration, distanceUnit, scope.token);
    // The measured time includes the route reads made during the search, not just the workout
    // query.
    step.done();
    if (read) co_return *read;
    // An error that `passedOn` does not return ends as none, the same answer as when no outdoor
    // workout was found.
    if (std::optional<Error> passed = HealthError::passedOn(read.error())) co_return failure(std::move(*passed));
    co_return std::optional<HealthWorkout>();
}

}  // namespace healthread
