/*
 * Supplies the measures of the selection outline in canvas points: the ring, its corner dots, the
 * resize knob and the choices for its tag. Most functions start from the outline that ringRect
 * makes, so its margin of 3 is already in their input. Tag widths are estimated from character
 * counts, not measured from a font.
 */
#include "widget/canvas/geometry/outline_geometry.h"

#include "platform/foundation/text.h"

#include <algorithm>

namespace canvas {

// Tiny frames count as at least 4 before the margin, so the ring is never smaller than 10 × 10.
QRectF ringRect(const QRectF& frame, double scale) {
    return {frame.x() * scale - 3, frame.y() * scale - 3, std::max(4.0, frame.width() * scale) + 6,
            std::max(4.0, frame.height() * scale) + 6};
}

// The bottom-right corner is left out because the knob is centred there.
QList<QPointF> cornerDotCentres(const QRectF& outline) {
    return {outline.topLeft(), outline.topRight(), outline.bottomLeft()};
}

QRectF knobRect(const QRectF& outline) { return {outline.right() - 22, outline.bottom() - 22, 44, 44}; }

QRectF tapMarkerRect(const QRectF& frame, double scale) {
    return {frame.right() * scale - 6, frame.y() * scale - 3, 9, 9};
}

// Undoes the offset in knobRect and then the scale, so (22, 22) in the knob gives the outline's
// corner in widget points.
QPointF knobClickPoint(const QRectF& outline, QPointF inKnob, double scale) {
    return {(outline.right() - 22 + inKnob.x()) / scale, (outline.bottom() - 22 + inKnob.y()) / scale};
}

// Counting graphemes makes an emoji built from several code units count once, which QString's size
// would not.
double estimatedTagWidth(const QString& text) { return double(graphemeCount(text)) * 5.3; }

OutlineTagFlags outlineTagFlags(const QRectF& outline, bool fixed, const QString& fixedText, double roomLeft,
                                bool collides) {
    OutlineTagFlags flags;
    flags.below = outline.y() < 14 || (fixed && collides);
    if (fixed) {
        // For 10 characters the width is 53: the leading place needs 74 of room, and an outline
        // under 93 wide is narrow.
        const double width = estimatedTagWidth(fixedText);
        flags.leading = outline.x() < 12 && roomLeft >= width + 21;
        flags.narrow = width + 40 > outline.width();
    }
    flags.shift = -(outline.x() + 7);
    return flags;
}

}  // namespace canvas
