// Converting a placement from the widget's box into a page's box on the canvas.
#pragma once

#include "widget/document/model/placement.h"

#include <QRectF>

namespace editor {

// The placement, in percent of a canvas of that size, in percent of the page rectangle (canvas
// points): width and height capped at 100, x and y kept inside the page, all four rounded to
// halves (away from zero). An empty rectangle leaves the placement as it was.
document::Placement fitPlacementToPage(const document::Placement& placement, const QRectF& page, double canvasWidth,
                                       double canvasHeight);

}  // namespace editor
