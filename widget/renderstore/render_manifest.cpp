/*
 * Turns render manifests into JSON and back. Encoders and decoders mirror each other level by
 * level: manifest, entries, an entry's other look, then tap areas and pixel layouts. A decoder
 * wraps its object in a Fields reader, fills a struct straight through and only then asks whether
 * a read failed, so a half-filled struct is not returned. Errors climb the same levels, with each
 * caller adding its key or index. The list of picture paths built here also decides which files
 * survive when a draw is saved.
 */
#include "widget/renderstore/render_manifest.h"

#include "platform/foundation/hashes.h"
#include "widget/document/coding/lenient.h"

#include "platform/foundation/json_values.h"
#include "platform/foundation/json_writer.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <limits>

namespace {

// Missing and null count alike, so a writer may leave a key out or set it to null.
bool absent(const QJsonValue& value) { return value.isUndefined() || value.isNull(); }

// Field readers over one object; each records the first failure and keeps going quietly.
class Fields {
public:
    explicit Fields(const QJsonObject& object) : object_(object) {}

    double number(const QString& key) {
        const QJsonValue value = object_.value(key);
        // The comma operator runs fail, which returns nothing, and then yields the zero. That zero
        // only keeps the caller going; error() alone tells it from a stored 0.
        if (absent(value)) return fail(document::coding::keyNotFound(key)), 0;
        if (!value.isDouble()) return fail(document::coding::typeMismatch(key)), 0;
        return value.toDouble();
    }
    std::optional<double> optionalNumber(const QString& key) {
        const QJsonValue value = object_.value(key);
        if (absent(value)) return std::nullopt;
        // A wrong type is a failure even for an optional key; the caller gets none in both cases,
        // and only error() tells them apart.
        if (!value.isDouble()) return fail(document::coding::typeMismatch(key)), std::nullopt;
        return value.toDouble();
    }
    qint64 integer(const QString& key) {
        const QJsonValue value = object_.value(key);
        if (absent(value)) return fail(document::coding::keyNotFound(key)), 0;
        // jsonInteger is asked only about numbers; when it gives none, the number counts as a
        // wrong type, as a text would.
        const auto whole = value.isDouble() ? jsonInteger(value) : std::nullopt;
        if (!whole) return fail(document::coding::typeMismatch(key)), 0;
        return *whole;
    }
    QString text(const QString& key) {
        const QJsonValue value = object_.value(key);
        if (absent(value)) return fail(document::coding::keyNotFound(key)), QString();
        if (!value.isString()) return fail(document::coding::typeMismatch(key)), QString();
        return value.toString();
    }
    std::optional<QString> optionalText(const QString& key) {
        const QJsonValue value = object_.value(key);
        if (absent(value)) return std::nullopt;
        if (!value.isString()) return fail(document::coding::typeMismatch(key)), std::nullopt;
        return value.toString();
    }
    std::optional<bool> optionalBoolean(const QString& key) {
        const QJsonValue value = object_.value(key);
        if (absent(value)) return std::nullopt;
        if (!value.isBool()) return fail(document::coding::typeMismatch(key)), std::nullopt;
        return value.toBool();
    }
    // The array under the key; none (with the failure noted) when missing or not an array.
    std::optional<QJsonArray> array(const QString& key, bool required) {
        const QJsonValue value = object_.value(key);
        if (absent(value)) {
            // A missing optional array passes quietly; a value of another type fails either way.
            if (required) fail(document::coding::keyNotFound(key));
            return std::nullopt;
        }
        if (!value.isArray()) return fail(document::coding::typeMismatch(key)), std::nullopt;
        return value.toArray();
    }
    std::optional<QJsonValue> optionalValue(const QString& key) {
        const QJsonValue value = object_.value(key);
        if (absent(value)) return std::nullopt;
        return value;
    }

