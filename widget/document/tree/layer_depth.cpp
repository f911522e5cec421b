#include "widget/document/tree/layer_depth.h"

#include "widget/document/tree/layer_descendants.h"

namespace document {

// Both walks work in place and keep no layer on the stack: trees can be hundreds of levels
// deep (through the rows of layers that hold none).

void limitDepthInPlace(Layer& layer, int depth) {
    if (!holdsLayers(layer)) return;
    QList<Layer>& kids = layer.kind == LayerKind::list ? layer.rows : layer.children;
    if (depth <= 1) {
        kids.removeIf([](const Layer& kid) { return holdsLayers(kid); });
        return;
    }
    for (Layer& kid : kids) limitDepthInPlace(kid, depth - 1);
}

Layer limitedDepth(const Layer& layer, int depth) {
    Layer limited = layer;
    limitDepthInPlace(limited, depth);
    return limited;
}

void keepRowKindsInPlace(Layer& layer) {
    if (layer.children.isEmpty()) return;
    layer.children.removeIf([](const Layer& child) { return !fitsInRow(child.kind); });
    for (Layer& child : layer.children) keepRowKindsInPlace(child);
}

Layer keepingRowKinds(const Layer& layer) {
    Layer cleaned = layer;
    keepRowKindsInPlace(cleaned);
    return cleaned;
}

}  // namespace document
