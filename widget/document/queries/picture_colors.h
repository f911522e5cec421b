// Readable colour over pictures: white for a new text or icon that has no colour of its own,
// and whether a frame lies over a big picture of the widget.
#pragma once

#include "widget/document/model/layer.h"

#include <QString>

struct VisualWidgetDocument;

namespace document {

// The layer's frame at a widget size: its own placement for that size, else its placement.
Placement frameAt(const Layer& layer, const QString& sizeKey);

// An image layer whose frame at that size has an area of at least 6000 (percent × percent).
bool isBigPicture(const Layer& layer, const QString& sizeKey);

// True when the rectangle (percent, like frames) overlaps, strictly on all four sides, the frame
// of a top-level image layer that is not hidden and whose frame at that size has an area of at
// least 6000.
bool overlapsBigPicture(const VisualWidgetDocument& document, const QString& sizeKey, double x, double y,
                        double width, double height);

// The layer sits over a big picture at that size: false when the id is unknown, or when the
// layer or one of its ancestors is a list or has a background fill.
bool sitsOnPicture(const VisualWidgetDocument& document, const QString& layerID, const QString& sizeKey);

}  // namespace document
