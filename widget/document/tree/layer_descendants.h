// The layers below a layer and below a whole document, depth first, and the look changes a layer
// carries. This walk follows a list's `rows` and every other layer's `children` (never both),
// then a list's empty-state layer alone; the update walk (layer_update.h) differs on purpose.
#pragma once

#include "widget/document/model/base_page.h"
#include "widget/document/model/layer.h"
#include "widget/document/model/list_spec.h"
#include "widget/document/model/look.h"

#include <QList>
#include <QString>

#include <functional>

struct VisualWidgetDocument;

namespace document {

// `VisualWidgetDocument.ListSpec.empty`: the first stored empty-state layer, else a fresh
// "Nothing to show" message (a new id on every call).
Layer emptyLayer(const ListSpec& list);

// `VisualWidgetDocument.Layer.appendDescendants`: every layer below this one, each followed at
// once by its own descendants; then, for a layer with list settings, its empty-state layer
// without anything inside it.
void appendDescendants(const Layer& layer, QList<Layer>& into);

// Every layer of the document, depth first, hidden ones included.
QList<Layer> allLayers(const VisualWidgetDocument& document);

// The layers of `allLayers` in its order, visited where they are stored, without copies; a list
// that stores no empty-state layer has none to visit (`allLayers` makes a fresh one, which no
// id, picture or kind of the document can match).
void forEachLayer(const VisualWidgetDocument& document, const std::function<void(const Layer&)>& visit);

// `VisualWidgetDocument.Layer.containsLayer`: a layer with the id lies below this one (rows of a
// list, children of other kinds, or the list's empty-state layer itself). Its own id does not
// count.
bool containsLayer(const Layer& layer, const QString& id);

// List, group, container and page.
bool holdsLayers(const Layer& layer);
// List and group.
bool isListOrGroup(const Layer& layer);

// The change of each look, then of each size look, then of each tap look.
QList<LookChange> allChanges(const Layer& layer);
// The change of each look, then of each size look.
QList<LookChange> allChanges(const ElementEdit& edit);

}  // namespace document
