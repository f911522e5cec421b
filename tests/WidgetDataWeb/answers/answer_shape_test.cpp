/*
 * Pins how an answer shape survives JSON and how it turns a decoded answer into rows. The work
 * goes in stages that the tests call separately: extractRows rewrites the answer, finds the rows,
 * rewrites them and applies the joins; finishRows cuts to the limit and numbers the rows;
 * orderRows puts chosen values first. filledIn stands apart and completes missing roles and fields
 * from field kinds and sample rows. Service hooks supply the joined rows, the flags and the named
 * transforms, so tests swap in small hooks of their own to steer a stage.
 */
#include "WidgetDataWeb/answers/answer_shape.h"

#include "WidgetDataWeb/model/service_parts.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace answer_shape_test {

namespace {

using web::AnswerJoin;
using web::AnswerShape;
using web::ServiceHooks;

// The parse result is dereferenced unchecked, so the literal must be valid JSON.
JSONValue json(const char* text) { return *JSONValue::fromData(QByteArray(text)); }
// The literal must also hold a list at the top level, as arrayValue is dereferenced unchecked too.
QList<JSONValue> jsonList(const char* text) { return *json(text).arrayValue(); }
// Malformed text gives an empty object here instead of stopping the test, so a typo in a literal
// shows up as missing members.
QJsonObject object(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// Sets only the three members that have to be chosen. The rest keep their defaults: no optionals,
// empty lists and partsOfWhole false, as the minimal JSON test confirms.
AnswerShape shape(bool single = false) {
    AnswerShape made;
    made.single = single;
    made.many = "rows";
    made.one = "row";
    return made;
}

// The exchange-rate rows' currencies, with a call counter.
struct Currencies {
    // Lets a test prove that two joins on the same endpoint ask for its rows only once.
    int calls = 0;
    // The bundled hook captures this to count calls, so the Currencies object must outlive the
    // hooks it hands out.
    ServiceHooks hooks() {
        ServiceHooks made;
        made.bundled = [this](const QString& endpoint) -> std::optional<JSONValue> {
            ++calls;
            if (endpoint != "currencies") return std::nullopt;
            // The entries are uneven on purpose: "eur" is in lower case, one object has no
            // iso_code and 7 is no object at all. Joins have to get past these and still match the
            // others.
            JSONValue::Array others = *json(R"([{"iso_code":"USD","name":"US dollar","symbol":"$"},
                            {"iso_code":"eur","name":"Euro","symbol":"€"},
                            {"iso_code":"GBP","name":"Pound","symbol":"£"},
                            {"iso_code":"STRASSE","name":"Street","symbol":"S"},
                            {"iso_code":"three","name":"Three","symbol":"3"},
                            {"name":"No code"}, 7])").arrayValue();
            // Entry 4 is the "three" placeholder. It is replaced by a value built in code so that
            // its code is certainly the double 3.0, which the integer and double cases in
            // JoinEdges depend on.
            others[4] = JSONValue::object({{"iso_code", 3.0}, {"name", "Three"}, {"symbol", "3"}});
            return JSONValue(others);
        };
        made.flag = [](const QString& text) -> std::optional<QString> {
            // The prefix shows which text reached the hook, including its case, and "none" stands
            // for a key value that has no flag.
            if (text == "none") return std::nullopt;
            return "flag:" + text;
        };
        return made;
    }
};

// Fixes the endpoint and the match path, so tests vary only the row's key, the values taken over
// and the name of the flag field.
AnswerJoin join(QString key, QMap<QString, QString> take, std::optional<QString> flag) {
    return {std::move(key), "currencies", "iso_code", std::move(take), std::move(flag)};
}

TEST(AnswerShape, JsonOfAMinimalShape) {
    const AnswerShape minimal = shape();
    const QJsonObject written = minimal.toJson();
    // Lists are written even when empty, while optionals without a value leave no key behind.
    EXPECT_EQ(written, object(R"({"single":false,"many":"rows","one":"row","partsOfWhole":false,
                                  "rewrites":[],"fields":[],"joins":[]})"));
    EXPECT_EQ(AnswerShape::fromJson(written), minimal);

    // An empty joins list is fine, but a missing one makes the whole read fail.
    QJsonObject withoutJoins = written;
    withoutJoins.remove("joins");
    EXPECT_FALSE(AnswerShape::fromJson(withoutJoins));
}

TEST(AnswerShape, JsonOfEveryMember) {
    AnswerShape full = shape(true);
    full.rows = "data.items";
    full.title = "name";
    full.number = "rate";
    full.date = "day";
    full.image = "picture";
    full.series = "kind";
    full.partsOfWhole = true;
    full.empty = "Nothing today";
    // Zero and the empty map below are present values. The round trip would lose them if writing
    // treated them like absent ones.
    full.limit = 0;
    full.orderedBy = QMap<QString, QString>{};
    full.rewrites = {web::AnswerRewrite::position("rank")};
    full.fields = {*web::AnswerField::fromJson(object(R"({"key":"rate","name":"Rate","kind":"rate"})"))};
    full.joins = {join("quote", {{"quoteName", "name"}}, "quoteFlag"), join("base", {}, std::nullopt)};
    const QJsonObject written = full.toJson();
    EXPECT_EQ(written.value("orderedBy"), QJsonObject());
    EXPECT_EQ(written.value("limit"), 0);
    // The second join takes nothing and has no flag: take is still written, as an empty object,
    // but the flag key is left out.
    EXPECT_EQ(written.value("joins").toArray().at(1).toObject(),
              object(R"({"key":"base","endpoint":"currencies","match":"iso_code","take":{}})"));
    EXPECT_EQ(AnswerShape::fromJson(written), full);
}

TEST(AnswerShape, ReadingRules) {
    // Holds the required members without the outer braces, so that read can put further members in
    // front of them.
    const char* base = R"("single":false,"many":"m","one":"o","partsOfWhole":false,"rewrites":[],"fields":[],"joins":[])";
    const auto read = [&](const char* extra) {
        // The comma is added only when there is something to separate: an empty extra gives
        // {"single":false,...}, which would not parse with a leading comma.
        return AnswerShape::fromJson(object(QByteArray("{") + extra + (extra[0] ? "," : "") + base + "}"));
    };
    // Null and a missing key both read as no limit, whereas 0 is kept as a real limit.
    EXPECT_EQ(read(R"("limit":null)")->limit, std::nullopt);
    EXPECT_EQ(read("")->limit, std::nullopt);
    EXPECT_EQ(read(R"("limit":0)")->limit, std::optional<qint64>(0));
    using Map = QMap<QString, QString>;
    EXPECT_EQ(read(R"("orderedBy":{})")->orderedBy, std::optional<Map>(Map{}));
    EXPECT_EQ(read(R"("title":null,"rows":null)")->title, std::nullopt);
    // A role may name a key that no field has; reading does not check it against the empty fields
    // list.
    EXPECT_EQ(read(R"("title":"nowhere")")->title, std::optional<QString>("nowhere"));

    // The error names the offending member by a dotted path with list positions from zero. In
    // "fields.1.kind" the second field is at fault, because "speed" is not a known kind while
    // "rate" in the first one is.
    struct Failure {
        const char* json;
        const char* keyPath;
    } failures[] = {
        {R"({"single":"true","many":"m","one":"o","partsOfWhole":false,"rewrites":[],"fields":[],"joins":[]})", "single"},
        {R"({"single":false,"many":null,"one":"o","partsOfWhole":false,"rewrites":[],"fields":[],"joins":[]})", "many"},
        {R"({"single":false,"many":"m","one":"o","rewrites":[],"fields":[],"joins":[]})", "partsOfWhole"},
        {R"({"single":false,"many":"m","one":"o","partsOfWhole":false,"rewrites":[],"fields":[],"joins":[],
             "limit":1.5})", "limit"},
        {R"({"single":false,"many":"m","one":"o","partsOfWhole":false,"rewrites":[],"fields":[],"joins":[],
             "orderedBy":{"a":1}})", "orderedBy.a"},
        {R"({"single":false,"many":"m","one":"o","partsOfWhole":false,"rewrites":[],"joins":[],
             "fields":[{"key":"a","name":"A","kind":"rate"},{"key":"b","name":"B","kind":"speed"}]})", "fields.1.kind"},
        {R"({"single":false,"many":"m","one":"o","partsOfWhole":false,"rewrites":[],"fields":[],
             "joins":[{"key":"a","endpoint":"e","match":"m"}]})", "joins.0.take"},
    };
    for (const Failure& failure : failures) {
        const auto result = AnswerShape::fromJson(object(failure.json));
        ASSERT_FALSE(result) << failure.json;
        EXPECT_EQ(result.error().keyPath, QString(failure.keyPath)) << failure.json;
    }
    EXPECT_FALSE(AnswerShape::fromJson(QJsonValue("shape")));
    EXPECT_FALSE(AnswerJoin::fromJson(object(R"({"key":"a","endpoint":"e","match":"m","take":{"x":2}})")));
    // A join's flag may be null, which reads as absent and is not written back. Its take may be
    // empty but not missing, as the "joins.0.take" failure shows.
    const auto joined = AnswerJoin::fromJson(object(R"({"key":"a","endpoint":"e","match":"m","take":{},"flag":null})"));
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->flag, std::nullopt);
    EXPECT_TRUE(joined->take.isEmpty());
    EXPECT_FALSE(joined->toJson().contains("flag"));
}

