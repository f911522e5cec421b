/*
 * Turns bytes, texts and JSON values into short printable keys. The text overloads hash the UTF-8
 * form, so a text and its encoded bytes share one hash.
 */
#include "platform/foundation/hashes.h"

#include "platform/foundation/json_writer.h"

#include <QCryptographicHash>

QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString sha256Hex(const QString& text) {
    return sha256Hex(text.toUtf8());
}

QString shortHash(const QByteArray& bytes) {
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.first(8).toHex());
}

QString shortHash(const QString& text) {
    return shortHash(text.toUtf8());
}

quint64 fnv1a64(const QByteArray& bytes) {
    quint64 hash = 14695981039346656037ull;
    for (const char byte : bytes) {
        // Through quint8, because a signed char from 0x80 up would otherwise spread its sign into
        // the upper bits.
        hash ^= quint64(quint8(byte));
        hash *= 1099511628211ull;
    }
    return hash;
}

QString base36(quint64 value) {
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    char buffer[16];  // 36^13 > 2^64
    int start = sizeof buffer;
    // Digits are filled from the end of the buffer, lowest first: 71 gives "z", then "1", read as
    // "1z". Testing after the first digit lets 0 give "0".
    do {
        buffer[--start] = digits[value % 36];
        value /= 36;
    } while (value != 0);
    return QString::fromLatin1(buffer + start, qsizetype(sizeof buffer) - start);
}

QString fnv1aBase36(const QByteArray& bytes) {
    return base36(fnv1a64(bytes));
}

QString fnv1aBase36(const QString& text) {
    return fnv1aBase36(text.toUtf8());
}

QString stableJSONKey(const QJsonValue& value) {
    const Result<QByteArray> bytes = JsonWriter::compact(value);
    return fnv1aBase36(bytes ? *bytes : QByteArray());
}
