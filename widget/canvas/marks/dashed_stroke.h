// A dashed line along the inside of a rounded rectangle's edge, with dashes and gaps in screen
// points whatever the line's width: butt caps, miter joins, miter limit 10.
#pragma once

#include <QRectF>

class QBrush;
class QPainter;

namespace canvas {

void strokeDashedInside(QPainter& painter, const QRectF& rect, double radius, double width, double dash, double gap,
                        const QBrush& brush);

}  // namespace canvas
