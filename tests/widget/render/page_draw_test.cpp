// The page draw in the real engine with hand-written pages: what the page receives, the answer
// read back, the read-tracking proxy, tap areas, the unchanged test, the time limits, the lease
// and the transparent background.
#include "platform/foundation/cancellation.h"
#include "tests/support/log_lines.h"
#include "tests/support/loopback_server.h"
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/render/bridge_support.h"
#include "widget/fonts/google_font_failure.h"
#include "widget/render/bridge/page_context.h"
#include "widget/render/bridge/page_draw.h"
#include "widget/render/fonts/font_read_lease.h"
#include "widget/renderstore/device_metrics.h"
#include "widget/renderstore/refresh_log.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <sys/file.h>
#include <unistd.h>

namespace page_draw_test {

using PageContext = HTMLWidgetRenderer::PageContext;
using PageResult = HTMLWidgetRenderer::PageResult;
using Parts = QMap<QString, QStringList>;

QUrl fixture(const QString& name) {
    return QUrl::fromLocalFile(QStringLiteral(WIDGET_TEST_FIXTURES_DIR "/draw/") + name);
}

// A file that can't be opened is recorded as a failure and gives empty bytes, so the caller
// carries on with an empty page.
QByteArray fixtureBytes(const QString& name) {
    QFile file(fixture(name).toLocalFile());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

PageContext context(const QString& appearance = QStringLiteral("light"),
                    const std::optional<QString>& action = std::nullopt,
                    const std::optional<QString>& variant = std::nullopt) {
    // The device is light in every test, so a "dark" seen by a page can only come from the
    // explicit argument.
    DeviceMetrics metrics;
    metrics.scale = 2;
    metrics.appearance = QStringLiteral("light");
    return PageContext::forJob(Instant::fromSecondsSince1970(1767225600), action, appearance, HTMLWidgetSize::medium,
                               344, 164, metrics, RenderReason::app, variant);
}

// Whether a writer could take the font lock now, that is, whether no lease is held.
bool noLeaseHeld(const QString& container) {
    // A descriptor of its own matters: flock locks belong to the opened file, so this one collides
    // with a lease held elsewhere in the same process.
    const int descriptor = FontLockFile::open(container);
    // LOCK_NB makes the call return at once instead of waiting for a lease to end. Closing the
    // descriptor afterwards drops the lock again, so the check doesn't block a later draw.
    const bool free = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    ::close(descriptor);
    return free;
}

// Error-level lines of the render category while it lives.
class RenderLog : public LogLines {
public:
    RenderLog() : LogLines("com.pellavin.widget.render", QtCriticalMsg) {}
};

class PageDraw : public ::testing::Test {
protected:
    // The limits are shared by the whole process; without this reset a shortened limit would carry
    // over into later tests.
    void TearDown() override { PageDrawTesting::setLimits({}); }

    // As in any helper, a failed ASSERT leaves only this function; the draw that follows then
    // fails by itself.
    void load(const QUrl& url) {
        const Result<void> loaded = runTask(renderer.load(url));
        ASSERT_TRUE(loaded) << loaded.error().message.toStdString();
    }
    Result<PageResult> draw(const QString& data, const PageContext& drawn = context(), bool track = false,
                            const Parts& parts = {}, const QString& state = QStringLiteral("{}")) {
        return runTask(renderer.draw(drawn, state, data, track, parts));
    }
    QJsonValue probe(const QString& expression) {
        const Result<QString> text = evaluateInPage(renderer, expression);
        EXPECT_TRUE(text) << text.error().message.toStdString();
        // The answer is wrapped in brackets because a JSON document must be an array or an object
        // here: the text 5 is parsed as [5] and read back from position 0. A failed evaluation
        // gives [], and thus an undefined value.
        return QJsonDocument::fromJson("[" + text.value_or(QString()).toUtf8() + "]").array().at(0);
    }

    TemporaryContainer container;
    HTMLWidgetRenderer renderer;
};

TEST_F(PageDraw, ThePageReceivesContextStateAndDataAndTheLeaseIsSpent) {
    load(fixture("echo.html"));
    // Loading takes the lease and leaves it with the renderer, so that fonts can't be rewritten
    // between the load and the draw. The draw uses it up, which the check after it shows.
    ASSERT_TRUE(renderer.pendingFontLease);
    const Result<PageResult> result =
        draw(R"({"n":1,"text":"é"})", context("dark", "go", "v1"), false, {}, R"({"page":2})");
    ASSERT_TRUE(result) << result.error().message.toStdString();
    EXPECT_FALSE(renderer.pendingFontLease);
    EXPECT_TRUE(noLeaseHeld(container.root()));

    const QJsonObject drawn = probe("window.drawn").toObject();
    EXPECT_EQ(drawn.value("family").toString(), "medium");
    EXPECT_EQ(drawn.value("width").toDouble(), 344);
    EXPECT_EQ(drawn.value("height").toDouble(), 164);
    EXPECT_EQ(drawn.value("scale").toDouble(), 2);
    EXPECT_EQ(drawn.value("appearance").toString(), "dark");
    EXPECT_EQ(drawn.value("reason").toString(), "app");
    EXPECT_EQ(drawn.value("action").toString(), "go");
    EXPECT_EQ(drawn.value("variant").toString(), "v1");
    EXPECT_EQ(drawn.value("renderedAt").toDouble(), 1767225600000.0);
    EXPECT_EQ(drawn.value("state").toObject(), (QJsonObject{{"page", 2}}));
    EXPECT_EQ(drawn.value("data").toObject(), (QJsonObject{{"n", 1}, {"text", "é"}}));

    // A plain draw answers with no state, no tap areas and no time-out. The remaining four are
    // none rather than false, since nothing was tracked and no fills were given.
    EXPECT_EQ(*result, (PageResult{std::nullopt, {}, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_FALSE(renderer.clear());

    // A second draw without a new load takes a lease of its own and lets it go.
    ASSERT_TRUE(draw("{}"));
    EXPECT_TRUE(noLeaseHeld(container.root()));
}

TEST_F(PageDraw, TheStateIsNullWhenThePageKeepsNoneElseItsJson) {
    const struct {
        const char* data;
        std::optional<QString> state;
    } cases[] = {
        {"{}", std::nullopt},
        {R"({"keepState":{}})", QStringLiteral("{}")},
        {R"({"keepState":{"page":[1,"x"]}})", QStringLiteral(R"({"page":[1,"x"]})")},
        {R"({"keepState":null})", QStringLiteral("null")},
    };
    for (const auto& c : cases) {
        // WIDGET_STATE stays from an earlier draw, so each case starts from a fresh document.
        load(fixture("echo.html"));
        const Result<PageResult> result = draw(c.data);
        ASSERT_TRUE(result) << c.data;
        // The state comes back as JSON text, not as a parsed value, so the expected text has to
        // match exactly.
        EXPECT_EQ(result->state, c.state) << c.data;
    }
}

TEST_F(PageDraw, AFailingScriptFailsTheDrawAndChangesNothing) {
    load(fixture("echo.html"));
    // A successful see-through draw comes first, so that there is something to lose: each failing
    // draw after it must leave the background clear.
    ASSERT_TRUE(draw(R"({"seeThrough":{"dark":{"color":"#101820"}}})"));
    ASSERT_TRUE(renderer.clear());
    const struct {
        const char* data;
        const char* message;
    } cases[] = {
        {R"({"fail":"throw"})", "Error: boom"},
        {R"({"fail":"reject"})", "no data"},
        {R"({"fail":"cycle"})", "TypeError: Converting circular structure to JSON"},
    };
    for (const auto& c : cases) {
        const Result<PageResult> result = draw(c.data);
        ASSERT_FALSE(result) << c.data;
        EXPECT_EQ(result.error().code, "javaScriptException");
        // Only the start is compared, because the engine adds details of its own after the message
        // for a circular structure.
        EXPECT_TRUE(result.error().message.startsWith(QLatin1String(c.message))) << result.error().message;
        EXPECT_EQ(scriptErrorMessage(result.error()), "The page's script failed: " + result.error().message);
        EXPECT_TRUE(renderer.clear()) << c.data;
        // A failed draw has to give back its lease as well, or the fonts could not be saved
        // afterwards.
        EXPECT_TRUE(noLeaseHeld(container.root()));
    }
    // The draw itself doesn't write script failures to the refresh log; it hands them to its
    // caller.
    EXPECT_TRUE(readRefreshLog().isEmpty());

    // A page without renderWidget fails alike.
    QTemporaryDir folder;
    load(writeTestFile(folder.filePath("empty.html"), "<!doctype html><p>no draw</p>"));
    const Result<PageResult> missing = draw("{}");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, "javaScriptException");
    // Still clear although a new document was loaded: the background belongs to the renderer, and
    // neither a load nor a failed draw resets it.
    EXPECT_TRUE(renderer.clear());
}

TEST_F(PageDraw, APageThatReplacesJsonAndPromiseStillDraws) {
    load(fixture("replaced_globals.html"));
    const Result<PageResult> result = draw(R"({"n":7})", context(), true, {}, R"({"page":2})");
    ASSERT_TRUE(result) << result.error().message.toStdString();
    // Reading the state back must not go through the page's own JSON object, which this fixture
    // has replaced.
    EXPECT_EQ(result->state, std::optional<QString>(R"({"drawn":7})"));
    // The family, then n from the data, then page from the state, so all three arrived intact.
    EXPECT_EQ(probe("document.getElementById('line').textContent"), QJsonValue("medium 7 2"));
    // Evaluating an expression from outside has to get past the replaced globals too, since its
    // answer also travels as JSON.
    EXPECT_EQ(probe("[1, {a: 'b'}]"), QJsonValue(QJsonArray{1, QJsonObject{{"a", "b"}}}));
}

TEST_F(PageDraw, SeeThroughFillsKeepTheBackgroundClear) {
    const struct {
        const char* data;
        bool seeThrough;
    } cases[] = {
        {R"({"seeThrough":{"dark":{"color":"#101820","gradientTo":"#304050","angle":90},"light":{"color":"#EEF"}}})", true},
        {R"({"seeThrough":false})", false},
        {R"({"seeThrough":{"dark":5}})", false},
        {"{}", false},
    };
    for (const auto& c : cases) {
        load(fixture("echo.html"));
        const Result<PageResult> result = draw(c.data);
        ASSERT_TRUE(result) << c.data;
        EXPECT_EQ(result->seeThrough.has_value(), c.seeThrough) << c.data;
        EXPECT_EQ(renderer.clear(), c.seeThrough) << c.data;
    }
    load(fixture("echo.html"));
    const Result<PageResult> full = draw(cases[0].data);
    ASSERT_TRUE(full && full->seeThrough);
    EXPECT_EQ(full->seeThrough->dark, (SeeThroughFill{"#101820", QStringLiteral("#304050"), 90}));
    // A gradient end and an angle that the page leaves out stay none; they aren't filled in from
    // the dark variant.
    EXPECT_EQ(full->seeThrough->light, (SeeThroughFill{"#EEF", std::nullopt, std::nullopt}));
}

TEST_F(PageDraw, TapAreasFollowTheElementsAndTheirCorners) {
    load(fixture("tap_areas.html"));
    const Result<PageResult> result = draw("{}");
    ASSERT_TRUE(result) << result.error().message.toStdString();
    // The arguments follow the field order of HTMLHotspot, and an empty action or address stands
    // for one the element doesn't have.
    const auto area = [](std::optional<QString> action, std::optional<QString> url, std::optional<bool> small, double x,
                         double y, double width, double height, double radius) {
        return HTMLHotspot{action, url, small, x, y, width, height, radius};
    };
    // The whole list is compared, so order and number count too. An area may carry an action, an
    // address or both, "small" stays none unless the page sets it, and a height of 12.5 is not
    // rounded.
    const QList<HTMLHotspot> expected{
        area("percent", std::nullopt, std::nullopt, 10, 5, 40, 20, 10),
        area("pixels", std::nullopt, std::nullopt, 60, 5, 40, 20, 10),
        area("plain", std::nullopt, std::nullopt, 110, 5, 40, 20, 0),
        area("elliptic", std::nullopt, std::nullopt, 160, 5, 40, 30, 6),
        area("quarter", std::nullopt, std::nullopt, 210, 5, 80, 20, 5),
        area(std::nullopt, "https://example.com/a", true, 10, 40, 30, 12.5, 0),
        area(std::nullopt, "https://example.com/b", std::nullopt, 50, 40, 30, 10, 0),
        area("both", "https://example.com/c", std::nullopt, 90, 40, 30, 10, 3),
    };
    EXPECT_EQ(result->hotspots, expected);
}

TEST_F(PageDraw, TrackedReadsAreRecordedInFirstReadOrder) {
    load(fixture("reads.html"));
    const QString data = R"({"calendar":{"events":[]},"health":{"steps":8000,"series":{"resting":52}},"weather":{"temperature":21}})";
    // Names the fields of a source whose reads are recorded one level deeper: with "series"
    // listed, a read is noted as health.series.resting, while an unlisted field is noted as
    // health.steps.
    const Parts health{{"health", {"series"}}};
    // The action tells the fixture page which kind of reading to do, so one document serves all
    // cases.
    const struct {
        const char* action;
        QString data;
        Parts parts;
        QStringList read;
        const char* seen;
    } cases[] = {
        {"list", data, {}, {"*"}, R"({"keys":["calendar","health","weather"]})"},
        {"enumerate", data, {}, {"*", "calendar", "health", "weather"}, R"({"keys":["calendar","health","weather"]})"},
        {"member", data, {}, {"weather"}, R"({"temperature":21,"weatherAgain":{"temperature":21}})"},
        {"parts", data, health, {"health.series.resting", "health.steps", "health.status"},
         R"({"hasHealth":true,"resting":52,"sameField":true,"sameSource":true,"steps":8000})"},
        {"missing part", "{}", health, {"health.status", "other"},
         R"({"hasHealth":true,"hasOther":false,"status":"ok"})"},
        {"questions", data, health,
         {"calendar", "health.steps", "health.series.resting", "health.series", "health"},
         R"({"descriptor":true,"fieldDescriptor":true,"fieldKeys":["resting"],"inSource":true,)"
         R"("sourceKeys":["steps","series"]})"},
        {"scalar field", R"({"health":{"series":5}})", health, {"health.series"}, R"({"fieldKeys":[]})"},
    };
    for (const auto& c : cases) {
        const Result<PageResult> result = draw(c.data, context("light", QString::fromLatin1(c.action)), true, c.parts);
        ASSERT_TRUE(result) << c.action << ": " << result.error().message.toStdString();
        // Order counts and repeats don't: "member" reads the weather twice and it appears once.
        // Each list holds only the reads of its own draw, although the document stays the same.
        EXPECT_EQ(result->read, c.read) << c.action;
        // Compared as objects, so the order of keys doesn't matter. This side shows that the page
        // gets the same values through the tracking as it would without it.
        EXPECT_EQ(probe("window.seen").toObject(), QJsonDocument::fromJson(c.seen).object()) << c.action;
    }

    // Without tracking nothing is recorded.
    const Result<PageResult> untracked = draw(data, context("light", QStringLiteral("member")), false, health);
    ASSERT_TRUE(untracked);
    // None means that the reads are unknown, which is different from an empty list of a page that
    // read nothing.
    EXPECT_EQ(untracked->read, std::nullopt);
    // A page without font preparation is never tracked.
    load(fixture("echo.html"));
    const Result<PageResult> plain = draw(data, context(), true, health);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->read, std::nullopt);
}

TEST_F(PageDraw, TheUnchangedTestComparesTheDocumentPerAppearance) {
    load(fixture("editor.html"));
    const QString data = R"({"steps":8000})";
    const struct {
        const char* appearance;
        QString data;
        bool track;
        std::optional<bool> unchanged;
        std::optional<bool> sameAsOther;
    } steps[] = {
        {"light", data, true, false, false},
        {"light", data, true, true, false},
        {"dark", data, true, false, true},
        {"dark", data, true, true, true},
        {"light", data, false, std::nullopt, std::nullopt},
        {"light", R"({"steps":9000})", true, false, false},
        {"dark", R"({"steps":9000})", true, false, true},
    };
    for (const auto& step : steps) {
        const Result<PageResult> result = draw(step.data, context(step.appearance), step.track);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->unchanged, step.unchanged) << step.appearance << " " << step.data;
        EXPECT_EQ(result->sameAsOther, step.sameAsOther) << step.appearance << " " << step.data;
    }
    // A new load forgets what was drawn.
    load(fixture("editor.html"));
    const Result<PageResult> reloaded = draw(data, context("light"), true);
    ASSERT_TRUE(reloaded);
    // The same data had been drawn in light before, so a true here would mean that the comparison
    // outlived its document.
    EXPECT_EQ(reloaded->unchanged, false);

    // A canvas leaves the answer to the picture.
    load(fixture("canvas.html"));
    // The second round is the one that counts: an ordinary document would answer true there, but
    // what is painted on a canvas doesn't show in the document.
    for (int round = 0; round < 2; ++round) {
        const Result<PageResult> canvas = draw("{}", context("light"), true);
        ASSERT_TRUE(canvas);
        EXPECT_EQ(canvas->unchanged, std::nullopt);
        EXPECT_EQ(canvas->sameAsOther, std::nullopt);
    }
}

TEST_F(PageDraw, ContainerFileUrlsInTheDataBecomeSchemeUrlsOnlyForPagesShownThroughTheScheme) {
    const QString fileURL = QUrl::fromLocalFile(container.path("Photos/a.png")).toString();
    QString escaped = fileURL;
    // JSON may write a slash as \/, so the same address can appear in two spellings, and both have
    // to be replaced.
    escaped.replace("/", "\\/");
    // Both values are filled in by one call, so a percent sign in the first path can't be taken
    // for a placeholder.
    const QString data = QStringLiteral(R"({"plain":"%1","escaped":"%2"})").arg(fileURL, escaped);

    // Being stored inside the container is what makes the renderer show the page through the
    // scheme; the assertion below makes sure of it before anything is drawn.
    load(writeTestFile(container.path("Pages/echo.html"), fixtureBytes("echo.html")));
    ASSERT_EQ(renderer.webView()->url().scheme(), "widgetfile");
    ASSERT_TRUE(draw(data));
    EXPECT_EQ(probe("window.drawn.data").toObject(),
              (QJsonObject{{"plain", "widgetfile://container/Photos/a.png"},
                           {"escaped", "widgetfile://container/Photos/a.png"}}));

    load(fixture("echo.html"));
    ASSERT_TRUE(draw(data));
    // Parsing the JSON turns \/ back into a plain slash, so both spellings end as the same file
    // address.
    EXPECT_EQ(probe("window.drawn.data").toObject(), (QJsonObject{{"plain", fileURL}, {"escaped", fileURL}}));
}

TEST_F(PageDraw, WithoutALeaseTheDrawWaitsThenFails) {
    load(fixture("echo.html"));
    // The lease from the load has to go first: the draw would use it, and the exclusive lock below
    // could not be taken while it is held.
    renderer.pendingFontLease.reset();
    const int writer = FontLockFile::open(container.root());
    ASSERT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0);
    const Result<PageResult> result = draw("{}");
    ::close(writer);
    ASSERT_FALSE(result);
    EXPECT_TRUE(GoogleFontFailure::is(result.error()));
    // The message asks for another try because the lock is a passing state; the error is marked as
    // a font failure so that callers can tell it from a script error.
    EXPECT_EQ(result.error().message, "Fonts are being saved. Try rendering again.");
}

TEST_F(PageDraw, APromiseThatNeverSettlesIsDrawnAsItIsAfterFourSeconds) {
    load(fixture("never_settles.html"));
    // Has to exist before the draw, since it gathers only the lines written while it lives.
    const RenderLog log;
    QElapsedTimer clock;
    clock.start();
    const Result<PageResult> result = draw("{}");
    const qint64 elapsed = clock.elapsed();
    ASSERT_TRUE(result) << result.error().message.toStdString();
    // Running out of time here is not an error: the draw succeeds with whatever the page showed
    // and flags it.
    EXPECT_EQ(result->timedOut, true);
    // The lower bound proves that the full limit was waited for; the upper one is generous to
    // allow for a slow machine.
    EXPECT_GE(elapsed, 4000);
    EXPECT_LT(elapsed, 12000);
    EXPECT_EQ(probe("document.getElementById('text').textContent").toString(), "drawn so far");
    EXPECT_EQ(RenderLog::lines(), QStringList{"renderWidget didn't finish within 4000 ms; drew the page as it was"});
    // The same event is reported twice, in milliseconds in the program's log and in seconds in the
    // refresh log.
    const QStringList refreshLog = readRefreshLog();
    ASSERT_EQ(refreshLog.size(), 1);
    EXPECT_TRUE(refreshLog[0].endsWith("  warning: renderWidget didn't finish within 4 s; drew the page as it was"))
        << refreshLog[0];
}

TEST_F(PageDraw, AShorterTimeLimitCountsToo) {
    // 300 ms in place of the usual four seconds, so this path can be tested quickly.
    PageDrawTesting::setLimits({300, 10000});
    load(fixture("never_settles.html"));
    const Result<PageResult> result = draw("{}");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->timedOut, true);
    // A page that finishes in time has not timed out.
    load(fixture("echo.html"));
    const Result<PageResult> quick = draw("{}");
    ASSERT_TRUE(quick);
    // The short limit is still in force here, so false means that the page really finished within
    // it.
    EXPECT_EQ(quick->timedOut, false);
}

TEST_F(PageDraw, FontsThatNeverLoadFailTheDrawAfterTenSeconds) {
    LoopbackServer server;
    LoopbackServer::Route held;
    // A held route takes the request but doesn't answer until it is released, so the font stays in
    // loading instead of failing.
    held.held = true;
    server.setRoute("/never.woff2", held);
    // Through the container scheme: a page loaded as a file may not reach the server.
    QByteArray page = fixtureBytes("fonts_never_load.html");
    page.replace("FONT_URL", server.url("/never.woff2").toUtf8());
    load(writeTestFile(container.path("Pages/fonts.html"), page));

    QElapsedTimer clock;
    clock.start();
    const Result<PageResult> result = draw("{}");
    const qint64 elapsed = clock.elapsed();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, "javaScriptException");
    // Unlike an unfinished renderWidget, unfinished fonts fail the draw, so no picture with
    // substitute letters is passed on.
    EXPECT_EQ(result.error().message, "Fonts took too long to load.");
    EXPECT_GE(elapsed, 10000);
    EXPECT_LT(elapsed, 25000);
    // The page did ask for the font, so the failure comes from waiting and not from a blocked
    // request.
    EXPECT_EQ(server.requestCount("/never.woff2"), 1);
    EXPECT_TRUE(noLeaseHeld(container.root()));
    server.releaseHeld();
}

TEST_F(PageDraw, DrawnPagesInBothAppearances) {
    load(fixture("echo.html"));
    // Both appearances are drawn into the same document, so the second draw also has to replace
    // the background of the first.
    for (const QString appearance : {QStringLiteral("light"), QStringLiteral("dark")}) {
        ASSERT_TRUE(draw("{}", context(appearance)));
        const Result<QImage> picture = runTask(renderer.snapshot(344, 164, 2));
        ASSERT_TRUE(picture) << picture.error().message.toStdString();
        // 344 by 164 points at scale 2 give 688 by 328 pixels.
        EXPECT_EQ(picture->size(), QSize(688, 328));
        // The card's corner shows the appearance's background.
        const QColor corner = picture->pixelColor(4, 4);
        EXPECT_EQ(corner, appearance == "light" ? QColor(0xF4, 0xF1, 0xEA) : QColor(0x1C, 0x1C, 0x1E)) << appearance;
        savePicture(*picture, "page-draw-" + appearance);
    }
}

TEST(RendererRelease, WaitingCallsEndCancelledAndTheDrawLetsGoOfItsLease) {
    TemporaryContainer container;
    // Held by a plain pointer because the test deletes the renderer itself, in the middle of a
    // draw.
    auto* renderer = new HTMLWidgetRenderer();
    ASSERT_TRUE(runTask(renderer->load(fixture("never_settles.html"))));
    // The coroutine starts running at once and stops at its first wait, so the draw is already
    // under way when the renderer is deleted.
    QCoro::Task<Result<PageResult>> drawing = renderer->draw(context(), "{}", "{}", false, {});
    std::optional<Result<QString>> waiting;
    // This script waits on a promise that nothing settles, so its callback can be reached only
    // through the deletion.
    renderer->scripts().call({}, "await new Promise(() => {});", {}, [&](Result<QString> r) { waiting = std::move(r); });
    EXPECT_EQ(GoogleFontReadLease::liveCount(), 1);

    delete renderer;
    // No events are processed between the deletion and this check, so the callback must have run
    // inside the destructor.
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->error().code, cancellationErrorCode());
    // The draw is finished only after its renderer is gone, so once resumed it must not touch the
    // renderer's members.
    const Result<PageResult> drawn = runTask(std::move(drawing));
    ASSERT_FALSE(drawn);
    EXPECT_EQ(drawn.error().code, cancellationErrorCode());
    // The lease is owned by the running draw, so it ends with the coroutine and not with the
    // renderer.
    EXPECT_EQ(GoogleFontReadLease::liveCount(), 0);
    EXPECT_TRUE(noLeaseHeld(container.root()));
}

TEST(PageResultDecoding, StrictWhereItMattersLenientElsewhere) {
    const HTMLHotspot tap{QStringLiteral("go"), std::nullopt, std::nullopt, 1, 2, 3, 4, 0.5};
    const struct {
        const char* json;
        std::optional<PageResult> expected;  // none: fails
    } cases[] = {
        {"{}", std::nullopt},
        {"[]", std::nullopt},
        {"not json", std::nullopt},
        {R"({"hotspots":{}})", std::nullopt},
        {R"({"hotspots":[{"x":1}]})", std::nullopt},
        {R"({"hotspots":[],"state":5})", std::nullopt},
        {R"({"hotspots":[],"timedOut":"yes"})", std::nullopt},
        {R"({"hotspots":[],"state":null,"timedOut":null})", PageResult{}},
        {R"({"hotspots":[],"unchanged":"yes","sameAsOther":1,"read":["a",2],"seeThrough":{"dark":{}}})", PageResult{}},
        {R"({"hotspots":[{"action":"go","url":null,"small":null,"x":1,"y":2,"width":3,"height":4,"cornerRadius":0.5}],)"
         R"("state":"{}","timedOut":false,"unchanged":true,"sameAsOther":false,"read":["a","b.c"],)"
         R"("seeThrough":{"dark":{"color":"#000000"}}})",
         PageResult{QStringLiteral("{}"), {tap}, false, true, false, QStringList{"a", "b.c"},
                    SeeThroughFills{SeeThroughFill{"#000000", std::nullopt, std::nullopt}, std::nullopt}}},
    };
    for (const auto& c : cases) {
        const Result<PageResult> decoded = PageResult::decode(c.json);
        // Success is compared first, so a case that wrongly decodes or wrongly fails is reported
        // even though the values can't be compared.
        EXPECT_EQ(decoded.has_value(), c.expected.has_value()) << c.json;
        if (decoded && c.expected)
            EXPECT_EQ(*decoded, *c.expected) << c.json;
    }
    // The error names the missing key, which tells a page's answer without tap areas from one that
    // isn't JSON.
    EXPECT_EQ(PageResult::decode("{}").error().keyPath, "hotspots");
}

}  // namespace page_draw_test
