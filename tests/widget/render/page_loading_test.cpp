// Page loads and snapshots in the real engine: superseded and crashed loads, the charting
// switch, and pictures of exactly the asked pixel size.
#include "platform/foundation/cancellation.h"
#include "tests/support/event_wait.h"
#include "tests/support/log_lines.h"
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/render/bridge_support.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/render/bridge/page_context.h"
#include "widget/render/bridge/render_reason.h"
#include "widget/renderstore/device_metrics.h"

#include <QTemporaryDir>
#include <QColor>
#include <QPainter>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <csignal>
#include <cmath>
#include <cstdint>

namespace page_loading_test {

// The card spans 20 to 80 points both ways, so a sample at point (30, 30) hits the card and one at
// (5, 5) hits the background. Tests that sample this page depend on those two positions and
// colours.
const QByteArray kOpaquePage = R"HTML(<!doctype html><html><head><style>
  html, body { margin: 0; height: 100%; background: #1E3A5F; }
  .card { position: absolute; left: 20px; top: 20px; width: 60px; height: 60px; background: #F2A541; }
</style></head><body><div class="card"></div></body></html>)HTML";

// The card spans 10 to 50 points. At scale 2 that is pixels 20 to 99, so pixel (40, 40) is inside
// it and (110, 110) is on the transparent background.
const QByteArray kSeeThroughPage = R"HTML(<!doctype html><html><head><style>
  html, body { margin: 0; height: 100%; background: transparent; }
  .card { position: absolute; left: 10px; top: 10px; width: 40px; height: 40px; background: rgba(255, 0, 0, 0.5); }
</style></head><body><div class="card"></div></body></html>)HTML";

// Members are destroyed in reverse order: the renderer goes first, then the folder with its pages,
// then the container. Keep the renderer last, so that the files it may still be reading outlive
// it.
class PageLoading : public ::testing::Test {
protected:
    // Writes the page into this test's own folder and returns its URL. Names need to differ only
    // within one test, as the folder is new for each.
    QUrl page(const QString& name, const QByteArray& html) { return writeTestFile(folder.filePath(name), html); }

    TemporaryContainer container;
    QTemporaryDir folder;
    HTMLWidgetRenderer renderer;
};

TEST_F(PageLoading, ALoadKeepsItsLeaseForTheDraw) {
    // Made-up values stand for an earlier page, so that the check below can see the load forget
    // them.
    renderer.renderLoaded = HTMLWidgetRenderer::RenderLoaded{QUrl("file:///x"), "key", QSizeF(1, 1)};
    ASSERT_TRUE(runTask(renderer.load(page("a.html", kOpaquePage))));
    // The lease outlives the finished load, because the draw that follows still needs it.
    EXPECT_TRUE(renderer.pendingFontLease);
    EXPECT_FALSE(renderer.renderLoaded);
}

TEST_F(PageLoading, AMissingPageFailsAndReleasesTheLease) {
    // The file is never written, so the URL is well formed and the failure comes from the load
    // itself.
    const Result<void> loaded = runTask(renderer.load(QUrl::fromLocalFile(folder.filePath("missing.html"))));
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().code, "loadFailed");
    EXPECT_EQ(loaded.error().message, "The widget page couldn't be loaded.");
    // No draw follows a failed load, so a lease kept here would have nothing to release it.
    EXPECT_FALSE(renderer.pendingFontLease);
}

