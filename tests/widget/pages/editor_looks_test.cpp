// Looks, readings, pretend keys and the tap state of the editor runtime, drawn in the web
// engine over compiled pages.
#include "platform/foundation/json_writer.h"
#include "tests/support/web_page_harness.h"
#include "tests/widget/pages/editor_page_probes.h"
#include "widget/document/looks/readings.h"
#include "widget/document/model/visual_widget_document.h"
#include "widget/pages/page_compiler.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace editor_looks_test {

using Doc = VisualWidgetDocument;
using CTest = Doc::Condition::Test;

// Serves the failure messages. A value the writer can't turn into text prints as an empty string,
// so a failing expectation still reports instead of stopping on a missing result.
std::string jsonString(const QJsonValue& value) {
    return QString::fromUtf8(JsonWriter::compact(value).value_or(QByteArray())).toStdString();
}

// A JavaScript object literal rather than JSON: the unquoted keys and single quotes work because
// it is pasted straight into a script.
const QString drawMedium = QStringLiteral("{appearance: 'dark', family: 'medium', width: 360, height: 240}");

// A base page with one div per id, each reading "plain".
QString basePage(const QStringList& ids) {
    // The ids become element ids, so an override stored under "#k0" lands on the div made from
    // "k0".
    QString body;
    for (const QString& id : ids)
        body += QStringLiteral("<div id=\"%1\">plain</div>").arg(id);
    // renderWidget does nothing here, so any change from "plain", white and visible comes from the
    // runtime and not from the page. The white set on the body is the "rgb(255, 255, 255)" that
    // the looks test expects.
    return QStringLiteral("<!doctype html><html><head><style>body{margin:0;color:#fff;font:14px sans-serif}</style>"
                          "</head><body>%1<script>window.renderWidget = function (W) {};</script></body></html>")
        .arg(body);
}

// The base page's HTML is handed over beside the document, which holds only the overrides for its
// elements. Every id that an override names must also be in ids, or there is no div for it to
// change.
QByteArray compiledBase(const Doc& document, const QStringList& ids) {
    return pages::pageHTML(document, QStringLiteral("Looks"), basePage(ids), pages::PageContributors{}).toUtf8();
}

// With no base page passed, what is drawn comes from the document's own layers. The container
// tests use this form.
QByteArray compiledDocument(const Doc& document) {
    return pages::pageHTML(document, QStringLiteral("Looks"), std::nullopt, pages::PageContributors{}).toUtf8();
}

// An empty condition list is accepted and means something of its own: such a look never comes on
// by itself, and the preview shows it only when editorLook names it.
Doc::Look look(const char* id, QList<Doc::Condition> when, Doc::LookChange change) {
    Doc::Look made;
    made.id = QString::fromLatin1(id);
    made.when = std::move(when);
    made.change = std::move(change);
    return made;
}

// Sets the text alone and leaves the other fields of the change unset, so that the look touches
// nothing else. Callers add a style or a hidden flag to the result where they need one.
Doc::LookChange text(const char* value) {
    Doc::LookChange change;
    change.text = QString::fromUtf8(value);
    return change;
}

// Leaves the number, words and days empty. That is enough for hasValue and noValue, which compare
// with nothing, and for above in the key test, where the look is meant to stay off.
Doc::Condition condition(const char* field, CTest test) {
    Doc::DataBinding binding;
    binding.field = QString::fromLatin1(field);
    return Doc::Condition{binding, test, std::nullopt, std::nullopt, std::nullopt};
}

// One table builds both sides: the keys the application makes and the conditions the page reads.
struct KeyCase {
    const char* name;
    Doc::Condition condition;
};

