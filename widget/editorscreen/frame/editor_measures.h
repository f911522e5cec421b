// The editor's measures: whether the panel sits beside the canvas or below it for a width, and
// the side margins that keep a scrolling view's content at a readable width.
#pragma once

#include "widget/editorscreen/arrangement/arrangement_values.h"

#include <optional>
#include <utility>

namespace editorscreen {

// The leading and trailing content margins for a view `viewWidth` wide whose content may be
// `width` wide, with its own safe-area insets: half the excess (rounded) on each side once the
// view is more than 80 points wider; none otherwise, and never for an unlimited width.
std::optional<std::pair<double, double>> readableMargins(double viewWidth, double width, double leadingInset,
                                                         double trailingInset);

}  // namespace editorscreen
