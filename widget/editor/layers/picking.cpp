// Picking layers to group: pressing one starts a pick list, each later tap adds or removes one
// layer, and only layers that share one parent may be picked together.
#include "widget/editor/visual_editor_model.h"

#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_tree.h"

#include <QSet>

#include <algorithm>

namespace {

// Keeps the pick list in picking_ and changes it by whole replacement through setPicking.
// pressToPick starts a list, or passes the press to pickAt when one is running; pickAt does not
// fill an empty list. Both find their layer with firstLayerAt, and groupPicked tests the whole
// list again with pickedShareGroup before it groups anything.
const QString kSameGroup = QStringLiteral("Pick things from the same group");

}  // namespace

// With A inside G, the ids G, A, B give G, B in the order they came. An id that is not in the
// document is kept, because no found layer contains it.
QStringList VisualEditorModel::outermostOf(const QStringList& ids) const {
    const QList<document::Layer>& layers = document_.get().layers;
    QList<document::Layer> found;
    for (const QString& id : ids)
        if (const std::optional<document::Layer> layer = document::layerWithID(id, layers))
            found.append(*layer);
    QStringList kept;
    for (const QString& id : ids) {
        const bool inside = std::ranges::any_of(found, [&id](const document::Layer& other) {
            return other.id != id && document::containsLayer(other, id);
        });
        if (!inside)
            kept.append(id);
    }
    return kept;
}

bool VisualEditorModel::pickedShareGroup(const QStringList& ids) const {
    const VisualWidgetDocument& document = document_.get();
    if (ids.isEmpty())
        return false;
    // This check must come first: the loop below reads the path of each id without testing that
    // the layer was found.
    for (const QString& id : ids)
        if (!document::locateLayer(document, id))
            return false;
    QSet<QString> parents;
    for (const QString& id : outermostOf(ids)) {
        const QList<document::Layer> path = document::locateLayer(document, id)->path;
        // Layers without a holder share one key, so the top level counts as a single parent.
        parents.insert(path.isEmpty() ? QString() : path.last().id);
    }
    return parents.size() == 1;
}

std::optional<QString> VisualEditorModel::firstLayerAt(QPointF point) const {
    // Hits that are page elements, or layers no longer in the document, are passed over.
    for (const Selection& hit : hitsAt(point))
        if (hit.isLayer() && document::locateLayer(document_.get(), hit.id))
            return hit.id;
    return std::nullopt;
}

void VisualEditorModel::pressToPick(QPointF point) {
    if (coachStep_.get())
        return;
    const std::optional<QString> pressed = firstLayerAt(point);
    if (!pressed)
        return;
    if (!picking_.get().isEmpty()) {
        pickAt(point);
        return;
    }
    QStringList picked;
    // The layer already selected joins the new list ahead of the pressed one, but only if the two
    // could be grouped: same parent, and neither inside the other.
    const std::optional<Selection>& selected = selection_.get();
    if (selected && selected->isLayer() && selected->id != *pressed &&
        pickedShareGroup({selected->id, *pressed}) && !isNestedPair(selected->id, *pressed))
        picked.append(selected->id);
    picked.append(*pressed);
    setPicking(picked);
    setPath({});
    showMessage(QStringLiteral("Picking things to group: tap more, then Group them"));
}

void VisualEditorModel::pickAt(QPointF point) {
    const std::optional<QString> tapped = firstLayerAt(point);
    if (!tapped)
        return;
    QStringList picked = picking_.get();
    // A tap on a picked layer takes it out, and removing the last one leaves the list empty.
    if (picked.removeOne(*tapped)) {
        setPicking(picked);
        return;
    }
    if (picked.isEmpty() || !pickedShareGroup({picked.first(), *tapped})) {
        showMessage(kSameGroup);
        return;
    }
    // A picked layer that holds the tapped one, or lies inside it, gives way to it: with G picked,
    // a tap on its child A leaves A.
    picked.removeIf([this, &tapped](const QString& entry) { return isNestedPair(entry, *tapped); });
    picked.append(*tapped);
    setPicking(picked);
}