// The numbers are ones that C++ and JavaScript easily write differently. JavaScript prints 1e21
// and 1e-7 with an exponent, 0.1 + 0.2 as 0.30000000000000004, and -0 as "0". The strings carry
// control characters, quotes, slashes, letters beyond ASCII and the "|" that also separates the
// parts of a reading key, so an escaping difference on either side shows up as a key that doesn't
// match.
QList<KeyCase> keyCases() {
    Doc::DataBinding steps;
    steps.field = QStringLiteral("health.stepCount");
    steps.range = Doc::DataRange::today;
    Doc::DataBinding item;
    item.field = QStringLiteral("event.title");
    item.scope = Doc::Scope::item;
    item.showUnit = false;
    item.showTime = true;
    Doc::DataBinding decimals;
    decimals.field = QStringLiteral("weather.temperature");
    decimals.decimals = 0;
    Doc::DataBinding web;
    web.field = QStringLiteral("web");
    web.web = Doc::WebPick{};
    web.web->request = QStringLiteral("w1");
    // A hex escape in C++ takes in every hex digit that follows it. The "|" after \x1f ends the
    // escape; without it the "e" of "end" would become part of the character.
    web.web->field = QStringLiteral("prix/€ \"ç\" 😀\n\t\x01\x1f|end");
    web.web->row = 2;
    web.web->math = Doc::WebMath{Doc::WebMath::Op::plus, 0.1 + 0.2};
    web.web->before = QStringLiteral("→ ");
    // Copied once web is complete, so webBig keeps its request, row and leading text and differs
    // in the maths and the field alone. webZero and both rely on the same order, so a change to
    // web reaches all of them.
    Doc::DataBinding webBig = web;
    webBig.web->math = Doc::WebMath{Doc::WebMath::Op::times, 1e21};
    // Half of a surrogate pair is legal in a QString and in a JavaScript string but has no UTF-8
    // form, so the two sides must agree on how it enters a key.
    webBig.web->field = QString(QChar(0xD800)) + QStringLiteral("lone");
    Doc::DataBinding webZero = web;
    // The literal has to be a double: an integer zero has no sign to lose, and the case would then
    // test plain 0.
    webZero.web->math = Doc::WebMath{Doc::WebMath::Op::minus, -0.0};
    Doc::DataBinding photo;
    photo.field = QStringLiteral("photos");
    photo.photo = Doc::PhotoPick{};
    photo.photo->set = QStringLiteral("Ferien/Ödland");
    photo.photo->layer = QStringLiteral("L\x07/");
    photo.photo->which = Doc::PhotoPick::Which::oneByOne;
    photo.photo->every = Doc::PhotoPick::Every::tap;
    Doc::DataBinding both = web;
    // One binding with both picks set, which checks that the two parts stand in the same order in
    // both keys. Its field is still "web", from the copy.
    both.photo = photo.photo;

    // An empty pair of braces passed for number, words or days becomes an unset optional, so each
    // row of the table fills in just what its test compares with.
    const auto make = [](Doc::DataBinding b, CTest test, std::optional<double> number, std::optional<QString> words,
                         std::optional<QList<int>> days) { return Doc::Condition{b, test, number, words, days}; };
    // The position in this list gives the element id: the first case is drawn in "k0", the second
    // in "k1". Cases can be added or moved freely, since the test derives its ids from the same
    // order.
    return {
        {"range, 1e21", make(steps, CTest::above, 1e21, {}, {})},
        {"range, 0.1 + 0.2", make(steps, CTest::below, 0.1 + 0.2, {}, {})},
        {"range, -0", make(steps, CTest::atLeast, -0.0, {}, {})},
        {"range, 1e-7", make(steps, CTest::atMost, 1e-7, {}, {})},
        {"item scope, words", make(item, CTest::is, {}, QStringLiteral("Café/ñ\x01|x"), {})},
        {"decimals 0, days", make(decimals, CTest::onDays, {}, {}, QList<int>{5, 1})},
        {"web pick", make(web, CTest::contains, {}, QStringLiteral("ü"), {})},
        {"web pick, 1e21 and a lone surrogate", make(webBig, CTest::above, 12.5, {}, {})},
        {"web pick, -0", make(webZero, CTest::hasValue, {}, {}, {})},
        {"photo pick", make(photo, CTest::hasValue, {}, {}, {})},
        {"web and photo picks", make(both, CTest::after, 1080, {}, {})},
    };
}

// Each case gets a div with one look, and the C++ key of that look's condition goes into the
// pretend map. The look comes on only if the page builds exactly the same key from the compiled
// condition, so a div still reading "plain" means the two sides disagree. The reading keys are
// compared separately, as a sorted list.
TEST_F(WebPageTest, ReadingAndPretendKeysEqualTheApplications) {
    const QList<KeyCase> cases = keyCases();
    Doc document = Doc::makeEmpty();
    document.base = document::Base{};
    document.editorPreview = true;
    // The map is optional and has to exist before the loop inserts through the arrow. Being there
    // but empty also differs from being unset: set means the editor is pretending.
    document.editorPretend = QMap<QString, bool>{};
    QStringList ids;
    QStringList readingKeys;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const QString id = QStringLiteral("k%1").arg(i);
        ids << id;
        Doc::ElementEdit edit;
        edit.looks = {look("pretended", {cases[i].condition}, text("pretended"))};
        document.overrides.insert(QLatin1Char('#') + id, edit);
        document.editorPretend->insert(document::pretendKey(cases[i].condition), true);
        // An item condition outside a list row yields no reading, but its look must still come on,
        // because pretending goes by the condition's key and needs no value.
        if (cases[i].condition.binding.scope != Doc::Scope::item)
            readingKeys << Doc::Reading::key(cases[i].condition.binding);
    }
    // A look whose condition is not pretended stays off: the others hold only by their keys.
    Doc::ElementEdit control;
    // If this look came on, its div would read "pretended" like the others, and the test could not
    // tell matching keys from a runtime that turns on every look.
    control.looks = {look("control", {condition("health.stepCount", CTest::above)}, text("pretended"))};
    document.overrides.insert(QStringLiteral("#control"), control);
    // The control's look stays off, yet its binding is still read while drawing, so its key
    // belongs in the expected list.
    readingKeys << Doc::Reading::key(condition("health.stepCount", CTest::above).binding);
    ids << QStringLiteral("control");
    // Several cases share one binding and so give the same reading key: the four range cases add
    // one key four times. std::unique drops only neighbouring repeats, hence the sort first. The
    // page sorts its keys too, and both sides order strings by UTF-16 code unit, so the lists can
    // be compared element by element.
    std::sort(readingKeys.begin(), readingKeys.end());
    readingKeys.erase(std::unique(readingKeys.begin(), readingKeys.end()), readingKeys.end());

    ASSERT_TRUE(page.load(compiledBase(document, ids)));
    // The selector leaves out "#ve-layers", the runtime's own element in the body, so texts holds
    // just the divs of the base page. The keys are read after the awaited draw, because drawing is
    // what records them.
    const Result<QJsonValue> drawn = page.probe(
        QStringLiteral("(async () => { await window.renderWidget(%1);"
                       " const texts = {}; for (const el of document.querySelectorAll('body > div[id]:not(#ve-layers)'))"
                       "   texts[el.id] = el.textContent;"
                       " return {texts, scopes: Object.keys(window.__veReadings),"
                       "   keys: Object.keys(window.__veReadings[''] || {}).sort()}; })()")
            .arg(drawMedium));
    ASSERT_TRUE(drawn) << drawn.error().message.toStdString();
    const QJsonObject texts = drawn->toObject()["texts"].toObject();
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(texts[QStringLiteral("k%1").arg(i)], QJsonValue("pretended"))
            << document::pretendKey(cases[i].condition).toStdString();
    }
    EXPECT_EQ(texts["control"], QJsonValue("plain"));
    // Widget data only: item conditions outside a list row are not recorded.
    EXPECT_EQ(drawn->toObject()["scopes"], QJsonValue(QJsonArray{""}));
    EXPECT_EQ(drawn->toObject()["keys"], QJsonValue(QJsonArray::fromStringList(readingKeys)));
}

