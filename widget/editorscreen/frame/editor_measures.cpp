#include "widget/editorscreen/frame/editor_measures.h"

#include "platform/foundation/numbers.h"

#include <algorithm>
#include <cmath>

namespace editorscreen {

EditorLayout editorLayoutForWidth(double width) {
    const double panel = std::clamp(roundHalfAway(0.36 * width, 1), 360.0, 520.0);
    return width - 48 - panel >= 320 ? EditorLayout::split : EditorLayout::stacked;
}

std::optional<std::pair<double, double>> readableMargins(double viewWidth, double width, double leadingInset,
                                                         double trailingInset) {
    if (!std::isfinite(width) || !(viewWidth > width + 80)) return std::nullopt;
    const double margin = roundHalfAway((viewWidth - width) * 0.5, 1);
    return std::pair{leadingInset + margin, trailingInset + margin};
}

}  // namespace editorscreen
