// Importing a companion-app export of a year of one-minute rows (525,600 rows with steps and
// heart rate, so 1,051,200 samples) into a new store, against inserting the same samples into a
// new store's table with one prepared statement in one transaction: within 3×.
#include "bench/ratio_reporter.h"
#include "platform/healthstore/database/health_store.h"
#include "platform/healthstore/import/importer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Writes a made-up year of minute rows into a source database once, then times two ways of getting
// those readings into a new health store. One benchmark runs the importer on the source file and
// checks the counts it reports; the other computes the same readings again and inserts them
// directly. The formulas for time, steps and heart rate therefore stand in both places and have to
// change together, or the two no longer handle the same samples.
constexpr int minutesInYear = 365 * 24 * 60;
// The last of the 525,600 rows starts at 1735689600 + 525,599 * 60 = 1767225540, one minute before
// the next year.
constexpr qint64 yearStart = 1735689600;  // 2025-01-01T00:00:00Z

// Ends the process on an SQL error, so that no benchmark goes on with a half-built database.
void execute(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) qFatal("%s", message ? message : "sqlite failed");
}

struct YearExport {
    QTemporaryDir dir;
    QString path;

    YearExport() {
        path = dir.filePath(QStringLiteral("Gadgetbridge.db"));
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        // The closing BEGIN leaves a transaction open for the whole insert loop, ended by the
        // COMMIT below. Without it SQLite would commit each of the 525,600 rows on its own.
        execute(db, "CREATE TABLE DEVICE (_id INTEGER PRIMARY KEY, NAME TEXT, ALIAS TEXT);"
                    "INSERT INTO DEVICE VALUES (1, 'Band', 'Wrist');"
                    "CREATE TABLE MI_BAND_ACTIVITY_SAMPLE (TIMESTAMP INTEGER, DEVICE_ID INTEGER, USER_ID INTEGER,"
                    " RAW_INTENSITY INTEGER, STEPS INTEGER, RAW_KIND INTEGER, HEART_RATE INTEGER,"
                    " PRIMARY KEY (TIMESTAMP, DEVICE_ID)) WITHOUT ROWID; BEGIN");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO MI_BAND_ACTIVITY_SAMPLE VALUES (?, 1, 1, 10, ?, 1, ?)", -1, &insert, nullptr);
        for (int minute = 0; minute < minutesInYear; ++minute) {
            // A statement that has been stepped takes new bindings only after a reset; on the
            // first pass the reset does nothing.
            sqlite3_reset(insert);
            sqlite3_bind_int64(insert, 1, yearStart + minute * 60);
            // Steps run from 1 to 90 and are never zero, and heart rates run from 60 to 119:
            // minute 95 gets 6 steps and a rate of 95.
            sqlite3_bind_int(insert, 2, 1 + minute % 90);
            sqlite3_bind_int(insert, 3, 60 + minute % 60);
            sqlite3_step(insert);
        }
        // The statement has to go before the connection, since sqlite3_close refuses to close
        // while one is still open.
        sqlite3_finalize(insert);
        execute(db, "COMMIT");
        sqlite3_close(db);
    }
};

// Built on the first call, which the import benchmark makes before its loop, so writing the export
// is not timed.
YearExport& yearExport() {
    static YearExport made;
    return made;
}

void BM_ImportYearExport(benchmark::State& state) {
    const QString path = yearExport().path;
    for (auto _ : state) {
        state.PauseTiming();
        // Declared before the store, so that the store is destroyed before its folder is removed.
        QTemporaryDir dir;
        healthstore::HealthStore store(dir.filePath(QStringLiteral("health.sqlite")));
        healthstore::Importer importer(store);
        state.ResumeTiming();
        const healthstore::ImportReport report = QCoro::waitFor(importer.importFile(path));
        // Each minute has to yield one reading of both kinds. An import that dropped rows would
        // look faster, so it counts as an error, with the report as its text.
        if (report.stepReadings != minutesInYear || report.heartRateReadings != minutesInYear)
            state.SkipWithError(qPrintable(report.line()));
    }
}

void BM_PreparedInsertOfTheSamples(benchmark::State& state) {
    const QByteArray stepType = "HKQuantityTypeIdentifierStepCount";
    const QByteArray heartRateType = "HKQuantityTypeIdentifierHeartRate";
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("health.sqlite"));
        { healthstore::HealthStore made(path); }  // the store's own schema and indexes
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        state.ResumeTiming();
        execute(db, "BEGIN IMMEDIATE");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO quantity_samples (type, start_time, end_time, value, source, origin)"
                               " VALUES (?, ?, ?, ?, 'Wrist', 'import')", -1, &insert, nullptr);
        for (int minute = 0; minute < minutesInYear; ++minute) {
            const double start = double(yearStart + minute * 60);
            for (int kind = 0; kind < 2; ++kind) {
                const QByteArray& type = kind == 0 ? stepType : heartRateType;
                sqlite3_reset(insert);
                // SQLITE_STATIC makes SQLite keep the pointer instead of copying the text, so the
                // type strings live outside the loop.
                sqlite3_bind_text(insert, 1, type.constData(), int(type.size()), SQLITE_STATIC);
                sqlite3_bind_double(insert, 2, start);
                // A step count covers its whole minute, while a heart rate is a single moment with
                // equal start and end. Minute 1 gives 2 steps from 1735689660 to 1735689720 and a
                // rate of 61 at 1735689660.
                sqlite3_bind_double(insert, 3, kind == 0 ? start + 60 : start);
                sqlite3_bind_double(insert, 4, kind == 0 ? 1 + minute % 90 : 60 + minute % 60);
                if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError("an insert failed");
            }
        }
        sqlite3_finalize(insert);
        execute(db, "COMMIT");
        sqlite3_close(db);
    }
}

// A fixed iteration count becomes part of the benchmark's name as "/iterations:3", and main hands
// the reporter that full name, so the number has to change in both places.
BENCHMARK(BM_ImportYearExport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PreparedInsertOfTheSamples)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter("BM_ImportYearExport/iterations:3", "BM_PreparedInsertOfTheSamples/iterations:3",
                           "importing the export / one prepared insert of the same samples", 3.0);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
