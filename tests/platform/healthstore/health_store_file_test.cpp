// The database file: where it is, its permissions whatever the umask, a file that is not the
// store's set aside (never deleted), a newer schema version left alone.
#include "health_store_fixture.h"

#include "platform/healthstore/model/health_errors.h"

#include "tests/support/log_lines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sqlite3.h>
#include <sys/stat.h>

namespace healthstore {
namespace {

using HealthStoreFile = HealthStoreTest;

// Masks off the file type bits, so that the result compares directly with 0600 or 0700. If stat
// fails, the zeroed struct gives 0, which matches neither.
mode_t modeOf(const QString& path) {
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

// Sets the process umask for one scope.
class Umask {
public:
    // umask sets the new mask and returns the old one in a single call, and the destructor puts
    // that back. The mask belongs to the whole process, so files made by other threads in this
    // scope are affected too.
    explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
    ~Umask() { ::umask(previous_); }

private:
    mode_t previous_;
};

// Makes the parent folders first and replaces what the file held. The bytes reach the disk when
// the QFile closes at the end of the function.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that can't be opened reads as empty, so a missing file and an empty one look the same to
// the caller.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(HealthStoreFile, DefaultLocationIsTheApplicationsDataFolder) {
    EXPECT_EQ(HealthStore::defaultLocation(), QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                                  QStringLiteral("/widget-designer/HealthStore/health.sqlite"));
}

TEST_F(HealthStoreFile, FolderIs0700AndDatabaseWithItsCompanions0600WhateverTheUmask) {
    // Mask 0 strips nothing from a creation mode, so there the tight permissions must come from
    // the store itself; 077 strips everything for group and others.
    for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(077)}) {
        // The mask is written in octal, giving the folders umask-0, umask-22 and umask-77, so each
        // round starts without a database.
        const QString path = dir_.filePath(QStringLiteral("umask-%1/HealthStore/health.sqlite").arg(mask, 0, 8));
        // Declared before the store, so the mask holds while the store opens, writes and closes,
        // and is restored last.
        const Umask umask(mask);
        HealthStore store(path);
        ASSERT_TRUE(store.isAvailable()) << mask;
        Batch batch;
        batch.quantitySamples = {quantity(stepType, "2026-05-04T08:00:00Z", "2026-05-04T09:00:00Z", 5)};
        ASSERT_TRUE(runTask(store.save(batch, QStringLiteral("test"))).has_value());
        EXPECT_EQ(modeOf(QFileInfo(path).absolutePath()), 0700u) << mask;
        // Checked while the store is open, because SQLite normally removes both companions when
        // the last connection closes.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            ASSERT_TRUE(QFileInfo::exists(path + QLatin1String(suffix))) << suffix;
            EXPECT_EQ(modeOf(path + QLatin1String(suffix)), 0600u) << mask << suffix;
        }
    }
}

