/*
 * Holds the arithmetic of dragging: when a press becomes a drag, how a move snaps to the widget's
 * middle, when a drop target has changed and how large a resize is. The functions keep no state,
 * so the caller supplies the start rectangle and the whole translation since then.
 */
#include "widget/canvas/geometry/move_geometry.h"

#include <algorithm>
#include <cmath>

namespace canvas {

bool reachesDragStart(QPointF translation) {
    return std::hypot(translation.x(), translation.y()) >= kDragStartDistance;
}

QRectF grabArea(const QRectF& frame) {
    return frame.adjusted(-kGrabMargin, -kGrabMargin, kGrabMargin, kGrabMargin);
}

// Scale 2 gives 2.5 widget points; the floor of 0.5 caps the result at 10 and avoids dividing by
// zero.
double snapDistance(double scale) { return 5.0 / std::max(0.5, scale); }

MiddleSnap snapToMiddle(const QRectF& start, QPointF translation, QSizeF points, double scale) {
    const QRectF moved = start.translated(translation);
    const double d = snapDistance(scale);
    const QPointF centre(points.width() * 0.5, points.height() * 0.5);
    MiddleSnap snap{translation};
    // The axes are tested separately, so one can snap alone. With the centre line at 80 and the
    // moved centre at 78, scale 1 adds 2 to the translation.
    if (std::abs(moved.center().x() - centre.x()) < d) {
        snap.x = true;
        snap.translation.rx() += centre.x() - moved.center().x();
    }
    if (std::abs(moved.center().y() - centre.y()) < d) {
        snap.y = true;
        snap.translation.ry() += centre.y() - moved.center().y();
    }
    return snap;
}

std::optional<QString> dropKey(const std::optional<VisualEditorModel::Drop>& drop) {
    if (!drop) return std::nullopt;
    if (drop->kind == VisualEditorModel::Drop::Case::out) return QStringLiteral("out");
    return drop->target;
}

bool dropTicks(const std::optional<VisualEditorModel::Drop>& before,
               const std::optional<VisualEditorModel::Drop>& now) {
    // Leaving a target for none does not tick, and neither does a new index within the same
    // target.
    return now && dropKey(before) != dropKey(now);
}

// The floor keeps a drag past the top-left corner from giving a zero or negative size.
QSizeF rawResizeSize(const QRectF& start, QPointF translation) {
    return {std::max(6.0, start.width() + translation.x()), std::max(6.0, start.height() + translation.y())};
}

}  // namespace canvas
