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
#include <cstdint>
#include <optional>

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

// Long bodies are kept by the page after their first call, so that later calls send only their
// arguments: each call still gets its own arguments and answer, in each world, after the page
// replaced the built-ins the keeping uses, after a new document, and when the page lost them.
TEST_F(ScriptCalls, LongBodiesAnswerEachCallAfterTheyAreKept) {
    const QString body = QStringLiteral("/* %1 */ return [a * 2, typeof nonce, typeof bodies, typeof made];")
                             .arg(QString(2048, QChar(u'-')));
    // Each call sends one script, and one more when the page had lost the body.
    std::uint64_t scriptsSent = 0;
    const auto call = [&](int a, PageScriptCalls::World world) {
        const std::uint64_t before = renderer.scripts().sentCount();
        Result<QString> answer = runTask(renderer.scripts().run({"a"}, body, QJsonArray{a}, world));
        scriptsSent = renderer.scripts().sentCount() - before;
        return answer;
    };
    const QByteArray page = "<!doctype html><script>"
                            "Map.prototype.get = () => undefined; Map.prototype.set = () => {};"
                            " Reflect.apply = () => undefined;</script>";
    for (const PageScriptCalls::World world : {PageScriptCalls::World::page, PageScriptCalls::World::isolated}) {
        loadPage(page);
        for (int a = 1; a <= 3; ++a) {
            EXPECT_EQ(call(a, world), Result<QString>(QString("[%1,\"undefined\",\"undefined\",\"undefined\"]").arg(a * 2)));
            EXPECT_EQ(scriptsSent, 1u);
        }
    }
    // The isolated world's kept bodies gone: the call is sent again with its body.
    renderer.scripts().send({}, "delete window.__veBodies;", {}, PageScriptCalls::World::isolated);
    EXPECT_EQ(call(5, PageScriptCalls::World::isolated),
              Result<QString>(QString("[10,\"undefined\",\"undefined\",\"undefined\"]")));
    EXPECT_EQ(scriptsSent, 2u);
    EXPECT_EQ(call(6, PageScriptCalls::World::isolated),
              Result<QString>(QString("[12,\"undefined\",\"undefined\",\"undefined\"]")));
    EXPECT_EQ(scriptsSent, 1u);
}

// A follow-up that copies what the call's body left in the page into a DOM attribute, from the
// isolated world; a script the host sends on hearing the answer reads it back.
struct FollowedCall {
    std::optional<Result<QString>> answer;
    std::optional<bool> ran;
    std::uint64_t number = 0;
    std::uint64_t sentAfterCall = 0;
    std::optional<Result<QString>> seenOnAnswer;
};

FollowedCall callWithFollowUp(HTMLWidgetRenderer& renderer, const QString& body, int timeoutMs = 30000) {
    FollowedCall made;
    PageScriptCalls& scripts = renderer.scripts();
    PageScriptCalls::FollowUp followUp{
        {"name"},
        "window.__followed = true;"
        " document.documentElement.setAttribute(name, document.documentElement.getAttribute('data-body') || 'none');",
        QJsonArray{"data-follow"},
        [&](bool ran, std::uint64_t number) {
            made.ran = ran;
            made.number = number;
        }};
    scripts.call(
        {}, body, {},
        [&](Result<QString> result) {
            made.answer = std::move(result);
            scripts.call({}, "return document.documentElement.getAttribute('data-follow');", {},
                         [&](Result<QString> seen) { made.seenOnAnswer = std::move(seen); });
        },
        timeoutMs, PageScriptCalls::World::page, std::move(followUp));
    made.sentAfterCall = scripts.sentCount();
    EXPECT_TRUE(QTest::qWaitFor([&] { return made.seenOnAnswer.has_value(); }, kEventWaitMs));
    return made;
}

