// Undoing and changing groupings: dissolving a group, taking a layer out of its group, moving a
// layer into a group, each as one undo entry that keeps every moved layer where it was drawn;
// and the small questions the trays ask first.
#include "widget/editor/visual_editor_model.h"

#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_tree.h"
#include "widget/document/tree/tree_edits.h"

namespace {

// The layer's parent when it is a list or a group.
std::optional<document::Layer> holdingParent(const VisualWidgetDocument& document, const QString& id) {
    std::optional<document::Layer> parent = document::parentLayer(document, id);
    if (!parent || !document::isListOrGroup(*parent))
        return std::nullopt;
    return parent;
}

}  // namespace

// Stricter than holdingParent: a list as parent gives nothing. takeOut and dropOut rely on this to
// leave alone a layer that sits directly in a list.
std::optional<document::Layer> VisualEditorModel::parentGroup(const QString& id) const {
    std::optional<document::Layer> parent = document::parentLayer(document_.get(), id);
    if (!parent || parent->kind != document::LayerKind::group)
        return std::nullopt;
    return parent;
}

// Works on a copy of the group taken before the edit, so its children can still be read. Any layer
// that is not a group is left as it is.
void VisualEditorModel::ungroup(const QString& id) {
    const std::optional<document::Layer> group = document::layerWithID(id, document_.get().layers);
    if (!group || group->kind != document::LayerKind::group)
        return;
    const bool empty = group->children.isEmpty();
    const std::optional<document::Drawn> drawn = drawnSnapshot();
    const DocumentChange change = [&id, &drawn](VisualWidgetDocument& document) {
        document::ungroupLayer(document, id, drawn);
    };
    // The selection passes to the first child while the group still exists. An empty group has no
    // child to take it, so its selection is cleared further down, once the edit has gone through.
    if (!empty)
        select(Selection::layer(group->children.first().id), false);
    if (!edit(std::nullopt, change))
        return;
    if (empty)
        select(std::nullopt, true);
    // The path is closed only when the inspector is the single route on it; a longer path is left
    // alone.
    if (path_.get() == QList<Route>{Route::Case::inspector})
        setPath({});
    showMessage(empty ? QStringLiteral("The empty group is gone") : QStringLiteral("Ungrouped: each stays where it is"));
}

// The layer stays where it was drawn, as the snapshot goes to the edit unshifted; dropOut shifts
// it by the drag first. The group is copied beforehand because its name is needed for the message
// afterwards.
void VisualEditorModel::takeOut(const QString& id) {
    const std::optional<document::Layer> group = parentGroup(id);
    if (!group)
        return;
    const std::optional<document::Drawn> drawn = drawnSnapshot();
    if (!edit(std::nullopt, [&id, &drawn](VisualWidgetDocument& document) {
            document::moveOutOfGroup(document, id, drawn);
        }))
        return;
    select(Selection::layer(id), false);
    showMessage(QStringLiteral("Taken out of “") + displayWord(*group) + QStringLiteral("”"));
}

// The shared step behind applyDrop and moveIntoGroup. True means the move was stored and the layer
// selected; the message is left to the caller, which words it differently for lists. It does not
// ask canPlaceLayer, so callers have to settle that first.
bool VisualEditorModel::moveLayerInto(const QString& id, const QString& targetID, std::optional<qsizetype> index) {
    const VisualWidgetDocument& document = document_.get();
    const std::optional<document::Layer> target = document::layerWithID(targetID, document.layers);
    const std::optional<document::ParentAndIndex> place = document::parentIDAndIndex(document, id);
    // A missing layer, or one already in the target, moves nowhere: nothing is stored or said.
    if (!target || !place || place->parent == targetID)
        return false;
    // Without an index the layer goes last: a target with three children takes it at index 3.
    const qsizetype at = index.value_or(document::childLayers(*target).size());
    const std::optional<document::Drawn> drawn = drawnSnapshot();
    if (!edit(std::nullopt, [&id, &targetID, at, &drawn](VisualWidgetDocument& edited) {
            document::moveLayer(edited, id, targetID, at, drawn);
        }))
        return false;
    select(Selection::layer(id), false);
    return true;
}

