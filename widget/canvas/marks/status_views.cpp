/*
 * Measures and paints the canvas's status line, drawing placeholder, busy spinner and error
 * banner. Each view comes as a size or rectangle function and a paint function, so a caller can
 * place a widget and draw at the same spot from the same numbers. The status line is first fitted
 * to a width, and the resulting FittedStatus is then passed to the painter. Nothing moves by
 * itself: callers pass in the spinner's angle and the opacity.
 */
#include "widget/canvas/marks/status_views.h"

#include "platform/foundation/color_text.h"
#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/text_styles.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace canvas {

namespace {

QFont boldOf(QFont font) {
    font.setWeight(QFont::Bold);
    return font;
}

QColor hex(const QString& text) {
    return colorFromHex(text).toQColor();
}

// Must add up the same pieces in the same weights as paintStatusLine: the hidden text is bold and
// its separator plain. Otherwise a line judged to fit could be drawn wider.
double textWidth(const MetaText& text, const QFont& font) {
    const QFontMetricsF plain(font);
    const QFontMetricsF bold(boldOf(font));
    double width = plain.horizontalAdvance(text.plain) + plain.horizontalAdvance(text.tail);
    if (text.hidden) width += plain.horizontalAdvance(QStringLiteral(" · ")) + bold.horizontalAdvance(*text.hidden);
    return width;
}

void paintSpinner(QPainter& painter, QPointF centre, double radius, double angle, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(centre);
    painter.rotate(angle);
    for (int i = 0; i < 8; ++i) {
        QColor spoke = color;
        // Opacity climbs from a quarter at the first spoke to the full colour at the eighth, which
        // gives the wheel a tail. The eight turns of 45° make a full circle, so an angle stepped
        // by 45 moves the tail one spoke on.
        spoke.setAlphaF(float(color.alphaF() * (0.25 + 0.75 * i / 7.0)));
        painter.setPen(QPen(spoke, std::max(1.5, radius / 4), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -radius * 0.5), QPointF(0, -radius));
        painter.rotate(45);
    }
    painter.restore();
}

}  // namespace

QFont statusFont() { return traykit::textStyleFont(traykit::TextStyle::caption2, QFont::Medium); }

QColor statusColor(bool dark) {
    QColor color = dark ? QColor(Qt::white) : hex(QStringLiteral("#3C3C43"));
    color.setAlphaF(dark ? 0.42f : 0.5f);
    return color;
}

FittedStatus fitStatusLine(const StatusFacts& facts, double width) {
    const QFont font = statusFont();
    const double room = width - 24;
    FittedStatus fitted;
    // Levels are tried in order and the first that fits is returned at full size. After the loop
    // `fitted` still holds level 3, which the shrinking below works on.
    for (int level = 0; level <= 3; ++level) {
        fitted.level = level;
        fitted.text = metaText(level, facts);
        const double needed = textWidth(fitted.text, font);
        fitted.size = QSizeF(needed + 24, std::ceil(QFontMetricsF(font).height()));
        if (needed <= room) return fitted;
    }
    const double needed = textWidth(fitted.text, font);
    // At width 224 the room is 200: a text of 250 shrinks by 0.8 and takes 224 with padding. A
    // text of 400 would need 0.5 but stops at 0.7, so it stays too wide and paintStatusLine clips
    // it.
    fitted.shrink = needed > 0 ? std::clamp(room / needed, 0.7, 1.0) : 1.0;
    fitted.size.setWidth(needed * fitted.shrink + 24);
    return fitted;
}

