// The painted group marks (canvas points, picture coordinates): dashed outlines 2 points outside
// a selected group's children, the thin outline 5 points outside the enclosing group, the
// landing group's tinted frame with its "Lands inside" pill, and where a tag placed at a corner
// or beside the picture's leading edge sits.
#pragma once

#include "widget/canvas/geometry/tag_place.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace canvas {

inline const QString kLandsInsideText = QStringLiteral("Lands inside");

// Frames in widget points.
void paintChildOutline(QPainter& painter, const QRectF& frame, double scale);
void paintEnclosingGroup(QPainter& painter, const QRectF& frame, double scale);
void paintGroupLanding(QPainter& painter, const QRectF& frame, double scale);
// The pill hanging 9 points below the landing frame's bottom-leading corner, 8 points in.
QRectF landsInsidePillRect(const QRectF& frame, double scale);

// A tag of that size at the place on an outline (canvas points), shifted down by `dy`: 8 in from
// the corner and 9 over the edge, or with its trailing edge 3 points left of the picture,
// centred on the outline.
QRectF placedTagRect(const QRectF& outline, TagPlace place, QSizeF size, double dy = 0);

}  // namespace canvas
