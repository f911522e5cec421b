// One kind of request a web service answers: where it goes, its parameters and fan-out, how the
// HTTP answer is judged, the documented response fields, a sample and the answer shape.
#pragma once

#include "WidgetDataKit/payload_record.h"
#include "WidgetDataWeb/answers/answer_shape.h"
#include "WidgetDataWeb/answers/response_mapping.h"
#include "WidgetDataWeb/model/parameter.h"
#include "platform/foundation/raw_text.h"
#include "platform/foundation/result.h"
#include "widget/document/model/json_value.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <array>
#include <optional>
#include <string_view>

class QJsonValue;
struct Schema;

namespace web {

using ::qHash;

struct ServiceHooks;

// One request made into one request per element of a list value.
struct FanOut {
    QString key;
    QString one;
    QList<Parameter> parameters;
    qint64 limit = 0;
    std::optional<JSONValue> defaultValue;

    // An absent default differs from a present one.
    friend bool operator==(const FanOut&, const FanOut&) = default;

    QJsonObject toJson() const;
    // A negative limit fails at "limit".
    static Result<FanOut> fromJson(const QJsonValue& value);
    static const Schema& schema();

    static constexpr auto payload() {
        return payloadRecord("FanOut", payloadField("key", &FanOut::key, "Key of the list that is fanned out."),
                             payloadField("one", &FanOut::one, "Noun for one element."),
                             payloadField("parameters", &FanOut::parameters, "Parameters each element sets."),
                             payloadField("limit", &FanOut::limit, "At most this many elements are fetched."),
                             payloadField("defaultValue", &FanOut::defaultValue, "What a new request holds at first."));
    }
};

// A documented field of an answer object.
struct ResponseField {
    enum class Kind { string, integer, number, boolean, object, array, null };

    QString key;
    Kind kind = Kind::string;
    QString documentation;
    QList<ResponseField> children;

    bool isLeaf() const { return kind != Kind::object && kind != Kind::array; }
    // One member per field, the first of two with one key: a readable title for texts, integer 0,
    // the double 0.0, true, nested objects, a list of one object for an array with children.
    static JSONValue sampleObject(const QList<ResponseField>& fields);

    // Written out: the list of the type itself cannot be compared while the type is incomplete.
    friend bool operator==(const ResponseField& a, const ResponseField& b);

    QJsonObject toJson() const;
    static Result<ResponseField> fromJson(const QJsonValue& value);
    static const Schema& schema();

    static constexpr auto payload() {
        return payloadRecord("ResponseField", payloadField("key", &ResponseField::key, "Key in the parent object."),
                             payloadField("kind", &ResponseField::kind, "What the field holds."),
                             payloadField("documentation", &ResponseField::documentation, "What the field holds."),
                             payloadField("children", &ResponseField::children, "Fields of an object or array element."));
    }
};

constexpr auto rawTable(ResponseField::Kind) {
    return std::to_array<std::string_view>({"string", "integer", "number", "boolean", "object", "array", "null"});
}

struct Endpoint {
    QString id;
    QString name;
    QString summary;
    QString symbol;
    HTTPMethod method = HTTPMethod::get;
    QString path;
    QList<Parameter> parameters;
    QMap<QString, QString> queryConstants;
    std::optional<FanOut> fanOut;
    ResponseMapping responseMapping;
    QList<ResponseField> responseSchema;
    AnswerShape answer;
    JSONValue sample;  // null: no sample
    bool offered = false;
    std::optional<QString> dayBeforeWhenEmpty;

    // The own parameters, then the fan-out's.
    QList<Parameter> allParameters() const;
    // The first own parameter with the key; the fan-out's are not searched.
    std::optional<Parameter> parameter(const QString& key) const;
    // Rows of the answer, their rewrites and limit, the rows the values pick, the order; the
    // first row or null for a single shape, else the list.
    JSONValue answerValue(const JSONValue& answer, const ServiceHooks& hooks, const QMap<QString, JSONValue>& values) const;
    // Each rows parameter with a match path and a value keeps the rows whose value equals one of
    // the chosen texts (trimmed of spaces and tabs, lower-cased), in the order of the choice.
    QList<JSONValue> pickRows(QList<JSONValue> rows, const QMap<QString, JSONValue>& values) const;

    friend bool operator==(const Endpoint&, const Endpoint&) = default;

    QJsonObject toJson() const;
    static Result<Endpoint> fromJson(const QJsonValue& value);
    static const Schema& schema();

    static constexpr auto payload() {
        return payloadRecord(
            "Endpoint", payloadField("id", &Endpoint::id, "Identifier within the service."),
            payloadField("name", &Endpoint::name, "Display name."),
            payloadField("summary", &Endpoint::summary, "What the endpoint gives."),
            payloadField("symbol", &Endpoint::symbol, "System symbol shown with it."),
            payloadField("method", &Endpoint::method, "The HTTP method."),
            payloadField("path", &Endpoint::path, "Path template after the base address."),
            payloadField("parameters", &Endpoint::parameters, "Own parameters in display order."),
            payloadField("queryConstants", &Endpoint::queryConstants, "Query items of every request."),
            payloadField("fanOut", &Endpoint::fanOut, "One request per element of a list value."),
            payloadField("responseMapping", &Endpoint::responseMapping, "How statuses and errors are judged."),
            payloadField("responseSchema", &Endpoint::responseSchema, "Documented fields of an answer."),
            payloadField("answer", &Endpoint::answer, "How an answer becomes rows and fields."),
            payloadField("sample", &Endpoint::sample, "A sample answer; null for none."),
            payloadField("offered", &Endpoint::offered, "Listed for the user to choose."),
            payloadField("dayBeforeWhenEmpty", &Endpoint::dayBeforeWhenEmpty, "Day parameter moved back when empty."));
    }
};

}  // namespace web
