// The SQL of the records beside the samples: workouts with their metadata and statistics, routes
// and their locations, activity summaries, characteristics and the per-type change counters.
// Each function runs on the connection it is given; the caller holds the transaction.
#pragma once

#include "platform/healthstore/database/sqlite_connection.h"
#include "platform/healthstore/model/activity_summary.h"
#include "platform/healthstore/model/sample_predicate.h"
#include "platform/healthstore/model/workout.h"
#include "platform/healthstore/model/workout_route.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace healthstore {

struct Batch;
class Unit;

// " AND …" for the predicate over start_time and end_time, with :from and :to.
QString predicateSql(const SamplePredicate& predicate);

// Which workouts: the predicate and, when given, any of the activity types (an empty set matches
// none).
struct WorkoutFilter {
    SamplePredicate predicate;
    std::optional<QSet<qint64>> activityTypes;
};

// Deletes what the origin wrote beside the samples and inserts the batch's records; SQLITE_DONE
// or the failing code.
int replaceRecords(const SqliteConnection& writer, const Batch& batch, const QString& origin);
// The identifiers of the types the origin's rows hold now, samples included.
Result<QSet<QString>> typesWrittenBy(const SqliteConnection& connection, const QString& origin);
// The types of the batch's records, samples included.
QSet<QString> typesOf(const Batch& batch);
// Raises the change counter of each type; SQLITE_DONE or the failing code.
int raiseCounters(const SqliteConnection& writer, const QSet<QString>& types);
Result<QHash<QString, qint64>> readCounters(const SqliteConnection& connection);

// Sorted by end (`byEnd`) or start, ascending or not, at most `limit` (none: every one).
Result<QList<Workout>> readWorkouts(const SqliteConnection& connection, const WorkoutFilter& filter, bool byEnd,
                                    bool ascending, std::optional<int> limit);
// Every matching workout, newest end first, with the sums of the named types in their units.
Result<QList<WorkoutListing>> readWorkoutListing(const SqliteConnection& connection, const WorkoutFilter& filter,
                                                 const QHash<QString, Unit>& sums);
Result<QList<RouteSample>> readRouteSamples(const SqliteConnection& connection, const QString& workoutUUID);
Result<QList<RouteLocation>> readRouteLocations(const SqliteConnection& connection, const QString& routeUUID);
// The summaries of the days from `first` to `last`, both included, by day.
Result<QList<ActivitySummary>> readActivitySummaries(const SqliteConnection& connection, DayComponents first,
                                                     DayComponents last);
// The stored code and day components of a characteristic; none when not set.
struct CharacteristicRow {
    std::optional<qint64> code;
    std::optional<DayComponents> day;
};
Result<std::optional<CharacteristicRow>> readCharacteristic(const SqliteConnection& connection, const QString& type);

}  // namespace healthstore
