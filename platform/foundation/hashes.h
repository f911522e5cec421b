// Hashes used for names and keys: SHA-256 for file names and picture keys, FNV-1a (64-bit, in
// base 36) for stable keys of texts and sorted-key JSON.
#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QJsonValue>
#include <QString>
#include <QtGlobal>

#include <optional>

// 64 lower-case hexadecimal digits of the SHA-256 of the bytes (or of a text's UTF-8).
QString sha256Hex(const QByteArray& bytes);
QString sha256Hex(const QString& text);

// The first 8 bytes of the SHA-256 as 16 lower-case hexadecimal digits.
QString shortHash(const QByteArray& bytes);
QString shortHash(const QString& text);

quint64 fnv1a64(const QByteArray& bytes);
// Lower-case base-36 digits of an unsigned 64-bit value.
QString base36(quint64 value);
// FNV-1a 64 of the bytes, in base 36.
QString fnv1aBase36(const QByteArray& bytes);
QString fnv1aBase36(const QString& text);
// The stable key of a JSON value: FNV-1a base 36 of its compact, sorted-key form with "/"
// unescaped. A value that cannot be written (NaN) hashes no bytes: fnv1aBase36(QByteArray()).
QString stableJSONKey(const QJsonValue& value);

// Folds an optional value into a qHash seed: whether it is present, then the value.
template <typename T>
void hashOptional(size_t& seed, const std::optional<T>& value) {
    seed = qHashMulti(seed, value.has_value());
    if (value) seed = qHashMulti(seed, *value);
}
