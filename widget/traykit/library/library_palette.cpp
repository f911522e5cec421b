/*
 * Supplies the colours and the dot pattern that the library's widgets paint with. No colour set is
 * cached: currentLibraryColors reads the appearance and builds a fresh set, so callers get current
 * values by asking while they paint. repaintOnAppearanceChange is the other half, prompting that
 * painting when the appearance signal fires.
 */
#include "widget/traykit/library/library_palette.h"

#include "platform/appearance/system_appearance.h"
#include "platform/foundation/color_text.h"
#include "widget/traykit/style/editor_theme.h"

#include <QRectF>
#include <QWidget>

namespace traykit {

namespace {

QColor fromHex(const char* text) { return colorFromHex(QString::fromLatin1(text)).toQColor(); }

QColor at(const QColor& color, double opacity) { return withOpacityOf(color, opacity); }

constexpr double dotStart = 12;
constexpr double dotStep = 16;
constexpr double dotSize = 2;

}  // namespace

QColor withOpacityOf(QColor color, double opacity) {
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

LibraryColors LibraryColors::forScheme(bool dark) {
    // Filled by position: both lists must follow the header's field order, and since each field is
    // a QColor a swapped pair would still compile.
    if (dark)
        return {fromHex("#0B0B10"),
                fromHex("#121218"),
                fromHex("#FFB55F"),
                fromHex("#72E5A2"),
                fromHex("#F4F3F8"),
                at(Qt::black, 0.26),
                at(Qt::white, 0.1),
                at(Qt::white, 0.075),
                at(Qt::black, 0.25),
                at(EditorTheme::accentViolet(), 0.16),
                at(EditorTheme::accentPink(), 0.1)};
    return {fromHex("#F2F1F6"),
            fromHex("#E6E5EC"),
            fromHex("#965009"),
            fromHex("#157F4F"),
            fromHex("#1C1B22"),
            at(fromHex("#1C1B40"), 0.06),
            at(Qt::black, 0.07),
            at(Qt::black, 0.085),
            at(Qt::white, 0.18),
            at(EditorTheme::accentViolet(), 0.1),
            at(EditorTheme::accentPink(), 0.07)};
}

bool libraryDark() { return systemAppearance() == QLatin1String("dark"); }

LibraryColors currentLibraryColors() { return LibraryColors::forScheme(libraryDark()); }

void repaintOnAppearanceChange(QWidget* widget) {
    // With the widget as context the connection ends when it is destroyed, so the captured pointer
    // is not used afterwards.
    QObject::connect(&SystemAppearance::shared(), &SystemAppearance::changed, widget, [widget] { widget->update(); });
}

QList<QPointF> stageDotCorners(QSizeF canvas) {
    QList<QPointF> corners;
    // A canvas 40 by 30 takes x 12 and 28 and y 12 and 28, so four dots; a side of 12 or less
    // gives none.
    for (double x = dotStart; x < canvas.width(); x += dotStep)
        for (double y = dotStart; y < canvas.height(); y += dotStep) corners.append(QPointF(x, y));
    return corners;
}

QPainterPath stageDotPath(QSizeF canvas) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const QPointF& corner : stageDotCorners(canvas)) path.addEllipse(QRectF(corner, QSizeF(dotSize, dotSize)));
    return path;
}

}  // namespace traykit