    void fail(Error error) {
        // Later failures are dropped, so the order of the reads in a decoder decides which error
        // is reported when several fields are bad.
        if (!error_) error_ = std::move(error);
    }
    void failNested(const Error& error, const QString& key) { fail(error.nestedUnder(key)); }
    const std::optional<Error>& error() const { return error_; }

private:
    // Held by value: the decoders pass in the temporary that toObject() returns, which is gone
    // once the constructor's statement ends.
    QJsonObject object_;
    std::optional<Error> error_;
};


QJsonObject encodeHotspot(const HTMLHotspot& hotspot) {
    QJsonObject object{{QStringLiteral("x"), hotspot.x},
                       {QStringLiteral("y"), hotspot.y},
                       {QStringLiteral("width"), hotspot.width},
                       {QStringLiteral("height"), hotspot.height}};
    // Unset options are left out instead of written as null; the reader takes both as absent.
    if (hotspot.action) object.insert(QStringLiteral("action"), *hotspot.action);
    if (hotspot.url) object.insert(QStringLiteral("url"), *hotspot.url);
    if (hotspot.small) object.insert(QStringLiteral("small"), *hotspot.small);
    if (hotspot.cornerRadius) object.insert(QStringLiteral("cornerRadius"), *hotspot.cornerRadius);
    return object;
}

Result<HTMLHotspot> readHotspot(const QJsonValue& value) {
    // The empty key leaves naming the place to the caller: a third tap area that is no object is
    // reported under "hotspots.2".
    if (!value.isObject()) return failure(document::coding::typeMismatch({}));
    Fields fields(value.toObject());
    HTMLHotspot hotspot;
    hotspot.action = fields.optionalText(QStringLiteral("action"));
    hotspot.url = fields.optionalText(QStringLiteral("url"));
    hotspot.small = fields.optionalBoolean(QStringLiteral("small"));
    hotspot.x = fields.number(QStringLiteral("x"));
    hotspot.y = fields.number(QStringLiteral("y"));
    hotspot.width = fields.number(QStringLiteral("width"));
    hotspot.height = fields.number(QStringLiteral("height"));
    hotspot.cornerRadius = fields.optionalNumber(QStringLiteral("cornerRadius"));
    if (fields.error()) return failure(*fields.error());
    return hotspot;
}

QJsonObject encodePixels(const PixelLayout& layout) {
    // bitmapInfo is widened because QJsonValue has no constructor for quint32: the call would be
    // ambiguous, and values above 2147483647 don't fit an int.
    return QJsonObject{{QStringLiteral("width"), layout.width},
                       {QStringLiteral("height"), layout.height},
                       {QStringLiteral("bytesPerRow"), layout.bytesPerRow},
                       {QStringLiteral("bitsPerComponent"), layout.bitsPerComponent},
                       {QStringLiteral("bitsPerPixel"), layout.bitsPerPixel},
                       {QStringLiteral("bitmapInfo"), qint64(layout.bitmapInfo)},
                       {QStringLiteral("colorSpace"), layout.colorSpace}};
}

Result<PixelLayout> decodePixels(const QJsonValue& value) {
    if (!value.isObject()) return failure(document::coding::typeMismatch({}));
    Fields fields(value.toObject());
    PixelLayout layout;
    layout.width = fields.integer(QStringLiteral("width"));
    layout.height = fields.integer(QStringLiteral("height"));
    layout.bytesPerRow = fields.integer(QStringLiteral("bytesPerRow"));
    layout.bitsPerComponent = fields.integer(QStringLiteral("bitsPerComponent"));
    layout.bitsPerPixel = fields.integer(QStringLiteral("bitsPerPixel"));
    const qint64 info = fields.integer(QStringLiteral("bitmapInfo"));
    // Without this check the cast below would wrap: 4294967296 would become 0 and pass as a valid
    // layout. If the read itself failed, info is 0, passes here, and the earlier error stands.
    if (info < 0 || info > qint64(std::numeric_limits<quint32>::max()))
        fields.fail(document::coding::typeMismatch(QStringLiteral("bitmapInfo")));
    layout.bitmapInfo = quint32(info);
    layout.colorSpace = fields.text(QStringLiteral("colorSpace"));
    if (fields.error()) return failure(*fields.error());
    return layout;
}

QJsonArray encodeHotspots(const QList<HTMLHotspot>& hotspots) {
    QJsonArray array;
    for (const HTMLHotspot& hotspot : hotspots) array.append(encodeHotspot(hotspot));
    return array;
}

// Stops at the first bad tap area and returns those read before it. Callers must look at
// fields.error(), since the short list by itself looks like a normal one. An empty array is
// accepted; a missing one is a failure.
QList<HTMLHotspot> decodeHotspots(Fields& fields) {
    QList<HTMLHotspot> hotspots;
    const auto array = fields.array(QStringLiteral("hotspots"), true);
    if (!array) return hotspots;
    for (qsizetype index = 0; index < array->size(); ++index) {
        auto hotspot = readHotspot(array->at(index));
        if (!hotspot) {
            fields.failNested(hotspot.error(), QStringLiteral("hotspots.%1").arg(index));
            return hotspots;
        }
        hotspots.append(*hotspot);
    }
    return hotspots;
}

// None means either no "pixels" or bad ones; the second case is noted in fields, which the caller
// checks at its end.
std::optional<PixelLayout> decodeOptionalPixels(Fields& fields) {
    const auto value = fields.optionalValue(QStringLiteral("pixels"));
    if (!value) return std::nullopt;
    auto layout = decodePixels(*value);
    if (!layout) return fields.failNested(layout.error(), QStringLiteral("pixels")), std::nullopt;
    return *layout;
}

// A look has no "other" of its own, so the nesting ends one level below the entry.
QJsonObject encodeLook(const RenderLook& look) {
    QJsonObject object{{QStringLiteral("imageFile"), look.imageFile},
                       {QStringLiteral("hotspots"), encodeHotspots(look.hotspots)}};
    if (look.frostFile) object.insert(QStringLiteral("frostFile"), *look.frostFile);
    if (look.pixels) object.insert(QStringLiteral("pixels"), encodePixels(*look.pixels));
    return object;
}

Result<RenderLook> decodeLook(const QJsonValue& value) {
    if (!value.isObject()) return failure(document::coding::typeMismatch({}));
    Fields fields(value.toObject());
    RenderLook look;
    look.imageFile = fields.text(QStringLiteral("imageFile"));
    look.hotspots = decodeHotspots(fields);
    look.frostFile = fields.optionalText(QStringLiteral("frostFile"));
    look.pixels = decodeOptionalPixels(fields);
    if (fields.error()) return failure(*fields.error());
    return look;
}

QJsonObject encodeEntry(const RenderEntry& entry) {
    QJsonObject object{{QStringLiteral("date"), entry.date.secondsSince2001()},
                       {QStringLiteral("imageFile"), entry.imageFile},
                       {QStringLiteral("hotspots"), encodeHotspots(entry.hotspots)}};
    if (entry.frostFile) object.insert(QStringLiteral("frostFile"), *entry.frostFile);
    if (entry.appearance) object.insert(QStringLiteral("appearance"), *entry.appearance);
    if (entry.pixels) object.insert(QStringLiteral("pixels"), encodePixels(*entry.pixels));
    if (entry.other) object.insert(QStringLiteral("other"), encodeLook(*entry.other));
    return object;
}

Result<RenderEntry> decodeEntry(const QJsonValue& value) {
    if (!value.isObject()) return failure(document::coding::typeMismatch({}));
    Fields fields(value.toObject());
    RenderEntry entry;
    entry.date = Instant::fromSecondsSince2001(fields.number(QStringLiteral("date")));
    entry.imageFile = fields.text(QStringLiteral("imageFile"));
    entry.hotspots = decodeHotspots(fields);
    entry.frostFile = fields.optionalText(QStringLiteral("frostFile"));
    entry.appearance = fields.optionalText(QStringLiteral("appearance"));
    entry.pixels = decodeOptionalPixels(fields);
    // A bad other look fails the entire entry, and with it the manifest, rather than being
    // dropped.
    if (const auto other = fields.optionalValue(QStringLiteral("other"))) {
        auto look = decodeLook(*other);
        if (look)
            entry.other = *look;
        else
            fields.failNested(look.error(), QStringLiteral("other"));
    }
    if (fields.error()) return failure(*fields.error());
    return entry;
}

}  // namespace

