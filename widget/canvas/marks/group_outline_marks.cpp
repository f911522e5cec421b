/*
 * Scales group frames from widget points to canvas points, grows them by a fixed margin and paints
 * the outlines, the landing tint and its pill there. The functions that return rectangles are
 * separate from the painting, so a caller can place something on the same spot. Margins, radii and
 * line widths are not scaled and look the same at every zoom.
 */
#include "widget/canvas/marks/group_outline_marks.h"

#include "widget/canvas/geometry/mark_frames.h"
#include "widget/canvas/marks/dashed_stroke.h"
#include "widget/canvas/marks/selection_outline.h"
#include "widget/canvas/marks/text_pill.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/shapes.h"

#include <QBrush>
#include <QPainter>

namespace canvas {

using traykit::EditorTheme;

void paintChildOutline(QPainter& painter, const QRectF& frame, double scale) {
    strokeDashedInside(painter, scaledOutset(frame, scale, 2), 5, 1, 3, 2.5, QBrush(EditorTheme::accentPinkAt(0.75)));
}

void paintEnclosingGroup(QPainter& painter, const QRectF& frame, double scale) {
    SelectionOutline outline;
    outline.cornerRadius = 11;
    outline.thin = true;
    paintSelectionOutline(painter, outline, scaledOutset(frame, scale, 5));
}

QRectF landsInsidePillRect(const QRectF& frame, double scale) {
    const QRectF mark = scaledOutset(frame, scale, 6);
    const QSizeF size = textPillSize(kLandsInsideText, smallPillFont(), 6, 2);
    // For a mark whose bottom is at 200 and a pill 14 high, the top is 195 and the bottom 209, so
    // the pill straddles the edge.
    return {QPointF(mark.left() + 8, mark.bottom() - size.height() + 9), size};
}

void paintGroupLanding(QPainter& painter, const QRectF& frame, double scale) {
    const QRectF mark = scaledOutset(frame, scale, 6);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The inner save keeps the reduced opacity to the tint; the dashes and the pill are drawn at
    // the painter's own opacity, which the factor multiplies rather than replaces.
    painter.save();
    painter.setOpacity(painter.opacity() * 0.6);
    painter.fillPath(traykit::roundedPath(mark, 10), QBrush(EditorTheme::accentWash()));
    painter.restore();
    strokeDashedInside(painter, mark, 10, 1.5, 4, 3, QBrush(EditorTheme::accentPinkAt(0.8)));
    paintTextPill(painter, landsInsidePillRect(frame, scale), kLandsInsideText, smallPillFont(),
                  QBrush(EditorTheme::accentStripe()));
    painter.restore();
}

QRectF placedTagRect(const QRectF& outline, TagPlace place, QSizeF size, double dy) {
    SelectionOutline placed;
    placed.place = place;
    // Takes the outline's own left back out, so a tag beside the picture keeps its distance from
    // the picture wherever the outline stands: a left of 30 gives a shift of -37.
    placed.tagShift = -(outline.left() + 7);
    return outlineTagRect(placed, outline, size).translated(0, dy);
}

}  // namespace canvas
