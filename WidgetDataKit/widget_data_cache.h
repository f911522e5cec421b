// The caches in which sources keep answers between draws: a plain store of bytes by text key,
// and time-stamped, tagged entries on top of it. The cache never judges freshness; callers
// read storedAt and tag and decide.
#pragma once

#include "platform/foundation/json_values.h"

#include "platform/foundation/instant.h"
#include "platform/foundation/json_writer.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <cmath>
#include <optional>

// How a cached value is written into and read from an entry's "value". Instants are seconds
// since 2001, bytes Base64 text; a number that is not finite cannot be written.
template <typename T>
struct CacheValueCoding;

template <typename T>
struct CacheEntry {
    Instant storedAt;
    std::optional<QString> tag;
    T value{};

    // Seconds from storedAt to `now`; negative for an entry dated after `now`.
    double age(Instant now) const { return now.secondsSince(storedAt); }
    // An entry dated after `now` is never fresh, whatever the caller's limit.
    bool isFutureDated(Instant now) const { return age(now) < 0; }

    friend bool operator==(const CacheEntry&, const CacheEntry&) = default;
};

class WidgetDataCache {
public:
    virtual ~WidgetDataCache() = default;

    // The bytes stored under the key; none when nothing is stored or it cannot be read.
    virtual std::optional<QByteArray> data(const QString& key) const = 0;
    // Stores the bytes under the key, replacing what was there; none removes it.
    virtual void setData(const std::optional<QByteArray>& bytes, const QString& key) const = 0;

    // The entry under the key; none when nothing is stored or it does not decode as an
    // entry of T (the stored bytes are left as they are).
    template <typename T>
    std::optional<CacheEntry<T>> entry(const QString& key) const;
    // Stores the entry; none, or an entry whose value cannot be written, removes the key.
    template <typename T>
    void setEntry(const std::optional<CacheEntry<T>>& entry, const QString& key) const;
};

// JSON form of an entry: {"storedAt": seconds since 2001, "tag": text (only when present),
// "value": the value}.
namespace CacheEntryCoding {
std::optional<QByteArray> encode(double storedAtSince2001, const std::optional<QString>& tag, const QJsonValue& value);
struct Decoded {
    Instant storedAt;
    std::optional<QString> tag;
    QJsonValue value;
};
std::optional<Decoded> decode(const QByteArray& bytes);
}  // namespace CacheEntryCoding

template <typename T>
std::optional<CacheEntry<T>> WidgetDataCache::entry(const QString& key) const {
    const auto bytes = data(key);
    if (!bytes) return std::nullopt;
    const auto decoded = CacheEntryCoding::decode(*bytes);
    if (!decoded) return std::nullopt;
    auto value = CacheValueCoding<T>::decode(decoded->value);
    if (!value) return std::nullopt;
    return CacheEntry<T>{decoded->storedAt, decoded->tag, std::move(*value)};
}

template <typename T>
void WidgetDataCache::setEntry(const std::optional<CacheEntry<T>>& entry, const QString& key) const {
    if (!entry) {
        setData(std::nullopt, key);
        return;
    }
    std::optional<QByteArray> bytes;
    if (const auto value = CacheValueCoding<T>::encode(entry->value))
        bytes = CacheEntryCoding::encode(entry->storedAt.secondsSince2001(), entry->tag, *value);
    setData(bytes, key);
}

// The coding of a record with its own JSON writer (toJson) and strict reader (fromJson giving a
// Result): a source declares `template <> struct CacheValueCoding<R> : RecordCacheValueCoding<R> {};`.
template <typename Record>
struct RecordCacheValueCoding {
    static std::optional<QJsonValue> encode(const Record& record) { return QJsonValue(record.toJson()); }
    static std::optional<Record> decode(const QJsonValue& value) {
        auto record = Record::fromJson(value);
        if (!record) return std::nullopt;
        return std::move(*record);
    }
};

// Value codings of the common types; sources add their own records.
template <>
struct CacheValueCoding<QJsonValue> {
    static std::optional<QJsonValue> encode(const QJsonValue& value) { return value; }
    static std::optional<QJsonValue> decode(const QJsonValue& value) {
        if (value.isUndefined()) return std::nullopt;
        return value;
    }
};

template <>
struct CacheValueCoding<QJsonObject> {
    static std::optional<QJsonValue> encode(const QJsonObject& value) { return QJsonValue(value); }
    static std::optional<QJsonObject> decode(const QJsonValue& value) {
        if (!value.isObject()) return std::nullopt;
        return value.toObject();
    }
};

template <>
struct CacheValueCoding<double> {
    static std::optional<QJsonValue> encode(double value) {
        if (!std::isfinite(value)) return std::nullopt;
        return QJsonValue(value);
    }
    static std::optional<double> decode(const QJsonValue& value) {
        if (!value.isDouble()) return std::nullopt;
        return value.toDouble();
    }
};

template <>
struct CacheValueCoding<qint64> {
    static std::optional<QJsonValue> encode(qint64 value) { return QJsonValue(value); }
    static std::optional<qint64> decode(const QJsonValue& value) { return jsonInteger(value); }
};

template <>
struct CacheValueCoding<bool> {
    static std::optional<QJsonValue> encode(bool value) { return QJsonValue(value); }
    static std::optional<bool> decode(const QJsonValue& value) {
        if (!value.isBool()) return std::nullopt;
        return value.toBool();
    }
};

template <>
struct CacheValueCoding<QString> {
    static std::optional<QJsonValue> encode(const QString& value) { return QJsonValue(value); }
    static std::optional<QString> decode(const QJsonValue& value) {
        if (!value.isString()) return std::nullopt;
        return value.toString();
    }
};

template <>
struct CacheValueCoding<QByteArray> {
    static std::optional<QJsonValue> encode(const QByteArray& value) {
        return QJsonValue(QString::fromLatin1(value.toBase64()));
    }
    static std::optional<QByteArray> decode(const QJsonValue& value) {
        if (!value.isString()) return std::nullopt;
        auto decoded = QByteArray::fromBase64Encoding(value.toString().toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) return std::nullopt;
        return decoded.decoded;
    }
};

template <>
struct CacheValueCoding<Instant> {
    static std::optional<QJsonValue> encode(Instant value) {
        return CacheValueCoding<double>::encode(value.secondsSince2001());
    }
    static std::optional<Instant> decode(const QJsonValue& value) {
        const auto seconds = CacheValueCoding<double>::decode(value);
        if (!seconds) return std::nullopt;
        return Instant::fromSecondsSince2001(*seconds);
    }
};

template <typename T>
struct CacheValueCoding<QList<T>> {
    static std::optional<QJsonValue> encode(const QList<T>& values) {
        QJsonArray array;
        for (const T& value : values) {
            auto encoded = CacheValueCoding<T>::encode(value);
            if (!encoded) return std::nullopt;
            array.append(*encoded);
        }
        return QJsonValue(array);
    }
    static std::optional<QList<T>> decode(const QJsonValue& value) {
        if (!value.isArray()) return std::nullopt;
        QList<T> values;
        for (const QJsonValue& element : value.toArray()) {
            auto decoded = CacheValueCoding<T>::decode(element);
            if (!decoded) return std::nullopt;
            values.append(std::move(*decoded));
        }
        return values;
    }
};
