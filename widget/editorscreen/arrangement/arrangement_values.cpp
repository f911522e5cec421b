// The width rule of the arrangement.
#include "widget/editorscreen/arrangement/arrangement_values.h"

#include "platform/foundation/numbers.h"

#include <algorithm>

namespace editorscreen {

// Sizes the panel column and picks the arrangement from what remains: at width 1200 the column
// takes 432 and leaves 720, enough for split.
double panelColumnWidth(double width) { return std::clamp(roundHalfAway(0.36 * width, 1), 360.0, 520.0); }

// At 727 the column is held at 360 and leaves 319, one point too few.
EditorLayout editorLayoutForWidth(double width) {
    return width - 48 - panelColumnWidth(width) >= 320 ? EditorLayout::split : EditorLayout::stacked;
}

}  // namespace editorscreen
