// One warm render job of the bridge against a bare web view, both in this process and run, on
// the same small widget page at the same size (medium, scale 2).
// Baseline: a bare QWebEngineView (bench/bare_view.h) loads the page from its file, waits two
// animation frames and calls grab(). Measured: the renderer's load, draw, snapshot (with its
// frame stamp) and PNG encoding (pictureBytes).
// Budgets, medians after warm-up, all in one run: the job takes at most 1.3 × the baseline;
// renderJobs with one job per iteration (one moment, a page that reports its other look the
// same, the page loaded each time, the other look's draw and the manifest and picture writes
// into a temporary container) at most 1.4 ×; the PNG bytes of the job's 688 × 328 picture at
// most 0.3 × Qt's PNG writer on the same picture.
#include "bench/bare_view.h"
#include "bench/ratio_reporter.h"
#include "platform/foundation/shared_container.h"
#include "widget/pages/page_store.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/render/bridge/page_context.h"
#include "widget/render/bridge/page_draw.h"
#include "widget/render/bridge/render_reason.h"
#include "widget/render/desktop/render_output.h"
#include "widget/renderstore/device_metrics.h"
#include "widget/renderstore/picture_encoding.h"
#include "widget/renderstore/png_writer.h"

#include <QApplication>
#include <QBuffer>
#include <QImageWriter>
#include <QCoroSignal>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace {

constexpr double kWidth = 344;
constexpr double kHeight = 164;
constexpr double kScale = 2;
constexpr int kWarmUpRounds = 5;

constexpr char kPage[] = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><style>
  html, body { margin: 0; height: 100%; font: 600 15px sans-serif; background: #F4F1EA; color: #1C1C1E; }
  .card { position: absolute; inset: 16px; border-radius: 20px; padding: 14px; background: #FFFFFF;
          box-shadow: 0 2px 8px rgba(0, 0, 0, 0.15); }
  .dot { display: inline-block; width: 28px; height: 28px; border-radius: 14px; background: #FF9F0A;
         vertical-align: middle; margin-right: 8px; }
  .time { font-size: 34px; font-weight: 700; margin-top: 10px; }
</style></head>
<body><div class="card" data-action="open"><span class="dot"></span><span id="title">Today</span>
<div class="time" id="time">09:41</div></div>
<script>
window.renderWidget = function (W) {
  document.getElementById('title').textContent = W.data.title;
  document.getElementById('time').textContent = W.data.time;
  window.WIDGET_STATE = { drawn: W.renderedAt };
};
</script></body></html>
)HTML";

// The same widget as a stored page that reads no data and whose looks are the same DOM.
constexpr char kStoredPage[] = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><style>
  html, body { margin: 0; height: 100%; font: 600 15px sans-serif; background: #F4F1EA; color: #1C1C1E; }
  .card { position: absolute; inset: 16px; border-radius: 20px; padding: 14px; background: #FFFFFF;
          box-shadow: 0 2px 8px rgba(0, 0, 0, 0.15); }
  .dot { display: inline-block; width: 28px; height: 28px; border-radius: 14px; background: #FF9F0A;
         vertical-align: middle; margin-right: 8px; }
  .time { font-size: 34px; font-weight: 700; margin-top: 10px; }
</style></head>
<body><script type="application/json" id="widget-manifest">{"sources":[]}</script>
<div id="ve-layers"><div class="card" data-action="open"><span class="dot"></span><span id="title">Standup</span>
<div class="time" id="time">10:30</div></div></div>
<script>
window.renderWidget = function (W) {
  document.getElementById('title').textContent = 'Standup';
  document.getElementById('time').textContent = '10:30';
};
</script></body></html>
)HTML";

struct Fixture {
    Fixture() {
        QDir().mkpath(folder.filePath("container"));
        SharedContainer::setRootForTesting(folder.filePath("container"));
        QFile file(folder.filePath("widget.html"));
        file.open(QIODevice::WriteOnly);
        file.write(kPage);
        page = QUrl::fromLocalFile(file.fileName());
        storedPage = WidgetPages::save(QStringLiteral("p-bench"), QStringLiteral("Bench"), kStoredPage).has_value();
    }
    QTemporaryDir folder;
    QUrl page;
    bool storedPage = false;
};

Fixture& fixture() {
    static Fixture made;
    return made;
}

// Made on first use, ended in main while the application object still exists.
std::unique_ptr<BareView> bareView;
std::unique_ptr<HTMLWidgetRenderer> jobRenderer;

struct JobTimes {
    qint64 load = 0, draw = 0, snapshot = 0, encode = 0;
};

// One job as the desktop renderer runs it; false on any failure.
bool renderJob(HTMLWidgetRenderer& renderer, JobTimes& times) {
    QElapsedTimer clock;
    clock.start();
    if (!QCoro::waitFor(renderer.load(fixture().page)))
        return false;
    times.load += clock.nsecsElapsed();
    clock.restart();
    DeviceMetrics metrics;
    metrics.scale = kScale;
    const auto context = HTMLWidgetRenderer::PageContext::forJob(Instant::now(), std::nullopt, std::nullopt,
                                                                 HTMLWidgetSize::medium, kWidth, kHeight, metrics,
                                                                 RenderReason::app, std::nullopt);
    // Followed by its snapshot, as a job's draw is.
    const auto drawn = QCoro::waitFor(renderer.draw(context, QStringLiteral("{}"),
                                                    QStringLiteral(R"({"title":"Standup","time":"10:30"})"), false, {},
                                                    HTMLWidgetRenderer::SnapshotFrame{kWidth, kHeight, kScale}));
    if (!drawn)
        return false;
    times.draw += clock.nsecsElapsed();
    clock.restart();
    const Result<QImage> picture = QCoro::waitFor(renderer.snapshot(kWidth, kHeight, kScale));
    if (!picture)
        return false;
    times.snapshot += clock.nsecsElapsed();
    clock.restart();
    const std::optional<EncodedPicture> bytes = pictureBytes(*picture, false);
    times.encode += clock.nsecsElapsed();
    return bytes.has_value();
}

