// A keyed colour edit through `editLayer` on a 50-layer widget (texts, icons, rings and a list),
// drawn by the editor's render loop with an in-place update of the live page (no reload), against
// a bare view of the same live page file (bench/bare_view.h) that waits one frame and grabs.
// 200 edits after warm-up, each timed on its own. Printed: p50 and p95 of the end-to-end time up
// to the stored preview of the edited revision, and its split: the model work up to the draw call,
// the in-place update with draw and inspection (the draw's steps "update", "draw", "find"), and
// the frame wait with the grab (its "snapshot").
// Budgets at the 95th percentile: model work plus update, draw and inspection within one display
// frame (16 ms); end to end at most 16 ms more than the bare one-frame wait and grab.
#include "bench/bare_view.h"
#include "platform/foundation/shared_container.h"
#include "widget/document/model/layer.h"
#include "widget/editor/edits/tray_changes.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/render/bridge/editor_draw.h"
#include "widget/render/bridge/html_widget_renderer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int kWarmUp = 10;
constexpr int kEdits = 200;
constexpr double kFrameMs = 16;
constexpr int kWaitMs = 20000;

// Milliseconds of each part, one entry per measured edit.
std::map<QString, std::vector<double>> parts;
// The steps of the last draw the loop logged ("in place: wait N, update N, draw N, ...").
QString lastSteps;
QtMessageHandler previousHandler = nullptr;

void keepDrawSteps(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (QLatin1String(context.category) == QLatin1String("com.pellavin.widget.editor") &&
        message.startsWith(QStringLiteral("drew revision"))) {
        lastSteps = message;
        return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

double stepMs(const QString& steps, const QString& name) {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("\\b%1 (\\d+)").arg(name)).match(steps);
    return match.hasMatch() ? match.captured(1).toDouble() : 0;
}

document::Layer placed(document::LayerKind kind, const QString& id, int index) {
    document::Layer layer = document::makeLayer(kind);
    layer.id = id;
    layer.placement = document::Placement{double(index % 10) * 10, double(index / 10) * 20, 9, 18};
    return layer;
}

// 20 texts, 15 icons, 14 rings and one list of three rows.
VisualWidgetDocument fiftyLayers() {
    VisualWidgetDocument document = VisualWidgetDocument::makeEmpty();
    document.mainSize = QStringLiteral("medium");
    int index = 0;
    for (int i = 0; i < 20; ++i) {
        document::Layer text = placed(document::LayerKind::text, QStringLiteral("t%1").arg(i), index++);
        text.text = QStringLiteral("Text %1").arg(i);
        document.layers.append(text);
    }
    for (int i = 0; i < 15; ++i)
        document.layers.append(placed(document::LayerKind::icon, QStringLiteral("i%1").arg(i), index++));
    for (int i = 0; i < 14; ++i)
        document.layers.append(placed(document::LayerKind::ring, QStringLiteral("r%1").arg(i), index++));
    document::Layer list = placed(document::LayerKind::list, QStringLiteral("list"), index++);
    list.rows = {placed(document::LayerKind::text, QStringLiteral("list-title"), 0)};
    document.layers.append(list);
    return document;
}

// Waits in an event loop woken by the model's signals, as the editor's own loop would run: a
// polling wait sleeps between its looks, and the page's answers would wait out those sleeps.
bool waitForDraw(const VisualEditorModel& model) {
    const auto drawn = [&] {
        return !model.renderLoopRunning() && !model.isRendering() && model.previewRevision() == model.revision();
    };
    if (drawn())
        return true;
    QEventLoop loop;
    // The loop stops running in the same turn as its last change of `isRendering`: looked at
    // once that turn has ended.
    const auto look = [&] {
        if (drawn())
            loop.quit();
    };
    QObject::connect(&model, &VisualEditorModel::isRenderingChanged, &loop, look, Qt::QueuedConnection);
    QObject::connect(&model, &VisualEditorModel::previewRevisionChanged, &loop, look, Qt::QueuedConnection);
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return drawn();
}

void BM_EditorColourEdit(benchmark::State& state) {
    const QSharedPointer<VisualEditorModel> model = VisualEditorModel::init(std::nullopt, std::nullopt, true);
    model->setDocument(fiftyLayers());
    model->reloadData();
    if (!waitForDraw(*model)) {
        state.SkipWithError("the first draw did not end");
        return;
    }

    const QString livePage = QDir(SharedContainer::root().value())
                                 .filePath(QStringLiteral("%1/%2").arg(QLatin1String(EditorLivePage::folder),
                                                                       QLatin1String(EditorLivePage::fileName)));
    const QSizeF points = model->preview()->points;
    BareView bare(BareViewSetup{QUrl::fromLocalFile(livePage), points.width(), points.height(),
                                model->preview()->image.devicePixelRatio(), 1});
    bare.load();

    static const QStringList colours{QStringLiteral("#FF3B30"), QStringLiteral("#34C759"), QStringLiteral("#0A84FF")};
    int edit = 0;
    for (auto _ : state) {
        const QString id = QStringLiteral("t%1").arg(edit % 20);
        const QString colour = colours.at(edit % colours.size());
        QElapsedTimer clock;
        clock.start();
        model->editLayer(id, QStringLiteral("color"),
                         [colour](document::Layer& layer) {
                             editor::colorChange(QStringLiteral("dark"), document::Paint::solid(colour))(layer.style);
                         });
        const double modelMs = double(clock.nsecsElapsed()) / 1e6;
        if (!waitForDraw(*model)) {
            state.SkipWithError("a draw did not end");
            return;
        }
        const double endToEndMs = double(clock.nsecsElapsed()) / 1e6;
        qint64 bareNs = 0;
        bare.grabAfterFrames(bareNs);
        if (edit++ < kWarmUp)
            continue;
        if (!lastSteps.contains(QStringLiteral("in place:")))
            state.SkipWithError("an edit reloaded the live page");
        parts["end to end"].push_back(endToEndMs);
        parts["model work up to the draw call"].push_back(modelMs);
        parts["update, draw and find"].push_back(stepMs(lastSteps, QStringLiteral("update")) +
                                                 stepMs(lastSteps, QStringLiteral("draw")) +
                                                 stepMs(lastSteps, QStringLiteral("find")));
        parts["frame wait and grab (snapshot)"].push_back(stepMs(lastSteps, QStringLiteral("snapshot")));
        parts["model work + update, draw, find"].push_back(modelMs + parts["update, draw and find"].back());
        parts["bare one-frame wait and grab"].push_back(double(bareNs) / 1e6);
    }
}
BENCHMARK(BM_EditorColourEdit)->Iterations(kWarmUp + kEdits)->Unit(benchmark::kMillisecond)->UseRealTime();

double percentile(std::vector<double> values, int p) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * std::size_t(p) / 100)];
}

}  // namespace