// The body's last change is in the page before the follow-up runs (it waits a timer first), and
// the follow-up's change before the host hears the answer.
TEST_F(ScriptCalls, AFollowUpRunsAfterAnOkAnswerBeforeTheHostHearsIt) {
    loadPage("<!doctype html><body></body>");
    const FollowedCall followed = callWithFollowUp(
        renderer, "await new Promise((resolve) => setTimeout(resolve, 0));"
                  " document.documentElement.setAttribute('data-body', 'drawn'); return 7;");
    ASSERT_TRUE(followed.answer && *followed.answer);
    EXPECT_EQ(**followed.answer, "7");
    EXPECT_EQ(followed.ran, true);
    EXPECT_EQ(followed.number, followed.sentAfterCall);
    EXPECT_EQ(followed.seenOnAnswer, Result<QString>(QString("\"drawn\"")));
    // It ran in the isolated world, whose globals the page does not share, and left no listener.
    EXPECT_EQ(evaluateInPage(renderer, "window.__followed === undefined"), QString("true"));
    EXPECT_EQ(runTask(renderer.scripts().run({}, "return [window.__followed, window.__veFollowUps.size];", {},
                                             PageScriptCalls::World::isolated)),
              Result<QString>(QString("[true,0]")));
}

TEST_F(ScriptCalls, AKeptLongBodysFollowUpRunsOnEachCall) {
    loadPage("<!doctype html><body></body>");
    const QString body = QStringLiteral("/* %1 */ document.documentElement.setAttribute('data-body', 'drawn'); return 7;")
                             .arg(QString(2048, QChar(u'-')));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(runTask(renderer.scripts().run({}, "document.documentElement.removeAttribute('data-body');"
                                                       " document.documentElement.removeAttribute('data-follow');",
                                                   {})));
        const FollowedCall followed = callWithFollowUp(renderer, body);
        ASSERT_TRUE(followed.answer && *followed.answer);
        EXPECT_EQ(**followed.answer, "7");
        EXPECT_EQ(followed.ran, true);
        EXPECT_EQ(followed.number, followed.sentAfterCall);
        EXPECT_EQ(followed.seenOnAnswer, Result<QString>(QString("\"drawn\"")));
    }
}

// The follow-up runs in the task in which the body ends: a message the body posted is handled
// only after it, so no frame can come between the body's last change and the follow-up's.
TEST_F(ScriptCalls, AFollowUpRunsInTheTaskInWhichTheBodyEnds) {
    loadPage("<!doctype html><body><script>window.addEventListener('message', (e) => {"
             " if (e.data === 'posted') document.documentElement.setAttribute('data-body', 'heard'); });"
             "</script></body>");
    const FollowedCall followed = callWithFollowUp(renderer, "window.postMessage('posted', '*'); return 1;");
    ASSERT_TRUE(followed.answer && *followed.answer);
    EXPECT_EQ(followed.ran, true);
    EXPECT_EQ(followed.seenOnAnswer, Result<QString>(QString("\"none\"")));
    EXPECT_EQ(evaluateInPage(renderer, "document.documentElement.getAttribute('data-body')"),
              Result<QString>(QString("\"heard\"")));
}

TEST_F(ScriptCalls, AFailedCallRunsNoFollowUpAndLeavesNoneWaiting) {
    loadPage("<!doctype html><body></body>");
    for (const QString& body : {QString("throw new Error('no');"), QString("return { toJSON() { throw 1; } };")}) {
        SCOPED_TRACE(body.toStdString());
        const FollowedCall followed = callWithFollowUp(renderer, body);
        ASSERT_TRUE(followed.answer);
        EXPECT_FALSE(*followed.answer);
        EXPECT_EQ(followed.ran, false);
        EXPECT_EQ(followed.seenOnAnswer, Result<QString>(QString("null")));
    }
    EXPECT_EQ(runTask(renderer.scripts().run({}, "return window.__veFollowUps.size;", {},
                                             PageScriptCalls::World::isolated)),
              Result<QString>(QString("0")));
}

// A call the host gave up on may still answer: its follow-up must not run then.
TEST_F(ScriptCalls, ATimedOutCallsFollowUpNeverRuns) {
    loadPage("<!doctype html><body></body>");
    const FollowedCall followed =
        callWithFollowUp(renderer, "await new Promise((resolve) => { window.release = resolve; }); return 1;", 200);
    ASSERT_TRUE(followed.answer);
    ASSERT_FALSE(*followed.answer);
    EXPECT_EQ(followed.answer->error().code, "timedOut");
    EXPECT_EQ(followed.ran, false);
    ASSERT_TRUE(evaluateInPage(renderer, "(window.release(), true)"));
    // The released call's answer has been handled in the page once a later call comes back.
    EXPECT_EQ(evaluateInPage(renderer, "new Promise((resolve) => setTimeout(() => resolve("
                                       "document.documentElement.getAttribute('data-follow')), 0))"),
              Result<QString>(QString("null")));
}

}  // namespace script_calls_test