TEST_F(PageLoading, ANewerLoadSupersedesTheWaitingOne) {
    // The first page takes a while to finish, so the second load overtakes it.
    QCoro::Task<Result<void>> first = renderer.load(page(
        "first.html", "<!doctype html><p>first</p><script>const t = Date.now(); while (Date.now() - t < 1500) {}</script>"));
    // Waiting for loadStarted runs the event loop until the engine has taken up the first load.
    // Without it, the second load could replace a request that had not begun, which is a different
    // case.
    bool started = false;
    QObject::connect(renderer.webView()->page(), &QWebEnginePage::loadStarted, [&] { started = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return started; }, kEventWaitMs));
    // Called while the first task is still unfinished and held in `first`. Both tasks are kept,
    // because both outcomes are checked.
    QCoro::Task<Result<void>> second = renderer.load(page("second.html", "<!doctype html><p>second</p>"));
    const Result<void> firstOutcome = runTask(std::move(first));
    const Result<void> secondOutcome = runTask(std::move(second));
    ASSERT_FALSE(firstOutcome);
    // The overtaken load has to end with the cancellation code, so that its caller can tell it
    // from a page that could not be loaded.
    EXPECT_EQ(firstOutcome.error().code, cancellationErrorCode());
    ASSERT_TRUE(secondOutcome) << secondOutcome.error().message.toStdString();
    // Results come back as JSON text, which is why the expected string carries its own quotes. The
    // text also shows that the page left in the view is the second one.
    EXPECT_EQ(evaluateInPage(renderer, "document.body.textContent"), QString("\"second\""));
}

TEST_F(PageLoading, AnEndedContentProcessFailsTheLoadAndForgetsWhatWasLoaded) {
    // A complete load first, so that the stuck one replaces a page that was really there.
    ASSERT_TRUE(runTask(renderer.load(page("a.html", kOpaquePage))));
    // The page never finishes loading: its script never returns.
    bool started = false;
    // Connected after the first load has ended, so `started` can only be set by the stuck one.
    QObject::connect(renderer.webView()->page(), &QWebEnginePage::loadStarted, [&] { started = true; });
    QCoro::Task<Result<void>> stuck = renderer.load(page("stuck.html", "<!doctype html><script>for(;;){}</script>"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return started; }, kEventWaitMs));
    // Set after the load has started, because a load clears renderLoaded by itself. Seeded any
    // earlier, the check below would pass without the process's end having cleared anything.
    renderer.renderLoaded = HTMLWidgetRenderer::RenderLoaded{QUrl("file:///x"), "key", QSizeF(1, 1)};
    renderer.editorLoaded = HTMLWidgetRenderer::EditorLoaded{"key", QSizeF(1, 1)};
    ::kill(renderer.webView()->page()->renderProcessPid(), SIGKILL);
    // The page's endless script rules out a normal finish, so this returns through the handling of
    // the ended process.
    const Result<void> outcome = runTask(std::move(stuck));
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().code, "contentProcessTerminated");
    EXPECT_EQ(outcome.error().message, "The page's web content process ended.");
    // Both records describe a page that went with its process. If they were kept, a later job
    // could take the page for loaded and draw into nothing.
    EXPECT_FALSE(renderer.renderLoaded);
    EXPECT_FALSE(renderer.editorLoaded);
    EXPECT_FALSE(renderer.pendingFontLease);
    // The next load starts a new content process.
    ASSERT_TRUE(runTask(renderer.load(page("b.html", kOpaquePage))));
}