TEST(AnswerShape, Equality) {
    const web::AnswerField a = *web::AnswerField::fromJson(object(R"({"key":"a","name":"A","kind":"text"})"));
    const web::AnswerField b = *web::AnswerField::fromJson(object(R"({"key":"b","name":"B","kind":"text"})"));
    AnswerShape first = shape();
    AnswerShape second = shape();
    // Fields and joins compare as lists, so the same entries in another order make a different
    // shape.
    first.fields = {a, b};
    second.fields = {b, a};
    EXPECT_NE(first, second);
    second.fields = {a, b};
    first.joins = {join("x", {}, {}), join("y", {}, {})};
    second.joins = {join("y", {}, {}), join("x", {}, {})};
    EXPECT_NE(first, second);
    second.joins = first.joins;
    // The map sorts its keys, so the order in which the pairs are given does not affect equality.
    first.orderedBy = QMap<QString, QString>{{"quote", "quotes"}, {"base", "bases"}};
    second.orderedBy = QMap<QString, QString>{{"base", "bases"}, {"quote", "quotes"}};
    EXPECT_EQ(first, second);
    second.orderedBy = std::nullopt;
    EXPECT_NE(first, second);
    first.orderedBy = QMap<QString, QString>{};
    EXPECT_NE(first, second);  // present and empty is not absent
}

