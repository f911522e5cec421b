// Small operations on one layer's subtree or on one list of sibling layers, shared by the tree
// edits, grouping and the editor's arrange commands. The depth limit of a subtree lives with
// the reader's repairs (layer_depth.h).
#pragma once

#include "widget/document/model/layer.h"
#include "widget/document/tree/tap_upkeep.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace document {

// A copy in which the layer and everything below it carry fresh ids, each recorded in `ids`
// (old to new). A list's empty-state layer gets a fresh id too, not recorded, and becomes the
// one stored empty-state layer. Taps still name the old ids.
Layer assignFreshIDs(const Layer& layer, LayerIDMap& ids);

// The rows in the slot, in order; a row without a slot counts as title.
QList<Layer> rowsInSlot(const QList<Layer>& rows, RowSlot slot);

// Swaps the sibling at `index` with its step target; answers whether it moved.
bool swapWithStepTarget(QList<Layer>& siblings, qsizetype index, bool forward);
// Moves the sibling at `index` to its step target, or on to the last non-whole position with
// `toEnd`, or past the siblings failing `test`; answers whether it moved.
bool moveAmongSiblings(QList<Layer>& siblings, qsizetype index, bool forward, bool toEnd,
                       const std::function<bool(const Layer&)>& test = {});
// Inserts the layers, in order, at min(index, number of siblings).
void insertRun(QList<Layer>& siblings, const QList<Layer>& layers, qsizetype index);

// Whether `a` comes before `b` in `ids`; an id missing from `ids` counts as first.
bool treeOrderBefore(const QString& a, const QString& b, const QStringList& ids);

void setRowsAndArrangement(Layer& layer, const QList<Layer>& rows, const std::optional<Arrangement>& arrangement);

}  // namespace document