TEST_F(PageLoading, TheChartsMarkerTogglesTheChartingScript) {
    // The marker is an attribute in the page's own HTML, so the renderer can decide about the
    // script from the file before the page loads.
    const QUrl charts = page("charts.html", "<!doctype html><div data-ve-echarts=\"6\"></div>");
    const QUrl plain = page("plain.html", "<!doctype html>");
    EXPECT_TRUE(HTMLWidgetRenderer::hasChartsMarker(charts));
    EXPECT_FALSE(HTMLWidgetRenderer::hasChartsMarker(plain));
    // A file that can't be read counts as having no marker. The failure is then reported by the
    // load and not by this question.
    EXPECT_FALSE(HTMLWidgetRenderer::hasChartsMarker(QUrl::fromLocalFile(folder.filePath("missing.html"))));

    // A reference to the page's live collection, so the same variable shows the scripts after both
    // loads.
    const QWebEngineScriptCollection& scripts = renderer.webView()->page()->scripts();
    ASSERT_TRUE(runTask(renderer.load(charts)));
    EXPECT_TRUE(renderer.chartsInjected());
    // Exactly one: the flag must be there for a page with charts and must not pile up as pages
    // follow one another.
    EXPECT_EQ(scripts.find(HTMLWidgetRenderer::hostFlagName).size(), 1);
    // The chart library is compiled in from the pinned package.
    ASSERT_TRUE(HTMLWidgetRenderer::chartsUserScript().has_value());
    EXPECT_EQ(scripts.find(HTMLWidgetRenderer::chartsName).size(), 1);
    // The flag is read from the page as well, because a script listed in the collection need not
    // have run.
    EXPECT_EQ(evaluateInPage(renderer, "window.WIDGET_HOST"), QString("true"));

    // The same renderer goes from a page with charts to one without, so the chart script has to be
    // taken out again while the host flag stays.
    ASSERT_TRUE(runTask(renderer.load(plain)));
    EXPECT_FALSE(renderer.chartsInjected());
    EXPECT_EQ(scripts.find(HTMLWidgetRenderer::hostFlagName).size(), 1);
    EXPECT_TRUE(scripts.find(HTMLWidgetRenderer::chartsName).isEmpty());
    EXPECT_EQ(evaluateInPage(renderer, "window.WIDGET_HOST"), QString("true"));
}

TEST_F(PageLoading, ABlankLoadForgetsWhatWasLoaded) {
    ASSERT_TRUE(runTask(renderer.load(page("a.html", kOpaquePage))));
    // Seeded by hand, so the test needs no editor draw to have something to forget.
    renderer.editorLoaded = HTMLWidgetRenderer::EditorLoaded{"key", QSizeF(1, 1)};
    ASSERT_TRUE(runTask(renderer.loadBlank()));
    EXPECT_FALSE(renderer.editorLoaded);
    // The earlier page had a card in its body, so a count of 0 shows that the view really holds
    // the blank page.
    EXPECT_EQ(evaluateInPage(renderer, "document.body.childElementCount"), QString("0"));
}