Result<HTMLHotspot> decodeHotspot(const QJsonValue& value) { return readHotspot(value); }

// hashOptional folds each value into seed in place. The defaulted equality compares each field of
// the struct, so hashing only those fields keeps equal tap areas at equal hashes; a field left out
// would merely cause more collisions.
size_t qHash(const HTMLHotspot& hotspot, size_t seed) {
    hashOptional(seed, hotspot.action);
    hashOptional(seed, hotspot.url);
    hashOptional(seed, hotspot.small);
    seed = qHashMulti(seed, hotspot.x, hotspot.y, hotspot.width, hotspot.height);
    hashOptional(seed, hotspot.cornerRadius);
    return seed;
}

size_t qHash(const PixelLayout& layout, size_t seed) {
    return qHashMulti(seed, layout.width, layout.height, layout.bytesPerRow, layout.bitsPerComponent,
                      layout.bitsPerPixel, layout.bitmapInfo, layout.colorSpace);
}

// Goes entry by entry: picture, its frost, then the same pair of the other look. Saving deletes
// the job's pictures whose names are missing from this list, so a new picture field must be added
// here or its file disappears once it is over 30 seconds old. A path shared by several entries
// appears repeatedly.
QStringList RenderManifest::pictureFiles() const {
    QStringList files;
    const auto add = [&](const std::optional<QString>& path) {
        if (path) files << *path;
    };
    for (const RenderEntry& entry : entries) {
        add(entry.imageFile);
        add(entry.frostFile);
        if (entry.other) {
            add(entry.other->imageFile);
            add(entry.other->frostFile);
        }
    }
    return files;
}

