#include "widget/document/queries/embedded_pictures.h"

#include "platform/foundation/hashes.h"
#include "widget/document/tree/layer_walks.h"
#include "widget/document/model/visual_widget_document.h"

#include <QList>

namespace document {

namespace {

bool isBase64Character(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/';
}

// Standard alphabet, padded to a multiple of four, "=" only as the last one or two characters.
bool isStrictBase64(QStringView text) {
    if (text.isEmpty() || text.size() % 4 != 0)
        return false;
    qsizetype padding = 0;
    if (text.endsWith(QLatin1String("==")))
        padding = 2;
    else if (text.endsWith(QLatin1Char('=')))
        padding = 1;
    for (qsizetype index = 0; index < text.size() - padding; ++index) {
        if (!isBase64Character(text.at(index)))
            return false;
    }
    return true;
}

}  // namespace

std::optional<QByteArray> pictureBytes(const QString& dataURL) {
    for (const char* prefix : {kJPEGDataURLPrefix, kPNGDataURLPrefix, kSVGDataURLPrefix}) {
        const QLatin1String start(prefix);
        if (!dataURL.startsWith(start))
            continue;
        const QStringView payload = QStringView(dataURL).mid(start.size());
        if (!isStrictBase64(payload))
            return std::nullopt;
        QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
            payload.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.isEmpty())
            return std::nullopt;
        return decoded.decoded;
    }
    return std::nullopt;
}

std::optional<QString> storePictureDataURL(VisualWidgetDocument& document, const QString& dataURL) {
    const std::optional<QByteArray> bytes = pictureBytes(dataURL);
    if (!bytes)
        return std::nullopt;
    const QString key = shortHash(*bytes);
    if (!document.photos.contains(key)) {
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
    if (newKey && *newKey == oldKey)
        return;
    replacePhotoKeyInLayers(document.layers, oldKey, newKey);
    if (newKey && !document.photoNames.isEmpty() && !document.photoNames.contains(*newKey) &&
        document.photoNames.contains(oldKey))
        document.photoNames.insert(*newKey, document.photoNames.value(oldKey));
    document.photos.remove(oldKey);
    document.photoNames.remove(oldKey);
}

}  // namespace document
