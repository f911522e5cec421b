// Drawing render jobs in the real engine, on pages saved in a temporary container and a fake
// source whose snapshots carry moments: target and job order, a missing page, variants, stored
// and hostile display sizes, quick renders, repeated and changing moments, both appearances,
// a see-through page with frost, ve- taps (memo, giving way), a tap at each checkpoint and a
// failing encoding. The manifests and pictures are copied to <build>/test-pictures/render-jobs.
#include "WidgetDataKit/data_loading.h"
#include "platform/appearance/system_appearance.h"
#include "platform/defaults/defaults_store.h"
#include "platform/foundation/shared_container.h"
#include "tests/WidgetDataKit/fake_data_sources.h"
#include "tests/support/event_wait.h"
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/render/bridge_support.h"
#include "widget/data/application_data_hub.h"
#include "widget/pages/page_store.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/render/bridge/page_draw.h"
#include "widget/render/bridge/render_reason.h"
#include "widget/render/desktop/render_input_key.h"
#include "widget/render/desktop/render_jobs.h"
#include "widget/render/desktop/render_output.h"
#include "widget/renderstore/device_metrics.h"
#include "widget/renderstore/picture_encoding.h"
#include "widget/renderstore/refresh_log.h"
#include "widget/renderstore/render_manifest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace render_jobs_test {

using namespace std::chrono_literals;
using Output = HTMLWidgetRenderer::Output;
using Outputs = QList<Output>;

