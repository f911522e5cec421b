/*
 * Searches a layer tree depth first and returns copies, so editing a result leaves the tree
 * untouched. Both searches return at the first match, which makes their order of checks decide the
 * answer.
 */
#include "widget/document/tree/layer_lookup.h"

#include "widget/document/tree/layer_descendants.h"

namespace document {

namespace {

const QList<Layer>& walkedBelow(const Layer& layer) {
    return layer.kind == LayerKind::list ? layer.rows : layer.children;
}

}  // namespace

std::optional<Layer> layerWithID(const QString& id, const QList<Layer>& layers) {
    for (const Layer& layer : layers) {
        if (layer.id == id)
            return layer;
        if (std::optional<Layer> found = layerWithID(id, walkedBelow(layer)))
            return found;
        // Only a stored empty-state layer can match: a default one gets a new id every time.
        if (layer.list && !layer.list->emptyStorage.isEmpty() && layer.list->emptyStorage.first().id == id)
            return layer.list->emptyStorage.first();
    }
    return std::nullopt;
}

std::optional<Layer> listLayerContaining(const QString& id, const QList<Layer>& layers) {
    for (const Layer& layer : layers) {
        // Checked before descending, which is why the outermost list wins. `containsLayer` leaves
        // out the layer's own id, so a list is found only inside another list.
        if (layer.kind == LayerKind::list && layer.list && containsLayer(layer, id))
            return layer;
        if (std::optional<Layer> found = listLayerContaining(id, walkedBelow(layer)))
            return found;
    }
    return std::nullopt;
}

}  // namespace document
