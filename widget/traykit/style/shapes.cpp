/*
 * Builds rounded outlines and draws borders and single lines of text with them or beside them.
 * Capsules and borders both go through roundedPath, which limits the radius; drawFittedLine
 * shrinks through fittedFont first and elides what is still too wide.
 */
#include "widget/traykit/style/shapes.h"

#include <QBrush>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace traykit {

QPainterPath roundedPath(const QRectF& rect, double radius) {
    QPainterPath path;
    // A radius of 15 in a 40 by 20 rectangle becomes 10, half the shorter side.
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, r, r);
    return path;
}

QPainterPath capsulePath(const QRectF& rect) { return roundedPath(rect, std::min(rect.width(), rect.height()) / 2); }

void strokeInside(QPainter& painter, const QRectF& rect, double radius, double width, const QBrush& brush) {
    if (width <= 0) return;
    // A pen is centred on its path, so the path moves in by half the width. For radius 10 and
    // width 2 it has radius 9, and the border's outer edge keeps radius 10.
    const double half = width / 2;
    const QRectF inner = rect.adjusted(half, half, -half, -half);
    const double r = radius < 0 ? std::min(inner.width(), inner.height()) / 2 : std::max(0.0, radius - half);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(brush, width));
    painter.drawPath(roundedPath(inner, r));
    painter.restore();
}

QFont fittedFont(const QFont& font, const QString& text, double width, double minimumScale) {
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    if (natural <= width || natural <= 0) return font;
    // Text 120 wide in a width of 90 asks for 0.75; with a minimum of 0.8 it stays at 0.8 and is
    // still too wide.
    const double scale = std::max(minimumScale, width / natural);
    QFont shrunk = font;
    // A font sized in points reports a pixel size of -1. Pixel sizes are whole numbers, so the
    // scaled size is set in points at 96 dots per inch: 13 pixels at 0.8 are 10.4 pixels, or 7.8
    // points.
    if (font.pixelSize() > 0)
        shrunk.setPointSizeF(font.pixelSize() * scale * 72.0 / 96.0);
    else
        shrunk.setPointSizeF(font.pointSizeF() * scale);
    return shrunk;
}

void drawFittedLine(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                    double minimumScale, Qt::Alignment alignment) {
    const QFont fitted = fittedFont(font, text, rect.width(), minimumScale);
    const QString shown = QFontMetricsF(fitted).elidedText(text, Qt::ElideRight, rect.width());
    painter.save();
    painter.setFont(fitted);
    painter.drawText(rect, int(alignment | Qt::TextSingleLine), shown);
    painter.restore();
}

}  // namespace traykit
