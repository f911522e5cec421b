// Shadows and glows of canvas marks, drawn from a cache: a mark redrawn on every drag step with
// the same shape, colour and radius blurs it once.
#pragma once

#include <QColor>
#include <QPointF>
#include <QString>

class QPainter;
class QPainterPath;

namespace canvas {

// `form` names the shape's outline apart from its position and size (for example "rounded 22").
void paintCachedShadow(QPainter& painter, const QString& form, const QPainterPath& shape, const QColor& color,
                       double radius, QPointF offset = {});

}  // namespace canvas