int main(int argc, char** argv) {
    prepareOffscreenWebEngine();
    QApplication app(argc, argv);
    QTemporaryDir folder;
    SharedContainer::setRootForTesting(folder.filePath(QStringLiteral("container")));
    QLoggingCategory::setFilterRules(QStringLiteral("com.pellavin.widget.editor.debug=true"));
    previousHandler = qInstallMessageHandler(keepDrawSteps);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    HTMLWidgetRenderer::releaseInstances();
    if (parts["end to end"].empty())
        return 1;

    for (const auto& [name, values] : parts)
        std::printf("%-34s p50 %7.2f ms  p95 %7.2f ms\n", qPrintable(name), percentile(values, 50),
                    percentile(values, 95));
    const double inFrame = percentile(parts["model work + update, draw, find"], 95);
    const double endToEnd = percentile(parts["end to end"], 95);
    const double bare = percentile(parts["bare one-frame wait and grab"], 95);
    const bool frameWithin = inFrame <= kFrameMs;
    const bool endWithin = endToEnd <= bare + kFrameMs;
    std::printf("in-frame work p95 %.2f ms (budget %.0f ms) %s\n", inFrame, kFrameMs,
                frameWithin ? "within budget" : "OVER BUDGET");
    std::printf("end to end p95 %.2f ms, bare wait and grab p95 %.2f ms (budget +%.0f ms) %s\n", endToEnd, bare,
                kFrameMs, endWithin ? "within budget" : "OVER BUDGET");
    return frameWithin && endWithin ? 0 : 1;
}
