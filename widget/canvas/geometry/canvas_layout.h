// Where the widget picture sits in the canvas: the fit factor, the canvas scale, the drawn
// size, the lift above the centre, the four rooms around the picture and its corner radius.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace canvas {

struct CanvasLayout {
    // W × H, the canvas area.
    QSizeF area;
    // The widget's size in widget points.
    QSizeF points;
    // The fit factor f and the canvas scale s = f × zoom.
    double fit = 1;
    double scale = 1;
    // D = points × s.
    QSizeF drawn;
    // L: how far the picture sits above the area's centre.
    double lift = 0;
    // The picture's top-left corner in the area; (room left, room above).
    QPointF origin;
    double roomAbove = 0;
    double roomLeft = 0;
    double roomBelow = 0;
    double roomRight = 0;
    // R, in canvas points.
    double radius = 0;

    QRectF pictureRect() const { return {origin, drawn}; }
    // A rectangle in widget points brought into the area.
    QRectF toArea(const QRectF& widgetRect) const;
    // A point of the area in picture coordinates (canvas points from the picture's corner).
    QPointF toPicture(QPointF areaPoint) const { return areaPoint - origin; }
};

// A rectangle the page reported that can be drawn: finite, with no negative side.
bool isDrawable(const QRectF& rect);

// The factor before zoom: never below 0.3, the widget's own size when it fits, a small widget
// enlarged at most to `upscale` and only to 62 % of the room.
double fitFactor(QSizeF area, double footer, QSizeF points, double upscale);
// 14 % of the shorter side, at most 22 widget points, times the scale.
double pictureRadius(QSizeF points, double scale);
// None for a size, area, zoom or pan that is not finite, or points not above 0.
std::optional<CanvasLayout> canvasLayout(QSizeF area, double footer, double upscale, QSizeF points, double zoom,
                                         QPointF pan);

}  // namespace canvas
