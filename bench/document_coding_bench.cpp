// Reading and writing a large widget document (about 500 layers with looks and lists);
// items per second are documents per second.
#include "large_document.h"
#include "widget/document/coding/document_reader.h"
#include "widget/document/coding/document_writer.h"

#include <benchmark/benchmark.h>

using namespace document;

namespace {

void BM_WriteDocument(benchmark::State& state) {
    const VisualWidgetDocument document = largeDocument();
    for (auto _ : state) {
        Result<QByteArray> text = documentJSONText(document);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteDocument)->Unit(benchmark::kMillisecond);

void BM_ReadDocument(benchmark::State& state) {
    const QByteArray text = *documentJSONText(largeDocument());
    for (auto _ : state) {
        Result<VisualWidgetDocument> document = readDocument(text);
        benchmark::DoNotOptimize(document);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMillisecond);

}  // namespace
