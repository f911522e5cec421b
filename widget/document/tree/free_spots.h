// Where a new layer, picture or duplicate goes on the widget: the largest free spot on a grid
// of small cells, a picture's placement centred or stepped away from the previous picture,
// and a duplicate's cascade along one axis. Pure functions of numbers.
#pragma once

#include "widget/document/model/placement.h"

#include <QList>
#include <QRectF>

#include <optional>

namespace document {

// The largest rectangle of the area (points, origin top left) free of the occupied rectangles
// and of a border two cells wide, preferring rectangles the wanted size fits in. None for an
// area under 5 × 5 cells or when the best spot is under 16 × 10 points.
std::optional<QRectF> findFreeSpot(const QList<QRectF>& occupied, double areaWidth, double areaHeight,
                                   double wantedWidth, double wantedHeight, double cell);

// The placement of a new picture of the aspect ratio (width ÷ height): fitted into the target
// when it fits well enough, else centred, else stepped diagonally from the last existing one.
Placement placementForPicture(const std::optional<QRectF>& target, const QList<Placement>& existing, double aspect,
                              double widgetWidth, double widgetHeight);

// A duplicate's position along one axis, all in percent: one step on, or back near the far
// edge, kept inside the margins; rounded to two decimals.
double nextCascadePosition(double position, double step, double size, double margin);

}  // namespace document
