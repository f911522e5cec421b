// The editor runtime in compiled pages drawn in the web engine: its assembly, its scope, the
// wrapped renderer, the background tone, see-through and frost mask, the data scope and fonts.
#include "platform/foundation/hashes.h"
#include "platform/foundation/json_writer.h"
#include "tests/support/web_page_harness.h"
#include "widget/document/model/visual_widget_document.h"
#include "widget/pages/editor_runtime.h"
#include "widget/pages/page_compiler.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

namespace editor_runtime_test {

using document::Paint;
using document::PageBackground;

// Compiles without a base page and with default contributors. A given script goes right before the
// end of the body, as a page's own renderer would, and an empty one leaves the page as compiled.
QByteArray compiled(const VisualWidgetDocument& document, const QString& pageScript = {}) {
    QString html = pages::pageHTML(document, QStringLiteral("Runtime"), std::nullopt, pages::PageContributors{});
    if (!pageScript.isEmpty())
        html.replace(QStringLiteral("</body>"), QStringLiteral("<script>") + pageScript + QStringLiteral("</script>\n</body>"));
    return html.toUtf8();
}

// Only the background differs from a new document, so what a test sees change comes from the
// background.
VisualWidgetDocument withBackground(const PageBackground& background) {
    VisualWidgetDocument document = VisualWidgetDocument::makeNew();
    document.background = background;
    return document;
}

// The page's own renderer records the W it was given.
const QString recordingRenderer = QStringLiteral(
    "window.renderWidget = function (W) { window.seenW = W; document.body.dataset.drawn = 'yes'; "
    "window.WIDGET_STATE = W.state || {}; return 'drawn'; };");

// The script is one function called on the spot, with its constants placed at the top of that
// function and so kept off the window. Both key lists are in alphabetical order, and a key added
// to the charts has to be entered in the expected text at its sorted place. The middle of the
// script is not compared.
TEST(EditorRuntimeScript, IsAssembledAroundTheChartKeysDepthAndFlowSize) {
    const QString& script = pages::editorRuntimeScript();
    EXPECT_TRUE(script.startsWith(QStringLiteral("(() => {\nconst VE_CHART_LAYOUT = [\"area\",\"center\",\"compare\","
                                                 "\"curve\",\"decimals\",\"hole\",\"horizontal\",\"labels\",\"legend\","
                                                 "\"pieLabels\",\"rose\",\"short\",\"stacked\",\"type\",\"xAxis\",\"yAxis\"];\n"
                                                 "const VE_CHART_SHARED = [\"activities\",\"also\",\"calendars\",\"goal\","
                                                 "\"lists\",\"max\",\"metric\",\"min\",\"own\",\"range\",\"scales\","
                                                 "\"source\",\"style\",\"unit\",\"web\",\"zero\"];\nconst VE_DEPTH = 34;\n"
                                                 "const VE_CHART_FLOW = [160, 90];\n")))
        << script.left(600).toStdString();
    EXPECT_TRUE(script.endsWith(QStringLiteral("})();")));
    // Default contributors carry this same script, which is why the pages compiled in these tests
    // have a runtime without naming one.
    EXPECT_EQ(pages::PageContributors{}.editorRuntime, script);
}

TEST_F(WebPageTest, RuntimeKeepsItsScopeAndPutsOnlyHostValuesOnWindow) {
    ASSERT_TRUE(page.load(compiled(VisualWidgetDocument::makeNew())));
    // Each list collects offenders: host names that are missing from the window, and inner names
    // that leaked onto it. Both are empty when all is right, and a failure shows the names at
    // fault. The draw comes first, so values that are set only while drawing are counted too. The
    // last entry proves that the renderer is a property with a getter, not a plain value.
    const Result<QJsonValue> seen = page.probe(QStringLiteral(
        "(async () => { await window.renderWidget({appearance: 'dark', state: {}}); return {"
        " host: ['renderWidget', '__veUpdate', '__veReadings', '__veSeeThrough', '__veFrostMask', '__vePrepareFonts',"
        "        '__veSetFontConfiguration', 'WIDGET_STATE'].filter(k => !(k in window)),"
        " inner: ['read', 'decode', 'hex', 'set', 'revert', 'doc', 'symbols', 'apply', 'background', 'VE',"
        "        'VE_DEPTH', 'VE_CHART_LAYOUT', 'fontConfig'].filter(k => k in window),"
        " accessor: typeof Object.getOwnPropertyDescriptor(window, 'renderWidget').get };})()"));
    ASSERT_TRUE(seen) << seen.error().message.toStdString();
    EXPECT_EQ(*seen, QJsonValue(QJsonObject{{"host", QJsonArray{}}, {"inner", QJsonArray{}}, {"accessor", "function"}}));
}

TEST_F(WebPageTest, RendererAssignedLaterIsStillWrappedAndItsResultGiven) {
    ASSERT_TRUE(page.load(compiled(VisualWidgetDocument::makeNew(), recordingRenderer)));
    // Reading the property gives the runtime's wrapper, and assigning that wrapper back must not
    // make it wrap itself, or the first draw would call itself without end. The second renderer is
    // asynchronous, so 7 arrives only if its promise is awaited. The property still gives the same
    // function afterwards, although the renderer behind it was exchanged.
    const Result<QJsonValue> drawn = page.probe(QStringLiteral(
        "(async () => { const runtime = window.renderWidget; window.renderWidget = runtime;"
        " const first = await window.renderWidget({appearance: 'dark'});"
        " window.renderWidget = async function (W) { await null; window.laterW = W.appearance; return 7; };"
        " const second = await window.renderWidget({appearance: 'light'});"
        " return {first, second, later: window.laterW, same: window.renderWidget === runtime,"
        "         drawn: document.body.dataset.drawn || null}; })()"));
    ASSERT_TRUE(drawn) << drawn.error().message.toStdString();
    EXPECT_EQ(*drawn, QJsonValue(QJsonObject{
                          {"first", "drawn"}, {"second", 7}, {"later", "light"}, {"same", true}, {"drawn", "yes"}}));
}

// Each draw starts from the page as it was: changes of the previous draw are undone.
TEST_F(WebPageTest, EachDrawRevertsThePreviousDrawsChanges) {
    // The colour #203040 is 32, 48 and 64 in decimal, which is how the browser writes it back into
    // the style attribute.
    VisualWidgetDocument document = withBackground(PageBackground{Paint::solid(QStringLiteral("#203040")), {}, false});
    ASSERT_TRUE(page.load(compiled(document)));
    // The style set by hand stands for the page's own and has to survive. The update then hands
    // over a document without a background, so the second draw has nothing to paint, and what
    // remains is the attribute as it was before the first draw. Without that update the background
    // would be painted again and hide whether it had been undone.
    const Result<QJsonValue> styles = page.probe(QStringLiteral(
        "(async () => { document.body.setAttribute('style', 'color: red');"
        " await window.renderWidget({appearance: 'dark'}); const during = document.body.getAttribute('style');"
        " window.__veUpdate(btoa(JSON.stringify({layers: []})), '{}');"
        " await window.renderWidget({appearance: 'dark'});"
        " return {during, after: document.body.getAttribute('style')}; })()"));
    ASSERT_TRUE(styles) << styles.error().message.toStdString();
    EXPECT_EQ(*styles, QJsonValue(QJsonObject{{"during", "color: red; background: rgb(32, 48, 64) !important;"},
                                              {"after", "color: red"}}));
}

// One background and appearance, with what the page's renderer is told and what the browser then
// paints.
struct ToneCase {
    const char* name;
    PageBackground background;
    const char* appearance;
    // The appearance the page's renderer is given, and veShown (null when unchanged).
    const char* drawnIn;
    // The probe turns an undefined value into null, so null here means that the runtime did not
    // set it.
    QJsonValue shown;
    // Compared with the computed style, so it has to be in the browser's own notation.
    const char* bodyBackground;
};

TEST_F(WebPageTest, LayersAreDrawnForTheToneOfTheBackground) {
    // A fill that is light in a dark widget has its layers drawn as light, while the real
    // appearance is passed on as veShown; a dark fill in a light widget is the reverse. An alpha
    // of 0x40 is 64, below 128, so the fill does not decide and the appearance stays, though it is
    // still painted at 64 / 255, about 0.25. White to black averages 127.5 and counts as light. An
    // appearance that is neither dark nor light is passed on unchanged.
    const ToneCase cases[] = {
        {"light fill in dark", {Paint::solid("#F5F5F5"), {}, false}, "dark", "light", "dark", "rgb(245, 245, 245)"},
        {"light-appearance fill", {Paint::solid("#101010"), Paint::solid("#FAFAFA"), false}, "light", "light",
         QJsonValue::Null, "rgb(250, 250, 250)"},
        {"dark fill in light", {Paint::solid("#101010"), {}, false}, "light", "dark", "light", "rgb(16, 16, 16)"},
        {"alpha below 128", {Paint::solid("#FFFFFF40"), {}, false}, "dark", "dark", QJsonValue::Null,
         "rgba(255, 255, 255, 0.25)"},
        {"gradient averages", {Paint{"#FFFFFF", QStringLiteral("#000000"), 90}, {}, false}, "dark", "light", "dark",
         "rgba(0, 0, 0, 0)"},
        {"other appearance", {Paint::solid("#F5F5F5"), {}, false}, "tinted", "tinted", QJsonValue::Null,
         "rgb(245, 245, 245)"},
    };
    for (const ToneCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case loads a page of its own, so no earlier background or recorded W can stand in
        // for a draw that did not happen.
        ASSERT_TRUE(page.load(compiled(withBackground(c.background), recordingRenderer)));
        // Reads the W that reached the page's renderer, not the one passed in, since the runtime
        // may change the appearance on the way.
        const Result<QJsonValue> drawn = page.probe(
            QStringLiteral("(async () => { await window.renderWidget({appearance: '%1'});"
                           " return {drawnIn: seenW.appearance, shown: seenW.veShown === undefined ? null : seenW.veShown,"
                           " body: getComputedStyle(document.body).backgroundColor}; })()")
                .arg(QString::fromLatin1(c.appearance)));
        ASSERT_TRUE(drawn) << drawn.error().message.toStdString();
        EXPECT_EQ(*drawn, QJsonValue(QJsonObject{
                              {"drawnIn", c.drawnIn}, {"shown", c.shown}, {"body", c.bodyBackground}}));
    }
    // The gradient case paints a gradient, whose colour is transparent: check the image.
    ASSERT_TRUE(page.load(compiled(withBackground({Paint{"#FFFFFF", QStringLiteral("#000000"), 90}, {}, false}))));
    const Result<QJsonValue> image = page.probe(QStringLiteral(
        "(async () => { await window.renderWidget({appearance: 'dark'});"
        " return getComputedStyle(document.body).backgroundImage; })()"));
    ASSERT_TRUE(image);
    // The browser gives the hex colours back as rgb values but keeps the angle and the order of
    // the stops.
    EXPECT_EQ(*image, QJsonValue("linear-gradient(90deg, rgb(255, 255, 255), rgb(0, 0, 0))"));
    // Proves only that the picture can be taken; its content is not compared.
    ASSERT_TRUE(page.grab(QStringLiteral("editor-runtime-gradient-background")));
}

TEST_F(WebPageTest, SeeThroughPublishesItsPaintsAndMasksFrostedElements) {
    // The first paint is a gradient and the second, for the light appearance, a plain colour, so
    // both forms are published. The last value turns see-through on.
    PageBackground background{Paint{"#102030", QStringLiteral("#405060"), 45}, Paint::solid("#EEEEEE"), true};
    // The renderer looks for its card before making one, so two draws leave a single card. It sets
    // the style anew each time but does not touch the frost attribute, so a mark that is gone
    // after a draw was removed by the runtime.
    ASSERT_TRUE(page.load(compiled(withBackground(background), QStringLiteral(
        "window.renderWidget = function (W) { const card = document.getElementById('card') ||"
        " document.body.appendChild(Object.assign(document.createElement('div'), {id: 'card', textContent: 'Frosted'}));"
        " card.setAttribute('style', 'color: blue; margin: 20px; padding: 30px; font: 24px sans-serif'); };"))));
    // The order matters. The mask is first asked for with nothing marked and counts 0, then with
    // the card marked and counts 1. The colours are read while the mask is on, and the style only
    // after it was turned off, to show that the card gets back exactly what it had. The draw at
    // the end has to clear the mark that was set by hand.
    const Result<QJsonValue> drawn = page.probe(QStringLiteral(
        "(async () => { await window.renderWidget({appearance: 'dark'});"
        " const none = window.__veFrostMask(true);"
        " const card = document.getElementById('card'); card.setAttribute('data-ve-frost', '');"
        " const count = window.__veFrostMask(true);"
        " const mask = {cls: document.documentElement.classList.contains('ve-frost-mask'),"
        "   bg: getComputedStyle(card).backgroundColor, color: getComputedStyle(card).color};"
        " const restored = (window.__veFrostMask(false), card.getAttribute('style'));"
        " await window.renderWidget({appearance: 'dark'});"
        " return {seeThrough: window.__veSeeThrough, none, count, mask, restored,"
        "   cls: document.documentElement.classList.contains('ve-frost-mask'),"
        "   frost: document.querySelectorAll('[data-ve-frost]').length,"
        "   html: getComputedStyle(document.documentElement).backgroundColor,"
        "   body: getComputedStyle(document.body).backgroundColor}; })()"));
    ASSERT_TRUE(drawn) << drawn.error().message.toStdString();
    const QJsonObject dark{{"color", "#102030"}, {"gradientTo", "#405060"}, {"angle", 45}};
    // A plain colour is published in the same shape as a gradient, with null for the second colour
    // and an angle of 180, so a reader finds the same keys in both.
    const QJsonObject light{{"color", "#EEEEEE"}, {"gradientTo", QJsonValue::Null}, {"angle", 180}};
    // The page itself stays transparent in see-through: the paints are handed over on the window
    // instead of being painted on the root or the body.
    EXPECT_EQ(*drawn, QJsonValue(QJsonObject{
                          {"seeThrough", QJsonObject{{"dark", dark}, {"light", light}}},
                          {"none", 0},
                          {"count", 1},
                          {"mask", QJsonObject{{"cls", true}, {"bg", "rgb(0, 0, 0)"}, {"color", "rgba(0, 0, 0, 0)"}}},
                          {"restored", "color: blue; margin: 20px; padding: 30px; font: 24px sans-serif"},
                          {"cls", false},
                          {"frost", 0},
                          {"html", "rgba(0, 0, 0, 0)"},
                          {"body", "rgba(0, 0, 0, 0)"},
                      }));
    ASSERT_TRUE(page.grab(QStringLiteral("editor-runtime-see-through")));
    // The mask the host pictures: the frosted card in black, everything else hidden.
    const Result<QJsonValue> masking = page.probe(QStringLiteral(
        "(document.getElementById('card').setAttribute('data-ve-frost', ''), window.__veFrostMask(true))"));
    ASSERT_TRUE(masking);
    // The draw before this removed the mark, so it had to be set again. A count of 1 shows that
    // the mask works a second time after a draw.
    EXPECT_EQ(*masking, QJsonValue(1));
    // The mask is left on for this picture, and nothing is drawn after it.
    ASSERT_TRUE(page.grab(QStringLiteral("editor-runtime-frost-mask")));
}

// A page with its own design: the first element covering the viewport takes the background, the
// others covering it turn transparent, smaller ones keep theirs.
TEST_F(WebPageTest, BasePageBackgroundGoesToTheFirstElementCoveringTheViewport) {
    // The colour #336699 is 51, 102 and 153 in decimal, which tells it apart from the red and
    // green of the base page.
    VisualWidgetDocument document = withBackground(PageBackground{Paint::solid(QStringLiteral("#336699")), {}, false});
    // Tells the document that it has a base page; the HTML of that page is passed to the compiler
    // separately.
    document.base = document::Base{};
    // Without a margin and at full height, the two nested boxes with an inset of 0 both cover the
    // viewport, while the small one is only 40 by 40. The boxes that cover it start out red, so
    // red in the result would mean that one was missed.
    const QString base = QStringLiteral(
        "<!doctype html><html><head><style>html,body{margin:0;height:100%}"
        "#outer,#inner{position:absolute;inset:0;background:#aa0000}#small{width:40px;height:40px;background:#00aa00}"
        "</style></head><body><div id=\"outer\"><div id=\"inner\"><div id=\"small\"></div></div></div>"
        "<script>window.renderWidget = function (W) {};</script></body></html>");
    ASSERT_TRUE(page.load(pages::pageHTML(document, QStringLiteral("Base"), base, pages::PageContributors{}).toUtf8()));
    const Result<QJsonValue> painted = page.probe(QStringLiteral(
        "(async () => { await window.renderWidget({appearance: 'dark'});"
        " const bg = id => getComputedStyle(document.getElementById(id)).backgroundColor;"
        " return [bg('outer'), bg('inner'), bg('small'), getComputedStyle(document.body).backgroundColor]; })()"));
    ASSERT_TRUE(painted) << painted.error().message.toStdString();
    // The outer box comes first in the page and takes the colour. The inner one would hide it and
    // is made transparent, and the small one keeps its green. The body is painted as well.
    EXPECT_EQ(*painted, QJsonValue(QJsonArray{"rgb(51, 102, 153)", "rgba(0, 0, 0, 0)", "rgb(0, 170, 0)",
                                              "rgb(51, 102, 153)"}));
}

TEST_F(WebPageTest, OwnEventsAndRemindersAreOnlyThePickedCalendarsAndLists) {
    VisualWidgetDocument document = VisualWidgetDocument::makeNew();
    // The picked name differs from the event's in case, accent and outer blanks, and they still
    // have to match. The reminder list does the same with capitals and a trailing blank.
    document.calendars = {QStringLiteral("  Café Work ")};
    document.reminderLists = {QStringLiteral("Errands")};
    ASSERT_TRUE(page.load(compiled(document, recordingRenderer)));
    // Only the entries of the two lists are filtered. What lies beside them, such as the other
    // calendar field and the steps, has to reach the renderer untouched.
    const Result<QJsonValue> scoped = page.probe(QStringLiteral(
        "(async () => { await window.renderWidget({appearance: 'dark', data: {"
        " calendar: {events: [{title: 'a', calendar: 'cafe work'}, {title: 'b', calendar: 'Home'}], other: 1},"
        " reminders: {reminders: [{title: 'c', list: 'ERRANDS '}, {title: 'd', list: 'Later'}]}, steps: 5}});"
        " return {events: seenW.data.calendar.events.map(e => e.title), other: seenW.data.calendar.other,"
        "   reminders: seenW.data.reminders.reminders.map(r => r.title), steps: seenW.data.steps}; })()"));
    ASSERT_TRUE(scoped) << scoped.error().message.toStdString();
    EXPECT_EQ(*scoped, QJsonValue(QJsonObject{
                           {"events", QJsonArray{"a"}}, {"other", 1}, {"reminders", QJsonArray{"c"}}, {"steps", 5}}));
}

// Fonts: a saved page's fonts block names a font file copied under its SHA-256 name.
class EditorRuntimeFonts : public WebPageTest {
protected:
    // Prepares a real font file for the pages to load. The copy is closed when this method ends,
    // which writes out its bytes before a page reads them.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        QFile font(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        ASSERT_TRUE(font.open(QIODevice::ReadOnly)) << "DejaVu Sans is installed by scripts/install-deps.sh";
        const QByteArray bytes = font.readAll();
        // The name is computed from the very bytes that are written below, so the two always
        // agree.
        fontPath = folder.filePath(sha256Hex(bytes) + QStringLiteral(".ttf"));
        QFile copy(fontPath);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(bytes);
    }

