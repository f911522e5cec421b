// The library screen when its width changes: cards are made only as they scroll into view, so a
// width change with 1,000 entries may cost at most twice one with 20, measured in the same run.
// Runs offscreen.
#include "bench/ratio_reporter.h"
#include "tests/support/temporary_container.h"
#include "widget/app/library/mac_library_view.h"
#include "widget/app/library/mac_thumbnails.h"
#include "widget/app/model/app_model.h"
#include "widget/app/windows/mac_app_state.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/render/fonts/google_font_cache.h"
#include "widget/specialdays/special_days_model.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <unistd.h>

namespace {

HTMLWidgetRenderer* renderer = nullptr;

// Entries whose pages are not stored: their cards read no file and their pictures fail at once.
void widthChanges(benchmark::State& bench, int entries) {
    const TemporaryContainer container;
    MacAppState state(std::make_unique<AppModel>(SpecialDaysModel::shared(), GoogleFontCache::shared()), nullptr);
    QList<WidgetPage> pages;
    for (int i = 0; i < entries; ++i)
        pages.append(WidgetPage{QStringLiteral("p-%1").arg(i, 8, 16, QLatin1Char('0')), QStringLiteral("Widget %1").arg(i),
                                container.path(QStringLiteral("Pages/none-%1.html").arg(i)),
                                Instant::fromSecondsSince1970(1'800'000'000 - i)});
    state.model().setPages(pages);
    MacThumbnails thumbnails(*renderer);
    MacLibraryView view(state, {}, {}, {}, thumbnails);
    view.resize(900, 800);
    view.show();
    QCoreApplication::processEvents();
    bool wide = false;
    for (auto _ : bench) {
        wide = !wide;
        view.resize(wide ? 1200 : 900, 800);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
}

void BM_WidthChange20(benchmark::State& bench) { widthChanges(bench, 20); }
void BM_WidthChange1000(benchmark::State& bench) { widthChanges(bench, 1000); }

BENCHMARK(BM_WidthChange20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WidthChange1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    prepareWebEngine();
    QApplication app(argc, argv);
    renderer = new HTMLWidgetRenderer;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter("BM_WidthChange1000", "BM_WidthChange20", "1,000 entries / 20 entries", 2.0);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    delete renderer;
    HTMLWidgetRenderer::releaseInstances();
    return 0;
}
