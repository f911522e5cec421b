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

// `VisualWidgetDocument.Layer.editChildren`: the body edits the layer's rows when it is a list,
// else its children.
void editChildren(Layer& layer, const LayersChange& body);

// `updateLayer` whose change hands the found layer's rows (list) or children to the body.
bool updateLayerChildren(const QString& id, QList<Layer>& layers, const LayersChange& body);

}  // namespace document
