// Opening a list draft, changes of the open list draft's layer, stored without undo entries, and keeping the draft as
// one undo entry.
#include "widget/editor/visual_editor_model.h"

#include "widget/document/tree/editor_layer_changes.h"
#include "widget/document/tree/layer_frames.h"

void VisualEditorModel::openListDraft(document::Layer layer) {
    // Comes first because the document read further down becomes the new draft's base, which must
    // not hold an earlier draft's layer.
    discardListDraft();
    const document::Placement placed =
        layerRect(layer, std::nullopt).value_or(document::Placement{4, 20, 92, 76});
    const QString edited = rawValue(family_.get());

    // Per-size placements keep a layer anchored 12 points above the bottom; none on a page.
    QMap<QString, document::Placement> sized;
    if (!editingPage_.get()) {
        QMap<QString, QSizeF> canvases;
        for (const HTMLWidgetSize size : allCases<HTMLWidgetSize>())
            canvases.insert(rawValue(size), canvasSize(rawValue(size)));
        sized = document::bottomAnchoredPlacements(edited, canvases, placed, 12);
    }
    // take() also removes the main size from the map, as its placement is stored on the layer
    // itself. On a page the map is empty, so the main placement is simply `placed`.
    const document::Placement main = sized.contains(mainSizeKey()) ? sized.take(mainSizeKey()) : placed;
    // When the main size got a different placement, the size on screen keeps exactly `placed`.
    // Editing size B with main size A, the layer holds A's computed placement and the map holds
    // `placed` for B.
    if (!(main == placed))
        sized.insert(edited, placed);
    layer.placement = main;
    layer.placements = sized;

    // Must precede the append: the base is the document without the draft's layer, and layer.id is
    // read before the layer is moved away.
    setListDraft(ListDraft{layer.id, document_.get()});
    VisualWidgetDocument next = document_.get();
    next.layers.append(std::move(layer));
    setDocument(std::move(next));
    didChangeDocument();
}

void VisualEditorModel::storeListDraftChange(const DocumentChange& change) {
    if (!listDraft_.get())
        return;
    VisualWidgetDocument copy = document_.get();
    change(copy);
    // A refused change leaves the revision alone, which editLayer reports as false. The data needs
    // check is made here and not in edit().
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
    // A copy, because the next line clears the field while the base and id are still needed.
    const ListDraft draft = *listDraft_.get();
    setListDraft(std::nullopt);
    calendarAgenda_.reset();
    calendarBeforeAgenda_.reset();
    setCountdownDraft(false);

    VisualWidgetDocument routed = document_.get();
    // Draft changes bypass edit() and its routing, so the whole draft is routed once here, against
    // its base.
    routeIntoEditedPage(routed, draft.base);
    setDocument(std::move(routed));
    // Not trimmed: a commit at the cap leaves one entry more.
    mutate(undoStack_, &VisualEditorModel::undoStackChanged,
           [&draft](QList<VisualWidgetDocument>& stack) { stack.append(draft.base); });
    setRedoStack({});
    // Without a last key the next edit cannot fold into this entry, so undoing that edit leaves
    // the committed layer in place.
    setCoalesceKey(std::nullopt);
    didChangeDocument();
    return draft.id;
}