TEST(AnswerShape, FindingRows) {
    // Without a rows path, a top-level list is taken as it is, and an object holding exactly one
    // list gives that list. An object with no list or with two becomes a single row itself:
    // {"x":[...],"y":[...]} gives one row, {"meta":1,"items":[...]} gives the two items. With
    // single set, the object is kept even if it holds one list.
    struct Case {
        const char* name;
        // A given path is final. "missing" finds nothing in {"a":[{"b":1}]} and yields no rows,
        // although the search without a path would have found the list under "a".
        std::optional<QString> rows;
        bool single;
        const char* answer;
        const char* expected;
    } cases[] = {
        {"object without lists", std::nullopt, false, R"({"a":1})", R"([{"a":1}])"},
        {"object with two lists", std::nullopt, false, R"({"x":[{"a":1}],"y":[{"b":2}]})",
         R"([{"x":[{"a":1}],"y":[{"b":2}]}])"},
        {"one list found", std::nullopt, false, R"({"meta":1,"items":[{"a":1},{"a":2}]})", R"([{"a":1},{"a":2}])"},
        {"single keeps the object", std::nullopt, true, R"({"items":[{"a":1}]})", R"([{"items":[{"a":1}]}])"},
        {"single list", std::nullopt, true, R"([{"a":1},{"a":2}])", R"([{"a":1},{"a":2}])"},
        {"rows find an object", QString("data"), false, R"({"data":{"a":1}})", R"([{"a":1}])"},
        {"rows find a number", QString("data"), false, R"({"data":5})", "[]"},
        {"rows text not a path", QString("a["), false, R"({"a":{"b":[1]}})", "[]"},
        {"rows find nothing", QString("missing"), false, R"({"a":[{"b":1}]})", "[]"},
        {"empty object", std::nullopt, false, "{}", "[]"},
        {"text answer", std::nullopt, false, R"("hello")", "[]"},
        {"null answer", std::nullopt, true, "null", "[]"},
        {"numbers are rows", std::nullopt, false, "[1,2.5,3]", "[1,2.5,3]"},
    };
    const ServiceHooks none;
    for (const Case& test : cases) {
        AnswerShape made = shape(test.single);
        made.rows = test.rows;
        // The rows are wrapped into one JSON value so that they compare directly with the parsed
        // expectation.
        EXPECT_EQ(JSONValue(made.extractRows(json(test.answer), none)), json(test.expected)) << test.name;
    }
    AnswerShape single = shape(true);
    // A single shape gives its first row, or null when there is none; otherwise the list comes
    // back, even when empty.
    EXPECT_EQ(single.shapedAnswer(json(R"([{"a":1},{"a":2}])"), none), json(R"({"a":1})"));
    EXPECT_EQ(single.shapedAnswer(json("[]"), none), JSONValue());
    EXPECT_EQ(shape().shapedAnswer(json("[]"), none), json("[]"));
}

