/*
 * Draws two centre lines and an inset frame with one dashed pen, the frame fainter than the lines.
 * Positions are multiplied by the scale, while pen width and dashes are not.
 */
#include "widget/canvas/marks/guides_overlay.h"

#include "widget/traykit/style/shapes.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace canvas {

// A 170-point square at scale 2 is 340 wide, and its frame starts at 32 and is 276 wide, leaving
// 32 on both sides.
QRectF GuidesOverlay::insetFrame() const {
    const double w = size.width() * scale;
    const double h = size.height() * scale;
    return {16 * scale, 16 * scale, w - 32 * scale, h - 32 * scale};
}

void GuidesOverlay::paint(QPainter& painter) const {
    const double w = size.width() * scale;
    const double h = size.height() * scale;
    QColor guide = QColor::fromRgbF(0.39f, 0.82f, 1.0f);
    QPen pen(guide, 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    // Dashes are given in units of the line width, which is 1.
    pen.setDashPattern({3, 3});
    pen.setDashOffset(0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    guide.setAlphaF(0.75f);
    pen.setColor(guide);
    painter.setPen(pen);
    QPainterPath centre;
    centre.moveTo(w / 2, 0);
    centre.lineTo(w / 2, h);
    centre.moveTo(0, h / 2);
    centre.lineTo(w, h / 2);
    painter.drawPath(centre);
    guide.setAlphaF(0.45f);
    // The painter holds a copy of the pen, so the changed colour has to be set on the pen and the
    // pen on the painter again.
    pen.setColor(guide);
    painter.setPen(pen);
    painter.drawPath(traykit::roundedPath(insetFrame(), insetRadius()));
    painter.restore();
}

}  // namespace canvas
