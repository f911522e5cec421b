// Reading a 4 MB web answer of 20,000 object rows: JSONValue::fromData against
// QJsonDocument::fromJson followed by JSONValue::fromAny. Budget: at most 1.5 times the latter.
#include "ratio_reporter.h"
#include "widget/document/model/json_value.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

// The text is built once, on the first call, and both benchmarks parse these same bytes.
const QByteArray& answer() {
    static const QByteArray bytes = [] {
        QByteArray text = "{\"count\":20000,\"rows\":[";
        for (int row = 0; row < 20000; ++row) {
            // The comma goes before every row but the first, so the array has no trailing comma.
            if (row > 0) text += ',';
            // The ids have 16 digits yet stay below 2^53, so a double still holds them exactly.
            // Titles mix an escaped character with raw UTF-8 bytes, so both ways of decoding text
            // are exercised. With 17 significant digits the fractions are long: row 0 has the
            // price 0.10000000000000001.
            text += "{\"id\":" + QByteArray::number(1234567890123456LL + row) +
                    ",\"title\":\"Row " + QByteArray::number(row) +
                    " \\u2013 Z\xc3\xbcrich caf\xc3\xa9 prices\",\"price\":" + QByteArray::number(row * 0.25 + 0.1, 'g', 17) +
                    ",\"volume\":" + QByteArray::number(row * 1000) +
                    ",\"active\":" + (row % 3 == 0 ? "true" : "false") +
                    ",\"tags\":[\"alpha\",\"beta\",\"gamma\"],\"note\":null,\"ratio\":" +
                    QByteArray::number(row / 7.0, 'g', 17) + "}";
        }
        return text + "]}";
    }();
    return bytes;
}

void qtThenFromAny(benchmark::State& state) {
    for (auto _ : state) {
        // The root of the answer is an object, which document.object() relies on: for an array it
        // would return an empty object.
        const QJsonDocument document = QJsonDocument::fromJson(answer());
        JSONValue value = JSONValue::fromAny(document.object());
        benchmark::DoNotOptimize(value);
    }
    // Iterations times the size of the text lets the benchmark also print bytes per second.
    state.SetBytesProcessed(state.iterations() * answer().size());
}
BENCHMARK(qtThenFromAny)->Unit(benchmark::kMillisecond);

void fromData(benchmark::State& state) {
    for (auto _ : state) {
        Result<JSONValue> value = JSONValue::fromData(answer());
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(state.iterations() * answer().size());
}
BENCHMARK(fromData)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter("fromData", "qtThenFromAny", "fromData / Qt + fromAny", 1.5);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
