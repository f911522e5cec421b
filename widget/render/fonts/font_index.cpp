// The index file "Fonts/index.json": strict on the keys every reader needs, lenient on the rest.
#include "widget/render/fonts/google_font_cache.h"

#include "platform/foundation/json_writer.h"
#include "platform/foundation/shared_container.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The key path tells where decoding stopped; it is empty when the document as a whole can't be
// parsed or isn't an object.
Error indexDecodingError(const QString& keyPath) {
    return Error::decoding(QStringLiteral("The font index is damaged."), keyPath);
}

// One item that isn't a text rejects the whole array. An empty array is valid and gives an empty
// list, which differs from the nullopt of a wrong type.
std::optional<QStringList> stringArray(const QJsonValue& value) {
    if (!value.isArray()) return std::nullopt;
    QStringList texts;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isString()) return std::nullopt;
        texts.append(item.toString());
    }
    return texts;
}

// As strict as stringArray(): a single value that isn't a text rejects the whole object, while an
// empty object gives an empty map.
std::optional<QMap<QString, QString>> stringMap(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    QMap<QString, QString> map;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString()) return std::nullopt;
        map.insert(it.key(), it.value().toString());
    }
    return map;
}

// The reverse of stringMap(), used when the index is written.
QJsonObject stringMapObject(const QMap<QString, QString>& map) {
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it) object.insert(it.key(), it.value());
    return object;
}

// An optional key: absent or null is none; any other type fails.
template <typename T, typename Read>
Result<std::optional<T>> optionalKey(const QJsonObject& object, const QString& key, Read read, const QString& path) {
    // A missing key reads as undefined, which keeps it apart from a key of the wrong type. Only
    // the latter is damage; the reader's nullopt becomes an error that names the key.
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) return std::optional<T>();
    std::optional<T> decoded = read(value);
    if (!decoded) return failure(indexDecodingError(path + QLatin1Char('.') + key));
    return decoded;
}

// Gives a plain text the same shape as the other readers, so that it can be handed to
// optionalKey().
std::optional<QString> stringValue(const QJsonValue& value) {
    if (!value.isString()) return std::nullopt;
    return value.toString();
}

// An entry must have css, files and licenses. The other three keys may be absent, and then stay
// empty in the entry, so download() can't reuse it whole or by address, but other readers still
// can use it.
Result<GoogleFontCache::Entry> decodeEntry(const QJsonValue& value, const QString& path) {
    if (!value.isObject()) return failure(indexDecodingError(path));
    const QJsonObject object = value.toObject();
    GoogleFontCache::Entry entry;
    const std::optional<QString> css = stringValue(object.value(QStringLiteral("css")));
    if (!css) return failure(indexDecodingError(path + QStringLiteral(".css")));
    entry.css = *css;
    const std::optional<QStringList> files = stringArray(object.value(QStringLiteral("files")));
    if (!files) return failure(indexDecodingError(path + QStringLiteral(".files")));
    entry.files = *files;
    const std::optional<QMap<QString, QString>> licenses = stringMap(object.value(QStringLiteral("licenses")));
    if (!licenses) return failure(indexDecodingError(path + QStringLiteral(".licenses")));
    entry.licenses = *licenses;
    auto negotiation = optionalKey<QString>(object, QStringLiteral("negotiation"), stringValue, path);
    auto sourceDigest = optionalKey<QString>(object, QStringLiteral("sourceDigest"), stringValue, path);
    auto sources = optionalKey<QMap<QString, QString>>(object, QStringLiteral("sources"), stringMap, path);
    if (!negotiation) return failure(negotiation.error());
    if (!sourceDigest) return failure(sourceDigest.error());
    if (!sources) return failure(sources.error());
    entry.negotiation = *negotiation;
    entry.sourceDigest = *sourceDigest;
    entry.sources = *sources;
    return entry;
}

}  // namespace

// All or nothing: one damaged entry fails the whole index, and no partial index is returned. Keys
// that aren't known here are ignored, and encode() doesn't write them back.
Result<GoogleFontCache::Index> GoogleFontCache::Index::decode(const QByteArray& json) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return failure(indexDecodingError(QString()));
    const QJsonObject object = document.object();
    const QJsonValue entries = object.value(QStringLiteral("entries"));
    if (!entries.isObject()) return failure(indexDecodingError(QStringLiteral("entries")));
    Index index;
    const QJsonObject entryObjects = entries.toObject();
    for (auto it = entryObjects.begin(); it != entryObjects.end(); ++it) {
        // The path grows with the depth: an entry "k" whose css is a number is reported as
        // "entries.k.css".
        Result<Entry> entry = decodeEntry(it.value(), QStringLiteral("entries.") + it.key());
        if (!entry) return failure(entry.error());
        index.entries.insert(it.key(), std::move(*entry));
    }
    // An absent list stays empty as an optional, which is not the same as a present list without
    // items. encode() keeps that difference by writing the key only when there is a value.
    auto kept = optionalKey<QStringList>(object, QStringLiteral("kept"), stringArray, QString());
    if (!kept) return failure(kept.error());
    index.kept = *kept;
    return index;
}

// Writes what decode() reads. Optional values that are not set are left out altogether and not
// written as null.
QByteArray GoogleFontCache::Index::encode() const {
    QJsonObject entryObjects;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const Entry& entry = it.value();
        QJsonObject object{
            {QStringLiteral("css"), entry.css},
            {QStringLiteral("files"), QJsonArray::fromStringList(entry.files)},
            {QStringLiteral("licenses"), stringMapObject(entry.licenses)},
        };
        if (entry.negotiation) object.insert(QStringLiteral("negotiation"), *entry.negotiation);
        if (entry.sourceDigest) object.insert(QStringLiteral("sourceDigest"), *entry.sourceDigest);
        if (entry.sources) object.insert(QStringLiteral("sources"), stringMapObject(*entry.sources));
        entryObjects.insert(it.key(), object);
    }
    QJsonObject object{{QStringLiteral("entries"), entryObjects}};
    if (kept) {
        // Works on a copy, as encoding must not change the index. Sorting brings equal keys
        // together in a fixed order, so b, a, b is written as a, b.
        QStringList sorted = *kept;
        sorted.sort();
        sorted.removeDuplicates();
        object.insert(QStringLiteral("kept"), QJsonArray::fromStringList(sorted));
    }
    // Texts and objects only, so the writer cannot fail.
    return JsonWriter::compactEscapingSlashes(object).value_or(QByteArray());
}

// A missing, unreadable or damaged file gives an empty index, and the caller can't tell which it
// was. Because decode() is all or nothing, one bad entry makes all stored entries invisible here.
GoogleFontCache::Index GoogleFontCache::readIndex(const QString& container) {
    const Result<QByteArray> bytes = readFile(QDir(container).filePath(QStringLiteral("Fonts/index.json")));
    if (!bytes) return {};
    return Index::decode(*bytes).value_or(Index());
}

// The reason for a failure is dropped. Callers treat nullopt in their own way: the clean-up pass
// ends quietly, while commit() fails with a missing-file error.
std::optional<QString> GoogleFontCache::containerURL() {
    Result<QString> root = SharedContainer::root();
    if (!root) return std::nullopt;
    return *root;
}
