/*
 * Renames embedded pictures by content in two passes: the first derives a map from old to new ids,
 * the second applies it to the document's encoded JSON. Working on the JSON reaches references at
 * any depth without knowing each model type. The result is then decoded again, and picture names
 * are carried over from the input.
 */
#include "widget/document/queries/content_named_photos.h"

#include "platform/foundation/base64.h"
#include "platform/foundation/hashes.h"
#include "widget/document/coding/document_reader.h"
#include "widget/document/coding/document_writer.h"
#include "widget/document/model/visual_widget_document.h"

#include <QJsonArray>
#include <QJsonObject>

namespace document {

VisualWidgetDocument rewritePhotoReferences(const VisualWidgetDocument& document) {
    QMap<QString, QString> ids;
    bool changes = false;
    for (auto it = document.photos.cbegin(); it != document.photos.cend(); ++it) {
        // In "data:image/png;base64,AAAA" the comma is at index 21, so decoding starts at 22.
        const qsizetype comma = it.value().indexOf(QLatin1Char(','));
        if (comma < 0) continue;
        const std::optional<QByteArray> bytes = strictBase64Decode(QStringView(it.value()).mid(comma + 1));
        if (!bytes) continue;
        const QString id = shortHash(*bytes);
        // Pictures with equal bytes get the same id, so several old keys may map to one.
        ids.insert(it.key(), id);
        changes = changes || id != it.key();
    }
    if (!changes) return document;
    const QJsonValue rewritten = rewritePhotoIDsInJSON(QJsonValue(encodeDocument(document)), ids);
    Result<VisualWidgetDocument> decoded = decodeDocument(rewritten);
    if (!decoded) return document;
    // Names are kept by photo id, and the reader drops names of ids it does not hold: carry them.
    for (auto it = document.photoNames.cbegin(); it != document.photoNames.cend(); ++it) {
        // Photos that got no new id keep their old key.
        const QString id = ids.value(it.key(), it.key());
        // When photos merge, a name already present stays; otherwise the first in key order wins.
        if (decoded->photos.contains(id) && !decoded->photoNames.contains(id)) decoded->photoNames.insert(id, it.value());
    }
    return std::move(*decoded);
}

QJsonValue rewritePhotoIDsInJSON(const QJsonValue& value, const QMap<QString, QString>& ids) {
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue& element : value.toArray()) array.append(rewritePhotoIDsInJSON(element, ids));
        return array;
    }
    if (!value.isObject()) return value;
    const QJsonObject object = value.toObject();
    QJsonObject rewritten;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it.key() == QLatin1String("photo") && it.value().isString()) {
            rewritten.insert(it.key(), ids.value(it.value().toString(), it.value().toString()));
        } else if (it.key() == QLatin1String("photos") && it.value().isObject()) {
            const QJsonObject photos = it.value().toObject();
            QJsonObject renamed;
            // Keys mapped to the same id collapse into one member, and the later insert replaces
            // the earlier value.
            for (auto photo = photos.constBegin(); photo != photos.constEnd(); ++photo)
                renamed.insert(ids.value(photo.key(), photo.key()), photo.value());
            rewritten.insert(it.key(), renamed);
        } else {
            rewritten.insert(it.key(), rewritePhotoIDsInJSON(it.value(), ids));
        }
    }
    return rewritten;
}

}  // namespace document
