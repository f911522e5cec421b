// Page rectangles on the canvas (of a page, of a layer's page) and moving what a change added into the page being edited.
#include "widget/editor/edits/page_routing.h"

#include "platform/foundation/numbers.h"
#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_tree.h"
#include "widget/editor/visual_editor_model.h"

#include <QSet>
#include <QSizeF>

#include <algorithm>
#include <cmath>

namespace {

// The canvas before the first draw.
constexpr QSizeF undrawnCanvas{338, 158};

}  // namespace

namespace editor {

// Goes from percent of the canvas to canvas points, then to percent of the page; x and y also lose
// the page's origin. On a canvas 338 wide with a page at x 0 and 169 wide, x 25 is 84.5 points and
// becomes 50.
document::Placement fitPlacementToPage(const document::Placement& placement, const QRectF& page, double canvasWidth,
                                       double canvasHeight) {
    // Written as a negated comparison so that a NaN size is turned away along with zero and
    // negative ones, before anything divides by it.
    if (!(page.width() > 0) || !(page.height() > 0))
        return placement;
    double width = canvasWidth * placement.width / 100 / page.width() * 100;
    double height = canvasHeight * placement.height / 100 / page.height() * 100;
    double x = (canvasWidth * placement.x / 100 - page.x()) / page.width() * 100;
    double y = (canvasHeight * placement.y / 100 - page.y()) / page.height() * 100;
    // NaN is tested first because `std::min` would hand it straight through; such a side fills the
    // page instead.
    width = std::isnan(width) ? 100 : std::min(width, 100.0);
    height = std::isnan(height) ? 100 : std::min(height, 100.0);
    // Needs the width already capped, so that `100 - width` cannot be negative. With width 40, an
    // x of 80 is pulled back to 60.
    x = std::min(std::isnan(x) ? 0 : std::max(x, 0.0), 100 - width);
    y = std::min(std::isnan(y) ? 0 : std::max(y, 0.0), 100 - height);
    return {roundHalfAway(x, 0.5), roundHalfAway(y, 0.5), roundHalfAway(width, 0.5), roundHalfAway(height, 0.5)};
}

}  // namespace editor

// Answers from the last drawn preview. A page that has no frame there, or a frame without area,
// gets the whole canvas, so callers receive a rectangle in each case.
QRectF VisualEditorModel::pageRect(const std::optional<QString>& pageID) const {
    const std::optional<Preview>& drawn = preview_.get();
    if (pageID && drawn) {
        const auto frame = std::find_if(drawn->layerFrames.cbegin(), drawn->layerFrames.cend(),
                                        [&pageID](const auto& drawnFrame) { return drawnFrame.id == *pageID; });
        if (frame != drawn->layerFrames.cend() && frame->width > 0 && frame->height > 0)
            return QRectF(frame->x, frame->y, frame->width, frame->height);
    }
    return QRectF(QPointF(0, 0), drawn ? drawn->points : undrawnCanvas);
}

// Only a parent that is itself a page counts; a layer whose parent is a group gets the whole
// canvas, even if that group sits on a page.
QRectF VisualEditorModel::pageRectOfLayer(const QString& id) const {
    const std::optional<document::Layer> parent = document::parentLayer(document_.get(), id);
    if (parent && parent->kind == document::LayerKind::page)
        return pageRect(parent->id);
    return pageRect(std::nullopt);
}

// Finds top-level layers whose ids are new and moves them into the edited page, converting their
// placement on the way. It does nothing when no page is edited or the id no longer names a page in
// this document.
void VisualEditorModel::routeIntoEditedPage(VisualWidgetDocument& document,
                                            const std::optional<VisualWidgetDocument>& before) const {
    const std::optional<QString>& pageID = editingPage_.get();
    if (!pageID)
        return;
    const std::optional<document::Layer> page = document::layerWithID(*pageID, document.layers);
    if (!page || page->kind != document::LayerKind::page)
        return;

    // Without `before`, the model's stored document is the baseline, so the call must come before
    // the changed document is stored there; otherwise no id would look new.
    QSet<QString> known;
    document::forEachLayer(before ? *before : document_.get(),
                           [&known](const document::Layer& layer) { known.insert(layer.id); });
    // Gathered as copies first, because the loop below removes entries from `document.layers`.
    QList<document::Layer> added;
    for (const document::Layer& layer : std::as_const(document.layers))
        if (!known.contains(layer.id))
            added.append(layer);
    if (added.isEmpty())
        return;

    const QRectF rect = pageRect(pageID);
    const QSizeF canvas = preview_.get() ? preview_.get()->points : undrawnCanvas;
    const QString sizeKey = rawValue(family_.get());
    for (document::Layer layer : std::as_const(added)) {
        // Layers marked `whole`, and those the page may not take, stay at the top level.
        if (layer.whole || !document::canPlaceLayer(document, layer, pageID))
            continue;
        // The position is looked up anew for each layer, since earlier removals shift the ones
        // behind them.
        const auto at = std::find_if(document.layers.cbegin(), document.layers.cend(),
                                     [&layer](const document::Layer& top) { return top.id == layer.id; });
        if (at == document.layers.cend())
            continue;
        const qsizetype index = at - document.layers.cbegin();
        document.layers.removeAt(index);
        // The placement for the current family wins over the shared one. The per-family placements
        // are then dropped, as they are percentages of the canvas and not of the page.
        layer.placement = editor::fitPlacementToPage(layer.placements.value(sizeKey, layer.placement), rect,
                                                     canvas.width(), canvas.height());
        layer.placements.clear();
        // Tested after the removal, so it asks whether other top-level layers remain. An image
        // that stood first among them becomes the page's first child; other layers are appended.
        const bool atBottom = index == 0 && layer.kind == document::LayerKind::image && !document.layers.isEmpty();
        document::updateLayerChildren(*pageID, document.layers, [&layer, atBottom](QList<document::Layer>& children) {
            children.insert(atBottom ? 0 : children.size(), layer);
        });
    }
}
