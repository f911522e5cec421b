// List layers drawn from a stand-in list page script: how many whole rows fit, rows with a
// height of their own, compact rows, missing values side by side and stacked, empty states,
// cards with lined-up leads, and the editor's placeholder row.
#include "tests/support/web_page_harness.h"
#include "tests/widget/pages/editor_page_probes.h"

#include <QJsonArray>
#include <QJsonObject>

namespace editor_lists_test {

using namespace editor_page_probes;

const char* const listItems =
    "{items: {"
    " fit: [{title: 'Standup'}, {title: 'Lunch with Ana'}, {title: 'Review'}, {title: 'Gym'}, {title: 'Call home'}],"
    " tiny: [{title: 'Standup'}, {title: 'Lunch'}, {title: 'Review'}, {title: 'Gym'}, {title: 'Call'}],"
    " fixed: [{title: 'One'}, {title: 'Two'}, {title: 'Three'}],"
    " compact: [{title: 'One'}, {title: 'Two'}],"
    " cols: [{title: 'Mon', value: 12}, {title: 'Tue'}],"
    " stack: [{title: 'Mon', value: 12}, {title: 'Tue'}],"
    " 'preview-empty': [{title: 'Hidden'}],"
    " 'list-card': [{title: '9:00', detail: 'Standup', color: '#F00'},"
    "               {title: '12:30 PM', detail: 'Lunch', color: '#0A84FF'}]}}";

const char* const listProbe =
    "const out = {}; for (const el of document.querySelectorAll('[data-ve-list]')) {"
    " const a = n => el.getAttribute('data-ve-' + n);"
    " out[a('list')] = {count: a('count'), wanted: a('wanted'), shown: a('shown'), natural: a('natural'),"
    "   scale: a('scale'), rows: Array.from(el.querySelectorAll('.ve-row')).map(r => ({"
    "     cut: r.classList.contains('ve-cut'), divider: r.classList.contains('ve-divider'),"
    "     zoom: getComputedStyle(r).zoom, height: r.style.getPropertyValue('height'),"
    "     background: getComputedStyle(r).backgroundColor,"
    "     parts: Array.from(r.querySelectorAll('[data-ve-part]')).map(p => p.getAttribute('data-ve-part') + ':' +"
    "       p.textContent + (getComputedStyle(p).visibility === 'hidden' ? ':hidden' : ''))})),"
    "   empty: Array.from(el.querySelectorAll('[data-ve-empty]')).map(e => e.textContent)}; } return out;";

QJsonObject row(bool cut, const QJsonArray& parts) {
    return QJsonObject{{"cut", cut}, {"parts", parts}};
}

// Only the keys the expected row names are compared.
QJsonObject pickedRow(const QJsonObject& actual, const QJsonObject& expected) {
    QJsonObject picked;
    for (auto it = expected.begin(); it != expected.end(); ++it)
        picked.insert(it.key(), actual.value(it.key()));
    return picked;
}

void expectRows(const QJsonValue& list, const QJsonArray& expected) {
    const QJsonArray rows = list.toObject().value("rows").toArray();
    ASSERT_EQ(rows.size(), expected.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        expectNear(pickedRow(rows.at(i).toObject(), expected.at(i).toObject()), expected.at(i));
}

TEST_F(WebPageTest, ListsShowTheWholeRowsThatFit) {
    ASSERT_TRUE(page.load(compiledFixture(QStringLiteral("lists.json"))));
    const Result<QJsonValue> lists =
        page.probe(afterDraw(mediumDark(QString::fromLatin1(listItems)), QString::fromLatin1(listProbe)));
    ASSERT_TRUE(lists) << lists.error().message.toStdString();
    const QJsonObject l = lists->toObject();
    struct Case {
        const char* list;
        QJsonArray counts;  // count, wanted, shown
    };
    const Case cases[] = {
        {"fit", {"5", "5", "3"}},  {"tiny", {"5", "5", "1"}},  {"fixed", {"3", "3", "2"}},
        {"compact", {"2", "2", "2"}}, {"cols", {"2", "2", "2"}}, {"stack", {"2", "2", "2"}},
        {"failing", {"0", "0", "0"}}, {"preview-empty", {"0", "0", "0"}}, {"list-card", {"2", "2", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const QJsonObject list = l.value(QLatin1String(c.list)).toObject();
        EXPECT_EQ((QJsonArray{list.value("count"), list.value("wanted"), list.value("shown")}), c.counts);
    }
    // 3.6 rows' room shows 3; a box smaller than a row still shows one. Dividers under kept rows.
    expectRows(l.value("fit"), {QJsonObject{{"cut", false}, {"divider", true}}, QJsonObject{{"cut", false}, {"divider", true}},
                                QJsonObject{{"cut", false}, {"divider", false}}, QJsonObject{{"cut", true}},
                                QJsonObject{{"cut", true}}});
    expectRows(l.value("tiny"), {QJsonObject{{"cut", false}}, QJsonObject{{"cut", true}}, QJsonObject{{"cut", true}},
                                 QJsonObject{{"cut", true}}, QJsonObject{{"cut", true}}});
    // Rows 48 tall with 6 px padding in 30: padding, then gaps, then the scale gives way.
    EXPECT_EQ(l.value("fixed").toObject().value("natural"), QJsonValue("48"));
    EXPECT_EQ(l.value("fixed").toObject().value("scale"), QJsonValue("0.833"));
    expectRows(l.value("fixed"), {QJsonObject{{"height", "36px"}, {"zoom", "0.833333"}, {"cut", false}},
                                  QJsonObject{{"height", "36px"}, {"zoom", "0.833333"}, {"cut", false}},
                                  QJsonObject{{"cut", true}}});
    expectRows(l.value("compact"), {QJsonObject{{"zoom", "0.86"}}, QJsonObject{{"zoom", "0.86"}}});
    // Side by side a missing value keeps its place; stacked it is left out.
    expectRows(l.value("cols"), {row(false, {"cols-title:Mon", "cols-value:12"}),
                                 row(false, {"cols-title:Tue", "cols-value:–:hidden"})});
    expectRows(l.value("stack"), {row(false, {"stack-title:Mon", "stack-value:12"}), row(false, {"stack-title:Tue"})});
    // Empty lists: the list's sentence, or the empty layer's own words while previewing it.
    EXPECT_EQ(l.value("failing").toObject().value("empty"), QJsonValue(QJsonArray{"Items unavailable"}));
    EXPECT_EQ(l.value("preview-empty").toObject().value("empty"), QJsonValue(QJsonArray{"Nothing here"}));
    // Cards take the item's colour at a low alpha (three digits written out).
    expectRows(l.value("list-card"), {QJsonObject{{"background", "rgba(255, 0, 0, 0.17)"}},
                                      QJsonObject{{"background", "rgba(10, 132, 255, 0.17)"}}});
    ASSERT_TRUE(picture(page, QStringLiteral("editor-lists")));
}

// The leads of stacked rows are made as wide as the widest, up to 40 % of the list.
TEST_F(WebPageTest, ListLeadsLineUpTheTitles) {
    ASSERT_TRUE(page.load(compiledFixture(QStringLiteral("lists.json"))));
    const QString probe = QStringLiteral(
        "return Array.from(document.querySelectorAll('[data-ve-list=\"list-card\"] .ve-row')).map(r => {"
        " const lead = r.querySelector('.ve-start'), title = r.querySelector('.ve-title');"
        " return [Math.round(title.getBoundingClientRect().left - r.getBoundingClientRect().left),"
        "   Math.round(lead.getBoundingClientRect().width)]; });");
    const Result<QJsonValue> short_ = page.probe(afterDraw(mediumDark(QString::fromLatin1(listItems)), probe));
    ASSERT_TRUE(short_) << short_.error().message.toStdString();
    const QJsonArray leads = short_->toArray();
    ASSERT_EQ(leads.size(), 2);
    EXPECT_EQ(leads.at(0).toArray().at(0), leads.at(1).toArray().at(0)) << "titles line up";
    // A lead wider than 40 % of the 180-point list keeps its width; the other grows to 72.
    const Result<QJsonValue> wide = page.probe(afterDraw(
        mediumDark(QStringLiteral("{items: {'list-card': [{title: 'A', detail: 'x'},"
                                  " {title: 'A very long lead that takes room', detail: 'y'}]}}")),
        probe));
    ASSERT_TRUE(wide) << wide.error().message.toStdString();
    const QJsonArray wideLeads = wide->toArray();
    ASSERT_EQ(wideLeads.size(), 2);
    EXPECT_GT(wideLeads.at(1).toArray().at(1).toDouble(), 72);
    // The short lead reaches 72 points including its margin: its title starts 10 + 72 + 9 in.
    EXPECT_EQ(wideLeads.at(0).toArray().at(0).toDouble(), 91);
}

// Side by side, rows are cut from the end until none of those kept overflows: eight 44-point
// rings cannot share 180 points.
TEST_F(WebPageTest, ListColumnsAreCutUntilEveryColumnFits) {
    ASSERT_TRUE(page.load(compiledFixture(QStringLiteral("lists.json"))));
    const Result<QJsonValue> shown = page.probe(
        updated(QStringLiteral("const L = data.layers.find(x => x.id === 'cols'); L.list.limit = 8;"
                               " L.rows = [{id: 'cols-ring', kind: 'ring', value: 50, width: 44,"
                               " binding: {field: 'item.value', scope: 'item'}}];")) +
        afterDraw(mediumDark(QStringLiteral("{items: {cols: [1, 2, 3, 4, 5, 6, 7, 8].map(v => ({value: v * 10}))}}")),
                  QStringLiteral("const el = document.querySelector('[data-ve-list=cols]');"
                                 " const rows = Array.from(el.querySelectorAll('.ve-row'));"
                                 " const kept = rows.filter(r => !r.classList.contains('ve-cut'));"
                                 " return {shown: Number(el.getAttribute('data-ve-shown')), kept: kept.length,"
                                 "  firstKept: rows.slice(0, kept.length).every(r => !r.classList.contains('ve-cut')),"
                                 "  fit: kept.every(r => r.scrollWidth <= r.clientWidth + 1),"
                                 "  oneMore: (() => { rows[kept.length].classList.remove('ve-cut');"
                                 "    const over = rows.slice(0, kept.length + 1).some(r => r.scrollWidth > r.clientWidth + 1);"
                                 "    rows[kept.length].classList.add('ve-cut'); return over; })()};")));
    ASSERT_TRUE(shown) << shown.error().message.toStdString();
    const QJsonObject s = shown->toObject();
    EXPECT_LT(s.value("shown").toInt(), 8);
    EXPECT_GE(s.value("shown").toInt(), 1);
    EXPECT_EQ(s.value("kept"), s.value("shown"));
    EXPECT_TRUE(s.value("firstKept").toBool());
    EXPECT_TRUE(s.value("fit").toBool());
    EXPECT_TRUE(s.value("oneMore").toBool()) << "one more row would overflow";
}

// The editor's placeholder for a row with nothing in it yet.
TEST_F(WebPageTest, EmptyRowShowsItsPlaceholderOnlyInThePreview) {
    ASSERT_TRUE(page.load(compiledFixture(QStringLiteral("lists.json"))));
    const QString probe = QStringLiteral(
        "return Array.from(document.querySelectorAll('[data-ve-list=fit] .ve-row')).slice(0, 3).map(r =>"
        " [Array.from(r.classList).filter(c => c.startsWith('ve-empty')).join(' '), r.textContent,"
        "  getComputedStyle(r).opacity]);");
    const QString emptyRow = QStringLiteral("const L = data.layers.find(x => x.id === 'fit'); L.rows = []; L.list.dim = 'copies';");
    const Result<QJsonValue> preview = page.probe(
        updated(emptyRow + QStringLiteral(" data.editorPreview = true;")) +
        afterDraw(mediumDark(QString::fromLatin1(listItems)), probe));
    ASSERT_TRUE(preview) << preview.error().message.toStdString();
    EXPECT_EQ(*preview, QJsonValue(QJsonArray{QJsonArray{"ve-empty-your", "+Add to your row", "1"},
                                              QJsonArray{"ve-empty-copy", "", "0.4"},
                                              QJsonArray{"ve-empty-copy", "", "0.4"}}));
    const Result<QJsonValue> live =
        page.probe(updated(emptyRow) + afterDraw(mediumDark(QString::fromLatin1(listItems)), probe));
    ASSERT_TRUE(live) << live.error().message.toStdString();
    EXPECT_EQ(*live, QJsonValue(QJsonArray{QJsonArray{"", "", "1"}, QJsonArray{"", "", "1"}, QJsonArray{"", "", "1"}}));
}

}  // namespace editor_lists_test