// W.data.weather.mode picks what changes between moments and appearances; every draw's context
// is kept in window.contexts.
constexpr char kPage[] = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><style>
  html, body { margin: 0; height: 100%; font: 700 22px sans-serif; }
  body.light { background: #F2F2F7; color: #1C1C1E; }
  body.dark { background: #1C1C1E; color: #F2F2F7; }
  body.clear { background: transparent; }
  #label { position: absolute; left: 12px; bottom: 12px; }
  #hidden { display: none; }
  #tap { position: absolute; top: 8px; width: 60px; height: 30px; }
  .frosted { position: absolute; left: 70px; top: 10px; width: 70px; height: 50px; border-radius: 12px;
             background: rgba(255, 255, 255, 0.35); }
  body.masked .frosted { background: #000000; }
  body.masked #label { visibility: hidden; }
</style></head><body>
<script type="application/json" id="widget-manifest">{"sources":["weather"],"variants":[{"id":"x","title":"X"},{"id":"y","title":"Y"}]}</script>
<div id="ve-layers"><div id="label"></div><div id="hidden"></div><div id="tap"></div><div id="cards"></div></div>
<script>
window.__vePrepareFonts = async function (W) {};
window.contexts = [];
window.__veFrostMask = function (on) {
  const count = document.querySelectorAll('[data-ve-frost]').length;
  if (on && count === 0) return 0;
  document.body.classList.toggle('masked', on);
  return count;
};
window.renderWidget = function (W) {
  window.contexts.push({ appearance: W.appearance, action: W.action === undefined ? null : W.action,
                         variant: W.variant === undefined ? null : W.variant, renderedAt: W.renderedAt,
                         reason: W.reason, state: JSON.stringify(W.state) });
  if (W.state.quiet) { window.WIDGET_STATE = W.state; return; }
  const taps = Array.isArray(W.state.taps) ? W.state.taps.slice() : [];
  if (W.action) taps.push(W.action);
  window.WIDGET_STATE = { taps: taps };
  const look = W.data.weather || {};
  const mode = look.mode || 'timeline';
  // Without the layers element the draw reports neither unchanged nor sameAsOther.
  document.querySelector('#ve-layers, #layers').id = mode === 'no report' ? 'layers' : 've-layers';
  const moment = new Date(W.renderedAt).toISOString().slice(11, 16);
  document.body.className = mode === 'one look' ? 'light' : W.appearance;
  if (mode === 'frost') document.body.classList.add('clear');
  document.getElementById('label').textContent = mode === 'timeline' || mode === 'frost' ? moment : 'Today';
  document.getElementById('hidden').textContent = mode === 'hidden change' ? moment : '';
  const tap = document.getElementById('tap');
  tap.setAttribute('data-action', mode === 'action change' ? 'open-' + moment : 'open');
  tap.style.left = mode === 'frame change' ? (8 + window.contexts.length) + 'px' : '8px';
  const cards = document.getElementById('cards');
  cards.replaceChildren();
  if (mode === 'frost') {
    const card = document.createElement('div');
    card.className = 'frosted';
    card.setAttribute('data-ve-frost', '');
    cards.appendChild(card);
    window.__veSeeThrough = { light: { color: '#DCE6F0' }, dark: { color: '#1C2A3A' } };
  } else {
    window.__veSeeThrough = undefined;
  }
};
</script></body></html>
)HTML";

// The variant is taken by value and moved into the target, so callers can leave it out or pass a
// temporary.
RenderJob jobOf(const QString& pageID, HTMLWidgetSize family, std::optional<QString> variant = std::nullopt) {
    return RenderJob{WidgetTarget{pageID, std::move(variant)}, family};
}

// Reads back what the page recorded of its draws. The page returns a string that itself holds
// JSON, and evaluateInPage gives that string as JSON text, so it is decoded twice. The brackets
// make it an array, since a document's top level has to be an array or object. If the evaluation
// fails, the test is marked failed and an empty list comes back.
QJsonArray pageContexts(HTMLWidgetRenderer& renderer) {
    const Result<QString> text = evaluateInPage(renderer, QStringLiteral("JSON.stringify(window.contexts)"));
    EXPECT_TRUE(text) << text.error().message.toStdString();
    const QJsonDocument outer = QJsonDocument::fromJson("[" + text.value_or(QStringLiteral("\"[]\"")).toUtf8() + "]");
    return QJsonDocument::fromJson(outer.array().at(0).toString().toUtf8()).array();
}

// Calls renderJobs directly instead of through renderInstalled, so the fixture takes the turn
// itself in SetUp and holds it for the whole test. Tests that queue a tap rely on that: the tap
// waits until they finish the turn.
class RenderJobs : public ::testing::Test {
protected:
    void SetUp() override {
        SystemAppearance::setOverrideForTesting(QStringLiteral("light"));
        DeviceMetricsTesting::useScreen(QSizeF(1512, 982), 2);
        // The memo is shared by the whole process, so a ve- tap of an earlier test could otherwise
        // start loads here.
        RenderJobsTesting::clearTapReadMemo();
        // The loading clock stands still: a page's shared loading stays fresh however slowly the
        // draws of one batch run.
        HTMLWidgetRenderer::setDataLoadingClockForTesting([] { return ContinuousClock::Duration(1000s); });
        useSource(QStringLiteral("timeline"), 2);
        // Both pages have the same text, hence the same digest and the same data request. Tests
        // use this to see one loading serve two pages.
        for (const char* id : {"p-alpha", "p-beta"}) {
            const Result<WidgetPage> saved = WidgetPages::save(QString::fromLatin1(id), QStringLiteral("Page"), kPage);
            ASSERT_TRUE(saved) << saved.error().message.toStdString();
        }
        page = *WidgetPages::pageWithID(QStringLiteral("p-alpha"));
        // Nobody else holds the turn yet, so this returns at once.
        runTask(renderer.takeTurn(false, std::nullopt));
    }
    void TearDown() override {
        renderer.finishTurn();
        // The encoder hook is global and may refer to locals of the test that set it, so it must
        // not outlast the test.
        RenderJobsTesting::setLookEncoder({});
        RenderJobsTesting::clearTapReadMemo();
        // Loadings go before the hub they read from, and the clock is given back after them.
        HTMLWidgetRenderer::clearDataLoadings();
        HTMLWidgetRenderer::setDataLoadingClockForTesting(nullptr);
        hub.reset();
        DeviceMetricsTesting::reset();
        SystemAppearance::setOverrideForTesting(std::nullopt);
    }

    // A weather source in the given mode whose timeline holds `later` moments an hour apart.
    void useSource(const QString& mode, int later, std::chrono::milliseconds delay = 0ms) {
        // Both steps are needed: a new hub alone would leave a cached loading that still answers
        // with the old mode.
        hub.reset();
        HTMLWidgetRenderer::clearDataLoadings();
        FakeOptions options;
        options.key = QStringLiteral("weather");
        options.payload = QJsonObject{{"mode", mode}};
        options.delay = delay;
        const Instant now = Instant::now();
        // With later at 2 the moments lie one and two hours ahead. The present moment is drawn as
        // well, so such a timeline gives up to three entries.
        for (int hour = 1; hour <= later; ++hour)
            options.moments.append(now.addingSeconds(3600.0 * hour));
        Fake fake = makeFake(options);
        // Counts the loads of this source alone; each call of useSource brings new counters.
        weather = fake.counters;
        hub.emplace(WidgetDataHub({fake.source}, TimelinePolicy({}, 86400, false, 18), 8s));
    }
    Result<Outputs> render(RenderReason reason, const QList<RenderJob>& jobs, std::optional<QString> action = {},
                           bool quick = false) {
        // The last argument is the time the request waited for its turn. It appears as "waited 3"
        // in the step text of a tap.
        return runTask(renderer.renderJobs(reason, std::move(action), quick, jobs, 3ms));
    }
    static std::optional<RenderManifest> manifestOf(const RenderJob& job) { return RenderManifest::load(job); }
    // Lists manifests and pictures alike, sorted by name, and gives an empty list when the folder
    // does not exist.
    QStringList filesOf(const QString& pageID) const {
        return QDir(container.path("Renders/" + pageID)).entryList(QDir::Files, QDir::Name);
    }
    // The page's render folder as <build>/test-pictures/render-jobs/<name>, for a look.
    void copyRenders(const QString& pageID, const QString& name) const {
        const QString out = QStringLiteral(WIDGET_TEST_PICTURES_DIR "/render-jobs/") + name;
        // QFile::copy does not replace an existing file, so pictures of an earlier run have to go
        // first.
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        for (const QString& file : filesOf(pageID))
            QFile::copy(container.path("Renders/" + pageID + "/" + file), out + "/" + file);
    }
    QByteArray bytesOf(const QString& relative) const {
        QFile file(container.path(relative));
        // A file that cannot be opened gives no bytes. The picture read from them is then null,
        // and the size check fails.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TemporaryContainer container;
    // One renderer serves all renders of a test. The loaded page stays in it between calls, which
    // is why window.contexts can grow over several renders.
    HTMLWidgetRenderer renderer;
    std::optional<ScopedApplicationDataHub> hub;
    std::shared_ptr<FakeCounters> weather;
    WidgetPage page;
};

TEST(StepReadText, NamesSourcesFieldsAndLoadTimes) {
    // The time is 120.7 ms and the text says 120ms: it is cut to whole milliseconds, where
    // rounding would give 121.
    const QHash<QString, ContinuousClock::Duration> took{{"health", std::chrono::microseconds(120700)}};
    EXPECT_EQ(stepReadText({}, took), QStringLiteral("read no data"));
    // The status field is left out of the brackets, and weather has no time because none was
    // measured for it.
    EXPECT_EQ(stepReadText({"health.status", "health.steps", "weather"}, took),
              QStringLiteral("read health(steps) 120ms, weather"));
    // With error and status alone no field is left to name, so the brackets go as well.
    EXPECT_EQ(stepReadText({"health.error", "health.status"}, took), QStringLiteral("read health 120ms"));
}

// The limit is tested before an insertion, so the memo can hold 201 keys for a while. Keys 0 to
// 199 make 200, key 200 still goes in, and the next insertion empties the memo first.
TEST(TapReadMemo, EmptiesBeforeAnInsertionAt201Keys) {
    RenderJobsTesting::clearTapReadMemo();
    for (int key = 0; key < 200; ++key)
        RenderJobsTesting::insertIntoTapReadMemo(QString::number(key), {});
    RenderJobsTesting::insertIntoTapReadMemo(QStringLiteral("200"), {});
    EXPECT_EQ(RenderJobsTesting::tapReadMemo().size(), 201);
    // Key 5 is already there, but the memo is emptied all the same, and this one entry is left.
    RenderJobsTesting::insertIntoTapReadMemo(QStringLiteral("5"), {"weather"});
    EXPECT_EQ(RenderJobsTesting::tapReadMemo().size(), 1);
    EXPECT_EQ(RenderJobsTesting::tapReadMemo().value(QStringLiteral("5")), QSet<QString>({"weather"}));
    // This test has no fixture to clear the memo after it.
    RenderJobsTesting::clearTapReadMemo();
}

// The jobs are grouped by target before drawing: the fourth job belongs to the first target, so
// alpha's medium comes before beta's small. The target without a page leaves a log line and the
// call still succeeds.
TEST_F(RenderJobs, DrawsTargetsInTheOrderOfTheirFirstJobAndSkipsAMissingPage) {
    const QList<RenderJob> jobs{jobOf("p-alpha", HTMLWidgetSize::small), jobOf("p-beta", HTMLWidgetSize::small),
                                jobOf("p-gone", HTMLWidgetSize::small, QStringLiteral("a")),
                                jobOf("p-alpha", HTMLWidgetSize::medium)};
    // An empty list of jobs is a success with no outputs.
    EXPECT_EQ(render(RenderReason::app, {})->size(), 0);
    const Result<Outputs> outputs = render(RenderReason::pageEdit, jobs);
    ASSERT_TRUE(outputs) << outputs.error().message.toStdString();
    QStringList ids;
    for (const Output& output : *outputs)
        ids.append(output.id());
    EXPECT_EQ(ids, QStringList({"p-alpha/small", "p-alpha/medium", "p-beta/small"}));
    EXPECT_TRUE(readRefreshLog().first().endsWith(QStringLiteral("p-gone~a: page no longer exists")));
    // Both pages ask for the same data: the shared loading loads it once.
    EXPECT_EQ(weather->loads, 1);

    const Output& medium = outputs->at(1);
    EXPECT_EQ(medium.points, QSizeF(344, 164));
    // Twice the size in points, as the screen has scale 2: 344 by 164 becomes 688 by 328.
    EXPECT_EQ(medium.pixels, QSizeF(688, 328));
    EXPECT_EQ(medium.sizeSource, QStringLiteral("fallback table"));
    // The present moment and the two later ones, each with another time in its label.
    EXPECT_EQ(medium.entries, 3);
    // The tap element is the one element of the page with an action.
    EXPECT_EQ(medium.hotspots, 1);
    EXPECT_EQ(medium.reads, QStringList({"weather"}));
    // A page edit carries no step text here; the tap tests below check theirs.
    EXPECT_EQ(medium.steps, QString());

    // One run id names every picture of the call.
    const std::optional<RenderManifest> small = manifestOf(jobs.at(0));
    const std::optional<RenderManifest> mediumManifest = manifestOf(jobs.at(3));
    ASSERT_TRUE(small && mediumManifest);
    // Cut at the dashes, the name is "Renders/p", "alpha/page", "small", the run id, "0.png", so
    // the id is part 3. This holds because the page id has exactly one dash.
    const QString runID = small->entries.at(0).imageFile.section('-', 3, 3);
    EXPECT_EQ(runID.size(), 8);
    EXPECT_EQ(small->entries.at(0).imageFile, "Renders/p-alpha/page-small-" + runID + "-0.png");
    EXPECT_EQ(mediumManifest->entries.at(2).imageFile, "Renders/p-alpha/page-medium-" + runID + "-2.png");
    // The picture of the other look has an "o" after the run id and the same moment number.
    EXPECT_EQ(mediumManifest->entries.at(2).other->imageFile, "Renders/p-alpha/page-medium-" + runID + "o-2.png");
    EXPECT_EQ(mediumManifest->complete, true);
    EXPECT_EQ(mediumManifest->reads, QStringList({"weather"}));
    // The page key is an input key with empty data and empty state, so it stays the same when
    // those two change. Page text, size, device measurements and locale still count.
    EXPECT_EQ(mediumManifest->pageKey, renderInputKey(jobs.at(3), DeviceMetrics::current(),
                                                      shortSHA256Hex(QString::fromUtf8(kPage)), QString(), 344, 164,
                                                      QString()));

    // A later call names its pictures anew.
    ASSERT_TRUE(render(RenderReason::app, {jobs.at(0)}));
    EXPECT_NE(manifestOf(jobs.at(0))->entries.at(0).imageFile, small->entries.at(0).imageFile);

    // The manifests and pictures, for a look.
    copyRenders(QStringLiteral("p-alpha"), QStringLiteral("timeline"));
}

// Checks pixels as well as names, since two files with different names could still show the same
// look.
TEST_F(RenderJobs, BothAppearancesDifferWhereThePageDoes) {
    const RenderJob job = jobOf("p-alpha", HTMLWidgetSize::medium);
    ASSERT_TRUE(render(RenderReason::app, {job}));
    const std::optional<RenderManifest> manifest = manifestOf(job);
    ASSERT_TRUE(manifest);
    for (const RenderEntry& entry : manifest->entries) {
        EXPECT_EQ(entry.appearance, QStringLiteral("light"));
        ASSERT_TRUE(entry.other);
        EXPECT_NE(entry.other->imageFile, entry.imageFile);
        // The layout is the same in both looks, so the tap areas have to agree.
        EXPECT_EQ(entry.other->hotspots, entry.hotspots);
        const QImage light = QImage::fromData(bytesOf(entry.imageFile));
        const QImage dark = QImage::fromData(bytesOf(entry.other->imageFile));
        EXPECT_EQ(light.size(), QSize(688, 328));
        // At scale 2 this pixel lies 2 points from the corner, outside the tap area that starts at
        // 8 points, so it shows plain background. Its gray is about 242 in the light look and 28
        // in the dark one.
        EXPECT_GT(qGray(light.pixel(4, 4)), 200) << entry.imageFile.toStdString();
        EXPECT_LT(qGray(dark.pixel(4, 4)), 60) << entry.other->imageFile.toStdString();
    }
    // The other look is drawn dark and without the action; every moment's date reaches the page.
    const QJsonArray contexts = pageContexts(renderer);
    // Three moments with two looks each. The looks of one moment follow each other, so index 0 is
    // light and index 1 dark.
    ASSERT_EQ(contexts.size(), 6);
    EXPECT_EQ(contexts.at(1)[QStringLiteral("appearance")].toString(), QStringLiteral("dark"));
    // The job names no variant, and the page is given x, the first variant in its manifest.
    EXPECT_EQ(contexts.at(0)[QStringLiteral("variant")].toString(), QStringLiteral("x"));
    EXPECT_EQ(contexts.at(0)[QStringLiteral("reason")].toString(), QStringLiteral("app"));

    // A dark device draws the other look light.
    SystemAppearance::setOverrideForTesting(QStringLiteral("dark"));
    ASSERT_TRUE(render(RenderReason::app, {job}));
    // The entry itself takes the device's appearance and the other look is the opposite one, so
    // neither is tied to light or dark.
    EXPECT_EQ(manifestOf(job)->entries.at(0).appearance, QStringLiteral("dark"));
    EXPECT_EQ(pageContexts(renderer).last()[QStringLiteral("appearance")].toString(), QStringLiteral("light"));
}

// In mode "one look" the page draws light for both appearances. In mode "no report" its body does
// follow the appearance, but without the layers element the draw gives no answer, and that counts
// as the same look.
TEST_F(RenderJobs, TheOtherLookIsTheFirstWhenThePageSaysSoOrSaysNothing) {
    const struct {
        const char* mode;
        bool same;
    } cases[] = {{"timeline", false}, {"one look", true}, {"no report", true}};
    const RenderJob job = jobOf("p-alpha", HTMLWidgetSize::small);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // No later moments, so there is one entry to check.
        useSource(QString::fromLatin1(c.mode), 0);
        const Result<Outputs> outputs = render(RenderReason::tap, {job}, QStringLiteral("open"), true);
        ASSERT_TRUE(outputs) << outputs.error().message.toStdString();
        const std::optional<RenderManifest> manifest = manifestOf(job);
        ASSERT_TRUE(manifest);
        const RenderEntry& entry = manifest->entries.at(0);
        // When the looks are the same, the entry's other side names the first picture and no
        // second one is written.
        EXPECT_EQ(entry.other->imageFile == entry.imageFile, c.same);
        EXPECT_EQ(entry.other->hotspots, entry.hotspots);
        EXPECT_EQ(outputs->at(0).steps.contains(QStringLiteral("other look the same")), c.same);
        const QStringList files = manifest->pictureFiles();
        // Counted as a set, so a picture named by both looks counts once.
        EXPECT_EQ(QSet<QString>(files.cbegin(), files.cend()).size(), c.same ? 1 : 2);
    }
}

// A moment is dropped when it would show nothing new. This is tested twice: before the pictures,
// from what the page says about its own change, and after them, by comparing pictures and actions.
TEST_F(RenderJobs, RepeatedMomentsAreDroppedAndChangedOnesKept) {
    const struct {
        const char* mode;
        // How many of the three drawn moments are left in the manifest.
        int entries;
    } cases[] = {
        {"timeline", 3},
        // Unchanged in both looks: dropped before any picture.
        {"repeat", 1},
        // Changed page, same pictures and actions: dropped after the pictures.
        {"hidden change", 1},
        {"frame change", 1},
        {"action change", 3},
    };
    const RenderJob job = jobOf("p-alpha", HTMLWidgetSize::small);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // In "hidden change" the text of an undisplayed element differs. In "frame change" the
        // empty tap element moves, which shows in no pixel and leaves its action alone. In "action
        // change" the pictures are equal but the action holds the time, so dropping a moment would
        // leave a wrong action in place.
        useSource(QString::fromLatin1(c.mode), 2);
        const Result<Outputs> outputs = render(RenderReason::dataChange, {job});
        ASSERT_TRUE(outputs) << outputs.error().message.toStdString();
        EXPECT_EQ(outputs->at(0).entries, c.entries);
        const std::optional<RenderManifest> manifest = manifestOf(job);
        ASSERT_TRUE(manifest);
        EXPECT_EQ(manifest->entries.size(), c.entries);
        // Each kept entry has a light and a dark picture.
        EXPECT_EQ(manifest->pictureFiles().size(), 2 * c.entries);
        // The first entry is always the first moment.
        EXPECT_LE(std::abs(manifest->entries.at(0).date.secondsSince(manifest->renderedAt)), 5.0);
    }
}

// The timeline from SetUp still has two later moments, and a quick render leaves them out. It
// therefore marks its manifest as not complete.
TEST_F(RenderJobs, QuickRendersDrawThePresentMomentOnly) {
    const RenderJob job = jobOf("p-alpha", HTMLWidgetSize::small);
    const Result<Outputs> outputs = render(RenderReason::tap, {job}, QStringLiteral("open"), true);
    ASSERT_TRUE(outputs) << outputs.error().message.toStdString();
    const std::optional<RenderManifest> manifest = manifestOf(job);
    ASSERT_TRUE(manifest);
    ASSERT_EQ(manifest->entries.size(), 1);
    EXPECT_EQ(manifest->entries.at(0).date, manifest->renderedAt);
    EXPECT_EQ(manifest->complete, false);
    // The tap's action is stored once, by the first look.
    EXPECT_EQ(job.loadState(), QStringLiteral(R"({"taps":["open"]})"));
    const QJsonArray contexts = pageContexts(renderer);
    EXPECT_EQ(contexts.at(0)[QStringLiteral("action")].toString(), QStringLiteral("open"));
    EXPECT_TRUE(contexts.at(1)[QStringLiteral("action")].isNull());
    // The second look gets the state that the first one left, so it shows the result of the tap
    // although it has no action.
    EXPECT_EQ(contexts.at(1)[QStringLiteral("state")].toString(), QStringLiteral(R"({"taps":["open"]})"));
    // The step text of a tap.
    const QString steps = outputs->at(0).steps;
    EXPECT_TRUE(steps.startsWith(QStringLiteral("read weather"))) << steps.toStdString();
    // Every time varies from run to run except the wait, which is the 3 ms that render passes in.
    const QRegularExpression lines(QStringLiteral(
        R"(^read weather \d+ms · waited 3, load \d+, draw \d+, picture \d+, \(snapshot [^()]*, clear false\), )"
        R"(other look \d+, png \d+, save \d+$)"));
    EXPECT_TRUE(lines.match(steps).hasMatch()) << steps.toStdString();
}

// The page's own record of draws shows whether it was loaded again: loading empties
// window.contexts, while a kept page adds to it.
TEST_F(RenderJobs, ThePageStaysLoadedForTheSamePageAndSize) {
    useSource(QStringLiteral("repeat"), 0);
    const RenderJob small = jobOf("p-alpha", HTMLWidgetSize::small);
    ASSERT_TRUE(render(RenderReason::app, {small}));
    const qsizetype once = pageContexts(renderer).size();
    ASSERT_TRUE(render(RenderReason::app, {small}));
    // The same page at the same size: not loaded again, so the page's own record goes on.
    EXPECT_EQ(pageContexts(renderer).size(), 2 * once);
    ASSERT_TRUE(renderer.renderLoaded);
    // The loaded page is known by the digest of its text, so an edited page would not be taken for
    // the one already loaded.
    EXPECT_EQ(renderer.renderLoaded->key, shortSHA256Hex(QString::fromUtf8(kPage)));
    ASSERT_TRUE(render(RenderReason::app, {jobOf("p-alpha", HTMLWidgetSize::medium)}));
    // The new size loads the page again, and the record starts over with the draws of this one
    // render.
    EXPECT_EQ(pageContexts(renderer).size(), once);
}

// The full render draws both looks and finds them the same. The tap then takes this from the
// stored manifest and saves itself the second draw.
TEST_F(RenderJobs, ATapSkipsTheOtherLookWhenTheStoredManifestShowsOnePicture) {
    useSource(QStringLiteral("one look"), 0);
    const RenderJob job = jobOf("p-alpha", HTMLWidgetSize::small);
    ASSERT_TRUE(render(RenderReason::app, {job}));
    const std::optional<RenderManifest> first = manifestOf(job);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->entries.at(0).other->imageFile, first->entries.at(0).imageFile);
    const int drawsBefore = int(pageContexts(renderer).size());

    const Result<Outputs> tapped = render(RenderReason::tap, {job}, QStringLiteral("open"), true);
    ASSERT_TRUE(tapped);
    // One more draw and not two, so the same page is still loaded and the other look was not drawn
    // at all.
    EXPECT_EQ(pageContexts(renderer).size(), drawsBefore + 1);
    EXPECT_TRUE(tapped->at(0).steps.contains(QStringLiteral("other look the same"))) << tapped->at(0).steps.toStdString();
    EXPECT_EQ(manifestOf(job)->entries.at(0).other->imageFile, manifestOf(job)->entries.at(0).imageFile);
}

