/*
 * Reads step, heart-rate and resting heart-rate rows out of another app's SQLite file whose tables
 * differ by device. readGadgetbridgeExport opens and checks the file, finds tables by name
 * pattern, keeps those with the needed columns, and runs one reader over each. The readers share a
 * Reading, which holds the time limits and device names and gathers samples under a table and
 * device key, along with the newest time seen for that key. The caller can hand those times back
 * later as the point to read from. An error in one table fails the whole read.
 */
#include "platform/healthstore/import/gadgetbridge_export.h"

#include "platform/healthstore/import/workout_files.h"
#include "platform/sqlite/sqlite_connection.h"

#include <QRegularExpression>
#include <QSet>
#include <sqlite3.h>

namespace healthstore {
namespace {

const QString unreadable = QStringLiteral("The file isn't a readable database export.");
constexpr double stepSpan = 60;         // seconds a step row covers at most
constexpr double earliest = 946684800;  // 2000-01-01 UTC

// Table names come from the file and can't be bound as parameters, so they are quoted: a"b becomes
// "a""b".
QString quoted(const QString& identifier) {
    QString text = identifier;
    return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The column names of a table, through `PRAGMA table_info`.
QSet<QString> columnsOf(const SqliteConnection& db, const QString& table) {
    // A table that doesn't exist gives no rows and so an empty set, which hasColumns then reports
    // as columns missing.
    QSet<QString> columns;
    const QByteArray sql = (QStringLiteral("PRAGMA table_info(") + quoted(table) + QLatin1Char(')')).toUtf8();
    SqliteStatement info(db, sql.constData());
    while (info.step() == SQLITE_ROW) columns.insert(info.textAt(1));
    return columns;
}

// The pattern is matched here rather than in SQL; sorting by name keeps the order of reading the
// same from run to run.
QStringList tablesMatching(const SqliteConnection& db, const QRegularExpression& pattern) {
    QStringList tables;
    SqliteStatement list(db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name");
    while (list.step() == SQLITE_ROW)
        if (const QString name = list.textAt(0); pattern.match(name).hasMatch()) tables.append(name);
    return tables;
}

// The ALIAS column is optional, so the query is chosen by what the table has. Without the two
// required columns the map is empty and source() gives its default for each device.
QHash<qint64, QString> deviceNames(const SqliteConnection& db) {
    QHash<qint64, QString> names;
    const QSet<QString> columns = columnsOf(db, QStringLiteral("DEVICE"));
    if (!columns.contains(QStringLiteral("_id")) || !columns.contains(QStringLiteral("NAME"))) return names;
    const bool hasAlias = columns.contains(QStringLiteral("ALIAS"));
    SqliteStatement devices(db, hasAlias ? "SELECT \"_id\", \"NAME\", \"ALIAS\" FROM \"DEVICE\""
                                         : "SELECT \"_id\", \"NAME\" FROM \"DEVICE\"");
    while (devices.step() == SQLITE_ROW) {
        // The name is worked out first because it is the second argument when the alias is taken.
        const QString name = importedName(devices.textAt(1), QStringLiteral("Gadgetbridge"));
        names.insert(devices.integerAt(0), hasAlias ? importedName(devices.textAt(2), name) : name);
    }
    return names;
}

// What the table readers share during one export. `since` is a reference, so the caller's map must
// outlive this.
struct Reading {
    const QHash<QString, double>& since;
    double latest;
    QHash<qint64, QString> devices;
    GadgetbridgeRows rows;

    QString source(qint64 device) const { return devices.value(device, QStringLiteral("Gadgetbridge")); }
    QString key(const QString& table, qint64 device) const { return table + QLatin1Char('/') + QString::number(device); }
    // Both ends are inclusive, and a key missing from `since` starts at `earliest`. With since at
    // 1700000000, a row at exactly that second is read and one a second before is not.
    bool wanted(const QString& key, double time) const {
        return time >= earliest && time <= latest && time >= since.value(key, earliest);
    }
    // Keeps the largest time, since the resting tables are read in no set order. Wanted times are
    // far above the default 0, so a key's first row is stored.
    void note(const QString& key, double time) {
        if (time > rows.newest.value(key, 0)) rows.newest.insert(key, time);
    }
};

// Works one row behind: a step row's end depends on the row after it, so each row waits in
// `previous` until the next arrives. This needs the order by device, then time. Returns SQLite's
// last code, SQLITE_DONE when the table was read to its end.
int readActivityTable(const SqliteConnection& db, const QString& table, Reading& reading) {
    const QByteArray sql = (QStringLiteral("SELECT \"TIMESTAMP\", \"DEVICE_ID\", \"STEPS\", \"HEART_RATE\" FROM ") +
                            quoted(table) + QStringLiteral(" ORDER BY \"DEVICE_ID\", \"TIMESTAMP\""))
                               .toUtf8();
    SqliteStatement select(db, sql.constData());
    struct Row {
        double time;
        qint64 device;
        qint64 steps;
        qint64 heartRate;
    };
    std::optional<Row> previous;
    // A step row lasts 60 s, or up to the device's next row when sooner.
    const auto flushSteps = [&](const Row& row, std::optional<double> next) {
        if (row.steps <= 0) return;
        // Steps at t with the next row at t + 30 end at t + 30; with the next at t + 300 they end
        // at t + 60. Two rows at the same second give the first a length of 0.
        const double end = row.time + (next ? std::clamp(*next - row.time, 0.0, stepSpan) : stepSpan);
        reading.rows.samples[reading.key(table, row.device)].append(QuantitySample{QStringLiteral("HKQuantityTypeIdentifierStepCount"),
                                                                 Instant{row.time}, Instant{end}, double(row.steps),
                                                                 reading.source(row.device)});
        ++reading.rows.stepReadings;
    };
    int code = SQLITE_ROW;
    while ((code = select.step()) == SQLITE_ROW) {
        const Row row{double(select.integerAt(0)), select.integerAt(1), select.integerAt(2), select.integerAt(3)};
        const QString key = reading.key(table, row.device);
        // Done before the time test, so that even a row about to be skipped bounds the one before
        // it. A change of device gives no bound.
        if (previous) flushSteps(*previous, previous->device == row.device ? std::optional(row.time) : std::nullopt);
        // Cleared so that a skipped row can't cause the same steps to be added twice.
        previous.reset();
        if (!reading.wanted(key, row.time)) continue;
        // Noted whether or not the row yields a sample, so the newest time covers rows without
        // steps or pulse too.
        reading.note(key, row.time);
        // 0, -1 and 255 mean no reading: the app's valid range is 10 to 250.
        if (row.heartRate >= 10 && row.heartRate <= 250) {
            reading.rows.samples[key].append(QuantitySample{QStringLiteral("HKQuantityTypeIdentifierHeartRate"),
                                                                     Instant{row.time}, Instant{row.time},
                                                                     double(row.heartRate), reading.source(row.device)});
            ++reading.rows.heartRateReadings;
        }
        previous = row;
    }
    // The table's last row has no follower and takes the full 60 seconds.
    if (previous) flushSteps(*previous, std::nullopt);
    return code;
}

int readRestingTable(const SqliteConnection& db, const QString& table, Reading& reading) {
    const QByteArray sql = (QStringLiteral("SELECT \"TIMESTAMP\", \"DEVICE_ID\", \"HEART_RATE\" FROM ") + quoted(table)).toUtf8();
    SqliteStatement select(db, sql.constData());
    int code = SQLITE_ROW;
    while ((code = select.step()) == SQLITE_ROW) {
        // These tables hold milliseconds where the activity tables hold seconds: 1700000000000
        // becomes 1700000000.
        const double time = double(select.integerAt(0)) / 1000.0;
        const qint64 device = select.integerAt(1);
        const qint64 value = select.integerAt(2);
        const QString key = reading.key(table, device);
        if (!reading.wanted(key, time)) continue;
        reading.note(key, time);
        // Tested after note(), so an out-of-range value still moves the newest time on.
        if (value < 10 || value > 250) continue;
        reading.rows.samples[key].append(QuantitySample{QStringLiteral("HKQuantityTypeIdentifierRestingHeartRate"),
                                                                 Instant{time}, Instant{time}, double(value),
                                                                 reading.source(device)});
        ++reading.rows.restingHeartRateReadings;
    }
    return code;
}

bool hasColumns(const SqliteConnection& db, const QString& table, std::initializer_list<const char*> needed) {
    const QSet<QString> columns = columnsOf(db, table);
    for (const char* column : needed)
        if (!columns.contains(QLatin1String(column))) return false;
    return true;
}

}  // namespace

// The explicit length keeps the closing NUL in the comparison; fewer than 16 bytes never match.
bool isSqliteHeader(const QByteArray& bytes) { return bytes.startsWith(QByteArray("SQLite format 3\0", 16)); }

Result<GadgetbridgeRows> readGadgetbridgeExport(const QString& path, Instant importTime, const QHash<QString, double>& since) {
    std::expected<SqliteConnection, int> opened = SqliteConnection::open(path, SqliteConnection::Mode::readOnly);
    if (!opened) return failure(unreadable);
    const SqliteConnection& db = *opened;
    sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // Set before the file's tables are queried, because the schema belongs to the file: with this
    // off, SQLite refuses functions and virtual tables not marked innocuous when views, triggers
    // and the like call on them.
    if (db.execute("PRAGMA trusted_schema = OFF") != SQLITE_OK) return failure(unreadable);
    {
        SqliteStatement check(db, "PRAGMA quick_check");
        if (check.step() != SQLITE_ROW || check.textAt(0) != u"ok") return failure(unreadable);
    }
    static const QRegularExpression activityName(QStringLiteral("^[A-Z0-9_]+_ACTIVITY_SAMPLE$"));
    static const QRegularExpression restingName(QStringLiteral("^[A-Z0-9_]+_HEART_RATE_RESTING_SAMPLE$"));
    QStringList activityTables;
    // A table with a fitting name but other columns is passed over rather than failing the export.
    for (const QString& table : tablesMatching(db, activityName))
        if (hasColumns(db, table, {"TIMESTAMP", "DEVICE_ID", "STEPS", "HEART_RATE"})) activityTables.append(table);
    QStringList restingTables;
    for (const QString& table : tablesMatching(db, restingName))
        if (hasColumns(db, table, {"TIMESTAMP", "DEVICE_ID", "HEART_RATE"})) restingTables.append(table);
    if (!hasColumns(db, QStringLiteral("DEVICE"), {"_id", "NAME"}) || (activityTables.isEmpty() && restingTables.isEmpty()))
        return failure(QString::fromLatin1(notThisExport));

    Reading reading{since, importTime.secondsSince1970 + 86400, deviceNames(db), {}};
    // Rows already gathered are dropped with `reading` on failure, so the caller gets a whole
    // export or none.
    for (const QString& table : activityTables)
        if (const int code = readActivityTable(db, table, reading); code != SQLITE_DONE) return failure(unreadable);
    for (const QString& table : restingTables)
        if (const int code = readRestingTable(db, table, reading); code != SQLITE_DONE) return failure(unreadable);
    // A member isn't moved on return by itself; without std::move the rows would be copied.
    return std::move(reading.rows);
}

}  // namespace healthstore
