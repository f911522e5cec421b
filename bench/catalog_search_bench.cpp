// Catalog search: a two-word search against a bare loop of QString::contains of both words over
// every field's search text. Budget: within 2×, so the normalised texts that ranking compares
// are made with the fields, never per search.
#include "bench/ratio_reporter.h"
#include "widget/catalog/visual_data_catalog.h"

#include <benchmark/benchmark.h>

namespace {

const QString query = QStringLiteral("heart rate");

void BM_BareContains(benchmark::State& state) {
    const QList<VisualDataField>& fields = VisualDataCatalog::fields();
    const QString first = QStringLiteral("heart");
    const QString second = QStringLiteral("rate");
    for (auto _ : state) {
        qsizetype found = 0;
        for (const VisualDataField& field : fields)
            found += field.searchText.contains(first) && field.searchText.contains(second);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_BareContains);

void BM_Search(benchmark::State& state) {
    VisualDataCatalog::search(query);
    for (auto _ : state)
        benchmark::DoNotOptimize(VisualDataCatalog::search(query));
}
BENCHMARK(BM_Search);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter("BM_Search", "BM_BareContains", "search / bare contains", 2.0);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
