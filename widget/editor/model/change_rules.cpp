/*
 * Builds the edits behind nudging, resizing and restyling as functions that are applied to a
 * layer, element or document later. Each one holds copies of its arguments but reads the target's
 * values when it runs, so applying a nudge twice moves twice. Placements are percentages of the
 * page, kept per size key with the layer's main placement as fallback, while offsets and sizes are
 * not scaled to the page. Offsets and placement corners snap to halves, and widths and heights to
 * whole points.
 */
#include "widget/editor/model/change_rules.h"

#include "platform/foundation/numbers.h"
#include "widget/document/model/visual_widget_document.h"

#include <algorithm>
#include <cmath>

namespace editor {

namespace {

// Whole points, halves away from zero, at least the minimum; NaN gives the minimum.
double wholePoints(double value, double minimum) {
    // std::max returns its first argument when the comparison is false, so without this test a NaN
    // would pass through and be stored as a size.
    if (std::isnan(value))
        return minimum;
    return std::max(roundHalfAway(value), minimum);
}

// Within [low, high] (a NaN stays NaN), then to the nearest half.
double keptToHalf(double value, double low, double high) {
    // Rounding comes after the limits, so the result can pass one by up to a quarter: a low of
    // -5.25 gives -5.5. A NaN value comes out as low, because both comparisons are false and
    // std::max then returns its first argument.
    return roundHalfAway(std::max(low, std::min(value, high)), 0.5);
}

document::Placement startingPlacement(const document::Layer& layer, const QString& sizeKey) {
    return placementOnSize(layer, sizeKey);
}

// The moved corner with the starting extents.
void storeMoved(document::Layer& layer, const QString& sizeKey, const QString& mainKey, double x, double y,
                const document::Placement& from) {
    storePlacementOnSize(layer, sizeKey, mainKey, document::Placement{x, y, from.width, from.height});
}

}  // namespace

document::Placement placementOnSize(const document::Layer& layer, const QString& sizeKey) {
    return layer.placements.value(sizeKey, layer.placement);
}

void storePlacementOnSize(document::Layer& layer, const QString& sizeKey, const QString& mainKey,
                          const document::Placement& placement) {
    // The main size lives in layer.placement. Its entry in placements must go, because
    // placementOnSize prefers an entry there and a leftover one would hide the new placement.
    if (sizeKey == mainKey) {
        layer.placement = placement;
        layer.placements.remove(sizeKey);
    } else {
        layer.placements.insert(sizeKey, placement);
    }
}

// Returns a reference, so assigning to it edits the style. The light colour is used only if one is
// already set; otherwise a write for the light appearance changes the shared color.
std::optional<document::Paint>& colorSlot(document::Style& style, const QString& appearance) {
    return appearance == QLatin1String("light") && style.lightColor ? style.lightColor : style.color;
}

const std::optional<document::Paint>& colorSlot(const document::Style& style, const QString& appearance) {
    return appearance == QLatin1String("light") && style.lightColor ? style.lightColor : style.color;
}

// Rounds the sum, not the step: 1.5 moved by 0.3 becomes 2, while 0 moved by 0.2 stays 0. An
// offset back at zero on both axes is stored as none.
std::optional<document::Point> nudgedOffset(const std::optional<document::Point>& offset, double dx, double dy) {
    const document::Point start = offset.value_or(document::Point{0, 0});
    const double x = roundHalfAway(start.x + dx, 0.5);
    const double y = roundHalfAway(start.y + dy, 0.5);
    if (x == 0 && y == 0)
        return std::nullopt;
    return document::Point{x, y};
}

ElementChange elementNudgeChange(double dx, double dy) {
    return [dx, dy](document::ElementEdit& edit) { edit.offset = nudgedOffset(edit.offset, dx, dy); };
}

document::LayerChange layerNudgeChange(double dx, double dy) {
    return [dx, dy](document::Layer& layer) { layer.offset = nudgedOffset(layer.offset, dx, dy); };
}

document::LayerChange placementNudgeChange(const QString& sizeKey, const QString& mainKey, double dx, double dy,
                                           QSizeF page) {
    return [=](document::Layer& layer) {
        const document::Placement from = startingPlacement(layer, sizeKey);
        // Turns the step into a percentage, so the page needs a non-zero width and height: 10 on a
        // page 200 wide is 5. The limits keep the layer's centre on the page; a width of 40 allows
        // x from -20 to 80.
        const double x = keptToHalf(from.x + dx / page.width() * 100, -from.width / 2, 100 - from.width / 2);
        const double y = keptToHalf(from.y + dy / page.height() * 100, -from.height / 2, 100 - from.height / 2);
        storeMoved(layer, sizeKey, mainKey, x, y, from);
    };
}

// Measures from the drawn frame when there is one and keeps the whole group on the page: a drawn
// width of 30 percent allows x from 0 to 70, and a group wider than the page stays at 0. The
// stored extents are still those of the starting placement, not the drawn ones.
document::LayerChange groupPlacementNudgeChange(const QString& sizeKey, const QString& mainKey, double dx, double dy,
                                                QSizeF page, std::optional<QRectF> drawn) {
    return [=](document::Layer& layer) {
        const document::Placement from = startingPlacement(layer, sizeKey);
        document::Placement start = from;
        if (drawn) {
            start = {drawn->x() / page.width() * 100, drawn->y() / page.height() * 100,
                     drawn->width() / page.width() * 100, drawn->height() / page.height() * 100};
        }
        const double x = keptToHalf(start.x + dx / page.width() * 100, 0, std::max(0.0, 100 - start.width));
        const double y = keptToHalf(start.y + dy / page.height() * 100, 0, std::max(0.0, 100 - start.height));
        storeMoved(layer, sizeKey, mainKey, x, y, from);
    };
}

ElementChange elementSizeChange(std::optional<double> width, std::optional<double> height) {
    return [width, height](document::ElementEdit& edit) {
        if (width)
            edit.width = wholePoints(*width, 4);
        if (height)
            edit.height = wholePoints(*height, 4);
    };
}

// A side without a value is left alone. Setting one also turns off fitting for that side, so a
// fixed size and fitting are not both on. Widths stop at 4, but heights may go down to 2, lower
// than for elements.
document::LayerChange layerSizeChange(std::optional<double> width, std::optional<double> height) {
    return [width, height](document::Layer& layer) {
        if (width) {
            layer.width = wholePoints(*width, 4);
            layer.fitWidth = false;
        }
        if (height) {
            layer.height = wholePoints(*height, 2);
            layer.fitHeight = false;
        }
    };
}

// Drops the offset along one axis and keeps the other: horizontally, (6, 3) becomes (0, 3), and
// (6, 0) becomes no offset at all, matching how nudgedOffset stores zero.
document::LayerChange backInLineChange(bool horizontal) {
    return [horizontal](document::Layer& layer) {
        if (!layer.offset)
            return;
        const double kept = horizontal ? layer.offset->y : layer.offset->x;
        if (kept == 0)
            layer.offset.reset();
        else
            layer.offset = horizontal ? document::Point{0, kept} : document::Point{kept, 0};
    };
}

// The symbol is copied on each run and not moved out, so the change can be applied repeatedly. An
// empty symbol clears the one on the element.
ElementChange elementSymbolChange(std::optional<document::Symbol> symbol) {
    return [symbol = std::move(symbol)](document::ElementEdit& edit) { edit.symbol = symbol; };
}

document::LayerChange layerSymbolChange(std::optional<document::Symbol> symbol) {
    return [symbol = std::move(symbol)](document::Layer& layer) { layer.symbol = symbol; };
}

document::LayerChange layerBindingChange(std::optional<document::DataBinding> binding) {
    return [binding = std::move(binding)](document::Layer& layer) { layer.binding = binding; };
}

// Holds its own copy of the document, so later edits to the argument have no effect; applying it
// replaces everything in the target.
DocumentChange documentSwapChange(const VisualWidgetDocument& document) {
    return [document](VisualWidgetDocument& target) { target = document; };
}

document::LayerChange layerStyleChange(StyleChange change) {
    return [change = std::move(change)](document::Layer& layer) { change(layer.style); };
}

}  // namespace editor
