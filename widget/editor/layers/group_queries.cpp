// The questions asked of a layer's grouping before moving or sizing it.
#include "widget/editor/visual_editor_model.h"

#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_tree.h"

bool VisualEditorModel::isInGroup(const QString& id) const {
    const VisualWidgetDocument& document = document_.get();
    if (const std::optional<document::Layer> parent = document::parentLayer(document, id))
        if (parent->kind != document::LayerKind::page)
            return true;
    return document::listLayerContaining(id, document.layers).has_value();
}
