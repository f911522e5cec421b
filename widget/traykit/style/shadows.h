// Drop shadows and glows of painted controls: the shape filled with a colour, blurred by a
// radius and moved by an offset, drawn under the control.
#pragma once

#include <QColor>
#include <QPointF>

class QPainter;
class QPainterPath;

namespace traykit {

// Nothing is drawn for a transparent colour.
void paintShadow(QPainter& painter, const QPainterPath& shape, const QColor& color, double radius,
                 QPointF offset = {});

}  // namespace traykit