QJsonObject encodeRenderManifest(const RenderManifest& manifest) {
    QJsonArray entries;
    for (const RenderEntry& entry : manifest.entries) entries.append(encodeEntry(entry));
    QJsonObject object{{QStringLiteral("width"), manifest.width},
                       {QStringLiteral("height"), manifest.height},
                       {QStringLiteral("scale"), manifest.scale},
                       {QStringLiteral("renderedAt"), manifest.renderedAt.secondsSince2001()},
                       {QStringLiteral("entries"), entries}};
    if (manifest.key) object.insert(QStringLiteral("key"), *manifest.key);
    if (manifest.pageKey) object.insert(QStringLiteral("pageKey"), *manifest.pageKey);
    if (manifest.reads) object.insert(QStringLiteral("reads"), QJsonArray::fromStringList(*manifest.reads));
    if (manifest.complete) object.insert(QStringLiteral("complete"), *manifest.complete);
    if (manifest.seeThrough) object.insert(QStringLiteral("seeThrough"), encodeSeeThroughFills(*manifest.seeThrough));
    return object;
}

Result<RenderManifest> decodeRenderManifest(const QJsonValue& value) {
    if (!value.isObject()) return failure(document::coding::typeMismatch({}));
    Fields fields(value.toObject());
    RenderManifest manifest;
    manifest.width = fields.number(QStringLiteral("width"));
    manifest.height = fields.number(QStringLiteral("height"));
    manifest.scale = fields.number(QStringLiteral("scale"));
    manifest.renderedAt = Instant::fromSecondsSince2001(fields.number(QStringLiteral("renderedAt")));
    manifest.key = fields.optionalText(QStringLiteral("key"));
    manifest.pageKey = fields.optionalText(QStringLiteral("pageKey"));
    // An empty array gives an empty list, which differs from a missing key, where reads stays
    // unset.
    if (const auto reads = fields.array(QStringLiteral("reads"), false)) {
        QStringList texts;
        for (qsizetype index = 0; index < reads->size(); ++index) {
            if (!reads->at(index).isString()) {
                // With a number in second place the error names "reads.1". The texts gathered so
                // far are still assigned but get no further than the error check at the end.
                fields.fail(document::coding::typeMismatch(QStringLiteral("reads.%1").arg(index)));
                break;
            }
            texts << reads->at(index).toString();
        }
        manifest.reads = texts;
    }
    manifest.complete = fields.optionalBoolean(QStringLiteral("complete"));
    if (const auto seeThrough = fields.optionalValue(QStringLiteral("seeThrough"))) {
        auto fills = decodeSeeThroughFills(*seeThrough);
        if (fills)
            manifest.seeThrough = *fills;
        else
            fields.failNested(fills.error(), QStringLiteral("seeThrough"));
    }
    // The key must be there, but an empty array is accepted and gives a manifest without entries.
    if (const auto entries = fields.array(QStringLiteral("entries"), true)) {
        for (qsizetype index = 0; index < entries->size(); ++index) {
            auto entry = decodeEntry(entries->at(index));
            if (!entry) {
                // A missing "x" in the first tap area of the second entry is nested under
                // "hotspots.0" in decodeHotspots and then under "entries.1" here.
                fields.failNested(entry.error(), QStringLiteral("entries.%1").arg(index));
                break;
            }
            manifest.entries.append(*entry);
        }
    }
    // The reads above ran on with defaults after a failure, so returning before this check would
    // hand out a manifest with made-up zeros or missing entries.
    if (fields.error()) return failure(*fields.error());
    return manifest;
}

// RenderManifest::save calls this after the pictures are written and before the manifest file is,
// so a failure here leaves the previous manifest in place.
Result<QByteArray> renderManifestBytes(const RenderManifest& manifest) {
    return JsonWriter::compactEscapingSlashes(encodeRenderManifest(manifest));
}

Result<RenderManifest> renderManifestFromBytes(const QByteArray& bytes) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Well-formed JSON with an array at the top gives the same error as broken text.
    // RenderManifest::load turns either into none.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return failure(Error::decoding(QStringLiteral("The manifest isn’t valid JSON."), {}));
    return decodeRenderManifest(document.object());
}
