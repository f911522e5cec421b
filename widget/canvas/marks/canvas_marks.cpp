/*
 * Paints the small marks with fixed sizes in canvas points, and cuts and draws the piece that
 * moves with a drag. The glowing marks share one order: cached shadow first, then the fill that
 * covers its middle, then a ring inside the edge. Every painting function restores the painter's
 * state before it returns. A piece from `cropPiece` carries its own pixel ratio, which lets
 * `paintMovingPiece` draw it into a rectangle given in points.
 */
#include "widget/canvas/marks/canvas_marks.h"

#include "widget/canvas/geometry/canvas_layout.h"
#include "widget/canvas/geometry/tag_metrics.h"
#include "widget/canvas/marks/cached_shadow.h"
#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/text_styles.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace canvas {

using traykit::EditorTheme;

namespace {

QPainterPath circle(QPointF centre, double diameter) {
    QPainterPath path;
    path.addEllipse(centre, diameter / 2, diameter / 2);
    return path;
}

QFont snapFont() { return traykit::systemFont(9, QFont::ExtraBold); }

}  // namespace

void paintCornerDot(QPainter& painter, QPointF centre) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The diameter of 9 has to agree with the 4.5 offset and the 9 by 9 rectangle of the ring
    // below, or the ring leaves the dot's edge.
    const QPainterPath dot = circle(centre, 9);
    paintCachedShadow(painter, QStringLiteral("dot"), dot, EditorTheme::accentPinkAt(0.9), 3);
    painter.fillPath(dot, Qt::white);
    traykit::strokeInside(painter, QRectF(centre - QPointF(4.5, 4.5), QSizeF(9, 9)), -1, 2,
                          QBrush(EditorTheme::accentPink()));
    painter.restore();
}

void paintResizeKnob(QPainter& painter, QPointF centre) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath knob = circle(centre, 15);
    paintCachedShadow(painter, QStringLiteral("knob"), knob, EditorTheme::accentPinkAt(0.9), 5);
    painter.fillPath(knob, QBrush(EditorTheme::accentGradient()));
    traykit::strokeInside(painter, QRectF(centre - QPointF(7.5, 7.5), QSizeF(15, 15)), -1, 2, QBrush(Qt::white));
    painter.restore();
}

void paintTapMarkerDot(QPainter& painter, const QRectF& rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor blue(0x5A, 0xC8, 0xFA);
    QColor glow = blue;
    glow.setAlphaF(0.7f);
    const QPainterPath dot = circle(rect.center(), rect.width());
    paintCachedShadow(painter, QStringLiteral("tap"), dot, glow, 3);
    painter.fillPath(dot, blue);
    traykit::strokeInside(painter, rect, -1, 1.5, QBrush(QColor(255, 255, 255, 230)));
    painter.restore();
}

void paintHoverRing(QPainter& painter, const QRectF& ring) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(traykit::roundedPath(ring, 7), EditorTheme::accentPinkAt(0.05));
    traykit::strokeInside(painter, ring, 7, 1.5, QBrush(EditorTheme::accentPinkAt(0.7)));
    painter.restore();
}

// Measures the text in the same font that `paintSnapGuides` draws with, adds 14 to the width and 6
// to the height, and centres the result: a pill 120 wide over a picture 300 wide starts at 90.
QRectF snapPillRect(double drawnWidth) {
    const QFontMetricsF metrics(snapFont());
    const QSizeF size(std::ceil(metrics.horizontalAdvance(kSnappedText)) + 14, std::ceil(metrics.height()) + 6);
    return {(drawnWidth - size.width()) / 2, -24, size.width(), size.height()};
}

void paintSnapGuides(QPainter& painter, QSizeF points, double scale, bool snapX, bool snapY) {
    if (!snapX && !snapY) return;
    const double w = points.width() * scale;
    const double h = points.height() * scale;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const auto line = [&painter](const QRectF& rect) {
        QPainterPath path;
        path.addRect(rect);
        // The vertical and the horizontal line share the form "snap"; their sizes keep them apart
        // in the shadow cache.
        paintCachedShadow(painter, QStringLiteral("snap"), path, EditorTheme::accentPinkAt(0.9), 4);
        painter.fillRect(rect, EditorTheme::accentPink());
    };
    // Half the line's thickness is taken off so that it straddles the centre: for a width of 300
    // it covers 149.25 to 150.75. Snapping in x gives the upright line, snapping in y the level
    // one.
    if (snapX) line(QRectF(0.5 * w - 0.75, -10, 1.5, h + 20));
    if (snapY) line(QRectF(-10, 0.5 * h - 0.75, w + 20, 1.5));
    const QRectF pill = snapPillRect(w);
    painter.fillPath(traykit::capsulePath(pill), EditorTheme::accentPink());
    painter.setPen(Qt::white);
    painter.setFont(snapFont());
    painter.drawText(pill, Qt::AlignCenter | Qt::TextSingleLine, kSnappedText);
    painter.restore();
}

void paintMovingPiece(QPainter& painter, const QRectF& hole, const QImage& piece, const QRectF& at, bool shadow,
                      const QColor& windowBackground) {
    painter.save();
    QColor fill = windowBackground;
    fill.setAlphaF(0.35f);
    // The hole is filled before the piece is drawn, so a piece moved only a little still covers
    // the part of its old place that it overlaps.
    painter.fillRect(hole, fill);
    if (shadow) {
        QPainterPath shape;
        shape.addRect(at);
        paintCachedShadow(painter, QStringLiteral("piece"), shape, QColor(0, 0, 0, 64), 6, QPointF(0, 3));
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(at, piece);
    painter.restore();
}

std::optional<QImage> cropPiece(const QImage& image, const QRectF& rect) {
    if (image.isNull() || !isDrawable(rect)) return std::nullopt;
    // `k` comes out as pixels per point: 600 pixels at ratio 2 are 300 points wide, so `k` is 2,
    // and a rectangle at x 10 with width 50 is cut from pixel 20, 100 pixels wide.
    const double pointWidth = image.width() / image.devicePixelRatio();
    const double k = pointWidth > 0 ? image.width() / pointWidth : 1.0;
    // Rounds outward to whole pixels, so a fractional rectangle loses no edge and the piece may be
    // up to a pixel larger on a side.
    const QRect pixels = QRectF(rect.x() * k, rect.y() * k, rect.width() * k, rect.height() * k).toAlignedRect();
    if (pixels.isEmpty() || !pixels.intersects(image.rect())) return std::nullopt;
    // Pixels past the picture's edge come out transparent, so the piece keeps its size.
    QImage piece = image.copy(pixels);
    if (piece.isNull()) return std::nullopt;
    // Gives the piece the picture's own density, so that its size in points matches the rectangle
    // it was cut from.
    piece.setDevicePixelRatio(std::max(0.01, k));
    return piece;
}

}  // namespace canvas
