/*
 * Maps each widget size to glyph proportions and to letters, and paints those letters inside a
 * frame. The painting first measures the letters, with the star if there is one, as a single
 * block, then centres that block and places both parts from its origin. The glyph proportions only
 * decide whether the star goes above or beside the letters; the glyph itself is not drawn here.
 */
#include "widget/traykit/controls/size_letters.h"

#include "widget/traykit/style/editor_theme.h"
#include "widget/traykit/style/symbol_paint.h"
#include "widget/traykit/style/text_styles.h"

#include <QFontMetricsF>
#include <QPainter>

namespace traykit {

QSizeF glyphSize(HTMLWidgetSize size) {
    switch (size) {
    case HTMLWidgetSize::small: return {17, 17};
    case HTMLWidgetSize::medium: return {30, 16};
    case HTMLWidgetSize::large: return {24, 24};
    case HTMLWidgetSize::extraLarge: return {32, 22};
    case HTMLWidgetSize::extraLargePortrait: return {22, 29};
    }
    return {17, 17};
}

QString sizeLetters(HTMLWidgetSize size) {
    switch (size) {
    case HTMLWidgetSize::small: return QStringLiteral("S");
    case HTMLWidgetSize::medium: return QStringLiteral("M");
    case HTMLWidgetSize::large: return QStringLiteral("L");
    case HTMLWidgetSize::extraLarge:
    case HTMLWidgetSize::extraLargePortrait: return QStringLiteral("XL");
    }
    return QStringLiteral("S");
}

void paintSizeLetters(QPainter& painter, const QRectF& frame, HTMLWidgetSize size, bool main, bool on,
                      const QColor& ink, double scale) {
    const QString letters = sizeLetters(size);
    const QFont font = systemFont(9.5 * scale, QFont::Bold);
    const QFontMetricsF metrics(font);
    const QSizeF text(metrics.horizontalAdvance(letters), metrics.height());
    const double star = 6.5 * scale;
    const QSizeF glyph = glyphSize(size);
    // A strict comparison: the square sizes, 17 by 17 and 24 by 24, keep the star beside the
    // letters, and only 22 by 29 stacks it.
    const bool stacked = glyph.height() > glyph.width();
    QSizeF whole = text;
    // The gap between the parts is `scale` itself. At scale 2 the star is 13 wide and the gap 2,
    // so letters 20 wide give a block 13 + 2 + 20 = 35 wide.
    if (main)
        whole = stacked ? QSizeF(std::max(text.width(), star), star + scale + text.height())
                        : QSizeF(star + scale + text.width(), std::max(text.height(), star));
    const QPointF origin(frame.center().x() - whole.width() / 2, frame.center().y() - whole.height() / 2);
    QRectF textRect(origin, text);
    if (main) {
        const QColor starColor = on ? QColor(Qt::white) : EditorTheme::accentPink();
        QPointF starCentre;
        if (stacked) {
            starCentre = QPointF(frame.center().x(), origin.y() + star / 2);
            // The wider part sets the block's width, so star and letters are each centred on the
            // frame.
            textRect = QRectF(frame.center().x() - text.width() / 2, origin.y() + star + scale, text.width(), text.height());
        } else {
            starCentre = QPointF(origin.x() + star / 2, frame.center().y());
            textRect = QRectF(origin.x() + star + scale, frame.center().y() - text.height() / 2, text.width(), text.height());
        }
        paintSymbol(painter, u"star.fill", u"black", star, starCentre, starColor);
    }
    painter.save();
    painter.setFont(font);
    painter.setPen(on ? QColor(Qt::white) : ink);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, letters);
    painter.restore();
}

}  // namespace traykit
