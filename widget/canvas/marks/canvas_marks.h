// The small marks drawn over the picture (canvas points, picture coordinates): corner dots and
// the resize knob, tap marker dots, the hover ring, the snap guides with their pill, the moving
// piece over its hole, and the cut of a piece from the preview picture.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace canvas {

void paintCornerDot(QPainter& painter, QPointF centre);
void paintResizeKnob(QPainter& painter, QPointF centre);
// The 9-point dot in its rectangle (`tapMarkerRect`).
void paintTapMarkerDot(QPainter& painter, const QRectF& rect);
// The ring 3 points outside a target (`ringRect`).
void paintHoverRing(QPainter& painter, const QRectF& ring);

inline const QString kSnappedText = QStringLiteral("Snapped to the middle");
// The pink centre lines of the snapped axes, overhanging by 10, and the pill 24 above the
// picture; `points` is the widget's size.
void paintSnapGuides(QPainter& painter, QSizeF points, double scale, bool snapX, bool snapY);
// The pill's rectangle for a picture of that drawn width.
QRectF snapPillRect(double drawnWidth);

// The hole over the old place and the piece at its new one, both in canvas points.
void paintMovingPiece(QPainter& painter, const QRectF& hole, const QImage& piece, const QRectF& at, bool shadow,
                      const QColor& windowBackground);

// The part of the picture under a widget-point rectangle as a picture of the rectangle's
// point size; none when nothing can be cut.
std::optional<QImage> cropPiece(const QImage& image, const QRectF& rect);

}  // namespace canvas