// A job without a variant is called "page" in file names, while the page is told its first
// variant, x. The variant a is not in the page's manifest and still goes unchanged into both the
// file name and the context.
TEST_F(RenderJobs, VariantsNameFilesAndTheDrawVariantOnlyTheContext) {
    const RenderJob plain = jobOf("p-alpha", HTMLWidgetSize::small);
    const RenderJob withA = jobOf("p-alpha", HTMLWidgetSize::small, QStringLiteral("a"));
    useSource(QStringLiteral("repeat"), 0);
    const Result<Outputs> outputs = render(RenderReason::app, {plain, withA});
    ASSERT_TRUE(outputs) << outputs.error().message.toStdString();
    EXPECT_TRUE(manifestOf(plain)->entries.at(0).imageFile.startsWith(QStringLiteral("Renders/p-alpha/page-small-")));
    EXPECT_TRUE(manifestOf(withA)->entries.at(0).imageFile.startsWith(QStringLiteral("Renders/p-alpha/a-small-")));
    EXPECT_TRUE(QFileInfo::exists(container.path("Renders/p-alpha/a-small.json")));
    const QJsonArray contexts = pageContexts(renderer);
    // The first context is from the plain job and the last from the variant, so the loaded page
    // served both targets. A reload in between would have removed the first.
    EXPECT_EQ(contexts.first()[QStringLiteral("variant")].toString(), QStringLiteral("x"));
    EXPECT_EQ(contexts.last()[QStringLiteral("variant")].toString(), QStringLiteral("a"));
    // States keep the job's own names.
    EXPECT_EQ(plain.loadState(), QStringLiteral(R"({"taps":[]})"));
}

