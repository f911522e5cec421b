/*
 * Turns the parts of a cache entry into compact JSON bytes and back. Both directions report
 * failure as none, so in the header's templates an entry that cannot be written becomes a removal
 * and a damaged one reads like a missing one.
 */
#include "WidgetDataKit/widget_data_cache.h"

namespace CacheEntryCoding {

std::optional<QByteArray> encode(double storedAtSince2001, const std::optional<QString>& tag, const QJsonValue& value) {
    QJsonObject object;
    object.insert(QStringLiteral("storedAt"), storedAtSince2001);
    if (tag) object.insert(QStringLiteral("tag"), *tag);
    object.insert(QStringLiteral("value"), value);
    // The writer refuses NaN and infinities anywhere inside the value.
    auto bytes = JsonWriter::compactEscapingSlashes(object);
    if (!bytes) return std::nullopt;
    return *bytes;
}

std::optional<Decoded> decode(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue storedAt = object.value(QStringLiteral("storedAt"));
    if (!storedAt.isDouble()) return std::nullopt;
    // Tests for the key, not its content: a stored JSON null is a value in its own right and must
    // get through.
    if (!object.contains(QStringLiteral("value"))) return std::nullopt;
    Decoded decoded;
    decoded.storedAt = Instant::fromSecondsSince2001(storedAt.toDouble());
    const QJsonValue tag = object.value(QStringLiteral("tag"));
    // A missing or null tag reads as no tag, but one of another type, such as 5, fails the whole
    // entry.
    if (tag.isString()) decoded.tag = tag.toString();
    else if (!tag.isNull() && !tag.isUndefined()) return std::nullopt;
    decoded.value = object.value(QStringLiteral("value"));
    return decoded;
}

}  // namespace CacheEntryCoding
