/*
 * Turns health records into SQLite rows and back. Writing goes through `replaceRecords`, which
 * clears one origin's rows and then inserts the batch, parents before the child rows that carry
 * their row id. The write functions hand back raw SQLite codes with SQLITE_DONE as success and
 * stop at the first failure, so undoing a half-finished write is left to the transaction around
 * them. The read functions return a `Result` and mostly loop through `eachRow`, dropping a partly
 * built list on failure. Workout filters are split in two, one function building the text and
 * another binding the values, and the two must agree on order.
 */
#include "platform/healthstore/database/record_rows.h"

#include "platform/healthstore/model/batch.h"
#include "platform/healthstore/model/health_errors.h"
#include "platform/healthstore/model/object_type.h"
#include "platform/healthstore/model/unit.h"

#include <sqlite3.h>

namespace healthstore {
namespace {

// Stores an absent value as NULL rather than 0, so that `optionalAt` can tell "not measured" from
// a real zero when the row is read back.
void bindOptional(SqliteStatement& statement, int index, const std::optional<double>& value) {
    if (value) statement.bind(index, *value);
    else statement.bindNull(index);
}

// The null test has to come first, because SQLite converts a NULL column to 0.0 when it is read as
// a double.
std::optional<double> optionalAt(const SqliteStatement& row, int column) {
    return row.isNullAt(column) ? std::nullopt : std::optional<double>(row.doubleAt(column));
}

// Inserts the workout row, then its metadata and statistics under the new row id. A failing child
// insert returns at once and leaves the rows already written in place, to be undone by the
// caller's rollback.
int insertWorkout(const SqliteConnection& writer, const Workout& workout, const QString& origin) {
    SqliteStatement insert(writer,
                           "INSERT INTO workouts (uuid, activity_type, start_time, end_time, duration, source, origin)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?)");
    // Stored in upper case, as `insertRoute` does with the workout's uuid, so that the two texts
    // match whatever case the source used.
    insert.bind(1, workout.uuid.toUpper());
    insert.bind(2, workout.activityType);
    insert.bind(3, workout.start.secondsSince1970);
    insert.bind(4, workout.end.secondsSince1970);
    insert.bind(5, workout.duration);
    insert.bind(6, workout.sourceName);
    insert.bind(7, origin);
    if (const int code = insert.step(); code != SQLITE_DONE) return code;
    // Must be read before the child inserts below: each successful insert into a rowid table on
    // this connection changes the value.
    const qint64 id = sqlite3_last_insert_rowid(writer.handle());

    SqliteStatement metadata(writer, "INSERT INTO workout_metadata (workout_id, key, kind, number, text, unit) VALUES (?, ?, ?, ?, ?, ?)");
    for (auto it = workout.metadata.begin(); it != workout.metadata.end(); ++it) {
        // SQLite refuses new bindings on a statement that has been stepped until it is reset, so
        // this comes before the binds.
        metadata.reset();
        metadata.bind(1, id);
        metadata.bind(2, it.key());
        // SQLite's reset keeps earlier bindings, so number, text and unit are set to NULL first
        // and the branches fill in what their kind uses. Without this, a text entry following a
        // quantity of 5 km could be stored with the number 5 and the unit km.
        for (int column = 4; column <= 6; ++column) metadata.bindNull(column);
        // The kind written here is the tag by which `readWorkoutDetails` picks the type again, so
        // a new kind needs a branch in both places. The last branch takes whatever is left to be a
        // QString, and `std::get` throws if it is not.
        if (const double* number = std::get_if<double>(&*it)) {
            metadata.bind(3, QStringLiteral("number"));
            metadata.bind(4, *number);
        } else if (const MetadataQuantity* quantity = std::get_if<MetadataQuantity>(&*it)) {
            metadata.bind(3, QStringLiteral("quantity"));
            metadata.bind(4, quantity->value);
            metadata.bind(6, quantity->unit);
        } else {
            metadata.bind(3, QStringLiteral("text"));
            metadata.bind(5, std::get<QString>(*it));
        }
        if (const int code = metadata.step(); code != SQLITE_DONE) return code;
    }
    SqliteStatement statistics(writer, "INSERT INTO workout_statistics (workout_id, type, sum, average) VALUES (?, ?, ?, ?)");
    for (auto it = workout.statistics.begin(); it != workout.statistics.end(); ++it) {
        statistics.reset();
        statistics.bind(1, id);
        statistics.bind(2, it.key());
        // Sum and average are independent: either may be NULL while the other is set.
        bindOptional(statistics, 3, it->sum);
        bindOptional(statistics, 4, it->average);
        if (const int code = statistics.step(); code != SQLITE_DONE) return code;
    }
    return SQLITE_DONE;
}

// Links the route to its workout by uuid text instead of row id, so no workout row has to be
// looked up here. The locations, in contrast, hang on the route's row id.
int insertRoute(const SqliteConnection& writer, const WorkoutRoute& route, const QString& origin) {
    SqliteStatement insert(writer,
                           "INSERT INTO workout_routes (uuid, workout_uuid, start_time, end_time, origin) VALUES (?, ?, ?, ?, ?)");
    insert.bind(1, route.sample.uuid.toUpper());
    insert.bind(2, route.sample.workoutUUID.toUpper());
    insert.bind(3, route.sample.start.secondsSince1970);
    insert.bind(4, route.sample.end.secondsSince1970);
    insert.bind(5, origin);
    if (const int code = insert.step(); code != SQLITE_DONE) return code;
    const qint64 id = sqlite3_last_insert_rowid(writer.handle());
    SqliteStatement location(writer,
                             "INSERT INTO route_locations (route_id, position, latitude, longitude, altitude, time)"
                             " VALUES (?, ?, ?, ?, ?, ?)");
    for (qsizetype index = 0; index < route.locations.size(); ++index) {
        const RouteLocation& each = route.locations.at(index);
        location.reset();
        location.bind(1, id);
        // Saves the place in the list, since SQL rows have no order of their own;
        // `readRouteLocations` sorts by this column to rebuild the path.
        location.bind(2, qint64(index));
        location.bind(3, each.latitude);
        location.bind(4, each.longitude);
        bindOptional(location, 5, each.altitude);
        // Unwraps the optional instant to optional seconds, so that a location without a time is
        // stored as NULL and not as the start of 1970.
        bindOptional(location, 6, each.time ? std::optional<double>(each.time->secondsSince1970) : std::nullopt);
        if (const int code = location.step(); code != SQLITE_DONE) return code;
    }
    return SQLITE_DONE;
}

// With OR REPLACE, a row that conflicts on a unique key is deleted in favour of the new one
// instead of failing the batch, so the later of two conflicting summaries wins.
int insertSummary(const SqliteConnection& writer, const ActivitySummary& summary, const QString& origin) {
    SqliteStatement insert(writer,
                           "INSERT OR REPLACE INTO activity_summaries (day, move_mode, move_time, move_time_goal, active_energy,"
                           " active_energy_goal, exercise_time, exercise_time_goal, stand_hours, stand_hours_goal, origin)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.bind(1, summary.day.text());
    insert.bind(2, summary.moveMode);
    // The loop fills parameters 3 to 10 from the eight fields, so their order in the braces must
    // follow the column list above. A field added to one and not the other would shift values into
    // the wrong columns, and the origin's index 11 would have to move too.
    int index = 3;
    for (const std::optional<double>& field :
         {summary.moveTime, summary.moveTimeGoal, summary.activeEnergy, summary.activeEnergyGoal, summary.exerciseTime,
          summary.exerciseTimeGoal, summary.standHours, summary.standHoursGoal})
        bindOptional(insert, index++, field);
    insert.bind(11, origin);
    return insert.step();
}

// Holds both shapes of characteristic in one table: `replaceRecords` passes either a day or a
// code, and the columns of the other stay NULL.
int insertCharacteristic(const SqliteConnection& writer, const QString& type, std::optional<qint64> code,
                         std::optional<DayComponents> day, const QString& origin) {
    SqliteStatement insert(writer,
                           "INSERT OR REPLACE INTO characteristics (type, code, year, month, day, origin) VALUES (?, ?, ?, ?, ?, ?)");
    insert.bind(1, type);
    if (code) insert.bind(2, *code);
    else insert.bindNull(2);
    // Year, month and day are NULL together or set together; `readCharacteristic` relies on this
    // when it tests the year alone.
    for (int column = 3; column <= 5; ++column) insert.bindNull(column);
    if (day) {
        insert.bind(3, qint64(day->year));
        insert.bind(4, qint64(day->month));
        insert.bind(5, qint64(day->day));
    }
    insert.bind(6, origin);
    return insert.step();
}

// The WHERE clause of a workout filter, its values bound in the same order by `bindFilter`.
QString filterSql(const WorkoutFilter& filter) {
    // The constant true condition lets each following part begin with AND, whether or not others
    // precede it. A strict start with two activity types gives " WHERE 1 AND start_time >= :from
    // AND w.activity_type IN (?,?)". The alias `w` must therefore exist in the query this is added
    // to.
    QString sql = QStringLiteral(" WHERE 1") + predicateSql(filter.predicate);
    if (filter.activityTypes) {
        // An empty set yields "IN ()", which SQLite accepts and which matches no row. An absent
        // set adds no condition, so the two cases stay distinct.
        QStringList marks;
        for (qsizetype index = 0; index < filter.activityTypes->size(); ++index) marks.append(QStringLiteral("?"));
        sql += QStringLiteral(" AND w.activity_type IN (%1)").arg(marks.join(QLatin1Char(',')));
    }
    return sql;
}

// SQLite numbers :from and :to in order of appearance together with the plain marks, so positions
// suffice as long as the order here follows `filterSql`. `index` is the first position after any
// marks that stand earlier in the text. The result is the next free one: a start, no end and two
// types, beginning at 1, return 4.
int bindFilter(SqliteStatement& statement, const WorkoutFilter& filter, int index = 1) {
    if (filter.predicate.start) statement.bind(index++, filter.predicate.start->secondsSince1970);
    if (filter.predicate.end) statement.bind(index++, filter.predicate.end->secondsSince1970);
    if (filter.activityTypes)
        for (const qint64 type : *filter.activityTypes) statement.bind(index++, type);
    return index;
}

// Steps the statement to its end, calling `row` while the statement stands on each row. A failure
// can come after some rows were handed over, so callers must not treat what they gathered as
// complete.
template <typename Row>
Result<void> eachRow(SqliteStatement& statement, Row row) {
    int code = SQLITE_ROW;
    while ((code = statement.step()) == SQLITE_ROW) row(statement);
    if (code != SQLITE_DONE) return failure(errors::fromSqlite(code));
    return {};
}

// The records of the rows a statement with one text parameter selects.
template <typename Record, typename Make>
Result<QList<Record>> rowsOf(const SqliteConnection& connection, const char* sql, const QString& key, Make make) {
    SqliteStatement statement(connection, sql);
    statement.bind(1, key);
    QList<Record> records;
    // `make` has to take its values from the row now, as the next step moves the statement on.
    const Result<void> read = eachRow(statement, [&](const SqliteStatement& row) { records.append(make(row)); });
    if (!read) return failure(read.error());
    return records;
}

// Fills the metadata and statistics of a workout whose other fields are already read. On failure
// the workout may be half filled, so `readWorkouts` gives up the whole list.
Result<void> readWorkoutDetails(const SqliteConnection& connection, qint64 id, Workout& workout) {
    SqliteStatement metadata(connection, "SELECT key, kind, number, text, unit FROM workout_metadata WHERE workout_id = ?");
    metadata.bind(1, id);
    const Result<void> readMetadata = eachRow(metadata, [&](const SqliteStatement& row) {
        const QString kind = row.textAt(1);
        // Undoes the kinds written by `insertWorkout`. A kind that is neither number nor quantity
        // is read as text.
        if (kind == QLatin1String("number")) workout.metadata.insert(row.textAt(0), row.doubleAt(2));
        else if (kind == QLatin1String("quantity")) workout.metadata.insert(row.textAt(0), MetadataQuantity{row.doubleAt(2), row.textAt(4)});
        else workout.metadata.insert(row.textAt(0), row.textAt(3));
    });
    if (!readMetadata) return readMetadata;
    SqliteStatement statistics(connection, "SELECT type, sum, average FROM workout_statistics WHERE workout_id = ?");
    statistics.bind(1, id);
    return eachRow(statistics, [&](const SqliteStatement& row) {
        workout.statistics.insert(row.textAt(0), WorkoutStatistics{optionalAt(row, 1), optionalAt(row, 2)});
    });
}

}  // namespace

// A strict start asks that the sample begin in the window; otherwise it is enough that it ends at
// or after the window's start. The end is exclusive. For a window from 100 to 200, a sample from
// 90 to 110 passes unless strict, and one starting at 200 does not. The column names carry no
// alias, so a query that uses this may have just one table with them.
QString predicateSql(const SamplePredicate& predicate) {
    QString sql;
    if (predicate.start)
        sql += predicate.strictStartDate ? QStringLiteral(" AND start_time >= :from") : QStringLiteral(" AND end_time >= :from");
    if (predicate.end) sql += QStringLiteral(" AND start_time < :to");
    return sql;
}

// Deleting first makes records that are missing from the new batch disappear, and lets an origin
// write the same batch again without piling up copies. An empty batch simply clears the origin.
// Rows of other origins are not touched by the deletes.
int replaceRecords(const SqliteConnection& writer, const Batch& batch, const QString& origin) {
    for (const char* sql : {"DELETE FROM workouts WHERE origin = ?", "DELETE FROM workout_routes WHERE origin = ?",
                            "DELETE FROM activity_summaries WHERE origin = ?", "DELETE FROM characteristics WHERE origin = ?"}) {
        SqliteStatement remove(writer, sql);
        remove.bind(1, origin);
        if (const int code = remove.step(); code != SQLITE_DONE) return code;
    }
    for (const Workout& workout : batch.workouts)
        if (const int code = insertWorkout(writer, workout, origin); code != SQLITE_DONE) return code;
    for (const WorkoutRoute& route : batch.routes)
        if (const int code = insertRoute(writer, route, origin); code != SQLITE_DONE) return code;
    for (const ActivitySummary& summary : batch.activitySummaries)
        if (const int code = insertSummary(writer, summary, origin); code != SQLITE_DONE) return code;
    const Characteristics& characteristics = batch.characteristics;
    // A birth date becomes a row with a day and no code; the codes below become rows with a code
    // and no day.
    if (characteristics.dateOfBirth)
        if (const int code = insertCharacteristic(writer, QLatin1String(characteristic::dateOfBirth), std::nullopt,
                                                  characteristics.dateOfBirth, origin);
            code != SQLITE_DONE)
            return code;
    for (auto it = characteristics.codes.begin(); it != characteristics.codes.end(); ++it)
        if (const int code = insertCharacteristic(writer, it.key(), it.value(), std::nullopt, origin); code != SQLITE_DONE)
            return code;
    return SQLITE_DONE;
}

// The numbered parameter ?1 is shared by the six selects, so one bind serves them all, and UNION
// removes repeated types. Tables without a type column contribute a fixed identifier if they hold
// a row of the origin. To see the types that a replacement is about to remove, this must run
// before `replaceRecords`.
Result<QSet<QString>> typesWrittenBy(const SqliteConnection& connection, const QString& origin) {
    SqliteStatement statement(connection,
                              "SELECT type FROM quantity_samples WHERE origin = ?1 UNION SELECT type FROM category_samples WHERE origin = ?1"
                              " UNION SELECT type FROM characteristics WHERE origin = ?1"
                              " UNION SELECT 'HKWorkoutTypeIdentifier' FROM workouts WHERE origin = ?1"
                              " UNION SELECT 'HKWorkoutRouteTypeIdentifier' FROM workout_routes WHERE origin = ?1"
                              " UNION SELECT 'HKActivitySummaryTypeIdentifier' FROM activity_summaries WHERE origin = ?1");
    statement.bind(1, origin);
    QSet<QString> types;
    const Result<void> read = eachRow(statement, [&](const SqliteStatement& row) { types.insert(row.textAt(0)); });
    if (!read) return failure(read.error());
    return types;
}

// For workouts, routes and summaries one record is enough to name the type. The constants used
// here have to equal the literals in `typesWrittenBy`, or the two sets cannot be compared or
// joined.
QSet<QString> typesOf(const Batch& batch) {
    QSet<QString> types;
    for (const QuantitySample& sample : batch.quantitySamples) types.insert(sample.type);
    for (const CategorySample& sample : batch.categorySamples) types.insert(sample.type);
    if (!batch.workouts.isEmpty()) types.insert(QLatin1String(ObjectType::workoutIdentifier));
    if (!batch.routes.isEmpty()) types.insert(QLatin1String(ObjectType::workoutRouteIdentifier));
    if (!batch.activitySummaries.isEmpty()) types.insert(QLatin1String(ObjectType::activitySummaryIdentifier));
    if (batch.characteristics.dateOfBirth) types.insert(QLatin1String(characteristic::dateOfBirth));
    for (auto it = batch.characteristics.codes.begin(); it != batch.characteristics.codes.end(); ++it) types.insert(it.key());
    return types;
}

// The first raise of a type inserts its row with 1, and later ones add 1 to the stored value,
// giving 1, 2, 3. As the types come in a set, a type rises once per call however many records
// changed.
int raiseCounters(const SqliteConnection& writer, const QSet<QString>& types) {
    SqliteStatement raise(writer,
                          "INSERT INTO change_counters (type, counter) VALUES (?, 1)"
                          " ON CONFLICT (type) DO UPDATE SET counter = counter + 1");
    for (const QString& type : types) {
        raise.reset();
        raise.bind(1, type);
        if (const int code = raise.step(); code != SQLITE_DONE) return code;
    }
    return SQLITE_DONE;
}

// A type that was never raised has no row and so is absent from the result; a caller must take a
// missing key as "no change yet", not as an error.
Result<QHash<QString, qint64>> readCounters(const SqliteConnection& connection) {
    SqliteStatement statement(connection, "SELECT type, counter FROM change_counters");
    if (statement.prepareCode() != SQLITE_OK) return failure(errors::fromSqlite(statement.prepareCode()));
    QHash<QString, qint64> counters;
    const Result<void> read =
        eachRow(statement, [&](const SqliteStatement& row) { counters.insert(row.textAt(0), row.integerAt(1)); });
    if (!read) return failure(read.error());
    return counters;
}

Result<QList<Workout>> readWorkouts(const SqliteConnection& connection, const WorkoutFilter& filter, bool byEnd,
                                    bool ascending, std::optional<int> limit) {
    // The direction applies to the id as well, so workouts with equal times have a fixed order and
    // descending is the exact reverse of ascending. Without the id, a limit could cut between
    // equal times differently from one call to the next.
    const QString direction = ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    const QByteArray sql = (QStringLiteral("SELECT id, uuid, activity_type, start_time, end_time, duration, source, origin"
                                           " FROM workouts w") +
                            filterSql(filter) + QStringLiteral(" ORDER BY ") +
                            (byEnd ? QStringLiteral("end_time") : QStringLiteral("start_time")) + direction +
                            QStringLiteral(", id") + direction + QStringLiteral(" LIMIT ?"))
                               .toUtf8();
    SqliteStatement statement(connection, sql.constData());
    if (statement.prepareCode() != SQLITE_OK) return failure(errors::fromSqlite(statement.prepareCode()));
    const int limitIndex = bindFilter(statement, filter);
    // The limit's mark is last in the text, hence the index returned by `bindFilter`. SQLite takes
    // a negative LIMIT as no limit, while a limit of 0 returns no rows.
    statement.bind(limitIndex, qint64(limit.value_or(-1)));
    QList<Workout> workouts;
    // Row ids are not part of a `Workout`, so they are kept beside the list, with the same index
    // for the same workout.
    QList<qint64> ids;
    const Result<void> read = eachRow(statement, [&](const SqliteStatement& row) {
        ids.append(row.integerAt(0));
        // The two empty braces are the metadata and statistics, filled in after this query has
        // finished.
        workouts.append(Workout{row.textAt(1), row.integerAt(2), Instant{row.doubleAt(3)}, Instant{row.doubleAt(4)},
                                row.doubleAt(5), row.textAt(6), {}, {}, row.textAt(7)});
    });
    if (!read) return failure(read.error());
    // Runs two further queries per workout, so 50 workouts take 101 statements.
    // `readWorkoutListing` avoids this when just the sums are needed.
    for (qsizetype index = 0; index < workouts.size(); ++index)
        if (auto details = readWorkoutDetails(connection, ids.at(index), workouts[index]); !details) return failure(details.error());
    return workouts;
}

// Gets workouts and sums in one query, with a row for each pair of workout and matching statistic.
// The conditions on the statistic stand in the join and not in WHERE, so a workout without any of
// the sums still appears, once, with NULLs. With no types asked for, the list in the join is empty
// and each workout comes that way.
Result<QList<WorkoutListing>> readWorkoutListing(const SqliteConnection& connection, const WorkoutFilter& filter,
                                                 const QHash<QString, Unit>& sums) {
    QStringList marks;
    for (qsizetype index = 0; index < sums.size(); ++index) marks.append(QStringLiteral("?"));
    const QByteArray sql = (QStringLiteral("SELECT w.id, w.activity_type, w.duration, s.type, s.sum FROM workouts w"
                                           " LEFT JOIN workout_statistics s ON s.workout_id = w.id AND s.sum IS NOT NULL"
                                           " AND s.type IN (%1)")
                                .arg(marks.join(QLatin1Char(','))) +
                            filterSql(filter) + QStringLiteral(" ORDER BY w.end_time DESC, w.id DESC"))
                               .toUtf8();
    SqliteStatement statement(connection, sql.constData());
    if (statement.prepareCode() != SQLITE_OK) return failure(errors::fromSqlite(statement.prepareCode()));
    // The join's values come first in the text, so they are bound first.
    const QStringList types = sums.keys();
    // The statistic types take positions 1 to n and the filter starts at n + 1: with two types, a
    // start bound goes to position 3.
    for (qsizetype index = 0; index < types.size(); ++index) statement.bind(int(index + 1), types.at(index));
    bindFilter(statement, filter, int(types.size()) + 1);
    QList<WorkoutListing> listing;
    qint64 lastId = -1;
    const Result<void> read = eachRow(statement, [&](const SqliteStatement& row) {
        // Sorting by end time and id puts the rows of one workout next to each other, so a change
        // of id marks a new one. A workout with two sums gives two rows but one entry. Dropping
        // the id from the ORDER BY could mix workouts that end together and list them twice.
        if (row.integerAt(0) != lastId) {
            lastId = row.integerAt(0);
            listing.append(WorkoutListing{row.integerAt(1), row.doubleAt(2), {}});
        }
        // A NULL type is the join's empty side: the workout is listed, but there is no sum to add.
        if (row.isNullAt(3)) return;
        const QString type = row.textAt(3);
        const Unit canonical = *Unit::fromString(quantityTypeInfo(type)->canonicalUnit);
        // The stored sum is taken to be in the type's canonical unit and converted to the unit
        // asked for. A sum that cannot be converted is left out instead of being shown as zero.
        if (const std::optional<double> sum = canonical.convert(row.doubleAt(4), *sums.find(type)))
            listing.last().sums.insert(type, *sum);
    });
    if (!read) return failure(read.error());
    return listing;
}

// The key is upper-cased to match what `insertRoute` stored. A workout without routes gives an
// empty list, not an error; routes that start together keep the order of their row ids.
Result<QList<RouteSample>> readRouteSamples(const SqliteConnection& connection, const QString& workoutUUID) {
    return rowsOf<RouteSample>(connection,
                               "SELECT uuid, workout_uuid, start_time, end_time FROM workout_routes WHERE workout_uuid = ?"
                               " ORDER BY start_time, id",
                               workoutUUID.toUpper(), [](const SqliteStatement& row) {
                                   return RouteSample{row.textAt(0), row.textAt(1), Instant{row.doubleAt(2)}, Instant{row.doubleAt(3)}};
                               });
}

// The join turns the route's uuid into the row id that the locations carry. An unknown route and a
// route without locations both give an empty list.
Result<QList<RouteLocation>> readRouteLocations(const SqliteConnection& connection, const QString& routeUUID) {
    return rowsOf<RouteLocation>(connection,
                                 "SELECT l.latitude, l.longitude, l.altitude, l.time FROM route_locations l"
                                 " JOIN workout_routes r ON r.id = l.route_id WHERE r.uuid = ? ORDER BY l.position",
                                 routeUUID.toUpper(), [](const SqliteStatement& row) {
                                     const std::optional<double> time = optionalAt(row, 3);
                                     return RouteLocation{row.doubleAt(0), row.doubleAt(1), optionalAt(row, 2),
                                                          time ? std::optional<Instant>(Instant{*time}) : std::nullopt};
                                 });
}

// SQLite compares the days as text, so `DayComponents::text` must sort the way dates do, with the
// year first and a fixed width. A `first` later than `last` matches nothing.
Result<QList<ActivitySummary>> readActivitySummaries(const SqliteConnection& connection, DayComponents first,
                                                     DayComponents last) {
    SqliteStatement statement(connection,
                              "SELECT day, move_mode, move_time, move_time_goal, active_energy, active_energy_goal, exercise_time,"
                              " exercise_time_goal, stand_hours, stand_hours_goal FROM activity_summaries"
                              " WHERE day >= ? AND day <= ? ORDER BY day");
    statement.bind(1, first.text());
    statement.bind(2, last.text());
    QList<ActivitySummary> summaries;
    const Result<void> read = eachRow(statement, [&](const SqliteStatement& row) {
        const std::optional<DayComponents> day = DayComponents::fromText(row.textAt(0));
        // A row whose day cannot be parsed is skipped, and the remaining summaries are still
        // returned.
        if (!day) return;
        summaries.append(ActivitySummary{*day, row.integerAt(1), optionalAt(row, 2), optionalAt(row, 3), optionalAt(row, 4),
                                         optionalAt(row, 5), optionalAt(row, 6), optionalAt(row, 7), optionalAt(row, 8),
                                         optionalAt(row, 9)});
    });
    if (!read) return failure(read.error());
    return summaries;
}

// Has three outcomes: an error, an empty optional when the type has no row, and a row in which the
// code or the day may be missing. A single step is taken, so one row at most is looked at.
Result<std::optional<CharacteristicRow>> readCharacteristic(const SqliteConnection& connection, const QString& type) {
    SqliteStatement statement(connection, "SELECT code, year, month, day FROM characteristics WHERE type = ?");
    statement.bind(1, type);
    const int code = statement.step();
    if (code == SQLITE_DONE) return std::optional<CharacteristicRow>();
    if (code != SQLITE_ROW) return failure(errors::fromSqlite(code));
    CharacteristicRow row;
    if (!statement.isNullAt(0)) row.code = statement.integerAt(0);
    // The year stands for all three parts, since `insertCharacteristic` writes them together.
    if (!statement.isNullAt(1))
        row.day = DayComponents{int(statement.integerAt(1)), int(statement.integerAt(2)), int(statement.integerAt(3))};
    return std::optional<CharacteristicRow>(row);
}

}  // namespace healthstore