// A stored size counts when it is an array with two numbers above zero and at most 2048: 2048 is
// used and 2049 is not. Anything else falls back to the table, as if nothing were stored.
TEST_F(RenderJobs, StoredSizesAreUsedOnlyWhenUsable) {
    const DefaultsStore suite = DefaultsStore::shared();
    const struct {
        QJsonValue stored;
        QSizeF points;
        const char* source;
    } cases[] = {
        {QJsonArray{300, 150.5}, QSizeF(300, 150.5), "reported by widget"},
        {QJsonArray{2048, 1}, QSizeF(2048, 1), "reported by widget"},
        {QJsonArray{2049, 150}, QSizeF(344, 164), "fallback table"},
        {QJsonArray{0, 150}, QSizeF(344, 164), "fallback table"},
        {QJsonArray{-5, 150}, QSizeF(344, 164), "fallback table"},
        {QJsonArray{1e300, 150}, QSizeF(344, 164), "fallback table"},
        {QJsonArray{"300", 150}, QSizeF(344, 164), "fallback table"},
        {QJsonArray{300}, QSizeF(344, 164), "fallback table"},
    };
    useSource(QStringLiteral("repeat"), 0);
    const RenderJob job = jobOf("p-alpha", HTMLWidgetSize::medium);
    for (const auto& c : cases) {
        // The value is put in an array because a JSON document cannot be made from every kind of
        // value directly.
        SCOPED_TRACE(QJsonDocument(QJsonArray{c.stored}).toJson().toStdString());
        suite.setValue(QStringLiteral("displaySize.medium"), c.stored);
        const Result<Outputs> outputs = render(RenderReason::app, {job});
        ASSERT_TRUE(outputs) << outputs.error().message.toStdString();
        EXPECT_EQ(outputs->at(0).points, c.points);
        EXPECT_EQ(outputs->at(0).sizeSource, QLatin1String(c.source));
        // The size in use also goes into the manifest, not just into the output.
        EXPECT_EQ(manifestOf(job)->width, c.points.width());
    }
    // The defaults store is shared, so the stored size is taken out again after the last case.
    suite.remove(QStringLiteral("displaySize.medium"));
}

