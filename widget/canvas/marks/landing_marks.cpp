/*
 * Paints the two landing marks into rectangles the caller has already scaled. Both lay a faint
 * fill, a ring inside the edge and then the text; the card adds a symbol above its text and picks
 * ring and ink by appearance.
 */
#include "widget/canvas/marks/landing_marks.h"

#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/symbol_paint.h"
#include "widget/traykit/style/text_styles.h"

#include <QBrush>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace canvas {

using traykit::EditorTheme;

void paintLandingBadge(QPainter& painter, const QRectF& rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(traykit::roundedPath(rect, 9), QBrush(EditorTheme::accentWash()));
    traykit::strokeInside(painter, rect, 9, 1.5, QBrush(EditorTheme::accentPinkAt(0.8)));
    painter.setPen(EditorTheme::accentPink());
    // The text gets 2 points less on each side, which keeps it clear of the 1.5-point ring.
    traykit::drawFittedLine(painter, rect.adjusted(2, 2, -2, -2), kLandsHereText, traykit::systemFont(9.5, QFont::Bold),
                            0.5);
    painter.restore();
}

void paintListLandingCard(QPainter& painter, const QRectF& rect, bool dark) {
    // Unlike the badge, the card has no least size, so an empty rectangle is possible and draws
    // nothing.
    if (rect.width() <= 0 || rect.height() <= 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(traykit::roundedPath(rect, 10), EditorTheme::accentPinkAt(0.07));
    const QColor ring = dark ? QColor(255, 255, 255, 115) : EditorTheme::accentPinkAt(0.5);
    traykit::strokeInside(painter, rect, 10, 1.5, QBrush(ring));
    const QColor ink = dark ? QColor(255, 255, 255, 217) : QColor(0x7A, 0x2A, 0x55);
    const QFont font = traykit::systemFont(12, QFont::Bold);
    const QFontMetricsF metrics(font);
    const double textHeight = std::ceil(metrics.ascent() + metrics.descent());
    const double symbol = 20;
    // Centres symbol, gap and text as one block: with text 15 high the block is 41, so around a
    // centre of 60 it starts at 39.5, the symbol's centre is at 49.5 and the text begins at 65.5.
    const double top = rect.center().y() - (symbol + 6 + textHeight) / 2;
    traykit::paintSymbol(painter, u"rectangle.grid.1x2", u"semibold", symbol, QPointF(rect.center().x(), top + symbol / 2),
                         ink);
    painter.setPen(ink);
    painter.setFont(font);
    painter.drawText(QRectF(rect.left(), top + symbol + 6, rect.width(), textHeight),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, kListLandsText);
    painter.restore();
}

}  // namespace canvas
