/*
 * Computes where the widget picture sits in the canvas and how large it is drawn. `canvasLayout`
 * checks its input, takes the factor from `fitFactor`, multiplies in the zoom and derives the
 * size, rooms and radius from it. `toArea` applies the same origin and scale to rectangles in
 * widget points.
 */
#include "widget/canvas/geometry/canvas_layout.h"

#include <algorithm>
#include <cmath>

namespace canvas {

namespace {

bool finite(double value) { return std::isfinite(value); }

}  // namespace

QRectF CanvasLayout::toArea(const QRectF& r) const {
    return {origin.x() + r.x() * scale, origin.y() + r.y() * scale, r.width() * scale, r.height() * scale};
}

bool isDrawable(const QRectF& r) {
    return finite(r.x()) && finite(r.y()) && finite(r.width()) && finite(r.height()) && r.width() >= 0 &&
           r.height() >= 0;
}

double fitFactor(QSizeF area, double footer, QSizeF points, double upscale) {
    const double available = area.width() - 24;
    const double availableHeight = area.height() - 34 - footer;
    const double fit = std::min(available / points.width(), availableHeight / points.height());
    // An area smaller than the margins makes the fit negative; the lower bound catches that too.
    if (fit < 1) return std::max(0.3, fit);
    // With 400 × 400 available and `upscale` 1.5, a 200 × 200 widget has fit 2 and gets 1.24; a
    // 300 × 300 one would get 0.83 and is raised to 1.
    return std::max(1.0, std::min(upscale, 0.62 * fit));
}

double pictureRadius(QSizeF points, double scale) {
    return std::min(0.14 * std::min(points.width(), points.height()), 22.0) * scale;
}

std::optional<CanvasLayout> canvasLayout(QSizeF area, double footer, double upscale, QSizeF points, double zoom,
                                         QPointF pan) {
    // Also keeps `fitFactor` from dividing by zero.
    if (!finite(points.width()) || !finite(points.height()) || points.width() <= 0 || points.height() <= 0)
        return std::nullopt;
    if (!finite(area.width()) || !finite(area.height()) || !finite(footer) || !finite(upscale) || !finite(zoom) ||
        zoom <= 0 || !finite(pan.x()) || !finite(pan.y()))
        return std::nullopt;
    CanvasLayout layout;
    layout.area = area;
    layout.points = points;
    layout.fit = fitFactor(area, footer, points, upscale);
    layout.scale = layout.fit * zoom;
    layout.drawn = points * layout.scale;
    layout.lift = footer * 0.5 + 8;
    const double w = area.width();
    const double h = area.height();
    const QSizeF d = layout.drawn;
    // Lift and pan cancel between above and below. For height 434, drawn height 248, no footer and
    // no pan, the lift is 8 and the rooms are 85 and 71. A picture larger than the area gives
    // negative rooms.
    layout.roomAbove = (h - d.height()) * 0.5 - layout.lift + pan.y();
    layout.roomLeft = (w - d.width()) * 0.5 + pan.x();
    layout.roomBelow = (h - d.height()) * 0.5 + layout.lift - pan.y() - 30 - footer;
    layout.roomRight = (w - d.width()) * 0.5 - pan.x();
    layout.origin = QPointF(layout.roomLeft, layout.roomAbove);
    layout.radius = pictureRadius(points, layout.scale);
    return layout;
}

}  // namespace canvas
