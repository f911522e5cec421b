// Strict reading of payload records' JSON: a required key must hold a value of its type, an
// optional key may be missing or null (or only missing, when nulls are refused), other keys
// are ignored. The first failure is kept with its key path and fails the record.
#pragma once

#include "platform/foundation/result.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <type_traits>

// A value type that a library codes itself (a JSON value, a raw-text enumeration): specialise
// with `static QJsonValue write(const T&)`, `static Result<T> read(const QJsonValue&)` and, for
// the schema, `static Schema schema()`. Its fields then code like any other.
template <typename T>
struct PayloadValueCoding;

template <typename T>
concept CodedPayloadValue = requires(const QJsonValue& json) {
    { PayloadValueCoding<T>::read(json) };
};

// Writes an optional member only when it holds a value (a record through its `toJson`).
template <typename T>
void putOptional(QJsonObject& object, const QString& key, const std::optional<T>& value) {
    if (!value) return;
    if constexpr (requires { value->toJson(); })
        object.insert(key, value->toJson());
    else
        object.insert(key, *value);
}

// Records written through their `toJson`, in order.
template <typename T>
QJsonArray recordArray(const QList<T>& records) {
    QJsonArray array;
    for (const T& record : records) array.append(record.toJson());
    return array;
}

class PayloadJsonReader {
public:
    explicit PayloadJsonReader(const QJsonValue& value, bool nullIsAbsent = true);

    QString text(const QString& key) { return required(key, &PayloadJsonReader::textValue); }
    std::optional<QString> optionalText(const QString& key) { return optional(key, &PayloadJsonReader::textValue); }
    qint64 integer(const QString& key) { return required(key, &PayloadJsonReader::integerValue); }
    std::optional<qint64> optionalInteger(const QString& key) { return optional(key, &PayloadJsonReader::integerValue); }
    double real(const QString& key) { return required(key, &PayloadJsonReader::realValue); }
    std::optional<double> optionalReal(const QString& key) { return optional(key, &PayloadJsonReader::realValue); }
    bool flag(const QString& key) { return required(key, &PayloadJsonReader::flagValue); }
    std::optional<bool> optionalFlag(const QString& key) { return optional(key, &PayloadJsonReader::flagValue); }
    QStringList texts(const QString& key);

    // A nested record read by T::fromJson.
    template <typename T>
    T record(const QString& key) {
        return required(key, &PayloadJsonReader::recordValue<T>);
    }
    template <typename T>
    std::optional<T> optionalRecord(const QString& key) {
        return optional(key, &PayloadJsonReader::recordValue<T>);
    }
    template <typename T>
    QList<T> records(const QString& key) {
        return required(key, &PayloadJsonReader::recordsValue<T>);
    }
    template <typename T>
    std::optional<QList<T>> optionalRecords(const QString& key) {
        return optional(key, &PayloadJsonReader::recordsValue<T>);
    }

    // Records by name: an object whose every member is read by T::fromJson (or as a number, a
    // text, a list, when T is one).
    template <typename T>
    QMap<QString, T> recordsByName(const QString& key) {
        return required(key, &PayloadJsonReader::recordsByNameValue<T>);
    }
    template <typename T>
    std::optional<QMap<QString, T>> optionalRecordsByName(const QString& key) {
        return optional(key, &PayloadJsonReader::recordsByNameValue<T>);
    }

    // A value of any type the readers above know, chosen by T.
    template <typename T>
    T value(const QString& key) {
        return required(key, converterOf(std::type_identity<T>{}));
    }
    template <typename T>
    std::optional<T> optionalValue(const QString& key) {
        return optional(key, converterOf(std::type_identity<T>{}));
    }

    // The value when every read so far succeeded, else the first failure.
    template <typename T>
    Result<T> finish(T value) const {
        if (error_) return failure(*error_);
        return value;
    }

private:
    template <typename T>
    using Converter = std::optional<T> (PayloadJsonReader::*)(const QJsonValue&, const QString&);

