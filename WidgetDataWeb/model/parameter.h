// One parameter of an endpoint: where its value goes, what kind of value it takes, its default,
// lookup, presets and limits; and the typed value a request sends for it.
#pragma once

#include "WidgetDataKit/payload_record.h"
#include "WidgetDataWeb/model/parameter_lookup.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/raw_text.h"
#include "platform/foundation/result.h"
#include "widget/document/model/json_value.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <expected>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>

class QJsonValue;
class WidgetCalendar;
struct Schema;

namespace web {

class APIError;

using ::qHash;

enum class ParameterLocation { path, query, header, rows };
constexpr auto rawTable(ParameterLocation) {
    return std::to_array<std::string_view>({"path", "query", "header", "rows"});
}

enum class ArrayStyle { repeated, comma };
constexpr auto rawTable(ArrayStyle) { return std::to_array<std::string_view>({"repeated", "comma"}); }

enum class HTTPMethod { get };
constexpr auto rawTable(HTTPMethod) { return std::to_array<std::string_view>({"GET"}); }

// The kind of value a parameter takes; `array` nests its element type.
class ParameterType {
public:
    enum class Case { string, integer, number, boolean, date, enumeration, array };

    static ParameterType string() { return ParameterType(Case::string); }
    static ParameterType integer() { return ParameterType(Case::integer); }
    static ParameterType number() { return ParameterType(Case::number); }
    static ParameterType boolean() { return ParameterType(Case::boolean); }
    static ParameterType date() { return ParameterType(Case::date); }
    static ParameterType enumeration(QStringList cases);
    static ParameterType array(ParameterType of, ArrayStyle style);

    ParameterType() = default;  // string

    Case kind() const { return kind_; }
    // For `enumeration`; empty otherwise.
    const QStringList& cases() const { return cases_; }
    // For `array`: the element type and the style; none otherwise.
    const ParameterType* of() const { return of_.get(); }
    ArrayStyle style() const { return style_; }

    // "Text", "Whole number", ..., the cases joined by ", ", "List of " and the element's label
    // in lower case.
    QString label() const;
    bool isArray() const { return kind_ == Case::array; }

    friend bool operator==(const ParameterType& a, const ParameterType& b);

    // {"string": {}}, {"enumeration": {"cases": [...]}}, {"array": {"of": {...}, "style": "comma"}}
    QJsonObject toJson() const;
    static Result<ParameterType> fromJson(const QJsonValue& value);
    static const Schema& schema();

private:
    explicit ParameterType(Case kind) : kind_(kind) {}

    Case kind_ = Case::string;
    QStringList cases_;
    std::shared_ptr<const ParameterType> of_;
    ArrayStyle style_ = ArrayStyle::repeated;
};

// A ready-made value offered for a parameter; a null `value` is the JSON null value.
struct ParameterPreset {
    JSONValue value;
    QString title;

    friend bool operator==(const ParameterPreset&, const ParameterPreset&) = default;

    QJsonObject toJson() const;
    static Result<ParameterPreset> fromJson(const QJsonValue& value);
    static const Schema& schema();

    static constexpr auto payload() {
        return payloadRecord("ParameterPreset",
                             payloadField("value", &ParameterPreset::value, "The value the preset stores."),
                             payloadField("title", &ParameterPreset::title, "What the preset is called."));
    }
};

// The typed value a request sends for a parameter; it has no JSON form.
struct ParameterValue {
    enum class Case { string, integer, number, boolean, array };

    std::variant<QString, qint64, double, bool, QList<ParameterValue>> value;

    static ParameterValue string(QString text) { return {std::move(text)}; }
    static ParameterValue integer(qint64 number) { return {number}; }
    static ParameterValue number(double number) { return {number}; }
    static ParameterValue boolean(bool flag) { return {flag}; }
    static ParameterValue array(QList<ParameterValue> elements) { return {std::move(elements)}; }

    Case kind() const { return Case(value.index()); }

    // The stored value converted to the type, or none when it does not fit. Dates are resolved
    // with `now` and the calendar.
    static std::optional<ParameterValue> from(const JSONValue& json, const ParameterType& type, Instant now,
                                              const WidgetCalendar& calendar);
    // The text sent for the value: whole numbers in the 64-bit range as integer digits, other
    // numbers as the platform prints them, list elements joined by ",".
    QString parameterText() const;

    // Doubles compare numerically (NaN equals nothing).
    friend bool operator==(const ParameterValue&, const ParameterValue&) = default;
};

struct Parameter {
    QString key;
    QString name;
    ParameterLocation location{};
    ParameterType type;
    bool isRequired{};
    QString documentation;
    std::optional<JSONValue> defaultValue;
    std::optional<ParameterLookup> lookup;
    QList<ParameterPreset> presets;
    std::optional<qint64> maximumCount;
    bool lowercased{};
    std::optional<double> minimum;
    std::optional<double> maximum;
    std::optional<QString> match;

    // Checks a list's count, or a number's finiteness and bounds; fails with invalidValue.
    std::expected<void, APIError> validate(const ParameterValue& value) const;

    // Doubles compare numerically, so a NaN bound equals nothing.
    friend bool operator==(const Parameter&, const Parameter&) = default;

    QJsonObject toJson() const;
    static Result<Parameter> fromJson(const QJsonValue& value);
    static const Schema& schema();

    static constexpr auto payload() {
        return payloadRecord(
            "Parameter", payloadField("key", &Parameter::key, "Name the request uses; the parameter's identity."),
            payloadField("name", &Parameter::name, "Name as people read it."),
            payloadField("location", &Parameter::location, "Where the value goes."),
            payloadField("type", &Parameter::type, "Kind of value."),
            payloadField("isRequired", &Parameter::isRequired, "Whether a request needs a value."),
            payloadField("documentation", &Parameter::documentation, "A sentence about the parameter."),
            payloadField("defaultValue", &Parameter::defaultValue, "Value a new request starts with."),
            payloadField("lookup", &Parameter::lookup, "Where the choices come from."),
            payloadField("presets", &Parameter::presets, "Ready-made values."),
            payloadField("maximumCount", &Parameter::maximumCount, "Most elements of a list value."),
            payloadField("lowercased", &Parameter::lowercased, "Whether texts are lower-cased."),
            payloadField("minimum", &Parameter::minimum, "Smallest allowed number."),
            payloadField("maximum", &Parameter::maximum, "Largest allowed number."),
            payloadField("match", &Parameter::match, "Path compared by a rows parameter."));
    }
};

// The 66 unreserved characters of RFC 3986: letters, digits, "-", ".", "_" and "~".
bool isUnreservedCharacter(char16_t character);
// Every character outside the unreserved set as its UTF-8 bytes, "%" and two upper-case
// hexadecimal digits each.
QString percentEncoded(const QString& text);

}  // namespace web
