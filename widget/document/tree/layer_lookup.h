// Read-only lookups by id over a layer tree: a layer, and the list layer around a row.
//
// This walk follows a list's `rows` and every other layer's `children` (never both), then the
// empty-state layer of a layer's list settings, without entering it. The update walk
// (layer_update.h) searches both `rows` and `children` of every layer on purpose.
#pragma once

#include "widget/document/model/layer.h"

#include <QList>
#include <QString>

#include <optional>

namespace document {

// A copy of the first layer with the id: a layer before anything inside it, inside a layer its
// rows or children before its list's empty-state layer, an earlier sibling's whole contents
// before a later sibling.
std::optional<Layer> layerWithID(const QString& id, const QList<Layer>& layers);

// A copy of the outermost list layer (kind list, settings present) that holds the id somewhere
// below it, its stored empty-state layer included.
std::optional<Layer> listLayerContaining(const QString& id, const QList<Layer>& layers);

}  // namespace document
