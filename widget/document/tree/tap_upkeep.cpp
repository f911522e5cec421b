/*
 * Keeps the ids stored in taps, tap looks and container start pages in step with the layers they
 * name. One group of functions rewrites ids through an old-to-new map, as needed after a subtree
 * is copied with fresh ids; another removes references whose target is gone; the last removes
 * looks by trigger. Each has a single-layer form, and the tree-wide forms run it through
 * forEachLayerInPlace, so rows, children and empty-state layers are all covered.
 */
#include "widget/document/tree/tap_upkeep.h"

#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_walks.h"
#include "widget/document/model/visual_widget_document.h"

#include <algorithm>

namespace document {

namespace {

void remap(std::optional<QString>& id, const LayerIDMap& ids) {
    if (!id) return;
    const auto found = ids.constFind(*id);
    // An id missing from the map stays as it is, so a copied tap aimed outside the copied subtree
    // keeps its target. Each id is looked up once; a new id is not mapped again.
    if (found != ids.cend()) id = *found;
}

bool within(const std::optional<QString>& id, const QSet<QString>& ids) {
    // An absent id counts as not found, so a page or next tap without a container is dropped.
    return id && ids.contains(*id);
}

}  // namespace

void remapTapTargets(Layer& layer, const LayerIDMap& ids) {
    remap(layer.start, ids);
    if (layer.tap) {
        remap(layer.tap->container, ids);
        remap(layer.tap->page, ids);
    }
    for (TapLook& look : layer.tapLooks) {
        remap(look.by, ids);
        remap(look.container, ids);
        remap(look.page, ids);
    }
}

void remapTapTargetsInLayers(QList<Layer>& layers, const LayerIDMap& ids) {
    forEachLayerInPlace(layers, [&](Layer& layer) { remapTapTargets(layer, ids); });
}

Layer remappingTapTargets(const Layer& layer, const LayerIDMap& ids) {
    // The walk takes a list, so the layer is wrapped in a list of one and the caller's layer stays
    // unchanged.
    QList<Layer> one{layer};
    remapTapTargetsInLayers(one, ids);
    return one.first();
}

void dropDanglingTapTargets(Layer& layer, const QSet<QString>& ids, const VisualWidgetDocument& document,
                            int& removed, const QSet<QString>& changeIDs) {
    if (layer.tap) {
        const Tap& tap = *layer.tap;
        bool stays = true;
        switch (tap.kind) {
        case TapKind::page:
            stays = within(tap.container, ids) && within(tap.page, ids);
            break;
        case TapKind::next:
            stays = within(tap.container, ids);
            break;
        case TapKind::photo:
            // Photo taps name a photo set rather than a layer, so they are checked against the
            // document and not against `ids`.
            stays = tap.set && std::any_of(document.photoSets.cbegin(), document.photoSets.cend(),
                                           [&](const PhotoSet& set) { return set.id == *tap.set; });
            break;
        case TapKind::change:
        // These kinds are kept without checking any target.
        case TapKind::shortcut:
            break;
        }
        if (!stays) {
            layer.tap.reset();
            // Only taps are counted; dropped looks and cleared start pages are not.
            ++removed;
        }
    }
    layer.tapLooks.removeIf([&](const TapLook& look) {
        // A look with `by` depends only on that layer still having a change tap; its container and
        // page are not consulted.
        if (look.by) return !changeIDs.contains(*look.by);
        return !(within(look.container, ids) && within(look.page, ids));
    });
    // The start page must be a direct child of this container; being somewhere else in the tree is
    // not enough.
    if (layer.kind == LayerKind::container && layer.start &&
        std::none_of(layer.children.cbegin(), layer.children.cend(),
                     [&](const Layer& child) { return child.id == *layer.start; }))
        layer.start.reset();
}

int dropDanglingTaps(VisualWidgetDocument& document) {
    QSet<QString> ids;
    QSet<QString> changeIDs;
    // Both sets must be complete before the walk, because a tap may name a layer visited later.
    // Change taps are never dropped, so `changeIDs` stays true throughout.
    for (const Layer& layer : allLayers(document)) {
        ids.insert(layer.id);
        if (layer.tap && layer.tap->kind == TapKind::change) changeIDs.insert(layer.id);
    }
    int removed = 0;
    // The callback reads photo sets from this copy while the walk edits the layers of `document`.
    const VisualWidgetDocument before = document;
    forEachLayerInPlace(document.layers,
                        [&](Layer& layer) { dropDanglingTapTargets(layer, ids, before, removed, changeIDs); });
    return removed;
}

void removeTapLooks(Layer& layer, const TapTrigger& trigger) {
    layer.tapLooks.removeIf([&](const TapLook& look) { return look.answers(trigger); });
}

void removeTapLooksInLayers(QList<Layer>& layers, const TapTrigger& trigger) {
    forEachLayerInPlace(layers, [&](Layer& layer) { removeTapLooks(layer, trigger); });
}

}  // namespace document
