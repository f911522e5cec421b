/*
 * Turns a path into an open, migrated writer connection, or into a state that tells why there is
 * none. StoreFile::prepare makes the file private, looks at its raw header, opens it and lets
 * checkFile sort it into a case; only then does it switch on WAL and migrate. A file that isn't
 * this store's is closed, renamed aside and replaced by an empty one on a second and last round.
 * The order matters: prepare sends no writing statement before the check has passed.
 */
#include "platform/healthstore/database/store_file.h"

#include "platform/foundation/logging.h"
#include "platform/foundation/shared_container.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

WIDGET_LOGGING_CATEGORY(lcHealthStore, "healthstore")

namespace healthstore {
namespace {

// Each entry moves the schema one version up.
constexpr const char* migrations[] = {
    // 0 → 1
    "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE quantity_samples (id INTEGER PRIMARY KEY, type TEXT NOT NULL, start_time REAL NOT NULL,"
    " end_time REAL NOT NULL, value REAL NOT NULL, source TEXT NOT NULL, origin TEXT NOT NULL);"
    "CREATE INDEX quantity_by_start ON quantity_samples (type, start_time);"
    "CREATE INDEX quantity_by_end ON quantity_samples (type, end_time);"
    "CREATE INDEX quantity_by_origin ON quantity_samples (origin);"
    "CREATE TABLE category_samples (id INTEGER PRIMARY KEY, type TEXT NOT NULL, start_time REAL NOT NULL,"
    " end_time REAL NOT NULL, value INTEGER NOT NULL, source TEXT NOT NULL, origin TEXT NOT NULL);"
    "CREATE INDEX category_by_start ON category_samples (type, start_time);"
    "CREATE INDEX category_by_end ON category_samples (type, end_time);"
    "CREATE INDEX category_by_origin ON category_samples (origin);"
    "CREATE TABLE preferred_units (type TEXT PRIMARY KEY, unit TEXT NOT NULL, origin TEXT NOT NULL);",
    // 1 → 2: workouts with metadata, statistics and routes; activity summaries; characteristics;
    // the change counters
    "CREATE TABLE workouts (id INTEGER PRIMARY KEY, uuid TEXT NOT NULL UNIQUE, activity_type INTEGER NOT NULL,"
    " start_time REAL NOT NULL, end_time REAL NOT NULL, duration REAL NOT NULL, source TEXT NOT NULL, origin TEXT NOT NULL);"
    "CREATE INDEX workouts_by_start ON workouts (start_time);"
    "CREATE INDEX workouts_by_end ON workouts (end_time);"
    "CREATE INDEX workouts_by_origin ON workouts (origin);"
    "CREATE TABLE workout_metadata (workout_id INTEGER NOT NULL REFERENCES workouts (id) ON DELETE CASCADE,"
    " key TEXT NOT NULL, kind TEXT NOT NULL, number REAL, text TEXT, unit TEXT, PRIMARY KEY (workout_id, key));"
    "CREATE TABLE workout_statistics (workout_id INTEGER NOT NULL REFERENCES workouts (id) ON DELETE CASCADE,"
    " type TEXT NOT NULL, sum REAL, average REAL, PRIMARY KEY (workout_id, type));"
    "CREATE TABLE workout_routes (id INTEGER PRIMARY KEY, uuid TEXT NOT NULL UNIQUE, workout_uuid TEXT NOT NULL,"
    " start_time REAL NOT NULL, end_time REAL NOT NULL, origin TEXT NOT NULL);"
    "CREATE INDEX routes_by_workout ON workout_routes (workout_uuid, start_time);"
    "CREATE INDEX routes_by_origin ON workout_routes (origin);"
    "CREATE TABLE route_locations (route_id INTEGER NOT NULL REFERENCES workout_routes (id) ON DELETE CASCADE,"
    " position INTEGER NOT NULL, latitude REAL NOT NULL, longitude REAL NOT NULL, altitude REAL, time REAL,"
    " PRIMARY KEY (route_id, position));"
    "CREATE TABLE activity_summaries (day TEXT PRIMARY KEY, move_mode INTEGER NOT NULL, move_time REAL,"
    " move_time_goal REAL, active_energy REAL, active_energy_goal REAL, exercise_time REAL, exercise_time_goal REAL,"
    " stand_hours REAL, stand_hours_goal REAL, origin TEXT NOT NULL);"
    "CREATE INDEX summaries_by_origin ON activity_summaries (origin);"
    "CREATE TABLE characteristics (type TEXT PRIMARY KEY, code INTEGER, year INTEGER, month INTEGER, day INTEGER,"
    " origin TEXT NOT NULL);"
    "CREATE TABLE change_counters (type TEXT PRIMARY KEY, counter INTEGER NOT NULL);",
    // 2 → 3: the files imported, by origin and by content
    "CREATE TABLE imported_files (origin TEXT PRIMARY KEY, name TEXT NOT NULL, sha256 TEXT NOT NULL,"
    " size INTEGER NOT NULL, modified REAL NOT NULL, state TEXT NOT NULL);"
    "CREATE INDEX imported_files_by_hash ON imported_files (sha256);",
};
// Entry n takes the schema from version n to n + 1, so the array's length is the version it ends
// at. A new migration is appended and storeSchemaVersion raised with it; editing an entry changes
// nothing in databases that are already past it.
static_assert(std::size(migrations) == storeSchemaVersion);

// SQLite adds these suffixes to the database's full file name, so permissions and renames have to
// follow the same rule.
const char* const companionSuffixes[] = {"-wal", "-shm"};

// Creates the empty file 0600 whatever the umask; an existing one (and its companions) is set to
// 0600 as well.
bool makePrivateFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL makes the creation and the test for an existing file one step: either this call made
    // the file, or errno is EEXIST and the mode of what is there is set below.
    const int fd = ::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        // The umask also cuts the mode given to open: with umask 0277 the file would come out
        // 0400. fchmod isn't subject to it.
        const bool ok = ::fchmod(fd, 0600) == 0;
        ::close(fd);
        return ok;
    }
    if (errno != EEXIST) return false;
    ::chmod(name.constData(), 0600);
    // A companion is often absent; chmod then fails without effect.
    for (const char* suffix : companionSuffixes)
        ::chmod(QFile::encodeName(path + QLatin1String(suffix)).constData(), 0600);
    return true;
}