// For the frosted copy the page hides its label and paints the frosted area black, so time and
// appearance no longer show. Three moments with two looks would make six copies, and all of them
// are the same picture.
TEST_F(RenderJobs, ASeeThroughPageWritesEachUnchangedFrostedCopyOnce) {
    useSource(QStringLiteral("frost"), 2);
    const RenderJob job = jobOf("p-beta", HTMLWidgetSize::small);
    const Result<Outputs> outputs = render(RenderReason::app, {job});
    ASSERT_TRUE(outputs) << outputs.error().message.toStdString();
    const std::optional<RenderManifest> manifest = manifestOf(job);
    ASSERT_TRUE(manifest);
    ASSERT_EQ(manifest->entries.size(), 3);
    // In this mode the page sets window.__veSeeThrough, and in the others it leaves it undefined.
    EXPECT_TRUE(manifest->seeThrough.has_value());
    const std::optional<QString> frost = manifest->entries.at(0).frostFile;
    ASSERT_TRUE(frost);
    // Named after moment 0, the first that needed the copy; the later entries point back to it.
    EXPECT_TRUE(frost->endsWith(QStringLiteral("-0-frost.png")));
    for (const RenderEntry& entry : manifest->entries) {
        EXPECT_EQ(entry.frostFile, frost);
        // Both looks' frosted copies are the same bytes: one file.
        EXPECT_EQ(entry.other->frostFile, frost);
        // The pictures themselves still differ, as the label has another color in each look.
        EXPECT_NE(entry.other->imageFile, entry.imageFile);
    }
    // Looks in the folder too, because equal names in the manifest would not show extra files.
    const QStringList frostFiles = filesOf("p-beta").filter(QStringLiteral("-frost.png"));
    EXPECT_EQ(frostFiles.size(), 1);
    copyRenders(QStringLiteral("p-beta"), QStringLiteral("frost"));

    // A page that is not see-through names no frosted copy.
    useSource(QStringLiteral("timeline"), 1);
    // The same job drawn again in another mode: nothing of the frosted copies in its earlier
    // manifest is carried over.
    ASSERT_TRUE(render(RenderReason::app, {job}));
    const std::optional<RenderManifest> plain = manifestOf(job);
    ASSERT_TRUE(plain);
    for (const RenderEntry& entry : plain->entries) {
        EXPECT_FALSE(entry.frostFile);
        EXPECT_FALSE(entry.other->frostFile);
    }
}

