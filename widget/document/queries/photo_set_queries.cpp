/*
 * Answers questions about photo sets by scanning the document on each call, with nothing cached.
 * `findLayersUsingPhotoSet` tests a layer's list, then its own binding, then the bindings of its
 * look changes, and stops at the first match. Binding tests go through `resolvedPhotoSetID`, so a
 * layer that follows another counts as a user of the followed layer's set.
 */
#include "widget/document/queries/photo_set_queries.h"

#include "widget/document/model/visual_widget_document.h"
#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_lookup.h"

#include <algorithm>

namespace document {

std::optional<PhotoSet> findPhotoSet(const VisualWidgetDocument& document, const std::optional<QString>& id) {
    if (!id)
        return std::nullopt;
    const auto found = std::find_if(document.photoSets.cbegin(), document.photoSets.cend(),
                                    [&id](const PhotoSet& set) { return set.id == *id; });
    if (found == document.photoSets.cend())
        return std::nullopt;
    return *found;
}

std::optional<QString> resolvedPhotoSetID(const VisualWidgetDocument& document,
                                          const std::optional<DataBinding>& binding) {
    if (!binding || !binding->photo)
        return std::nullopt;
    const PhotoPick& pick = *binding->photo;
    if (pick.layer) {
        // The lookup takes one step: the followed layer's own set is read without following its
        // pick in turn, so two layers that follow each other cannot loop. An unknown id, another
        // kind or a pick without a set falls through to this pick's own set.
        const std::optional<Layer> followed = layerWithID(*pick.layer, document.layers);
        if (followed && followed->kind == LayerKind::image && followed->binding && followed->binding->photo &&
            followed->binding->photo->set)
            return followed->binding->photo->set;
    }
    return pick.set;
}

QList<Layer> findLayersUsingPhotoSet(const VisualWidgetDocument& document, const QString& id) {
    const auto shows = [&](const std::optional<DataBinding>& binding) {
        // A binding that resolves to no set gives an empty optional, which never equals an id.
        return binding && binding->photo && resolvedPhotoSetID(document, binding) == id;
    };
    QList<Layer> users;
    for (const Layer& layer : allLayers(document)) {
        bool uses = layer.list && layer.list->photoSet == id;
        if (!uses)
            uses = shows(layer.binding);
        if (!uses) {
            const QList<LookChange> changes = allChanges(layer);
            uses = std::any_of(changes.cbegin(), changes.cend(),
                               [&](const LookChange& change) { return shows(change.binding); });
        }
        if (uses)
            users.append(layer);
    }
    return users;
}

}  // namespace document
