/*
 * Chooses which entry of a manifest to show and turns its stored files into images. currentEntry
 * and nextEntryDate tell what is due now and when that changes, lookFor picks the variant for an
 * appearance, and loadPicture reads the file, handing raw pixels to imageFromPixels.
 * composeSeeThrough then joins a picture with a frosted background. The functions share no state,
 * and those that load report failure as an empty result.
 */
#include "widgethost/shown_picture.h"

#include "platform/foundation/peer_ids.h"
#include "platform/foundation/shared_container.h"
#include "widget/renderstore/platform_images.h"

#include <QColorSpace>
#include <QPainter>

namespace ShownPicture {

namespace {

// Bitmap-info flags of the renderer's two raw layouts (32-bit little endian, alpha byte first).
constexpr quint32 opaquePixels = 8198;
constexpr quint32 premultipliedPixels = 8194;
// Caps both sides so that the int casts below fit and the largest accepted layout, 69632 bytes a
// row times 16384 rows, stays within 64 bits.
constexpr qint64 largestSide = 16384;

// Accepts only a plain file name directly in the page's folder: "Renders/<id>/a.png" passes,
// "Renders/<id>/b/a.png" and "Renders/<id>/.." don't. The id is checked first because it becomes
// part of the prefix.
bool isPictureOfPage(const QString& path, const QString& pageID) {
    if (!isValidPageID(pageID)) return false;
    const QString prefix = QStringLiteral("Renders/") + pageID + QLatin1Char('/');
    if (!path.startsWith(prefix)) return false;
    const QString name = path.mid(prefix.size());
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           name != QLatin1String(".") && name != QLatin1String("..");
}

}  // namespace

// Takes the latest entry whose date has come, or the earliest one when all lie ahead. With dates
// 10, 20 and 30, now 25 gives index 1 and now 5 gives index 0; no entries give none. The list
// needn't be sorted, and among equal passed dates the last wins.
std::optional<qsizetype> currentEntry(const RenderManifest& manifest, Instant now) {
    std::optional<qsizetype> latestPassed;
    std::optional<qsizetype> earliest;
    for (qsizetype index = 0; index < manifest.entries.size(); ++index) {
        const double date = manifest.entries.at(index).date.secondsSince1970;
        if (!earliest || date < manifest.entries.at(*earliest).date.secondsSince1970) earliest = index;
        if (date <= now.secondsSince1970 &&
            (!latestPassed || date >= manifest.entries.at(*latestPassed).date.secondsSince1970))
            latestPassed = index;
    }
    return latestPassed ? latestPassed : earliest;
}

std::optional<Instant> nextEntryDate(const RenderManifest& manifest, Instant now) {
    std::optional<Instant> next;
    for (const RenderEntry& entry : manifest.entries) {
        // Strictly later, to match currentEntry: an entry dated exactly now is already current and
        // must not be named as next.
        if (entry.date.secondsSince1970 > now.secondsSince1970 &&
            (!next || entry.date.secondsSince1970 < next->secondsSince1970))
            next = entry.date;
    }
    return next;
}

Look lookFor(const RenderEntry& entry, const QString& appearance) {
    const Look own{entry.imageFile, entry.hotspots, entry.frostFile, entry.pixels};
    // The other look is used only when the entry names an appearance, it differs from the wanted
    // one and another look exists. In all other cases the entry's own look stands.
    if (!entry.appearance || *entry.appearance == appearance || !entry.other) return own;
    return Look{entry.other->imageFile, entry.other->hotspots, entry.other->frostFile, entry.other->pixels};
}

std::optional<QImage> imageFromPixels(const QByteArray& bytes, const PixelLayout& layout) {
    QImage::Format format = QImage::Format_Invalid;
    if (layout.bitmapInfo == opaquePixels)
        format = QImage::Format_RGB32;
    else if (layout.bitmapInfo == premultipliedPixels)
        format = QImage::Format_ARGB32_Premultiplied;
    if (format == QImage::Format_Invalid || layout.bitsPerComponent != 8 || layout.bitsPerPixel != 32) return std::nullopt;
    if (layout.width <= 0 || layout.height <= 0 || layout.width > largestSide || layout.height > largestSide)
        return std::nullopt;
    // Rows may be padded, within a limit: a width of 100 allows 400 to 4496 bytes per row.
    if (layout.bytesPerRow < layout.width * 4 || layout.bytesPerRow > layout.width * 4 + 4096) return std::nullopt;
    // The last row must be there in full, padding included; extra bytes after it are ignored.
    if (qint64(bytes.size()) < layout.bytesPerRow * layout.height) return std::nullopt;
    const QImage view(reinterpret_cast<const uchar*>(bytes.constData()), int(layout.width), int(layout.height),
                      qsizetype(layout.bytesPerRow), format);
    // The view only borrows the caller's bytes, so the result needs a copy with memory of its own.
    QImage image = view.copy();
    if (image.isNull()) return std::nullopt;
    image.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

std::optional<QImage> loadPicture(const QString& pageID, const QString& path, const std::optional<PixelLayout>& pixels) {
    if (!isPictureOfPage(path, pageID)) return std::nullopt;
    const auto root = SharedContainer::root();
    if (!root) return std::nullopt;
    const auto bytes = readFile(*root + QLatin1Char('/') + path);
    if (!bytes) return std::nullopt;
    // A given layout means raw pixels; without one the bytes are decoded as an image file.
    if (pixels) return imageFromPixels(*bytes, *pixels);
    auto image = Platform::imageFromData(*bytes, 1);
    if (!image || image->isNull()) return std::nullopt;
    return image;
}

QImage composeSeeThrough(const QImage& picture, const QImage& frostMask, const QImage& frostedPiece) {
    QImage bitmap(picture.size(), QImage::Format_ARGB32_Premultiplied);
    // An empty picture or a failed allocation gives a null bitmap; the picture is then returned as
    // it came.
    if (bitmap.isNull()) return picture;
    bitmap.fill(Qt::transparent);
    bitmap.setColorSpace(QColorSpace(QColorSpace::SRgb));
    const QRectF box(QPointF(0, 0), QSizeF(picture.size()));
    {
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QImage piece = frostedPiece;
        // The box is counted in the picture's pixels, so each layer is drawn at ratio 1, whatever
        // ratio it came with.
        piece.setDevicePixelRatio(1);
        painter.drawImage(box, piece);
        QImage mask = frostMask;
        mask.setDevicePixelRatio(1);
        // Keeps the frosted piece only as far as the mask is opaque: mask alpha 0 removes it, half
        // leaves half.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(box, mask);
        // Back to normal painting so the picture lies on top; in the previous mode it would only
        // cut the piece further.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        QImage top = picture;
        top.setDevicePixelRatio(1);
        painter.drawImage(box, top);
    }
    return bitmap;
}

}  // namespace ShownPicture
