// Ten installed widgets in the desktop host. Budgets: idle for a minute they cost under 0.1 s of
// CPU time in total (getrusage), and after a render of new pictures all ten windows show them
// within 100 ms of the generation bump's write (median of 10).
#include "platform/appearance/system_appearance.h"
#include "platform/foundation/shared_container.h"
#include "platform/widgetcenter/widget_center.h"
#include "widget/renderstore/display_size.h"
#include "widget/renderstore/render_job.h"
#include "widgethost/host_registry.h"
#include "widgethost/widget_host.h"
#include "widgethost/widget_window.h"

#include <QApplication>
#include <QBuffer>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

// Runs a real widget host with ten widgets and measures its idle CPU time and how fast it shows
// new pictures. Setup registers the widgets, stores a first red picture for each and starts the
// host; both benchmarks share that one instance. For an update, render writes files and manifests,
// bump announces them, and the host's reloaded signal prompts a check of every window. Both
// benchmarks report their own measured time instead of the library's clock.
constexpr int widgetCount = 10;

// User and system time of the whole process, all threads included, so work on background threads
// counts too.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

WidgetTarget target(int index) { return WidgetTarget{QStringLiteral("page%1").arg(index), std::nullopt}; }

// One entry dated now with a picture of the colour for every widget's page.
void render(const QColor& color, int run) {
    const QSizeF points = displaySize(HTMLWidgetSize::small);
    QImage image(points.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    for (int index = 0; index < widgetCount; ++index) {
        const RenderJob job{target(index), HTMLWidgetSize::small};
        RenderManifest manifest;
        manifest.width = points.width();
        manifest.height = points.height();
        manifest.scale = 1;
        manifest.renderedAt = Instant::now();
        RenderEntry entry;
        entry.date = Instant::now();
        // The run number becomes eight upper-case hex digits, for example 10 gives 0000000A, so
        // each run writes new file names instead of reusing old ones.
        entry.imageFile = QStringLiteral("Renders/%1/%2-%3-0.png")
                              .arg(job.target.pageID, job.fileStem(), QStringLiteral("%1").arg(run, 8, 16, QLatin1Char('0')).toUpper());
        manifest.entries.append(entry);
        if (!RenderManifest::save({{entry.imageFile, png}}, manifest, job)) qFatal("render not written");
    }
}

void bump() { WidgetCenter::reloadTimelines(QLatin1String(HostRegistry::widgetKind)); }

struct Setup {
    QTemporaryDir root;
    // Nothing listens at this address, so the connection stays unconnected and the host gets no
    // link to the desktop's session bus.
    QDBusConnection bus = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent"), QStringLiteral("none"));
    std::unique_ptr<SystemAppearance> appearance;
    std::unique_ptr<WidgetHost> host;

    Setup() {
        // The root is set first because the registry and the renders below must land in the
        // temporary folder. Widgets and pictures exist before the host starts.
        SharedContainer::setRootForTesting(root.path());
        for (int index = 0; index < widgetCount; ++index)
            HostRegistry::add(QLatin1String(WidgetCenter::familySmall), target(index), {});
        render(Qt::red, 0);
        bump();
        appearance = std::make_unique<SystemAppearance>(bus);
        host = std::make_unique<WidgetHost>(bus, *appearance);
        host->start();
    }

    bool allShow(const QColor& color) const {
        const auto windows = host->windows();
        if (windows.size() != widgetCount) return false;
        for (const WidgetWindow* window : windows) {
            const QImage& picture = window->picture();
            // Each picture is filled with one opaque colour, so its centre pixel is enough to tell
            // which run it came from.
            if (picture.isNull() || picture.pixel(picture.width() / 2, picture.height() / 2) != color.rgb()) return false;
        }
        return true;
    }
};

// Made once and never destroyed: the windows must not outlive the application object.
Setup& setup() {
    static Setup* made = new Setup;
    return *made;
}

void runEventsFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_TenWidgetsIdleForAMinute(benchmark::State& state) {
    Setup& host = setup();
    // Start-up work gets a second to settle so that it is not counted as idle cost.
    runEventsFor(1000);
    for (auto _ : state) {
        const double before = cpuSeconds();
        runEventsFor(60'000);
        const double used = cpuSeconds() - before;
        // The reported time is CPU time, not the minute that passed: 0.05 s used shows as 50 ms.
        state.SetIterationTime(used);
        state.counters["cpu_seconds"] = used;
    }
    (void)host;
}
BENCHMARK(BM_TenWidgetsIdleForAMinute)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GenerationBumpToNewPictures(benchmark::State& state) {
    Setup& host = setup();
    // Static, so the count goes on across the ten repetitions. It starts at 1 because Setup used
    // run 0; hues go 37, 74 and so on to 10 for run 10, all different.
    static int run = 1;
    for (auto _ : state) {
        const QColor color = QColor::fromHsv((run * 37) % 360, 200, 200);
        render(color, run++);
        QElapsedTimer elapsed;
        // Started after render, so writing the pictures is left out and the bump itself is
        // included.
        elapsed.start();
        bump();
        QEventLoop loop;
        const auto connection = QObject::connect(host.host.get(), &WidgetHost::reloaded, &loop, [&] {
            if (host.allShow(color)) loop.quit();
        });
        // Ends the wait after five seconds if the pictures never appear; the check after the loop
        // then reports the error.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        if (!host.allShow(color)) loop.exec();
        // The lambda refers to this iteration's loop and colour, so it must not outlive them.
        QObject::disconnect(connection);
        state.SetIterationTime(double(elapsed.nsecsElapsed()) / 1e9);
        if (!host.allShow(color)) state.SkipWithError("the new pictures were not shown");
    }
}
BENCHMARK(BM_GenerationBumpToNewPictures)
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // A platform already set in the environment is kept. The choice has to be made before
    // QApplication is constructed.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Test mode points the standard paths at separate test folders, away from the user's own
    // settings and data.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