    // A compiled page with a fonts block (request → CSS) right before its runtime script.
    QByteArray savedPage(const QString& css) const {
        QString html = QString::fromUtf8(compiled(VisualWidgetDocument::makeNew(), recordingRenderer));
        // The key has to be the same text as the request given in the font configuration, since
        // that is how a saved face is found for it.
        const QJsonObject block{{"https://fonts.example/css2?family=Test", css}};
        // The block goes ahead of the runtime because an inline script can find only those
        // elements that were parsed before it.
        html.replace(QStringLiteral("<script id=\"visual-editor-runtime\">"),
                     QStringLiteral("<script id=\"visual-editor-fonts\" type=\"application/json\">") +
                         QString::fromUtf8(JsonWriter::scriptJSON(block).value()) +
                         QStringLiteral("</script>\n<script id=\"visual-editor-runtime\">"));
        return html.toUtf8();
    }

    // Ends in a comma, so it has to stand before the expression that draws. The request is placed
    // between single quotes and must not contain one. The alias is the family name that the loaded
    // faces get in the page, instead of the name in their CSS.
    static QString configure(const QString& request) {
        return QStringLiteral("window.__veSetFontConfiguration([{family: 'Test Sans', alias: 'VEGtest', request: '%1',"
                              " selectedItalic: false, italic: false, axes: {}, weights: [400]}]), ")
            .arg(request);
    }

