// Edits of a base page's own elements, drawn in the web engine: new values that keep the page's
// unit element, shrinking to the old room, nudges, and the selectors that are skipped.
#include "platform/foundation/json_writer.h"
#include "tests/support/web_page_harness.h"
#include "tests/widget/pages/editor_page_probes.h"
#include "widget/document/model/visual_widget_document.h"
#include "widget/pages/page_compiler.h"

#include <QJsonArray>
#include <QJsonObject>

namespace editor_edits_test {

using Edit = VisualWidgetDocument::ElementEdit;

// A base page whose elements a test edits; its own renderer only marks that it drew.
const QString basePage = QStringLiteral(
    "<!doctype html><html><head><style>html{background:#1c1f2b}body{margin:0;padding:8px;display:flex;"
    "flex-wrap:wrap;align-items:flex-start;gap:6px 14px;font:14px 'DejaVu Sans',sans-serif;color:#fff}"
    ".card{font-size:30px;font-weight:700}.unit{font-size:14px;font-weight:400;color:#8fd3ff}"
    "#narrow,#tiny{font-size:30px;white-space:normal;background:#2d3347}#narrow{width:100px}#tiny{width:20px}"
    "</style></head><body>"
    "<div id=\"hr\" class=\"card\">72<span class=\"unit\">bpm</span></div>"
    "<div id=\"span\" class=\"card\"><span class=\"n\">72</span> <span class=\"unit\">bpm</span></div>"
    "<div id=\"time\" class=\"card\">72<span class=\"unit\">bpm</span></div>"
    "<div id=\"one\" class=\"card\">72 bpm</div>"
    "<div id=\"narrow\">12</div><div id=\"tiny\">12</div>"
    "<p>before <span id=\"nudge\">inline</span> after <span id=\"turnInline\">turned</span></p>"
    "<div id=\"block\">block</div><span id=\"still\">still</span>"
    "<div id=\"turn\" style=\"transform:translateX(10px)\">turned</div>"
    "<div id=\"hide\">hidden</div><div id=\"bad\">bad selector</div>"
    "<div id=\"ve-layers\"><div id=\"inside\">inside</div></div>"
    "<script>window.renderWidget = function (W) { document.body.dataset.drawn = 'yes'; };</script>"
    "</body></html>");

std::string jsonString(const QJsonValue& value) {
    return QString::fromUtf8(JsonWriter::compact(value).value_or(QByteArray())).toStdString();
}

Edit textEdit(const char* text) {
    Edit edit;
    edit.text = QString::fromUtf8(text);
    return edit;
}

Edit nudge(double x, double y) {
    Edit edit;
    edit.offset = VisualWidgetDocument::Point{x, y};
    return edit;
}

QByteArray editedPage() {
    VisualWidgetDocument document = VisualWidgetDocument::makeEmpty();
    document.base = document::Base{};
    document.overrides.insert(QStringLiteral("#hr"), textEdit("68 bpm"));
    document.overrides.insert(QStringLiteral("#span"), textEdit("68 bpm"));
    document.overrides.insert(QStringLiteral("#time"), textEdit("1h 5m"));
    document.overrides.insert(QStringLiteral("#one"), textEdit("68 bpm"));
    document.overrides.insert(QStringLiteral("#narrow"), textEdit("123456789"));
    document.overrides.insert(QStringLiteral("#tiny"), textEdit("123456789"));
    document.overrides.insert(QStringLiteral("#nudge"), nudge(5, 3));
    document.overrides.insert(QStringLiteral("#block"), nudge(4, -6));
    document.overrides.insert(QStringLiteral("#still"), nudge(0, 0));
    Edit turned;
    turned.style.rotation = 90;
    document.overrides.insert(QStringLiteral("#turn"), turned);
    document.overrides.insert(QStringLiteral("#turnInline"), turned);
    Edit hidden;
    hidden.hidden = true;
    document.overrides.insert(QStringLiteral("#hide"), hidden);
    document.overrides.insert(QStringLiteral("#bad[["), textEdit("never"));
    document.overrides.insert(QStringLiteral("#inside"), textEdit("never"));
    return pages::pageHTML(document, QStringLiteral("Edits"), basePage, pages::PageContributors{}).toUtf8();
}

// What each element holds after a draw, with the sizes the fitting works from.
const QString probeScript = QStringLiteral(
    "(async () => { const el = id => document.getElementById(id);"
    " const inside = el('inside');"
    " const before = {narrow: el('narrow').getBoundingClientRect().height,"
    "                 tiny: el('tiny').getBoundingClientRect().height};"
    " await window.renderWidget({appearance: 'dark', family: 'medium', width: 360, height: 240});"
    " const fitted = id => { const r = document.createRange(); r.selectNodeContents(el(id));"
    "   const span = el(id).querySelector('.ve-text');"
    "   return {size: getComputedStyle(span).fontSize, wrap: getComputedStyle(el(id)).whiteSpace,"
    "     heightKept: Math.abs(el(id).getBoundingClientRect().height - before[id]) <= 0.5,"
    "     fits: span.getBoundingClientRect().width <= el(id).clientWidth + 1}; };"
    " const cs = id => getComputedStyle(el(id));"
    " return {"
    "  hr: el('hr').innerHTML, span: el('span').innerHTML, time: el('time').innerHTML, one: el('one').innerHTML,"
    "  narrow: fitted('narrow'), tiny: fitted('tiny'),"
    "  nudge: [cs('nudge').position, cs('nudge').left, cs('nudge').top, cs('nudge').transform],"
    "  block: cs('block').transform,"
    "  turn: ['turn', 'turnInline'].map(id => [cs(id).display,"
    "    Array.from(new DOMMatrix(cs(id).transform).toFloat64Array()).filter((v, i) => [0, 1, 4, 5, 12, 13].includes(i))"
    "      .map(v => Math.round(v) + 0)]),"
    "  still: el('still').getAttribute('style'),"
    "  hide: cs('hide').visibility, bad: el('bad').textContent, inside: inside.textContent,"
    "  drawn: document.body.dataset.drawn };})()");

TEST_F(WebPageTest, EditsKeepThePagesUnitElementsAndTheOldRoom) {
    ASSERT_TRUE(page.load(editedPage()));
    const Result<QJsonValue> edited = page.probe(probeScript);
    ASSERT_TRUE(edited) << edited.error().message.toStdString();
    const QJsonObject o = edited->toObject();
    SCOPED_TRACE(jsonString(*edited));
    // The unit keeps its own element; one space between number and unit.
    EXPECT_EQ(o["hr"], QJsonValue("68<span class=\"unit\"> bpm</span>"));
    // The page already has the space: the value's own goes.
    EXPECT_EQ(o["span"], QJsonValue("<span class=\"n\">68</span> <span class=\"unit\">bpm</span>"));
    // Four tokens against two texts: the first number, then the rest in the unit.
    EXPECT_EQ(o["time"], QJsonValue("1<span class=\"unit\">h 5m</span>"));
    // One text node: a plain text span.
    EXPECT_EQ(o["one"], QJsonValue("<span data-ve=\"\" class=\"ve-text\">68 bpm</span>"));
    // Shrunk without wrapping into the old room, keeping the old height.
    const QJsonObject narrow = o["narrow"].toObject();
    EXPECT_EQ(narrow["wrap"], QJsonValue("nowrap"));
    EXPECT_EQ(narrow["heightKept"], QJsonValue(true));
    EXPECT_EQ(narrow["fits"], QJsonValue(true));
    const double narrowSize = narrow["size"].toString().chopped(2).toDouble();
    EXPECT_LT(narrowSize, 30.0);
    EXPECT_GT(narrowSize, 10.5);
    // Too long for any size: it stops at 35 %.
    EXPECT_EQ(o["tiny"], QJsonValue(QJsonObject{
                             {"size", "10.5px"}, {"wrap", "nowrap"}, {"heightKept", true}, {"fits", false}}));
    // An inline span moves by relative position, a block by a translation; 0, 0 changes nothing.
    EXPECT_EQ(o["nudge"], QJsonValue(QJsonArray{"relative", "5px", "3px", "none"}));
    EXPECT_EQ(o["block"], QJsonValue("matrix(1, 0, 0, 1, 4, -6)"));
    EXPECT_EQ(o["still"], QJsonValue(QJsonValue::Null));
    // A turn goes before the page's own transform; an inline element turns as an inline block.
    EXPECT_EQ(o["turn"], QJsonValue(QJsonArray{QJsonArray{"block", QJsonArray{0, 1, -1, 0, 0, 10}},
                                               QJsonArray{"inline-block", QJsonArray{0, 1, -1, 0, 0, 0}}}));
    EXPECT_EQ(o["hide"], QJsonValue("hidden"));
    // A selector that does not parse, and an element inside the drawn layers, are skipped.
    EXPECT_EQ(o["bad"], QJsonValue("bad selector"));
    EXPECT_EQ(o["inside"], QJsonValue("inside"));
    EXPECT_EQ(o["drawn"], QJsonValue("yes"));
    ASSERT_TRUE(editor_page_probes::picture(page, QStringLiteral("editor-runtime-unit-edit")));
}

// The next draw starts from the page as its renderer left it: the old children come back.
TEST_F(WebPageTest, EditsAreUndoneBeforeTheNextDraw) {
    ASSERT_TRUE(page.load(editedPage()));
    const Result<QJsonValue> undone = page.probe(QStringLiteral(
        "(async () => { await window.renderWidget({appearance: 'dark', family: 'medium', width: 360, height: 240});"
        " const unit = document.querySelector('#hr .unit');"
        " window.__veUpdate(btoa(JSON.stringify({base: {}, overrides: {}})), '{}');"
        " await window.renderWidget({appearance: 'dark', family: 'medium', width: 360, height: 240});"
        " const el = id => document.getElementById(id);"
        " return {hr: el('hr').innerHTML, sameUnit: document.querySelector('#hr .unit') === unit,"
        "   narrow: el('narrow').getAttribute('style'), nudge: el('nudge').getAttribute('style')}; })()"));
    ASSERT_TRUE(undone) << undone.error().message.toStdString();
    EXPECT_EQ(*undone, QJsonValue(QJsonObject{{"hr", "72<span class=\"unit\">bpm</span>"},
                                              {"sameUnit", false},
                                              {"narrow", QJsonValue::Null},
                                              {"nudge", QJsonValue::Null}}))
        << jsonString(*undone);
}

}  // namespace editor_edits_test
