// Symbol pictures for pages: the first draw of a symbol against a cache hit of the same key.
// Budget: a hit costs under 1 % of the first draw.
#include "bench/ratio_reporter.h"
#include "platform/symbols/symbol_data_url.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

// Every iteration draws a size no earlier iteration asked for, so each call misses the cache.
void BM_FirstDraw(benchmark::State& state) {
    double size = 48;
    for (auto _ : state) {
        size += 1.0 / 1024;
        benchmark::DoNotOptimize(renderSymbolDataURL(QStringLiteral("heart.fill"), QStringLiteral("semibold"), size));
    }
}
BENCHMARK(BM_FirstDraw);

void BM_CacheHit(benchmark::State& state) {
    renderSymbolDataURL(QStringLiteral("heart.fill"), QStringLiteral("semibold"), 48);
    for (auto _ : state)
        benchmark::DoNotOptimize(renderSymbolDataURL(QStringLiteral("heart.fill"), QStringLiteral("semibold"), 48));
}
BENCHMARK(BM_CacheHit);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter("BM_CacheHit", "BM_FirstDraw", "cache hit / first draw", 0.01);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
