/*
 * Answers where a layer sits in a document and where it may go, and picks names for new groups and
 * copies. `locateLayer` is the base: the path of ancestors it returns feeds the parent, page and
 * visibility questions and the depth and list checks in `canPlaceLayer`. `canMoveInto` and
 * `moveTargets` build on that function and add that a layer inside a list stays in its outermost
 * list. A path, index or layer found here describes the tree at the time of the call and has to be
 * fetched again after an edit.
 */
#include "widget/document/tree/layer_tree.h"
#include "widget/document/tree/layer_depth.h"

#include "widget/document/model/visual_widget_document.h"
#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_lookup.h"
#include "widget/document/tree/layer_update.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace document {

namespace {

bool holds(const Layer& layer) {
    return holdsLayers(layer);
}

// On success `path` holds the ancestors from the top level down to the direct parent and `index`
// the position among that parent's children; on failure `path` is as it was passed in.
bool searchBelow(const QList<Layer>& layers, const QString& id, QList<Layer>& path, qsizetype& index) {
    for (const Layer& layer : layers) {
        const QList<Layer>& kids = childLayers(layer);
        if (kids.isEmpty()) continue;
        path.append(layer);
        // Children of a layer that does not hold layers are no match themselves, but the search
        // still goes through them to deeper ones.
        if (holds(layer)) {
            // All direct children are compared before any is entered, so with a repeated id the
            // shallower one under this parent wins.
            for (qsizetype child = 0; child < kids.size(); ++child) {
                if (kids[child].id == id) {
                    index = child;
                    return true;
                }
            }
        }
        if (searchBelow(kids, id, path, index)) return true;
        path.removeLast();
    }
    return false;
}

// Hidden, and no look, size look or tap look sets `hidden` to false.
bool hiddenForGood(const Layer& layer) {
    if (!layer.hidden) return false;
    const QList<LookChange> changes = allChanges(layer);
    return std::none_of(changes.cbegin(), changes.cend(),
                        [](const LookChange& change) { return change.hidden == std::optional<bool>(false); });
}

bool fitsEveryRowRule(const Layer& layer) {
    if (!fitsInRow(layer.kind)) return false;
    QList<Layer> below;
    // This includes the empty-state layers of lists, so their kinds have to fit a row as well.
    appendDescendants(layer, below);
    return std::all_of(below.cbegin(), below.cend(), [](const Layer& each) { return fitsInRow(each.kind); });
}

bool holdsContainer(const Layer& layer) {
    if (layer.kind == LayerKind::container) return true;
    QList<Layer> below;
    appendDescendants(layer, below);
    return std::any_of(below.cbegin(), below.cend(),
                       [](const Layer& each) { return each.kind == LayerKind::container; });
}

Arrangement makeArrangement(Arrange arrange, double spacing, Fill fill, LineUp lineUp) {
    return Arrangement{arrange, spacing, fill, lineUp, std::nullopt};
}

}  // namespace

const QList<Layer>& childLayers(const Layer& layer) {
    return layer.kind == LayerKind::list ? layer.rows : layer.children;
}

std::optional<LayerLocation> locateLayer(const VisualWidgetDocument& document, const QString& id) {
    // Top-level layers are compared first and get an empty path, which the callers read as having
    // no parent.
    for (qsizetype index = 0; index < document.layers.size(); ++index)
        if (document.layers[index].id == id) return LayerLocation{{}, index};
    LayerLocation location;
    if (searchBelow(document.layers, id, location.path, location.index)) return location;
    return std::nullopt;
}

std::optional<ParentAndIndex> parentIDAndIndex(const VisualWidgetDocument& document, const QString& id) {
    const std::optional<LayerLocation> location = locateLayer(document, id);
    if (!location) return std::nullopt;
    if (location->path.isEmpty()) return ParentAndIndex{std::nullopt, location->index};
    return ParentAndIndex{location->path.last().id, location->index};
}

