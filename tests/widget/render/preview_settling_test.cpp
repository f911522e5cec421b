// Settling the preview queue: it waits for the work queued before it, and gives a view that has
// never shown anything the blank page, once.
#include "tests/support/event_wait.h"
#include "tests/support/run_task.h"
#include "tests/widget/render/bridge_support.h"
#include "widget/render/bridge/pending_load.h"
#include "widget/render/bridge/preview_queue.h"

#include <QCoroSignal>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace preview_settling_test {

// Preview work that ends when its gate opens.
HTMLWidgetRenderer::PreviewWork<int> gatedWork(std::shared_ptr<PendingLoad> gate, QStringList& ended, QString name) {
    return [gate, &ended, name](CancellationToken) -> QCoro::Task<Result<int>> {
        return [](std::shared_ptr<PendingLoad> gate, QStringList* ended, QString name) -> QCoro::Task<Result<int>> {
            // A gate settled before this work gets its turn has already sent its signal, and
            // waiting for it then would never end. So the outcome is looked at first, and only an
            // open gate is waited for.
            if (!gate->outcome)
                co_await qCoro(gate.get(), &PendingLoad::settled);
            ended->append(name);
            co_return 1;
        }(gate, &ended, name);
    };
}

class PreviewSettling : public ::testing::Test {
protected:
    // Connected before a test loads anything, so the count includes the view's first load.
    PreviewSettling() {
        QObject::connect(renderer.webView()->page(), &QWebEnginePage::loadStarted, [this] { ++loadsStarted; });
    }
    HTMLWidgetRenderer renderer;
    int loadsStarted = 0;
};

TEST_F(PreviewSettling, WaitsForEveryPieceQueuedBefore) {
    QStringList ended;
    auto first = std::make_shared<PendingLoad>();
    auto second = std::make_shared<PendingLoad>();
    QCoro::Task<Result<int>> a = renderer.queuePreview<int>(gatedWork(first, ended, "first"));
    QCoro::Task<Result<int>> b = renderer.queuePreview<int>(gatedWork(second, ended, "second"));
    QCoro::Task<void> settled = renderer.settlePreviews();

    first->settle({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended == QStringList({"first"}); }, kEventWaitMs));
    // Gives a settle that ends too early the chance to show itself. Without this pass through the
    // event loop, isReady could be false merely because nothing had run yet.
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_FALSE(settled.isReady());
    EXPECT_FALSE(renderer.isIdle());
    second->settle({});
    runTask(std::move(settled));
    EXPECT_EQ(ended, QStringList({"first", "second"}));
    EXPECT_TRUE(a.isReady());
    EXPECT_TRUE(b.isReady());
    // The renderer may become idle a little after the last answer, so this is waited for and not
    // checked at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return renderer.isIdle(); }, kEventWaitMs));
}

TEST_F(PreviewSettling, AFreshViewGetsTheBlankPageOnce) {
    ASSERT_TRUE(renderer.webView()->url().isEmpty());
    runTask(renderer.settlePreviews());
    EXPECT_EQ(loadsStarted, 1);
    EXPECT_EQ(renderer.webView()->url().scheme(), "data");
    EXPECT_EQ(evaluateInPage(renderer, "document.body.innerHTML"), QString("\"\""));
    // The blank page now counts as something shown, so settling again must start no further load.
    runTask(renderer.settlePreviews());
    EXPECT_EQ(loadsStarted, 1);
}

TEST_F(PreviewSettling, AViewShowingAPageKeepsIt) {
    QTemporaryDir folder;
    const QUrl url = writeTestFile(folder.filePath("shown.html"), "<!doctype html><p>shown</p>");
    ASSERT_TRUE(runTask(renderer.load(url)));
    // Taken after the page's own load, which raises the count too, so that a difference can only
    // come from settling.
    const int before = loadsStarted;
    runTask(renderer.settlePreviews());
    EXPECT_EQ(loadsStarted, before);
    EXPECT_EQ(renderer.webView()->url(), url);
}

}  // namespace preview_settling_test
