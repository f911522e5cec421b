/*
 * Walks layer trees depth first, either copying what it meets into a list or visiting it in place,
 * and gathers the look changes of a layer or an edit. The tree walks here choose their next level
 * through `walkedBelow`, so the copying, visiting and searching versions follow the same branches.
 * They part at list settings without a stored empty-state layer, for which the copying walk alone
 * makes one.
 */
#include "widget/document/tree/layer_descendants.h"

#include "widget/document/model/visual_widget_document.h"

namespace document {

namespace {

const QList<Layer>& walkedBelow(const Layer& layer) {
    return layer.kind == LayerKind::list ? layer.rows : layer.children;
}

}  // namespace

Layer emptyLayer(const ListSpec& list) {
    if (!list.emptyStorage.isEmpty())
        return list.emptyStorage.first();
    return Layer::makeEmptyMessage(QStringLiteral("Nothing to show"));
}

void appendDescendants(const Layer& layer, QList<Layer>& into) {
    for (const Layer& below : walkedBelow(layer)) {
        into.append(below);
        // Recursing right after the append gives B, C, D for a layer holding B, with C inside, and
        // then D.
        appendDescendants(below, into);
    }
    // Tested on the settings, not the kind, so a layer of another kind that carries list settings
    // adds an empty-state layer too.
    if (layer.list)
        into.append(emptyLayer(*layer.list));
}

QList<Layer> allLayers(const VisualWidgetDocument& document) {
    QList<Layer> layers;
    for (const Layer& layer : document.layers) {
        layers.append(layer);
        appendDescendants(layer, layers);
    }
    return layers;
}

namespace {

void visitBelow(const Layer& layer, const std::function<void(const Layer&)>& visit) {
    for (const Layer& below : walkedBelow(layer)) {
        visit(below);
        visitBelow(below, visit);
    }
    if (layer.list && !layer.list->emptyStorage.isEmpty())
        visit(layer.list->emptyStorage.first());
}

}  // namespace

void forEachLayer(const VisualWidgetDocument& document, const std::function<void(const Layer&)>& visit) {
    for (const Layer& layer : document.layers) {
        // The visitor gets a reference into the document, so a caller that wants to keep a layer
        // beyond a later edit has to copy it.
        visit(layer);
        visitBelow(layer, visit);
    }
}

bool containsLayer(const Layer& layer, const QString& id) {
    for (const Layer& below : walkedBelow(layer)) {
        // The id is compared before descending, so a direct match ends the search without walking
        // that layer's contents.
        if (below.id == id || containsLayer(below, id))
            return true;
    }
    // A list that stores no empty-state layer would make a fresh one, whose new id matches
    // nothing.
    return layer.list && !layer.list->emptyStorage.isEmpty() && layer.list->emptyStorage.first().id == id;
}

bool holdsLayers(const Layer& layer) {
    switch (layer.kind) {
    case LayerKind::list:
    case LayerKind::group:
    case LayerKind::container:
    case LayerKind::page:
        return true;
    default:
        return false;
    }
}

bool isListOrGroup(const Layer& layer) {
    return layer.kind == LayerKind::list || layer.kind == LayerKind::group;
}

QList<LookChange> allChanges(const Layer& layer) {
    QList<LookChange> changes;
    changes.reserve(layer.looks.size() + layer.sizeLooks.size() + layer.tapLooks.size());
    for (const Look& look : layer.looks)
        changes.append(look.change);
    for (const SizeLook& sizeLook : layer.sizeLooks)
        changes.append(sizeLook.change);
    for (const TapLook& tapLook : layer.tapLooks)
        changes.append(tapLook.change);
    return changes;
}

QList<LookChange> allChanges(const ElementEdit& edit) {
    QList<LookChange> changes;
    changes.reserve(edit.looks.size() + edit.sizeLooks.size());
    for (const Look& look : edit.looks)
        changes.append(look.change);
    for (const SizeLook& sizeLook : edit.sizeLooks)
        changes.append(sizeLook.change);
    return changes;
}

}  // namespace document
