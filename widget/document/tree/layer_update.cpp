#include "widget/document/tree/layer_update.h"

namespace document {

bool updateLayer(const QString& id, QList<Layer>& layers, const LayerChange& change) {
    // Layers without an id are not addressable; an empty id would otherwise change the first
    // of them.
    if (id.isEmpty())
        return false;
    // Non-const access unshares the array, so a change never shows through another copy of
    // the document (an undo snapshot).
    for (qsizetype index = 0; index < layers.size(); ++index) {
        Layer& layer = layers[index];
        if (layer.id == id) {
            change(layer);
            return true;
        }
        if (updateLayer(id, layer.rows, change))
            return true;
        if (updateLayer(id, layer.children, change))
            return true;
        // A default empty-state layer gets a new id every time, so only a stored one matches.
        if (layer.list && !layer.list->emptyStorage.isEmpty() && layer.list->emptyStorage.first().id == id) {
            Layer empty = layer.list->emptyStorage.first();
            change(empty);
            layer.list->emptyStorage = {empty};
            return true;
        }
    }
    return false;
}

bool updateLayerInChildren(const QString& id, QList<Layer>& layers, const LayerChange& change) {
    return updateLayer(id, layers, change);
}

bool updateLayerAppendingChild(const QString& id, QList<Layer>& layers, const Layer& child) {
    return updateLayer(id, layers, [&child](Layer& layer) { layer.children.append(child); });
}

void removeLayer(const QString& id, QList<Layer>& layers) {
    // As in updateLayer, layers without an id are not addressable.
    if (id.isEmpty())
        return;
    layers.removeIf([&id](const Layer& layer) { return layer.id == id; });
    for (Layer& layer : layers) {
        removeLayer(id, layer.rows);
        removeLayer(id, layer.children);
    }
}

void editChildren(Layer& layer, const LayersChange& body) {
    body(layer.kind == LayerKind::list ? layer.rows : layer.children);
}

bool updateLayerChildren(const QString& id, QList<Layer>& layers, const LayersChange& body) {
    return updateLayer(id, layers, [&body](Layer& layer) { editChildren(layer, body); });
}

}  // namespace document
