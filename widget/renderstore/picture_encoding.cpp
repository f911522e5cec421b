/*
 * Turns a picture into bytes for storage, either its own pixels with a layout or PNG.
 * `pictureBytes` makes that choice, and the two coroutines lead to it through `startEncoding`,
 * which runs it on a worker thread. The picture is handed along by value, so the worker holds its
 * own image object.
 */
#include "widget/renderstore/picture_encoding.h"

#include "widget/renderstore/platform_images.h"

#include <QColorSpace>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

namespace {

// Bitmap-info flags of the two bitmap formats, as the manifest records them: 32-bit little
// endian with the skipped (opaque) or premultiplied alpha byte first in ARGB order.
constexpr quint32 opaqueBitmapInfo = 8198;
constexpr quint32 premultipliedBitmapInfo = 8194;

std::optional<EncodedPicture> rawPictureBytes(const QImage& picture) {
    if (picture.isNull()) return std::nullopt;
    quint32 info = 0;
    if (picture.format() == QImage::Format_RGB32)
        info = opaqueBitmapInfo;
    else if (picture.format() == QImage::Format_ARGB32_Premultiplied)
        info = premultipliedBitmapInfo;
    else
        return std::nullopt;
    const QColorSpace space = picture.colorSpace();
    // The layout identifies the colour space by its description alone, so without one the raw
    // pixels could not be interpreted later.
    if (!space.isValid() || space.description().isEmpty()) return std::nullopt;
    // Copies the pixels, row padding included, so the result outlives the picture; the layout's
    // bytes per line tell a reader how to step over the padding.
    const QByteArray bytes(reinterpret_cast<const char*>(picture.constBits()), qsizetype(picture.sizeInBytes()));
    if (bytes.size() < qsizetype(picture.bytesPerLine()) * picture.height()) return std::nullopt;
    return EncodedPicture{bytes, PixelLayout{picture.width(), picture.height(), picture.bytesPerLine(), 8,
                                             picture.depth(), info, space.description()}};
}

// A plain function: a lambda capturing a coroutine's parameters breaks under g++ 12.
QFuture<std::optional<EncodedPicture>> startEncoding(QImage picture, bool rawPixels) {
    return QtConcurrent::run([picture = std::move(picture), rawPixels] { return pictureBytes(picture, rawPixels); });
}

}  // namespace

std::optional<EncodedPicture> pictureBytes(const QImage& picture, bool rawPixels) {
    if (rawPixels) {
        // A refusal is not an error: control falls through to PNG, and the missing layout tells
        // the caller which form it got.
        if (auto raw = rawPictureBytes(picture)) return raw;
    }
    auto png = Platform::pngData(picture);
    if (!png) return std::nullopt;
    return EncodedPicture{*png, std::nullopt};
}

QCoro::Task<std::optional<EncodedPicture>> encodePictureInBackground(QImage picture, bool rawPixels) {
    // The future is kept in the coroutine's frame while the worker runs.
    QFuture<std::optional<EncodedPicture>> encoding = startEncoding(std::move(picture), rawPixels);
    co_return co_await encoding;
}

QCoro::Task<std::optional<EncodedPicture>> encodePictureUnlessSkipped(bool skip, QImage picture, bool rawPixels) {
    if (skip) co_return std::nullopt;
    auto encoding = encodePictureInBackground(std::move(picture), rawPixels);
    co_return co_await encoding;
}