void paintStatusLine(QPainter& painter, const QRectF& rect, const FittedStatus& status, bool dark, double opacity) {
    if (opacity <= 0) return;
    QFont font = statusFont();
    // The widths are measured again with the shrunken font instead of scaling the old ones, since
    // text widths need not follow the point size exactly.
    if (status.shrink < 1) font.setPointSizeF(font.pointSizeF() * status.shrink);
    const QFont bold = boldOf(font);
    const QFontMetricsF plain(font);
    const QFontMetricsF strong(bold);
    const MetaText& text = status.text;
    const QString separator = QStringLiteral(" · ");
    double width = plain.horizontalAdvance(text.plain) + plain.horizontalAdvance(text.tail);
    if (text.hidden) width += plain.horizontalAdvance(separator) + strong.horizontalAdvance(*text.hidden);
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.setClipRect(rect.adjusted(12, 0, -12, 0));
    double x = rect.center().x() - width / 2;
    // Puts the middle of ascent and descent on the rectangle's centre; drawText at a point takes
    // the baseline, not the top.
    const double baseline = rect.center().y() + (plain.ascent() - plain.descent()) / 2;
    // Each run moves `x` on by its own width, so the calls below must stay in reading order.
    const auto run = [&](const QString& part, const QFont& f, const QColor& color) {
        painter.setFont(f);
        painter.setPen(color);
        painter.drawText(QPointF(x, baseline), part);
        x += QFontMetricsF(f).horizontalAdvance(part);
    };
    run(text.plain, font, statusColor(dark));
    if (text.hidden) {
        run(separator, font, statusColor(dark));
        run(*text.hidden, bold, hex(QStringLiteral("#FF6F9C")));
    }
    run(text.tail, font, statusColor(dark));
    painter.restore();
}

void paintDrawingPlaceholder(QPainter& painter, QPointF centre, bool dark, double angle) {
    QColor ink = dark ? QColor(Qt::white) : hex(QStringLiteral("#3C3C43"));
    ink.setAlphaF(dark ? 0.62f : 0.74f);
    const QFont font = traykit::textStyleFont(traykit::TextStyle::footnote);
    const QFontMetricsF metrics(font);
    const double spinner = 20;
    // Spinner, a gap of 10 and the text line are centred as one block, so the given point is the
    // middle of the block and not of the spinner.
    const double total = spinner + 10 + metrics.height();
    const double top = centre.y() - total / 2;
    paintSpinner(painter, QPointF(centre.x(), top + spinner / 2), spinner / 2, angle, ink);
    painter.save();
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(centre.x() - 200, top + spinner + 10, 400, metrics.height()), Qt::AlignCenter, kDrawingText);
    painter.restore();
}

// 36 is the 16 across of the radius 8 spinner in paintUpdatingBadge plus 10 on each side.
QRectF updatingBadgeRect(QPointF topRight) { return {topRight.x() - 36, topRight.y(), 36, 36}; }

void paintUpdatingBadge(QPainter& painter, const QRectF& rect, double angle) {
    paintSpinner(painter, rect.center(), 8, angle, QColor(128, 128, 128, 200));
}

QRectF errorBannerRect(const QString& text, QPointF bottomCentre, double width) {
    const QFont font = traykit::textStyleFont(traykit::TextStyle::caption);
    const QFontMetricsF metrics(font);
    // Takes off 10 outside and 8 inside on each side: a width of 300 leaves 264 for text and a
    // banner of about 280 at most. The floor of 40 keeps wrapping possible on a very narrow
    // canvas.
    const double room = std::max(40.0, width - 20 - 16);
    // The height of 10000 is just a generous limit, so that the wrapped text decides the banner's
    // height.
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, room, 10000), Qt::TextWordWrap, text);
    const QSizeF size(std::ceil(bounds.width()) + 16, std::ceil(bounds.height()) + 16);
    // The bottom edge ends 10 above the given point. The 16 added to each dimension is the 8 per
    // side that paintErrorBanner insets.
    return {bottomCentre.x() - size.width() / 2, bottomCentre.y() - 10 - size.height(), size.width(), size.height()};
}

void paintErrorBanner(QPainter& painter, const QRectF& rect, const QString& text) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(traykit::roundedPath(rect, 10), QColor(255, 59, 48, 217));
    painter.setFont(traykit::textStyleFont(traykit::TextStyle::caption));
    painter.setPen(Qt::white);
    painter.drawText(rect.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, text);
    painter.restore();
}

}  // namespace canvas
