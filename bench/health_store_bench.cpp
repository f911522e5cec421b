// The daily step sums of a year of one-minute samples (525,600 rows) as a statistics collection,
// against one ordered read of the same rows' start, end and value through one prepared
// statement: the collection's own work on top of reading the rows stays within 2×.
#include "bench/ratio_reporter.h"
#include "platform/healthstore/database/health_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

const QString stepType = QStringLiteral("HKQuantityTypeIdentifierStepCount");
constexpr int minutesInYear = 365 * 24 * 60;

// Members are destroyed in reverse order, so the store goes before the temporary folder that holds
// its database file.
struct YearOfSteps {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<healthstore::HealthStore> store;
    Instant start;
    WidgetCalendar calendar{QCalendar(), QTimeZone(QByteArray("Europe/Berlin")), 2};

    YearOfSteps() {
        path = dir.filePath(QStringLiteral("health.sqlite"));
        store = std::make_unique<healthstore::HealthStore>(path);
        store->setAuthorizationStatusForRun(healthstore::HealthAccess::authorized);
        // The year starts at midnight in the calendar's own zone, so its day limits fall on sample
        // limits. The hour lost in spring and the one gained in autumn cancel out, so 525,600
        // minutes end exactly at the next New Year.
        start = Instant::fromDateTime(QDateTime(QDate(2025, 1, 1), QTime(0, 0), calendar.timeZone()));
        healthstore::Batch batch;
        batch.quantitySamples.reserve(minutesInYear);
        for (int minute = 0; minute < minutesInYear; ++minute) {
            const Instant from = start.addingSeconds(minute * 60.0);
            // Each sample ends where the next begins, and the values run from 0 to 89 and start
            // again: minute 89 gives 89, minute 90 gives 0.
            batch.quantitySamples.append(healthstore::QuantitySample{stepType, from, from.addingSeconds(60), double(minute % 90), "Phone"});
        }
        const auto saved = QCoro::waitFor(store->save(std::move(batch), QStringLiteral("bench")));
        if (!saved) qFatal("the year of steps could not be written");
    }
};

// Built on the first call and then shared, so both benchmarks read the same database file and the
// writing is done once.
YearOfSteps& year() {
    static YearOfSteps made;
    return made;
}

void BM_DailySumCollection(benchmark::State& state) {
    YearOfSteps& data = year();
    // The range covers the whole year, and the one-day step is counted from the same instant the
    // samples start at, so no day is split and 365 sums come back.
    const healthstore::CollectionQuery query{
        healthstore::StatisticsQuery{stepType, healthstore::SamplePredicate{data.start, data.start.addingSeconds(minutesInYear * 60.0), false},
                                     healthstore::StatisticsOption::cumulativeSum, {}},
        data.start, healthstore::IntervalComponents{0, 0, 1, 0}, data.calendar};
    for (auto _ : state) {
        const auto days = QCoro::waitFor(data.store->statisticsCollection(query, CancellationToken()));
        if (!days || days->size() != 365) state.SkipWithError("a year has 365 daily sums");
        benchmark::DoNotOptimize(days);
    }
}

void BM_OrderedReadOfTheRows(benchmark::State& state) {
    YearOfSteps& data = year();
    sqlite3* db = nullptr;
    // A read-only open does not create a file, so year() has to run first. The connection stays on
    // this thread, which lets it go without SQLite's mutex.
    sqlite3_open_v2(QFile::encodeName(data.path).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT start_time, end_time, value FROM quantity_samples WHERE type = ?1 AND end_time >= ?2"
                       " AND start_time < ?3 ORDER BY start_time",
                       -1, &statement, nullptr);
    const QByteArray type = stepType.toUtf8();
    for (auto _ : state) {
        // SQLite refuses to bind to a statement that has been stepped and not reset, so the reset
        // comes before the binds.
        sqlite3_reset(statement);
        // SQLITE_STATIC makes no copy of the text; the byte array lives until after the statement
        // is finalized.
        sqlite3_bind_text(statement, 1, type.constData(), int(type.size()), SQLITE_STATIC);
        sqlite3_bind_double(statement, 2, data.start.secondsSince1970);
        sqlite3_bind_double(statement, 3, data.start.secondsSince1970 + minutesInYear * 60.0);
        double total = 0;
        int rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // The sum has no meaning of its own. It makes the loop fetch the three columns of
            // every row, so their cost is part of the baseline.
            total += sqlite3_column_double(statement, 0) + sqlite3_column_double(statement, 1) + sqlite3_column_double(statement, 2);
            ++rows;
        }
        if (rows != minutesInYear) state.SkipWithError("every row is read");
        benchmark::DoNotOptimize(total);
    }
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

BENCHMARK(BM_DailySumCollection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderedReadOfTheRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // QCoro::waitFor spins a Qt event loop, so the application object must exist before a
    // benchmark first calls year().
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter("BM_DailySumCollection", "BM_OrderedReadOfTheRows",
                           "daily sum collection / ordered read of the same rows", 2.0);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
