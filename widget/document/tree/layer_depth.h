// The two tree repairs the layer reader makes: the kinds a list row may hold, and the depth
// below which no holding layer survives.
#pragma once

#include "widget/document/model/layer.h"

namespace document {

// Holding layers (lists, groups, containers, pages) sit at levels 1 to this, counting the
// top-level layers as level 1; the reader and the edit rules share it.
inline constexpr int kHolderDepthLimit = 32;

// `VisualWidgetDocument.Layer.limitedDepth`: a copy in which only the list of kids changes
// (a list's rows, the children of a group, container or page): a kid that holds layers is
// kept, itself limited with depth - 1, only while depth > 1; other kids stay as they are.
// A depth of 0 or less behaves as 1.
Layer limitedDepth(const Layer& layer, int depth);
// The same in place.
void limitDepthInPlace(Layer& layer, int depth);
inline Layer prunedToDepth(const Layer& layer, int depth) { return limitedDepth(layer, depth); }

// `VisualWidgetDocument.Layer.keepingRowKinds`: a copy whose `children`, at every depth, hold
// only kinds that fit a list row; `rows` and every other field stay as they are.
Layer keepingRowKinds(const Layer& layer);
inline Layer cleanedForRow(const Layer& layer) { return keepingRowKinds(layer); }
// The same in place, for the reader.
void keepRowKindsInPlace(Layer& layer);

}  // namespace document
