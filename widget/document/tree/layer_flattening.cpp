/*
 * Collects the layers that can be seen into one flat list and applies default colours down a tree
 * in place, each by a recursion that stops at the branches its rule excludes.
 */
#include "widget/document/tree/layer_flattening.h"

#include "widget/document/tree/layer_descendants.h"

namespace document {

bool canBeSeen(const Layer& layer) {
    if (!layer.hidden)
        return true;
    for (const LookChange& change : allChanges(layer)) {
        // A change that leaves `hidden` unset compares unequal to false, so only an explicit
        // unhide counts.
        if (change.hidden == std::optional<bool>(false))
            return true;
    }
    return false;
}

void flattenLayers(const QList<Layer>& layers, QList<Layer>& into) {
    for (const Layer& layer : layers) {
        if (!canBeSeen(layer))
            continue;
        into.append(layer);
        flattenLayers(layer.kind == LayerKind::list ? layer.rows : layer.children, into);
        if (layer.list) {
            const Layer empty = emptyLayer(*layer.list);
            if (canBeSeen(empty))
                into.append(empty);
        }
    }
}

void applyDefaultColors(QList<Layer>& layers, QSet<LayerKind>& changedKinds) {
    for (qsizetype index = 0; index < layers.size(); ++index) {
        Layer& layer = layers[index];
        // The set gathers kinds, so several changed layers of one kind leave a single entry.
        if (applyDefaultColor(layer))
            changedKinds.insert(layer.kind);
        if (layer.kind == LayerKind::group && !hasBackgroundFill(layer))
            applyDefaultColors(layer.children, changedKinds);
    }
}

}  // namespace document
