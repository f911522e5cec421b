/*
 * Decodes pictures only through allow-listed formats: the content is sniffed first, then a reader
 * is tied to that answer.
 */
#include "platform/foundation/image_formats.h"

#include <QBuffer>
#include <QImageReader>
#include <QList>

bool isReadableImageFormat(const QByteArray& format) {
    static const QList<QByteArray> formats{"png", "jpeg", "jpg", "gif", "bmp", "webp", "tiff", "tif", "ico"};
    return formats.contains(format.toLower());
}

std::unique_ptr<QImageReader> pinnedImageReader(QBuffer& buffer) {
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (!isReadableImageFormat(format)) return nullptr;
    // Decoding has to start at the first byte, wherever detection left the position.
    buffer.seek(0);
    auto reader = std::make_unique<QImageReader>(&buffer, format);
    // Without this the reader could sniff again and pick another plugin.
    reader->setDecideFormatFromContent(false);
    return reader;
}

std::optional<QImage> readFirstImageFrame(const QByteArray& bytes) {
    if (bytes.isEmpty()) return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    // Declared after the buffer, so it is destroyed before the device it reads.
    const std::unique_ptr<QImageReader> reader = pinnedImageReader(buffer);
    if (!reader) return std::nullopt;
    reader->setAutoTransform(false);
    QImage image = reader->read();
    if (image.isNull()) return std::nullopt;
    return image;
}