void BM_BareViewLoadAndGrab(benchmark::State& state) {
    if (!bareView)
        bareView = std::make_unique<BareView>(BareViewSetup{fixture().page, kWidth, kHeight, kScale, 2});
    qint64 loadTime = 0, frameTime = 0;
    for (int round = 0; round < kWarmUpRounds; ++round)
        bareView->loadAndGrab(loadTime, frameTime);
    loadTime = frameTime = 0;
    for (auto _ : state) {
        const QImage picture = bareView->loadAndGrab(loadTime, frameTime);
        if (picture.isNull())
            state.SkipWithError("the bare view grabbed nothing");
    }
    const double loads = double(state.iterations()) * 1e6;
    state.counters["load_ms"] = double(loadTime) / loads;
    state.counters["frames_grab_ms"] = double(frameTime) / loads;
}
BENCHMARK(BM_BareViewLoadAndGrab)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

void BM_RenderJob(benchmark::State& state) {
    if (!jobRenderer)
        jobRenderer = std::make_unique<HTMLWidgetRenderer>();
    JobTimes warmUp;
    for (int round = 0; round < kWarmUpRounds; ++round)
        renderJob(*jobRenderer, warmUp);
    JobTimes times;
    for (auto _ : state) {
        if (!renderJob(*jobRenderer, times))
            state.SkipWithError("the render job failed");
    }
    // Where the time goes, per job.
    const double jobs = double(state.iterations()) * 1e6;
    state.counters["load_ms"] = double(times.load) / jobs;
    state.counters["draw_ms"] = double(times.draw) / jobs;
    state.counters["snapshot_ms"] = double(times.snapshot) / jobs;
    state.counters["png_ms"] = double(times.encode) / jobs;
}
BENCHMARK(BM_RenderJob)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

// One renderJobs call of one medium job; the page is loaded anew each time.
bool renderJobsOnce(HTMLWidgetRenderer& renderer) {
    renderer.renderLoaded.reset();
    const RenderJob job{WidgetTarget{QStringLiteral("p-bench"), std::nullopt}, HTMLWidgetSize::medium};
    const auto outputs = QCoro::waitFor(renderer.renderJobs(RenderReason::app, std::nullopt, true, {job}, {}));
    return outputs && outputs->size() == 1 && outputs->first().entries == 1;
}

void BM_RenderJobs(benchmark::State& state) {
    if (!fixture().storedPage) {
        state.SkipWithError("the page could not be stored");
        return;
    }
    if (!jobRenderer)
        jobRenderer = std::make_unique<HTMLWidgetRenderer>();
    for (int round = 0; round < kWarmUpRounds; ++round)
        renderJobsOnce(*jobRenderer);
    for (auto _ : state) {
        if (!renderJobsOnce(*jobRenderer))
            state.SkipWithError("renderJobs failed");
    }
}
BENCHMARK(BM_RenderJobs)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

// The picture of one render job, taken once.
const QImage& jobPicture() {
    static const QImage picture = [] {
        if (!jobRenderer)
            jobRenderer = std::make_unique<HTMLWidgetRenderer>();
        QImage taken;
        if (QCoro::waitFor(jobRenderer->load(fixture().page))) {
            const Result<QImage> snapshot = QCoro::waitFor(jobRenderer->snapshot(kWidth, kHeight, kScale));
            if (snapshot)
                taken = *snapshot;
        }
        return taken;
    }();
    return picture;
}

void BM_PNGFast(benchmark::State& state) {
    const QImage& picture = jobPicture();
    for (auto _ : state) {
        const std::optional<QByteArray> bytes = fastPNGData(picture);
        if (!bytes)
            state.SkipWithError("no PNG");
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["kB"] = double(fastPNGData(picture).value_or(QByteArray()).size()) / 1000;
}
BENCHMARK(BM_PNGFast)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

QByteArray qtPNG(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.write(picture);
    return bytes;
}

void BM_PNGQtWriter(benchmark::State& state) {
    const QImage& picture = jobPicture();
    if (picture.size() != QSize(688, 328))
        state.SkipWithError("the job's picture is not 688 x 328");
    for (auto _ : state) {
        const QByteArray bytes = qtPNG(picture);
        if (bytes.isEmpty())
            state.SkipWithError("no PNG");
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["kB"] = double(qtPNG(picture).size()) / 1000;
}
BENCHMARK(BM_PNGQtWriter)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    prepareOffscreenWebEngine();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter("BM_RenderJob/repeats:9/real_time_median", "BM_BareViewLoadAndGrab/repeats:9/real_time_median",
                           "render job / bare view (medians)", 1.3);
    reporter.addRatio("BM_RenderJobs/repeats:9/real_time_median", "BM_BareViewLoadAndGrab/repeats:9/real_time_median",
                      "renderJobs / bare view (medians)", 1.4);
    reporter.addRatio("BM_PNGFast/repeats:9/real_time_median", "BM_PNGQtWriter/repeats:9/real_time_median",
                      "PNG / Qt's PNG writer (medians)", 0.3);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bareView.reset();
    jobRenderer.reset();
    return 0;
}
