/*
 * Pins how an endpoint is read from and written to JSON, which of its parameters it reports, and
 * how it turns an answer into its final value. The JSON tests start from endpoints in a fixture
 * file, and the failure cases break one member at a time in a copy. The row tests build a bare
 * endpoint in memory and give it parameters that pick rows. answerValue joins the stages: the
 * shape finds and limits the rows, the endpoint picks among them, and the shape orders them and
 * may reduce them to one.
 */
#include "WidgetDataWeb/answers/endpoint.h"

#include "WidgetDataWeb/model/service_parts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace endpoint_test {

namespace {

using web::Endpoint;
using web::FanOut;
using web::Parameter;
using web::ParameterLocation;
using web::ResponseField;

JSONValue json(const char* text) { return *JSONValue::fromData(QByteArray(text)); }
QList<JSONValue> jsonList(const char* text) { return *json(text).arrayValue(); }
QJsonObject object(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// The path is joined from the fixture macro and the file name at compile time. A file that does
// not open is recorded as a failure, but the function carries on and gives an empty object,
// because the fatal assertions of the test library need a function returning void.
QJsonObject fixtureEndpoint(qsizetype index) {
    QFile file(QStringLiteral(WEB_FIXTURES "/rate_service.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object().value("endpoints").toArray().at(index).toObject();
}

Parameter rowsParameter(QString key, std::optional<QString> match, ParameterLocation location = ParameterLocation::rows) {
    Parameter parameter;
    parameter.key = std::move(key);
    // Read from the member, since the argument has just been moved from.
    parameter.name = parameter.key;
    parameter.location = location;
    parameter.match = std::move(match);
    return parameter;
}

Endpoint plainEndpoint() {
    Endpoint endpoint;
    endpoint.id = "e";
    endpoint.answer.many = "rows";
    endpoint.answer.one = "row";
    endpoint.responseMapping = web::ResponseMapping::standard();
    return endpoint;
}

TEST(Endpoint, JsonRoundTripsAndAbsentOptionals) {
    for (qsizetype index : {0, 1, 2}) {
        const QJsonObject written = fixtureEndpoint(index);
        const auto read = Endpoint::fromJson(written);
        ASSERT_TRUE(read) << index << " " << read.error().keyPath.toStdString();
        // Compares the whole results, so writing and reading again must lose nothing.
        EXPECT_EQ(Endpoint::fromJson(read->toJson()), read);
    }
    const Endpoint plain = *Endpoint::fromJson(fixtureEndpoint(2));
    EXPECT_EQ(plain.fanOut, std::nullopt);
    EXPECT_EQ(plain.dayBeforeWhenEmpty, std::nullopt);
    EXPECT_FALSE(plain.toJson().contains("fanOut"));
    EXPECT_FALSE(plain.toJson().contains("dayBeforeWhenEmpty"));
    const Endpoint pair = *Endpoint::fromJson(fixtureEndpoint(1));
    EXPECT_TRUE(pair.sample.isNull());
    // The sample is required but may be null, so null is written out. Absent optionals such as
    // fanOut leave no key instead.
    EXPECT_EQ(pair.toJson().value("sample"), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(pair.fanOut->defaultValue, std::optional<JSONValue>("$popularPairs"));
}

TEST(Endpoint, DecodingFailures) {
    // Pairs one change to a valid endpoint with the path of the member that the error must name.
    struct Case {
        const char* name;
        std::function<void(QJsonObject&)> edit;
        const char* keyPath;
    } cases[] = {
        {"no offered", [](QJsonObject& o) { o.remove("offered"); }, "offered"},
        {"no sample", [](QJsonObject& o) { o.remove("sample"); }, "sample"},
        {"no response schema", [](QJsonObject& o) { o.remove("responseSchema"); }, "responseSchema"},
        {"method POST", [](QJsonObject& o) { o.insert("method", "POST"); }, "method"},
        {"unknown kind",
         [](QJsonObject& o) {
             o.insert("responseSchema", QJsonArray{object(R"({"key":"k","kind":"date","documentation":"","children":[]})")});
         },
         "responseSchema.0.kind"},
        {"negative fan-out limit",
         [](QJsonObject& o) {
             o.insert("fanOut", object(R"({"key":"pairs","one":"pair","parameters":[],"limit":-1})"));
         },
         "fanOut.limit"},
        {"shape without joins",
         [](QJsonObject& o) {
             // toObject gives a copy, so the shortened answer has to be put back to take effect.
             QJsonObject answer = o.value("answer").toObject();
             answer.remove("joins");
             o.insert("answer", answer);
         },
         "answer.joins"},
        {"query constant not a text", [](QJsonObject& o) { o.insert("queryConstants", object(R"({"a":1})")); },
         "queryConstants.a"},
    };
    for (const Case& test : cases) {
        // Loaded afresh for each case, so one edit cannot leak into the next.
        QJsonObject edited = fixtureEndpoint(2);
        test.edit(edited);
        const auto result = Endpoint::fromJson(edited);
        ASSERT_FALSE(result) << test.name;
        EXPECT_EQ(result.error().keyPath, QString(test.keyPath)) << test.name;
    }
    // Zero is the lowest fan-out limit accepted; the table above shows -1 refused. A missing
    // default value reads as absent.
    const auto zero = FanOut::fromJson(object(R"({"key":"pairs","one":"pair","parameters":[],"limit":0})"));
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->defaultValue, std::nullopt);
}

TEST(Endpoint, ResponseFieldKindsAndLeaves) {
    // Listed in the order that allCases returns the kinds. A new kind makes the size check fail
    // until its text is added here.
    const char* texts[] = {"string", "integer", "number", "boolean", "object", "array", "null"};
    const QList<ResponseField::Kind> kinds = allCases<ResponseField::Kind>();
    ASSERT_EQ(kinds.size(), std::size(texts));
    for (qsizetype index = 0; index < kinds.size(); ++index) {
        EXPECT_EQ(rawValue(kinds.at(index)), QLatin1String(texts[index]));
        const ResponseField field{"k", kinds.at(index), "", {}};
        // The kind alone decides: an object or array with no children, as built here, is still not
        // a leaf.
        EXPECT_EQ(field.isLeaf(), kinds.at(index) != ResponseField::Kind::object && kinds.at(index) != ResponseField::Kind::array);
    }
    const ResponseField nested{"a", ResponseField::Kind::object, "d", {{"b", ResponseField::Kind::integer, "", {}}}};
    EXPECT_EQ(ResponseField::fromJson(nested.toJson()), nested);
    ResponseField other = nested;
    // Changes only the nested child, to show that equality reaches down the tree.
    other.children[0].kind = ResponseField::Kind::number;
    EXPECT_NE(other, nested);
}

TEST(Endpoint, ParametersAndEquality) {
    const Endpoint plain = *Endpoint::fromJson(fixtureEndpoint(0));
    EXPECT_EQ(plain.allParameters(), plain.parameters);
    EXPECT_EQ(plain.parameter("quotes"), plain.parameters.at(1));
    // Parameter keys are looked up with exact case.
    EXPECT_EQ(plain.parameter("Quotes"), std::nullopt);
    const Endpoint pair = *Endpoint::fromJson(fixtureEndpoint(1));
    const QList<Parameter> all = pair.allParameters();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.last().key, "to");
    EXPECT_EQ(pair.parameter("from"), std::nullopt);

    FanOut withDefault = *pair.fanOut;
    FanOut withoutDefault = withDefault;
    withoutDefault.defaultValue = std::nullopt;
    EXPECT_NE(withDefault, withoutDefault);
    withDefault.defaultValue = JSONValue();
    EXPECT_NE(withDefault, withoutDefault);  // a present null is not absent
    Endpoint changed = plain;
    changed.offered = false;
    EXPECT_NE(changed, plain);
}

TEST(Endpoint, PickRows) {
    QList<JSONValue> rows = jsonList(R"([
        {"c":"usd","n":5,"d":"5.0"},{"c":"EUR","n":1},{"c":"gbp"},{"c":" USD\t"},{"c":"eur"},{"c":null},{"c":["usd"]},
        {"c":"a\nb"}])");
    // Swaps the text "5.0" for a real double, so that the number cases below can tell a double
    // from a text and from an integer.
    rows[0] = JSONValue::object({{"c", "usd"}, {"n", 5}, {"d", 5.0}});
    // Runs pickRows with one parameter whose chosen value is given as JSON text and compared with
    // what the match path finds in a row.
    const auto picked = [&](const char* value, const char* match = "c") {
        Endpoint endpoint = plainEndpoint();
        endpoint.parameters = {rowsParameter("which", match)};
        return JSONValue(endpoint.pickRows(rows, {{"which", json(value)}}));
    };
    // Spaces and tabs around both the chosen text and the row's text are ignored, and so is case.
    // That gives "usd" and " USD\t", but not the row whose value is the list ["usd"].
    EXPECT_EQ(picked(R"("  USD  ")"), JSONValue(JSONValue::Array{rows[0], rows[3]}));
    // The order of the chosen values comes first and the row order second: both euro rows, then
    // both dollar rows.
    EXPECT_EQ(picked(R"(["EUR","USD"])"), JSONValue(JSONValue::Array{rows[1], rows[4], rows[0], rows[3]}));
    // A choice without any usable text does not filter, so the rows come back whole and in order.
    // Contrast this with the match path "c[" below, which cannot be parsed and picks no rows.
    for (const char* unchanged : {"null", "{}", "[]", R"(["", " \t "])", R"([null,{}])"})
        EXPECT_EQ(picked(unchanged), JSONValue(rows)) << unchanged;
    EXPECT_EQ(picked(R"("usd")", "c["), json("[]"));
    // Line breaks are not trimmed.
    EXPECT_EQ(picked(R"("a\nb")"), json(R"([{"c":"a\nb"}])"));
    // The leading line break stays part of the chosen text, so it no longer equals "a\nb".
    EXPECT_EQ(picked(R"("\na\nb")"), json("[]"));

    // Values are compared by their text, and a double keeps its decimal part. The integer 5 and
    // the text "5" both find the integer 5, but the double 5.0 is found by "5.0" and not by 5. No
    // row has "b", so that path picks nothing.
    struct Number {
        const char* chosen;
        const char* match;
        bool picked;
    } numbers[] = {
        {"5", "n", true}, {R"("5")", "n", true}, {R"("5.0")", "d", true}, {"5", "d", false},
        {"true", "b", false},
    };
    for (const Number& test : numbers)
        EXPECT_EQ(picked(test.chosen, test.match).arrayValue()->size(), test.picked ? 1 : 0) << test.chosen << test.match;
    Endpoint byDouble = plainEndpoint();
    byDouble.parameters = {rowsParameter("which", "d")};
    EXPECT_EQ(byDouble.pickRows(rows, {{"which", JSONValue(5.0)}}), QList<JSONValue>{rows[0]});

    // Two parameters: the second orders what the first kept; others take no part.
    Endpoint endpoint = plainEndpoint();
    endpoint.parameters = {rowsParameter("currency", "c"), rowsParameter("group", "g"),
                           rowsParameter("query", "c", ParameterLocation::query), rowsParameter("nomatch", std::nullopt)};
    // Choosing "a" and "b" by currency gives a1, a2, b2, written as code and group. Choosing
    // groups 2 and 1 then gives a2, b2, a1.
    const QList<JSONValue> grouped = jsonList(R"([{"c":"a","g":1},{"c":"b","g":2},{"c":"a","g":2},{"c":"c","g":1}])");
    EXPECT_EQ(JSONValue(endpoint.pickRows(grouped, {{"currency", json(R"(["a","b"])")},
                                                    {"group", json("[2,1]")},
                                                    {"query", json(R"("zzz")")},
                                                    {"nomatch", json(R"("zzz")")}})),
              json(R"([{"c":"a","g":2},{"c":"b","g":2},{"c":"a","g":1}])"));
}

TEST(Endpoint, AnswerValue) {
    Endpoint endpoint = plainEndpoint();
    const web::ServiceHooks hooks;
    // An empty object holds no rows, which gives an empty list here and null once single is set.
    EXPECT_EQ(endpoint.answerValue(json("{}"), hooks, {}), json("[]"));
    endpoint.answer.single = true;
    EXPECT_EQ(endpoint.answerValue(json("{}"), hooks, {}), JSONValue());

    // Limit, then picking, then ordering, then the first row.
    endpoint.answer.limit = 3;
    endpoint.answer.orderedBy = QMap<QString, QString>{{"c", "order"}};
    endpoint.parameters = {rowsParameter("keep", "k")};
    const JSONValue answer = json(R"([{"c":"x","k":1},{"c":"y","k":0},{"c":"z","k":1},{"c":"w","k":1}])");
    // The limit of 3 drops "w", keeping 1 drops "y", and the order puts "z" before "x", so the
    // single answer is "z". If the limit came after the picking, "w" would survive and appear in
    // the list checked last.
    const QMap<QString, JSONValue> values{{"keep", json("1")}, {"order", json(R"(["z","x"])")}};
    EXPECT_EQ(endpoint.answerValue(answer, hooks, values), json(R"({"c":"z","k":1})"));
    endpoint.answer.single = false;
    EXPECT_EQ(endpoint.answerValue(answer, hooks, values), json(R"([{"c":"z","k":1},{"c":"x","k":1}])"));
}

TEST(Endpoint, SampleObject) {
    using Kind = ResponseField::Kind;
    // Two fields share the key "count", an integer first and a string later, and the sample keeps
    // the integer.
    const QList<ResponseField> fields = {
        {"startDate", Kind::string, "", {}},
        {"count", Kind::integer, "", {}},
        {"ratio", Kind::number, "", {}},
        {"on", Kind::boolean, "", {}},
        {"nothing", Kind::null, "", {}},
        {"tags", Kind::array, "", {}},
        {"items", Kind::array, "", {{"id", Kind::integer, "", {}}}},
        {"owner", Kind::object, "", {{"name", Kind::string, "", {}}}},
        {"count", Kind::string, "", {}},
    };
    // Texts are made from the key, so startDate becomes "Start date". An array with children gets
    // one sample element, and one without stays empty.
    const JSONValue sample = ResponseField::sampleObject(fields);
    JSONValue::Object expected = *json(R"({"startDate":"Start date","count":0,"on":true,"nothing":null,"tags":[],
        "items":[{"id":0}],"owner":{"name":"Name"}})").objectValue();
    // Inserted in code to be certainly a double; the kind checks below make sure that count and
    // ratio are not both written as the same sort of zero.
    expected.insert("ratio", JSONValue(0.0));
    EXPECT_EQ(sample, JSONValue(expected));
    EXPECT_EQ(sample.objectValue()->value("count").kind(), JSONValue::Case::integer);
    EXPECT_EQ(sample.objectValue()->value("ratio").kind(), JSONValue::Case::double_);
    EXPECT_EQ(ResponseField::sampleObject({}), json("{}"));
}

}  // namespace

}  // namespace endpoint_test