TEST(AnswerShape, TheAnswerPassRunsBeforeTheRowsAreFound) {
    AnswerShape made = shape();
    made.rows = "items";
    // No hook is registered for "unknown", and that rewrite is passed over without disturbing the
    // one before it.
    made.rewrites = {web::AnswerRewrite::custom("wrap"), web::AnswerRewrite::custom("unknown")};
    ServiceHooks hooks;
    // Turns the bare list into {"items": list}. The rows path "items" can only match if this runs
    // before the search.
    hooks.transforms.insert("wrap", [](const JSONValue& answer) { return JSONValue::object({{"items", answer}}); });
    EXPECT_EQ(made.extractRows(json(R"([{"a":1},{"a":2}])"), hooks), jsonList(R"([{"a":1},{"a":2}])"));
    // Without the transform the list stays unwrapped, so "items" finds nothing and no rows come
    // out.
    EXPECT_EQ(made.extractRows(json(R"([{"a":1}])"), ServiceHooks{}), QList<JSONValue>{});
}

TEST(AnswerShape, RowPassAndJoinsLeaveNonObjectsAlone) {
    AnswerShape made = shape();
    // The drop runs before the join and removes the very key the join reads, so the object gains
    // neither name nor flag. The bare "USD" would match a currency, yet it passes through
    // unchanged because it is not an object.
    made.rewrites = {web::AnswerRewrite::drop({"a"})};
    made.joins = {join("a", {{"name", "name"}}, "flag")};
    Currencies currencies;
    EXPECT_EQ(JSONValue(made.extractRows(json(R"([1,"USD",{"a":"USD","b":1}])"), currencies.hooks())),
              json(R"([1,"USD",{"b":1}])"));
}

TEST(AnswerShape, ExchangeRateJoinsAndOrder) {
    AnswerShape rates = shape();
    // Maps a path in the row to the name of the value that holds the wanted order. extractRows
    // leaves the rows in answer order; the map matters only in orderRows below.
    rates.orderedBy = QMap<QString, QString>{{"quote", "quotes"}};
    rates.joins = {join("quote", {{"quoteName", "name"}, {"quoteSymbol", "symbol"}}, "quoteFlag"),
                   join("base", {{"baseName", "name"}, {"baseSymbol", "symbol"}}, "baseFlag")};
    Currencies currencies;
    const ServiceHooks hooks = currencies.hooks();
    const QList<JSONValue> rows = rates.extractRows(json(R"([
        {"base":"EUR","quote":"GBP","rate":0.85},
        {"base":"EUR","quote":"usd","rate":1.07},
        {"base":"EUR","quote":"XYZ","rate":9.5},
        {"base":"EUR","quote":"USD","rate":1.08},
        {"base":"EUR","quote":"eur","rate":1.0}])"),
                                                    hooks);
    // Two joins over five rows share one request for the currency rows.
    EXPECT_EQ(currencies.calls, 1);
    // The base "EUR" matches the entry "eur" because codes are compared without regard to case.
    EXPECT_EQ(rows.at(0), json(R"({"base":"EUR","quote":"GBP","rate":0.85,"quoteName":"Pound","quoteSymbol":"£",
        "quoteFlag":"flag:GBP","baseName":"Euro","baseSymbol":"€","baseFlag":"flag:EUR"})"));
    // No match: no take, the flag still.
    EXPECT_EQ(rows.at(2), json(R"({"base":"EUR","quote":"XYZ","rate":9.5,"quoteFlag":"flag:XYZ",
        "baseName":"Euro","baseSymbol":"€","baseFlag":"flag:EUR"})"));
    // The flag hook gets the key value in its own case.
    EXPECT_EQ(rows.at(1).objectValue()->value("quoteFlag"), JSONValue("flag:usd"));
    EXPECT_EQ(rows.at(1).objectValue()->value("quoteName"), JSONValue("US dollar"));

    // Ranks "usd" 0 and "EUR" 1, ignoring case. Both dollar rows come first in their old order,
    // then "eur", and the unranked GBP and XYZ follow in the order they had.
    const QMap<QString, JSONValue> values{{"quotes", json(R"(["usd","EUR"])")}};
    const QList<JSONValue> ordered = rates.orderRows(rows, values);
    QStringList quotes;
    for (const JSONValue& row : ordered) quotes.append(*row.objectValue()->value("quote").scalarText());
    EXPECT_EQ(quotes, (QStringList{"usd", "USD", "eur", "GBP", "XYZ"}));
}

