/*
 * Gathers layers of a widget document into a new group and rewrites the document tree around it.
 * Picked ids are cleaned up, sorted into tree order and stripped of layers that lie inside other
 * picked ones; then the layers are taken out and the group goes in where the first of them stood.
 * Drawn rectangles, when given, decide the arrangement, offsets and placement, and drawing objects
 * in a free-form parent take a path of their own. A list laid out by slots is first turned into
 * arranged rows, since a group cannot simply join its slots. Places are read before layers are
 * removed, and refusals come before the first removal.
 */
#include "widget/document/tree/grouping.h"

#include "widget/document/tree/arrangement_inference.h"
#include "widget/document/tree/layer_frames.h"
#include "widget/document/tree/layer_tree.h"
#include "widget/document/tree/subtree_operations.h"
#include "widget/document/tree/tree_edits.h"
#include "widget/document/model/visual_widget_document.h"
#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_update.h"

#include "platform/foundation/numbers.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace document {

namespace {

// The first occurrence keeps its position: {b, a, b} gives {b, a}.
QStringList withoutRepeats(const QStringList& ids) {
    QStringList unique;
    QSet<QString> seen;
    for (const QString& id : ids)
        if (!seen.contains(id)) {
            seen.insert(id);
            unique.append(id);
        }
    return unique;
}


// The union of the rectangles with a width or height; none when there is none.
std::optional<QRectF> unionOf(const QList<QRectF>& rects) {
    std::optional<QRectF> all;
    for (const QRectF& rect : rects) {
        // A layer with no drawn rectangle arrives here as an empty QRectF at 0, 0. Counting it
        // would stretch the union to the origin.
        if (!(rect.width() > 0 || rect.height() > 0)) continue;
        if (!all) {
            all = rect;
            continue;
        }
        const double left = std::min(all->left(), rect.left());
        const double top = std::min(all->top(), rect.top());
        const double right = std::max(all->right(), rect.right());
        const double bottom = std::max(all->bottom(), rect.bottom());
        all = QRectF(left, top, right - left, bottom - top);
    }
    return all;
}

// The content rectangle is preferred; the frame serves when there is no content rectangle or it is
// not finite. None means the layer has no usable drawn rectangle.
std::optional<QRectF> pickedRect(const Drawn& drawn, const QString& id) {
    for (const QHash<QString, QRectF>* rects : {&drawn.contents, &drawn.frames}) {
        const auto found = rects->constFind(id);
        if (found != rects->cend() && isFiniteRect(*found)) return *found;
    }
    return std::nullopt;
}

// The id stays the one makeLayer gives, unlike a group of picked layers, whose id comes from the
// caller.
Layer makeGroup(const QString& name, const QList<Layer>& children, const Arrangement& arrangement,
                bool fillWidth = false, bool fillHeight = false) {
    Layer group = makeLayer(LayerKind::group);
    group.name = name;
    group.children = children;
    group.arrangement = arrangement;
    group.fillWidth = fillWidth;
    group.fillHeight = fillHeight;
    return group;
}

Arrangement arranged(Arrange arrange, double spacing, Fill fill, LineUp lineUp, std::optional<bool> dots = {}) {
    return Arrangement{arrange, spacing, fill, lineUp, dots};
}

// True for an empty list as well, so a slot without rows counts as hidden in listRowsAsGroups.
bool allHidden(const QList<Layer>& rows) {
    return std::all_of(rows.cbegin(), rows.cend(), [](const Layer& row) { return row.hidden; });
}

// The index is a position among the parent's children, or at the top level without a parent.
// Callers read it before taking the layers out, and it still holds afterwards because the first
// picked layer comes first in tree order: no sibling ahead of it is removed.
void insertGroup(VisualWidgetDocument& document, const std::optional<QString>& parent, const Layer& group,
                 qsizetype index) {
    if (parent)
        updateLayerChildren(*parent, document.layers,
                            [&](QList<Layer>& kids) { insertLayerAt(kids, group, index, false); });
    else
        insertLayerAt(document.layers, group, index, false);
}

struct Removed {
    Layer layer;
    // Taken from the top level or directly from a page.
    bool fromTopOrPage = false;
};

// The whole grouping on a working copy, so that a refusal leaves the caller's document as it was.
std::optional<QString> groupInCopy(VisualWidgetDocument& document, const QStringList& picked, const QString& newID,
                                   const std::optional<Drawn>& given) {
    QStringList kept;
    // Ids that are not in the document are dropped quietly; the rest are still grouped.
    for (const QString& id : withoutRepeats(picked))
        if (layerWithID(id, document.layers) && locateLayer(document, id)) kept.append(id);
    if (kept.isEmpty()) return std::nullopt;

    // Must run before order and places are read, because the conversion moves rows into new groups
    // and so changes their parents and indexes. The list looked at is that of the first id as
    // picked, not yet the first in tree order.
    if (const std::optional<Layer> list = listLayerContaining(kept.first(), document.layers); list && !list->arrangement)
        listRowsAsGroups(document, list->id);

    QStringList treeIDs;
    for (const Layer& layer : allLayers(document)) treeIDs.append(layer.id);
    // From here on the first id is the topmost in the tree, and that decides where the group goes.
    std::stable_sort(kept.begin(), kept.end(),
                     [&](const QString& a, const QString& b) { return treeOrderBefore(a, b, treeIDs); });

    // A layer inside another picked layer moves along with it. With a group and its child both
    // picked, the child's id is dropped; otherwise the child would be taken out of its group and
    // placed beside it.
    QSet<QString> below;
    for (const QString& id : kept) {
        const std::optional<Layer> layer = layerWithID(id, document.layers);
        if (!layer) continue;
        QList<Layer> descendants;
        appendDescendants(*layer, descendants);
        // The comparison keeps a layer from ruling itself out should its own descendants list
        // include it.
        for (const Layer& descendant : descendants)
            if (descendant.id != id) below.insert(descendant.id);
    }
    kept.removeIf([&](const QString& id) { return below.contains(id); });
    if (kept.isEmpty()) return std::nullopt;
    const QString first = kept.first();

    const std::optional<ParentAndIndex> place = parentIDAndIndex(document, first);
    if (!place) return std::nullopt;
    const std::optional<Layer> parent = place->parent ? layerWithID(*place->parent, document.layers) : std::nullopt;
    const bool parentIsPage = parent && parent->kind == LayerKind::page;

    std::optional<Drawn> drawn = given;
    // On a page, the rectangles are rebased to that page before offsets or a placement are worked
    // out from them.
    if (drawn && parentIsPage) drawn = drawn->rebased(place->parent);

    if (drawn) {
        const bool allDrawingObjects = std::all_of(kept.cbegin(), kept.cend(), [&](const QString& id) {
            const std::optional<Layer> layer = layerWithID(id, document.layers);
            return layer && layer->drawingObject;
        });
        // Free-form means the top level or a parent arranged as overlap. One picked layer that is
        // not a drawing object, or a parent arranged otherwise, sends the whole pick down the
        // general path below.
        const bool freeForm = !place->parent || (parent && parent->arrangement &&
                                                 parent->arrangement->arrange == Arrange::overlap);
        // The ids are sorted and without nested picks by now, as groupDrawingObjects expects. Its
        // refusal is final; the general path is not tried afterwards.
        if (allDrawingObjects && freeForm) return groupDrawingObjects(document, kept, newID, *drawn);
    }

    Layer group = makeLayer(LayerKind::group);
    group.id = newID;
    group.name = nextGroupName(document);
    // Copies of the layers, there so that canPlaceLayer can judge the group with its contents
    // while the document still holds the originals. The children are replaced further down by the
    // layers really taken out.
    for (const QString& id : kept)
        if (const std::optional<Layer> layer = layerWithID(id, document.layers)) group.children.append(*layer);
    if (!canPlaceLayer(document, group, place->parent)) return std::nullopt;

    QList<std::pair<QString, QRectF>> rects;
    for (const QString& id : kept)
        rects.append({id, drawn ? pickedRect(*drawn, id).value_or(QRectF()) : QRectF()});

    QStringList order = kept;
    if (drawn) {
        const InferredArrangement inferred = inferArrangement(rects);
        group.arrangement = inferred.arrangement;
        order = inferred.order;
        // Ids the inference left out go to the end. The children are built from this order after
        // the layers are removed, so a missing id would lose its layer.
        for (const QString& id : kept)
            if (!order.contains(id)) order.append(id);
    }

    QList<QRectF> drawnRects;
    for (const auto& entry : rects) drawnRects.append(entry.second);
    const std::optional<QRectF> all = unionOf(drawnRects);

    QHash<QString, Removed> removed;
    // Each id is located afresh, since a removal can shift the places of others. Where the layer
    // came from must be noted before takeOutLayer, as its location is gone afterwards.
    for (qsizetype index = kept.size() - 1; index >= 0; --index) {
        const QString& id = kept[index];
        const std::optional<LayerLocation> location = locateLayer(document, id);
        if (!location) continue;
        bool fromTopOrPage = location->path.isEmpty();
        if (!fromTopOrPage) {
            const std::optional<Layer> holder = layerWithID(location->path.last().id, document.layers);
            fromTopOrPage = holder && holder->kind == LayerKind::page;
        }
        if (std::optional<Layer> layer = takeOutLayer(document, id)) removed.insert(id, Removed{*layer, fromTopOrPage});
    }

    const bool overlap = group.arrangement && group.arrangement->arrange == Arrange::overlap;
    QList<Layer> children;
    for (const QString& id : order) {
        const auto entry = removed.constFind(id);
        if (entry == removed.cend()) continue;
        // Layers from the top level or a page were positioned by a placement, so they are fitted
        // to what was drawn; layers from other parents go in with the size settings they have.
        Layer child = entry->fromTopOrPage ? fitToDrawn(entry->layer, drawn) : entry->layer;
        // An old offset was relative to the former parent and would shift the layer in the new
        // group.
        child.offset.reset();
        if (overlap && drawn && all) {
            if (const std::optional<QRectF> rect = pickedRect(*drawn, id)) {
                // The distance from the top left corner of the union, in steps of half a point.
                // With the union at left 10 and the layer at left 32, the offset's x is 22.
                const Point offset{roundHalfAway(rect->left() - all->left(), 0.5),
                                   roundHalfAway(rect->top() - all->top(), 0.5)};
                if (std::isfinite(offset.x) && std::isfinite(offset.y)) child.offset = offset;
            }
        }
        children.append(child);
    }
    group.children = children;

    // A group inside another group or a list is positioned by that parent, so it gets neither a
    // placement nor the fit flags here.
    if (!place->parent || parentIsPage) {
        group.fitWidth = true;
        group.fitHeight = true;
        if (drawn && all) {
            group.placement = placementForDrawnRect(group, *all, drawn->widget.width(), drawn->widget.height());
            QList<Placement> before;
            for (const QString& id : kept) {
                const auto entry = removed.constFind(id);
                if (entry != removed.cend() && entry->fromTopOrPage) before.append(entry->layer.placement);
            }
            // What was drawn belongs to another family than the main one. The drawn placement is
            // therefore stored for that family, before group.placement is overwritten with the
            // union of the layers' own base placements. Layers at x 10, width 20 and x 40, width
            // 30 give x 10, width 60.
            if (drawn->family != drawn->main && !before.isEmpty()) {
                group.placements.insert(drawn->family, group.placement);
                double left = before.first().x, top = before.first().y;
                double right = left + before.first().width, bottom = top + before.first().height;
                for (const Placement& p : before) {
                    left = std::min(left, p.x);
                    top = std::min(top, p.y);
                    right = std::max(right, p.x + p.width);
                    bottom = std::max(bottom, p.y + p.height);
                }
                group.placement = Placement{left, top, right - left, bottom - top};
            }
        } else if (const auto entry = removed.constFind(first); entry != removed.cend()) {
            // Without a usable drawn union the group takes over the first layer's placement: the
            // one stored for this family if there is one, else its base placement.
            const QString key = drawn ? drawn->main : QStringLiteral("medium");
            group.placement = entry->layer.placements.value(key, entry->layer.placement);
        }
    }

    insertGroup(document, place->parent, group, place->index);
    return newID;
}

}  // namespace

