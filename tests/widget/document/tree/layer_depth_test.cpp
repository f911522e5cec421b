/*
 * Checks how a layer tree is cut below a number of nested holders, and how charts, calendars and
 * containers are taken out of a layer's children. Chains are wrapped from the inside out and read
 * back as ids from the top, so a cut shows as a shorter list.
 */
#include "widget/document/tree/layer_depth.h"

#include <gtest/gtest.h>

namespace layer_depth_test {

using namespace document;

namespace {

// A chain of `depth` nested layers of one holding kind, a text at the bottom.
Layer chain(LayerKind kind, int depth) {
    Layer bottom = makeLayer(LayerKind::text);
    bottom.id = QStringLiteral("bottom");
    Layer current = bottom;
    // Counts down because wrapping starts at the text: the last holder made is the outermost and
    // gets id 1.
    for (int level = depth; level >= 1; --level) {
        Layer holder = makeLayer(kind);
        holder.id = QString::number(level);
        (kind == LayerKind::list ? holder.rows : holder.children) = QList<Layer>{current};
        current = holder;
    }
    return current;
}

// The ids from the top down, following the first kid.
QStringList spine(const Layer& top) {
    QStringList ids;
    const Layer* layer = &top;
    while (true) {
        ids.append(layer->id);
        const QList<Layer>& kids = layer->kind == LayerKind::list ? layer->rows : layer->children;
        if (kids.isEmpty()) return ids;
        layer = &kids.first();
    }
}

}  // namespace

TEST(LayerDepth, HoldersSurviveDownToTheLimit) {
    const Layer limited = limitedDepth(chain(LayerKind::group, 33), kHolderDepthLimit);
    const QStringList ids = spine(limited);
    // Of 33 nested groups the first 32 stay. The 32nd loses its only kid, so the text below the
    // 33rd goes too.
    ASSERT_EQ(ids.size(), 32);
    EXPECT_EQ(ids.last(), QStringLiteral("32"));

    const QStringList kept = spine(limitedDepth(chain(LayerKind::group, 32), kHolderDepthLimit));
    // The limit counts holders only: a text under the 32nd group is kept, giving 33 ids.
    ASSERT_EQ(kept.size(), 33);
    EXPECT_EQ(kept.last(), QStringLiteral("bottom"));

    EXPECT_EQ(spine(limitedDepth(chain(LayerKind::list, 3), 2)), (QStringList{"1", "2"}));
    // The top layer is never cut away, so a limit of 0 still leaves it, without its nested group.
    EXPECT_EQ(spine(limitedDepth(chain(LayerKind::group, 3), 0)), QStringList{"1"});
    const Layer text = makeLayer(LayerKind::text);
    EXPECT_EQ(limitedDepth(text, 1), text);
}

TEST(LayerDepth, OnlyKidsChange) {
    Layer group = chain(LayerKind::group, 2);
    group.name = QStringLiteral("kept");
    group.children.append(makeLayer(LayerKind::icon));
    const Layer limited = limitedDepth(group, 1);
    EXPECT_EQ(limited.name, QStringLiteral("kept"));
    // Group 2 is one holder too deep and goes, while the icon beside it stays because it holds
    // nothing.
    ASSERT_EQ(limited.children.size(), 1);
    EXPECT_EQ(limited.children[0].kind, LayerKind::icon);
}

TEST(LayerDepth, KeepingRowKindsCleansChildrenOnly) {
    Layer inner = makeLayer(LayerKind::group);
    inner.children = {makeLayer(LayerKind::chart), makeLayer(LayerKind::shape)};
    Layer group = makeLayer(LayerKind::group);
    group.children = {makeLayer(LayerKind::text), makeLayer(LayerKind::calendar), makeLayer(LayerKind::container),
                      inner};
    group.rows = {makeLayer(LayerKind::list)};
    const Layer cleaned = cleanedForRow(group);
    ASSERT_EQ(cleaned.children.size(), 2);
    EXPECT_EQ(cleaned.children[0].kind, LayerKind::text);
    // The inner group survives but is cleaned in turn, losing its chart and keeping its shape.
    ASSERT_EQ(cleaned.children[1].children.size(), 1);
    EXPECT_EQ(cleaned.children[1].children[0].kind, LayerKind::shape);
    EXPECT_EQ(cleaned.rows, group.rows);
}

}  // namespace layer_depth_test
