// The four shared renderers and idle freezing in the real engine: each instance made once, the
// host flag seen from a page's first script on every instance, and a page's timers standing
// still while its renderer is idle and running again during work.
#include "tests/support/event_wait.h"
#include "tests/support/run_task.h"
#include "tests/widget/render/bridge_support.h"
#include "widget/render/bridge/html_widget_renderer.h"

#include <QColor>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace renderer_instances_test {

// Loads small pages from a temporary folder into shared and local renderers and reads their state
// back through evaluateInPage. The instance tests use the process-wide renderers, so whatever one
// test leaves there, such as a held turn, is still there for the next. The idling tests make their
// own renderers, wait for them to freeze, then wake them with a hold or a snapshot and wait for
// idle again.
const QByteArray kHostFlagPage =
    "<!doctype html><html><head><script>window.flagAtStart = window.WIDGET_HOST;</script></head>"
    "<body>flag</body></html>";

// The counter goes up about every 20 ms while timers run, so the difference between two reads
// tells whether the page was running in between.
const QByteArray kCountingPage =
    "<!doctype html><html><body><script>window.count = 0; setInterval(() => { window.count += 1; }, 20);"
    "</script></body></html>";

// A failed read marks the test as failed and returns -1, a value the counter itself cannot have.
int countIn(HTMLWidgetRenderer& renderer) {
    const Result<QString> text = evaluateInPage(renderer, "window.count");
    EXPECT_TRUE(text);
    return text ? text->toInt() : -1;
}

TEST(RendererInstances, EachIsMadeOnceAndTheyAreFour) {
    HTMLWidgetRenderer* made[] = {&HTMLWidgetRenderer::desktop(), &HTMLWidgetRenderer::previews(),
                                  &HTMLWidgetRenderer::editor(), &HTMLWidgetRenderer::library()};
    EXPECT_EQ(&HTMLWidgetRenderer::desktop(), made[0]);
    EXPECT_EQ(&HTMLWidgetRenderer::previews(), made[1]);
    EXPECT_EQ(&HTMLWidgetRenderer::editor(), made[2]);
    EXPECT_EQ(&HTMLWidgetRenderer::library(), made[3]);
    // A second name for the library instance, which is why four renderers are expected and not
    // five.
    EXPECT_EQ(&HTMLWidgetRenderer::libraryThumbnails(), made[3]);
    EXPECT_EQ(HTMLWidgetRenderer::desktop().webView(), made[0]->webView());
    // b starts above a, so the six pairs are compared once each, by object and by browser profile.
    for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4; ++b) {
            EXPECT_NE(made[a], made[b]);
            EXPECT_NE(made[a]->webView()->page()->profile(), made[b]->webView()->page()->profile());
        }
    }
}

TEST(RendererInstances, EveryInstanceSetsTheHostFlagBeforeThePageRuns) {
    QTemporaryDir folder;
    const QUrl url = writeTestFile(folder.filePath("flag.html"), kHostFlagPage);
    for (HTMLWidgetRenderer* renderer : {&HTMLWidgetRenderer::desktop(), &HTMLWidgetRenderer::previews(),
                                         &HTMLWidgetRenderer::editor(), &HTMLWidgetRenderer::library()}) {
        ASSERT_TRUE(runTask(renderer->load(url)));
        // flagAtStart is the copy taken by the script in the page's head, so a flag set only after
        // loading would be true in the second place but not in the first.
        EXPECT_EQ(evaluateInPage(*renderer, "[window.flagAtStart, window.WIDGET_HOST]"), QString("[true,true]"));
    }
}

TEST(RendererInstances, WorkOnOneNeverWaitsForAnother) {
    HTMLWidgetRenderer& desktop = HTMLWidgetRenderer::desktop();
    // This turn stays held until finishTurn is called, so the tap below has to wait.
    runTask(desktop.takeTurn(false, std::nullopt));
    QCoro::Task<void> tap = desktop.takeTurn(true, std::nullopt);
    ASSERT_FALSE(tap.isReady());

    // The editor's preview queue and page loads go on while the desktop's turn is held.
    QTemporaryDir folder;
    HTMLWidgetRenderer& editor = HTMLWidgetRenderer::editor();
    runTask(editor.settlePreviews());
    ASSERT_TRUE(runTask(editor.load(writeTestFile(folder.filePath("side.html"), "<!doctype html><p>side</p>"))));
    EXPECT_EQ(evaluateInPage(editor, "document.body.textContent"), QString("\"side\""));
    EXPECT_TRUE(desktop.rendering());

    // Ending the first turn lets the waiting tap finish, and the tap then holds the turn itself.
    // The second finishTurn gives that one back and leaves the shared desktop renderer free for
    // later tests.
    desktop.finishTurn();
    runTask(std::move(tap));
    desktop.finishTurn();
    EXPECT_FALSE(desktop.rendering());
}

