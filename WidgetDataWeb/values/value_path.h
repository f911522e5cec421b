// A path into a JSONValue: keys joined by dots, bracketed indexes, "[*]" for every element,
// "[+]" for the texts of all elements joined, and a quoted bracket form for keys that are empty
// or hold ".", "[", "]", a double quote or a backslash (["a.b"]).
#pragma once

#include "WidgetDataKit/payload_record.h"
#include "platform/foundation/result.h"
#include "widget/document/model/json_value.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

class QJsonValue;

namespace web {

struct ValuePathComponent {
    enum class Case { key, index, each, joined };

    Case kind = Case::each;
    QString keyText;     // key
    qint64 position = 0;  // index

    static ValuePathComponent key(QString text) { return {Case::key, std::move(text), 0}; }
    static ValuePathComponent index(qint64 position) { return {Case::index, {}, position}; }
    static ValuePathComponent each() { return {Case::each, {}, 0}; }
    static ValuePathComponent joined() { return {Case::joined, {}, 0}; }

    // Keys compare as texts (canonical equivalence).
    friend bool operator==(const ValuePathComponent& a, const ValuePathComponent& b);

    // {"key": {"_0": "items"}}, {"index": {"_0": 0}}, {"each": {}}, {"joined": {}}
    QJsonObject toJson() const;
    static Result<ValuePathComponent> fromJson(const QJsonValue& json);
};

size_t qHash(const ValuePathComponent& component, size_t seed = 0);

struct ValuePath {
    using Component = ValuePathComponent;

    QList<Component> components;

    // None when the text is not a path; nothing is trimmed.
    static std::optional<ValuePath> parse(QStringView text);
    // The text form; parse(description()) gives the same path.
    QString description() const;

    // The value the path reaches, or none. `each` gives none; `joined` ends the evaluation with
    // the display texts of the rest path over every element, concatenated.
    std::optional<JSONValue> resolve(const JSONValue& value) const;
    static std::optional<JSONValue> lookup(QStringView text, const JSONValue& value);
    // The first non-empty scalar text that one of the paths reaches.
    static std::optional<QString> firstText(const QStringList& texts, const JSONValue& value);

    bool hasEach() const;
    ValuePath appending(Component component) const;
    // Every `each` replaced by index 0.
    ValuePath firstElementPath() const;

    // The first step that is not a key and has exactly `depth` key steps before it, replaced by
    // `step`; the steps unchanged when there is none.
    static QList<Component> replacingArrayStep(QList<Component> steps, qsizetype depth, Component step);

    // {"components":[{"key":{"_0":"items"}},{"each":{}},{"index":{"_0":0}}]}
    QJsonObject encode() const;
    static Result<ValuePath> decode(const QJsonValue& json);
    // The same, under the names records that hold paths code them by.
    QJsonObject toJson() const { return encode(); }
    static Result<ValuePath> fromJson(const QJsonValue& json) { return decode(json); }

    static constexpr auto payload() {
        return payloadRecord("ValuePath", payloadField("components", &ValuePath::components, "The steps in order."));
    }

    friend bool operator==(const ValuePath& a, const ValuePath& b) = default;
};

size_t qHash(const ValuePath& path, size_t seed = 0);

// The member a key step reaches: the exact key, else a canonically equivalent one.
std::optional<QString> memberKey(const JSONValue::Object& members, const QString& key);

}  // namespace web
