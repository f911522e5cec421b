// Key-by-key reading of the document JSON. Readers never let one bad value cost its
// neighbours: a key that is missing, null or of the wrong form reads as absent here, and the
// reader that owns it decides the fallback. Strict records read through `StrictObject`, which
// keeps the first failure with its key path.
#pragma once

#include "platform/foundation/result.h"
#include "widget/document/model/raw_text.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace document::coding {

// The JSON layer's standard failures, each at a key path.
Error typeMismatch(const QString& key = {});
Error keyNotFound(const QString& key);
Error valueNotFound(const QString& key);
Error dataCorrupted(const QString& key, const QString& description);

// The value as an object, or a type mismatch.
Result<QJsonObject> objectOf(const QJsonValue& value);

// Plain values. Booleans are JSON true and false only; numbers any JSON number; integers only
// whole numbers that fit 64 bits (2.5 and 1e30 are not integers).
std::optional<QString> asText(const QJsonValue& value);
std::optional<double> asNumber(const QJsonValue& value);
std::optional<qint64> asInteger(const QJsonValue& value);
std::optional<bool> asBool(const QJsonValue& value);

// `decodeStringIfPresent` and its kin: none when the key is absent, null or of another form.
std::optional<QString> decodeStringIfPresent(const QJsonObject& object, QStringView key);
std::optional<double> decodeNumberIfPresent(const QJsonObject& object, QStringView key);
std::optional<qint64> decodeIntegerIfPresent(const QJsonObject& object, QStringView key);
std::optional<bool> decodeBoolIfPresent(const QJsonObject& object, QStringView key);

// An enumeration from its raw text: an unknown text reads as absent.
template <RawTextEnum E>
std::optional<E> decodeRawIfPresent(const QJsonObject& object, QStringView key) {
    if (auto text = decodeStringIfPresent(object, key)) return fromRawValue<E>(*text);
    return std::nullopt;
}

// A nested record read by its own reader: absent, null or unreadable gives none.
template <typename T, typename Reader>
std::optional<T> decodeNestedIfPresent(const QJsonObject& object, QStringView key, Reader&& read) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    Result<T> nested = read(value);
    if (!nested) return std::nullopt;
    return std::move(*nested);
}

// `Lenient`: one element read by its own reader; a failure of any kind leaves it empty.
template <typename T>
struct Lenient {
    std::optional<T> value;
};

template <typename T, typename Reader>
Lenient<T> readLenient(const QJsonValue& element, Reader&& read) {
    Result<T> result = read(element);
    if (result) return Lenient<T>{std::move(*result)};
    return Lenient<T>{};
}

// `decodeLenientListIfPresent`: none when the key is absent, null or not an array; otherwise
// one wrapper per element.
template <typename T, typename Reader>
std::optional<QList<Lenient<T>>> decodeLenientListIfPresent(const QJsonObject& object,
                                                            QStringView key, Reader&& read) {
    const QJsonValue value = object.value(key);
    if (!value.isArray()) return std::nullopt;
    const QJsonArray array = value.toArray();
    QList<Lenient<T>> wrappers;
    wrappers.reserve(array.size());
    for (const QJsonValue& element : array) wrappers.append(readLenient<T>(element, read));
    return wrappers;
}

// Compacting: the elements that read, in their order.
template <typename T>
QList<T> compact(const QList<Lenient<T>>& wrappers) {
    QList<T> elements;
    elements.reserve(wrappers.size());
    for (const Lenient<T>& wrapper : wrappers)
        if (wrapper.value) elements.append(*wrapper.value);
    return elements;
}

// The common pattern: a lenient list under a key, compacted; absent or not an array gives
// the empty list.
template <typename T, typename Reader>
QList<T> decodeLenientList(const QJsonObject& object, QStringView key, Reader&& read) {
    auto wrappers = decodeLenientListIfPresent<T>(object, key, read);
    return wrappers ? compact(*wrappers) : QList<T>{};
}

// `compactLenientMap` over a JSON object read entry by entry: entries that fail are dropped.
// Absent or not an object gives none.
template <typename T, typename Reader>
std::optional<QMap<QString, T>> decodeLenientMapIfPresent(const QJsonObject& object,
                                                          QStringView key, Reader&& read) {
    const QJsonValue value = object.value(key);
    if (!value.isObject()) return std::nullopt;
    const QJsonObject map = value.toObject();
    QMap<QString, T> entries;
    for (auto it = map.begin(); it != map.end(); ++it) {
        Result<T> element = read(it.value());
        if (element) entries.insert(it.key(), std::move(*element));
    }
    return entries;
}

// The texts of an array, other elements dropped; none when the value is not an array.
std::optional<QStringList> lenientTexts(const QJsonValue& value);
// A map of texts, entries that are not texts dropped; none when the value is not an object.
std::optional<QMap<QString, QString>> lenientTextMap(const QJsonValue& value);