// A tap whose action starts with ve- is drawn first without data. What that draw asked for is then
// loaded, and the page is drawn again with it.
TEST_F(RenderJobs, AVeTapDrawsBeforeLoadingAndReadsWhatItsDrawAsked) {
    useSource(QStringLiteral("timeline"), 2);
    const RenderJob job = jobOf("p-alpha", HTMLWidgetSize::small);
    const Result<Outputs> outputs = render(RenderReason::tap, {job}, QStringLiteral("ve-toggle"), true);
    ASSERT_TRUE(outputs) << outputs.error().message.toStdString();
    const QJsonArray contexts = pageContexts(renderer);
    // No data at the first draw, the redraw with the data read; then the other look.
    EXPECT_EQ(contexts.size(), 3);
    EXPECT_EQ(outputs->at(0).reads, QStringList({"weather"}));
    EXPECT_TRUE(outputs->at(0).steps.contains(QStringLiteral(", first draw "))) << outputs->at(0).steps.toStdString();
    // The page was drawn twice for this tap, yet the action is in the state once. The redraw must
    // not count as a second tap.
    EXPECT_EQ(job.loadState(), QStringLiteral(R"({"taps":["ve-toggle"]})"));
    // The memo key is the page digest, the job's label, the action and the state from before the
    // tap, here "{}". A tap in another state may read other data, so it is remembered apart.
    const QString memoKey = QStringList{shortSHA256Hex(QString::fromUtf8(kPage)), job.label(),
                                        QStringLiteral("ve-toggle"), QStringLiteral("{}")}
                                .join('|');
    EXPECT_EQ(RenderJobsTesting::tapReadMemo().value(memoKey), QSet<QString>({"weather"}));
    // The loading was marked as used.
    ASSERT_EQ(HTMLWidgetRenderer::dataLoadingCache().size(), 1);
    EXPECT_TRUE(HTMLWidgetRenderer::dataLoadingCache().cbegin()->stamp.has_value());
}

