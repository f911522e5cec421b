// The whole-list resize frame and its round handle, faint while idle and bright while dragged;
// `active` runs from 0 (idle) to 1 (dragged) so the change can spring.
#pragma once

#include <QPointF>
#include <QRectF>

class QPainter;

namespace canvas {

// The 34 × 34 box centred on the handle point that takes the handle's presses.
QRectF listHandleBox(QPointF handle);
void paintListResizeMark(QPainter& painter, const QRectF& outline, QPointF handle, double active);

}  // namespace canvas
