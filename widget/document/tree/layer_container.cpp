/*
 * Takes the last ancestor on the path `locateLayer` returns, reads that layer again by id and
 * keeps it only when it is a container; an empty path means the layer is top-level.
 */
#include "widget/document/tree/layer_container.h"

#include "widget/document/model/visual_widget_document.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_tree.h"

namespace document {

std::optional<Layer> containerOfLayer(const VisualWidgetDocument& document, const QString& id) {
    const std::optional<LayerLocation> location = locateLayer(document, id);
    if (!location || location->path.isEmpty()) return std::nullopt;
    std::optional<Layer> parent = layerWithID(location->path.last().id, document.layers);
    if (!parent || parent->kind != LayerKind::container) return std::nullopt;
    return parent;
}

}  // namespace document