TEST(AnswerShape, JoinEdges) {
    Currencies currencies;
    const ServiceHooks hooks = currencies.hooks();
    // Matching uses full case mapping, so "straße" equals "STRASSE" although the lengths differ; a
    // character-by-character comparison would miss it. Joins run in list order on the same row:
    // "Eur" first brings in "code":"eur", which the second join then uses as its key to add
    // "Euro". A missing or non-scalar key skips the join together with its flag, but a key without
    // a match still gets the flag.
    struct Case {
        const char* name;
        QList<AnswerJoin> joins;
        // Passed as the whole answer, where a lone object counts as one row. The empty row has to
        // be written as a list, since the answer {} gives no rows.
        const char* row;
        // The one resulting row, not a list of rows.
        const char* expected;
    } cases[] = {
        {"full case mapping", {join("street", {{"n", "name"}}, std::nullopt)}, R"({"street":"straße"})",
         R"({"street":"straße","n":"Street"})"},
        {"integer never matches a double", {join("code", {{"n", "name"}}, std::nullopt)}, R"({"code":3})",
         R"({"code":3})"},
                {"no key field: no take, no flag", {join("quote", {{"n", "name"}}, "f")}, R"({"other":"USD"})",
         R"({"other":"USD"})"},
        {"key not scalar", {join("quote", {{"n", "name"}}, "f")}, R"({"quote":["USD"]})", R"({"quote":["USD"]})"},
        {"empty row", {join("quote", {{"n", "name"}}, "f")}, "[{}]", "{}"},
        {"a take path that finds nothing or is no path",
         {join("quote", {{"n", "name"}, {"m", "missing"}, {"p", "a["}}, std::nullopt)}, R"({"quote":"USD"})",
         R"({"quote":"USD","n":"US dollar"})"},
        {"take replaces a value", {join("quote", {{"quote", "name"}}, std::nullopt)}, R"({"quote":"GBP"})",
         R"({"quote":"Pound"})"},
        {"a later join sees what an earlier one wrote",
         {join("quote", {{"code", "iso_code"}}, std::nullopt), join("code", {{"n", "name"}}, "f")},
         R"({"quote":"Eur"})", R"({"quote":"Eur","code":"eur","n":"Euro","f":"flag:eur"})"},
        {"the hook gives no flag", {join("quote", {}, "f")}, R"({"quote":"none"})", R"({"quote":"none"})"},
        {"another endpoint has no answer", {AnswerJoin{"quote", "missing", "iso_code", {{"n", "name"}}, "f"}},
         R"({"quote":"USD"})", R"({"quote":"USD","f":"flag:USD"})"},
    };
    for (const Case& test : cases) {
        AnswerShape made = shape();
        made.joins = test.joins;
        EXPECT_EQ(made.extractRows(json(test.row), hooks), QList<JSONValue>{json(test.expected)}) << test.name;
    }

    // A double key value matches the double.
    AnswerShape byCode = shape();
    byCode.joins = {join("code", {{"n", "name"}}, std::nullopt)};
    // The key is built in code as a double: 3.0 matches the entry's 3.0, while the integer 3 in
    // the table above does not.
    EXPECT_EQ(byCode.extractRows(JSONValue::object({{"code", 3.0}}), hooks),
              QList<JSONValue>{JSONValue::object({{"code", 3.0}, {"n", "Three"}})});

    // Other rows whose texts differ only in case: the later one.
    ServiceHooks twice;
    // Answers whatever endpoint is asked for, so the join's "x" needs no special handling.
    twice.bundled = [](const QString&) { return json(R"([{"c":"usd","n":1},{"c":"USD","n":2}])"); };
    AnswerShape made = shape();
    made.joins = {AnswerJoin{"c", "x", "c", {{"n", "n"}}, std::nullopt}};
    EXPECT_EQ(made.extractRows(json(R"({"c":"Usd"})"), twice), QList<JSONValue>{json(R"({"c":"Usd","n":2})")});
    // A compiled-in answer that is not a list, and no hooks at all.
    twice.bundled = [](const QString&) { return json(R"({"c":"USD","n":1})"); };
    EXPECT_EQ(made.extractRows(json(R"({"c":"USD"})"), twice), QList<JSONValue>{json(R"({"c":"USD"})")});
    // Default hooks supply no rows to join, and the row comes back as it went in.
    EXPECT_EQ(made.extractRows(json(R"({"c":"USD"})"), ServiceHooks{}), QList<JSONValue>{json(R"({"c":"USD"})")});
}

