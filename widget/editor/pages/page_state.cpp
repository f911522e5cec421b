// The page and tap state kept in step with the document after every stored change, and which
// page a layer belongs to.
#include "widget/editor/visual_editor_model.h"

#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_tree.h"

void VisualEditorModel::forgetVanishedPageState() {
    if (const std::optional<QString>& page = editingPage_.get()) {
        const std::optional<document::Layer> layer = document::layerWithID(*page, document_.get().layers);
        if (!layer || layer->kind != document::LayerKind::page)
            storeEditingPage(std::nullopt);
    }
}

std::optional<QString> VisualEditorModel::pageOfLayer(const QString& id) const {
    const VisualWidgetDocument& document = document_.get();
    QString located = id;
    // A list's empty-state layer is not in the tree walk; its list stands for it.
    if (!document::parentIDAndIndex(document, id)) {
        if (const std::optional<document::Layer> list = document::listLayerContaining(id, document.layers))
            located = list->id;
    }
    return document::pageOfLayer(document, located);
}

bool VisualEditorModel::isOnEditedPage(const QString& id) const {
    const std::optional<document::Layer> layer = document::layerWithID(id, document_.get().layers);
    if (!layer || layer->kind == document::LayerKind::page || layer->whole)
        return false;
    // While a tap is recorded the recording's own rules decide; they come with tap recording,
    // and until then the edited page alone does.
    return pageOfLayer(id) == editingPage_.get();
}
