// The preview queue (order, failures that never block, the tail replaced at once, the
// cancellation tie) and scripts evaluated in the preview world.
#include "platform/appearance/system_appearance.h"
#include "platform/foundation/continuous_clock.h"
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/render/bridge_support.h"
#include "widget/render/bridge/preview_queue.h"
#include "widget/renderstore/device_metrics.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>

namespace preview_queue_test {

// The system appearance is fixed to dark so that the context test does not depend on the machine.
// TearDown also resets the screen, which one of the tests changes, and it runs after a failed
// assertion too.
class PreviewQueue : public ::testing::Test {
protected:
    void SetUp() override { SystemAppearance::setOverrideForTesting(QStringLiteral("dark")); }
    void TearDown() override {
        SystemAppearance::setOverrideForTesting(std::nullopt);
        DeviceMetricsTesting::reset();
    }

    TemporaryContainer container;
    HTMLWidgetRenderer renderer;
};

// Work that notes its start and end, sleeping in between, and fails when asked to.
HTMLWidgetRenderer::PreviewWork<int> noting(QStringList& log, QString name, int sleepMs, bool fails = false) {
    // The inner lambda is the coroutine and takes what it needs as parameters, because parameters
    // are kept in the coroutine's frame while captures live in the lambda object, which may be
    // gone when the work resumes. The log stays a reference, so the test's list must outlive the
    // work.
    return [&log, name, sleepMs, fails](CancellationToken token) -> QCoro::Task<Result<int>> {
        return [](QStringList& log, QString name, int sleepMs, bool fails, CancellationToken token) -> QCoro::Task<Result<int>> {
            log.append(name + " start");
            // A cancelled sleep returns early with an error. The end is noted either way, and the
            // sleep's error goes before the failure asked for. Otherwise the answer is the length
            // of the name.
            const Result<void> slept = co_await ContinuousClock::sleep(std::chrono::milliseconds(sleepMs), token);
            log.append(name + " end");
            if (!slept)
                co_return failure(slept.error());
            if (fails)
                co_return failure(Error(QStringLiteral("failed"), name));
            co_return int(name.size());
        }(log, name, sleepMs, fails, token);
    };
}

TEST_F(PreviewQueue, WorkRunsInTheOrderAskedEvenAfterAFailure) {
    QStringList log;
    const std::optional<SharedResult<bool>> before = renderer.previewTail;
    QCoro::Task<Result<int>> first = renderer.queuePreview(noting(log, "first", 200, true));
    // The tail is replaced before the caller waits for anything.
    ASSERT_TRUE(renderer.previewTail.has_value());
    EXPECT_NE(renderer.previewTail, before);
    const std::optional<SharedResult<bool>> afterFirst = renderer.previewTail;
    QCoro::Task<Result<int>> second = renderer.queuePreview(noting(log, "second", 0));
    EXPECT_NE(renderer.previewTail, afterFirst);
    QCoro::Task<Result<int>> third = renderer.queuePreview(noting(log, "3rd", 50));

    // The last piece is waited for first, so the order in the log comes from the queue and not
    // from the waiting. If the pieces overlapped, "second" with no sleep would end inside the 200
    // ms of "first". The answers 6 and 3 are the lengths of "second" and "3rd".
    const Result<int> thirdOutcome = runTask(std::move(third));
    const Result<int> firstOutcome = runTask(std::move(first));
    const Result<int> secondOutcome = runTask(std::move(second));
    EXPECT_EQ(log, (QStringList{"first start", "first end", "second start", "second end", "3rd start", "3rd end"}));
    ASSERT_FALSE(firstOutcome);
    EXPECT_EQ(firstOutcome.error().message, "first");
    EXPECT_EQ(secondOutcome, 6);
    EXPECT_EQ(thirdOutcome, 3);
}

TEST_F(PreviewQueue, ATiedCallerCancelsItsWorkAnUntiedOneDoesNot) {
    QStringList log;
    const CancellationToken caller;
    QTimer::singleShot(100, [caller] { caller.cancel(); });
    // The cancel at 100 ms falls inside a sleep of 10 seconds, so the work ends with a
    // cancellation only if the token reaches it.
    const Result<int> tied = runTask(renderer.queuePreview(noting(log, "tied", 10000), caller));
    ASSERT_FALSE(tied);
    EXPECT_TRUE(tied.error().isCancellation());

    const CancellationToken other;
    QTimer::singleShot(50, [other] { other.cancel(); });
    // The other token is not passed to the queue, so its cancel at 50 ms must leave the 300 ms
    // sleep to run out.
    const Result<int> untied = runTask(renderer.queuePreview(noting(log, "untied", 300)));
    EXPECT_EQ(untied, 6);
}

TEST_F(PreviewQueue, BackToBackScriptsRunOneAfterTheOtherOnTheBlankPage) {
    ASSERT_TRUE(renderer.webView()->url().isEmpty());
    // The view has no URL yet, so the empty body this script finds is the blank page loaded for
    // it. Both scripts write to the same body, so "empty 0,first,second" shows that the second
    // waited out the 300 ms and the error, and that no new page came between them.
    QCoro::Task<Result<QString>> first = renderer.evaluateInPreview(
        "const body = document.body; body.dataset.log = 'empty ' + body.innerHTML.length + ',';"
        "await new Promise((resolve) => setTimeout(resolve, 300));"
        "body.dataset.log += 'first,'; throw new Error('first fails');",
        "{}");
    QCoro::Task<Result<QString>> second =
        renderer.evaluateInPreview("document.body.dataset.log += 'second'; return document.body.dataset.log;", "{}");
    const Result<QString> secondOutcome = runTask(std::move(second));
    const Result<QString> firstOutcome = runTask(std::move(first));
    ASSERT_FALSE(firstOutcome);
    EXPECT_EQ(firstOutcome.error().message, "Error: first fails");
    EXPECT_EQ(secondOutcome, QString("empty 0,first,second"));
    EXPECT_EQ(renderer.webView()->url().scheme(), "data");
}

TEST_F(PreviewQueue, AnswersAreTextsAsTheScriptGivesThem) {
    // Answers follow JavaScript's own conversion to text, so an array becomes "1,2" and an object
    // "[object Object]". The exception is undefined, or no return at all, which gives an empty
    // text. A script that wants structure has to stringify it itself.
    const struct {
        const char* script;
        const char* data;
        const char* answer;
    } cases[] = {
        {"return 'text';", "{}", "text"},
        {"return 5;", "{}", "5"},
        {"", "{}", ""},
        {"return undefined;", "{}", ""},
        {"return null;", "{}", "null"},
        {"return true;", "{}", "true"},
        {"return [1, 2];", "{}", "1,2"},
        {"return {a: 1};", "{}", "[object Object]"},
        {"return JSON.stringify(W.data);", R"({"n":3,"t":"é"})", R"({"n":3,"t":"é"})"},
        {"return JSON.stringify(W.state);", "{}", "{}"},
        {"return JSON.stringify([W.family, W.width, W.height, W.reason, 'action' in W, 'variant' in W]);", "{}",
         R"(["medium",344,164,"preview",false,false])"},
    };
    for (const auto& c : cases) {
        const Result<QString> answer = runTask(renderer.evaluateInPreview(c.script, c.data));
        ASSERT_TRUE(answer) << c.script << ": " << answer.error().message.toStdString();
        EXPECT_EQ(*answer, QString::fromUtf8(c.answer)) << c.script;
    }
    const Result<QString> thrown = runTask(renderer.evaluateInPreview("null.x;", "{}"));
    ASSERT_FALSE(thrown);
    EXPECT_EQ(thrown.error().code, "javaScriptException");
}

TEST_F(PreviewQueue, TheContextTakesTheDeviceUnlessAnAppearanceIsGiven) {
    DeviceMetricsTesting::useScreen(QSizeF(1200, 800), 3);
    // Locale and first weekday depend on the machine, so the checks compare just the start of the
    // answer, appearance and scale.
    const QString script = "return W.appearance + ' ' + W.scale + ' ' + W.locale + ' ' + W.firstWeekday;";
    const Result<QString> device = runTask(renderer.evaluateInPreview(script, "{}"));
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->startsWith("dark 3 ")) << *device;
    const Result<QString> light = runTask(renderer.evaluateInPreview(script, "{}", QStringLiteral("light")));
    ASSERT_TRUE(light);
    EXPECT_TRUE(light->startsWith("light 3 ")) << *light;
}

TEST_F(PreviewQueue, ScriptsSeeTheShownDocumentButNotThePageGlobals) {
    QTemporaryDir folder;
    const QUrl page = writeTestFile(folder.filePath("page.html"),
                                    "<!doctype html><p id='x'>hello</p><script>window.pageGlobal = 7;</script>");
    ASSERT_TRUE(runTask(renderer.load(page)));
    // Scripts run in a JavaScript world of their own, which shares the document with the page but
    // not its globals. So the paragraph is found and pageGlobal is not. The URL check afterwards
    // shows that a view already showing a page is not given the blank one.
    const Result<QString> answer = runTask(renderer.evaluateInPreview(
        "return typeof window.pageGlobal + ' ' + document.getElementById('x').textContent;", "{}"));
    ASSERT_TRUE(answer) << answer.error().message.toStdString();
    EXPECT_EQ(*answer, "undefined hello");
    EXPECT_EQ(renderer.webView()->url(), page);
}

}  // namespace preview_queue_test