TEST(AnswerShape, LimitAndListPass) {
    const QList<JSONValue> three = jsonList(R"([{"a":1},{"a":2},{"a":3}])");
    struct Case {
        // A negative limit keeps nothing, just like 0, and a limit of 5 over three rows keeps the
        // three.
        std::optional<qint64> limit;
        qsizetype kept;
    } cases[] = {{std::nullopt, 3}, {0, 0}, {-1, 0}, {1, 1}, {5, 3}};
    for (const Case& test : cases) {
        AnswerShape made = shape();
        made.limit = test.limit;
        EXPECT_EQ(made.finishRows(three).size(), test.kept);
    }
    AnswerShape numbered = shape();
    // Numbers the rows from 1 in list order and stores the number under the given key.
    numbered.rewrites = {web::AnswerRewrite::position("rank")};
    numbered.limit = 2;
    EXPECT_EQ(JSONValue(numbered.finishRows(three)), json(R"([{"a":1,"rank":1},{"a":2,"rank":2}])"));
}

TEST(AnswerShape, OrderingEdges) {
    // Mixes the case of "q" and adds a row without it and one where it is a list, as neither of
    // these two can be ranked.
    const QList<JSONValue> rows = jsonList(R"([{"q":"B"},{"q":"a"},{"x":1},{"q":["A"]},{"q":"A"}])");
    const auto order = [&](std::optional<QMap<QString, QString>> orderedBy, QMap<QString, JSONValue> values) {
        AnswerShape made = shape();
        made.orderedBy = std::move(orderedBy);
        return made.orderRows(rows, values);
    };
    const QMap<QString, QString> byQ{{"q", "wanted"}};
    EXPECT_EQ(order(std::nullopt, {{"wanted", json(R"(["a"])")}}), rows);
    EXPECT_EQ(order(QMap<QString, QString>{}, {{"wanted", json(R"(["a"])")}}), rows);
    EXPECT_EQ(order(byQ, {}), rows);
    // Only a list gives an order. The lone text "a" leaves the rows alone, though ["a"] would have
    // moved two of them to the front.
    EXPECT_EQ(order(byQ, {{"wanted", json(R"("a")")}}), rows);
    // Null and an object have no text to rank by, so this list counts as no order.
    EXPECT_EQ(order(byQ, {{"wanted", json(R"([null,{}])")}}), rows);
    // "a" ranks 0 and "b" ranks 1. The rows "a" and "A" tie and keep their relative order, "B"
    // follows, and the two rows without a usable text stay last in their old order.
    EXPECT_EQ(JSONValue(order(byQ, {{"wanted", json(R"(["a","b"])")}})),
              json(R"([{"q":"a"},{"q":"A"},{"q":"B"},{"x":1},{"q":["A"]}])"));
    // A path that does not parse ranks every row last.
    EXPECT_EQ(order(QMap<QString, QString>{{"q[", "wanted"}}, {{"wanted", json(R"(["a"])")}}), rows);
    // Of two entries, the path first in code-point order.
    EXPECT_EQ(JSONValue(order(QMap<QString, QString>{{"x", "first"}, {"q", "second"}},
                              {{"first", json("[1]")}, {"second", json(R"(["b"])")}})),
              json(R"([{"q":"B"},{"q":"a"},{"x":1},{"q":["A"]},{"q":"A"}])"));

    // The limit cuts before the order.
    AnswerShape limited = shape();
    limited.limit = 2;
    limited.orderedBy = byQ;
    // The limit leaves "B" and "a", which are then swapped. The last row "A" would also match, but
    // it has been cut already.
    EXPECT_EQ(JSONValue(limited.orderRows(limited.finishRows(rows), {{"wanted", json(R"(["a"])")}})),
              json(R"([{"q":"a"},{"q":"B"}])"));
}

