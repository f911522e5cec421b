// Changes of the open list draft's layer, stored without undo entries, and keeping the draft as
// one undo entry.
#include "widget/editor/visual_editor_model.h"

#include "widget/document/tree/editor_layer_changes.h"

void VisualEditorModel::storeListDraftChange(const DocumentChange& change) {
    if (!listDraft_.get())
        return;
    VisualWidgetDocument copy = document_.get();
    change(copy);
    if (copy == document_.get() || !allowsCalendarMarks(copy) || !allowsDataNeeds(copy))
        return;
    setDocument(std::move(copy));
    didChangeDocument();
}

void VisualEditorModel::editListDraftLayer(const document::LayerChange& change) {
    editListDraftLayers([&change](QList<document::Layer>& layers, const QString& id) {
        document::updateLayer(id, layers, change);
    });
}

void VisualEditorModel::editListDraftLayers(const DraftLayersChange& change) {
    if (!listDraft_.get())
        return;
    const QString id = listDraft_.get()->id;
    storeListDraftChange([&](VisualWidgetDocument& document) { change(document.layers, id); });
}

void VisualEditorModel::setListDraftPlace(const std::optional<document::Place>& place) {
    editListDraftLayer([&place](document::Layer& layer) { document::setLayerPlace(layer, place); });
}

std::optional<QString> VisualEditorModel::commitListDraft() {
    if (!listDraft_.get())
        return std::nullopt;
    const ListDraft draft = *listDraft_.get();
    setListDraft(std::nullopt);
    calendarAgenda_.reset();
    calendarBeforeAgenda_.reset();
    setCountdownDraft(false);

    VisualWidgetDocument routed = document_.get();
    routeIntoEditedPage(routed, draft.base);
    setDocument(std::move(routed));
    // Not trimmed: a commit at the cap leaves one entry more.
    mutate(undoStack_, &VisualEditorModel::undoStackChanged,
           [&draft](QList<VisualWidgetDocument>& stack) { stack.append(draft.base); });
    setRedoStack({});
    setCoalesceKey(std::nullopt);
    didChangeDocument();
    return draft.id;
}