// Looks over edits of page elements, live, in the preview and in the preview with pretended
// conditions. "x.none" reads nothing, so noValue holds and hasValue fails.
TEST_F(WebPageTest, LooksApplyBySizeThenDataAndEditorLooksOnlyInThePreview) {
    const Doc::Condition holds = condition("x.none", CTest::noValue);
    const Doc::Condition fails = condition("x.none", CTest::hasValue);
    // This field reads nothing either, so hasValue fails on real data and the look can appear only
    // by being pretended.
    const Doc::Condition pretended = condition("x.other", CTest::hasValue);
    Doc document = Doc::makeEmpty();
    document.base = document::Base{};
    Doc::ElementEdit order;
    // The size look sets both text and colour, while the data look sets text alone. At small the
    // div therefore reads "data" but stays red: the later look replaces what it sets and leaves
    // the rest.
    Doc::LookChange smallChange = text("small");
    smallChange.style = Doc::Style{};
    smallChange.style->color = Doc::Paint::solid(QStringLiteral("#FF0000"));
    order.sizeLooks = {Doc::SizeLook::make(QStringLiteral("s"), {QStringLiteral("small")}, smallChange)};
    order.looks = {look("d", {holds}, text("data"))};
    document.overrides.insert(QStringLiteral("#order"), order);
    // Hiding by size is final. At small the data look would set the text and unhide the element,
    // yet the div is expected to stay "plain" and hidden; at medium, where the size look doesn't
    // apply, the same data look gives "shown".
    Doc::ElementEdit sizeHides;
    Doc::LookChange hide;
    hide.hidden = true;
    sizeHides.sizeLooks = {Doc::SizeLook::make(QStringLiteral("s"), {QStringLiteral("small")}, hide)};
    Doc::LookChange show = text("shown");
    show.hidden = false;
    sizeHides.looks = {look("d", {holds}, show)};
    document.overrides.insert(QStringLiteral("#sizehide"), sizeHides);
    // Among the data looks, the first one whose condition holds is used and the rest are passed
    // over: "a" fails, "b" gives "first", and "c" is not applied although it holds too.
    Doc::ElementEdit first;
    first.looks = {look("a", {fails}, text("failing")), look("b", {holds}, text("first")),
                   look("c", {holds}, text("second"))};
    document.overrides.insert(QStringLiteral("#first"), first);
    // With no conditions this look stays off live. The preview cases show it as "forced" because
    // editorLook points at "#empty" and "e".
    Doc::ElementEdit empty;
    empty.looks = {look("e", {}, text("forced"))};
    document.overrides.insert(QStringLiteral("#empty"), empty);
    // Hidden by the edit itself, with a look that would show it but fails. Live it stays hidden,
    // the plain preview draws it faintly so that it can still be seen, and the pretending preview
    // hides it again, as the live widget would.
    Doc::ElementEdit ghost;
    ghost.hidden = true;
    ghost.looks = {look("g", {fails}, show)};
    document.overrides.insert(QStringLiteral("#ghost"), ghost);
    Doc::ElementEdit pretend;
    pretend.looks = {look("p", {pretended}, text("pretended"))};
    document.overrides.insert(QStringLiteral("#pretend"), pretend);
    const QStringList ids{"order", "sizehide", "first", "empty", "ghost", "pretend"};

    // The family alone selects the size look: the probe passes 360 by 240 in every case, so
    // "small" here is not a smaller area.
    struct Case {
        const char* name;
        bool preview;
        bool pretending;
        const char* family;
        QJsonObject expected;  // id → [text, visibility, colour, opacity, ghost class]
    };
    // The defaults describe a div that no look has touched, so a row spells out a colour, an
    // opacity or the ghost class only where the case expects something else.
    const auto row = [](const char* words, const char* visibility, const char* colour = "rgb(255, 255, 255)",
                        const char* opacity = "1", bool ghosted = false) {
        return QJsonArray{words, visibility, colour, opacity, ghosted};
    };
    const Case cases[] = {
        {"live, medium", false, false, "medium",
         QJsonObject{{"order", row("data", "visible")}, {"sizehide", row("shown", "visible")},
                     {"first", row("first", "visible")}, {"empty", row("plain", "visible")},
                     {"ghost", row("plain", "hidden")}, {"pretend", row("plain", "visible")}}},
        {"live, small", false, false, "small",
         QJsonObject{{"order", row("data", "visible", "rgb(255, 0, 0)")}, {"sizehide", row("plain", "hidden")},
                     {"first", row("first", "visible")}, {"empty", row("plain", "visible")},
                     {"ghost", row("plain", "hidden")}, {"pretend", row("plain", "visible")}}},
        {"preview", true, false, "medium",
         QJsonObject{{"order", row("data", "visible")}, {"sizehide", row("shown", "visible")},
                     {"first", row("first", "visible")}, {"empty", row("forced", "visible")},
                     {"ghost", row("plain", "visible", "rgb(255, 255, 255)", "0.3", true)},
                     {"pretend", row("plain", "visible")}}},
        {"preview, pretending", true, true, "medium",
         QJsonObject{{"order", row("data", "visible")}, {"sizehide", row("shown", "visible")},
                     {"first", row("first", "visible")}, {"empty", row("forced", "visible")},
                     {"ghost", row("plain", "hidden")}, {"pretend", row("pretended", "visible")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes its own copy, so the pretend map of the last case can't leak into
        // another one.
        Doc shownDocument = document;
        shownDocument.editorPreview = c.preview;
        // Set in every case: outside the preview the page must not use them.
        shownDocument.editorLook = Doc::EditorLook{QStringLiteral("#empty"), QStringLiteral("e")};
        // Only x.other is pretended. Conditions missing from the map still go by their readings,
        // which is why "#order" keeps reading "data" here.
        if (c.pretending)
            shownDocument.editorPretend = QMap<QString, bool>{{document::pretendKey(pretended), true}};
        ASSERT_TRUE(page.load(compiledBase(shownDocument, ids)));
        const Result<QJsonValue> drawn = page.probe(
            QStringLiteral("(async () => { await window.renderWidget({appearance: 'dark', family: '%1',"
                           " width: 360, height: 240}); const out = {};"
                           " for (const el of document.querySelectorAll('body > div[id]:not(#ve-layers)')) {"
                           "   const cs = getComputedStyle(el);"
                           "   out[el.id] = [el.textContent, cs.visibility, cs.color, cs.opacity,"
                           "                 el.classList.contains('ve-ghost')]; }"
                           " return out; })()")
                .arg(QString::fromLatin1(c.family)));
        ASSERT_TRUE(drawn) << drawn.error().message.toStdString();
        // The whole object is compared, so a div that is missing or unexpected fails the case as
        // well as a wrong value does.
        EXPECT_EQ(*drawn, QJsonValue(c.expected)) << jsonString(*drawn);
    }
}

// The tap state: a container "ctn" with pages A, B, C (starting on B), two layers whose taps
// change looks, and a photo set. The page keeps its own state beside the runtime's.
const char* const tapDocument = R"({"layers": [
  {"id": "ctn", "kind": "container", "start": "B", "children": [
    {"id": "A", "kind": "page", "children": []}, {"id": "B", "kind": "page", "children": []},
    {"id": "C", "kind": "page", "children": []}]},
  {"id": "x", "kind": "text", "tap": {"kind": "change"}},
  {"id": "y", "kind": "text", "tap": {"kind": "change"}},
  {"id": "shown", "kind": "text", "tapLooks": [{"by": "x", "change": {"text": "X"}}, {"by": "y", "change": {"text": "Y"}}]}],
  "photoSets": [{"id": "trip"}]})";

