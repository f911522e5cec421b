// The layout guides over the picture: the widget's two centre lines and a dashed frame 16
// widget points inside its edges; lines and dashes keep their screen size at every zoom.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace canvas {

struct GuidesOverlay {
    // The widget's size at zoom 1, and the canvas scale.
    QSizeF size;
    double scale = 1;

    // The inset frame in the overlay's own coordinates, and its corner radius.
    QRectF insetFrame() const;
    double insetRadius() const { return 10 * scale; }
    // Draws with the overlay's top-left corner at the painter's origin.
    void paint(QPainter& painter) const;
};

}  // namespace canvas
