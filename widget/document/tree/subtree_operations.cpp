/*
 * Copies subtrees under new ids and reorders, filters or inserts within a single list of siblings.
 * The two move helpers get their destination from stepTarget, so both pass over whole-widget pages
 * in the same way. The sibling helpers edit the caller's list in place and know nothing of the
 * surrounding document.
 */
#include "widget/document/tree/subtree_operations.h"

#include "widget/document/tree/layer_descendants.h"
#include "widget/document/tree/layer_tree.h"

#include "platform/foundation/uuid.h"

#include <algorithm>

namespace document {

Layer assignFreshIDs(const Layer& layer, LayerIDMap& ids) {
    Layer copy = layer;
    copy.id = freshUUIDString();
    // The key has to come from `layer`, since `copy` already carries its new id; the rows and
    // children below still hold their old ids until their own call.
    ids.insert(layer.id, copy.id);
    for (Layer& row : copy.rows) row = assignFreshIDs(row, ids);
    for (Layer& child : copy.children) child = assignFreshIDs(child, ids);
    if (copy.list) {
        Layer empty = emptyLayer(*copy.list);
        empty.id = freshUUIDString();
        copy.list->emptyStorage = {empty};
    }
    return copy;
}

QList<Layer> rowsInSlot(const QList<Layer>& rows, RowSlot slot) {
    QList<Layer> inSlot;
    for (const Layer& row : rows)
        if (row.slot.value_or(RowSlot::title) == slot) inSlot.append(row);
    return inSlot;
}

bool swapWithStepTarget(QList<Layer>& siblings, qsizetype index, bool forward) {
    if (index < 0 || index >= siblings.size()) return false;
    const std::optional<qsizetype> target = stepTarget(index, forward, siblings);
    if (!target) return false;
    // Only the two positions trade places; siblings skipped between them stay where they are,
    // unlike in moveAmongSiblings.
    siblings.swapItemsAt(index, *target);
    return true;
}

bool moveAmongSiblings(QList<Layer>& siblings, qsizetype index, bool forward, bool toEnd,
                       const std::function<bool(const Layer&)>& test) {
    if (index < 0 || index >= siblings.size()) return false;
    std::optional<qsizetype> target = stepTarget(index, forward, siblings);
    if (!target) return false;
    qsizetype at = *target;
    // With `toEnd` nothing is accepted, so the loop runs until no step is left; without a test the
    // first step target is accepted.
    const auto accepted = [&](qsizetype position) { return !toEnd && (!test || test(siblings[position])); };
    while (!accepted(at)) {
        const std::optional<qsizetype> next = stepTarget(at, forward, siblings);
        // When no sibling passes the test, the layer still moves, to the last position reached.
        if (!next) break;
        at = *next;
    }
    const Layer moving = siblings.takeAt(index);
    // `at` was found before the removal and is still the final position: moving A from 0 to 2 in
    // A, B, C leaves B, C, and inserting at 2 gives B, C, A.
    siblings.insert(at, moving);
    return true;
}

void insertRun(QList<Layer>& siblings, const QList<Layer>& layers, qsizetype index) {
    // A negative index inserts at the front. Advancing `at` keeps the order: X, Y at 1 in A, B
    // gives A, X, Y, B.
    qsizetype at = std::clamp<qsizetype>(index, 0, siblings.size());
    for (const Layer& layer : layers) siblings.insert(at++, layer);
}

bool treeOrderBefore(const QString& a, const QString& b, const QStringList& ids) {
    if (ids.isEmpty()) return false;
    // indexOf gives -1 for a missing id, raised here to 0, so it ties with the first id and
    // neither comes before the other.
    const qsizetype first = std::max<qsizetype>(ids.indexOf(a), 0);
    const qsizetype second = std::max<qsizetype>(ids.indexOf(b), 0);
    return first < second;
}

void setRowsAndArrangement(Layer& layer, const QList<Layer>& rows, const std::optional<Arrangement>& arrangement) {
    layer.arrangement = arrangement;
    layer.rows = rows;
}

}  // namespace document
