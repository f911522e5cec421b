// Drawing a widget page with the editor runtime: 60 layers (fitted texts, a 12-row list, rings
// and gauges) over a compiled page in the off-screen web engine. Each iteration is one draw,
// timed inside the page. Budget: a median draw of at most 80 ms.
#include "tests/support/web_page_harness.h"
#include "tests/widget/pages/editor_page_probes.h"
#include "widget/document/coding/document_reader.h"
#include "widget/render/bridge/html_widget_renderer.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace {

QJsonObject placed(double x, double y, double width, double height) {
    return QJsonObject{{"x", x}, {"y", y}, {"width", width}, {"height", height}};
}

// 44 texts of growing length in a grid of small boxes (every third one bound), 8 rings,
// 7 gauges and a list of 12 rows with a title, a detail and a ring each.
VisualWidgetDocument sixtyLayers() {
    QJsonArray layers;
    for (int k = 0; k < 44; ++k) {
        QJsonObject text{{"id", QStringLiteral("t%1").arg(k)}, {"kind", "text"},
                         {"text", QStringLiteral("Reading %1 ").arg(k) + QString(k % 9 * 5, QLatin1Char('x'))},
                         {"style", QJsonObject{{"size", 14 + k % 12}}},
                         {"placement", placed(k % 6 * 10, k / 6 * 6, 10, 6)}};
        if (k % 3 == 0)
            text.insert("binding", QJsonObject{{"field", "health.heartRate"}});
        layers.append(text);
    }
    for (int k = 0; k < 15; ++k) {
        layers.append(QJsonObject{{"id", QStringLiteral("r%1").arg(k)}, {"kind", k < 8 ? "ring" : "gauge"},
                                  {"value", k * 7}, {"placement", placed(k % 5 * 8, 50 + k / 5 * 16, 8, 16)}});
    }
    const QJsonArray rows{
        QJsonObject{{"id", "title"}, {"kind", "text"}, {"style", QJsonObject{{"size", 12}}},
                    {"binding", QJsonObject{{"field", "item.title"}, {"scope", "item"}}}},
        QJsonObject{{"id", "detail"}, {"kind", "text"}, {"slot", "detail"}, {"style", QJsonObject{{"size", 10}}},
                    {"binding", QJsonObject{{"field", "item.detail"}, {"scope", "item"}}}},
        QJsonObject{{"id", "done"}, {"kind", "ring"}, {"slot", "end"},
                    {"binding", QJsonObject{{"field", "item.value"}, {"scope", "item"}}}},
    };
    layers.append(QJsonObject{{"id", "list"}, {"kind", "list"}, {"rows", rows},
                              {"list", QJsonObject{{"source", "events"}, {"limit", 12}, {"dividers", true}}},
                              {"placement", placed(60, 0, 40, 100)}});
    const QJsonObject document{{"version", 2}, {"layers", layers},
                               {"background", QJsonObject{{"dark", QJsonObject{{"color", "#1C1C1E"}}}}}};
    return document::decodeDocument(document).value();
}

QString drawW() {
    QStringList items;
    for (int k = 0; k < 12; ++k)
        items.append(QStringLiteral("{title: 'Event %1', detail: 'Room %1', value: %2}").arg(k).arg(k * 8));
    return QStringLiteral("{family: 'large', width: 360, height: 376, appearance: 'dark', renderedAt: 1765972800000,"
                          " data: {items: {list: [%1]}}}")
        .arg(items.join(QLatin1Char(',')));
}

std::vector<double> drawTimes;

void BM_DrawSixtyLayers(benchmark::State& state) {
    WebPageHarness page(QSize(360, 376));
    if (!page.load(editor_page_probes::compiledPage(sixtyLayers()))) {
        state.SkipWithError("The page could not be loaded.");
        return;
    }
    const QString draw = QStringLiteral("(async () => { const start = performance.now();"
                                        " await window.renderWidget(%1); return performance.now() - start; })()")
                             .arg(drawW());
    for (auto _ : state) {
        const Result<QJsonValue> ms = page.probe(draw);
        if (!ms || !ms->isDouble()) {
            state.SkipWithError("The draw failed.");
            return;
        }
        drawTimes.push_back(ms->toDouble());
        state.SetIterationTime(ms->toDouble() / 1000);
    }
    state.counters["draws_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawSixtyLayers)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--lang=en-US");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    prepareWebEngine();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (!drawTimes.empty()) {
        std::sort(drawTimes.begin(), drawTimes.end());
        const double median = drawTimes[drawTimes.size() / 2];
        std::printf("median draw: %.1f ms, %.1f draws per second (budget 80 ms) %s\n", median, 1000 / median,
                    median <= 80 ? "ok" : "OVER BUDGET");
    }
    benchmark::Shutdown();
    return 0;
}
