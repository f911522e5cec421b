// Number printing and JSON writing sit on every key and fingerprint path.
#include "platform/foundation/json_writer.h"
#include "platform/foundation/numbers.h"

#include <benchmark/benchmark.h>

#include <QJsonArray>
#include <QJsonObject>

// Times number printing and compact JSON writing separately, each on input built before its timed
// loop. The numbers mix fractions, a whole number and very large and small magnitudes.
static void BM_jsNumberText(benchmark::State& state) {
    const double values[] = {0.1, 1e21, 123456.789, -0.000001234, 42.0, 3.14159265358979};
    for (auto _ : state) {
        for (double v : values) benchmark::DoNotOptimize(jsNumberText(v));
    }
    // The 6 is the length of the array above and has to change with it, or the rate per number is
    // wrong.
    state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(BM_jsNumberText);

static void BM_JsonWriterCompact(benchmark::State& state) {
    QJsonArray items;
    for (int i = 0; i < 200; ++i) {
        // Starts lie one hour (3,600,000 ms) apart, and every third event, from the first, is
        // all-day.
        items.append(QJsonObject{{QStringLiteral("title"), QStringLiteral("Event %1").arg(i)},
                                 {QStringLiteral("start"), 1.7e12 + i * 3600000.0},
                                 {QStringLiteral("allDay"), i % 3 == 0},
                                 {QStringLiteral("color"), QStringLiteral("#FF8A3D")}});
    }
    const QJsonValue value(QJsonObject{{QStringLiteral("events"), items}});
    for (auto _ : state) benchmark::DoNotOptimize(JsonWriter::compact(value));
}
BENCHMARK(BM_JsonWriterCompact);
