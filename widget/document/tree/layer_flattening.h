// Two sweeps over a layer tree: the flat list of every layer that can ever be seen, and white
// for text and icon layers that have no colour of their own.
#pragma once

#include "widget/document/model/layer.h"

#include <QList>
#include <QSet>

namespace document {

// A layer can be seen unless it is hidden and none of its look, size look or tap look changes
// sets `hidden` to false.
bool canBeSeen(const Layer& layer);

// Appends, parents first, every layer that can be seen: each layer, then what is below it (a
// list's rows, any other layer's children), then its list's empty-state layer alone. A layer
// that cannot be seen is left out with everything below it.
void flattenLayers(const QList<Layer>& layers, QList<Layer>& into);

// `applyDefaultColor` on every layer of the array and, inside groups without a background fill,
// on their children; adds the kind of every layer it changed to the set. Lists, containers,
// pages and groups with a background fill are not entered.
void applyDefaultColors(QList<Layer>& layers, QSet<LayerKind>& changedKinds);

}  // namespace document