std::optional<Layer> parentLayer(const VisualWidgetDocument& document, const QString& id) {
    const std::optional<ParentAndIndex> place = parentIDAndIndex(document, id);
    if (!place || !place->parent) return std::nullopt;
    return layerWithID(*place->parent, document.layers);
}

QList<Layer> childrenOfLayer(const VisualWidgetDocument& document, const std::optional<QString>& id) {
    // No id stands for the top level, while an id that matches nothing gives an empty list.
    if (!id) return document.layers;
    const std::optional<Layer> layer = layerWithID(*id, document.layers);
    if (!layer) return {};
    return childLayers(*layer);
}

std::optional<QString> pageOfLayer(const VisualWidgetDocument& document, const QString& id) {
    const std::optional<LayerLocation> location = locateLayer(document, id);
    if (!location) return std::nullopt;
    // Walked from the direct parent upwards, so the nearest page wins. The path leaves out the
    // layer itself, so a page does not name itself.
    for (auto ancestor = location->path.crbegin(); ancestor != location->path.crend(); ++ancestor) {
        if (ancestor->kind == LayerKind::page) return ancestor->id;
    }
    return std::nullopt;
}

bool isTopLevelInPage(const VisualWidgetDocument& document, const QString& id) {
    const std::optional<LayerLocation> location = locateLayer(document, id);
    if (!location) return false;
    if (location->path.isEmpty()) return true;
    const std::optional<Layer> parent = layerWithID(location->path.last().id, document.layers);
    return parent && parent->kind == LayerKind::page;
}

QList<Layer> pages(const Layer& layer) {
    QList<Layer> found;
    if (layer.kind != LayerKind::container) return found;
    for (const Layer& child : layer.children)
        if (child.kind == LayerKind::page) found.append(child);
    return found;
}

std::optional<Layer> mainContainer(const VisualWidgetDocument& document) {
    for (const Layer& layer : document.layers)
        if (layer.kind == LayerKind::container && layer.whole) return layer;
    return std::nullopt;
}

std::optional<QString> firstPageID(const VisualWidgetDocument& document) {
    const std::optional<Layer> container = mainContainer(document);
    if (!container) return std::nullopt;
    const QList<Layer> found = pages(*container);
    if (found.isEmpty()) return std::nullopt;
    return found.first().id;
}

int layerDepth(const Layer& layer) {
    // Counts only holding layers: a text gives 0, a group with texts 1, and a list with such a
    // group as a row 2. An empty group still counts as 1.
    if (!holds(layer)) return 0;
    int deepest = 0;
    for (const Layer& child : childLayers(layer)) deepest = std::max(deepest, layerDepth(child));
    return 1 + deepest;
}

bool isLayerShowable(const VisualWidgetDocument& document, const QString& id) {
    const std::optional<Layer> layer = layerWithID(id, document.layers);
    if (!layer || hiddenForGood(*layer)) return false;
    // A layer with no location, such as a stored empty-state layer, is judged by its own hidden
    // state alone.
    if (const std::optional<LayerLocation> location = locateLayer(document, id))
        for (const Layer& ancestor : location->path)
            if (hiddenForGood(ancestor)) return false;
    return true;
}

bool canPlaceLayer(const VisualWidgetDocument& document, const Layer& layer, const std::optional<QString>& target) {
    if (layer.kind == LayerKind::page) return false;
    if (!target) return layerDepth(layer) <= kHolderDepthLimit;
    const std::optional<Layer> into = layerWithID(*target, document.layers);
    if (!into) return false;
    if (into->kind != LayerKind::page && into->kind != LayerKind::list && into->kind != LayerKind::group)
        return false;
    // Placing a layer into itself or into something below it would make the tree contain itself.
    if (into->id == layer.id || containsLayer(layer, into->id)) return false;
    // Containers, and layers with one anywhere inside, may go on a page or the top level but not
    // into a group or list.
    if (into->kind != LayerKind::page && holdsContainer(layer)) return false;

    // The chain runs from the top level to the target, so a list at any height above the new place
    // applies the row rules to the layer and to what it contains.
    QList<Layer> chain;
    if (const std::optional<LayerLocation> location = locateLayer(document, *target)) chain = location->path;
    chain.append(*into);
    if (!fitsEveryRowRule(layer) &&
        std::any_of(chain.cbegin(), chain.cend(), [](const Layer& each) { return each.kind == LayerKind::list; }))
        return false;
    // With a chain of 31 a group of texts makes 31 + 1 = 32 and fits; a group holding another
    // group makes 33 and is refused.
    return chain.size() + layerDepth(layer) <= kHolderDepthLimit;
}

