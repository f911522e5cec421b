// Decoding the generated font catalog against parsing the same bytes with QJsonDocument, in
// the same run. Budget: decoding takes at most 3x the parse.
#include "widget/fonts/google_font_catalog.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Times a plain JSON parse and the full decode over one cached copy of the catalog bytes, so both
// work on identical input. main fetches the bytes before any benchmark runs, which keeps the file
// read out of the timed loops and ends the program early when the resource is empty. The reporter
// notes each run's time by benchmark name as it passes through to the console, and divides the two
// once all runs are over.
const QByteArray& catalogBytes() {
    static const QByteArray bytes = [] {
        GoogleFontCatalog::main();  // registers the resource
        QFile file(QStringLiteral(":/GoogleFontsCatalog.json"));
        if (!file.open(QIODevice::ReadOnly)) return QByteArray();
        return file.readAll();
    }();
    return bytes;
}

void BM_ParseCatalogJSON(benchmark::State& state) {
    const QByteArray& bytes = catalogBytes();
    for (auto _ : state) benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ParseCatalogJSON)->Unit(benchmark::kMillisecond);

void BM_DecodeCatalog(benchmark::State& state) {
    const QByteArray& bytes = catalogBytes();
    for (auto _ : state) {
        Result<GoogleFontCatalog> catalog = GoogleFontCatalog::decode(bytes);
        // Marks the run as errored, which also keeps its time out of the ratio.
        if (!catalog) state.SkipWithError("the catalog does not decode");
        benchmark::DoNotOptimize(catalog);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeCatalog)->Unit(benchmark::kMillisecond);

// Prints the decode / parse ratio after the runs, against the budget.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto parse = times_.find("BM_ParseCatalogJSON");
        const auto decode = times_.find("BM_DecodeCatalog");
        // Prints no ratio when either benchmark was filtered out or failed; the last check keeps
        // the division away from zero.
        if (parse == times_.end() || decode == times_.end() || parse->second <= 0) return;
        // Both benchmarks report in milliseconds, so the unit cancels: 30 ms over 12 ms gives
        // 2.50, within the budget.
        const double ratio = decode->second / parse->second;
        std::printf("decode / parse: %.2f (budget 3.00) %s\n", ratio, ratio <= 3.0 ? "ok" : "OVER BUDGET");
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (catalogBytes().isEmpty()) {
        std::fprintf(stderr, "the catalog resource is missing\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
