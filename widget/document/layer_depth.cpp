#include "widget/document/layer_depth.h"

namespace document {

namespace {

bool holdsLayers(LayerKind kind) {
    return kind == LayerKind::list || kind == LayerKind::group || kind == LayerKind::container ||
           kind == LayerKind::page;
}

}  // namespace

Layer limitedDepth(const Layer& layer, int depth) {
    if (!holdsLayers(layer.kind)) return layer;
    Layer limited = layer;
    QList<Layer>& kids = limited.kind == LayerKind::list ? limited.rows : limited.children;
    QList<Layer> kept;
    kept.reserve(kids.size());
    for (const Layer& kid : std::as_const(kids)) {
        if (!holdsLayers(kid.kind)) kept.append(kid);
        else if (depth > 1) kept.append(limitedDepth(kid, depth - 1));
    }
    kids = kept;
    return limited;
}

Layer keepingRowKinds(const Layer& layer) {
    if (layer.children.isEmpty()) return layer;
    Layer cleaned = layer;
    QList<Layer> kept;
    kept.reserve(layer.children.size());
    for (const Layer& child : layer.children)
        if (fitsInRow(child.kind)) kept.append(keepingRowKinds(child));
    cleaned.children = kept;
    return cleaned;
}

}  // namespace document
