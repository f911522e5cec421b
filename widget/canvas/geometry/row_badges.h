// Where a list row's number badge goes: in the free margin outside the picture next to the
// row (9 to 15 points across), else in empty space inside the row (at most 11), else nowhere.
#pragma once

#include "widget/canvas/geometry/picture_rooms.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace canvas {

struct RowBadge {
    // Canvas points from the picture's top-left corner.
    QPointF centre;
    double diameter = 0;

    QRectF rect() const { return {centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter}; }
    friend bool operator==(const RowBadge&, const RowBadge&) = default;
};

// `parts` and `row` in widget points; `widget` is the widget's size; `horizontal` for rows
// side by side.
std::optional<RowBadge> rowBadgePlacement(const QList<QRectF>& parts, bool horizontal, const QRectF& row,
                                          QSizeF widget, double scale, const PictureRooms& rooms);

}  // namespace canvas
