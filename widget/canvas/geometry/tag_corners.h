// A name tag at one of an outline's four corners, straddling its edge: the candidate rectangles,
// the vertical bounds of the canvas area, and the choice of the first corner that keeps clear of
// the handle points and of drawn content (then of the handles alone, else top-leading).
#pragma once

#include "widget/canvas/geometry/picture_rooms.h"
#include "widget/canvas/geometry/tag_place.h"

#include <QList>
#include <QPointF>
#include <QRectF>

namespace canvas {

// The fixed height of a corner candidate.
inline constexpr double kCornerTagHeight = 14;

// The candidate of that width at a corner: 8 in from the corner, 9 over the top edge or 5
// inside the bottom one. `leading` gives the top-leading candidate.
QRectF cornerTagRect(const QRectF& outline, TagPlace place, double width);

struct TagBounds {
    double top = 0;
    double bottom = 0;
};
// 2 points inside the canvas area above and below a picture of that drawn height.
TagBounds tagBounds(const PictureRooms& rooms, double drawnHeight);

// Some obstacle, shrunk by 1 on every side, overlaps the rectangle.
bool coversObstacle(const QRectF& rect, const QList<QRectF>& obstacles);

TagPlace cornerTagPlace(const QRectF& outline, double width, const QList<QPointF>& handles,
                        const QList<QRectF>& obstacles, TagBounds bounds);

}  // namespace canvas
