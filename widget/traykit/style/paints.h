// Fills for drawing document paints: a solid colour, or a two-colour linear gradient between
// points in unit coordinates of the filled shape's bounds (x 0 left, y 0 top).
#pragma once

#include "platform/foundation/color_text.h"

#include <QPointF>
#include <QString>

#include <initializer_list>
#include <optional>

class QBrush;
class QGradient;

namespace traykit {

struct Fill {
    RGBAColor color;
    // The gradient's second colour; none for a solid fill.
    std::optional<RGBAColor> gradientTo;
    QPointF start;
    QPointF end;

    bool isGradient() const { return gradientTo.has_value(); }
    // A QLinearGradient in object-bounding mode (or a solid brush): it fills any shape it is
    // drawn into across that shape's bounds.
    QBrush brush() const;
    friend bool operator==(const Fill&, const Fill&) = default;
};

// A paint's fill from its fields: a solid colour without `gradientTo`, else a gradient whose
// angle turns clockwise from bottom → top at 0 degrees.
Fill paintFill(const QString& color, const std::optional<QString>& gradientTo, double angle);

// The fill of an optional document paint (anything with `color`, `gradientTo` and `angle`), or
// a solid fill of the fallback when there is none.
template <class PaintLike>
Fill gradientStyle(const std::optional<PaintLike>& paint, const RGBAColor& fallback) {
    if (!paint) return Fill{fallback, std::nullopt, {}, {}};
    return paintFill(paint->color, paint->gradientTo, paint->angle);
}

// An object-bounding linear gradient with evenly spaced stops.
QGradient evenGradient(QPointF start, QPointF end, std::initializer_list<QColor> colors);

}  // namespace traykit