// The memo lets a repeated tap start its loads before the draw has asked for anything. It is a
// guess: here it is made wrong on purpose, and the result still follows what the draw read.
TEST_F(RenderJobs, ARememberedVeTapStartsItsReadsAhead) {
    const RenderJob job = jobOf("p-alpha", HTMLWidgetSize::small);
    // The state stands in the key exactly as it was saved.
    const QString memoKey = QStringList{shortSHA256Hex(QString::fromUtf8(kPage)), job.label(),
                                        QStringLiteral("ve-quiet"), QStringLiteral(R"({"quiet":true})")}
                                .join('|');
    // Without a memo a page in its quiet state reads nothing.
    job.saveState(QStringLiteral(R"({"quiet":true})"));
    // In its quiet state the page returns before it touches W.data, so there is nothing to load.
    ASSERT_TRUE(render(RenderReason::tap, {job}, QStringLiteral("ve-quiet"), true));
    EXPECT_EQ(weather->loads, 0);
    // The default for a missing key is a set that cannot be the answer, so an entry with no reads
    // is told apart from no entry.
    EXPECT_EQ(RenderJobsTesting::tapReadMemo().value(memoKey, {"unset"}), QSet<QString>());
    // Without this the second tap could find a loading that is already there, and a load started
    // ahead would not stand out.
    HTMLWidgetRenderer::clearDataLoadings();
    RenderJobsTesting::insertIntoTapReadMemo(memoKey, {"weather"});
    const Result<Outputs> outputs = render(RenderReason::tap, {job}, QStringLiteral("ve-quiet"), true);
    ASSERT_TRUE(outputs);
    // Weather was started ahead, but the draw did not read it, so it is not listed.
    EXPECT_EQ(outputs->at(0).reads, QStringList());
    EXPECT_TRUE(outputs->at(0).steps.startsWith(QStringLiteral("read no data · waited 3, load ")))
        << outputs->at(0).steps.toStdString();
    // The render does not wait for data its draw did not ask for, so the load may be counted after
    // the render has returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return weather->loads == 1; }, kEventWaitMs));
    // The draw's real reads replace the planted entry, so a wrong guess is made once and not at
    // every tap.
    EXPECT_EQ(RenderJobsTesting::tapReadMemo().value(memoKey), QSet<QString>());
}

// A second tap is waiting for the same widget, so a picture of the first would be replaced at
// once. The tap still draws once to let the page store its action, then stops before it loads data
// or writes files.
TEST_F(RenderJobs, AVeTapGivesWayToATapForTheSameWidgetAfterStoringItsAction) {
    const RenderJob job = jobOf("p-alpha", HTMLWidgetSize::small);
    // The fixture holds the turn, so this tap is queued and stays queued during the render below.
    QCoro::Task<void> waiting = renderer.takeTurn(true, job);
    const Result<Outputs> outputs = render(RenderReason::tap, {job}, QStringLiteral("ve-next"), true);
    ASSERT_FALSE(outputs);
    EXPECT_TRUE(HTMLWidgetRenderer::SteppedAside::matches(outputs.error()));
    // Stored before giving way, so the later tap starts from a state that already holds this
    // action.
    EXPECT_EQ(job.loadState(), QStringLiteral(R"({"taps":["ve-next"]})"));
    EXPECT_FALSE(manifestOf(job));
    EXPECT_TRUE(filesOf("p-alpha").isEmpty());
    EXPECT_EQ(weather->loads, 0);
    EXPECT_EQ(pageContexts(renderer).size(), 1);
    // The page stays loaded at the job's size, ready for the tap that comes next.
    ASSERT_TRUE(renderer.renderLoaded);
    EXPECT_EQ(renderer.renderLoaded->size, QSizeF(164, 164));
    EXPECT_TRUE(HTMLWidgetRenderer::dataLoadingCache().cbegin()->stamp.has_value());
    // Hands the turn to the queued tap, which then holds it until TearDown finishes it.
    renderer.finishTurn();
    runTask(std::move(waiting));
}

