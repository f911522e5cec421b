/*
 * Draws the whole-list frame and its handle as a blend of two looks, idle and dragged. Every
 * varying size, width and opacity passes through `between` with the same `active`, so they change
 * in step. The box for presses stays 34 points wide, well beyond the drawn circle of 11 to 15.
 */
#include "widget/canvas/marks/list_resize_mark.h"

#include "widget/canvas/marks/cached_shadow.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/shapes.h"

#include <QBrush>
#include <QPainter>
#include <QPainterPath>

namespace canvas {

using traykit::EditorTheme;

namespace {

// Nothing is clamped, so an `active` beyond 1 overshoots: 1.1 makes the handle 15.4 points wide.
double between(double idle, double dragged, double active) { return idle + (dragged - idle) * active; }

}  // namespace

QRectF listHandleBox(QPointF handle) { return {handle.x() - 17, handle.y() - 17, 34, 34}; }

void paintListResizeMark(QPainter& painter, const QRectF& outline, QPointF handle, double active) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Read once, so the handle's opacity below builds on the caller's value and not on the frame's
    // already reduced one.
    const double opacity = painter.opacity();
    painter.setOpacity(opacity * between(0.35, 0.9, active));
    traykit::strokeInside(painter, outline, 11, between(1, 1.5, active), QBrush(EditorTheme::accentGradient()));

    painter.setOpacity(opacity * between(0.55, 1, active));
    const double d = between(11, 15, active);
    const QRectF circle(handle.x() - d / 2, handle.y() - d / 2, d, d);
    QPainterPath shape;
    shape.addEllipse(circle);
    paintCachedShadow(painter, QStringLiteral("list handle"), shape, EditorTheme::accentPinkAt(between(0.4, 0.9, active)),
                      between(3, 5, active));
    painter.fillPath(shape, QBrush(EditorTheme::accentGradient()));
    traykit::strokeInside(painter, circle, -1, between(1.5, 2, active), QBrush(Qt::white));
    painter.restore();
}

}  // namespace canvas