TEST_F(HealthStoreFile, AFileThatIsNotTheStoresIsSetAsideWithItsCompanions) {
    // An SQLite database's own -wal is its journal, which SQLite takes into the file before it is
    // set aside; a -wal beside a file that is not SQLite is kept as it is.
    const struct {
        const char* what;
        std::function<void(const QString&)> make;
        // Null where no -wal file is planted beside the database.
        const char* wal;
    } cases[] = {
        {"not SQLite", [](const QString& path) { writeBytes(path, "these are not the samples you are looking for"); },
         "a journal of someone else's"},
        {"SQLite without a meta table",
         [](const QString& path) {
             // sqlite3_open creates a missing file but not a missing folder.
             QDir().mkpath(QFileInfo(path).absolutePath());
             sqlite3* db = nullptr;
             sqlite3_open(QFile::encodeName(path).constData(), &db);
             sqlite3_exec(db, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine')", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         nullptr},
    };
    for (const auto& each : cases) {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("HealthStore/health.sqlite"));
        each.make(path);
        if (each.wal) writeBytes(path + QStringLiteral("-wal"), each.wal);
        // Taken before the store opens the path, as the reference for what the file set aside must
        // still hold.
        const QByteArray original = bytesOf(path);
        const LogLines warnings("com.pellavin.widget.healthstore", QtWarningMsg);
        HealthStore store(path);
        EXPECT_TRUE(store.isAvailable()) << each.what;
        // Setting a file aside gives exactly one warning.
        EXPECT_EQ(LogLines::lines().size(), 1) << each.what;
        const QDir storeFolder(QFileInfo(path).absolutePath());
        const QStringList aside = storeFolder.entryList({QStringLiteral("health.unreadable-*.sqlite")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << each.what;
        EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^health\.unreadable-\d{8}T\d{6}Z\.sqlite$)")).match(aside.first()).hasMatch());
        EXPECT_EQ(bytesOf(storeFolder.filePath(aside.first())), original) << each.what;
        if (each.wal) {
            // The companion takes the new database name plus -wal, so the two still belong
            // together.
            EXPECT_EQ(bytesOf(storeFolder.filePath(aside.first() + QStringLiteral("-wal"))), each.wal);
        }
        // The fresh store works.
        Batch batch;
        batch.quantitySamples = {quantity(stepType, "2026-05-04T08:00:00Z", "2026-05-04T09:00:00Z", 5)};
        EXPECT_TRUE(runTask(store.save(batch, QStringLiteral("test"))).has_value()) << each.what;
    }
}

TEST_F(HealthStoreFile, ANewerSchemaVersionIsLeftUntouchedAndTheStoreIsUnavailable) {
    {
        const auto store = openStore();
        ASSERT_TRUE(store->isAvailable());
    }
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(databasePath()).constData(), &db);
    // The checkpoint moves the new version from the -wal into the main file, so the bytes compared
    // before and after include it.
    sqlite3_exec(db, "UPDATE meta SET value = '99' WHERE key = 'schemaVersion'; PRAGMA wal_checkpoint(TRUNCATE)", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
    const QByteArray before = bytesOf(databasePath());
    const auto store = openStore();
    EXPECT_FALSE(store->isAvailable());
    const auto answer = runTask(store->quantitySamples(SampleQuery{stepType, {}, {}, {}, {}}, CancellationToken()));
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(errorNumber(answer.error()), 6);
    EXPECT_EQ(bytesOf(databasePath()), before);
    // An unsupported version is not treated like a foreign file: nothing is set aside and no
    // replacement is made.
    EXPECT_EQ(QDir(QFileInfo(databasePath()).absolutePath()).entryList({QStringLiteral("*unreadable*")}, QDir::Files).size(), 0);
}

// Takes a store of the current version, strips it down to what the first version had and opens it
// again. The sample must survive, and saving a summary shows that a dropped table is back.
TEST_F(HealthStoreFile, AFirstVersionStoreMovesUpKeepingItsSamples) {
    {
        const auto store = openStore();
        Batch batch;
        batch.quantitySamples = {quantity(stepType, "2026-05-04T08:00:00Z", "2026-05-04T09:00:00Z", 5)};
        seed(*store, batch);
    }
    // What a first-version store holds: samples and preferred units only.
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(databasePath()).constData(), &db);
    ASSERT_EQ(sqlite3_exec(db,
                           "DROP TABLE workout_metadata; DROP TABLE workout_statistics; DROP TABLE route_locations;"
                           " DROP TABLE workout_routes; DROP TABLE workouts; DROP TABLE activity_summaries;"
                           " DROP TABLE characteristics; DROP TABLE change_counters; DROP TABLE imported_files;"
                           " UPDATE meta SET value = '1' WHERE key = 'schemaVersion'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const auto store = openStore();
    ASSERT_TRUE(store->isAvailable());
    EXPECT_EQ(runTask(store->quantitySamples(SampleQuery{stepType, {}, {}, {}, {}}, CancellationToken()))->size(), 1);
    Batch summaries;
    summaries.activitySummaries = {ActivitySummary{{2026, 5, 4}, 1, {}, {}, 300, 500, {}, {}, {}, {}}};
    seed(*store, summaries, QStringLiteral("summaries"));
    EXPECT_EQ(runTask(store->activitySummaries({2026, 5, 4}, {2026, 5, 4}, CancellationToken()))->size(), 1);
}

TEST_F(HealthStoreFile, AFolderThatCannotBeMadeMakesTheStoreUnavailable) {
    // A plain file stands where a folder is needed, so making the folder fails whatever rights the
    // test runs with.
    writeBytes(dir_.filePath(QStringLiteral("plain-file")), "x");
    HealthStore store(dir_.filePath(QStringLiteral("plain-file/HealthStore/health.sqlite")));
    EXPECT_FALSE(store.isAvailable());
    Batch batch;
    // Even an empty batch, with nothing to write, is refused with 6, the number of
    // databaseInaccessible.
    const auto saved = runTask(store.save(batch, QStringLiteral("test")));
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(errorNumber(saved.error()), 6);
}

}  // namespace
}  // namespace healthstore