    // Deletes its files when the fixture is destroyed, so the font stays readable for the whole
    // test.
    QTemporaryDir folder;
    QString fontPath;
};

TEST_F(EditorRuntimeFonts, SavedPageLoadsItsOfflineFacesUnderTheAlias) {
    const QString css = QStringLiteral("@font-face { font-family: 'Test Sans'; font-weight: 400; src: url(file://%1); }")
                            .arg(fontPath);
    ASSERT_TRUE(page.load(savedPage(css)));
    // The faces are read after the awaited draw, so a status of loaded shows that the draw waited
    // for the font. The CSS calls the family Test Sans, and finding it under the alias shows that
    // it was renamed.
    const Result<QJsonValue> loaded = page.probe(
        configure(QStringLiteral("https://fonts.example/css2?family=Test")) +
        QStringLiteral("(async () => { await window.renderWidget({appearance: 'dark'});"
                       " return Array.from(document.fonts).filter(f => f.family.includes('VEGtest'))"
                       "   .map(f => f.family + ' ' + f.status); })()"));
    ASSERT_TRUE(loaded) << loaded.error().message.toStdString();
    EXPECT_EQ(*loaded, QJsonValue(QJsonArray{"VEGtest loaded"}));
}

TEST_F(EditorRuntimeFonts, FontFailuresRejectTheDrawWithTheirSentence) {
    // One way for a font to fail, with the sentence that the draw has to be rejected with.
    struct Case {
        const char* name;
        std::optional<QString> savedCSS;  // none: a page without a saved block
        const char* request;
        const char* message;
    };
    // The first two pages have a saved block, so they report missing offline files: once because
    // the block has no face, and once because the face names a file that was not created. The
    // third has no block and turns to the network, where the request fails, so its sentence speaks
    // of the connection instead.
    const Case cases[] = {
        {"saved page without the face", QStringLiteral("/* no faces */"), "https://fonts.example/css2?family=Test",
         "Offline font files are missing for Test Sans."},
        {"saved face whose file is gone",
         QStringLiteral("@font-face { font-family: 'Test Sans'; font-weight: 400; src: url(file://%1); }")
             .arg(folder.filePath(QStringLiteral("missing.ttf"))),
         "https://fonts.example/css2?family=Test", "Offline font files are missing for Test Sans."},
        {"unreachable request", std::nullopt, "http://127.0.0.1:9/css2?family=Test",
         "Could not load Test Sans. Check your connection and retry."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The presence of the CSS, not its content, decides which page is loaded: even CSS without
        // a face makes a saved page.
        ASSERT_TRUE(page.load(c.savedCSS ? savedPage(*c.savedCSS)
                                         : compiled(VisualWidgetDocument::makeNew(), recordingRenderer)));
        // Draws twice, because a failure must not be remembered as done and let the second draw
        // through. The renderer records its W when it runs, so an undefined value afterwards shows
        // that it was not called for either draw.
        const Result<QJsonValue> failed = page.probe(
            configure(QString::fromLatin1(c.request)) +
            QStringLiteral("(async () => { const messages = [];"
                           " for (let i = 0; i < 2; i++) {"
                           "   try { await window.renderWidget({appearance: 'dark'}); messages.push('drawn'); }"
                           "   catch (e) { messages.push(e.message); } }"
                           " return {messages, drawn: window.seenW !== undefined}; })()"));
        ASSERT_TRUE(failed) << failed.error().message.toStdString();
        EXPECT_EQ(*failed, QJsonValue(QJsonObject{
                               {"messages", QJsonArray{c.message, c.message}}, {"drawn", false}}));
    }
}

// Loads are shared by the draws that ask for the same request, and a failed load is started
// again by the next draw.
TEST_F(EditorRuntimeFonts, LoadsAreSharedPerRequestAndRetriedAfterAFailure) {
    ASSERT_TRUE(page.load(compiled(VisualWidgetDocument::makeNew(), recordingRenderer)));
    const QString css = QStringLiteral("@font-face { font-family: 'Test Sans'; font-weight: 400; src: url(file://%1); }")
                            .arg(fontPath);
    // The page's fetch is replaced before the fonts are configured, so no request leaves the page.
    // The first call answers 503 and the later ones give the CSS. The first draw turns its
    // rejection into text, so the probe can go on. Then a draw and a font preparation start
    // together without waiting for each other, which is the case where two loads could be started
    // for one request.
    const Result<QJsonValue> drawn = page.probe(
        QStringLiteral("window.fetches = 0, window.fetch = async () => { window.fetches++;"
                       " if (window.fetches === 1) return new Response('', {status: 503});"
                       " return new Response(%1, {status: 200}); }, ")
            .arg(QString::fromUtf8(JsonWriter::scriptJSON(QJsonValue(css)).value())) +
        configure(QStringLiteral("https://fonts.example/css2?family=Test")) +
        QStringLiteral("(async () => { const first = await window.renderWidget({appearance: 'dark'})"
                       "   .then(() => 'drawn', e => e.message);"
                       " const fetchesAfterFailure = window.fetches;"
                       " const both = await Promise.all([window.renderWidget({appearance: 'dark'}),"
                       "                                 window.__vePrepareFonts({appearance: 'dark'})]);"
                       " return {first, fetchesAfterFailure, fetches: window.fetches, result: both[0],"
                       "   fonts: Array.from(document.fonts).filter(f => f.status === 'loaded').map(f => f.family)}; })()"));
    ASSERT_TRUE(drawn) << drawn.error().message.toStdString();
    // One fetch failed and one more served both callers, which makes 2; separate loads would give
    // 3. The alias is listed once, so the shared load did not add its face twice either.
    EXPECT_EQ(*drawn, QJsonValue(QJsonObject{{"first", "Could not load Test Sans. Check your connection and retry."},
                                             {"fetchesAfterFailure", 1},
                                             {"fetches", 2},
                                             {"result", "drawn"},
                                             {"fonts", QJsonArray{"VEGtest"}}}));
}

}  // namespace editor_runtime_test