TEST_F(WebPageTest, TapStateIsCleanedSortedAndKeptBesideThePagesState) {
    // A null kept means that WIDGET_STATE must have no "ve" key at all, which is not the same as a
    // "ve" with empty lists.
    struct Case {
        const char* name;
        const char* state;   // W.state, JavaScript
        const char* action;  // W.action
        const char* kept;    // JSON text of WIDGET_STATE.ve after the draw, or none
    };
    // The container's pages are A, B and C and it starts on B. So next from C wraps to A, and next
    // with nothing stored goes from B to C. In the photo counts 2.7 becomes 2, while zero,
    // negative, text and infinite values are dropped; "b" is kept although no such set exists,
    // because only a tap is checked against the sets. In the list of flipped layers, strangers,
    // repeats and non-strings go and the first appearance keeps its place: y, nobody, y, 3, x
    // becomes y, x.
    const Case cases[] = {
        {"nothing", "{}", "", nullptr},
        {"next wraps from the last page", "{ve: {pages: {ctn: 'C'}, on: []}}", "ve-next:ctn",
         "{\"pages\":{\"ctn\":\"A\"},\"on\":[]}"},
        {"next starts from the start page", "{}", "ve-next:ctn", "{\"pages\":{\"ctn\":\"C\"},\"on\":[]}"},
        {"page", "{}", "ve-page:ctn:A", "{\"pages\":{\"ctn\":\"A\"},\"on\":[]}"},
        {"page the container lacks", "{}", "ve-page:ctn:Z", nullptr},
        {"deleted page and container dropped", "{ve: {pages: {ctn: 'gone', old: 'A'}, on: []}}", "",
         nullptr},
        {"flip appends", "{ve: {on: ['x']}}", "ve-flip:y", "{\"pages\":{},\"on\":[\"x\",\"y\"]}"},
        {"flip removes", "{ve: {on: ['x', 'y']}}", "ve-flip:x", "{\"pages\":{},\"on\":[\"y\"]}"},
        {"flip of a layer that changes nothing", "{}", "ve-flip:shown", nullptr},
        {"on cleaned", "{ve: {on: ['y', 'nobody', 'y', 3, 'x']}}", "",
         "{\"pages\":{},\"on\":[\"y\",\"x\"]}"},
        {"photo counts cleaned and sorted", "{ve: {photos: {trip: 2.7, b: 1, z: 0, n: -1, s: '3', i: Infinity}}}", "",
         "{\"pages\":{},\"on\":[],\"photos\":{\"b\":1,\"trip\":2}}"},
        {"photo tap", "{ve: {photos: {trip: 2}}}", "ve-photo:trip",
         "{\"pages\":{},\"on\":[],\"photos\":{\"trip\":3}}"},
        {"photo tap of a missing set", "{}", "ve-photo:nope", nullptr},
        {"an emptied state drops ve", "{ve: {on: ['gone']}}", "", nullptr},
        {"a data-source action is not the runtime's", "{}", "calendar.open:ctn", nullptr},
    };
    // The compiled document is empty and serves only to load the runtime. Each probe then puts
    // tapDocument in its place through __veUpdate, so one page load is enough for all cases.
    ASSERT_TRUE(page.load(compiledBase(Doc::makeEmpty(), {})));
    // Parsing and writing again removes the line breaks and spaces of the raw literal. The text
    // must stay ASCII, because btoa in the probe turns one character into one byte.
    const QByteArray json = QJsonDocument(QJsonDocument::fromJson(tapDocument).object()).toJson(QJsonDocument::Compact);
    // Turns the JSON text into a quoted JavaScript string that can be pasted into a script, so the
    // quotes inside the document can't end it early.
    const QString docText = QString::fromUtf8(JsonWriter::scriptJSON(QJsonValue(QString::fromUtf8(json))).value());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The page's function replaces WIDGET_STATE with a new object holding its own "mine", so
        // the case also checks that the runtime's "ve" and the page's data survive side by side.
        // The three texts are filled in by one call to arg, so a percent sign in one of them is
        // not taken for another marker.
        const Result<QJsonValue> kept = page.probe(
            QStringLiteral("(async () => { window.__veUpdate(btoa(%3), '{}');"
                           " window.renderWidget = function (W) {"
                           "   window.WIDGET_STATE = Object.assign({}, W.state || {}, {mine: 1}); };"
                           " await window.renderWidget({appearance: 'dark', family: 'medium',"
                           "   width: 360, height: 240, state: %1, action: '%2'});"
                           " const kept = window.WIDGET_STATE;"
                           " return {mine: kept.mine, ve: 've' in kept ? JSON.stringify(kept.ve) : null}; })()")
                .arg(QString::fromLatin1(c.state), QString::fromLatin1(c.action), docText));
        ASSERT_TRUE(kept) << kept.error().message.toStdString();
        const QJsonValue ve = c.kept ? QJsonValue(QString::fromLatin1(c.kept)) : QJsonValue(QJsonValue::Null);
        // The state is compared as text, so the order of the keys counts: pages, then on, then
        // photos, the last only when there are counts.
        EXPECT_EQ(*kept, QJsonValue(QJsonObject{{"mine", 1}, {"ve", ve}})) << jsonString(*kept);
    }
}

