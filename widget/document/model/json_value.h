// One in-memory JSON value shared by web answers, request parameter values and samples.
// Integer and double are separate cases: 1 and 1.0 are different values and hash differently.
#pragma once

#include "platform/foundation/result.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <utility>
#include <variant>

class JSONValue {
public:
    enum class Case { bool_, integer, double_, string, array, object, null };
    using Array = QList<JSONValue>;
    using Object = QMap<QString, JSONValue>;

    JSONValue() = default;  // null
    JSONValue(std::nullptr_t) {}
    JSONValue(bool value) : value_(value) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    JSONValue(T value) : value_(qint64(value)) {}
    JSONValue(double value) : value_(value) {}
    JSONValue(QString value) : value_(std::move(value)) {}
    JSONValue(const char* utf8) : value_(QString::fromUtf8(utf8)) {}
    JSONValue(QChar character) : value_(QString(character)) {}
    JSONValue(Array elements) : value_(std::move(elements)) {}
    JSONValue(Object members) : value_(std::move(members)) {}
    // Members from key-value pairs; keys must be distinct.
    static JSONValue object(std::initializer_list<std::pair<QString, JSONValue>> members);
    static JSONValue array(std::initializer_list<JSONValue> elements);
    static JSONValue null() { return JSONValue(); }

    Case kind() const;
    bool isNull() const { return kind() == Case::null; }

    // Payload accessors: none when the case does not apply.
    std::optional<Array> arrayValue() const;
    std::optional<Object> objectValue() const;
    std::optional<bool> boolValue() const;
    // An integer converted, a double unchanged; texts are not parsed.
    std::optional<double> doubleValue() const;
    // An integer; a whole double; a text of an optional sign and decimal digits that fits.
    std::optional<qint64> intValue() const;
    // The text of a single value: "true", digits, the platform's double text ("3.0"), the text.
    std::optional<QString> scalarText() const;
    // Always a text: whole doubles without fraction ("3"), null empty, containers pretty JSON.
    QString displayText() const;
    // Sorted keys, "/" unescaped; empty when the value cannot be written (non-finite double).
    QString prettyText() const;
    QString compactText() const;

    // A decimal integer text: an optional "+" or "-", then ASCII digits, nothing else, fitting
    // 64 bits. What intValue reads from a string; paths and date phrases read counts with it.
    static std::optional<qint64> decimalInteger(QStringView text);
    // A number read as floating: whole and below 1e15 in magnitude gives an integer, any other
    // a double.
    static JSONValue fromFloating(double number);
    // From Qt's JSON model (document fields Qt has already parsed): whole floating values below
    // 1e15 in magnitude become integers. Qt hands over every whole number as an integer, so only
    // integers beyond 2^53 count as written without a fraction.
    static JSONValue fromAny(const QJsonValue& node);
    // JSON bytes (json_reader.cpp), a bare scalar at the top and white space around it allowed.
    // Accepts what QJsonDocument accepts as the one element of an array, but reads each number
    // from its literal: one without fraction or exponent that fits 64 bits is an integer, any
    // other follows fromFloating.
    static Result<JSONValue> fromData(const QByteArray& bytes);
    // Reading as a document field does: integers stay integers, every other number a double;
    // fails with "Unrecognised JSON value" for an undefined node.
    static Result<JSONValue> decode(const QJsonValue& node);
    // The bare JSON value (no wrapper, no tag).
    QJsonValue toJson() const;

    friend bool operator==(const JSONValue& a, const JSONValue& b);

private:
    using Storage = std::variant<bool, qint64, double, QString, Array, Object, std::monostate>;
    Storage value_{std::monostate{}};

    friend size_t qHash(const JSONValue& value, size_t seed);
};

size_t qHash(const JSONValue& value, size_t seed = 0);
