// A whole health payload read of the week fixture, with two named series, a workout list, the
// profile and seven ring days, while every store query waits 20 ms, against each part read
// alone: the parts run side by side, so the whole read stays within 1.5× its slowest part.
#include "WidgetDataHealth/reading/health_payload_read.h"
#include "WidgetDataHealth/reading/health_source_configuration.h"
#include "platform/foundation/shared_container.h"
#include "platform/healthstore/database/health_store.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times one read with the full configuration and one for each part name, all through readOnce
// against the same store, built on first use. A part's run copies the full configuration and
// narrows only its set of parts, so data, clock and options stay equal. The reporter collects the
// times by name, takes the longest among the parts and divides the whole read's time by it.
// Because each query is made to wait, parts that ran one after another would add up their waits
// and push the ratio over the budget.
constexpr auto queryLatency = std::chrono::milliseconds(20);
constexpr double budget = 1.5;
// Set in front of each part's benchmark name in main and used by the reporter to tell parts from
// the whole read.
constexpr const char* partPrefix = "BM_PartAlone/";

// Each entry is both the value put into the configuration's set of parts and the end of a
// benchmark name. A part left out here can't be chosen as the slowest.
const char* const partNames[] = {"steps",         "distance", "activeEnergy", "week",    "rings",
                                 "sleep",         "restingHeartRate", "workouts", "latestOutdoor",
                                 "series",        "workoutLists",     "profile",  "ringHistory"};

// Has to stay valid JSON: QJsonDocument turns a syntax error into an empty object, and the whole
// read would then run without these extras.
const char* const optionsJson = R"({
  "series": {
    "weeklySteps": {"metric": "steps", "days": 35, "bucket": "week"},
    "restingPulse": {"metric": "restingHeartRate", "days": 14}
  },
  "workoutLists": {
    "outdoor": {"activities": ["running", "walking", "hiking", "cycling"], "days": 35, "limit": 3, "routes": true}
  },
  "profile": true,
  "ringDays": 7
})";

struct WeekStore {
    // Stands before the store, since members are destroyed in reverse order and the database has
    // to be closed before its folder goes.
    QTemporaryDir dir;
    std::unique_ptr<healthstore::HealthStore> store;
    WidgetCalendar calendar{QCalendar(), QTimeZone(QByteArray("Europe/Berlin")), 2};
    WidgetDataContext context;
    HealthSourceConfiguration configuration;

    WeekStore() {
        store = std::make_unique<healthstore::HealthStore>(dir.filePath(QStringLiteral("health.sqlite")));
        store->setAuthorizationStatusForRun(healthstore::HealthAccess::authorized);
        const Result<QByteArray> text = readFile(QStringLiteral(HEALTHSTORE_FIXTURES "/week.json"));
        if (!text) qFatal("the week fixture could not be read");
        const Result<healthstore::Batch> week = healthstore::Batch::fromJson(*text);
        if (!week || !QCoro::waitFor(store->save(*week, QStringLiteral("bench"))))
            qFatal("the week fixture could not be written");
        // Switched on only after the fixture is written, so the set-up does not wait for it.
        store->setAddedLatencyForTesting(queryLatency);
        // A fixed noon in the calendar's own zone, 10:00 UTC on that summer day, keeps the read
        // independent of the machine's clock and time zone.
        const Instant noon = Instant::fromDateTime(QDateTime(QDate(2026, 5, 10), QTime(12, 0), calendar.timeZone()));
        context = WidgetDataContext(noon, calendar, QStringLiteral("de-DE"));
        const HealthOptions options = HealthOptions::read(QJsonDocument::fromJson(optionsJson).object()).options;
        configuration = HealthSourceConfiguration::make(
            10, 5, {QStringLiteral("running"), QStringLiteral("walking"), QStringLiteral("hiking")}, true, 150,
            options);
    }
};

// Built on the first call. The benchmarks reach it before their timed loops, so loading the
// fixture is not measured.
WeekStore& week() {
    static WeekStore made;
    return made;
}

void readOnce(benchmark::State& state, const HealthSourceConfiguration& configuration) {
    WeekStore& data = week();
    for (auto _ : state) {
        // waitFor blocks this function but keeps an event loop turning until the whole payload is
        // there, so the measured time covers all the parts asked for.
        const auto payload =
            QCoro::waitFor(healthread::readPayload(*data.store, data.context, configuration, nullptr));
        if (!payload) state.SkipWithError("the read failed");
        benchmark::DoNotOptimize(payload);
    }
}

void BM_WholeRead(benchmark::State& state) { readOnce(state, week().configuration); }

// Prints, after the runs, the whole read's time over the slowest part read alone.
class SlowestPartReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // A failed run is left out, so the time of a broken read can't become the slowest part or
        // the whole.
        for (const Run& run : runs)
            if (!run.error_occurred) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::string slowest;
        double slowestTime = 0;
        // With parts at 45, 62 and 40 ms the slowest is 62; a whole read of 80 ms then gives 1.29,
        // within budget, and one of 100 ms gives 1.61, over it.
        for (const auto& [name, time] : times_)
            if (name.starts_with(partPrefix) && time > slowestTime) {
                slowest = name;
                slowestTime = time;
            }
        const auto whole = times_.find("BM_WholeRead");
        // Without the whole read or a timed part, as after a name filter, there is nothing to
        // compare and no ratio is printed.
        if (whole == times_.end() || slowestTime <= 0) return;
        const double ratio = whole->second / slowestTime;
        std::printf("whole read / slowest part alone (%s): %.2f (budget %.2f) %s\n", slowest.c_str(), ratio,
                    budget, ratio <= budget ? "ok" : "OVER BUDGET");
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("BM_WholeRead", BM_WholeRead)->Unit(benchmark::kMillisecond);
    for (const char* part : partNames) {
        const std::string name = std::string(partPrefix) + part;
        // The lambda holds the part's name by value, because the loop variable moves on before the
        // benchmarks run; the text it points to is a literal and stays valid.
        benchmark::RegisterBenchmark(name.c_str(),
                                     [part](benchmark::State& state) {
                                         // A copy, so that narrowing the parts leaves the shared
                                         // configuration whole for the other benchmarks.
                                         HealthSourceConfiguration alone = week().configuration;
                                         alone.parts = QSet<QString>{QString::fromLatin1(part)};
                                         readOnce(state, alone);
                                     })
            ->Unit(benchmark::kMillisecond);
    }
    SlowestPartReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