// The same state gives the same text, whatever the order it came in; the editor's own tap state
// is shown but never written back, and the draw's action is ignored with it.
TEST_F(WebPageTest, SameTapStateGivesTheSameTextAndTheEditorsIsNotKept) {
    ASSERT_TRUE(page.load(compiledBase(Doc::makeEmpty(), {})));
    const QByteArray json = QJsonDocument(QJsonDocument::fromJson(tapDocument).object()).toJson(QJsonDocument::Compact);
    // The two first draws give the same state with keys in another order and "x" repeated, and
    // must end in the same text. The third sets editorTap in the document and passes a next
    // action; its result is just the page's own {"page":1}, so neither the editor's pages nor the
    // tap was stored.
    const Result<QJsonValue> texts = page.probe(
        QStringLiteral("(async () => { const docText = %1;"
                       " window.__veUpdate(btoa(docText), '{}');"
                       " window.renderWidget = function (W) { window.WIDGET_STATE = W.state; };"
                       " const draw = async state => { await window.renderWidget({appearance: 'dark', family: 'medium',"
                       "   width: 360, height: 240, state}); return JSON.stringify(window.WIDGET_STATE); };"
                       " const one = await draw({ve: {photos: {trip: 1, a: 2}, on: ['x'], pages: {ctn: 'A'}}});"
                       " const two = await draw({ve: {on: ['x', 'x'], pages: {ctn: 'A'}, photos: {a: 2, trip: 1}}});"
                       " const d = JSON.parse(docText); d.editorTap = {pages: {ctn: 'C'}, on: []};"
                       " window.__veUpdate(btoa(JSON.stringify(d)), '{}');"
                       " await window.renderWidget({appearance: 'dark', family: 'medium', width: 360, height: 240,"
                       "   state: {page: 1}, action: 've-next:ctn'});"
                       " return {one, two, editor: JSON.stringify(window.WIDGET_STATE)}; })()")
            .arg(QString::fromUtf8(JsonWriter::scriptJSON(QJsonValue(QString::fromUtf8(json))).value())));
    ASSERT_TRUE(texts) << texts.error().message.toStdString();
    // The photo counts come out sorted by id, "a" before "trip", although the first draw gave them
    // the other way round.
    const QString same = QStringLiteral("{\"ve\":{\"pages\":{\"ctn\":\"A\"},\"on\":[\"x\"],\"photos\":{\"a\":2,\"trip\":1}}}");
    EXPECT_EQ(*texts, QJsonValue(QJsonObject{{"one", same}, {"two", same}, {"editor", "{\"page\":1}"}}))
        << jsonString(*texts);
}

