#include "widget/document/layer_depth.h"

namespace document {

namespace {

bool holdsLayers(LayerKind kind) {
    return kind == LayerKind::list || kind == LayerKind::group || kind == LayerKind::container ||
           kind == LayerKind::page;
}

}  // namespace

// Both walks work in place and keep no layer on the stack: trees can be hundreds of levels
// deep (through the rows of layers that hold none).

void limitDepthInPlace(Layer& layer, int depth) {
    if (!holdsLayers(layer.kind)) return;
    QList<Layer>& kids = layer.kind == LayerKind::list ? layer.rows : layer.children;
    if (depth <= 1) {
        kids.removeIf([](const Layer& kid) { return holdsLayers(kid.kind); });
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
