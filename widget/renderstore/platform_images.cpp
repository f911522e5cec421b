/*
 * Creates, encodes and reads bitmaps and splits colours into components. The three bitmap makers
 * differ only in the drawing callback they pass to `drawBitmap`, which sizes the bitmap through
 * `pixelLength`, prepares it and runs the callback in point coordinates. `hsbaComponents` builds
 * on `rgbaComponents`, so both agree on what an invalid colour is. The functions keep no state
 * between calls.
 */
#include "widget/renderstore/platform_images.h"

#include "platform/foundation/image_formats.h"
#include "platform/foundation/numbers.h"
#include "widget/renderstore/png_writer.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Platform {

namespace {

std::optional<QByteArray> encode(const QImage& image, const char* format, int quality) {
    if (image.isNull()) return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return std::nullopt;
    QImageWriter writer(&buffer, format);
    // A negative quality leaves the writer's default in place.
    if (quality >= 0) writer.setQuality(quality);
    if (!writer.write(image)) return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<QByteArray> pngData(const QImage& image) { return fastPNGData(image); }

std::optional<QByteArray> jpegData(const QImage& image, double compressionFactor) {
    // `std::clamp` would let NaN through, so it is replaced by full quality first. A factor of
    // 0.85 becomes quality 85.
    const double factor = std::clamp(std::isnan(compressionFactor) ? 1.0 : compressionFactor, 0.0, 1.0);
    QImage opaque = image;
    // JPEG has no alpha: what is transparent lies on black, as a premultiplied bitmap shows it.
    if (!image.isNull() && image.hasAlphaChannel()) opaque = image.convertToFormat(QImage::Format_RGB32);
    return encode(opaque, "jpeg", int(roundHalfAway(factor * 100)));
}

std::optional<QImage> imageFromData(const QByteArray& data, double scale) {
    auto image = readFirstImageFrame(data);
    if (!image) return std::nullopt;
    // NaN is replaced before the comparison, and the lower limit keeps the ratio above zero, since
    // sizes in points are divided by it.
    image->setDevicePixelRatio(std::max(std::isnan(scale) ? 0.01 : scale, 0.01));
    return image;
}

std::optional<RGBA> rgbaComponents(const QColor& color) {
    if (!color.isValid()) return std::nullopt;
    // The 16-bit components divided in double arithmetic.
    const QColor rgb = color.spec() == QColor::ExtendedRgb ? color : color.toRgb();
    // Extended colours keep their floating-point components, which may lie outside 0 to 1; the
    // 16-bit path below could not hold those.
    if (rgb.spec() == QColor::ExtendedRgb)
        return RGBA{double(rgb.redF()), double(rgb.greenF()), double(rgb.blueF()), double(rgb.alphaF())};
    const QRgba64 value = rgb.rgba64();
    return RGBA{value.red() / 65535.0, value.green() / 65535.0, value.blue() / 65535.0, value.alpha() / 65535.0};
}

std::optional<HSBA> hsbaComponents(const QColor& color) {
    const auto rgba = rgbaComponents(color);
    if (!rgba) return std::nullopt;
    const double maximum = std::max({rgba->red, rgba->green, rgba->blue});
    const double minimum = std::min({rgba->red, rgba->green, rgba->blue});
    const double delta = maximum - minimum;
    double hue = 0;
    // Grey has no difference between its components, so the hue stays 0 and the divisions by
    // `delta` are skipped.
    if (delta > 0) {
        if (maximum == rgba->red)
            hue = std::fmod((rgba->green - rgba->blue) / delta, 6.0);
        else if (maximum == rgba->green)
            hue = (rgba->blue - rgba->red) / delta + 2.0;
        else
            hue = (rgba->red - rgba->green) / delta + 4.0;
        hue /= 6.0;
        // Reds leaning to blue come out negative and are wrapped round: red 1, green 0, blue 0.5
        // gives -0.5 ÷ 6, about -0.083, and so 0.917.
        if (hue < 0) hue += 1.0;
    }
    // Black has a maximum of 0, and the check avoids dividing by it.
    const double saturation = maximum > 0 ? delta / maximum : 0;
    return HSBA{hue, saturation, maximum, rgba->alpha};
}

int pixelLength(double points, double scale) {
    const double pixels = roundHalfAway(points * scale);
    // Written as a negation so that NaN also ends up as 1, along with zero and negative lengths.
    if (!(pixels >= 1)) return 1;
    // Converting a double beyond the range of `int` is undefined, so the length is capped first.
    // In the ordinary case 10.5 points at scale 3 are 31.5 pixels, rounded to 32.
    if (pixels > double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return int(pixels);
}

QImage drawBitmap(bool opaque, QSizeF pointSize, double scale, const std::function<void(QPainter&)>& draw) {
    const int width = pixelLength(pointSize.width(), scale);
    const int height = pixelLength(pointSize.height(), scale);
    QImage bitmap(width, height, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull()) return {};
    // A fresh bitmap is all zero bytes: transparent, or black when opaque.
    bitmap.fill(opaque ? QColor(Qt::black) : QColor(Qt::transparent));
    bitmap.setColorSpace(QColorSpace(QColorSpace::SRgb));
    // The ratio must be set before the painter is created, since it makes the painter's units
    // points. An unusable scale leaves the ratio at 1.
    if (std::isfinite(scale) && scale > 0) bitmap.setDevicePixelRatio(scale);
    {
        // The inner block ends the painter before the bitmap is returned, so no painter is still
        // active on it.
        QPainter painter(&bitmap);
        if (!painter.isActive()) return {};
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
    }
    return bitmap;
}

QImage rasterizeImage(bool opaque, const QImage& image, QSizeF pointSize, double scale, QSizeF drawSize) {
    return drawBitmap(opaque, pointSize, scale, [&](QPainter& painter) {
        // A draw size of 99.2 × 50 fills 100 × 50 points, avoiding a partly covered last column.
        // The source rectangle is in the image's own pixels, so the whole image is used whatever
        // its device pixel ratio.
        const QRectF target(0, 0, std::ceil(drawSize.width()), std::ceil(drawSize.height()));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(target, image, QRectF(QPointF(0, 0), QSizeF(image.size())));
    });
}

QImage solidColorImage(bool opaque, QSizeF pointSize, double scale) {
    return drawBitmap(opaque, pointSize, scale, [](QPainter& painter) {
        // On a bitmap smaller than 8 points the fill is clipped; on a larger one the rest stays
        // black or transparent.
        painter.fillRect(QRectF(0, 0, 8, 8), QColor::fromRgbF(0.55f, 0.55f, 0.55f, 1.0f));
    });
}

QImage drawIntoBitmap(bool opaque, const QImage& picture, QSizeF pictureSize, double scale) {
    return drawBitmap(opaque, pictureSize, scale, [&](QPainter& painter) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // The target is not rounded up here, so with a fractional size the picture may cover its
        // last pixels only partly.
        painter.drawImage(QRectF(QPointF(0, 0), pictureSize), picture, QRectF(QPointF(0, 0), QSizeF(picture.size())));
    });
}

Work Work::begin(const QString&) { return Work{}; }

void Work::end() { activity.reset(); }

}  // namespace Platform
