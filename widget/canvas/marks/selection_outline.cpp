/*
 * Draws a rounded frame with a glow around a rectangle and, when the outline has a tag, a text
 * pill near one of its edges. paintSelectionOutline layers from back to front: two blurred shadows
 * of the ring, a faint fill, the gradient line, then the pill. The pill's size comes from
 * plainPillSize and its spot from outlineTagRect, so measuring, placing and painting can also be
 * used apart. Both paint functions hand the painter back in the state they got it.
 */
#include "widget/canvas/marks/selection_outline.h"

#include "widget/canvas/geometry/tag_metrics.h"
#include "widget/canvas/marks/cached_shadow.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/shapes.h"

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPainterPath>

namespace canvas {

using traykit::EditorTheme;

QList<TagPlace> allTagPlaces() {
    return {TagPlace::topLeading, TagPlace::topTrailing, TagPlace::bottomLeading, TagPlace::bottomTrailing,
            TagPlace::leading};
}

void paintSelectionOutline(QPainter& painter, const SelectionOutline& outline, const QRectF& frame) {
    const double line = outline.thin ? 1.5 : 2;
    const QPainterPath shape = traykit::roundedPath(frame, outline.cornerRadius);
    QPainterPath ring = shape;
    ring.addPath(traykit::roundedPath(frame.adjusted(line, line, -line, -line), std::max(0.0, outline.cornerRadius - line)));
    // With two nested paths the odd-even rule fills just the band between them, so the glow is
    // cast by the line and not by a solid block. The inner radius shrinks by the line width but
    // stops at 0: radius 1 with a 1.5 line gives 0, not −0.5.
    ring.setFillRule(Qt::OddEvenFill);
    const QString form = QStringLiteral("outline %1 %2").arg(outline.cornerRadius).arg(line);
    QColor pink = EditorTheme::accentPink();
    QColor violet = EditorTheme::accentViolet();
    pink.setAlphaF(outline.thin ? 0.3 : 0.6);
    violet.setAlphaF(outline.thin ? 0.15 : 0.35);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintCachedShadow(painter, form, ring, pink, 5);
    paintCachedShadow(painter, form, ring, violet, 12);
    QColor fill = EditorTheme::accentPink();
    fill.setAlphaF(outline.thin ? 0.03 : 0.06);
    painter.fillPath(shape, fill);
    // Multiplying keeps a fade set by the caller: at 0.5, a thin line is drawn at 0.4. The restore
    // below ends this dimming before the tag is painted, so the tag keeps the caller's opacity.
    painter.setOpacity(painter.opacity() * (outline.thin ? 0.8 : 1.0));
    traykit::strokeInside(painter, frame, outline.cornerRadius, line, QBrush(EditorTheme::accentGradient()));
    painter.restore();
    if (!outline.tag) return;
    const QSizeF size = plainPillSize(*outline.tag);
    paintPlainPill(painter, outlineTagRect(outline, frame, size), *outline.tag);
}

QRectF outlineTagRect(const SelectionOutline& outline, const QRectF& frame, QSizeF size) {
    const auto at = [&size](double x, double y) { return QRectF(QPointF(x, y), size); };
    // Without a shift the pill's right end lies 4 inside the frame's left edge: left 100 and width
    // 60 give x 44, ending at 104.
    const double leadingX = frame.left() + 4 - size.width() + outline.tagShift;
    const double middleY = frame.center().y() - size.height() / 2;
    // An explicit place wins over the flags; among the flags tagLeading is tested before tagBelow,
    // and the top left edge is the fallback.
    if (outline.place) {
        switch (*outline.place) {
        case TagPlace::topLeading:
            return at(frame.left() + 8, frame.top() - 9);
        case TagPlace::topTrailing:
            return at(frame.right() - size.width() - 8, frame.top() - 9);
        case TagPlace::bottomLeading:
            return at(frame.left() + 8, frame.bottom() - size.height() + 9);
        case TagPlace::bottomTrailing:
            return at(frame.right() - size.width() - 8, frame.bottom() - size.height() + 9);
        case TagPlace::leading:
            return at(leadingX, middleY);
        }
    }
    if (outline.tagLeading) return at(leadingX, middleY);
    // The pill's bottom hangs 9 past the frame, or 20 when narrow. For a bottom edge at 200 and a
    // height of 16 it spans 193 to 209, or 204 to 220 and so clears the frame.
    if (outline.tagBelow)
        return at(frame.left() + 8, frame.bottom() - size.height() + (outline.narrow ? 20 : 9));
    return at(frame.left() + 8, frame.top() - 9);
}

QSizeF plainPillSize(const QString& text) {
    const QFont font = tagFont();
    // The 14 and 5 are twice the 7 and 2.5 that paintPlainPill takes off each side; change them
    // together or the text loses its room.
    return {tagTextWidth(text, font) + 14, tagLineHeight(font) + 5};
}

void paintPlainPill(QPainter& painter, const QRectF& rect, const QString& text) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(traykit::capsulePath(rect), QBrush(EditorTheme::accentStripe()));
    painter.setPen(Qt::white);
    painter.setFont(tagFont());
    painter.drawText(rect.adjusted(7, 2.5, -7, -2.5), Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.restore();
}

}  // namespace canvas
