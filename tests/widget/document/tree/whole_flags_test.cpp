/*
 * Checks two passes over a tree of layers. normalizeWholeFlags takes a list and returns one in
 * which at most one top-level container still has its whole flag, and the tests read that result
 * through topFlags or by stepping down into children and list settings. forEachLayerInPlace works
 * on the caller's own list instead, so its test looks at the order of the visits and also at what
 * the walk left in the list.
 */
#include "widget/document/tree/layer_walks.h"

#include <gtest/gtest.h>

namespace whole_flags_test {

using namespace document;

namespace {

Layer layer(LayerKind kind, const char* id, bool whole = false) {
    Layer made = makeLayer(kind);
    made.id = QString::fromLatin1(id);
    made.whole = whole;
    return made;
}

QList<bool> topFlags(const QList<Layer>& layers) {
    QList<bool> flags;
    for (const Layer& top : layers) flags.append(top.whole);
    return flags;
}

}  // namespace

TEST(WholeFlags, FirstFlaggedContainerKeepsTheSlot) {
    const QList<Layer> layers = normalizeWholeFlags({layer(LayerKind::container, "A"),
                                                     layer(LayerKind::container, "B", true),
                                                     layer(LayerKind::container, "C", true)});
    EXPECT_EQ(topFlags(layers), (QList<bool>{false, true, false}));
}

// A flagged layer of another kind must not take the slot from the real container.
TEST(WholeFlags, OnlyAContainerHoldsTheSlot) {
    const QList<Layer> layers = normalizeWholeFlags({layer(LayerKind::group, "G", true),
                                                     layer(LayerKind::container, "C", true)});
    EXPECT_EQ(topFlags(layers), (QList<bool>{false, true}));
}

TEST(WholeFlags, NothingBelowTheTopKeepsIt) {
    Layer page = layer(LayerKind::page, "P");
    page.children = {layer(LayerKind::container, "inner", true)};
    Layer outer = layer(LayerKind::container, "outer", true);
    outer.children = {page};
    Layer list = layer(LayerKind::list, "L");
    // Emptied first, so the single state found after the call must have been put there by
    // normalizeWholeFlags and not by makeLayer.
    list.list->emptyStorage.clear();
    Layer group = layer(LayerKind::group, "G");
    group.children = {list};

    const QList<Layer> layers = normalizeWholeFlags({outer, group});
    EXPECT_TRUE(layers[0].whole);
    EXPECT_FALSE(layers[0].children[0].children[0].whole);
    // The walk leaves every list below the top with exactly one stored empty state.
    ASSERT_EQ(layers[1].children[0].list->emptyStorage.size(), 1);
    EXPECT_EQ(layers[1].children[0].list->emptyStorage[0].text, QStringLiteral("Nothing to show"));
}

TEST(WholeFlags, WalkOrderIsLayerRowsChildrenThenEmptyState) {
    Layer list = layer(LayerKind::list, "L");
    list.rows = {layer(LayerKind::text, "R")};
    list.children = {layer(LayerKind::text, "K")};
    Layer second = layer(LayerKind::text, "E2");
    // Two empty states go in and the first has a child. Only E1 is visited: E2 is dropped from the
    // list, leaving a size of 1, and "hidden" never shows up because the walk does not go down
    // into the children of an empty state.
    list.list->emptyStorage = {layer(LayerKind::text, "E1"), second};
    list.list->emptyStorage[0].children = {layer(LayerKind::text, "hidden")};
    QList<Layer> layers = {list, layer(LayerKind::text, "T")};
    QStringList visited;
    forEachLayerInPlace(layers, [&](Layer& visitedLayer) { visited.append(visitedLayer.id); });
    EXPECT_EQ(visited, (QStringList{"L", "R", "K", "E1", "T"}));
    EXPECT_EQ(layers[0].list->emptyStorage.size(), 1);
}

}  // namespace whole_flags_test
