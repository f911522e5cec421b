/*
 * Runs one depth-first walk that hands each layer to a callback by reference, and builds the
 * photo-key and whole-flag edits as small callbacks over it. normalizeWholeFlags settles the top
 * level itself and uses the walk only for what lies below. topLayerInPage changes nothing and
 * works from the document's lookups.
 */
#include "widget/document/tree/layer_walks.h"

#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_tree.h"
#include "widget/document/model/visual_widget_document.h"

namespace document {

namespace {

// Kept out of the recursive walk so that its frame holds no layer: trees can be hundreds of
// levels deep.
[[gnu::noinline]] void visitEmptyState(ListSpec& list, const std::function<void(Layer&)>& body) {
    Layer empty = emptyLayer(list);
    // The body edits a local copy, so its change reaches the list only through the store that
    // follows.
    body(empty);
    list.emptyStorage = {empty};
}

}  // namespace

void forEachLayerInPlace(QList<Layer>& layers, const std::function<void(Layer&)>& body) {
    for (qsizetype index = 0; index < layers.size(); ++index) {
        Layer& layer = layers[index];
        // The body runs before the descent, so rows or children it adds are walked too. It must
        // not resize the array being walked, because `layer` is a reference into it.
        body(layer);
        forEachLayerInPlace(layer.rows, body);
        forEachLayerInPlace(layer.children, body);
        if (layer.list) visitEmptyState(*layer.list, body);
    }
}

void replacePhotoKeyInLayers(QList<Layer>& layers, const QString& oldKey, const std::optional<QString>& newKey) {
    forEachLayerInPlace(layers, [&](Layer& layer) { replacePhotoKey(layer, oldKey, newKey); });
}

void clearWholeInLayers(QList<Layer>& layers) {
    forEachLayerInPlace(layers, [](Layer& layer) { layer.whole = false; });
}

QList<Layer> normalizeWholeFlags(QList<Layer> layers) {
    bool seen = false;
    // With a group, container A and container B all flagged, the group fails the kind test, A sets
    // `seen`, and B is cleared.
    for (Layer& layer : layers) {
        // Only a container can hold the whole-widget slot.
        if (layer.whole && !seen && layer.kind == LayerKind::container)
            seen = true;
        else
            layer.whole = false;
        clearWholeInLayers(layer.children);
    }
    return layers;
}

std::optional<Layer> topLayerInPage(const VisualWidgetDocument& document, const QString& id) {
    if (isTopLevelInPage(document, id)) return layerWithID(id, document.layers);
    const std::optional<LayerLocation> location = locateLayer(document, id);
    if (!location) return std::nullopt;
    // For a layer with path container, page, group, the search starts at the group, finds the page
    // as its parent and returns the group.
    for (qsizetype index = location->path.size() - 1; index >= 0; --index) {
        const Layer& ancestor = location->path[index];
        const std::optional<LayerLocation> found = locateLayer(document, ancestor.id);
        if (!found) continue;
        if (found->path.isEmpty()) return ancestor;
        const std::optional<Layer> parent = layerWithID(found->path.last().id, document.layers);
        if (parent && parent->kind == LayerKind::page) return ancestor;
    }
    return std::nullopt;
}

}  // namespace document