// A file with bytes that do not begin as an SQLite database does; SQLite is not let near it, since
// it would take a -wal beside it for its own journal and empty it.
bool isForeignFile(const QString& path) {
    // Fifteen characters and the literal's closing NUL make up the 16 bytes of the header.
    static const QByteArray header("SQLite format 3", 16);
    QFile file(path);
    // An empty file, such as makePrivateFile has just made, isn't foreign: SQLite takes it for a
    // new database. One that can't be opened here is left for openConnection to report.
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0) return false;
    return file.read(header.size()) != header;
}

enum class Check { ours, fresh, notOurs, newer, busy };

struct Checked {
    Check check = Check::notOurs;
    // Stays 0 unless the meta table gave a number. migrate reads the version again under its own
    // lock.
    int version = 0;
};

// Goes from the file's integrity to its tables to its version and stops at the first answer. With
// storeSchemaVersion at 3, "2" and "3" are ours, "4" is newer, and "0" or text that is no number
// is not ours.
Checked checkFile(const SqliteConnection& connection) {
    {
        SqliteStatement quick(connection, "PRAGMA quick_check");
        const int code = quick.step();
        // The low byte is the primary result code: SQLITE_BUSY_RECOVERY, 261, gives 5,
        // SQLITE_BUSY. A lock says nothing about the contents, so it must not lead to the file
        // being set aside.
        if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED) return {Check::busy};
        if (code != SQLITE_ROW || quick.textAt(0) != QLatin1String("ok")) return {Check::notOurs};
    }
    SqliteStatement tables(connection, "SELECT count(*), sum(name = 'meta') FROM sqlite_master WHERE type = 'table'");
    if (tables.step() != SQLITE_ROW) return {Check::notOurs};
    // With no tables sum() is NULL, which would read as a missing meta table, so the count is
    // looked at first.
    if (tables.integerAt(0) == 0) return {Check::fresh};
    if (tables.integerAt(1) != 1) return {Check::notOurs};
    SqliteStatement version(connection, "SELECT value FROM meta WHERE key = 'schemaVersion'");
    if (version.step() != SQLITE_ROW) return {Check::notOurs};
    bool ok = false;
    const int number = version.textAt(0).toInt(&ok);
    if (!ok || number < 1) return {Check::notOurs};
    return {number > storeSchemaVersion ? Check::newer : Check::ours, number};
}