bool canMoveInto(const VisualWidgetDocument& document, const QString& id, const std::optional<QString>& target) {
    const std::optional<Layer> layer = layerWithID(id, document.layers);
    // `layerWithID` also finds stored empty-state layers, which have no parent and index and
    // therefore cannot be moved.
    if (!layer || !parentIDAndIndex(document, id)) return false;
    if (!canPlaceLayer(document, *layer, target)) return false;
    const std::optional<Layer> list = listLayerContaining(id, document.layers);
    // A layer outside lists needs no more than the placement rules; one inside may not leave for
    // the top level or another list.
    if (!list) return true;
    if (!target) return false;
    std::optional<Layer> targetList = layerWithID(*target, document.layers);
    if (!targetList || targetList->kind != LayerKind::list) targetList = listLayerContaining(*target, document.layers);
    return targetList && targetList->id == list->id;
}

QList<Layer> moveTargets(const VisualWidgetDocument& document, const QString& id) {
    const std::optional<Layer> layer = layerWithID(id, document.layers);
    if (!layer) return {};
    std::optional<QString> listID;
    if (const std::optional<Layer> list = listLayerContaining(id, document.layers)) listID = list->id;
    std::optional<QString> parentID;
    if (const std::optional<ParentAndIndex> place = parentIDAndIndex(document, id)) parentID = place->parent;

    QList<Layer> targets;
    // `scope` is the outermost list with settings around the layers being walked. It has to equal
    // the moved layer's own list, so a layer outside lists is offered only groups outside lists.
    const std::function<void(const QList<Layer>&, const std::optional<QString>&)> walk =
        [&](const QList<Layer>& layers, const std::optional<QString>& scope) {
            for (const Layer& each : layers) {
                if (each.kind == LayerKind::group && (!parentID || each.id != *parentID) && scope == listID &&
                    canPlaceLayer(document, *layer, each.id))
                    targets.append(each);
                const QList<Layer>& kids = childLayers(each);
                if (kids.isEmpty()) continue;
                std::optional<QString> inner = scope;
                // Set once and passed down, so an inner list does not replace the outer one, in
                // line with `listLayerContaining`.
                if (!inner && each.kind == LayerKind::list && each.list) inner = each.id;
                walk(kids, inner);
            }
        };
    walk(document.layers, std::nullopt);
    return targets;
}

std::optional<qsizetype> stepTarget(qsizetype index, bool forward, const QList<Layer>& siblings) {
    const qsizetype step = forward ? 1 : -1;
    // Siblings marked `whole` are stepped over: among three with a whole one in the middle,
    // stepping forward from 0 gives 2. No result means that only whole siblings, or none, lie that
    // way.
    for (qsizetype at = index + step; at >= 0 && at < siblings.size(); at += step)
        if (!siblings[at].whole) return at;
    return std::nullopt;
}

bool canMoveLayer(const VisualWidgetDocument& document, const QString& id, bool forward) {
    const std::optional<ParentAndIndex> place = parentIDAndIndex(document, id);
    if (!place) return false;
    return stepTarget(place->index, forward, childrenOfLayer(document, place->parent)).has_value();
}

Arrangement defaultArrangement(const Layer& layer) {
    if (layer.list && layer.list->layout == ListLayout::sideBySide)
        return makeArrangement(Arrange::stacked, 4, Fill::center, LineUp::center);
    return makeArrangement(Arrange::sideBySide, 9, Fill::start, LineUp::center);
}

