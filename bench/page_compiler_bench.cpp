// Compiling the coding benchmark's large document into a page against writing its JSON, in the
// same run. Budget: the page takes at most 4x the document's JSON text.
#include "large_document.h"
#include "widget/document/coding/document_writer.h"
#include "widget/pages/page_compiler.h"

#include <QGuiApplication>

#include "bench/ratio_reporter.h"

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

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter("BM_PageHTML", "BM_DocumentJSONText", "page / document JSON", 4.0);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
