// The page and tap state kept in step with the document after every stored change.
#include "widget/editor/visual_editor_model.h"

#include "widget/document/tree/layer_lookup.h"

void VisualEditorModel::forgetVanishedPageState() {
    if (const std::optional<QString>& page = editingPage_.get()) {
        const std::optional<document::Layer> layer = document::layerWithID(*page, document_.get().layers);
        if (!layer || layer->kind != document::LayerKind::page)
            storeEditingPage(std::nullopt);
    }
}
