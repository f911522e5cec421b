// Between placements in percent of a parent and rectangles drawn in points: a layer's drawn
// frame, a placement from a drawn rectangle, placements carried into a new parent, sizes
// pinned to what was drawn, and placements that keep a layer anchored to the bottom.
#pragma once

#include "widget/document/model/drawn.h"
#include "widget/document/model/layer.h"

#include <QMap>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

struct VisualWidgetDocument;

namespace document {

// Whether every value of the placement is a finite number.
bool isFinitePlacement(const Placement& placement);

// The drawn frame with an area; else, for a top-level layer or a drawing object in an overlap
// group, the frame its placement at the drawn size gives; else none.
std::optional<QRectF> frameOfLayer(const QString& id, const Drawn& drawn, const VisualWidgetDocument& document);
// The content rectangle, else the frame, else none.
std::optional<QRectF> drawnRect(const QString& id, const Drawn& drawn);
// The rectangle inside the parent's, in percent, less the offset; not rounded. The parent's
// rectangle must have a width and height above 0.
Placement placementInFrame(const QRectF& rect, const QRectF& parent, const std::optional<Point>& offset = {});
// The placement a drawn rectangle gives in a parent of the size, with room for a text's glyphs
// and at least 2 points each way; rounded to two decimals.
Placement placementForDrawnRect(const Layer& layer, const QRectF& rect, double parentWidth, double parentHeight);
// The layer placed where it was drawn in its new parent (the drawn widget is already re-based
// on it); with the group it leaves as reference, its other sizes follow from the group's.
Layer carryPlacements(const Layer& layer, const Drawn& drawn, const std::optional<Layer>& reference);
// Offset, fixed size and fill and fit flags cleared; the drawn size pinned where the kind needs.
Layer fitToDrawn(const Layer& layer, const std::optional<Drawn>& drawn);
// For a layer whose bottom sits `margin` points above the widget's bottom at `size`, the
// placements on the other sizes that keep it there.
QMap<QString, Placement> bottomAnchoredPlacements(const QString& size, const QMap<QString, QSizeF>& sizes,
                                                  const Placement& placement, double margin);

}  // namespace document
