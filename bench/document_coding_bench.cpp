// Reading and writing a large widget document (about 500 layers with looks and lists);
// items per second are documents per second.
#include "widget/document/coding/document_reader.h"
#include "widget/document/coding/document_writer.h"

#include <benchmark/benchmark.h>

using namespace document;

namespace {

Look lowBatteryLook(int index) {
    Condition condition;
    condition.binding.field = QStringLiteral("device.battery");
    condition.test = ConditionTest::below;
    condition.number = 20;
    Look look;
    look.id = QStringLiteral("look-%1").arg(index);
    look.when = {condition};
    Style red;
    red.color = Paint::solid(QStringLiteral("#FF453A"));
    look.change.style = red;
    return look;
}

Layer listLayer(int index) {
    Layer list = makeLayer(LayerKind::list);
    list.id = QStringLiteral("list-%1").arg(index);
    for (int row = 0; row < 3; ++row) {
        Layer part = makeLayer(LayerKind::text);
        part.binding = DataBinding::make(QStringLiteral("event.title"));
        list.rows.append(part);
    }
    return list;
}

// 50 groups of 9 layers, each with a look and a size look, and 50 lists of 3 rows.
VisualWidgetDocument largeDocument() {
    VisualWidgetDocument document = VisualWidgetDocument::makeNew();
    for (int group = 0; group < 50; ++group) {
        Layer holder = makeLayer(LayerKind::group);
        for (int index = 0; index < 9; ++index) {
            Layer layer = makeLayer(index % 3 == 0 ? LayerKind::ring : LayerKind::text);
            layer.binding = DataBinding::make(QStringLiteral("health.stepCount"), 10000);
            layer.looks = {lowBatteryLook(index)};
            LookChange hidden;
            hidden.hidden = true;
            layer.sizeLooks = {SizeLook::make(QStringLiteral("small-%1").arg(index), {QStringLiteral("small")}, hidden)};
            holder.children.append(layer);
        }
        document.layers.append(holder);
        document.layers.append(listLayer(group));
    }
    return document;
}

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