std::optional<Arrangement> rowArrangement(const VisualWidgetDocument& document, const QString& listID) {
    const std::optional<Layer> list = layerWithID(listID, document.layers);
    if (!list || list->kind != LayerKind::list) return std::nullopt;
    if (list->arrangement) return list->arrangement;
    return defaultArrangement(*list);
}

std::optional<qsizetype> dropIndex(const VisualWidgetDocument& document, const QString& id, const QPointF& point,
                                   const Drawn& drawn) {
    const std::optional<Layer> holder = layerWithID(id, document.layers);
    if (!holder || (holder->kind != LayerKind::list && holder->kind != LayerKind::group)) return std::nullopt;
    // A list without an arrangement takes no drop, whereas a group without one falls back to side
    // by side below.
    if (holder->kind == LayerKind::list && !holder->arrangement) return std::nullopt;
    // An arrangement without its own `arrange` lays out side by side.
    const Arrange axis =
        holder->arrangement ? holder->arrangement->arrange.value_or(Arrange::sideBySide) : Arrange::sideBySide;
    if (axis == Arrange::overlap) return std::nullopt;
    const QList<Layer>& kids = childLayers(*holder);
    // The first child whose centre lies past the point marks the place: centres at 20, 60 and 100
    // and a point at 70 give 2, and a point past them all gives the end. Children without a drawn
    // frame are skipped but still count in the index.
    for (qsizetype index = 0; index < kids.size(); ++index) {
        const auto frame = drawn.frames.constFind(kids[index].id);
        if (frame == drawn.frames.cend()) continue;
        if (axis == Arrange::stacked ? frame->center().y() > point.y() : frame->center().x() > point.x())
            return index;
    }
    return kids.size();
}

QString listInsertTarget(const VisualWidgetDocument& document, const QString& id) {
    const std::optional<Layer> list = layerWithID(id, document.layers);
    // The first stacked group row that fills a direction takes the insert in the list's place;
    // otherwise the id comes back unchanged, even when it names no list.
    if (list && list->kind == LayerKind::list && list->arrangement) {
        for (const Layer& row : list->rows)
            if (row.kind == LayerKind::group && row.arrangement && row.arrangement->arrange == Arrange::stacked &&
                (row.fillWidth || row.fillHeight))
                return row.id;
    }
    return id;
}

QString nextGroupName(const VisualWidgetDocument& document) {
    QSet<QString> names;
    for (const Layer& layer : allLayers(document))
        if (layer.kind == LayerKind::group && layer.name) names.insert(*layer.name);
    const QString plain = QStringLiteral("Group");
    if (!names.contains(plain)) return plain;
    // Ends because the set is finite; with "Group" and "Group 3" taken the result is "Group 2".
    for (qint64 number = 2;; ++number) {
        const QString candidate = QStringLiteral("Group %1").arg(number);
        if (!names.contains(candidate)) return candidate;
    }
}

QString copyName(const VisualWidgetDocument& document, const QString& name) {
    // A number in digits of any script counts.
    static const QRegularExpression copySuffix(QStringLiteral(" copy( \\d+)?$"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    QString stripped = name;
    const QRegularExpressionMatch match = copySuffix.match(stripped);
    // Only one suffix is cut, so copying "Photo copy 3" starts again from "Photo" and tries "Photo
    // copy", then "Photo copy 2".
    if (match.hasMatch()) stripped.truncate(match.capturedStart());

    QSet<QString> taken;
    // An unnamed layer counts under the title of its kind, so a copy does not end up with the same
    // words as that title.
    for (const Layer& layer : allLayers(document)) taken.insert(layer.name.value_or(title(layer.kind)));
    const QString first = stripped + QStringLiteral(" copy");
    if (!taken.contains(first)) return first;
    for (qint64 number = 2;; ++number) {
        const QString candidate = first + QLatin1Char(' ') + QString::number(number);
        if (!taken.contains(candidate)) return candidate;
    }
}

}  // namespace document