// A tap comes in during the data load, during the last moment of the first job, or between two
// moments of it. The render stops at the next checkpoint, and a job finished by then keeps its
// manifest.
TEST_F(RenderJobs, AnOrdinaryRenderGivesWayAtEachCheckpoint) {
    const RenderJob small = jobOf("p-alpha", HTMLWidgetSize::small);
    const RenderJob medium = jobOf("p-alpha", HTMLWidgetSize::medium);
    // The tap is for another page, so an ordinary render gives way to a tap on any widget and not
    // just on its own.
    const RenderJob other = jobOf("p-other", HTMLWidgetSize::small);
    enum class At { dataLoad, jobStart, moment };
    const struct {
        At at;
        bool smallSaved;
    } cases[] = {{At::dataLoad, false}, {At::jobStart, true}, {At::moment, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.at));
        // A manifest saved by the case before would pass for one saved by this case.
        QDir(container.path("Renders")).removeRecursively();
        // The slow source opens the gap for the tap at dataLoad. For jobStart there is a single
        // moment, so the next checkpoint is the second job; for moment there are two more moments
        // before the first job can be saved.
        useSource(QStringLiteral("timeline"), c.at == At::moment ? 2 : 0, c.at == At::dataLoad ? 300ms : 0ms);
        std::optional<QCoro::Task<void>> tap;
        if (c.at == At::dataLoad) {
            // The timer fires while render runs the event loop, 50 ms into a load of 300 ms.
            QTimer::singleShot(50, [&] { tap.emplace(renderer.takeTurn(true, other)); });
        } else {
            RenderJobsTesting::setLookEncoder([&](const QImage& picture) {
                // The encoder is called for each picture, and the tap is queued at the first call
                // alone.
                if (!tap)
                    tap.emplace(renderer.takeTurn(true, other));
                return pictureBytes(picture, false);
            });
        }
        const Result<Outputs> outputs = render(RenderReason::dataChange, {small, medium});
        // The encoder refers to this pass's tap, so it is removed before that goes out of scope.
        RenderJobsTesting::setLookEncoder({});
        ASSERT_FALSE(outputs);
        EXPECT_TRUE(HTMLWidgetRenderer::SteppedAside::matches(outputs.error())) << outputs.error().code.toStdString();
        EXPECT_EQ(manifestOf(small).has_value(), c.smallSaved);
        EXPECT_FALSE(manifestOf(medium));
        // Without a queued tap the render would have stopped for some other reason and the case
        // would show nothing.
        ASSERT_TRUE(tap);
        // The queued tap gets the turn and keeps it, so the next case again starts with the turn
        // taken, as after SetUp.
        renderer.finishTurn();
        runTask(std::move(*tap));
    }
}

// Jobs are saved one by one, so a failure in the second leaves the first complete and nothing of
// its own behind.
TEST_F(RenderJobs, AFailingEncodingFailsTheJobAndKeepsEarlierJobs) {
    const RenderJob small = jobOf("p-alpha", HTMLWidgetSize::small);
    const RenderJob medium = jobOf("p-alpha", HTMLWidgetSize::medium);
    useSource(QStringLiteral("timeline"), 0);
    int encodings = 0;
    // The first job's two looks encode; the second job's first look gives nothing.
    RenderJobsTesting::setLookEncoder([&](const QImage& picture) -> std::optional<EncodedPicture> {
        encodings += 1;
        // With one moment per job, calls 1 and 2 are the two looks of the small job, and call 3 is
        // the first look of the medium one.
        if (encodings > 2)
            return std::nullopt;
        return pictureBytes(picture, false);
    });
    const Result<Outputs> outputs = render(RenderReason::app, {small, medium});
    ASSERT_FALSE(outputs);
    EXPECT_EQ(outputs.error().code, QStringLiteral("fileWriteUnknown"));
    EXPECT_TRUE(manifestOf(small));
    EXPECT_FALSE(manifestOf(medium));
    // No picture and no manifest of the failed job is left in the folder.
    EXPECT_TRUE(filesOf("p-alpha").filter(QStringLiteral("medium")).isEmpty());

    // A ve- tap that fails still marks its loading as used.
    HTMLWidgetRenderer::clearDataLoadings();
    // Takes the place of the counting encoder and fails at the first picture, after the tap has
    // drawn and loaded its data.
    RenderJobsTesting::setLookEncoder([](const QImage&) -> std::optional<EncodedPicture> { return std::nullopt; });
    const Result<Outputs> tapped = render(RenderReason::tap, {medium}, QStringLiteral("ve-toggle"), true);
    ASSERT_FALSE(tapped);
    EXPECT_EQ(tapped.error().code, QStringLiteral("fileWriteUnknown"));
    EXPECT_FALSE(manifestOf(medium));
    // The cache was emptied before the tap, so this one loading is the tap's own.
    ASSERT_EQ(HTMLWidgetRenderer::dataLoadingCache().size(), 1);
    EXPECT_TRUE(HTMLWidgetRenderer::dataLoadingCache().cbegin()->stamp.has_value());
}

}  // namespace render_jobs_test
