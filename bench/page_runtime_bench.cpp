// Drawing a widget page with the editor runtime: 60 layers (fitted texts, a 12-row list, rings
// and gauges) over a compiled page in the off-screen web engine. Each iteration is one draw,
// timed inside the page, with the runtime's own split into steps. Budgets (medians): a full draw
// for new data 32 ms, one text's colour changed 6 ms, one text typed into (fitted again) 10 ms;
// a full draw with every text new (no fit known) is printed without a budget.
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
#include <map>
#include <string>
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

// The draw's W; `at` is the draw time in milliseconds and also changes the data, so a new one
// is new data that every layer is drawn again for.
QString drawW(qint64 at) {
    QStringList items;
    for (int k = 0; k < 12; ++k)
        items.append(QStringLiteral("{title: 'Event %1', detail: 'Room %1', value: %2}").arg(k).arg(k * 8));
    return QStringLiteral("{family: 'large', width: 360, height: 376, appearance: 'dark', renderedAt: %2,"
                          " data: {tick: %2, items: {list: [%1]}}}")
        .arg(items.join(QLatin1Char(',')))
        .arg(at);
}

constexpr qint64 firstDrawAt = 1765972800000;
const char* const steps[] = {"page", "build", "looks", "lists", "arcs", "fit", "layout"};

// The times of one kind of draw: the whole draw and its steps, in milliseconds.
struct Draws {
    std::vector<double> total;
    std::map<std::string, std::vector<double>> split;
};
std::map<std::string, Draws> measured;

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

WebPageHarness* sharedPage = nullptr;

// One page for every benchmark, loaded once.
WebPageHarness* loadedPage() {
    if (!sharedPage) {
        sharedPage = new WebPageHarness(QSize(360, 376));
        if (!sharedPage->load(editor_page_probes::compiledPage(sixtyLayers())))
            return nullptr;
        // The page keeps its document and the two edits ready, so only the hand-over and the
        // draw are timed.
        const Result<QJsonValue> ready = sharedPage->probe(QStringLiteral(
            "(() => { window.benchDoc = JSON.parse(new TextDecoder().decode(Uint8Array.from(atob("
            " document.getElementById('visual-editor-data').textContent.trim()), c => c.charCodeAt(0))));"
            " window.benchEdit = (id, change) => { const d = JSON.parse(JSON.stringify(window.benchDoc));"
            "  change(d.layers.find(L => L.id === id)); return btoa(JSON.stringify(d)); };"
            " return true; })()"));
        if (!ready)
            return nullptr;
    }
    return sharedPage;
}

// One kind of draw: statements run untimed before each draw (they see the draw's number `n` and
// may set `handOver`, a document to hand the runtime), whether each draw has new data (a new
// draw time), and the budget of its median (0: none).
struct DrawKind {
    const char* name;
    const char* prepare;
    bool newData;
    double budget;
};
const DrawKind kinds[] = {
    // The whole page drawn again for new data.
    {"full draw", "", true, 32},
    // The same with every text new, so no fit is known.
    {"full draw, every text new",
     "{ const d = JSON.parse(JSON.stringify(window.benchDoc));"
     " for (const L of d.layers) if (L.kind === 'text') L.text = n + ' ' + L.text;"
     " handOver = btoa(JSON.stringify(d)); }",
     true, 0},
    // One text's colour changed, a new colour every draw.
    {"colour edit",
     "handOver = window.benchEdit('t10', L => { L.style.color = {color: '#' +"
     " (0x203040 + n * 0x010203 % 0xDFCFBF).toString(16).toUpperCase()}; });",
     false, 6},
    // One fitted text typed into, a new text every draw, so it is fitted again.
    {"text edit", "handOver = window.benchEdit('t10', L => { L.text = 'Typed ' + n + ' ' + 'w'.repeat(n % 23); });",
     false, 10},
};

// Draws the kind's draws and records their in-page times. The first draws warm the page up and
// are not recorded.
void drawEach(benchmark::State& state, const DrawKind& kind) {
    WebPageHarness* page = loadedPage();
    if (!page) {
        state.SkipWithError("The page could not be loaded.");
        return;
    }
    Draws& draws = measured[kind.name];
    static qint64 at = firstDrawAt;
    const QString fixedW = drawW(firstDrawAt);
    const auto drawOnce = [&](int n, bool record) {
        const QString script =
            QStringLiteral("(async () => { const n = %1; let handOver = null; %2"
                           " const start = performance.now();"
                           " if (handOver) window.__veUpdate(handOver, '{}');"
                           " await window.renderWidget(%3); const drawn = performance.now();"
                           " document.getElementById('ve-layers').getBoundingClientRect();"
                           " return Object.assign({}, window.__veTimings, {draw: drawn - start,"
                           "   layout: performance.now() - drawn}); })()")
                .arg(n)
                .arg(QString::fromUtf8(kind.prepare), kind.newData ? drawW(++at) : fixedW);
        const Result<QJsonValue> times = page->probe(script);
        if (!times || !times->isObject())
            return -1.0;
        const QJsonObject split = times->toObject();
        if (record) {
            draws.total.push_back(split.value("draw").toDouble());
            for (const char* step : steps)
                draws.split[step].push_back(split.value(QLatin1String(step)).toDouble());
        }
        return split.value("draw").toDouble();
    };
    int n = 0;
    for (int k = 0; k < 5; ++k)
        drawOnce(n++, false);
    for (auto _ : state) {
        const double ms = drawOnce(n++, true);
        if (ms < 0) {
            state.SkipWithError("The draw failed.");
            return;
        }
        state.SetIterationTime(ms / 1000);
    }
    state.counters["draws_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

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
    for (const DrawKind& kind : kinds) {
        benchmark::RegisterBenchmark(kind.name, [&kind](benchmark::State& state) { drawEach(state, kind); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
    }
    benchmark::RunSpecifiedBenchmarks();
    // Medians of the recorded draws, timed inside the page; "layout" is the layout the engine
    // still had to do after the draw returned, not part of the draw's time.
    for (const DrawKind& kind : kinds) {
        const auto found = measured.find(kind.name);
        if (found == measured.end() || found->second.total.empty())
            continue;
        const double drawn = median(found->second.total);
        std::printf("%s: median %.1f ms over %zu draws", kind.name, drawn, found->second.total.size());
        if (kind.budget > 0)
            std::printf(" (budget %.0f ms) %s", kind.budget, drawn <= kind.budget ? "ok" : "OVER BUDGET");
        std::printf("\n  split:");
        for (const char* step : steps)
            std::printf(" %s %.2f", step, median(found->second.split[step]));
        std::printf(" ms\n");
    }
    delete sharedPage;
    benchmark::Shutdown();
    return 0;
}