std::optional<QString> groupLayers(VisualWidgetDocument& document, const QStringList& ids, const QString& newID,
                                   const std::optional<Drawn>& drawn) {
    // The list conversion can already have changed the tree by the time a later check refuses,
    // hence the copy.
    VisualWidgetDocument work = document;
    const std::optional<QString> grouped = groupInCopy(work, ids, newID, drawn);
    if (grouped) document = work;
    return grouped;
}

// Works on the caller's document directly: all checks, and the new group with its edited copies of
// the layers, are finished before the first layer is taken out.
std::optional<QString> groupDrawingObjects(VisualWidgetDocument& document, const QStringList& ids,
                                           const QString& newID, const Drawn& drawn) {
    const QStringList picked = withoutRepeats(ids);
    if (picked.isEmpty()) return std::nullopt;
    const std::optional<ParentAndIndex> firstPlace = parentIDAndIndex(document, picked.first());
    if (!firstPlace) return std::nullopt;
    for (const QString& id : picked) {
        const std::optional<ParentAndIndex> place = parentIDAndIndex(document, id);
        // A layer with a parent must share it with the first one; a layer at the top level needs
        // the first one there too.
        if (place && place->parent ? firstPlace->parent != place->parent : firstPlace->parent.has_value())
            return std::nullopt;
    }

    QHash<QString, QRectF> frames;
    QList<QRectF> all;
    for (const QString& id : picked) {
        const std::optional<QRectF> frame = frameOfLayer(id, drawn, document);
        // One layer without a frame refuses the whole group, as its place inside the union could
        // not be worked out.
        if (!frame) return std::nullopt;
        frames.insert(id, *frame);
        all.append(*frame);
    }
    // Every frame counts, also one without an area.
    QRectF united = all.first();
    for (const QRectF& frame : all) {
        const double left = std::min(united.left(), frame.left());
        const double top = std::min(united.top(), frame.top());
        united = QRectF(left, top, std::max(united.right(), frame.right()) - left,
                        std::max(united.bottom(), frame.bottom()) - top);
    }

    std::optional<QRectF> parentFrame;
    if (firstPlace->parent) parentFrame = frameOfLayer(*firstPlace->parent, drawn, document);
    // At the top level, or when the parent has no frame, the group's percentages refer to the
    // whole widget.
    const QRectF holder = parentFrame.value_or(QRectF(QPointF(0, 0), drawn.widget));
    // Placements are percentages of these rectangles, so a zero or endless side would give
    // meaningless numbers. A NaN side fails the comparison too.
    const auto usable = [](const QRectF& r) {
        return r.width() > 0 && r.height() > 0 && std::isfinite(r.width()) && std::isfinite(r.height());
    };
    if (!usable(united) || !usable(holder)) return std::nullopt;

    Layer group = makeLayer(LayerKind::group);
    group.id = newID;
    group.name = nextGroupName(document);
    group.drawingObject = true;
    group.arrangement = arranged(Arrange::overlap, 0, Fill::start, LineUp::start);
    group.style.padding = 0;
    group.placement = placementInFrame(united, holder);
    if (!isFinitePlacement(group.placement)) return std::nullopt;
    // At the top level the drawn family gets its own entry besides the base placement; inside a
    // parent the base placement is enough.
    if (!firstPlace->parent && drawn.family != drawn.main) group.placements.insert(drawn.family, group.placement);

    for (const QString& id : picked) {
        std::optional<Layer> layer = layerWithID(id, document.layers);
        if (!layer) continue;
        // In percent of the union: leaving the offset aside, a frame 50 points wide, starting 25
        // points into a union 100 points wide, gets x 25 and width 50. The layer keeps its offset,
        // which is why it is passed along.
        layer->placement = placementInFrame(frames.value(id), united, layer->offset);
        if (!isFinitePlacement(layer->placement)) return std::nullopt;
        // Placements per family and own sizes were set for the former parent. Left in place, they
        // would compete with the new percentages.
        layer->placements.clear();
        layer->width.reset();
        layer->height.reset();
        layer->fillWidth = layer->fillHeight = layer->fitWidth = layer->fitHeight = false;
        group.children.append(*layer);
    }
    if (!canPlaceLayer(document, group, firstPlace->parent)) return std::nullopt;

    // The layers returned are ignored, since the group already holds the edited copies. Removal
    // has to come before the insertion, or the same ids would be in the tree twice.
    for (qsizetype index = picked.size() - 1; index >= 0; --index) takeOutLayer(document, picked[index]);
    insertGroup(document, firstPlace->parent, group, firstPlace->index);
    return newID;
}

