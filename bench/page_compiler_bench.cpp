// Compiling the coding benchmark's large document into a page against writing its JSON, in the
// same run. Budget: the page takes at most 4x the document's JSON text.
#include "large_document.h"
#include "widget/document/coding/document_writer.h"
#include "widget/pages/page_compiler.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

const VisualWidgetDocument& benchDocument() {
    static const VisualWidgetDocument document = largeDocument();
    return document;
}

void BM_DocumentJSONText(benchmark::State& state) {
    for (auto _ : state) {
        Result<QByteArray> text = document::documentJSONText(benchDocument());
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_DocumentJSONText)->Unit(benchmark::kMillisecond);

void BM_PageHTML(benchmark::State& state) {
    pages::PageContributors contributors;
    contributors.editorRuntime = QStringLiteral("/* editor runtime */");
    for (auto _ : state) {
        QString page = pages::pageHTML(benchDocument(), QStringLiteral("Large"), std::nullopt, contributors);
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_PageHTML)->Unit(benchmark::kMillisecond);

// Prints the page / JSON ratio after the runs, against the budget.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto json = times_.find("BM_DocumentJSONText");
        const auto page = times_.find("BM_PageHTML");
        if (json == times_.end() || page == times_.end() || json->second <= 0) return;
        const double ratio = page->second / json->second;
        std::printf("page / document JSON: %.2f (budget 4.00) %s\n", ratio, ratio <= 4.0 ? "ok" : "OVER BUDGET");
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
