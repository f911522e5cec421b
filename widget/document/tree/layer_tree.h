// Read-only questions about the layer tree: where a layer sits, its parent and children, how
// deep a subtree is, whether a layer can show, where it may be placed or moved, how a list's
// rows are arranged, where a drop lands, and the names of new groups and copies. Every answer
// is a copy; an id that is not in the tree gives none, false or an empty list.
#pragma once

#include "widget/document/model/drawn.h"
#include "widget/document/model/layer.h"
#include "widget/document/tree/layer_update.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>

struct VisualWidgetDocument;

namespace document {

// The children of a layer: a list's rows, every other layer's children.
const QList<Layer>& childLayers(const Layer& layer);
// `VisualWidgetDocument.Layer.modifyChildren`: the change applied to the layer's children
// (rows for a list) in place.
inline void modifyChildren(Layer& layer, const LayersChange& change) { editChildren(layer, change); }

struct LayerLocation {
    // Copies of the ancestors, the top-level one first; empty at the top level.
    QList<Layer> path;
    // The position among the parent's children, or among the top-level layers.
    qsizetype index = 0;
};

struct ParentAndIndex {
    // None at the top level.
    std::optional<QString> parent;
    qsizetype index = 0;

    friend bool operator==(const ParentAndIndex&, const ParentAndIndex&) = default;
};

// Never finds a list's empty-state layers, nor the direct children of a layer whose kind
// holds no layers.
std::optional<LayerLocation> locateLayer(const VisualWidgetDocument& document, const QString& id);
std::optional<ParentAndIndex> parentIDAndIndex(const VisualWidgetDocument& document, const QString& id);
std::optional<Layer> parentLayer(const VisualWidgetDocument& document, const QString& id);
// The top-level layers without an id.
QList<Layer> childrenOfLayer(const VisualWidgetDocument& document, const std::optional<QString>& id);
// The id of the nearest page among the layer's ancestors; never the layer itself.
std::optional<QString> pageOfLayer(const VisualWidgetDocument& document, const QString& id);
// True at the top level and directly inside a page.
bool isTopLevelInPage(const VisualWidgetDocument& document, const QString& id);
// `VisualWidgetDocument.Layer.pages`: a container's page children in order; empty for every
// other kind.
QList<Layer> pages(const Layer& layer);
// The first top-level container with `whole` set, pages or not; containers further down never.
std::optional<Layer> mainContainer(const VisualWidgetDocument& document);
// The main container's first page; none without a main container or without pages.
std::optional<QString> firstPageID(const VisualWidgetDocument& document);

// 0 for a kind that holds no layers, else 1 + the deepest child's depth.
int layerDepth(const Layer& layer);

// Whether some look, size look or tap look can show the layer and each hidden ancestor.
bool isLayerShowable(const VisualWidgetDocument& document, const QString& id);

// Pages never move; containers go only into pages or to the top level; nothing that cannot
// sit in a list row goes below a list; the nesting stays within `kHolderDepthLimit`.
bool canPlaceLayer(const VisualWidgetDocument& document, const Layer& layer, const std::optional<QString>& target);
// As canPlaceLayer, and a layer inside a list stays inside that list.
bool canMoveInto(const VisualWidgetDocument& document, const QString& id, const std::optional<QString>& target);
// The groups the layer may move into, in tree order.
QList<Layer> moveTargets(const VisualWidgetDocument& document, const QString& id);
bool canMoveLayer(const VisualWidgetDocument& document, const QString& id, bool forward);
// The next sibling in the direction that is not a whole-widget page.
std::optional<qsizetype> stepTarget(qsizetype index, bool forward, const QList<Layer>& siblings);

// The arrangement a list or group starts from when it has none: stacked, 4 apart and centred
// for a list laid out side by side; otherwise side by side, 9 apart, from the start; lined up
// in the middle, no dots.
Arrangement defaultArrangement(const Layer& layer);
// The arrangement of a list's rows; none when the id is not a list.
std::optional<Arrangement> rowArrangement(const VisualWidgetDocument& document, const QString& listID);
// The child index at which a layer dropped at the point goes into a list or group.
std::optional<qsizetype> dropIndex(const VisualWidgetDocument& document, const QString& id, const QPointF& point,
                                   const Drawn& drawn);
// The id a new layer aimed at this layer goes into.
QString listInsertTarget(const VisualWidgetDocument& document, const QString& id);

// "Group", else "Group 2", "Group 3"... the first no group carries.
QString nextGroupName(const VisualWidgetDocument& document);
// The name for a copy: " copy", then " copy 2", " copy 3"... after the name without its copy
// suffix, the first no layer carries.
QString copyName(const VisualWidgetDocument& document, const QString& name);

}  // namespace document
