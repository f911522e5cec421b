// The free space on each side of the widget picture, in canvas points, as the marks that may
// reach past the picture's edge read it.
#pragma once

#include "widget/canvas/geometry/canvas_layout.h"

namespace canvas {

struct PictureRooms {
    double above = 0;
    double left = 0;
    double below = 0;
    double right = 0;

    friend bool operator==(const PictureRooms&, const PictureRooms&) = default;
};

inline PictureRooms roomsOf(const CanvasLayout& layout) {
    return {layout.roomAbove, layout.roomLeft, layout.roomBelow, layout.roomRight};
}

}  // namespace canvas
