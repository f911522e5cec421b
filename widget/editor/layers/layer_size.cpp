// Typed sizes and centring of the selection: a page element by its override, a grouped layer by
// its points and offset, any other layer by its placement on the size being edited (in points
// while one of its size looks is edited).
#include "widget/editor/visual_editor_model.h"

#include "platform/foundation/numbers.h"
#include "widget/document/looks/look_application.h"
#include "widget/document/looks/look_change_parts.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_tree.h"
#include "widget/editor/model/change_rules.h"

#include <algorithm>
#include <cmath>

namespace {

// The canvas before anything is drawn.
constexpr QSizeF kUndrawnCanvas(338, 158);

// A typed extent in percent of the page: 2 below 2 (or not a number), at most 200, to a half.
double typedPercent(double value) {
    // NaN needs its own test because it compares false with 2 and would otherwise reach the
    // rounding.
    if (std::isnan(value) || value < 2)
        return 2;
    // For example, 33.3 becomes 33.5 and 250 becomes 200.
    return roundHalfAway(std::min(value, 200.0), 0.5);
}

bool isSquareKind(document::LayerKind kind) {
    return kind == document::LayerKind::ring || kind == document::LayerKind::gauge;
}

}  // namespace

// The branches go from the most special case to the general one: page elements, layers in a group
// or row, layers whose size look is being edited, and last the placement in percent. A side passed
// as null keeps its present value in the placement branch.
void VisualEditorModel::setLayerSize(const Selection& selection, std::optional<double> width,
                                     std::optional<double> height, const std::optional<QString>& key) {
    switch (selection.kind) {
    case Selection::Case::background:
        return;
    case Selection::Case::element:
        editElement(selection.id, key, editor::elementSizeChange(width, height));
        noteEverySizeChange(selection, document::LookChangePart::size);
        return;
    case Selection::Case::layer:
        break;
    }
    const QString& id = selection.id;
    if (isInGroup(id)) {
        editLayer(id, key, [width, height](document::Layer& layer) {
            // A text in a group ignores a typed height: it is dropped here, so neither the height
            // nor the fill flag for it is touched by this call.
            const bool keepsHeight = layer.kind == document::LayerKind::text;
            const std::optional<double> typedHeight = keepsHeight ? std::nullopt : height;
            // A grouped layer's typed size stops it filling; its fit flags stay as they were.
            const bool fitWidth = layer.fitWidth;
            const bool fitHeight = layer.fitHeight;
            editor::layerSizeChange(width, typedHeight)(layer);
            layer.fitWidth = fitWidth;
            layer.fitHeight = fitHeight;
            if (width)
                layer.fillWidth = false;
            if (typedHeight)
                layer.fillHeight = false;
            // Width decides for rings and gauges, so a typed 40 by 60 ends as 40 by 40. This has
            // to come after the typed width is stored.
            if (isSquareKind(layer.kind))
                layer.height = layer.width;
        });
        noteEverySizeChange(selection, document::LookChangePart::size);
        return;
    }
    // Here the values go on as points, without the conversion to percent that the placement below
    // needs.
    if (const std::optional<QString> look = lookBeingEdited(selection); look && sizeLook(*look, selection)) {
        editLayer(id, key, editor::layerSizeChange(width, height));
        return;
    }

    const QRectF page = pageRectOfLayer(id);
    // Read before the edit, because afterwards a placement that this edit created could not be
    // told from an older one.
    const bool hadOwnPlacement = hasSizePlacement(id);
    editLayer(id, key, [=, sizeKey = rawValue(family_.get()), mainKey = mainSizeKey()](document::Layer& layer) {
        document::Placement placement = editor::placementOnSize(layer, sizeKey);
        if (width) {
            // On a page 338 points wide, a typed 120 is 35.503 percent and is stored as 35.5. The
            // fit flag is cleared with it, since shownSize reads a fitted side from the drawing
            // and not from the percent.
            placement.width = typedPercent(*width / page.width() * 100);
            layer.fitWidth = false;
        }
        if (height) {
            placement.height = typedPercent(*height / page.height() * 100);
            layer.fitHeight = false;
        }
        editor::storePlacementOnSize(layer, sizeKey, mainKey, placement);
    });
    // When a size look sets the size on this canvas, the stored placement is not what decides it,
    // so the user is pointed to the look. That message takes the place of the note about a
    // placement made for this size.
    const std::optional<document::SizeLook> deciding = decidingSizeLook(selection);
    if (deciding && document::touchesPart(deciding->change, document::LookChangePart::size, false))
        showMessage(QStringLiteral("Its size look decides its size on ") + sizeName(family_.get())
                    + QStringLiteral(". Open it to change it here."));
    else if (!hadOwnPlacement && hasSizePlacement(id))
        noteMovedOnSize();
}