void VisualEditorModel::moveIntoGroup(const QString& id, const QString& targetID, bool keepRoute) {
    const VisualWidgetDocument& document = document_.get();
    const std::optional<document::Layer> target = document::layerWithID(targetID, document.layers);
    const std::optional<document::Layer> layer = document::layerWithID(id, document.layers);
    // Asked here because moveLayerInto does not; for drops, dropTarget has already asked it.
    if (!target || !layer || !document::canPlaceLayer(document, *layer, targetID))
        return;
    if (!moveLayerInto(id, targetID, std::nullopt))
        return;
    // Replaces the whole path with the inspector alone, unless the caller wants to stay where it
    // is.
    if (!keepRoute)
        setPath({Route::Case::inspector});
    showMessage(QStringLiteral("Moved into “") + displayWord(*target) + QStringLiteral("”"));
}

void VisualEditorModel::selectForAddingToRow(const QString& id) {
    select(Selection::layer(id), true);
    // Compared after the selection is made, so the tab is set only if another one is open by then.
    if (inspectorTab_.get() != InspectorTab::addToRow)
        setInspectorTab(InspectorTab::addToRow);
}

// Answers only for a selected group without children. An empty list gets no note from here.
std::optional<QString> VisualEditorModel::emptyGroupNote() const {
    const std::optional<Selection>& selected = selection_.get();
    if (!selected || !selected->isLayer())
        return std::nullopt;
    const QList<document::Layer>& layers = document_.get().layers;
    const std::optional<document::Layer> group = document::layerWithID(selected->id, layers);
    if (!group || group->kind != document::LayerKind::group || !group->children.isEmpty())
        return std::nullopt;
    // A group inside a list's rows is repeated with them, so the note says that an addition shows
    // up in every row.
    if (document::listLayerContaining(group->id, layers))
        return QStringLiteral("Your group is empty. What you add goes in every row.");
    return QStringLiteral("Your group is empty. What you add goes inside.");
}

// The layer itself is tried first, then its ancestors in path order. With neither holding a
// drawing scene the answer is empty, which the two methods below take to mean an ordinary layer.
std::optional<document::Layer> VisualEditorModel::drawingLayer(const QString& id) const {
    const VisualWidgetDocument& document = document_.get();
    const std::optional<document::Layer> layer = document::layerWithID(id, document.layers);
    if (!layer)
        return std::nullopt;
    if (layer->drawingScene)
        return layer;
    if (const std::optional<document::LayerLocation> location = document::locateLayer(document, id))
        for (const document::Layer& ancestor : location->path)
            if (ancestor.drawingScene)
                return ancestor;
    return std::nullopt;
}

// The holder that the selection stands for. A selected group or list answers with its own id, any
// other layer with the list or group directly around it, and a layer directly on a page with
// nothing.
std::optional<QString> VisualEditorModel::containingGroupID(const std::optional<Selection>& selection) const {
    if (!selection || !selection->isLayer())
        return std::nullopt;
    const VisualWidgetDocument& document = document_.get();
    // Asked before the list or group check, so a part of a drawing, even a group inside it, counts
    // as the whole drawing and gets the holder around that drawing.
    if (const std::optional<document::Layer> drawing = drawingLayer(selection->id)) {
        const std::optional<document::Layer> parent = holdingParent(document, drawing->id);
        return parent ? std::optional(parent->id) : std::nullopt;
    }
    const std::optional<document::Layer> layer = document::layerWithID(selection->id, document.layers);
    if (layer && document::isListOrGroup(*layer))
        return layer->id;
    const std::optional<document::Layer> parent = holdingParent(document, selection->id);
    return parent ? std::optional(parent->id) : std::nullopt;
}

// The counterpart of containingGroupID: the held layer instead of its holder. For a text in group
// G that method gives G and this one the text; with G itself selected that one still gives G and
// this one nothing, even if G is nested. A part of a drawing again answers as the whole drawing.
std::optional<QString> VisualEditorModel::groupedChildID(const std::optional<Selection>& selection) const {
    if (!selection || !selection->isLayer())
        return std::nullopt;
    const VisualWidgetDocument& document = document_.get();
    if (const std::optional<document::Layer> drawing = drawingLayer(selection->id))
        return holdingParent(document, drawing->id) ? std::optional(drawing->id) : std::nullopt;
    const std::optional<document::Layer> layer = document::layerWithID(selection->id, document.layers);
    if (layer && document::isListOrGroup(*layer))
        return std::nullopt;
    return holdingParent(document, selection->id) ? std::optional(selection->id) : std::nullopt;
}