// Containers and tap areas over drawn layers.
Doc::Layer textLayer(const char* id, const char* words, Doc::Placement placement) {
    // The placement is left, top, width and height in percent of the widget, as the pixel check of
    // "flipped" further down shows.
    Doc::Layer layer;
    layer.id = QString::fromLatin1(id);
    layer.kind = Doc::Layer::Kind::text;
    layer.text = QString::fromUtf8(words);
    layer.placement = placement;
    layer.style.color = Doc::Paint::solid(QStringLiteral("#FFFFFF"));
    layer.style.size = 15;
    return layer;
}

// A page gets no placement of its own.
Doc::Layer pageLayer(const char* id, QList<Doc::Layer> children) {
    Doc::Layer page;
    page.id = QString::fromLatin1(id);
    page.kind = Doc::Layer::Kind::page;
    page.children = std::move(children);
    return page;
}

// Where target ends up depends on the kind: a page id, a shortcut name or a photo set id. For next
// and change it is ignored. A shortcut name is read as UTF-8 because people choose it freely,
// while ids are plain Latin-1. The layer comes in by value, so the caller's own stays as it was.
Doc::Layer tapping(Doc::Layer layer, Doc::Tap::Kind kind, const char* container = nullptr, const char* target = nullptr) {
    Doc::Tap tap;
    tap.kind = kind;
    if (container)
        tap.container = QString::fromLatin1(container);
    if (target && kind == Doc::Tap::Kind::page)
        tap.page = QString::fromLatin1(target);
    if (target && kind == Doc::Tap::Kind::shortcut)
        tap.shortcut = QString::fromUtf8(target);
    if (target && kind == Doc::Tap::Kind::photo)
        tap.set = QString::fromLatin1(target);
    layer.tap = tap;
    return layer;
}

// A container "ctn" starting on p1 with pages p1, p2 and an empty p3, a one-page container, and
// layers tapping in every way; "target" has a data look and a tap look, "flipped" a change look.
Doc containerDocument() {
    // The container must stay first in the layer list: the preview test reaches it as layers[0].
    Doc document = Doc::makeEmpty();
    document.background = Doc::PageBackground{Doc::Paint::solid(QStringLiteral("#1C1F2B")), {}, false};
    Doc::Layer ctn;
    ctn.id = QStringLiteral("ctn");
    ctn.kind = Doc::Layer::Kind::container;
    ctn.placement = Doc::Placement{5, 40, 90, 55};
    ctn.style.background = Doc::Background{Doc::Paint::solid(QStringLiteral("#2D3347")), {}, false};
    ctn.style.cornerRadius = 14;
    ctn.start = QStringLiteral("p1");
    Doc::Layer big = textLayer("two", "Page two", {10, 20, 80, 40});
    big.style.size = 30;
    ctn.children = {pageLayer("p1", {textLayer("one", "Page one", {10, 20, 80, 40})}), pageLayer("p2", {big}),
                    pageLayer("p3", {})};
    // With a single page there is nowhere for next to go, so the layer "nextSolo" that points here
    // must get no tap area. No start page is set either.
    Doc::Layer solo;
    solo.id = QStringLiteral("solo");
    solo.kind = Doc::Layer::Kind::container;
    solo.placement = Doc::Placement{0, 96, 4, 4};
    solo.children = {pageLayer("only", {})};

    using Kind = Doc::Tap::Kind;
    Doc::Layer target = textLayer("target", "normal", {50, 2, 45, 12});
    // This condition holds in every draw, so "target" would read "data". With the container on p2
    // the test expects "tap", which shows that a tap look is applied over a data look.
    target.looks = {look("d", {condition("x.none", CTest::noValue)}, text("data"))};
    Doc::TapLook showingTwo;
    showingTwo.container = QStringLiteral("ctn");
    showingTwo.page = QStringLiteral("p2");
    showingTwo.change = text("tap");
    target.tapLooks = {showingTwo};
    Doc::Layer flipped = textLayer("flipped", "off", {50, 14, 45, 12});
    Doc::TapLook byFlip;
    byFlip.by = QStringLiteral("flip");
    byFlip.change = text("on");
    // A tap look can move a layer as well as change its text. On a widget of 360 by 240 this gives
    // left 216, top 72, width 108 and height 24, the rectangle the container test expects.
    byFlip.placement = Doc::Placement{60, 30, 30, 10};
    Doc::TapLook bySecond;
    bySecond.by = QStringLiteral("flip2");
    bySecond.change = text("second");
    flipped.tapLooks = {byFlip, bySecond};
    // Five of these taps can do nothing and must leave no area: "toGone" names a page the
    // container lacks, "nextSolo" has one page, no tap look refers to "lonely", the name in
    // "blank" is only spaces, and the set of "nophoto" doesn't exist. The ids "flip" and "flip2"
    // matter, because the tap looks of "flipped" refer to them.
    document.layers = {
        ctn,
        solo,
        target,
        flipped,
        tapping(textLayer("next", "Next", {2, 2, 22, 12}), Kind::next, "ctn"),
        tapping(textLayer("toTwo", "Two", {26, 2, 22, 12}), Kind::page, "ctn", "p2"),
        tapping(textLayer("toGone", "Gone", {2, 14, 10, 10}), Kind::page, "ctn", "nope"),
        tapping(textLayer("nextSolo", "Solo", {12, 14, 10, 10}), Kind::next, "solo"),
        tapping(textLayer("flip", "Flip", {26, 14, 22, 12}), Kind::change),
        tapping(textLayer("flip2", "Flip 2", {26, 26, 6, 6}), Kind::change),
        tapping(textLayer("lonely", "Lonely", {2, 26, 10, 10}), Kind::change),
        tapping(textLayer("run", "Run", {12, 26, 10, 10}), Kind::shortcut, nullptr, "Morning Run"),
        tapping(textLayer("blank", "Blank", {22, 26, 10, 10}), Kind::shortcut, nullptr, "   "),
        tapping(textLayer("photo", "Photo", {32, 26, 10, 10}), Kind::photo, nullptr, "trip"),
        tapping(textLayer("nophoto", "No photo", {42, 26, 10, 10}), Kind::photo, nullptr, "gone"),
    };
    // The set needs no more than its id for a photo tap on it to count as doing something.
    Doc::PhotoSet trip;
    trip.id = QStringLiteral("trip");
    document.photoSets = {trip};
    return document;
}

