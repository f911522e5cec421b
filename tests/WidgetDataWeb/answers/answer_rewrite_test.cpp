/*
 * Checks the rewrites that reshape a service's answer before it is shown as rows. A list of
 * rewrites goes through three passes: rewriteAnswer works on the whole answer, rewriteRow on one
 * row and numberRows on the finished list. The tests give a pass rewrites that belong to another
 * one and expect them to be skipped, so one mixed list can serve all three. Within a pass the
 * rewrites run in list order, and a later one sees what an earlier one left. Template filling and
 * number parsing, which the row pass builds on, also have tables of their own.
 */
#include "WidgetDataWeb/answers/answer_rewrite.h"

#include "WidgetDataWeb/model/service_parts.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace answer_rewrite_test {

namespace {

using web::AnswerRewrite;
using Kind = AnswerRewrite::Kind;

// Dereferences the parse result unchecked, so the literal must be valid JSON; jsonList also needs
// an array at the top.
JSONValue json(const char* text) { return *JSONValue::fromData(QByteArray(text)); }
QList<JSONValue> jsonList(const char* text) { return *json(text).arrayValue(); }
QString text(const char16_t* utf16) { return QString::fromUtf16(utf16); }
QJsonObject object(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// The named constructors must equal a rewrite built member by member, which shows what they leave
// absent.
TEST(AnswerRewrite, KindsAndConstructors) {
    const char* words[] = {"plainText", "rowsFromMap", "number", "position", "copy", "template", "drop", "custom"};
    const QList<Kind> all = allCases<Kind>();
    ASSERT_EQ(all.size(), std::size(words));
    for (qsizetype index = 0; index < all.size(); ++index) EXPECT_EQ(rawValue(all.at(index)), QLatin1String(words[index]));
    EXPECT_EQ(fromRawValue<Kind>(u"template_"), std::nullopt);

    // The starting point for expected values: a kind with its seven other members absent.
    const auto made = [](Kind kind) { return AnswerRewrite::init(kind, {}, {}, {}, {}, {}, {}, {}); };
    // The value name wasn't given and stays absent. The names "key" and "value" seen in the answer
    // pass are therefore filled in when the rewrite runs, not stored in it.
    AnswerRewrite expected = made(Kind::rowsFromMap);
    expected.path = "p";
    expected.key = "k";
    EXPECT_EQ(AnswerRewrite::rowsFromMap("p", "k"), expected);
    expected = made(Kind::template_);
    expected.key = "credit";
    expected.template_ = "{a}";
    EXPECT_EQ(AnswerRewrite::templated("credit", "{a}"), expected);
    expected = made(Kind::copy);
    // The map goes from target to source: this one fills b from a.
    expected.map = QMap<QString, QString>{{"b", "a"}};
    EXPECT_EQ(AnswerRewrite::copy({{"b", "a"}}), expected);
    EXPECT_EQ(AnswerRewrite::position(), made(Kind::position));
    EXPECT_EQ(AnswerRewrite::custom("x").name, std::optional<QString>("x"));
    EXPECT_EQ(AnswerRewrite::drop({"a"}).fields, std::optional<QStringList>(QStringList{"a"}));
    EXPECT_NE(AnswerRewrite::plainText({}), made(Kind::plainText));  // an empty list is not an absent one
    // The same fields under another kind make a different rewrite.
    EXPECT_NE(AnswerRewrite::number({"a"}), AnswerRewrite::drop({"a"}));
}

TEST(AnswerRewrite, Json) {
    // The JSON below shows the order of init's arguments: kind, fields, path, key, value, map,
    // template, name. Five of them are plain strings, so a swap would still compile.
    const AnswerRewrite full = AnswerRewrite::init(Kind::copy, QStringList{"a", "b"}, "p", "k", "v",
                                                   QMap<QString, QString>{{"t", "s"}}, "{x}", "n");
    EXPECT_EQ(full.toJson(), object(R"({"kind":"copy","fields":["a","b"],"path":"p","key":"k","value":"v",
        "map":{"t":"s"},"template":"{x}","name":"n"})"));
    // Absent members are left out, and the member template_ is written without its underscore.
    EXPECT_EQ(AnswerRewrite::templated("k", "t").toJson(), object(R"({"kind":"template","key":"k","template":"t"})"));
    for (const AnswerRewrite& rewrite : {full, AnswerRewrite::position(), AnswerRewrite::custom("c")})
        EXPECT_EQ(AnswerRewrite::fromJson(rewrite.toJson()), rewrite);

    struct Case {
        const char* json;
        const char* errorPath;  // nullptr: reads
    };
    // Null and unknown members are accepted. An error inside a container has a path that goes on
    // into it: fields.1 is the second element, counted from 0, and map.a the value under a.
    const Case cases[] = {
        {R"({"kind":"drop","fields":null,"path":null,"other":3})", nullptr},
        {R"({"fields":["a"]})", "kind"},
        {R"({"kind":"Drop"})", "kind"},
        {R"({"kind":"template_"})", "kind"},
        {R"({"kind":"drop","fields":"a"})", "fields"},
        {R"({"kind":"drop","fields":["a",1]})", "fields.1"},
        {R"({"kind":"copy","map":{"a":1}})", "map.a"},
        {R"({"kind":"copy","map":["a"]})", "map"},
        {R"({"kind":"template","template":5})", "template"},
        {R"({"kind":"custom","name":true})", "name"},
    };
    for (const Case& c : cases) {
        const Result<AnswerRewrite> read = AnswerRewrite::fromJson(object(c.json));
        ASSERT_EQ(read.has_value(), c.errorPath == nullptr) << c.json;
        if (!read) {
            EXPECT_EQ(read.error().keyPath, QLatin1String(c.errorPath)) << c.json;
        }
    }
    // The nulls in the first row read as absent, so nothing but the kind is left. Keep that row
    // first.
    EXPECT_EQ(*AnswerRewrite::fromJson(object(cases[0].json)), AnswerRewrite::init(Kind::drop, {}, {}, {}, {}, {}, {}, {}));
}

// Turning a map into rows gives one row per member, sorted by key. If the path finds something
// that isn't an object, such as 5 or [1], an empty list takes its place; a path that can't be
// used, such as "a]", leaves the answer as it was.
TEST(AnswerRewrite, AnswerPass) {
    web::ServiceHooks hooks;
    // Adds one array level per call, so the nesting in the result tells how often it ran and on
    // what: twice on 1 gives [[1]].
    hooks.transforms.insert("wrap", [](const JSONValue& answer) { return JSONValue(JSONValue::Array{answer}); });
    struct Case {
        QList<AnswerRewrite> rewrites;
        const char* answer;
        const char* expected;
    };
    // The code-point case guards against sorting by UTF-16 units: U+1F600 starts with the
    // surrogate D83D, which is below E000, so a plain unit comparison would put the two keys the
    // other way round. Custom rewrites with no name, or with one that has no transform, change
    // nothing.
    const Case cases[] = {
        {{AnswerRewrite::rowsFromMap()}, R"({"b":2,"a":1})", R"([{"key":"a","value":1},{"key":"b","value":2}])"},
        {{AnswerRewrite::rowsFromMap("rates")}, R"({"base":"EUR","rates":{"USD":1.1,"CHF":0.9}})",
         R"({"base":"EUR","rates":[{"key":"CHF","value":0.9},{"key":"USD","value":1.1}]})"},
        {{AnswerRewrite::rowsFromMap("a.b")}, R"({"a":{"b":{"x":1}},"c":2})", R"({"a":{"b":[{"key":"x","value":1}]},"c":2})"},
        {{AnswerRewrite::rowsFromMap()}, R"([1,2])", R"([])"},
        {{AnswerRewrite::rowsFromMap()}, R"("text")", R"([])"},
        {{AnswerRewrite::rowsFromMap("list")}, R"({"list":[1]})", R"({"list":[]})"},
        {{AnswerRewrite::rowsFromMap("n")}, R"({"n":5})", R"({"n":[]})"},
        {{AnswerRewrite::rowsFromMap({}, "code", "rate")}, R"({"EUR":1})", R"([{"code":"EUR","rate":1}])"},
        // The value is written last, so it wins when both fields have one name.
        {{AnswerRewrite::rowsFromMap({}, "same", "same")}, R"({"EUR":1})", R"([{"same":1}])"},
        // A path that names nothing: the whole answer is the map, its rows go to the path.
        {{AnswerRewrite::rowsFromMap("rows")}, R"({"a":1})", R"({"a":1,"rows":[{"key":"a","value":1}]})"},
        {{AnswerRewrite::rowsFromMap("[0]")}, R"({"a":1})", R"({"a":1})"},
        {{AnswerRewrite::rowsFromMap("")}, R"({"a":1})", R"({"a":1})"},
        {{AnswerRewrite::rowsFromMap("a]")}, R"({"a":1})", R"({"a":1})"},
        // Code-point order of the keys: U+E000 before U+1F600.
        {{AnswerRewrite::rowsFromMap()}, "{\"\xF0\x9F\x98\x80\":1,\"\xEE\x80\x80\":2,\"Z\":3}",
         "[{\"key\":\"Z\",\"value\":3},{\"key\":\"\xEE\x80\x80\",\"value\":2},{\"key\":\"\xF0\x9F\x98\x80\",\"value\":1}]"},
        {{AnswerRewrite::custom("wrap")}, R"({"a":1})", R"([{"a":1}])"},
        {{AnswerRewrite::custom("missing")}, R"({"a":1})", R"({"a":1})"},
        {{AnswerRewrite::init(Kind::custom, {}, {}, {}, {}, {}, {}, {})}, R"({"a":1})", R"({"a":1})"},
        {{AnswerRewrite::custom("wrap"), AnswerRewrite::custom("wrap")}, R"(1)", R"([[1]])"},
        {{AnswerRewrite::rowsFromMap(), AnswerRewrite::custom("wrap")}, R"({"a":1})", R"([[{"key":"a","value":1}]])"},
        {{AnswerRewrite::drop({"a"}), AnswerRewrite::number({"a"}), AnswerRewrite::position()}, R"({"a":"1"})", R"({"a":"1"})"},
    };
    for (const Case& c : cases) EXPECT_EQ(AnswerRewrite::rewriteAnswer(c.rewrites, json(c.answer), hooks), json(c.expected)) << c.answer;
    // With no transforms registered, the same rewrite that wraps above passes the answer through.
    EXPECT_EQ(AnswerRewrite::rewriteAnswer({AnswerRewrite::custom("wrap")}, json("1"), web::ServiceHooks{}), json("1"));
}

// A rewrite that can't be applied leaves the value alone instead of failing: text that is no
// number stays text, and a missing source adds no member. A row that isn't an object comes back
// unchanged, even an array with a path like [0].
TEST(AnswerRewrite, RowPass) {
    struct Case {
        QList<AnswerRewrite> rewrites;
        const char* row;
        const char* expected;
    };
    // Number follows a.b but leaves list[*] alone, while drop does reach list[*].a in the
    // elements; a path ending in [*] removes no element. Copy fills targets in key order, so with
    // b from a and c from b, c gets the 1 that b has just received. A template with nothing to
    // show keeps the old credit. Order matters: drop a, then copy it to b gives {}, the reverse
    // gives {"b":1}.
    const Case cases[] = {
        {{AnswerRewrite::number({"a", "b", "c", "d", "e", "f"})},
         R"({"a":"1e3","b":"2.50","c":"1e16","d":"12 items","e":7,"f":"$ 1,234.50"})",
         R"({"a":1000,"b":2.5,"c":1e16,"d":"12 items","e":7,"f":1234.5})"},
        {{AnswerRewrite::number({"a"})}, R"({"a":"1e999"})", R"({"a":"1e999"})"},
        {{AnswerRewrite::number({"a"})}, R"({"a":"-1e999 kg"})", R"({"a":"-1e999 kg"})"},
        {{AnswerRewrite::number({"a"})}, R"({"a":"999999999999999"})", R"({"a":999999999999999})"},
        {{AnswerRewrite::number({"a"})}, R"({"a":"1000000000000000"})", R"({"a":1e15})"},
        {{AnswerRewrite::number({"a"})}, R"({"a":"-2.5"})", R"({"a":-2.5})"},
        {{AnswerRewrite::number({"a"})}, R"({"a":"-0"})", R"({"a":0})"},
        {{AnswerRewrite::number({"x", "a.b", "list[*]"})}, R"({"a":{"b":"3"},"list":["1"]})", R"({"a":{"b":3},"list":["1"]})"},
        {{AnswerRewrite::plainText({"a", "c", "d", "e", "f"})},
         R"({"a":42,"c":true,"d":"<b>x</b> &amp; y","e":[1],"f":null})",
         R"({"a":"42","c":"true","d":"x & y","e":[1],"f":null})"},
        {{AnswerRewrite::plainText({"a", "b"})}, R"({"a":1e-5,"b":1e16})", R"({"a":"1e-05","b":"1e+16"})"},
        {{AnswerRewrite::plainText({"missing"})}, R"({"a":1})", R"({"a":1})"},
        {{AnswerRewrite::copy({{"b", "a"}, {"c", "b"}})}, R"({"a":1})", R"({"a":1,"b":1,"c":1})"},
        {{AnswerRewrite::copy({{"b", "x"}, {"c", "n"}})}, R"({"a":1,"n":null})", R"({"a":1,"n":null})"},
        {{AnswerRewrite::copy({{"deep.er", "a"}, {"[0]", "a"}, {"z", "q]"}})}, R"({"a":1})", R"({"a":1,"deep":{"er":1}})"},
        {{AnswerRewrite::templated("credit", "Photo: {artist} \u00B7 {license}")}, R"({"artist":"Ann","license":"CC"})",
         "{\"artist\":\"Ann\",\"license\":\"CC\",\"credit\":\"Photo: Ann \xC2\xB7 CC\"}"},
        {{AnswerRewrite::templated("credit", "Photo: {artist} \u00B7 {license}")}, R"({"artist":"Ann","license":"","credit":"old"})",
         R"({"artist":"Ann","license":"","credit":"Photo: Ann"})"},
        {{AnswerRewrite::templated("credit", "Photo: {artist} \u00B7 {license}")}, R"({"license":"CC"})",
         R"({"license":"CC","credit":"CC"})"},
        {{AnswerRewrite::templated("credit", "Photo: {artist} \u00B7 {license}")}, R"({"artist":" ","credit":"old"})",
         R"({"artist":" ","credit":"old"})"},
        {{AnswerRewrite::templated("a[0]", "{b}")}, R"({"b":"x"})", R"({"a":null,"b":"x"})"},
        {{AnswerRewrite::init(Kind::template_, {}, {}, "k", {}, {}, {}, {})}, R"({"b":"x"})", R"({"b":"x"})"},
        {{AnswerRewrite::drop({"list[*].a", "x", "list[*]"})}, R"({"list":[{"a":1,"b":2},{"a":3}],"x":0})",
         R"({"list":[{"b":2},{}]})"},
        {{AnswerRewrite::drop({"a"}), AnswerRewrite::copy({{"b", "a"}})}, R"({"a":1})", R"({})"},
        {{AnswerRewrite::copy({{"b", "a"}}), AnswerRewrite::drop({"a"})}, R"({"a":1})", R"({"b":1})"},
        {{AnswerRewrite::rowsFromMap(), AnswerRewrite::position(), AnswerRewrite::custom("x")}, R"({"a":1})", R"({"a":1})"},
        {{AnswerRewrite::number({"a"}), AnswerRewrite::drop({"a"})}, R"("not a row")", R"("not a row")"},
        {{AnswerRewrite::drop({"[0]"})}, R"([1,2])", R"([1,2])"},
    };
    for (const Case& c : cases) EXPECT_EQ(AnswerRewrite::rewriteRow(c.rewrites, json(c.row)), json(c.expected)) << c.row;
    // A whole double keeps its point as text.
    const JSONValue three = JSONValue::object({{"b", JSONValue(3.0)}});
    // plainText keeps the difference between whole number and double: 42 becomes "42", this one
    // "3.0".
    EXPECT_EQ(AnswerRewrite::rewriteRow({AnswerRewrite::plainText({"b"})}, three), json(R"({"b":"3.0"})"));
}

// Positions count from 1 and include elements that aren't objects: "s" stays as it is but uses up
// 2, so the next row gets 3. A path such as rank.n creates the object it needs, and an unusable
// path adds nothing.
TEST(AnswerRewrite, ListPass) {
    struct Case {
        QList<AnswerRewrite> rewrites;
        const char* rows;
        const char* expected;
    };
    const Case cases[] = {
        {{AnswerRewrite::position()}, R"([{},"s",{"a":1}])", R"([{"position":1},"s",{"a":1,"position":3}])"},
        {{AnswerRewrite::position("rank.n"), AnswerRewrite::position("i")}, R"([{}])", R"([{"rank":{"n":1},"i":1}])"},
        {{AnswerRewrite::position("[0]")}, R"([{}])", R"([{}])"},
        {{AnswerRewrite::position("a]")}, R"([{}])", R"([{}])"},
        {{AnswerRewrite::drop({"a"})}, R"([{"a":1}])", R"([{"a":1}])"},
        {{AnswerRewrite::position()}, R"([])", R"([])"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnswerRewrite::numberRows(c.rewrites, jsonList(c.rows)), jsonList(c.expected)) << c.rows;
}

// The template is cut at a middle dot with a space on both sides. A part whose placeholders all
// come out empty is dropped with its fixed words, and the rest is joined again; the row pass shows
// "Photo: {artist}" vanishing this way. If the template has placeholders and none is filled, the
// result is nullopt, even beside a part of fixed text.
TEST(AnswerRewrite, FillTemplate) {
    JSONValue::Object members = *json(R"({"a":"A","b":" B\n","empty":"","blank":" \n ","n":42,"t":true,"list":[1],
        "obj":{"x":1},"nul":null,"braces":"{a}","nested":{"k":"K"},"items":["x","y"]})").objectValue();
    // Added as a double so that {d} must print 3.0, next to {n}, which prints 42.
    members.insert("d", JSONValue(3.0));
    const JSONValue row(members);
    struct Case {
        const char16_t* template_;
        // nullopt means there is nothing to show, as opposed to an empty string.
        std::optional<QString> filled;
    };
    // A part stays if one placeholder in it is filled, so the four empty values and the malformed
    // {a]} leave "[||||] A". Filled text isn't scanned again: braces holds "{a}" and comes out
    // literally. An unclosed brace is plain text, and { a } with spaces doesn't find a. The
    // newline after B goes with the value's trimming, but newlines at the template's own ends
    // stay. items[+] joins the elements, giving xy.
    const Case cases[] = {
        {u"{a} \u00B7 {b}", text(u"A \u00B7 B")},
        {u"{empty} \u00B7 fixed", std::nullopt},
        {u"fixed \u00B7 {empty}", std::nullopt},
        {u"  no placeholders\t", QStringLiteral("no placeholders")},
        {u"\n line \n", QStringLiteral("\n line \n")},
        {u"", std::nullopt},
        {u" \u00B7 ", std::nullopt},
        {u"{braces}{a}", QStringLiteral("{a}A")},
        {u"[{list}|{obj}|{nul}|{missing}|{a]}] {a}", QStringLiteral("[||||] A")},
        {u"{n} {d} {t}", QStringLiteral("42 3.0 true")},
        {u"{nested.k}{items[1]}{items[+]}", QStringLiteral("Kyxy")},
        {u"{a} {b", QStringLiteral("A {b")},
        {u"}{a}{", QStringLiteral("}A{")},
        {u"{ a }", std::nullopt},
        {u"{blank}x", std::nullopt},
        {u"x{a}\u00B7{b}", text(u"xA\u00B7B")},
        {u"{a} \u00B7  \u00B7 {b}", text(u"A \u00B7 B")},
        {u"\u00A0{a}\u00A0", QStringLiteral("A")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnswerRewrite::fillTemplate(text(c.template_), row), c.filled) << QString::fromUtf16(c.template_).toStdString();
}

// Currency signs, units, spaces and grouping commas are skipped, and what remains must form one
// whole number.
TEST(AnswerRewrite, ParseNumber) {
    struct Case {
        const char16_t* text;
        std::optional<double> number;
    };
    // A comma is taken as grouping, not as a decimal point, so 1 234,5 reads as 12345. U+2212
    // counts as a minus. In 0x10 the x is skipped, which leaves 010, or 10. The e in "12 items"
    // can belong to an exponent and isn't skipped like the C in °C, so that text is refused. Too
    // large gives nullopt, not infinity, while too small gives 0.
    const Case cases[] = {
        {u"$1,234.50", 1234.5},
        {u"\u22127 \u00B0C", -7},
        {u"12 items", std::nullopt},
        {u"1e3", 1000},
        {u"2.50", 2.5},
        {u"-.5", -0.5},
        {u"5.", 5},
        {u"1E-2", 0.01},
        {u"\u20AC\u00A01\u202F234,5", 12345},
        {u"", std::nullopt},
        {u"abc", std::nullopt},
        {u"-", std::nullopt},
        {u"1-2", std::nullopt},
        {u"1.2.3", std::nullopt},
        {u"1e999", std::nullopt},
        {u"-1e999", std::nullopt},
        {u"1e-999", 0},
        {u"inf", std::nullopt},
        {u"0x10", 10},
        // Digits of other scripts and fractions are kept but are no C number.
        {u"\u0661\u0662\u0663", std::nullopt},
        {u"\u0665 \u0663", std::nullopt},
        {u"5\u00BD", std::nullopt},
        {u"\U0001D7D9", std::nullopt},
        {u"+5", 5},
        {u"\u22120.5%", -0.5},
    };
    for (const Case& c : cases) {
        const std::optional<double> number = AnswerRewrite::parseNumber(text(c.text));
        // Compares exactly, with no tolerance, so parsing must give the same double as the literal
        // in the table, 0.01 included.
        EXPECT_EQ(number, c.number) << QString::fromUtf16(c.text).toStdString();
    }
}

}  // namespace

}  // namespace answer_rewrite_test
