// One drag step on the canvas: a synthetic pointer move of a selected layer over a 50-layer
// widget (10 groups of 4 texts) whose preview is drawn at 3 pixels a point, with the full
// repaint of a 900 × 600 canvas into a picture at device pixel ratio 2; beside it, the plain
// repaint of the same canvas without a drag. Each step is timed on its own; budget: the drag
// step's 95th percentile at most 16 ms, one display frame.
#include "widget/canvas/visual_widget_canvas.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/traykit/style/spring_animation.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Both benchmarks build the same scene, select the same layer and repaint once before their loop,
// so one-time drawing costs stay out of the timings. Each step's duration goes into one of two
// shared vectors, which gather the values of every call the library makes to the function, its
// trial runs included. After all the runs, main takes the 95th percentile of each vector; the exit
// code follows the drag step alone, and the plain repaint is printed for comparison.
constexpr double kWidth = 338;
constexpr double kHeight = 158;
constexpr double kBudgetMs = 16;

// Members are destroyed in reverse order, so the view goes before the editor it was built on. The
// target's 1800 × 1200 pixels are the 900 × 600 view at ratio 2; change the three together.
struct Scene {
    QSharedPointer<VisualEditorModel> editor;
    std::unique_ptr<canvas::VisualWidgetCanvas> view;
    QImage target{QSize(1800, 1200), QImage::Format_ARGB32_Premultiplied};
};

// 10 groups in a 5 × 2 grid, each with 4 texts; the picture has a block per text.
Scene fiftyLayers() {
    VisualWidgetDocument document = VisualWidgetDocument::makeEmpty();
    HTMLWidgetRenderer::Preview preview;
    preview.points = QSizeF(kWidth, kHeight);
    preview.image = QImage(QSize(int(kWidth * 3), int(kHeight * 3)), QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so that painting is in points and one rectangle serves both as
    // a layer's frame and as its painted block.
    preview.image.setDevicePixelRatio(3);
    preview.image.fill(QColor("#1C1C28"));
    QPainter painter(&preview.image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int g = 0; g < 10; ++g) {
        document::Layer group = document::makeLayer(document::LayerKind::group);
        group.id = QStringLiteral("g%1").arg(g);
        // A fifth of the width is 67.6 and half the height 79. The integer division picks the row:
        // group 7 lies at x = 2 × 67.6 = 135.2, y = 79.
        const double x = g % 5 * 67.6;
        const double y = g / 5 * 79;
        preview.layerFrames.append({group.id, x, y, 67.6, 79, std::nullopt, std::nullopt, std::nullopt});
        for (int t = 0; t < 4; ++t) {
            document::Layer text = document::makeLayer(document::LayerKind::text);
            text.id = QStringLiteral("g%1t%2").arg(g).arg(t);
            group.children.append(text);
            // Each text starts 2 points further right and 18 lower than the one before and is 8
            // narrower. The last, t = 3, is 32 × 16 at (x + 10, y + 58) and ends at y + 74, inside
            // the 79-point cell.
            const QRectF frame(x + 4 + t * 2, y + 4 + t * 18, 56 - t * 8, 16);
            preview.layerFrames.append({text.id, frame.x(), frame.y(), frame.width(), frame.height(), std::nullopt,
                                        std::nullopt, std::nullopt});
            painter.setBrush(QColor::fromHsv((g * 36 + t * 9) % 360, 180, 230));
            painter.setPen(Qt::NoPen);
            painter.drawRoundedRect(frame, 4, 4);
        }
        // The list takes a copy, so the group must have its id and children by now.
        document.layers.append(group);
    }
    painter.end();
    Scene scene;
    scene.editor = VisualEditorModel::initHeadless(document);
    scene.editor->setPreview(preview);
    // Gives the preview the revision the document has now, so the two agree when the benchmark
    // starts.
    scene.editor->setPreviewRevision(scene.editor->revision());
    scene.editor->setShowGuides(true);
    canvas::VisualWidgetCanvas::Inputs inputs;
    inputs.upscale = 1.4;
    scene.view = std::make_unique<canvas::VisualWidgetCanvas>(scene.editor, inputs);
    scene.view->resize(900, 600);
    scene.view->show();
    scene.target.setDevicePixelRatio(2);
    return scene;
}

// The picture is reused between steps and DrawChildren leaves out the window background, so the
// black fill is what clears the previous frame.
void repaint(Scene& scene) {
    scene.target.fill(Qt::black);
    scene.view->render(&scene.target, {}, {}, QWidget::DrawChildren);
}

std::vector<double> dragMs;
std::vector<double> plainMs;

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_PlainRepaint(benchmark::State& state) {
    Scene scene = fiftyLayers();
    scene.editor->select(VisualEditorModel::Selection::layer("g2t1"), true);
    repaint(scene);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        repaint(scene);
        plainMs.push_back(millisecondsSince(start));
    }
}
BENCHMARK(BM_PlainRepaint)->Unit(benchmark::kMillisecond);

void BM_DragStep(benchmark::State& state) {
    Scene scene = fiftyLayers();
    scene.editor->select(VisualEditorModel::Selection::layer("g2t1"), true);
    const double s = scene.view->layout()->scale;
    // A point inside g2t1 in widget points, scaled like the layout: the group starts at x = 135.2,
    // the text at (141.2, 22) with size 48 × 16, and the grab is at (161.2, 30).
    const QPointF start = QPointF(135.2 + 4 + 2 + 20, 4 + 18 + 8) * s;
    // The gesture begins outside the timing, so the timed steps are moves within a drag already
    // under way. The translation is the whole way from the start, not the step since the last
    // call.
    scene.view->dragChanged(start, start, {});
    scene.view->dragChanged(start, start + QPointF(6, 0), {6, 0});
    repaint(scene);
    int turn = 0;
    for (auto _ : state) {
        // Back and forth across the middle, so that the snap engages and lets go.
        const double dx = std::sin(turn++ * 0.21) * 60 * s;
        // The turn has already advanced here, so the first step pairs sin(0) with cos(0.13). The
        // move spans 60 points to either side, about 30 steps a cycle, and 20 up and down, about
        // 48 steps.
        const QPointF translation(dx, std::cos(turn * 0.13) * 20 * s);
        const auto began = std::chrono::steady_clock::now();
        scene.view->dragChanged(start, start + translation, translation);
        repaint(scene);
        dragMs.push_back(millisecondsSince(began));
    }
    scene.view->gestureEnded();
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond);

// Sorts its own copy. The index rounds down: 100 values give index 95, one value gives 0. An empty
// list has no valid index, so callers check first.
double percentile95(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() * 95 / 100];
}

}  // namespace

int main(int argc, char** argv) {
    // Must run before QApplication, which reads the variable when it is constructed. A platform
    // already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    traykit::SpringAnimation::setAnimationsEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A benchmark filter can leave either list empty; that counts as failure, before a percentile
    // is asked of no values.
    if (dragMs.empty() || plainMs.empty())
        return 1;
    const double drag = percentile95(dragMs);
    const double plain = percentile95(plainMs);
    const bool within = drag <= kBudgetMs;
    std::printf("canvas drag step (move + full repaint, 900 x 600 at 2x, 50 layers): p95 %.2f ms (budget %.0f ms) %s\n",
                drag, kBudgetMs, within ? "within budget" : "OVER BUDGET");
    std::printf("plain picture repaint of the same canvas: p95 %.2f ms\n", plain);
    return within ? 0 : 1;
}