// The marker takes the draw's state as a JavaScript literal. In the taps part, + binds tighter
// than ||, so " small" is added to a link and never to an action. Parts that aren't drawn come
// back as null, but state is always text, so an absent tap state reads as the string "null".
const QString containerProbe = QStringLiteral(
    "(async () => { await window.renderWidget({appearance: 'dark', family: 'medium', width: 360, height: 240,"
    "   state: %1});"
    " const box = document.querySelector('[data-ve-container=\"ctn\"]');"
    " const page = box && box.querySelector('.ve-page');"
    " const taps = {}; for (const el of document.querySelectorAll('#ve-layers [data-action], #ve-layers [data-href]'))"
    "   taps[el.getAttribute('data-ve-layer')] = el.getAttribute('data-action') || el.getAttribute('data-href') +"
    "     (el.getAttribute('data-small-link') ? ' small' : '');"
    " const text = id => { const el = document.querySelector('[data-ve-layer=\"' + id + '\"]'); return el && el.textContent; };"
    " return {page: page && page.getAttribute('data-ve-page'), pageLayer: page && page.getAttribute('data-ve-layer'),"
    "   shown: page && page.textContent, target: text('target'), flipped: text('flipped'), taps,"
    "   flippedAt: (el => el && (r => [r.left, r.top, r.width, r.height])(el.getBoundingClientRect()))"
    "     (document.querySelector('[data-ve-layer=\"flipped\"]')),"
    "   classes: box && Array.from(box.classList).filter(c => c !== 've-layer').sort(),"
    "   tag: box && (box.querySelector(':scope > .ve-ctn-tag') || {}).textContent || null,"
    "   hint: page && (page.querySelector('.ve-empty-page') || {}).textContent || null,"
    "   state: JSON.stringify((window.WIDGET_STATE || {}).ve || null)}; })()");

TEST_F(WebPageTest, ContainerDrawsItsCurrentPageAndTapsMakeAreasOnlyWhenTheyDoSomething) {
    ASSERT_TRUE(page.load(compiledDocument(containerDocument())));
    // Both flips are on, so both tap looks of "flipped" apply for the choice; the expected text
    // and rectangle are both those of the look by "flip", not a mix of the two.
    const Result<QJsonValue> drawn = page.probe(containerProbe.arg(QStringLiteral("{ve: {pages: {ctn: 'p2'}, on: ['flip2', 'flip']}}")));
    ASSERT_TRUE(drawn) << drawn.error().message.toStdString();
    // The shortcut name is encoded twice, once inside the shortcut's own address and once more
    // when that address becomes a parameter: the space turns into %20, and its percent sign then
    // into %25, which gives %2520. Layers whose tap does nothing are simply absent here.
    const QJsonObject taps{
        {"next", "ve-next:ctn"},
        {"toTwo", "ve-page:ctn:p2"},
        {"flip", "ve-flip:flip"},
        {"flip2", "ve-flip:flip2"},
        {"run", "widgetzindle://open?url=shortcuts%3A%2F%2Frun-shortcut%3Fname%3DMorning%2520Run small"},
        {"photo", "ve-photo:trip"},
    };
    EXPECT_EQ(*drawn, QJsonValue(QJsonObject{{"page", "p2"},
                                             {"pageLayer", "p2"},
                                             {"shown", "Page two"},
                                             {"target", "tap"},
                                             {"flipped", "on"},
                                             {"flippedAt", QJsonArray{216, 72, 108, 24}},
                                             {"taps", taps},
                                             {"classes", QJsonArray{"ve-container"}},
                                             {"tag", QJsonValue::Null},
                                             {"hint", QJsonValue::Null},
                                             {"state", "{\"pages\":{\"ctn\":\"p2\"},\"on\":[\"flip2\",\"flip\"]}"}}))
        << jsonString(*drawn);
    ASSERT_TRUE(editor_page_probes::picture(page, QStringLiteral("editor-runtime-container-page-2")));
}

