// The read-tracked redraw in the real engine, on a page that reads what its saved state says and
// sources that load by parts: reads covered at once, one reload, "*", reads of unknown sources,
// tracking off, a tap during a read, the pass limit and a failing redraw; with the small pieces
// of read tracking.
#include "WidgetDataKit/data_loading.h"
#include "tests/WidgetDataKit/fake_data_sources.h"
#include "tests/support/event_wait.h"
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/render/bridge_support.h"
#include "tests/widget/render/render_warnings.h"
#include "widget/data/application_data_hub.h"
#include "widget/pages/page_data_request.h"
#include "widget/pages/page_store.h"
#include "widget/render/bridge/page_context.h"
#include "widget/render/bridge/page_draw.h"
#include "widget/render/desktop/read_tracked_redraw.h"
#include "widget/renderstore/device_metrics.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

namespace read_tracked_redraw_test {

using namespace std::chrono_literals;
using PageResult = HTMLWidgetRenderer::PageResult;
using Keys = QSet<QString>;

// SetUp saves this text as a page of its own instead of drawing the fixture in place. The check is
// an EXPECT because ASSERT returns without a value and so fits only functions that return void.
QString trackedPageText() {
    QFile file(QStringLiteral(WIDGET_TEST_FIXTURES_DIR "/redraw/tracked.html"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

RenderJob jobFor(const QString& pageID) { return RenderJob{WidgetTarget{pageID, std::nullopt}, HTMLWidgetSize::small}; }

// No list and a list holding "*" both stand for the known sources as wholes, while an empty list
// means nothing was read. Otherwise a path is kept as written if the text before its first dot is
// exactly a known key: "weatherAt1.x" and ".weather" are dropped, and "health" alone is kept.
TEST(KnownReadPaths, KeepsWholePathsOfKnownSources) {
    const Keys known{"weather", "health"};
    const struct {
        std::optional<QStringList> read;
        Keys paths;
    } cases[] = {
        {std::nullopt, known},
        {QStringList{"*"}, known},
        {QStringList{"weather.temperature", "*"}, known},
        {QStringList{}, {}},
        {QStringList{"weather.temperature", "health.series.resting", "nowhere.x", "", "weatherAt1.x", ".weather",
                     "health"},
         {"weather.temperature", "health.series.resting", "health"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(knownReadPaths(c.read, known), c.paths) << c.read.value_or(QStringList{"(none)"}).join(',').toStdString();
}

TEST(ReadTrackingTexts, FieldsWithoutStatusAndSourceReadText) {
    EXPECT_EQ(fieldsWithoutStatus({"status", "value", "error", "unit"}), QStringList({"value", "unit"}));
    EXPECT_EQ(fieldsWithoutStatus(QStringList{"status", "a", "b"}.mid(3)), QStringList());

    const DataPartsMap parts{{"health", {"steps", "sleep"}}, {"weather", {}}};
    // Times are cut down to whole milliseconds, not rounded: 120700 µs reads 120ms and 999 µs
    // reads 0ms. A source outside the parts map gets no time, so device stays bare, and a source
    // with no parts gets no brackets.
    const QHash<QString, ContinuousClock::Duration> durations{
        {"health", std::chrono::microseconds(120700)}, {"weather", 999us}, {"device", 5ms}};
    const struct {
        const char* key;
        QHash<QString, ContinuousClock::Duration> durations;
        const char* text;
    } cases[] = {
        {"health", durations, "health(steps, sleep) 120ms"},
        {"health", {}, "health(steps, sleep)"},
        {"weather", durations, "weather 0ms"},
        {"weather", {}, "weather"},
        {"device", durations, "device"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sourceReadText(QString::fromLatin1(c.key), parts, c.durations), QLatin1String(c.text)) << c.text;
}

// A test runs prepare, useLoading, firstDraw and loop in that order. firstDraw needs the loading
// for its snapshot, and the loop goes on from the result, keys and data that firstDraw left. SetUp
// has already prepared once, so a test content with the default sources starts at useLoading.
class ReadTrackedRedraw : public ::testing::Test {
protected:
    void SetUp() override {
        HTMLWidgetRenderer::clearDataLoadings();
        prepare();
        const Result<WidgetPage> saved =
            WidgetPages::save(QStringLiteral("p-tracked"), QStringLiteral("Tracked"), trackedPageText());
        ASSERT_TRUE(saved) << saved.error().message.toStdString();
        page = *saved;
    }
    void TearDown() override {
        // Loadings are held in a static cache and could carry this test's sources into the next
        // one.
        HTMLWidgetRenderer::clearDataLoadings();
        hub.reset();
    }

    // Fresh sources, a fresh loading (from the shared cache when asked) and the page loaded anew.
    void prepare(std::chrono::milliseconds healthDelay = 0ms) {
        hub.reset();
        HTMLWidgetRenderer::clearDataLoadings();
        FakeOptions weatherOptions;
        weatherOptions.key = QStringLiteral("weather");
        weatherOptions.payload = QJsonObject{{"temperature", 21}};
        Fake weatherFake = makeFake(weatherOptions);
        // The counters are shared with the source, so a test can still follow its loads once the
        // source has gone into the hub. Each prepare makes new ones, which starts the counts
        // afresh for a table case.
        weather = weatherFake.counters;
        FakeOptions healthOptions;
        healthOptions.key = QStringLiteral("health");
        // Health can be read field by field, weather only as a whole. This is why the tests count
        // part loads and whole loads of health separately.
        healthOptions.loadsParts = true;
        healthOptions.partMaps = {"workouts", "series"};
        healthOptions.delay = healthDelay;
        healthOptions.payload = QJsonObject{{"steps", 5000}, {"series", QJsonObject{{"resting", 60}}}};
        Fake healthFake = makeFake(healthOptions);
        health = healthFake.counters;
        hub.emplace(WidgetDataHub({weatherFake.source, healthFake.source}, TimelinePolicy::application(), 8s));
        // The loop updates these, so a table case must not start from the values the previous case
        // left.
        keys.clear();
        reads.clear();
        dataTime = {};
    }
    void useLoading(bool shared) {
        // A loading from the cache may serve other draws as well, while the second branch makes
        // one for this test alone. The tap test rests on the difference: its read is cancelled
        // only with a loading of the second kind.
        loading = shared ? HTMLWidgetRenderer::dataLoadingForPage(page, true)
                         : WidgetPages::dataRequest(page).loading(WidgetDataContext{}, true);
    }
    // Loads the first keys, draws the page once with them and leaves the loop ready to run.
    void firstDraw(const QString& mode, const Keys& firstKeys) {
        // The page takes its mode from the saved state, so the state is stored before the page is
        // loaded and drawn.
        job.saveState(QString::fromUtf8(QJsonDocument(QJsonObject{{"mode", mode}}).toJson(QJsonDocument::Compact)));
        const Result<void> loaded = runTask(renderer.load(QUrl::fromLocalFile(page.fileURL)));
        ASSERT_TRUE(loaded) << loaded.error().message.toStdString();
        WidgetDataLoading::LoadedSnapshot read = runTask(loading->snapshot(QStringList(firstKeys.cbegin(), firstKeys.cend())));
        snapshot = read.snapshot;
        keys = read.loaded;
        data = snapshot.json;
        parts = dataPartsMap(page);
        const HTMLWidgetRenderer::PageContext context = HTMLWidgetRenderer::PageContext::forJob(
            renderedAt, std::nullopt, QStringLiteral("light"), job.family, points.width(), points.height(), metrics,
            RenderReason::app, std::nullopt);
        Result<PageResult> drawn = runTask(renderer.draw(context, job.loadState(), data, true, parts));
        ASSERT_TRUE(drawn) << drawn.error().message.toStdString();
        first = *drawn;
    }
    QCoro::Task<Result<PageResult>> loop(bool tracking = true) {
        // The loop works on these members themselves, so a test looks at keys, data, dataTime and
        // reads after it has ended. The fixture has to outlive the task.
        return drawUntilReadsCovered(
            first,
            pageContextRedraw(renderer, job, RenderReason::app, points, metrics, QStringLiteral("light"), renderedAt,
                              parts, data),
            tracking, loading, keys, renderer, page, QStringLiteral("render-key"), points, dataTime, snapshot, data,
            reads, job);
    }
    QJsonValue inPage(const QString& expression) {
        const Result<QString> text = evaluateInPage(renderer, expression);
        EXPECT_TRUE(text) << text.error().message.toStdString();
        // QJsonDocument takes only an array or an object at the top, so a bare value such as 5000
        // is wrapped as [5000] and taken out again. An empty text becomes [], whose item 0 is
        // undefined.
        return QJsonDocument::fromJson("[" + text.value_or(QString()).toUtf8() + "]").array().at(0);
    }

    TemporaryContainer container;
    HTMLWidgetRenderer renderer;
    std::optional<ScopedApplicationDataHub> hub;
    std::shared_ptr<FakeCounters> weather;
    std::shared_ptr<FakeCounters> health;
    WidgetPage page;
    const RenderJob job = jobFor("p-tracked");
    const QSizeF points{164, 164};
    const DeviceMetrics metrics;
    const Instant renderedAt = Instant::fromSecondsSince1970(1767225600);
    std::shared_ptr<WidgetDataLoading> loading;
    DataPartsMap parts;
    PageResult first;

    Keys keys;
    ContinuousClock::Duration dataTime{};
    WidgetDataSnapshot snapshot;
    QString data;
    Keys reads;
};

TEST_F(ReadTrackedRedraw, PartsMapHoldsTheSortedFieldsOfSourcesReadByParts) {
    // The fields were given as workouts, series and come back sorted. Weather is not read by
    // parts, so it is absent from the map, not present with an empty list.
    EXPECT_EQ(dataPartsMap(page), (DataPartsMap{{"health", {"series", "workouts"}}}));
    EXPECT_EQ(sortedPartFields(*WidgetPages::dataHub().source("health")), QStringList({"series", "workouts"}));
    EXPECT_EQ(sortedPartFields(*WidgetPages::dataHub().source("weather")), std::nullopt);
}

TEST_F(ReadTrackedRedraw, LoadsWhatTheDrawReadUntilItIsCovered) {
    // The draws include the first one. In "steps and weather" that draw reads health.steps, which
    // the loaded weather does not cover, so one part load and a second draw follow, and then both
    // reads are covered. "everything" adds health as a whole instead, which counts under
    // healthLoads and not partLoads.
    const struct {
        const char* mode;
        Keys firstKeys;
        bool tracking;
        int draws;
        Keys keys;
        Keys reads;
        int partLoads;
        int healthLoads;
    } cases[] = {
        {"weather", {"weather"}, true, 1, {"weather"}, {"weather"}, 0, 0},
        // A part of a source loaded whole needs nothing more.
        {"steps", {"health"}, true, 1, {"health"}, {"health.steps"}, 0, 1},
        {"steps and weather", {"weather"}, true, 2, {"weather", "health.steps"}, {"weather", "health.steps"}, 1, 0},
        // "*" stands for every source the loading can read.
        {"everything", {"weather"}, true, 2, {"weather", "health"}, {"weather", "health"}, 0, 1},
        {"unknown source", {"weather"}, true, 1, {"weather"}, {"weather"}, 0, 0},
        // Without tracking nothing loads, but the reads are kept.
        {"steps", {"weather"}, false, 1, {"weather"}, {"health.steps"}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        prepare();
        useLoading(false);
        firstDraw(QString::fromLatin1(c.mode), c.firstKeys);
        const QString firstData = data;
        const Result<PageResult> result = runTask(loop(c.tracking));
        ASSERT_TRUE(result) << result.error().message.toStdString();
        EXPECT_EQ(inPage("window.draws").toInt(), c.draws);
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(reads, c.reads);
        EXPECT_EQ(health->partLoads, c.partLoads);
        EXPECT_EQ(health->loads, c.healthLoads);
        EXPECT_EQ(data, snapshot.json);
        // When the first draw is enough, the loop must hand back its result untouched, with the
        // same data text and no data time.
        if (c.draws == 1) {
            EXPECT_EQ(*result, first);
            EXPECT_EQ(data, firstData);
            EXPECT_EQ(dataTime, ContinuousClock::Duration{});
        } else {
            EXPECT_GT(dataTime, ContinuousClock::Duration{});
        }
    }
}

TEST_F(ReadTrackedRedraw, TheRedrawDrawsTheNewDataWithAFreshContext) {
    // The delay gives the health load a known least duration, so dataTime can be checked against
    // 30 ms below.
    prepare(30ms);
    useLoading(false);
    firstDraw(QStringLiteral("steps and weather"), {"weather"});
    EXPECT_TRUE(inPage("window.seen.steps").isUndefined() || inPage("window.seen.steps").isNull());
    const Result<PageResult> result = runTask(loop());
    ASSERT_TRUE(result) << result.error().message.toStdString();
    EXPECT_EQ(inPage("window.seen.steps").toInt(), 5000);
    EXPECT_EQ(inPage("window.seen.temperature").toInt(), 21);
    EXPECT_GE(dataTime, ContinuousClock::Duration(30ms));
    EXPECT_EQ(health->lastParts(), Keys({"steps"}));
    EXPECT_EQ(result->read, QStringList({"health.steps", "weather"}));
}

TEST_F(ReadTrackedRedraw, AFailingRedrawEndsTheLoopWithItsError) {
    useLoading(false);
    firstDraw(QStringLiteral("steps, then fail"), {"weather"});
    const Result<PageResult> result = runTask(loop());
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().message.contains(QStringLiteral("second draw failed"))) << result.error().message.toStdString();
    // The pass that loaded kept its values.
    EXPECT_EQ(keys, Keys({"weather", "health.steps"}));
    // The reads are handed out when the loop ends with a result, so a failed redraw leaves them
    // empty even though its keys were kept.
    EXPECT_TRUE(reads.isEmpty());
}

TEST_F(ReadTrackedRedraw, StopsAfterThePassLimitWithTheLastResult) {
    useLoading(false);
    firstDraw(QStringLiteral("a new part every draw"), {"weather"});
    const RenderWarnings warnings;
    const Result<PageResult> result = runTask(loop());
    ASSERT_TRUE(result) << result.error().message.toStdString();
    // The limit is 10, and each draw reads one part not yet loaded. The first draw and ten redraws
    // make 11 draws, with ten part loads between them. The last draw reads p11, which is no longer
    // loaded but is still reported in the result and in reads.
    EXPECT_EQ(inPage("window.draws").toInt(), readTrackedPassLimit + 1);
    EXPECT_EQ(result->read, QStringList({"health.p11"}));
    EXPECT_EQ(reads, Keys({"health.p11"}));
    EXPECT_EQ(health->partLoads, readTrackedPassLimit);
    ASSERT_EQ(warnings.lines().size(), 1);
    EXPECT_TRUE(warnings.lines().first().contains(QStringLiteral("after 10 passes")))
        << warnings.lines().first().toStdString();
}

TEST_F(ReadTrackedRedraw, ATapForTheJobDuringAReadMakesTheDrawGiveWay) {
    const RenderJob other = jobFor("p-other");
    const struct {
        const char* name;
        bool sharedLoading;
        bool tapFirst;
        RenderJob tapped;
        bool givesWay;
        int cancelled;
        int partLoads;
    } cases[] = {
        // The shared cache still hands the loading to other draws: its loads go on.
        {"tap during the read, shared loading", true, false, job, true, 0, 1},
        {"tap during the read, own loading", false, false, job, true, 1, 1},
        {"tap waiting already", false, true, job, true, 0, 0},
        {"tap on another widget", false, false, other, false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The long delay keeps the health read open while the tap arrives.
        prepare(400ms);
        useLoading(c.sharedLoading);
        firstDraw(QStringLiteral("steps"), {"weather"});
        // Cleared so that a value found after the loop was set by the loop.
        renderer.renderLoaded.reset();

        // The drawing holds the turn, so the tap asked for below has to wait. Its task is only
        // stored for now: running it to its end before finishTurn would block for good.
        runTask(renderer.takeTurn(false, std::nullopt));
        std::optional<QCoro::Task<void>> tap;
        if (c.tapFirst)
            tap.emplace(renderer.takeTurn(true, c.tapped));
        QCoro::Task<Result<PageResult>> drawing = loop();
        if (!c.tapFirst) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return health->partLoads > 0; }, kEventWaitMs));
            tap.emplace(renderer.takeTurn(true, c.tapped));
        }
        const Result<PageResult> result = runTask(std::move(drawing));
        if (c.givesWay) {
            ASSERT_FALSE(result);
            EXPECT_TRUE(HTMLWidgetRenderer::SteppedAside::matches(result.error()));
            EXPECT_EQ(renderer.renderLoaded,
                      (HTMLWidgetRenderer::RenderLoaded{QUrl::fromLocalFile(page.fileURL), "render-key", points}));
            // A draw that gives way does not take over the part it was waiting for, even where the
            // shared loading finishes reading it. The keys stay as the first draw left them.
            EXPECT_EQ(keys, Keys({"weather"}));
            EXPECT_TRUE(reads.isEmpty());
        } else {
            ASSERT_TRUE(result) << result.error().message.toStdString();
            EXPECT_EQ(reads, Keys({"health.steps"}));
            EXPECT_FALSE(renderer.renderLoaded);
        }
        // Every load that started has ended, cancelled or not.
        ASSERT_TRUE(QTest::qWaitFor([&] { return health->endedLoads == health->loads + health->partLoads; }, kEventWaitMs));
        EXPECT_EQ(health->cancelledLoads, c.cancelled);
        EXPECT_EQ(health->partLoads, c.partLoads);

        // The tap takes the turn next.
        renderer.finishTurn();
        // Handing the turn on is what lets the tap's task end. The tap then holds the turn itself,
        // so a second finishTurn is needed before the renderer stops counting as rendering.
        runTask(std::move(*tap));
        renderer.finishTurn();
        EXPECT_FALSE(renderer.rendering());
    }
}

}  // namespace read_tracked_redraw_test
