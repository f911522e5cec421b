// One keyed edit transaction (a layer's colour by id) on the coding benchmark's document of about
// 500 layers while 100 undo entries are held, against writing that document as JSON in the same
// run. Budget: the edit's median at most 0.1 × the write's, since a snapshot shares the
// document's storage and the transaction's work is one copy, one change and one comparison.
#include "bench/large_document.h"
#include "bench/ratio_reporter.h"
#include "widget/document/coding/document_writer.h"
#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_update.h"
#include "widget/editor/visual_editor_model.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int repetitions = 9;

void BM_WriteDocument(benchmark::State& state) {
    const VisualWidgetDocument document = largeDocument();
    for (auto _ : state) {
        Result<QByteArray> text = document::documentJSONText(document);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_WriteDocument)->Unit(benchmark::kMicrosecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);

void BM_KeyedEdit(benchmark::State& state) {
    const VisualWidgetDocument document = largeDocument();
    const QList<document::Layer> layers = document::allLayers(document);
    const QString id = layers[layers.size() / 2].id;
    const QSharedPointer<VisualEditorModel> model = VisualEditorModel::initHeadless(document);
    model->setClock(EditorClock{[] { return EditorClock::Duration{}; }, {}});
    const auto colour = [&id](const QString& hex) {
        return [&id, hex](VisualWidgetDocument& edited) {
            document::updateLayer(id, edited.layers,
                                  [&hex](document::Layer& layer) { layer.style.color = document::Paint::solid(hex); });
        };
    };
    for (int entry = 0; entry < 100; ++entry)
        model->edit(std::nullopt, colour(QStringLiteral("#%1").arg(entry, 6, 10, QLatin1Char('0'))));
    // Alternating colours under one key: every edit stores and folds into the last entry.
    const VisualEditorModel::DocumentChange colours[] = {colour(QStringLiteral("#FF0000")),
                                                         colour(QStringLiteral("#00FF00"))};
    const QString key = id + QStringLiteral(":color");
    qsizetype turn = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(model->edit(key, colours[turn++ % 2]));
    if (model->undoStack().size() != 100)
        state.SkipWithError("the undo stack does not hold 100 entries");
}
BENCHMARK(BM_KeyedEdit)->Unit(benchmark::kMicrosecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter("BM_KeyedEdit/repeats:9_median", "BM_WriteDocument/repeats:9_median",
                           "keyed edit / writing the document as JSON (medians)", 0.1);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