    template <typename T>
    T required(const QString& key, Converter<T> convert) {
        if (error_) return T{};
        const QJsonValue value = object_.value(key);
        if (value.isUndefined()) {
            fail(Error::decoding(QStringLiteral("A required value is missing."), key));
            return T{};
        }
        auto converted = (this->*convert)(value, key);
        return converted ? std::move(*converted) : T{};
    }
    template <typename T>
    std::optional<T> optional(const QString& key, Converter<T> convert) {
        if (error_) return std::nullopt;
        const QJsonValue value = object_.value(key);
        if (value.isUndefined() || (value.isNull() && nullIsAbsent_)) return std::nullopt;
        return (this->*convert)(value, key);
    }

    std::optional<QString> textValue(const QJsonValue& value, const QString& key);
    std::optional<qint64> integerValue(const QJsonValue& value, const QString& key);
    std::optional<double> realValue(const QJsonValue& value, const QString& key);
    std::optional<bool> flagValue(const QJsonValue& value, const QString& key);
    std::optional<QStringList> textsValue(const QJsonValue& value, const QString& key);

    static Converter<QString> converterOf(std::type_identity<QString>) { return &PayloadJsonReader::textValue; }
    static Converter<qint64> converterOf(std::type_identity<qint64>) { return &PayloadJsonReader::integerValue; }
    static Converter<double> converterOf(std::type_identity<double>) { return &PayloadJsonReader::realValue; }
    static Converter<bool> converterOf(std::type_identity<bool>) { return &PayloadJsonReader::flagValue; }
    static Converter<QStringList> converterOf(std::type_identity<QStringList>) {
        return &PayloadJsonReader::textsValue;
    }
    template <typename T>
    static Converter<QList<T>> converterOf(std::type_identity<QList<T>>) {
        return &PayloadJsonReader::recordsValue<T>;
    }
    template <typename T>
    static Converter<QMap<QString, T>> converterOf(std::type_identity<QMap<QString, T>>) {
        return &PayloadJsonReader::recordsByNameValue<T>;
    }
    template <typename T>
    static Converter<T> converterOf(std::type_identity<T>) {
        return &PayloadJsonReader::recordValue<T>;
    }

    // A nested record, a value of a library's own coding, or a text or list of texts in a map.
    template <typename T>
    std::optional<T> recordValue(const QJsonValue& value, const QString& key) {
        if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, QStringList>) {
            return (this->*converterOf(std::type_identity<T>{}))(value, key);
        } else {
            Result<T> read = readElement<T>(value);
            if (!read) {
                fail(read.error().nestedUnder(key));
                return std::nullopt;
            }
            return std::move(*read);
        }
    }
    template <typename T>
    static Result<T> readElement(const QJsonValue& value) {
        if constexpr (CodedPayloadValue<T>)
            return PayloadValueCoding<T>::read(value);
        else
            return T::fromJson(value);
    }
    template <typename T>
    std::optional<QList<T>> recordsValue(const QJsonValue& value, const QString& key) {
        if (!value.isArray()) return mismatch<QList<T>>(key);
        QList<T> list;
        const QJsonArray array = value.toArray();
        for (qsizetype index = 0; index < array.size(); ++index) {
            auto element = (this->*converterOf(std::type_identity<T>{}))(array.at(index),
                                                                          key + QLatin1Char('.') + QString::number(index));
            if (!element) return std::nullopt;
            list.append(std::move(*element));
        }
        return list;
    }

    template <typename T>
    std::optional<QMap<QString, T>> recordsByNameValue(const QJsonValue& value, const QString& key) {
        if (!value.isObject()) return mismatch<QMap<QString, T>>(key);
        QMap<QString, T> named;
        const QJsonObject object = value.toObject();
        for (auto entry = object.constBegin(); entry != object.constEnd(); ++entry) {
            auto element = (this->*converterOf(std::type_identity<T>{}))(entry.value(), key + QLatin1Char('.') + entry.key());
            if (!element) return std::nullopt;
            named.insert(entry.key(), std::move(*element));
        }
        return named;
    }

    template <typename T>
    std::optional<T> mismatch(const QString& key) {
        fail(Error::decoding(QStringLiteral("The value has the wrong type."), key));
        return std::nullopt;
    }
    void fail(Error error) {
        if (!error_) error_ = std::move(error);
    }

    QJsonObject object_;
    bool nullIsAbsent_ = true;
    std::optional<Error> error_;
};
