/*
 * Restructures a document's layer tree by layer id. Each edit first looks up the layer's location,
 * its parent and its index, works on copies of the layers involved, and only then changes the
 * document, since taking a layer out invalidates positions read before it. Moves are a take-out
 * followed by an insert, with the placement recomputed in between so that the layer can stay where
 * it was drawn. An edit below the top level goes through the update walk on the parent's children,
 * while top-level edits touch the document's own list.
 */
#include "widget/document/tree/tree_edits.h"

#include "widget/document/tree/layer_frames.h"
#include "widget/document/tree/layer_tree.h"
#include "widget/document/tree/layer_walks.h"
#include "widget/document/tree/subtree_operations.h"
#include "widget/document/tree/tap_upkeep.h"
#include "widget/document/model/visual_widget_document.h"
#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_update.h"

#include <algorithm>
#include <cmath>

namespace document {

namespace {

// A list with no arrangement sorts its children by slot, so a layer put into one needs its slot
// set by the caller.
bool isSlotList(const Layer& layer) {
    return layer.kind == LayerKind::list && !layer.arrangement;
}

// Into the parent's children through the update walk, or into the top-level layers.
void insertInto(VisualWidgetDocument& document, const std::optional<QString>& parent, const Layer& layer,
                qsizetype index) {
    if (parent)
        updateLayerChildren(*parent, document.layers,
                            [&](QList<Layer>& kids) { insertLayerAt(kids, layer, index, false); });
    else
        document.layers.insert(std::clamp<qsizetype>(index, 0, document.layers.size()), layer);
}

// Tells withFreshIDs whether a layer holds tap references that may name other layers.
bool carriesTaps(const Layer& layer) {
    return layer.tap || !layer.tapLooks.isEmpty();
}

}  // namespace

// An empty path means the layer sits at the top level; otherwise the last path entry is its direct
// parent. If the walk never reaches the parent, or the index is past its children, the result
// stays empty and callers treat that as a failed edit.
std::optional<Layer> takeOutLayer(VisualWidgetDocument& document, const QString& id) {
    const std::optional<LayerLocation> location = locateLayer(document, id);
    if (!location) return std::nullopt;
    std::optional<Layer> removed;
    if (location->path.isEmpty()) {
        removed = document.layers.takeAt(location->index);
    } else {
        updateLayerChildren(location->path.last().id, document.layers, [&](QList<Layer>& kids) {
            if (location->index < kids.size()) removed = kids.takeAt(location->index);
        });
    }
    return removed;
}

// An empty path is refused, so a top-level sibling gives false with nothing changed. The layer
// must also pass the placement rules for the parent.
bool insertLayerAfter(VisualWidgetDocument& document, const Layer& layer, const QString& siblingID) {
    const std::optional<LayerLocation> location = locateLayer(document, siblingID);
    if (!location || location->path.isEmpty()) return false;
    const std::optional<Layer> parent = layerWithID(location->path.last().id, document.layers);
    if (!parent || !canPlaceLayer(document, layer, parent->id)) return false;
    Layer inserted = layer;
    // In a slot list the new layer joins its sibling's slot, or title when the sibling has none,
    // so that it lands beside it.
    if (isSlotList(*parent)) {
        const std::optional<Layer> sibling = layerWithID(siblingID, document.layers);
        inserted.slot = sibling ? sibling->slot.value_or(RowSlot::title) : RowSlot::title;
    }
    insertInto(document, parent->id, inserted, location->index + 1);
    return true;
}

// Works out the new index and placement on a copy, then takes the original out and inserts the
// copy. All the refusals up to that point leave the document as it was.
bool moveLayer(VisualWidgetDocument& document, const QString& id, const std::optional<QString>& target,
               qsizetype index, const std::optional<Drawn>& drawn) {
    if (!canMoveInto(document, id, target)) return false;
    const std::optional<ParentAndIndex> place = parentIDAndIndex(document, id);
    std::optional<Layer> found = layerWithID(id, document.layers);
    if (!place || !found) return false;
    Layer layer = *found;
    const bool sameParent = place->parent == target;
    const std::optional<Layer> into = target ? layerWithID(*target, document.layers) : std::nullopt;

    std::optional<QRectF> drawnFrame;
    // A drawing object that changes parent can only be placed from its drawn frame, so the move is
    // refused when that frame is unavailable.
    if (layer.drawingObject && !sameParent) {
        if (!drawn) return false;
        drawnFrame = frameOfLayer(id, *drawn, document);
        if (!drawnFrame) return false;
    }

    qsizetype newIndex = std::clamp<qsizetype>(index, 0, childrenOfLayer(document, target).size());
    // The index counts the layer itself, which is gone by the time of the insert, so a later
    // position shifts down by one. In A B C D, moving B (1) to index 3 gives 2 and the order A C B
    // D; moving it to index 2 gives 1, its present place, and nothing changes.
    if (sameParent) {
        if (place->index < newIndex) --newIndex;
        if (newIndex == place->index) return false;
    } else {
        bool settled = false;
        if (drawnFrame) {
            // Only the top level and an overlap arrangement give a frame to place against; for
            // other targets this stays empty and the general placement below applies.
            std::optional<QRectF> parentFrame;
            if (!target)
                parentFrame = QRectF(QPointF(0, 0), drawn->widget);
            else if (into && into->arrangement && into->arrangement->arrange == Arrange::overlap) {
                parentFrame = frameOfLayer(*target, *drawn, document);
                if (!parentFrame) return false;
            }
            if (parentFrame) {
                // Written as a negated comparison so that NaN is refused too, along with zero,
                // negative and infinite sizes.
                if (!(parentFrame->width() > 0) || !(parentFrame->height() > 0) ||
                    !std::isfinite(parentFrame->width()) || !std::isfinite(parentFrame->height()))
                    return false;
                const Placement inFrame = placementInFrame(*drawnFrame, *parentFrame, layer.offset);
                if (!isFinitePlacement(inFrame)) return false;
                layer.placement = inFrame;
                // The new placement replaces the per-size ones and the fill and fit flags, which
                // could otherwise override the frame just computed.
                layer.placements.clear();
                layer.fillWidth = layer.fillHeight = layer.fitWidth = layer.fitHeight = false;
                settled = true;
            }
        }
        if (!settled) {
            if ((!target || (into && into->kind == LayerKind::page)) && drawn) {
                // The former parent is handed on only when it is a group; any other kind of parent
                // counts as none.
                std::optional<Layer> oldGroup =
                    place->parent ? layerWithID(*place->parent, document.layers) : std::nullopt;
                if (oldGroup && oldGroup->kind != LayerKind::group) oldGroup.reset();
                layer = carryPlacements(layer, drawn->rebased(target), oldGroup);
            } else {
                layer = fitToDrawn(layer, drawn);
            }
        }
    }
    // The slot from the former place is replaced, so the layer goes to title.
    if (into && isSlotList(*into)) layer.slot = RowSlot::title;

    if (!takeOutLayer(document, id)) return false;
    insertInto(document, target, layer, newIndex);
    return true;
}

// The group's parent is the target, so the move always changes parent and no index correction
// applies: with the group at 2, the layer goes to 3.
bool moveOutOfGroup(VisualWidgetDocument& document, const QString& id, const std::optional<Drawn>& drawn) {
    const std::optional<LayerLocation> location = locateLayer(document, id);
    if (!location || location->path.isEmpty()) return false;
    const std::optional<Layer> group = layerWithID(location->path.last().id, document.layers);
    if (!group || group->kind != LayerKind::group) return false;
    const std::optional<ParentAndIndex> groupPlace = parentIDAndIndex(document, group->id);
    if (!groupPlace) return false;
    return moveLayer(document, id, groupPlace->parent, groupPlace->index + 1, drawn);
}

// Unlike moveOutOfGroup, this may cross several nested groups at once. It refuses layers inside a
// list, a layer that is itself the top one, and one without a drawn frame.
bool liftOutOfTopGroup(VisualWidgetDocument& document, const QString& id, const Drawn& drawn) {
    if (listLayerContaining(id, document.layers)) return false;
    const std::optional<Layer> top = topLayerInPage(document, id);
    if (!top || top->id == id || top->kind != LayerKind::group) return false;
    const std::optional<ParentAndIndex> topPlace = parentIDAndIndex(document, top->id);
    if (!topPlace || !drawn.frames.contains(id)) return false;
    const std::optional<Layer> layer = layerWithID(id, document.layers);
    if (!layer || !takeOutLayer(document, id)) return false;
    // The top group serves as reference only when the drawn size is not the main one.
    const std::optional<Layer> reference = drawn.family != drawn.main ? top : std::nullopt;
    const Layer lifted = carryPlacements(*layer, drawn.rebased(topPlace->parent), reference);
    // The layer came from inside the top group, so removing it leaves the group's own index valid.
    insertInto(document, topPlace->parent, lifted, topPlace->index + 1);
    return true;
}

bool moveLayerByStep(VisualWidgetDocument& document, const QString& id, bool forward) {
    const std::optional<ParentAndIndex> place = parentIDAndIndex(document, id);
    if (!place) return false;
    if (place->parent) {
        // The swap runs inside the walk's callback, so its result is carried out through this
        // variable; it stays false if the callback is not run.
        bool moved = false;
        updateLayerChildren(*place->parent, document.layers,
                            [&](QList<Layer>& kids) { moved = swapWithStepTarget(kids, place->index, forward); });
        return moved;
    }
    return swapWithStepTarget(document.layers, place->index, forward);
}

// The group is held as a copy, so its children outlive its removal, and its index is read
// beforehand because that is where the children go.
bool ungroupLayer(VisualWidgetDocument& document, const QString& groupID, const std::optional<Drawn>& drawn) {
    const std::optional<Layer> group = layerWithID(groupID, document.layers);
    if (!group || group->kind != LayerKind::group) return false;
    const std::optional<ParentAndIndex> place = parentIDAndIndex(document, groupID);
    if (!place) return false;
    const std::optional<Layer> parent = place->parent ? layerWithID(*place->parent, document.layers) : std::nullopt;
    if (!takeOutLayer(document, groupID)) return false;

    QList<Layer> kids = group->children;
    // Inside a container other than a page, children are placed relative to the group's drawn
    // frame; at the top level or in a page their drawn places are carried over instead, or their
    // stored placements kept when nothing was drawn.
    if (parent && parent->kind != LayerKind::page) {
        const std::optional<QRectF> g =
            group->drawingObject && drawn ? drawn->frames.value(groupID) : std::optional<QRectF>();
        if (g && g->width() > 0 && g->height() > 0 && isFiniteRect(*g)) {
            for (Layer& kid : kids) {
                const auto c = drawn->frames.constFind(kid.id);
                // A child that was not drawn, or whose computed placement is not finite, keeps the
                // placement it had.
                if (c == drawn->frames.cend()) continue;
                const Placement placed = placementInFrame(*c, *g, kid.offset);
                if (isFinitePlacement(placed)) kid.placement = placed;
            }
        } else {
            // Without a usable group frame there is nothing to convert against, so only the
            // offsets are cleared.
            for (Layer& kid : kids) kid.offset.reset();
        }
    } else if (drawn) {
        const Drawn seen = drawn->rebased(place->parent);
        for (Layer& kid : kids) kid = carryPlacements(kid, seen, group);
    }
    // Hiding the group hid its children; the flag passes to them so that ungrouping does not make
    // them appear. A child already hidden in a visible group stays hidden.
    if (group->hidden)
        for (Layer& kid : kids) kid.hidden = true;

    if (place->parent)
        updateLayerChildren(*place->parent, document.layers,
                            [&](QList<Layer>& siblings) { insertRun(siblings, kids, place->index); });
    else
        insertRun(document.layers, kids, place->index);
    return true;
}

// Assigning the ids fills the old-to-new map, which the re-pointing then needs, so the order
// matters.
Layer withFreshIDs(const Layer& layer) {
    LayerIDMap ids;
    Layer copy = assignFreshIDs(layer, ids);
    QList<Layer> below;
    appendDescendants(layer, below);
    // The re-pointing pass is skipped when nothing could need it. A page below counts even without
    // taps, because a container's start may name it.
    const bool repoint = carriesTaps(layer) || std::any_of(below.cbegin(), below.cend(), [](const Layer& each) {
                             return each.kind == LayerKind::page || carriesTaps(each);
                         });
    if (repoint) copy = remappingTapTargets(copy, ids);
    return copy;
}

// With three layers, index -2 gives 0 and index 9 gives 3.
void insertLayerAt(QList<Layer>& layers, const Layer& layer, qsizetype index, bool atEnd) {
    qsizetype position = std::max<qsizetype>(index, 0);
    if (atEnd || position > layers.size()) position = layers.size();
    layers.insert(position, layer);
}

}  // namespace document
