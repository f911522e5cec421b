/*
 * Draws one symbol's SVG resource into a square image: the size is checked, the name resolved, the
 * layer's path looked up, and the drawn coverage tinted with the colour. An empty layer path still
 * counts as success and leaves the picture transparent.
 */
#include "platform/symbols/symbol_pictures.h"

#include "platform/symbols/symbol_table.h"

#include <QColor>
#include <QColorSpace>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace symbols {

namespace {

constexpr double largestSide = 8192;

}  // namespace

QImage render(QStringView name, QStringView weight, int layer, double pointSize, double pixelScale,
              const QColor& color) {
    if (layer < 0 || layer > 3)
        return {};
    const double side = std::ceil(pointSize * pixelScale);
    // Has to precede the casts to int below, which are undefined for NaN or huge values.
    if (!std::isfinite(side) || !(side > 0) || side > largestSide || !(pixelScale > 0))
        return {};
    const auto symbol = resolve(name);
    if (!symbol)
        return {};

    QImage image(static_cast<int>(side), static_cast<int>(side), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    image.setColorSpace(QColorSpace::SRgb);

    const QString path = layerPath(*symbol, styleForWeight(weight), layer);
    if (!path.isEmpty()) {
        // The icons paint in currentColor: draw their coverage, then colour it in.
        QSvgRenderer renderer(path);
        if (!renderer.isValid())
            return {};
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, side, side));
        // SourceIn keeps the alpha already drawn and replaces only the colour, so the fill shows
        // just where the icon painted.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    // Set after painting: with a ratio of 2 in place earlier, the painter would use logical units
    // and the side-long rectangle would cover twice the image.
    image.setDevicePixelRatio(pixelScale);
    return image;
}

}  // namespace symbols
