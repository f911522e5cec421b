/*
 * Centres content of limited width in a wider view by adding half of the spare width to both
 * insets.
 */
#include "widget/editorscreen/frame/editor_measures.h"

#include "platform/foundation/numbers.h"

#include <cmath>

namespace editorscreen {

std::optional<std::pair<double, double>> readableMargins(double viewWidth, double width, double leadingInset,
                                                         double trailingInset) {
    // The negated comparison also turns away a NaN view width.
    if (!std::isfinite(width) || !(viewWidth > width + 80)) return std::nullopt;
    const double margin = roundHalfAway((viewWidth - width) * 0.5, 1);
    return std::pair{leadingInset + margin, trailingInset + margin};
}

}  // namespace editorscreen
