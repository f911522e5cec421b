// Moving the selection by an offset in points: page elements and grouped layers by their offset
// on every size, placed layers by their placement on the size being edited.
#include "widget/editor/visual_editor_model.h"

#include "widget/document/looks/look_change_parts.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/editor/model/change_rules.h"

void VisualEditorModel::nudge(const Selection& selection, const std::optional<QString>& key, double dx, double dy) {
    if (dx == 0 && dy == 0)
        return;
    switch (selection.kind) {
    case Selection::Case::background:
        return;
    case Selection::Case::element:
        // A move that stored nothing (it rounded away) is not announced.
        if (editElement(selection.id, key, editor::elementNudgeChange(dx, dy)))
            noteEverySizeChange(selection, document::LookChangePart::position);
        return;
    case Selection::Case::layer:
        break;
    }

    const QString& id = selection.id;
    if (isInGroup(id)) {
        if (editLayer(id, key, editor::layerNudgeChange(dx, dy)))
            noteEverySizeChange(selection, document::LookChangePart::position);
        return;
    }
    const std::optional<document::Layer> layer = document::layerWithID(id, document_.get().layers);
    if (!layer)
        return;
    const QRectF page = pageRectOfLayer(id);
    const bool hadOwnPlacement = hasSizePlacement(id);
    const QString sizeKey = rawValue(family_.get());
    if (layer->kind == document::LayerKind::group) {
        std::optional<QRectF> drawn = previewFrame(selection);
        if (drawn)
            drawn->translate(-page.topLeft());
        editLayer(id, key, editor::groupPlacementNudgeChange(sizeKey, mainSizeKey(), dx, dy, page.size(), drawn));
    } else {
        editLayer(id, key, editor::placementNudgeChange(sizeKey, mainSizeKey(), dx, dy, page.size()));
    }
    if (!hadOwnPlacement && hasSizePlacement(id))
        noteMovedOnSize();
}
