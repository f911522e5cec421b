/*
 * Checks how web answers travel to JSON and back, and how their shape and rows are derived. Small
 * builders make one service and one answer shape; WebAnswerShape::from combines them with sample
 * rows, the result goes into a WebAnswer, and WebData holds answers by request name. The tests
 * compare the written keys and values, read them back with fromJson and validate them against the
 * schema.
 */
#include "WidgetDataWeb/source/web_payload.h"

#include "WidgetDataKit/schema.h"
#include "WidgetDataWeb/answers/answer_shape.h"
#include "WidgetDataWeb/services/service.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace web_payload_test {

namespace {

using web::AnswerField;
using web::AnswerFieldKind;
using web::WebAnswer;
using web::WebAnswerShape;
using web::WebData;

JSONValue json(const char* text) { return *JSONValue::fromData(QByteArray(text)); }
// Malformed text, or text that is no object, gives an empty object instead of an error, so the
// literals need care.
QJsonObject object(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

AnswerField answerField(const char* key, const char* name, AnswerFieldKind kind) {
    AnswerField made;
    made.key = key;
    made.name = name;
    made.kind = kind;
    return made;
}

web::Service rateService() {
    web::Service service;
    service.id = "frankfurter";
    service.name = "Frankfurter";
    service.credit = "Rates: Frankfurter";
    return service;
}

web::AnswerShape rateShape(bool single) {
    web::AnswerShape shape;
    shape.single = single;
    shape.many = "rates";
    shape.one = "rate";
    shape.empty = "No rates today";
    shape.fields = {answerField("rate", "Rate", AnswerFieldKind::rate)};
    return shape;
}

// Half a millisecond past a whole one, which a double holds exactly at this size, so answers built
// from it have to round, here to 1767225600001.
const Instant drawn = Instant::fromMillisecondsSince1970(1767225600000.5);

TEST(WebPayload, TheFiveAnswersWriteTheirKeys) {
    const WebAnswerShape shape = WebAnswerShape::from(rateService(), rateShape(false), false, {});
    const JSONValue rows = json(R"([{"rate":1.1}])");
    const QMap<QString, QString> images{{"https://x.invalid/a.png", "widgetfile:web-pictures/a.png"}};
    struct Case {
        const char* name;
        WebAnswer answer;
        QStringList keys;
    };
    // The constructor takes ok, updated, value, error, stale, sample, shape and images, in that
    // order. Absent optionals and false flags write no key: the failed answer keeps just error, ok
    // and shape.
    const QList<Case> cases = {
        {"fresh", WebAnswer(true, drawn, rows, std::nullopt, false, false, shape, images),
         {"images", "ok", "shape", "updated", "value"}},
        {"stale", WebAnswer(false, drawn, rows, "The service didn't answer.", true, false, shape, images),
         {"error", "images", "ok", "shape", "stale", "updated", "value"}},
        {"failed", WebAnswer(false, std::nullopt, std::nullopt, "The service didn't answer.", false, false, shape, std::nullopt),
         {"error", "ok", "shape"}},
        {"unknown service", WebAnswer(false, std::nullopt, std::nullopt, "Unknown service.", false, false, std::nullopt, std::nullopt),
         {"error", "ok"}},
        {"sample", WebAnswer(true, drawn, rows, std::nullopt, false, true, shape, std::nullopt),
         {"ok", "sample", "shape", "updated", "value"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject written = c.answer.toJson();
        // QJsonObject returns its keys sorted, so the expected lists must be alphabetical.
        EXPECT_EQ(written.keys(), c.keys);
        // Equality holds despite the half millisecond in drawn, because the answer stores the
        // rounded time as soon as it is built.
        EXPECT_EQ(WebAnswer::fromJson(written), c.answer);
        EXPECT_EQ(WebAnswer::schema().validate(c.answer), QStringList{});
    }
}

TEST(WebPayload, UpdatedIsTheNearestWholeMillisecond) {
    struct Case {
        double milliseconds;
        qint64 written;
    };
    // Halves round away from zero: 1000.5 becomes 1001 and -1000.5 becomes -1001.
    for (const Case& c : {Case{1000.5, 1001}, Case{1000.4, 1000}, Case{-1000.5, -1001}, Case{1767225600000.5, 1767225600001}}) {
        const WebAnswer answer(true, Instant::fromMillisecondsSince1970(c.milliseconds), std::nullopt, std::nullopt, false,
                               false, std::nullopt, std::nullopt);
        EXPECT_EQ(answer.updated, c.written);
        const QJsonValue updated = answer.toJson().value("updated");
        // A document needs an array or object at its top, hence the brackets. Comparing the text
        // shows that the number is written as plain digits, with no fraction or exponent.
        EXPECT_EQ(QJsonDocument(QJsonArray{updated}).toJson(QJsonDocument::Compact),
                  QByteArray("[") + QByteArray::number(c.written) + "]");
    }
}

TEST(WebPayload, NullValueReadsBackAsNone) {
    // JSON null is a present value, distinct from none: it writes a value key, but reading turns
    // that null into none.
    const WebAnswer empty(true, drawn, JSONValue::null(), std::nullopt, false, false, std::nullopt, std::nullopt);
    const QJsonObject written = empty.toJson();
    EXPECT_TRUE(written.value("value").isNull());
    const Result<WebAnswer> read = WebAnswer::fromJson(written);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->value, std::nullopt);
    EXPECT_TRUE(empty.rows().isEmpty());
}

TEST(WebPayload, ReadingIsStrict) {
    EXPECT_FALSE(WebAnswer::fromJson(object(R"({"error":"x"})")).has_value());
    EXPECT_FALSE(WebAnswer::fromJson(object(R"({"ok":true,"stale":"yes"})")).has_value());
    EXPECT_FALSE(WebAnswer::fromJson(object(R"({"ok":true,"shape":{"service":"s"}})")).has_value());
    // An explicit false is accepted although writing leaves it out, and an unknown key is ignored.
    const Result<WebAnswer> flags = WebAnswer::fromJson(object(R"({"ok":false,"stale":false,"other":1})"));
    ASSERT_TRUE(flags.has_value());
    EXPECT_FALSE(flags->stale);
    EXPECT_FALSE(WebData::fromJson(object("{}")).has_value());
}

TEST(WebPayload, WebDataRoundTrips) {
    EXPECT_EQ(WebData{}.toJson(), object(R"({"requests":{}})"));
    WebData data;
    data.requests.insert("rates", WebAnswer(true, drawn, json(R"([{"rate":1}])"), std::nullopt, false, false,
                                            WebAnswerShape::from(rateService(), rateShape(false), false, {}), std::nullopt));
    data.requests.insert("down", WebAnswer(false, std::nullopt, std::nullopt, "No.", false, false, std::nullopt, std::nullopt));
    EXPECT_EQ(WebData::fromJson(data.toJson()), data);
    EXPECT_EQ(WebData::schema().validate(data), QStringList{});
    const QString declarations = WebData::schema().typeScriptDeclarations();
    for (const char* text : {"interface WebAnswerShape", "interface WebAnswerField", "updated?: Timestamp",
                             "the address of its copy on this computer"})
        EXPECT_TRUE(declarations.contains(QString::fromUtf8(text))) << text;
}

TEST(WebPayload, ShapeFromAnswers) {
    const QList<JSONValue> oneRow = {json(R"({"name":"Euro","rate":1.1})")};
    // With no rows to look at, just the declared field is known, so no title is found.
    const WebAnswerShape empty = WebAnswerShape::from(rateService(), rateShape(false), false, {});
    EXPECT_EQ(empty.service, QStringLiteral("Frankfurter"));
    EXPECT_EQ(empty.credit, QStringLiteral("Rates: Frankfurter"));
    EXPECT_EQ(empty.title, std::nullopt);
    EXPECT_EQ(empty.empty, QStringLiteral("No rates today"));
    EXPECT_EQ(empty.fields.size(), 1);

    // The row's name key is not declared, so it is added as a second field marked inferred and
    // becomes the title, while the declared rate field supplies the number.
    const WebAnswerShape filled = WebAnswerShape::from(rateService(), rateShape(false), false, oneRow);
    EXPECT_EQ(filled.title, QStringLiteral("name"));
    EXPECT_EQ(filled.number, QStringLiteral("rate"));
    EXPECT_EQ(filled.fields.size(), 2);
    EXPECT_EQ(filled.field("name")->inferred, true);

    EXPECT_TRUE(WebAnswerShape::from(rateService(), rateShape(true), false, {}).single);
    // A true third argument overrides a shape that asks for a single row.
    EXPECT_FALSE(WebAnswerShape::from(rateService(), rateShape(true), true, {}).single);

    // With a duplicate key the lookup returns the first field, so the appended one stays hidden.
    WebAnswerShape twice = empty;
    twice.fields.append(answerField("rate", "Second", AnswerFieldKind::number));
    EXPECT_EQ(twice.field("rate")->name, QStringLiteral("Rate"));
    EXPECT_EQ(twice.field("none"), std::nullopt);
    EXPECT_EQ(WebAnswerShape::fromJson(filled.toJson()), filled);
    // Unlike the flags of an answer, single is written here although the shape was built with it
    // false.
    EXPECT_EQ(filled.toJson().keys(), (QStringList{"credit", "empty", "fields", "many", "number", "one", "partsOfWhole",
                                                   "service", "single", "title"}));
}

TEST(WebPayload, RowsOfAnAnswer) {
    struct Case {
        const char* name;
        std::optional<JSONValue> value;
        qsizetype rows;
    };
    // A list gives one row per element whatever the element's type, and an object counts as one
    // row. Texts, numbers, null and none give no rows.
    const QList<Case> cases = {
        {"list", json(R"([{"a":1},2,"x"])"), 3}, {"object", json(R"({"a":1})"), 1}, {"text", json(R"("x")"), 0},
        {"number", json("3"), 0},                {"null", JSONValue::null(), 0},    {"none", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WebAnswer answer(true, std::nullopt, c.value, std::nullopt, false, false, std::nullopt, std::nullopt);
        EXPECT_EQ(answer.rows().size(), c.rows);
    }
}

}  // namespace

}  // namespace web_payload_test
