/*
 * Turns paint fields into a Fill and a Fill into a brush, and builds gradients of several stops.
 * Both kinds of gradient use unit coordinates, so one brush suits shapes of different sizes.
 */
#include "widget/traykit/style/paints.h"

#include <QBrush>
#include <QLinearGradient>

#include <cmath>
#include <numbers>

namespace traykit {

QBrush Fill::brush() const {
    if (!gradientTo) return QBrush(color.toQColor());
    QLinearGradient gradient(start, end);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, color.toQColor());
    gradient.setColorAt(1, gradientTo->toQColor());
    return QBrush(gradient);
}

Fill paintFill(const QString& color, const std::optional<QString>& gradientTo, double angle) {
    const RGBAColor from = colorFromHex(color);
    if (!gradientTo) return Fill{from, std::nullopt, {}, {}};
    // The end points lie on a circle of radius 0.5 around the centre. At 90 degrees s is 1 and c
    // is 0: from (0, 0.5) to (1, 0.5), left to right.
    const double t = angle * std::numbers::pi / 180;
    const double s = std::sin(t);
    const double c = std::cos(t);
    return Fill{from, colorFromHex(*gradientTo), QPointF(0.5 - 0.5 * s, 0.5 + 0.5 * c),
                QPointF(0.5 + 0.5 * s, 0.5 - 0.5 * c)};
}

QGradient evenGradient(QPointF start, QPointF end, std::initializer_list<QColor> colors) {
    QLinearGradient gradient(start, end);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    const qsizetype last = qsizetype(colors.size()) - 1;
    qsizetype index = 0;
    for (const QColor& color : colors) {
        // Three colours land at 0, 0.5 and 1; a single one goes to 0, which avoids dividing by
        // zero.
        gradient.setColorAt(last > 0 ? double(index) / double(last) : 0, color);
        ++index;
    }
    return gradient;
}

}  // namespace traykit
