/*
 * Strokes a dashed rounded outline that stays within the given rectangle, although a pen is
 * centred on its path. The width must be above zero, because the dash lengths are divided by it.
 */
#include "widget/canvas/marks/dashed_stroke.h"

#include "widget/traykit/style/shapes.h"

#include <QBrush>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace canvas {

void strokeDashedInside(QPainter& painter, const QRectF& rect, double radius, double width, double dash, double gap,
                        const QBrush& brush) {
    // Moving the path in by half the width, and shrinking its radius as much, puts the stroke's
    // outer edge on the rectangle with the asked radius.
    const double half = width / 2;
    const QRectF line = rect.adjusted(half, half, -half, -half);
    if (line.width() <= 0 || line.height() <= 0) return;
    // A pen's dash pattern counts in line widths.
    QPen pen(brush, width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    // At width 1.5, a dash of 4 and a gap of 3 become about 2.67 and 2.
    pen.setDashPattern({dash / width, gap / width});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(traykit::roundedPath(line, std::max(0.0, radius - half)));
    painter.restore();
}

}  // namespace canvas