TEST(AnswerShape, FilledInAndField) {
    const auto field = [](const char* text) { return *web::AnswerField::fromJson(object(text)); };
    AnswerShape years = shape();
    years.fields = {field(R"({"key":"year","name":"Year","kind":"year"})"),
                    field(R"({"key":"name","name":"Name","kind":"text"})")};
    // A year is not taken for the number role, while the text field fills the title. Without rows
    // to look at, the fields stay as they are.
    const AnswerShape filledYears = years.filledIn({});
    EXPECT_EQ(filledYears.number, std::nullopt);
    EXPECT_EQ(filledYears.title, std::optional<QString>("name"));
    EXPECT_EQ(filledYears.fields, years.fields);

    AnswerShape roles = shape();
    roles.series = std::nullopt;
    roles.title = "label";
    roles.fields = {field(R"({"key":"label","name":"Label","kind":"text"})"),
                    field(R"({"key":"headline","name":"Headline","kind":"text"})"),
                    field(R"({"key":"share","name":"Share","kind":"percent"})"),
                    field(R"({"key":"at","name":"At","kind":"time"})"),
                    field(R"({"key":"logo","name":"Logo","kind":"image"})"),
                    field(R"({"key":"kind","name":"Kind","kind":"currency"})")};
    // The percent, time and image fields fill the number, date and image roles, and the title set
    // beforehand stays. The series remains absent even though a field is keyed "kind".
    const AnswerShape filled = roles.filledIn({});
    EXPECT_EQ(filled.title, std::optional<QString>("label"));
    EXPECT_EQ(filled.number, std::optional<QString>("share"));
    EXPECT_EQ(filled.date, std::optional<QString>("at"));
    EXPECT_EQ(filled.image, std::optional<QString>("logo"));
    EXPECT_EQ(filled.series, std::nullopt);

    // More than forty new keys: forty are added after the shape's own.
    JSONValue::Object wide;
    // Builds k00 to k44; the zero padding makes the text order of the keys agree with their number
    // order.
    for (int index = 0; index < 45; ++index) wide.insert(QString("k%1").arg(index, 2, 10, QChar('0')), JSONValue(index));
    const AnswerShape many = years.filledIn({JSONValue(wide)});
    // The shape's own two fields plus forty of the 45 new keys.
    ASSERT_EQ(many.fields.size(), 42);
    EXPECT_EQ(many.fields.first(), years.fields.first());
    // Position 2 is the first field added from the row, and it is marked as inferred.
    EXPECT_EQ(many.fields.at(2).inferred, std::optional<bool>(true));
    // The shape's own year field could not fill this role, so the first inferred number does.
    EXPECT_EQ(many.number, std::optional<QString>("k00"));
    EXPECT_EQ(many.many, years.many);

    EXPECT_EQ(roles.field("kind"), roles.fields.last());
    // Field keys are looked up with exact case, unlike the values compared in joins and ordering.
    EXPECT_EQ(roles.field("KIND"), std::nullopt);
}

}  // namespace

}  // namespace answer_shape_test
