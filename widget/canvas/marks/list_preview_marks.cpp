/*
 * Draws the pieces of a list preview, holding no state between calls. The frame, part ring and
 * slot painters take picture rectangles with `scale` and convert them to widget points themselves.
 * The "Preview" badge and the row tag are split in two: a rect function does the conversion, and
 * its paint function draws that rect unscaled, so the rect must come first. Outsets, radii and
 * line widths are fixed numbers, so they don't grow with the picture's zoom.
 */
#include "widget/canvas/marks/list_preview_marks.h"

#include "widget/canvas/geometry/mark_frames.h"
#include "widget/canvas/marks/selection_outline.h"
#include "widget/canvas/marks/text_pill.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/text_styles.h"

#include <QBrush>
#include <QPainter>
#include <QPainterPath>

namespace canvas {

using traykit::EditorTheme;

void paintDraftFrame(QPainter& painter, const QRectF& listFrame, double scale) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor line(0xFF, 0x78, 0xAA);
    line.setAlphaF(0.55f);
    traykit::strokeInside(painter, scaledOutset(listFrame, scale, 3), 14, 1.5, QBrush(line));
    painter.restore();
}

// The offsets are subtracted after scaling, so the badge keeps its distance from the corner at
// every zoom. With a right edge of 300, a top of 40 and scale 2, its top-left corner is (600 - 52,
// 80 - 12) = (548, 68). Only the position depends on the list; the size comes from the text, its
// font and the padding.
QRectF previewBadgeRect(const QRectF& listFrame, double scale) {
    return {QPointF(listFrame.right() * scale - 52, listFrame.top() * scale - 12),
            textPillSize(kPreviewBadgeText, smallPillFont(), 7, 2)};
}

void paintPreviewBadge(QPainter& painter, const QRectF& rect) {
    QColor violet = EditorTheme::accentViolet();
    violet.setAlphaF(0.9f);
    paintTextPill(painter, rect, kPreviewBadgeText, smallPillFont(), QBrush(violet));
}

// The size follows the diameter, so a 20 point badge gets an 11.4 point number.
QFont rowBadgeFont(double diameter) {
    return traykit::withTabularDigits(traykit::systemFont(0.57 * diameter, QFont::ExtraBold));
}

// `badge.rect()` is used as it is, without a scale, so it must already be in the painter's
// coordinates. `number` is drawn unchanged, so the caller does the counting from 1.
void paintRowBadge(QPainter& painter, const RowBadge& badge, int number, bool dark) {
    const QRectF rect = badge.rect();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor back = dark ? QColor::fromRgbF(0.47f, 0.47f, 0.47f, 0.55f) : QColor::fromRgbF(0x3C / 255.0f,
                                                                                                0x3C / 255.0f,
                                                                                                0x43 / 255.0f, 0.38f);
    QPainterPath circle;
    circle.addEllipse(rect);
    painter.fillPath(circle, back);
    painter.setPen(Qt::white);
    painter.setFont(rowBadgeFont(badge.diameter));
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, QString::number(number));
    painter.restore();
}

QRectF rowTagRect(const QRectF& firstRow, double scale) { return scaledOutset(firstRow, scale, 3); }

void paintRowTag(QPainter& painter, const QRectF& rect) {
    SelectionOutline outline;
    outline.cornerRadius = 10;
    outline.thin = true;
    paintSelectionOutline(painter, outline, rect);
}

void paintRowPartRing(QPainter& painter, const QRectF& part, double scale) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    traykit::strokeInside(painter, scaledOutset(part, scale, 2), 6, 1, QBrush(EditorTheme::accentPinkAt(0.75)));
    painter.restore();
}

void paintLandingSlot(QPainter& painter, const QRectF& slot, double scale, bool firstRow) {
    const QRectF rect = scaledOutset(slot, scale, 0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplying by the current opacity keeps a fade the caller has already set: at 0.5, a lower
    // row is drawn at 0.225. It covers both the wash and the ring below.
    painter.setOpacity(painter.opacity() * (firstRow ? 1.0 : 0.45));
    painter.fillPath(traykit::roundedPath(rect, 9), QBrush(EditorTheme::accentWash()));
    traykit::strokeInside(painter, rect, 9, 1.5, QBrush(EditorTheme::accentPinkAt(0.7)));
    painter.restore();
}

}  // namespace canvas
