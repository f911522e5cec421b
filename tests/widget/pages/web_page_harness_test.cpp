// The web-engine harness itself: a drawn page, awaited resolves and rejects, probes, pictures
// and the console watch.
#include "widget/render/bridge/page_script_calls.h"
#include "tests/support/web_page_harness.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

namespace web_page_harness_test {

namespace {

// The body colour shows in the card's 16px margin, which gives the picture test two flat areas to
// sample. The later function settles only after 20 ms, so a probe that gets its value must have
// waited for the promise.
const QByteArray kSmokePage = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><style>
  html, body { margin: 0; height: 100%; background: #1E3A5F; color: white; font-family: sans-serif; overflow: hidden; }
  .card { margin: 16px; padding: 16px; border-radius: 20px; background: #F2A541; color: #1E1E1E; }
  .big { font-size: 40px; font-weight: bold; }
</style></head>
<body>
  <div class="card"><div class="big">6,410 steps</div><div>Harness smoke 🏃</div></div>
  <script>
    window.heard = [];
    window.addEventListener('message', (e) => window.heard.push(e.data));
    window.later = (v) => new Promise((resolve) => setTimeout(() => resolve(v), 20));
    window.refuse = () => Promise.reject(new Error('refused'));
  </script>
</body></html>)HTML";

}  // namespace

TEST_F(WebPageTest, DrawsAwaitsProbesAndGrabs) {
    ASSERT_TRUE(page.load(kSmokePage));

    const Result<QJsonValue> resolved = page.probe(QStringLiteral("later({steps: 6410, list: [1, 'two']})"));
    ASSERT_TRUE(resolved) << resolved.error().message.toStdString();
    EXPECT_EQ(*resolved, QJsonValue(QJsonObject{{"steps", 6410}, {"list", QJsonArray{1, "two"}}}));

    // A rejected promise comes back as a failed Result whose message is the string form of the
    // Error, hence the "Error: " prefix.
    const Result<QJsonValue> rejected = page.probe(QStringLiteral("refuse()"));
    ASSERT_FALSE(rejected);
    EXPECT_EQ(rejected.error().code, QStringLiteral("javaScriptException"));
    EXPECT_EQ(rejected.error().message, QStringLiteral("Error: refused"));

    // This one throws while the expression is evaluated, before there is any promise to await.
    const Result<QJsonValue> thrown = page.probe(QStringLiteral("nothingHere.at(0)"));
    ASSERT_FALSE(thrown);
    EXPECT_EQ(thrown.error().message, QStringLiteral("ReferenceError: nothingHere is not defined"));

    // Arguments go in as JSON literals, and the page's own listeners never see the answers.
    const Result<QJsonValue> echoed = page.probe(PageScriptCalls::callText(
        {QStringLiteral("value")}, QStringLiteral("return later(value);"),
        QJsonArray{QStringLiteral("</script> \"quoted\" \u2028")}));
    // Pasted raw into script text, the closing tag would end the script and the quotes would end
    // the string literal, so an unchanged echo covers the escaping both ways.
    ASSERT_TRUE(echoed);
    EXPECT_EQ(*echoed, QJsonValue(QStringLiteral("</script> \"quoted\" \u2028")));
    // Has to follow the probes above, since it counts the message events they could have caused.
    EXPECT_EQ(page.probe(QStringLiteral("heard.length")), QJsonValue(0));
    // JSON has no undefined, so the answer is a successful null rather than an error.
    EXPECT_EQ(page.probe(QStringLiteral("undefined")), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(page.probe(QStringLiteral("location.protocol")), QJsonValue(QStringLiteral("file:")));

    const Result<QString> picture = page.grab(QStringLiteral("harness-smoke"));
    ASSERT_TRUE(picture) << picture.error().message.toStdString();
    // An unreadable file gives a null image of size 0 by 0, so the fatal size check keeps
    // pixelColor within bounds.
    const QImage image(*picture);
    ASSERT_EQ(image.size(), QSize(360, 240));
    // In a 360 wide picture the card spans x 16 to 344: (4, 4) falls in its margin and (300, 100)
    // on the card.
    EXPECT_EQ(image.pixelColor(4, 4), QColor(0x1E, 0x3A, 0x5F));
    EXPECT_EQ(image.pixelColor(300, 100), QColor(0xF2, 0xA5, 0x41));
}

TEST_F(WebPageTest, TimeoutFailsWithTheConsole) {
    ASSERT_TRUE(page.load("<!doctype html><script>console.log('still waiting')</script>"));
    // This promise never settles, so only the 300 limit can end the probe.
    const Result<QJsonValue> answer = page.probe(QStringLiteral("new Promise(() => {})"), 300);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().code, QStringLiteral("timedOut"));
    EXPECT_TRUE(answer.error().message.contains(QStringLiteral("still waiting"))) << answer.error().message.toStdString();
}

TEST(WebPageHarness, ReportsUnexpectedConsoleErrors) {
    WebPageHarness page;
    ASSERT_TRUE(page.load("<!doctype html><script>console.error('expected trouble'); console.error('bad');</script>"));
    // Two errors are logged and one matches this pattern, which leaves "bad" as the single
    // unexpected one.
    page.expectConsoleError(QRegularExpression(QStringLiteral("expected trouble")));
    ASSERT_TRUE(page.probe(QStringLiteral("1")));
    const QStringList errors = page.unexpectedConsoleErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("bad")));
}

}  // namespace web_page_harness_test
