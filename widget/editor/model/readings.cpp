// Plain readers of the editor model: page elements of the last preview, element overrides,
// layers and overrides with one look applied, the looks of a selection, the look being edited
// and the place keys of the render key.
#include "widget/editor/visual_editor_model.h"

#include "widget/document/looks/look_application.h"
#include "widget/document/tree/layer_lookup.h"

namespace {

// The first entry of the list with that id.
template <typename Look>
std::optional<Look> withID(const QList<Look>& looks, const QString& id) {
    for (const Look& look : looks) {
        if (look.id == id)
            return look;
    }
    return std::nullopt;
}

}  // namespace

// The first look with the id in one list of the selection's looks: the layer's anywhere in the
// tree, the element's override (an empty one without), none for the background.
template <typename Look>
std::optional<Look> VisualEditorModel::selectionLook(const Selection& selection, const QString& id,
                                                     QList<Look> document::Layer::*ofLayer,
                                                     QList<Look> document::ElementEdit::*ofElement) const {
    switch (selection.kind) {
    case Selection::Case::layer:
        if (const std::optional<document::Layer> layer = document::layerWithID(selection.id, document_.get().layers))
            return withID((*layer).*ofLayer, id);
        return std::nullopt;
    case Selection::Case::element:
        return withID(elementEdit(selection.id).*ofElement, id);
    case Selection::Case::background:
        break;
    }
    return std::nullopt;
}

std::optional<HTMLWidgetRenderer::EditableElement> VisualEditorModel::previewElement(const QString& selector) const {
    if (!preview_.get())
        return std::nullopt;
    for (const HTMLWidgetRenderer::EditableElement& element : preview_.get()->elements) {
        if (element.selector == selector)
            return element;
    }
    return std::nullopt;
}

QList<HTMLWidgetRenderer::EditableElement> VisualEditorModel::previewElements() const {
    return preview_.get() ? preview_.get()->elements : QList<HTMLWidgetRenderer::EditableElement>{};
}

document::ElementEdit VisualEditorModel::elementEdit(const QString& selector) const {
    return document_.get().overrides.value(selector);
}

document::Layer VisualEditorModel::layerWithLook(const document::Layer& layer,
                                                 const std::optional<QString>& lookID) const {
    if (!lookID)
        return layer;
    if (const std::optional<document::Look> look = withID(layer.looks, *lookID))
        return document::applyChange(layer, look->change, layer.drawingObject);
    if (const std::optional<document::SizeLook> look = withID(layer.sizeLooks, *lookID))
        return document::applyChange(layer, look->change, true);
    return layer;
}

document::ElementEdit VisualEditorModel::elementEditWithLook(const document::ElementEdit& edit,
                                                             const std::optional<QString>& lookID) const {
    if (!lookID)
        return edit;
    if (const std::optional<document::Look> look = withID(edit.looks, *lookID))
        return document::applyChange(edit, look->change, false);
    if (const std::optional<document::SizeLook> look = withID(edit.sizeLooks, *lookID))
        return document::applyChange(edit, look->change, true);
    return edit;
}

std::optional<QString> VisualEditorModel::lookBeingEdited(const Selection& selection) const {
    const std::optional<EditingLook>& editing = editingLook_.get();
    if (!editing || !(editing->selection == selection))
        return std::nullopt;
    return editing->look;
}

std::optional<document::Look> VisualEditorModel::look(const QString& id, const Selection& selection) const {
    return selectionLook(selection, id, &document::Layer::looks, &document::ElementEdit::looks);
}

std::optional<document::SizeLook> VisualEditorModel::sizeLook(const QString& id, const Selection& selection) const {
    return selectionLook(selection, id, &document::Layer::sizeLooks, &document::ElementEdit::sizeLooks);
}

QStringList VisualEditorModel::placeKeys(const QHash<document::Place, QSet<QString>>& places) {
    QStringList keys;
    for (auto it = places.keyBegin(); it != places.keyEnd(); ++it)
        keys << document::placeKey(it->latitude, it->longitude);
    return keys;
}