// Refuses, with the document untouched, unless the id is a list with list settings and no
// arrangement yet; a second call on a converted list therefore does nothing.
bool listRowsAsGroups(VisualWidgetDocument& document, const QString& listID) {
    const std::optional<Layer> list = layerWithID(listID, document.layers);
    if (!list || list->kind != LayerKind::list || list->arrangement || !list->list) return false;

    const QList<Layer> starts = rowsInSlot(list->rows, RowSlot::start);
    const QList<Layer> titles = rowsInSlot(list->rows, RowSlot::title);
    const QList<Layer> details = rowsInSlot(list->rows, RowSlot::detail);
    const QList<Layer> ends = rowsInSlot(list->rows, RowSlot::end);

    QList<Layer> rows;
    Arrangement arrangement;
    // One row stays itself; two or more become the group.
    const auto part = [](const QList<Layer>& layers, const std::function<Layer()>& group) -> QList<Layer> {
        // An empty slot adds nothing, and the group is built just when it is needed.
        if (layers.size() >= 2) return {group()};
        return layers;
    };

    // Here the items stand side by side, so the parts of each are stacked: start, then titles and
    // details, then end.
    if (list->list->layout == ListLayout::sideBySide) {
        arrangement = arranged(Arrange::stacked, 4, Fill::center, LineUp::center);
        rows += part(starts, [&] {
            return makeGroup(QStringLiteral("Start"), starts, arranged(Arrange::stacked, 4, Fill::start, LineUp::center));
        });
        const QList<Layer> middle = titles + details;
        // With no visible start or end there is nothing to share the height with, so the middle
        // rows join directly. Otherwise they form a group that fills the height between the two.
        if (allHidden(starts) && allHidden(ends))
            rows += middle;
        else if (!middle.isEmpty())
            rows.append(makeGroup(QStringLiteral("Main"), middle,
                                  arranged(Arrange::stacked, 4, Fill::center, LineUp::center), false, true));
        rows += part(ends, [&] {
            return makeGroup(QStringLiteral("End"), ends, arranged(Arrange::stacked, 4, Fill::start, LineUp::center));
        });
    } else if (starts.isEmpty() && details.isEmpty() && ends.isEmpty()) {
        rows = titles;
        arrangement = arranged(Arrange::sideBySide, 6, Fill::start, LineUp::center);
    } else {
        arrangement = arranged(Arrange::sideBySide, 9, Fill::start, LineUp::center);
        rows += part(starts, [&] {
            return makeGroup(QStringLiteral("Start"), starts,
                             arranged(Arrange::sideBySide, 7, Fill::start, LineUp::center), false, true);
        });
        QList<Layer> middle;
        middle += part(titles, [&] {
            return makeGroup(QStringLiteral("Title line"), titles,
                             arranged(Arrange::sideBySide, 6, Fill::start, LineUp::baseline));
        });
        middle += part(details, [&] {
            return makeGroup(QStringLiteral("Details"), details,
                             arranged(Arrange::sideBySide, 6, Fill::start, LineUp::baseline, true));
        });
        // A single group or a text without its own width can fill the row itself. Two titles
        // without details, for instance, leave the "Title line" group, which is widened instead of
        // wrapped. Something else, such as a text with a set width, keeps its size inside a "Main"
        // group that does the filling.
        if (middle.size() == 1 && (middle.first().kind == LayerKind::group ||
                                   (middle.first().kind == LayerKind::text && !middle.first().width))) {
            Layer only = middle.first();
            only.fillWidth = true;
            rows.append(only);
        } else if (!middle.isEmpty()) {
            rows.append(makeGroup(QStringLiteral("Main"), middle,
                                  arranged(Arrange::stacked, 2, Fill::center, LineUp::start), true, false));
        }
        rows += part(ends, [&] {
            return makeGroup(QStringLiteral("End"), ends, arranged(Arrange::sideBySide, 7, Fill::start, LineUp::center),
                             false, true);
        });
        // Without a middle part nothing fills the width and pushes the end rows to the far edge,
        // so the arrangement does it: at the end when they are alone, spread out when start rows
        // are there too.
        if (middle.isEmpty() && !ends.isEmpty()) arrangement.fill = starts.isEmpty() ? Fill::end : Fill::spreadOut;
    }

    return updateLayer(listID, document.layers,
                       [&](Layer& layer) { setRowsAndArrangement(layer, rows, arrangement); });
}

}  // namespace document