// In the preview a container shows its frame and tag, and an empty page its hint; the page in
// focus is the host and gets no tag; the widget's own pages have no frame.
TEST_F(WebPageTest, PreviewFramesContainersAndHintsAtEmptyPages) {
    // No focus and a focus that lies elsewhere are different cases: unset gives the container its
    // edit frame and tag, while a list without the shown page gives neither.
    struct Case {
        const char* name;
        std::optional<QStringList> focus;
        bool whole;
        QJsonArray classes;
        QJsonValue tag;
    };
    const Case cases[] = {
        {"no focus", std::nullopt, false, QJsonArray{"ve-container", "ve-ctn-edit"}, "Container"},
        {"focus on the page", QStringList{"p3"}, false, QJsonArray{"ve-container", "ve-ctn-host"}, QJsonValue::Null},
        {"focus elsewhere", QStringList{"p1"}, false, QJsonArray{"ve-container"}, QJsonValue::Null},
        {"the widget's own pages", std::nullopt, true, QJsonArray{"ve-container"}, QJsonValue::Null},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc document = containerDocument();
        document.editorPreview = true;
        document.editorTap = Doc::EditorTap{};
        // The container starts on p1 and the draw passes an empty state, so p3 can only come from
        // the editor's tap state. It is the page without layers, which the hint needs.
        document.editorTap->pages.insert(QStringLiteral("ctn"), QStringLiteral("p3"));
        document.editorTap->focus = c.focus;
        document.layers[0].whole = c.whole;
        ASSERT_TRUE(page.load(compiledDocument(document)));
        const Result<QJsonValue> drawn = page.probe(containerProbe.arg(QStringLiteral("{}")));
        ASSERT_TRUE(drawn) << drawn.error().message.toStdString();
        const QJsonObject o = drawn->toObject();
        EXPECT_EQ(o["page"], QJsonValue("p3"));
        EXPECT_EQ(o["classes"], QJsonValue(c.classes)) << jsonString(*drawn);
        EXPECT_EQ(o["tag"], c.tag);
        // textContent joins the title and the line under it without a space, hence "pageAdd".
        EXPECT_EQ(o["hint"], QJsonValue("Empty pageAdd layers here"));
        // The editor's tap state is shown, never written back.
        EXPECT_EQ(o["state"], QJsonValue("null"));
    }
}

// Readings in list rows are recorded under the list id and the row index, widget data under "";
// nothing is recorded outside the preview.
TEST_F(WebPageTest, ReadingsOfListRowsAreScopedByListAndRow) {
    ASSERT_TRUE(page.load(editor_page_probes::compiledFixture(QStringLiteral("row-looks.json"))));
    // Only the second row has a detail. It must replace that row's title while the first row keeps
    // "One", so the look has to be judged for each row with that row's own value.
    const QString W = editor_page_probes::mediumDark(
        QStringLiteral("{items: {L: [{title: 'One', value: 3}, {title: 'Two', value: 9, detail: 'Big one'}]}}"));
    const Result<QJsonValue> drawn = page.probe(editor_page_probes::afterDraw(
        W, QStringLiteral("const texts = Array.from(document.querySelectorAll('[data-ve-part=title]'))"
                          "  .map(e => e.textContent);"
                          " return {texts, preview: window.__veReadings};")));
    ASSERT_TRUE(drawn) << drawn.error().message.toStdString();
    // A field without a value is still recorded, with a null number, empty text and none set to
    // true, so the editor can tell "read and empty" from "not read".
    const QJsonObject none{{"number", QJsonValue::Null}, {"text", ""}, {"none", true}};
    // Row scopes are the list id, "#" and the index from zero, so the same item key can hold 3
    // under "L#0" and 9 under "L#1".
    EXPECT_EQ(*drawn, QJsonValue(QJsonObject{
                          {"texts", QJsonArray{"One", "Big one"}},
                          {"preview", QJsonObject{
                                          {"", QJsonObject{{"x.none|||1|0|", none}}},
                                          {"L#0", QJsonObject{{"item.value||item|1|0|",
                                                               QJsonObject{{"number", 3}, {"text", "3"}, {"none", false}}}}},
                                          {"L#1", QJsonObject{{"item.value||item|1|0|",
                                                               QJsonObject{{"number", 9}, {"text", "9"}, {"none", false}}}}},
                                      }}}))
        << jsonString(*drawn);
    // Takes the compiled document out of the page, removes the preview flag and loads it again.
    // atob yields one character per byte, so the bytes go through TextDecoder to get UTF-8 text
    // back.
    const Result<QJsonValue> live = page.probe(
        QStringLiteral("(async () => { const d = JSON.parse(new TextDecoder().decode(Uint8Array.from("
                       " atob(document.getElementById('visual-editor-data').textContent.trim()), c => c.charCodeAt(0))));"
                       " delete d.editorPreview; window.__veUpdate(btoa(JSON.stringify(d)), '{}');"
                       " await window.renderWidget(%1); return window.__veReadings; })()")
            .arg(W));
    ASSERT_TRUE(live) << live.error().message.toStdString();
    // The same page has just drawn in the preview and filled its readings, so the empty object
    // also shows that they don't linger once the preview is off.
    EXPECT_EQ(*live, QJsonValue(QJsonObject{}));
}

}  // namespace editor_looks_test