// Needs no fixture, as the summary is a static function of the image alone.
TEST(ImageSummary, NamesPixelsBitsAndAlpha) {
    // The ratio of 2 must not change the summary: it names 680x320 device pixels, not the 340x160
    // points they cover.
    QImage premultiplied(680, 320, QImage::Format_ARGB32_Premultiplied);
    premultiplied.setDevicePixelRatio(2);
    // The bit count is per channel and not per pixel: RGB32 stores 32 bits a pixel and gives 8bit,
    // RGBA64 stores 64 and gives 16bit. A null image gives zeros and is no error.
    const struct {
        QImage image;
        const char* summary;
    } cases[] = {
        {premultiplied, "680x320 8bit alpha 2"},
        {QImage(3, 2, QImage::Format_RGB32), "3x2 8bit alpha 6"},
        {QImage(3, 2, QImage::Format_RGBA64), "3x2 16bit alpha 3"},
        {QImage(3, 2, QImage::Format_Grayscale8), "3x2 8bit alpha 0"},
        {QImage(3, 2, QImage::Format_Grayscale16), "3x2 16bit alpha 0"},
        {QImage(3, 2, QImage::Format_Alpha8), "3x2 8bit alpha 7"},
        {QImage(), "0x0 0bit alpha 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HTMLWidgetRenderer::imageSummary(c.image), c.summary) << c.summary;
}

// The cases cover a whole size at scale 1, a fractional size, and scales up to and beyond the zoom
// cap. They share one loaded page, so each also checks the change from the size before it.
TEST_F(PageLoading, SnapshotsHaveTheAskedPixelSize) {
    ASSERT_TRUE(runTask(renderer.load(page("opaque.html", kOpaquePage))));
    // A view is a whole number of points wide. For 155.5 points it is 156, which at scale 2 would
    // give 312 pixels where 311 were asked, so that picture is redrawn. 100x50 at scale 5 comes
    // out as 500x250 directly.
    const struct {
        double width, height, scale;
        QSize pixels;
        bool redrawn;
    } cases[] = {
        {120, 80, 1, {120, 80}, false},
        {155.5, 155.5, 2, {311, 311}, true},
        {100, 50, 2, {200, 100}, false},
        {100, 50, 4, {400, 200}, false},
        {100, 50, 5, {500, 250}, false},
        {100, 50, 6, {600, 300}, true},  // above the zoom cap
    };
    for (const auto& c : cases) {
        const Result<QImage> picture = runTask(renderer.snapshot(c.width, c.height, c.scale));
        ASSERT_TRUE(picture) << picture.error().message.toStdString();
        EXPECT_EQ(picture->size(), c.pixels) << c.width << " at " << c.scale;
        // The spaces around the word match it as a separate word of the summary. The check works
        // both ways: a needless redraw fails the test as well.
        EXPECT_EQ(renderer.lastSnapshot.contains(" redrawn "), c.redrawn) << renderer.lastSnapshot.toStdString();
        // The page is laid out at the width rounded up, so 155.5 points give an innerWidth of 156.
        EXPECT_EQ(evaluateInPage(renderer, "innerWidth"), QString::number(int(std::ceil(c.width))));
        // The card at (20, 20) points is drawn at the scale.
        EXPECT_EQ(picture->pixelColor(int(30 * c.scale), int(30 * c.scale)), QColor(0xF2, 0xA5, 0x41))
            << c.scale << " " << renderer.lastSnapshot.toStdString();
        savePicture(*picture, QStringLiteral("bridge-scale-%1").arg(c.scale));
        EXPECT_EQ(picture->pixelColor(int(5 * c.scale), int(5 * c.scale)), QColor(0x1E, 0x3A, 0x5F));
    }
    // The last case asked for scale 6, so a summary naming scale 5 shows that the page was drawn
    // at the cap and then brought to 600x300.
    EXPECT_TRUE(renderer.lastSnapshot.contains(" at scale 5 ")) << renderer.lastSnapshot.toStdString();
    // The last case's summary contains the word, as the loop has checked, so this requires more
    // text after it.
    EXPECT_TRUE(renderer.lastSnapshot.endsWith(" redrawn ", Qt::CaseSensitive) == false);
}

TEST_F(PageLoading, AChangedPageIsSnapshottedAtOnce) {
    ASSERT_TRUE(runTask(renderer.load(page("opaque.html", kOpaquePage))));
    // Brings the view to its size, so the second snapshot needs no resize. The page's change is
    // then the one reason for a new frame.
    ASSERT_TRUE(runTask(renderer.snapshot(100, 100, 1)));
    // The answer says that the script has run, not that the change has been painted. The snapshot
    // must wait for that frame itself.
    ASSERT_TRUE(evaluateInPage(renderer, "document.body.style.background = '#00FF00'"));
    const Result<QImage> picture = runTask(renderer.snapshot(100, 100, 1));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelColor(5, 5), QColor(0x00, 0xFF, 0x00));
}

// A script that changes the page between the draw and the snapshot is in the whole picture, the
// stamp's corners included.
TEST_F(PageLoading, APageChangedBetweenTheDrawAndTheSnapshotIsPicturedChanged) {
    // The draw paints blue and the later script green, so a blue pixel in the picture means that
    // it shows the page as it was before the script.
    ASSERT_TRUE(runTask(renderer.load(page("looks.html", R"HTML(<!doctype html><html><head><style>
      html, body { margin: 0; height: 100%; }</style></head><body><script>
      window.renderWidget = (W) => { document.body.style.background = '#1E3A5F'; };
    </script></body></html>)HTML"))));
    DeviceMetrics metrics;
    metrics.scale = 2;
    const auto context = HTMLWidgetRenderer::PageContext::forJob(Instant::now(), std::nullopt, std::nullopt,
                                                                 HTMLWidgetSize::medium, 100, 60, metrics,
                                                                 RenderReason::app, std::nullopt);
    // At the snapshot's size and scale before the draws, which arm its first corner: the script
    // sent after them leaves the arming unused.
    ASSERT_TRUE(runTask(renderer.snapshot(100, 60, 2)));
    // Repeated because the outcome depends on timing. Even rounds change the page directly after
    // the draw, odd rounds two animation frames later.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // Each draw sets the page back to blue, so the green of the round before can't make this
        // one pass.
        ASSERT_TRUE(runTask(renderer.draw(context, "{}", "{}", false, {}, HTMLWidgetRenderer::SnapshotFrame{100, 60, 2})));
        // At once, or once the frames of the draw have been drawn.
        ASSERT_TRUE(evaluateInPage(renderer, round % 2 ? "new Promise((resolve) => requestAnimationFrame(() =>"
                                                         " requestAnimationFrame(() => resolve("
                                                         "document.body.style.background = '#00FF00'))))"
                                                       : "document.body.style.background = '#00FF00'"));
        const Result<QImage> picture = runTask(renderer.snapshot(100, 60, 2));
        ASSERT_TRUE(picture) << picture.error().message.toStdString();
        // 100x60 points at scale 2 are 200x120 pixels, so (199, 119) is the last one. The stamp
        // covers the corners while the picture is taken, which makes them the likeliest place for
        // old pixels.
        for (const QPoint corner : {QPoint(0, 0), QPoint(199, 119)})
            EXPECT_EQ(picture->pixelColor(corner), QColor(0x00, 0xFF, 0x00)) << corner.x();
    }
}

// A page whose draw paints the look's colour over the whole view.
const QByteArray kLooksPage = R"HTML(<!doctype html><html><head><style>
  html, body { margin: 0; height: 100%; }</style></head><body><script>
  window.renderWidget = (W) => { document.body.style.background = W.appearance === 'light' ? '#F4F1EA' : '#1C1C1E'; };
</script></body></html>)HTML";

// The appearance reaches the page as W.appearance. The metrics keep scale 2 even where a test
// takes its snapshot at another scale, as that scale comes from the frame and not from here.
HTMLWidgetRenderer::PageContext looksContext(const QString& appearance, double width, double height) {
    DeviceMetrics metrics;
    metrics.scale = 2;
    return HTMLWidgetRenderer::PageContext::forJob(Instant::now(), std::nullopt, appearance, HTMLWidgetSize::medium,
                                                   width, height, metrics, RenderReason::app, std::nullopt);
}

// Mirrors the choice in kLooksPage's script, where anything but 'light' gives the dark colour.
// Change the two together.
QColor lookColour(const QString& appearance) {
    return appearance == "light" ? QColor(0xF4, 0xF1, 0xEA) : QColor(0x1C, 0x1C, 0x1E);
}

// A draw armed for the snapshot that follows puts the strip's first corner in the page as its
// answer leaves it: the snapshot sends only the strip's removal (and a second placement when the
// view skipped the first corner's frames), and pictures the draw's look.
TEST_F(PageLoading, AnArmedDrawsSnapshotShowsTheDrawWithoutPlacingTheStripAgain) {
    ASSERT_TRUE(runTask(renderer.load(page("looks.html", kLooksPage))));
    // Gives the view the size and scale that the draws are armed for. An armed strip fits no other
    // frame.
    ASSERT_TRUE(runTask(renderer.snapshot(100, 60, 2)));
    int armedRounds = 0;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        // The look changes from round to round, so a picture left from the round before has the
        // wrong colour and can't pass.
        const QString appearance = round % 2 ? "light" : "dark";
        ASSERT_TRUE(runTask(renderer.draw(looksContext(appearance, 100, 60), "{}", "{}", false, {},
                                          HTMLWidgetRenderer::SnapshotFrame{100, 60, 2})));
        // Read after the draw and before the snapshot, so the difference counts the snapshot's
        // scripts alone.
        const std::uint64_t sent = renderer.scripts().sentCount();
        const Result<QImage> picture = runTask(renderer.snapshot(100, 60, 2));
        ASSERT_TRUE(picture) << picture.error().message.toStdString();
        // Adds 1 when the snapshot sent a single script, the strip's removal. A round with a
        // second placement sends more and adds 0.
        armedRounds += renderer.scripts().sentCount() - sent == 1;
        // The two outer corners, a point near each of them and the middle of the 200x120 picture,
        // so a rest of the strip shows as well as a stale page.
        for (const QPoint point : {QPoint(0, 0), QPoint(20, 3), QPoint(100, 60), QPoint(180, 117), QPoint(199, 119)})
            EXPECT_EQ(picture->pixelColor(point), lookColour(appearance)) << point.x() << "," << point.y();
    }
    // The view may skip frames in some rounds, so the test asks for one armed round and not for
    // ten.
    EXPECT_GT(armedRounds, 0);
    // The root element holds head and body. A strip left behind would be a third child.
    EXPECT_EQ(evaluateInPage(renderer, "document.documentElement.children.length"), QString("2"));
}

// A draw armed for a snapshot that is then not taken leaves the strip in the page only until it
// is dropped; a later draw takes it out before it runs.
TEST_F(PageLoading, AnArmedStripThatNoSnapshotUsesLeavesThePage) {
    ASSERT_TRUE(runTask(renderer.load(page("looks.html", kLooksPage))));
    ASSERT_TRUE(runTask(renderer.snapshot(100, 60, 2)));
    const HTMLWidgetRenderer::SnapshotFrame frame{100, 60, 2};
    // Counts the strips in the whole document, so it reads 1 while one is armed and 0 once it is
    // out.
    const QString strips = "document.getElementsByTagName('ve-frame-stamp').length";

    ASSERT_TRUE(runTask(renderer.draw(looksContext("dark", 100, 60), "{}", "{}", false, {}, frame)));
    EXPECT_EQ(evaluateInPage(renderer, strips), QString("1"));
    // The caller's way to give up an armed snapshot. The count is read directly afterwards, so the
    // removal must reach the page before that script does.
    renderer.dropArmedSnapshot();
    EXPECT_EQ(evaluateInPage(renderer, strips), QString("0"));

    ASSERT_TRUE(runTask(renderer.draw(looksContext("dark", 100, 60), "{}", "{}", false, {}, frame)));
    // Replaces the page's draw function with one that counts the strips while it runs. A count
    // taken after the draw could not tell whether the strip went before it or during it.
    const Result<QString> seenByTheNextDraw =
        callInPage(renderer, {}, "window.renderWidget = () => { window.seen = document.getElementsByTagName("
                                 "'ve-frame-stamp').length; }; return true;");
    ASSERT_TRUE(seenByTheNextDraw);
    // Drawn without a frame, so this draw arms no strip of its own and the last count must be 0.
    ASSERT_TRUE(runTask(renderer.draw(looksContext("dark", 100, 60), "{}", "{}", false, {})));
    EXPECT_EQ(evaluateInPage(renderer, "window.seen"), QString("0"));
    EXPECT_EQ(evaluateInPage(renderer, strips), QString("0"));
}

// The strip armed at one size or scale does not fit the view at another: the snapshot places it
// itself, and pictures the page right.
TEST_F(PageLoading, AnArmedStripForAnotherViewFrameIsPlacedAgainByTheSnapshot) {
    ASSERT_TRUE(runTask(renderer.load(page("looks.html", kLooksPage))));
    // The second case is 200x120 pixels on both sides, so comparing pixel sizes alone would
    // wrongly take the armed strip as fitting.
    const struct {
        HTMLWidgetRenderer::SnapshotFrame armed, taken;
    } cases[] = {
        {{100, 60, 2}, {12, 60, 2}},  // narrower than the strip's row: its cells go in two rows
        {{100, 60, 2}, {200, 120, 1}},  // the same pixels at another scale
        {{100, 60, 2}, {100, 60, 3}},
    };
    for (const auto& c : cases) {
        // Tells the cases apart in a failure: 122, 2001 and 1003.
        SCOPED_TRACE(c.taken.width * 10 + c.taken.scale);
        // Taken at the armed frame first, so that the draw finds the view as it needs it for
        // arming. The change of frame then falls between the draw and the snapshot under test.
        ASSERT_TRUE(runTask(renderer.snapshot(c.armed.width, c.armed.height, c.armed.scale)));
        ASSERT_TRUE(runTask(renderer.draw(looksContext("light", c.armed.width, c.armed.height), "{}", "{}", false, {},
                                          c.armed)));
        const Result<QImage> picture = runTask(renderer.snapshot(c.taken.width, c.taken.height, c.taken.scale));
        ASSERT_TRUE(picture) << picture.error().message.toStdString();
        // The expected sizes are 24x120, 200x120 and 300x180 pixels.
        EXPECT_EQ(picture->size(), QSize(int(c.taken.width * c.taken.scale), int(c.taken.height * c.taken.scale)));
        for (const QPoint point : {QPoint(0, 0), QPoint(picture->width() - 1, picture->height() - 1)})
            EXPECT_EQ(picture->pixelColor(point), lookColour("light")) << point.x();
        // Two strips were involved, the armed one and the one placed by the snapshot. Neither may
        // stay.
        EXPECT_EQ(evaluateInPage(renderer, "document.getElementsByTagName('ve-frame-stamp').length"), QString("0"));
    }
}

TEST_F(PageLoading, FixturePictures) {
    ASSERT_TRUE(runTask(renderer.load(page("opaque.html", kOpaquePage))));
    const Result<QImage> opaque = runTask(renderer.snapshot(160, 100, 2));
    ASSERT_TRUE(opaque);
    EXPECT_EQ(opaque->size(), QSize(320, 200));
    savePicture(*opaque, "bridge-opaque");

    // Set before the load, so the page is drawn on a clear background from its first frame.
    renderer.setClear(true);
    ASSERT_TRUE(runTask(renderer.load(page("clear.html", kSeeThroughPage))));
    // 60.5 points at scale 2 are 121 pixels, an odd number that a view of whole points can't give
    // directly.
    const Result<QImage> clear = runTask(renderer.snapshot(60.5, 60.5, 2));
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->size(), QSize(121, 121));
    EXPECT_TRUE(clear->hasAlphaChannel());
    EXPECT_EQ(clear->pixelColor(110, 110).alpha(), 0);
    // An opacity of 0.5 is 127.5 of 255, so either rounding is accepted. pixelColor gives the
    // colour without the alpha multiplied in, which is why red is still 255.
    const QColor half = clear->pixelColor(40, 40);
    EXPECT_NEAR(half.alpha(), 128, 2);
    EXPECT_EQ(half.red(), 255);
    savePicture(*clear, "bridge-see-through");
}

