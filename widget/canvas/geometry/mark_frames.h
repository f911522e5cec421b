// Frames of the marks drawn around things on the canvas (canvas points, picture coordinates):
// a widget-point rectangle at the scale grown by a margin, the landing badge with its least
// size, and the picked mark with its number badge on the corner.
#pragma once

#include <QRectF>

namespace canvas {

// (r.minX × s − m, r.minY × s − m, r.width × s + 2m, r.height × s + 2m).
QRectF scaledOutset(const QRectF& rect, double scale, double margin);

// From the rectangle's top-leading corner, at least 44 × 18.
QRectF landingBadgeRect(const QRectF& rect, double scale);

// The dashed frame 4 points outside the layer, and the 18-point badge box reaching 7 points
// past its top-leading corner.
QRectF pickedFrame(const QRectF& rect, double scale);
QRectF pickedBadgeBox(const QRectF& frame);

}  // namespace canvas
