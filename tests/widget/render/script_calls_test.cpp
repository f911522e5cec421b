// The bridge's script calls in the real engine: arguments as literals, answers through the
// isolated world, and the ways a call fails.
#include "platform/foundation/cancellation.h"
#include "tests/support/event_wait.h"
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/render/bridge_support.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/render/bridge/page_script_calls.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <csignal>

namespace script_calls_test {

class ScriptCalls : public ::testing::Test {
protected:
    void loadPage(const QByteArray& html) {
        const Result<void> loaded = runTask(renderer.load(writeTestFile(folder.filePath("page.html"), html)));
        ASSERT_TRUE(loaded) << loaded.error().message.toStdString();
    }

    TemporaryContainer container;
    QTemporaryDir folder;
    HTMLWidgetRenderer renderer;
};

TEST(ScriptCallText, WrapsTheBodyInAnAsyncFunctionWithLiteralArguments) {
    EXPECT_EQ(PageScriptCalls::callText({"a", "b"}, "return a + b;", QJsonArray{1, "</script>"}),
              QString(R"js((async function(a,b){return a + b;})(1,"\u003c/script>"))js"));
    EXPECT_EQ(PageScriptCalls::callText({}, "return 1;", {}), QString("(async function(){return 1;})()"));
}

TEST_F(ScriptCalls, HostileAndLargeArgumentsComeBackUnchanged) {
    loadPage("<!doctype html><body></body>");
    const QString hostile[] = {
        "'); window.hacked = true; //", "\"); window.hacked = true; //", "</script><script>window.hacked=1</script>",
        "${window.hacked = 1}", "\\\\\" \\u0041 \u2028\u2029 \n\t\0", "`backtick` /*comment",
        QString(1024 * 1024, QChar(u'x')) + "é😀",
    };
    for (const QString& value : hostile) {
        const Result<QString> echoed = callInPage(renderer, {"value", "other"}, "return [value, other];",
                                                  QJsonArray{value, QJsonObject{{"k", value}}});
        ASSERT_TRUE(echoed) << echoed.error().message.toStdString();
        const QJsonArray answer = QJsonDocument::fromJson(echoed->toUtf8()).array();
        EXPECT_EQ(answer.at(0).toString(), value);
        EXPECT_EQ(answer.at(1).toObject().value("k").toString(), value);
    }
    EXPECT_EQ(evaluateInPage(renderer, "window.hacked === undefined"), QString("true"));
}

TEST_F(ScriptCalls, AnswersPassAPageThatStopsMessagePropagation) {
    loadPage(R"(<!doctype html><script>
      window.heard = 0;
      window.addEventListener('message', (e) => { e.stopImmediatePropagation(); window.heard++; }, true);
      window.addEventListener('message', () => { window.heard++; });
    </script>)");
    EXPECT_EQ(callInPage(renderer, {"x"}, "return x * 2;", QJsonArray{21}), QString("42"));
    EXPECT_EQ(evaluateInPage(renderer, "window.heard"), QString("0"));
}

TEST_F(ScriptCalls, BodiesSeeThePagesGlobalsAndNoneOfTheCallsOwnNames) {
    loadPage("<!doctype html><script>window.nonce = 1; window.post = 2; window.host = 3; window.text = 4;"
             " window.value = 5; window.call = 6;</script>");
    EXPECT_EQ(callInPage(renderer, {}, "return [nonce, post, host, text, value, call];"), QString("[1,2,3,4,5,6]"));
}

TEST_F(ScriptCalls, ThrowsAndRejectionsFailWithTheScriptsMessage) {
    loadPage("<!doctype html>");
    const struct {
        QString body;
        QString message;
    } cases[] = {
        {"throw new Error('x');", "Error: x"},
        {"return Promise.reject(new TypeError('bad'));", "TypeError: bad"},
        {"throw 'plain';", "plain"},
        {"return missing.value;", "ReferenceError: missing is not defined"},
    };
    for (const auto& c : cases) {
        const Result<QString> answer = callInPage(renderer, {}, c.body);
        ASSERT_FALSE(answer) << c.body.toStdString();
        EXPECT_EQ(answer.error().code, "javaScriptException");
        EXPECT_EQ(answer.error().message, c.message);
        EXPECT_EQ(scriptErrorMessage(answer.error()), "The page's script failed: " + c.message);
    }
    EXPECT_EQ(scriptErrorMessage(cancellationError()), cancellationError().message);
}

TEST_F(ScriptCalls, AWaitingCallFailsWhenThePageGoesOrTimeRunsOut) {
    loadPage("<!doctype html>");
    EXPECT_EQ(callInPage(renderer, {}, "await new Promise(() => {});", {}, 200).error().code, "timedOut");

    std::optional<Result<QString>> navigated;
    renderer.scripts().call({}, "await new Promise(() => {});", {}, [&](Result<QString> r) { navigated = std::move(r); });
    ASSERT_TRUE(runTask(renderer.loadBlank()));
    ASSERT_TRUE(navigated);
    EXPECT_EQ(navigated->error().code, "navigated");

    std::optional<Result<QString>> ended;
    renderer.scripts().call({}, "await new Promise(() => {});", {}, [&](Result<QString> r) { ended = std::move(r); });
    ::kill(renderer.webView()->page()->renderProcessPid(), SIGKILL);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, kEventWaitMs));
    EXPECT_EQ(ended->error().code, "contentProcessTerminated");
}

}  // namespace script_calls_test