// Corner squares of 3 points that the frame stamp covers while the grabs are taken; the page
// counts the changes of its layout viewport.
const QByteArray kCornersPage = R"HTML(<!doctype html><html><head><style>
  html, body { margin: 0; height: 100%; background: #1E3A5F; }
  .corner { position: fixed; width: 3px; height: 3px; }
</style></head><body><div class="corner" style="left: 0; top: 0; background: #FF0000"></div>
<div class="corner" style="right: 0; bottom: 0; background: #00FF00"></div>
<script>
  window.__viewports = [];
  new ResizeObserver(() => window.__viewports.push(innerWidth + 'x' + innerHeight)).observe(document.documentElement);
</script></body></html>)HTML";

TEST_F(PageLoading, TheFrameStampLeavesThePageAndItsPixelsAsTheyAre) {
    ASSERT_TRUE(runTask(renderer.load(page("corners.html", kCornersPage))));
    for (const int scale : {1, 2, 3}) {
        SCOPED_TRACE(scale);
        // The first snapshot at a scale may resize the view and so add entries to the page's list.
        // The list is read after it, and what the second one adds is then down to the stamp.
        ASSERT_TRUE(runTask(renderer.snapshot(100, 60, scale)));
        const Result<QString> viewports = evaluateInPage(renderer, "JSON.stringify(window.__viewports)");
        const Result<QImage> picture = runTask(renderer.snapshot(100, 60, scale));
        ASSERT_TRUE(picture) << picture.error().message.toStdString();
        // The second snapshot at the same size changed no layout, and the strip is gone.
        EXPECT_EQ(evaluateInPage(renderer, "JSON.stringify(window.__viewports)"), viewports);
        // Both sizes in one number: 100 * 1000 + 60 = 100060.
        EXPECT_EQ(evaluateInPage(renderer, "innerWidth * 1000 + innerHeight"), QString("100060"));
        EXPECT_EQ(evaluateInPage(renderer, "document.documentElement.children.length"), QString("2"));
        EXPECT_TRUE(renderer.lastSnapshot.contains(" frames ")) << renderer.lastSnapshot.toStdString();

        // The expected picture is built in pixels. At scale 2 the squares are 6 pixels wide and
        // the second starts at (194, 114).
        QImage expected(100 * scale, 60 * scale, QImage::Format_RGB32);
        expected.fill(QColor(0x1E, 0x3A, 0x5F));
        QPainter painter(&expected);
        painter.fillRect(0, 0, 3 * scale, 3 * scale, QColor(0xFF, 0x00, 0x00));
        painter.fillRect(97 * scale, 57 * scale, 3 * scale, 3 * scale, QColor(0x00, 0xFF, 0x00));
        painter.end();
        // Both images are in the same format without alpha, so whole pixel values can be compared.
        const QImage pixels = picture->convertToFormat(QImage::Format_RGB32);
        // Counts the differences, so a bad picture gives one failure and not one for each of up to
        // 54000 pixels.
        int differing = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                differing += pixels.pixel(x, y) != expected.pixel(x, y);
        EXPECT_EQ(differing, 0);
        savePicture(*picture, QStringLiteral("bridge-stamp-corners-%1").arg(scale));
    }
}