// Renames the file and its companions to "<name>.unreadable-<UTC time>.sqlite[-wal|-shm]".
QString moveAside(const QString& path) {
    const QString aside = unreadableAsidePath(path);
    // The database goes first: if its rename fails, the companions stay with it and the empty
    // result tells prepare to give up.
    if (!QFile::rename(path, aside)) return {};
    for (const char* suffix : companionSuffixes) {
        const QString companion = path + QLatin1String(suffix);
        // With the suffix kept last, SQLite still finds the renamed database's -wal, and no old
        // one stays beside the new file made at this path.
        if (QFileInfo::exists(companion)) QFile::rename(companion, aside + QLatin1String(suffix));
    }
    qCWarning(lcHealthStore) << "set an unreadable health store aside as" << QFileInfo(aside).fileName();
    return aside;
}

// Applies the missing migrations in one transaction; a second process doing the same waits for
// the lock and then finds nothing to do.
bool migrate(const SqliteConnection& connection) {
    // IMMEDIATE takes the write lock before the version is read; a version read outside the lock
    // could be out of date by the time the migrations run.
    if (connection.execute("BEGIN IMMEDIATE") != SQLITE_OK) return false;
    int version = 0;
    {
        SqliteStatement current(connection, "SELECT value FROM meta WHERE key = 'schemaVersion'");
        // On a fresh file there is no meta table and the statement fails to prepare, which leaves
        // version 0 and so runs the whole array.
        if (current.prepareCode() == SQLITE_OK && current.step() == SQLITE_ROW) version = current.textAt(0).toInt();
    }
    bool ok = true;
    // From version 1 this runs entries 1 and 2; from version 3, none.
    for (int step = version; ok && step < storeSchemaVersion; ++step) ok = connection.execute(migrations[step]) == SQLITE_OK;
    if (ok && version < storeSchemaVersion) {
        // Written in the same transaction as the tables, so the schema and its number change
        // together or not at all.
        SqliteStatement write(connection, "INSERT OR REPLACE INTO meta (key, value) VALUES ('schemaVersion', ?)");
        write.bind(1, QString::number(storeSchemaVersion));
        ok = write.step() == SQLITE_DONE;
    }
    if (!ok) {
        connection.execute("ROLLBACK");
        return false;
    }
    return connection.execute("COMMIT") == SQLITE_OK;
}

}  // namespace

StoreFile StoreFile::prepare(const QString& path) {
    StoreFile file;
    const QFileInfo info(path);
    // The folder itself must be writable, since SQLite creates the companions in it and moveAside
    // renames within it.
    if (!makeFolder(info.absolutePath()) || !QFileInfo(info.absolutePath()).isWritable()) return file;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!makePrivateFile(path)) return file;
        Result<SqliteConnection> connection = failure(Error());
        Checked checked{Check::notOurs};
        if (!isForeignFile(path)) {
            connection = openConnection(path, SqliteConnection::Mode::readWrite);
            if (connection) checked = checkFile(*connection);
            else if (connection.error().code != QLatin1String("errorDatabaseDamaged")) return file;
        }
        if (checked.check == Check::busy) return file;
        // Returned before the journal mode and migrate, both of which would change the file.
        if (checked.check == Check::newer) {
            file.state = State::newer;
            return file;
        }
        if (checked.check == Check::notOurs) {
            // Closed first, so that no connection holds the file under its old name when it is
            // renamed.
            if (connection) connection->close();
            if (attempt > 0) return file;
            file.setAside = moveAside(path);
            if (file.setAside.isEmpty()) return file;
            continue;
        }
        // SQLite can't switch to WAL inside a transaction, so this comes before migrate.
        if (connection->execute("PRAGMA journal_mode = WAL") != SQLITE_OK) return file;
        if ((checked.check == Check::fresh || checked.version < storeSchemaVersion) && !migrate(*connection)) return file;
        file.writer = std::move(*connection);
        file.state = State::ready;
        return file;
    }
    return file;
}

}  // namespace healthstore
