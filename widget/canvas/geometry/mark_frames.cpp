/*
 * Scales widget rectangles to canvas points and grows them into the frames and badge boxes that
 * other marks are built on.
 */
#include "widget/canvas/geometry/mark_frames.h"

#include <algorithm>

namespace canvas {

QRectF scaledOutset(const QRectF& rect, double scale, double margin) {
    return {rect.x() * scale - margin, rect.y() * scale - margin, rect.width() * scale + 2 * margin,
            rect.height() * scale + 2 * margin};
}

// The origin stays put, so the minimum size extends a small badge right and down: 30 × 10 at scale
// 1 becomes 44 × 18.
QRectF landingBadgeRect(const QRectF& rect, double scale) {
    return {rect.x() * scale, rect.y() * scale, std::max(44.0, rect.width() * scale),
            std::max(18.0, rect.height() * scale)};
}

QRectF pickedFrame(const QRectF& rect, double scale) { return scaledOutset(rect, scale, 4); }

QRectF pickedBadgeBox(const QRectF& frame) { return {frame.x() - 7, frame.y() - 7, 18, 18}; }

}  // namespace canvas
