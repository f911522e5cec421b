/*
 * Sizes and paints a single line of white text on a capsule. The padding goes only into
 * textPillSize; paintTextPill centres the text in whatever rectangle it gets, so callers should
 * pass one of the computed size and the same font.
 */
#include "widget/canvas/marks/text_pill.h"

#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/text_styles.h"

#include <QBrush>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace canvas {

QFont smallPillFont() { return traykit::systemFont(8.5, QFont::ExtraBold); }

QSizeF textPillSize(const QString& text, const QFont& font, double padX, double padY) {
    const QFontMetricsF metrics(font);
    // The text's width and height are rounded up before padding, so a width of 20.3 with padX 6
    // gives 33.
    return {std::ceil(metrics.horizontalAdvance(text)) + 2 * padX,
            std::ceil(metrics.ascent() + metrics.descent()) + 2 * padY};
}

void paintTextPill(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                   const QBrush& back) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(traykit::capsulePath(rect), back);
    painter.setPen(Qt::white);
    painter.setFont(font);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.restore();
}

}  // namespace canvas
