/*
 * Turns data URLs and SVG text into entries of `document.photos`, and moves references from one
 * key to another. Both storing functions hash the picture's decoded bytes, so the key follows the
 * content and not the way the URL was written. `replacePhotoKey` rewires the layers first and
 * drops the old entries last.
 */
#include "widget/document/queries/embedded_pictures.h"

#include "platform/foundation/base64.h"
#include "platform/foundation/hashes.h"
#include "widget/document/tree/layer_walks.h"
#include "widget/document/model/visual_widget_document.h"

#include <QList>

namespace document {

std::optional<QByteArray> pictureBytes(const QString& dataURL) {
    for (const char* prefix : {kJPEGDataURLPrefix, kPNGDataURLPrefix, kSVGDataURLPrefix}) {
        const QLatin1String start(prefix);
        if (!dataURL.startsWith(start))
            continue;
        const QStringView payload = QStringView(dataURL).mid(start.size());
        std::optional<QByteArray> decoded = strictBase64Decode(payload);
        if (!decoded || decoded->isEmpty())
            return std::nullopt;
        return decoded;
    }
    return std::nullopt;
}

std::optional<QString> storePictureDataURL(VisualWidgetDocument& document, const QString& dataURL) {
    const std::optional<QByteArray> bytes = pictureBytes(dataURL);
    if (!bytes)
        return std::nullopt;
    const QString key = shortHash(*bytes);
    if (!document.photos.contains(key)) {
        // The stored URL is encoded afresh from the decoded bytes, behind the prefix it came with.
        // `pictureBytes` has already matched a prefix ending in a comma, so the search for the
        // first comma succeeds.
        const QString prefix = dataURL.left(dataURL.indexOf(QLatin1Char(',')) + 1);
        document.photos.insert(key, prefix + QString::fromLatin1(bytes->toBase64()));
    }
    return key;
}

QString svgDataURL(VisualWidgetDocument& document, const QString& svgText) {
    const QByteArray bytes = svgText.toUtf8();
    const QString key = shortHash(bytes);
    document.photos.insert(key, QLatin1String(kSVGDataURLPrefix) + QString::fromLatin1(bytes.toBase64()));
    return key;
}

void replacePhotoKey(VisualWidgetDocument& document, const QString& oldKey, const std::optional<QString>& newKey) {
    // Without this return the removals below would delete a picture and name that are still in
    // use.
    if (newKey && *newKey == oldKey)
        return;
    replacePhotoKeyInLayers(document.layers, oldKey, newKey);
    // This must run before the removals, since the name is read from the old entry.
    if (newKey && !document.photoNames.isEmpty() && !document.photoNames.contains(*newKey) &&
        document.photoNames.contains(oldKey))
        document.photoNames.insert(*newKey, document.photoNames.value(oldKey));
    document.photos.remove(oldKey);
    document.photoNames.remove(oldKey);
}

}  // namespace document