// Trimming as the document rules name it: white space and line breaks (`trimmed`), or the
// narrow form, space separators and tabs only (line breaks stay).
QString trimmedSpacesAndTabs(const QString& text);

// Strict reading of one record: required keys must be present and of the right form, optional
// keys may be absent or null, and anything of the wrong form fails the whole record. The first
// failure is kept, with its key path; later reads are skipped.
class StrictObject {
public:
    explicit StrictObject(const QJsonObject& object) : object_(object) {}

    bool failed() const { return error_.has_value(); }
    const Error& error() const { return *error_; }
    void fail(Error error) {
        if (!error_) error_ = std::move(error);
    }

    QString requiredText(QStringView key);
    double requiredNumber(QStringView key);
    qint64 requiredInteger(QStringView key);
    bool requiredBool(QStringView key);

    std::optional<QString> optionalText(QStringView key);
    std::optional<double> optionalNumber(QStringView key);
    std::optional<qint64> optionalInteger(QStringView key);
    std::optional<bool> optionalBool(QStringView key);

    // An enumeration; an unknown raw text fails the record.
    template <typename Parse>
    auto requiredRaw(QStringView key, Parse parse) -> std::remove_cvref_t<decltype(*parse(QString()))> {
        using E = std::remove_cvref_t<decltype(*parse(QString()))>;
        const QString text = requiredText(key);
        if (failed()) return E{};
        if (auto value = parse(text)) return *value;
        fail(dataCorrupted(key.toString(), unknownRawSentence()));
        return E{};
    }
    template <typename Parse>
    auto optionalRaw(QStringView key, Parse parse) -> decltype(parse(QString())) {
        const std::optional<QString> text = optionalText(key);
        if (!text) return std::nullopt;
        if (auto value = parse(*text)) return value;
        fail(dataCorrupted(key.toString(), unknownRawSentence()));
        return std::nullopt;
    }

    // A nested record read by `read` (a function from QJsonValue to Result<T>).
    template <typename T, typename Reader>
    T required(QStringView key, Reader&& read) {
        const QJsonValue value = present(key, true);
        if (failed()) return T{};
        Result<T> nested = read(value);
        if (nested) return std::move(*nested);
        fail(nested.error().nestedUnder(key.toString()));
        return T{};
    }
    template <typename T, typename Reader>
    std::optional<T> optional(QStringView key, Reader&& read) {
        const QJsonValue value = present(key, false);
        if (failed() || value.isUndefined() || value.isNull()) return std::nullopt;
        Result<T> nested = read(value);
        if (nested) return std::move(*nested);
        fail(nested.error().nestedUnder(key.toString()));
        return std::nullopt;
    }

    // Arrays whose every element must read; one bad element fails the record.
    template <typename T, typename Reader>
    QList<T> requiredList(QStringView key, Reader&& read) {
        auto list = optionalList<T>(key, read, true);
        return list ? *list : QList<T>{};
    }
    template <typename T, typename Reader>
    std::optional<QList<T>> optionalList(QStringView key, Reader&& read, bool isRequired = false) {
        const QJsonValue value = present(key, isRequired);
        if (failed() || value.isUndefined() || value.isNull()) return std::nullopt;
        if (!value.isArray()) {
            fail(typeMismatch(key.toString()));
            return std::nullopt;
        }
        QList<T> elements;
        const QJsonArray array = value.toArray();
        elements.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            Result<T> element = read(array.at(i));
            if (!element) {
                fail(element.error().nestedUnder(key.toString() + QLatin1Char('.') +
                                                 QString::number(i)));
                return std::nullopt;
            }
            elements.append(std::move(*element));
        }
        return elements;
    }
    // Objects whose every value must read.
    template <typename T, typename Reader>
    std::optional<QMap<QString, T>> optionalMap(QStringView key, Reader&& read,
                                                bool isRequired = false) {
        const QJsonValue value = present(key, isRequired);
        if (failed() || value.isUndefined() || value.isNull()) return std::nullopt;
        if (!value.isObject()) {
            fail(typeMismatch(key.toString()));
            return std::nullopt;
        }
        QMap<QString, T> entries;
        const QJsonObject map = value.toObject();
        for (auto it = map.begin(); it != map.end(); ++it) {
            Result<T> element = read(it.value());
            if (!element) {
                fail(element.error().nestedUnder(key.toString() + QLatin1Char('.') + it.key()));
                return std::nullopt;
            }
            entries.insert(it.key(), std::move(*element));
        }
        return entries;
    }

    static QString unknownRawSentence();

private:
    // The value under the key; a missing or null required key fails the record.
    QJsonValue present(QStringView key, bool isRequired);

    const QJsonObject& object_;
    std::optional<Error> error_;
};

// Element readers for strict lists and maps.
Result<QString> readText(const QJsonValue& value);
Result<qint64> readInteger(const QJsonValue& value);
Result<double> readNumber(const QJsonValue& value);

}  // namespace document::coding