std::optional<QSizeF> VisualEditorModel::shownSize(const Selection& selection) const {
    switch (selection.kind) {
    case Selection::Case::background:
        return std::nullopt;
    case Selection::Case::element: {
        // The look being edited is laid over the element's own override first, so the numbers
        // shown are those of the look.
        const document::ElementEdit override =
            elementEditWithLook(elementEdit(selection.id), lookBeingEdited(selection));
        const auto drawn = previewElement(selection.id);
        if (!drawn) {
            // Without a drawing there is nothing to fill a gap with, so both sides must be
            // overridden to give an answer.
            if (override.width && override.height)
                return QSizeF(*override.width, *override.height);
            return std::nullopt;
        }
        return QSizeF(override.width.value_or(drawn->width), override.height.value_or(drawn->height));
    }
    case Selection::Case::layer:
        break;
    }
    const std::optional<document::Layer> layer = shownLayer(selection.id);
    if (!layer)
        return std::nullopt;
    const std::optional<QRectF> frame = previewFrame(selection);
    // Each side falls back to the drawn frame on its own. If either side is still unknown there is
    // no size at all, not a half-filled one.
    if (isInGroup(selection.id)) {
        const std::optional<double> width = layer->width ? layer->width : frame ? std::optional(frame->width()) : std::nullopt;
        const std::optional<double> height =
            layer->height ? layer->height : frame ? std::optional(frame->height()) : std::nullopt;
        if (!width || !height)
            return std::nullopt;
        return QSizeF(*width, *height);
    }
    const document::Placement placement = editor::placementOnSize(*layer, rawValue(family_.get()));
    const QRectF page = pageRectOfLayer(selection.id);
    // The order of sources for one side is the drawn length when it fits its content, then its own
    // points, then its percent of the page: 50 percent of 338 gives 169. A fitted side that has
    // not been drawn counts as 0.
    const auto side = [&frame](bool fit, const std::optional<double>& points, double percent, double drawnLength,
                               double pageLength) {
        if (fit)
            return frame ? drawnLength : 0.0;
        return points.value_or(percent / 100 * pageLength);
    };
    return QSizeF(side(layer->fitWidth, layer->width, placement.width, frame ? frame->width() : 0, page.width()),
                  side(layer->fitHeight, layer->height, placement.height, frame ? frame->height() : 0, page.height()));
}

// Only one axis moves per call: x when horizontal is true, otherwise y. Elements are nudged by a
// distance, free layers get a new placement, and grouped layers are put back in line because their
// group arranges them.
void VisualEditorModel::centerSelection(const Selection& selection, bool horizontal) {
    switch (selection.kind) {
    case Selection::Case::background:
        return;
    case Selection::Case::element: {
        const auto drawn = previewElement(selection.id);
        if (!drawn)
            return;
        const std::optional<Preview>& shown = preview_.get();
        const QSizeF canvas = shown ? shown->points : kUndrawnCanvas;
        const QRectF frame(drawn->x, drawn->y, drawn->width, drawn->height);
        // An element at x 20 and 100 wide has its centre at 70, so on a canvas 338 wide it is
        // nudged by 169 - 70 = 99.
        if (horizontal)
            nudge(selection, std::nullopt, canvas.width() / 2 - frame.center().x(), 0);
        else
            nudge(selection, std::nullopt, 0, canvas.height() / 2 - frame.center().y());
        return;
    }
    case Selection::Case::layer:
        break;
    }
    const QString& id = selection.id;
    if (isInGroup(id)) {
        editLayer(id, std::nullopt, editor::backInLineChange(horizontal));
        const std::optional<document::Layer> parent = document::parentLayer(document_.get(), id);
        if (parent && parent->kind == document::LayerKind::group)
            showMessage(QStringLiteral("Back in line in its group"));
        else
            showMessage(QStringLiteral("Back in line in your ") + listEntryWord(id));
        return;
    }

    const std::optional<document::Layer> stored = document::layerWithID(id, document_.get().layers);
    if (!stored)
        return;
    const QString sizeKey = rawValue(family_.get());
    const QRectF page = pageRectOfLayer(id);
    const std::optional<QRectF> frame = previewFrame(selection);
    const bool hadOwnPlacement = hasSizePlacement(id);
    // This copy carries the changes of the size look and serves only to find out how the layer is
    // measured. The edit below works on the stored layer, so the look's values are not written
    // into it.
    document::Layer shown = *stored;
    if (const std::optional<document::SizeLook> look = document::sizeLook(*stored, sizeKey))
        shown = document::applyChange(*stored, look->change, true);
    const bool pointSized = shown.width || shown.height;

    editLayer(id, std::nullopt, [=, mainKey = mainSizeKey()](document::Layer& layer) {
        document::Placement placement = editor::placementOnSize(layer, sizeKey);
        if (horizontal) {
            // The percent in the placement is not the drawn width when the layer has points or
            // fits its content, so the frame is measured instead. A frame 80 wide on a page of 338
            // is 23.67 percent, which puts x at 38.17, stored as 38. Without a frame the
            // placement's percent is used: 40 gives x = 30.
            const double w = (pointSized || shown.fitWidth) && frame ? frame->width() / page.width() * 100
                                                                      : placement.width;
            placement.x = roundHalfAway(50 - w / 2, 0.5);
        } else {
            const double h = (pointSized || shown.fitHeight) && frame ? frame->height() / page.height() * 100
                                                                       : placement.height;
            placement.y = roundHalfAway(50 - h / 2, 0.5);
        }
        editor::storePlacementOnSize(layer, sizeKey, mainKey, placement);
    });
    // The note appears only when this call gave the layer its first placement of its own for the
    // size being edited.
    if (!hadOwnPlacement && hasSizePlacement(id))
        noteMovedOnSize();
}
