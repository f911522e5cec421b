// The one routine that changes a layer named by its id, wherever it sits in the tree.
//
// This walk searches, for every layer whatever its kind, the layer itself, then its `rows`,
// then its `children`, then its list's empty-state layer; the read-only lookups
// (layer_lookup.h) follow only one of `rows` and `children`, chosen by kind, on purpose.
#pragma once

#include "widget/document/model/layer.h"

#include <QList>
#include <QString>

#include <functional>

namespace document {

using LayerChange = std::function<void(Layer&)>;
using LayersChange = std::function<void(QList<Layer>&)>;

// Applies the change to the first layer with the id and reports whether there was one. Only
// that layer changes. A found empty-state layer is stored back as the list's only stored
// empty-state layer. A layer with an empty id is never matched.
bool updateLayer(const QString& id, QList<Layer>& layers, const LayerChange& change);

// The same walk, below the given layers (a layer's rows or children).
bool updateLayerInChildren(const QString& id, QList<Layer>& layers, const LayerChange& change);

// `updateLayer` whose change appends a copy of the child as the last of the found layer's
// `children`, whatever its kind (a list's `rows` are never used).
bool updateLayerAppendingChild(const QString& id, QList<Layer>& layers, const Layer& child);
// The name the page operations use.
inline bool appendChildLayer(const QString& id, QList<Layer>& layers, const Layer& child) {
    return updateLayerAppendingChild(id, layers, child);
}

// Removes every layer with the id from the array and from the rows and children below it, at
// every depth; the others keep their order. Lists' empty-state layers stay; an empty id removes
// nothing.
void removeLayer(const QString& id, QList<Layer>& layers);

// `VisualWidgetDocument.Layer.editChildren`: the body edits the layer's rows when it is a list,
// else its children.
void editChildren(Layer& layer, const LayersChange& body);

// `updateLayer` whose change hands the found layer's rows (list) or children to the body.
bool updateLayerChildren(const QString& id, QList<Layer>& layers, const LayersChange& body);

}  // namespace document