TEST_F(PageLoading, AStampThatNeverShowsFailsTheSnapshotInsteadOfGivingAnOldPicture) {
    // A filter over the whole document turns every colour of the strip into another code.
    ASSERT_TRUE(runTask(renderer.load(page("inverted.html", "<!doctype html><html style=\"filter: invert(1)\">"
                                                            "<body style=\"background: #1E3A5F\"></body></html>"))));
    // The page itself loads and draws well, so an error here comes from the stamp not being
    // recognised.
    const Result<QImage> picture = runTask(renderer.snapshot(100, 60, 2));
    ASSERT_FALSE(picture);
    EXPECT_EQ(picture.error().code, "snapshotFailed");
    EXPECT_EQ(picture.error().message, "The page's picture couldn't be taken.");
    // The strip has to be taken out on the failing path too, or the next draw would find it in the
    // page.
    EXPECT_EQ(evaluateInPage(renderer, "document.documentElement.children.length"), QString("2"));
}

// A snapshot ends once every script of the strip has answered: an answer still on its way when
// the next page loads would reach that page's channel, which never asked for it.
TEST_F(PageLoading, ASnapshotLeavesNoScriptOfTheStripForTheNextPage) {
    // Collects from here on, so it is made before the first load. An answer reaching the wrong
    // page shows up as a console error.
    const LogLines consoleErrors("js", QtCriticalMsg);
    const QUrl first = page("first.html", kOpaquePage);
    const QUrl second = page("second.html", kSeeThroughPage);
    // Both pages are loaded in turn, with the snapshot directly before the change of page, the
    // moment at which an open answer would go astray.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(runTask(renderer.load(first)));
        ASSERT_TRUE(runTask(renderer.snapshot(100, 60, 2)));
        // Checked without running the event loop in between, so the snapshot itself must have
        // waited for its answers.
        EXPECT_TRUE(renderer.scripts().idle());
        ASSERT_TRUE(runTask(renderer.load(second)));
    }
    // Answers sent to the old page have arrived once a call to the new one comes back.
    ASSERT_TRUE(evaluateInPage(renderer, "new Promise((resolve) => requestAnimationFrame(() => resolve(true)))"));
    EXPECT_EQ(consoleErrors.lines(), QStringList());
}

}  // namespace page_loading_test
