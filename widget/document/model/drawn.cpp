/*
 * Moves a recorded draw into a layer's own coordinates, and works out how far a layer could grow
 * inside its container.
 */
#include "widget/document/model/drawn.h"

#include "platform/foundation/numbers.h"

#include <algorithm>
#include <cmath>

namespace document {

bool isFiniteRect(const QRectF& rect) {
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width()) &&
           std::isfinite(rect.height());
}

Drawn Drawn::rebased(const std::optional<QString>& id) const {
    if (!id) return *this;
    const auto found = frames.constFind(*id);
    if (found == frames.cend()) return *this;
    const QRectF frame = *found;
    // Written as a negated test so that a NaN width or height is refused too, along with zero and
    // negative ones.
    if (!(frame.width() > 0) || !(frame.height() > 0)) return *this;
    Drawn seen = *this;
    seen.widget = frame.size();
    // A layer at (20, 30) shifts everything by (-20, -30): its own frame starts at the origin and
    // a child at (25, 40) lands at (5, 10).
    const QPointF shift = -frame.topLeft();
    for (QRectF& rect : seen.frames) rect.translate(shift);
    for (QRectF& rect : seen.contents) rect.translate(shift);
    return seen;
}

double suggestedGrowPercent(bool horizontal, const QRectF& frame, double containerWidth, double containerHeight) {
    const double size = horizontal ? frame.width() : frame.height();
    const double position = horizontal ? frame.left() : frame.top();
    const double container = horizontal ? containerWidth : containerHeight;
    const double k = horizontal ? 80 : 40;
    const double grown = std::max(1.6 * size, size + k);
    const double margin = std::clamp(position, 8.0, 24.0);
    const double room = container - position - margin;
    // Never less than the present size, even without room. A layer 100 wide at left 10 in a
    // container of 400 has grown 180, margin 10 and room 380, so the target is 180, or 45 percent.
    const double target = std::max(std::min(grown, room), size);
    const double percent = target / std::max(container, 1.0) * 100;
    // A frame or container that is not a number proposes nothing rather than a broken size.
    if (!std::isfinite(percent)) return 0;
    return floorTo(percent, 0.5);
}

}  // namespace document
