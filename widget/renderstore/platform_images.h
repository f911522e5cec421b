// Image and colour utilities every bitmap of the system goes through. Bitmaps are QImages in
// one of two formats, sRGB, with the device pixel ratio set to their scale: opaque ones are
// Format_RGB32 (no alpha), all others Format_ARGB32_Premultiplied. Nothing here throws or logs:
// failures answer none or a null image.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

namespace Platform {

struct RGBA {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;
    friend bool operator==(const RGBA&, const RGBA&) = default;
};

struct HSBA {
    double hue = 0;
    double saturation = 0;
    double brightness = 0;
    double alpha = 0;
    friend bool operator==(const HSBA&, const HSBA&) = default;
};

// PNG data of the image, or none (null image, encoder failure).
std::optional<QByteArray> pngData(const QImage& image);
// JPEG data at a compression factor from 0 to 1, or none.
std::optional<QByteArray> jpegData(const QImage& image, double compressionFactor);
// The first frame of the data through the picture-format allow-list, with a device pixel ratio
// of the scale (at least 0.01), so its size in points is pixels ÷ scale.
std::optional<QImage> imageFromData(const QByteArray& data, double scale);

// The sRGB components of a colour, in double arithmetic; none for an invalid colour.
std::optional<RGBA> rgbaComponents(const QColor& color);
// Hue (0 to 1), saturation, brightness and alpha from the sRGB components.
std::optional<HSBA> hsbaComponents(const QColor& color);

// Pixels for points at a scale: rounded half away from zero, at least 1.
int pixelLength(double points, double scale);

// The drawing routine behind the three bitmap makers: a bitmap of the point size at the scale,
// y growing down, the painter working in points. A null image when it cannot be made.
QImage drawBitmap(bool opaque, QSizeF pointSize, double scale, const std::function<void(QPainter&)>& draw);
// The image drawn at (0, 0) in the draw size rounded up to whole points.
QImage rasterizeImage(bool opaque, const QImage& image, QSizeF pointSize, double scale, QSizeF drawSize);
// The top-left 8 × 8 points filled with grey 0.55.
QImage solidColorImage(bool opaque, QSizeF pointSize, double scale);
// The picture drawn over its whole point size.
QImage drawIntoBitmap(bool opaque, const QImage& picture, QSizeF pictureSize, double scale);

// A process activity held while long work runs. Nothing throttles background work here, so
// beginning holds no token and ending has nothing to end.
struct Work {
    std::optional<QString> activity;
    static Work begin(const QString& reason);
    void end();
};

}  // namespace Platform
