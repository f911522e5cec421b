/*
 * Paints a blurred, coloured copy of a shape. The shape is drawn in black into a mask of device
 * pixels, boxBlur softens the mask's alpha, and a picture filled with the colour is cut by that
 * mask and drawn at the offset. The caller paints the control afterwards, so that it covers the
 * shadow.
 */
#include "widget/traykit/style/shadows.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace traykit {

namespace {

// One horizontal and one vertical box pass over the alpha of a premultiplied picture.
void boxBlur(QImage& image, int radius) {
    if (radius < 1) return;
    const int w = image.width();
    const int h = image.height();
    std::vector<int> line(size_t(std::max(w, h)));
    const auto pass = [&](bool horizontal) {
        const int length = horizontal ? w : h;
        const int lines = horizontal ? h : w;
        for (int l = 0; l < lines; ++l) {
            const auto at = [&](int i) -> QRgb& {
                return reinterpret_cast<QRgb*>(image.scanLine(horizontal ? l : i))[horizontal ? i : l];
            };
            // The line is copied first because the loop below overwrites the pixels it still has
            // to subtract.
            for (int i = 0; i < length; ++i) line[size_t(i)] = qAlpha(at(i));
            int sum = 0;
            // Pixels beyond the ends count as zero but the divisor stays the full window, so alpha
            // fades at the edges. With radius 1, the alphas 0, 255, 0 become 85, 85, 85.
            for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < length) ? line[size_t(i)] : 0;
            const int window = 2 * radius + 1;
            for (int i = 0; i < length; ++i) {
                at(i) = qRgba(0, 0, 0, sum / window);
                const int out = i - radius;
                const int in = i + radius + 1;
                if (out >= 0) sum -= line[size_t(out)];
                if (in < length) sum += line[size_t(in)];
            }
        }
    };
    pass(true);
    pass(false);
}

}  // namespace

void paintShadow(QPainter& painter, const QPainterPath& shape, const QColor& color, double radius, QPointF offset) {
    if (color.alpha() == 0 || shape.isEmpty()) return;
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Room for the blur to spread: a radius of 16 gives 33 on each side, while three boxes of 5
    // reach 15 pixels at ratio 1.
    const double margin = std::ceil(radius * 2 + 1);
    const QRectF bounds = shape.boundingRect().adjusted(-margin, -margin, margin, margin);
    QImage mask(QSize(int(std::ceil(bounds.width() * ratio)), int(std::ceil(bounds.height() * ratio))),
                QImage::Format_ARGB32_Premultiplied);
    if (mask.isNull()) return;
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(ratio, ratio);
        p.translate(-bounds.topLeft());
        p.fillPath(shape, Qt::black);
    }
    // Three box passes of a third of the radius come close to a Gaussian of that radius.
    const int box = int(std::lround(radius * ratio / 3.0));
    for (int i = 0; i < 3; ++i) boxBlur(mask, box);
    // Colour the blurred alpha.
    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    // The colour keeps its own alpha here, and DestinationIn then multiplies it by the mask's.
    tinted.fill(color);
    {
        QPainter p(&tinted);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, mask);
    }
    // Set only after the masking, which has to match the two pictures pixel for pixel; from here
    // the picture draws at its logical size.
    tinted.setDevicePixelRatio(ratio);
    painter.drawImage(bounds.topLeft() + offset, tinted);
}

}  // namespace traykit
