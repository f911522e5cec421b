// The shapes and text fitting that the painted controls share: rounded rectangles and capsules,
// borders laid inside an edge, and text that shrinks to a least scale before it is cut.
#pragma once

#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QBrush;
class QPainter;

namespace traykit {

QPainterPath roundedPath(const QRectF& rect, double radius);
// Corner radius half the shorter side: a capsule, or a circle in a square.
QPainterPath capsulePath(const QRectF& rect);
// A border `width` wide inside the rounded rectangle's edge (radius < 0: a capsule).
void strokeInside(QPainter& painter, const QRectF& rect, double radius, double width, const QBrush& brush);

// The font shrunk until the text fits the width, but not below `minimumScale` of its size.
QFont fittedFont(const QFont& font, const QString& text, double width, double minimumScale);
// One line of text in the rectangle: shrunk to fit (down to `minimumScale`), then elided.
void drawFittedLine(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                    double minimumScale, Qt::Alignment alignment = Qt::AlignCenter);

}  // namespace traykit
