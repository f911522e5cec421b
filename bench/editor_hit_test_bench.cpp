// What lies under the pointer over a stored preview of 50 layers (10 groups of 4 texts, each
// text with a mask), asked at 400 points spread over a 360 × 170 widget. Each call is timed on
// its own; budget: the 95th percentile at most 1 ms, a sixteenth of a display frame, since the
// canvas asks on every pointer move.
#include "widget/editor/visual_editor_model.h"

#include <QByteArray>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr double kWidth = 360;
constexpr double kHeight = 170;
constexpr double kBudgetMs = 1;

// Cells of 2 points, a diagonal stroke painted, as a glyph would leave.
HTMLWidgetRenderer::LayerFrame::Mask strokeMask(double width, double height) {
    const auto [columns, rows] = layerMaskCells(width, height);
    QByteArray bits(int((columns * rows + 7) / 8), '\0');
    for (qint64 row = 0; row < rows; ++row) {
        const qint64 column = row * columns / rows;
        const qint64 cell = row * columns + column;
        bits[int(cell / 8)] = char(quint8(bits[int(cell / 8)]) | (1 << (cell % 8)));
    }
    return {columns, rows, QString::fromLatin1(bits.toBase64())};
}

// 10 groups in a 5 × 2 grid, each with 4 overlapping texts.
QSharedPointer<VisualEditorModel> fiftyLayers() {
    VisualWidgetDocument document = VisualWidgetDocument::makeEmpty();
    HTMLWidgetRenderer::Preview preview;
    preview.points = QSizeF(kWidth, kHeight);
    for (int g = 0; g < 10; ++g) {
        document::Layer group = document::makeLayer(document::LayerKind::group);
        group.id = QStringLiteral("g%1").arg(g);
        group.style.background = std::nullopt;
        const double x = g % 5 * 72;
        const double y = g / 5 * 85;
        preview.layerFrames.append({group.id, x, y, 72, 85, std::nullopt, std::nullopt, std::nullopt});
        for (int t = 0; t < 4; ++t) {
            document::Layer text = document::makeLayer(document::LayerKind::text);
            text.id = QStringLiteral("g%1t%2").arg(g).arg(t);
            group.children.append(text);
            const double width = 60 - t * 8;
            const double height = 30;
            preview.layerFrames.append({text.id, x + 4 + t * 2, y + 4 + t * 16, width, height, std::nullopt,
                                        std::nullopt, strokeMask(width, height)});
        }
        document.layers.append(group);
    }
    const QSharedPointer<VisualEditorModel> model = VisualEditorModel::initHeadless(document);
    model->setPreview(preview);
    return model;
}

std::vector<double> callMs;

void BM_HitsAt(benchmark::State& state) {
    const QSharedPointer<VisualEditorModel> model = fiftyLayers();
    std::vector<QPointF> points;
    for (int row = 0; row < 20; ++row) {
        for (int column = 0; column < 20; ++column)
            points.emplace_back((column + 0.37) * kWidth / 20, (row + 0.61) * kHeight / 20);
    }
    std::size_t turn = 0;
    for (auto _ : state) {
        const QPointF point = points[turn++ % points.size()];
        const auto start = std::chrono::steady_clock::now();
        QList<VisualEditorModel::Selection> hits = model->hitsAt(point);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(hits);
        callMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
}
BENCHMARK(BM_HitsAt)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (callMs.empty())
        return 1;
    std::sort(callMs.begin(), callMs.end());
    const double p95 = callMs[callMs.size() * 95 / 100];
    const bool within = p95 <= kBudgetMs;
    std::printf("hitsAt over 50 masked layers: p95 %.3f ms (budget %.1f ms) %s\n", p95, kBudgetMs,
                within ? "within budget" : "OVER BUDGET");
    return within ? 0 : 1;
}
