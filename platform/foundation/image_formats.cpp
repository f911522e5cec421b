#include "platform/foundation/image_formats.h"

#include <QBuffer>
#include <QImageReader>
#include <QList>

bool isReadableImageFormat(const QByteArray& format) {
    static const QList<QByteArray> formats{"png", "jpeg", "jpg", "gif", "bmp", "webp", "tiff", "tif", "ico"};
    return formats.contains(format.toLower());
}

std::optional<QImage> readFirstImageFrame(const QByteArray& bytes) {
    if (bytes.isEmpty()) return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    // The format comes from the content alone, then the reader is pinned to it so that no
    // other plugin gets the bytes.
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (!isReadableImageFormat(format)) return std::nullopt;
    buffer.seek(0);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return image;
}
