// Selecting: what the inspector edits, and what follows it (the page being edited, the look
// open, the typing run, the inspector's tab and routes, the focused list and the tree rows).
#include "widget/editor/visual_editor_model.h"

#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_tree.h"

void VisualEditorModel::select(const std::optional<Selection>& selection, bool showInspector) {
    std::optional<document::Layer> layer;
    if (selection && selection->isLayer())
        layer = document::layerWithID(selection->id, document_.get().layers);
    if (layer) {
        if (layer->kind == document::LayerKind::page) {
            openPage(layer->id);
            return;
        }
        // While a tap is recorded the edited page stays where the recording put it.
        if (!recording_.get())
            storeEditingPage(pageOfLayer(layer->id));
    }

    if (const std::optional<EditingLook>& editing = editingLook_.get(); editing && editing->selection != selection)
        setEditingLook(std::nullopt);

    if (selection != selection_.get()) {
        if (const std::optional<QString>& key = coalesceKey_.get(); key && key->endsWith(QLatin1String(":text")))
            setCoalesceKey(std::nullopt);
        if (selection && selection->isLayer() && inspectorTab_.get() == InspectorTab::addToRow &&
            !(layer && document::isListOrGroup(*layer)))
            setInspectorTab(InspectorTab::content);
    }

    const std::optional<QString> focusedBefore = focusedListID();
    setSelection(selection);
    if (focusedListID() != focusedBefore)
        ensureRenderLoop();

    if (selection && selection->isLayer()) {
        if (const std::optional<document::LayerLocation> location = document::locateLayer(document_.get(), selection->id)) {
            QSet<QString> collapsed = collapsedLayers_.get();
            for (const document::Layer& ancestor : location->path)
                collapsed.remove(ancestor.id);
            setCollapsedLayers(std::move(collapsed));
        }
    } else if (selection && selection->kind == Selection::Case::element) {
        revealElement(selection->id);
    }

    if (showInspector) {
        if (!selection)
            setPath({});
        else if (path_.get() != QList<Route>{Route::Case::inspector})
            setPath({Route::Case::inspector});
    }
}