TEST(RendererIdling, AnIdlePageStandsStillAndRunsAgainDuringWork) {
    QTemporaryDir folder;
    HTMLWidgetRenderer renderer;
    ASSERT_TRUE(runTask(renderer.load(writeTestFile(folder.filePath("count.html"), kCountingPage))));
    // Set by hand as a record to look for later: it must still be there after the page has been
    // idle.
    renderer.renderLoaded = HTMLWidgetRenderer::RenderLoaded{QUrl("file:///count.html"), "key", QSizeF(1, 1)};
    ASSERT_TRUE(QTest::qWaitFor([&] { return countIn(renderer) >= 2; }, kEventWaitMs));

    // Idle: hidden and frozen, the loaded page and its records kept.
    const int before = countIn(renderer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return renderer.isIdle(); }, kEventWaitMs));
    EXPECT_FALSE(renderer.webView()->isVisible());
    EXPECT_EQ(renderer.webView()->page()->lifecycleState(), QWebEnginePage::LifecycleState::Frozen);
    // The same page kept awake elsewhere counts on meanwhile: by its 30th interval the idle
    // page would have counted too, however busy the machine.
    HTMLWidgetRenderer awake;
    ASSERT_TRUE(runTask(awake.load(writeTestFile(folder.filePath("awake.html"), kCountingPage))));
    // Without a hold this renderer could go idle too, and its count would stop short of 30.
    const HTMLWidgetRenderer::AwakeHold hold = awake.keepAwake();
    const int awakeStart = countIn(awake);
    ASSERT_TRUE(QTest::qWaitFor([&] { return countIn(awake) - awakeStart >= 30; }, kEventWaitMs));
    const int idle = countIn(renderer);
    // The allowance of 3 covers ticks that fall between reading the first count and the freeze. A
    // page that had kept running would be near 30, about 600 ms of intervals.
    EXPECT_LE(idle - before, 3) << before << " then " << idle;
    EXPECT_TRUE(renderer.renderLoaded);

    // Work wakes it: shown, active, the same page counting on.
    {
        // The hold lasts to the end of this block; the wait after the block checks that the
        // renderer goes idle again once it is released.
        const HTMLWidgetRenderer::AwakeHold work = renderer.keepAwake();
        EXPECT_FALSE(renderer.isIdle());
        EXPECT_TRUE(renderer.webView()->isVisible());
        EXPECT_EQ(renderer.webView()->page()->lifecycleState(), QWebEnginePage::LifecycleState::Active);
        EXPECT_TRUE(QTest::qWaitFor([&] { return countIn(renderer) - idle >= 10; }, kEventWaitMs));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return renderer.isIdle(); }, kEventWaitMs));
}

TEST(RendererIdling, AWokenViewDrawsItsPageAgain) {
    QTemporaryDir folder;
    HTMLWidgetRenderer renderer;
    ASSERT_TRUE(runTask(renderer.load(writeTestFile(
        folder.filePath("plain.html"),
        "<!doctype html><html><body style=\"margin:0;background:#1E3A5F\"></body></html>"))));
    // The snapshot has to start from an idle view, otherwise waking would not be tested.
    ASSERT_TRUE(QTest::qWaitFor([&] { return renderer.isIdle(); }, kEventWaitMs));

    const Result<QImage> picture = runTask(renderer.snapshot(40, 30, 2));
    ASSERT_TRUE(picture) << picture.error().message.toStdString();
    // 40 by 30 at scale 2 gives 80 by 60 pixels, so pixel (40, 30) lies in the middle and must
    // show the body's background.
    EXPECT_EQ(picture->size(), QSize(80, 60));
    EXPECT_EQ(picture->pixelColor(40, 30), QColor(0x1E, 0x3A, 0x5F));
    savePicture(*picture, "renderer-woken");
    EXPECT_TRUE(QTest::qWaitFor([&] { return renderer.isIdle(); }, kEventWaitMs));
}

}  // namespace renderer_instances_test
