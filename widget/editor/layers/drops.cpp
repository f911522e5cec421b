// Where a dragged layer lands when let go: into the deepest, then smallest, list or group under
// the pointer, out of its group once past a margin around it, or nowhere special; and carrying
// the landing out as one undo entry.
#include "widget/editor/visual_editor_model.h"

#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_tree.h"
#include "widget/document/tree/tree_edits.h"
#include "widget/render/bridge/draw_records.h"

#include <QSet>

#include <algorithm>

namespace {

// How far around its group's frame a dragged layer stays in the group.
constexpr double kOutMargin = 24;

// The best landing place found so far. Depth decides first, and area only separates places of
// equal depth.
struct Candidate {
    QString id;
    qsizetype depth = 0;
    double area = 0;
};

}  // namespace

// A list is hit by its first drawn row and not by its whole frame, since its parts belong to the
// row. A list with no drawn row gives no rectangle and so cannot be a target. Groups use their
// preview frame.
std::optional<QRectF> VisualEditorModel::dropHitRect(const document::Layer& layer) const {
    if (layer.kind != document::LayerKind::list)
        return previewFrame(Selection::layer(layer.id));
    const std::optional<HTMLWidgetRenderer::ListFrame> frame = previewListFrame(layer.id);
    if (!frame || frame->rows.isEmpty())
        return std::nullopt;
    const HTMLWidgetRenderer::ListFrame::Box& row = frame->rows.first();
    return QRectF(row.x, row.y, row.width, row.height);
}

// An empty result means the drop changes no parent. The search first finds the best holder under
// the pointer, then rules out holders the layer may not enter.
std::optional<VisualEditorModel::Drop> VisualEditorModel::dropTarget(const QString& id, QPointF point) const {
    const VisualWidgetDocument& document = document_.get();
    const std::optional<document::Layer> dragged = document::layerWithID(id, document.layers);
    const std::optional<document::ParentAndIndex> place = document::parentIDAndIndex(document, id);
    if (!dragged || !place)
        return std::nullopt;
    const std::optional<document::Drawn> drawn = drawnSnapshot();
    if (!drawn)
        return std::nullopt;
    // The layer and everything beneath it are left out, as a group dropped into its own descendant
    // would end up containing itself.
    QSet<QString> excluded{id};
    QList<document::Layer> below;
    document::appendDescendants(*dragged, below);
    for (const document::Layer& layer : below)
        excluded.insert(layer.id);
    const std::optional<document::Layer> draggedList = document::listLayerContaining(id, document.layers);

    std::optional<Candidate> best;
    document::forEachLayer(document, [&](const document::Layer& layer) {
        if (!document::isListOrGroup(layer) || excluded.contains(layer.id) ||
            !document::isLayerShowable(document, layer.id) || !isOnEditedPage(layer.id))
            return;
        // Drawings and their objects are open only to a dragged layer that is itself a drawing
        // object.
        if (!dragged->drawingObject && (layer.drawingScene || layer.drawingObject))
            return;
        const std::optional<QRectF> hit = dropHitRect(layer);
        if (!hit || !hit->contains(point))
            return;
        // The location can be read without a check because the layer comes from walking this same
        // document.
        const Candidate candidate{layer.id, document::locateLayer(document, layer.id)->path.size(),
                                  hit->width() * hit->height()};
        // A group at depth 2 with area 8000 beats one at depth 1 with area 5000. At equal depth
        // 3000 beats 5000, and an exact tie keeps the one visited first.
        if (!best || candidate.depth > best->depth || (candidate.depth == best->depth && candidate.area < best->area))
            best = candidate;
    });

    if (!best) {
        // A layer of a list's rows does not leave the list by being dropped outside.
        if (draggedList)
            return std::nullopt;
        const std::optional<document::Layer> group = parentGroup(id);
        const std::optional<QRectF> frame = group ? previewFrame(Selection::layer(group->id)) : std::nullopt;
        // A group drawn from x 100 to 200 holds on to the layer while the pointer is between x 76
        // and 224. A layer with no parent group also ends here.
        if (!frame || frame->adjusted(-kOutMargin, -kOutMargin, kOutMargin, kOutMargin).contains(point))
            return std::nullopt;
        return Drop::out();
    }
    // Already in this holder, so there is nothing to move; a drop does not reorder siblings.
    if (place->parent == best->id)
        return std::nullopt;
    // A row layer may move only within its own list: to the list itself or to a group inside its
    // rows. Another list, or a group outside, is refused.
    if (draggedList) {
        const std::optional<document::Layer> target = document::layerWithID(best->id, document.layers);
        const std::optional<document::Layer> targetList = target->kind == document::LayerKind::list
                                                              ? target
                                                              : document::listLayerContaining(best->id, document.layers);
        if (!targetList || targetList->id != draggedList->id)
            return std::nullopt;
    }
    if (!document::canPlaceLayer(document, *dragged, best->id))
        return std::nullopt;
    return Drop::into(best->id, document::dropIndex(document, best->id, point, *drawn));
}

// The translation matters only for a drop out of the group; a drop into a holder places the layer
// by index.
void VisualEditorModel::applyDrop(const QString& id, const Drop& drop, QPointF translation) {
    if (drop.kind == Drop::Case::out) {
        dropOut(id, translation);
        return;
    }
    const std::optional<document::Layer> target = document::layerWithID(drop.target, document_.get().layers);
    if (!target || !moveLayerInto(id, drop.target, drop.index))
        return;
    // Looked up after the move, so it tells whether the layer now sits in a list's rows, where it
    // appears once per row.
    const std::optional<document::Layer> list = document::listLayerContaining(id, document_.get().layers);
    if (!list) {
        showMessage(QStringLiteral("Moved into “") + displayWord(*target) + QStringLiteral("”"));
        return;
    }
    const QString word = listEntryWord(list->id);
    const QString into =
        target->kind == document::LayerKind::list ? QStringLiteral("Your ") + word : displayWord(*target);
    const std::optional<HTMLWidgetRenderer::ListFrame> frame = previewListFrame(list->id);
    // At least 1, for when the list has no frame or shows no rows.
    const qint64 rows = std::max<qint64>(1, frame ? frame->shown : 0);
    showMessage(QStringLiteral("Moved into “%1”: all %2 %3s have it").arg(into).arg(rows).arg(word));
}

// Unlike takeOut, this needs the drawn frame of the layer, because the place where it was let go
// is worked out from it.
void VisualEditorModel::dropOut(const QString& id, QPointF translation) {
    std::optional<document::Drawn> drawn = drawnSnapshot();
    if (!drawn || !drawn->frames.contains(id))
        return;
    const std::optional<document::Layer> group = parentGroup(id);
    // A layer of a list's rows stays in its row.
    if (!group || document::listLayerContaining(id, document_.get().layers))
        return;
    // Shifting the snapshot makes the edit see the layer where it was let go: a frame at (40, 30)
    // dragged by (15, -10) counts as drawn at (55, 20).
    drawn->frames[id].translate(translation);
    if (!edit(std::nullopt, [&id, &drawn](VisualWidgetDocument& document) {
            document::moveOutOfGroup(document, id, drawn);
        }))
        return;
    select(Selection::layer(id), false);
    showMessage(QStringLiteral("Taken out of “") + displayWord(*group) + QStringLiteral("”"));
}
