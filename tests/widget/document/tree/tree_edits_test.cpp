/*
 * Applies structural edits to small layer trees and checks the order, the slots and the placements
 * they leave. An edit changes the document it is given and reports whether it was done; the tests
 * then compare the outline, in which G(a,b) is a layer G holding a and b, and look at single
 * fields. Some edits also take a Drawn, the rectangles the layers had on screen, because a layer
 * that changes parent can need a new placement to stay where it was seen.
 */
#include "widget/document/tree/tree_edits.h"

#include "widget/document/tree/layer_depth.h"

#include "widget/document/tree/layer_lookup.h"

#include "layer_tree_builders.h"

#include <gtest/gtest.h>

namespace tree_edits_test {

using namespace tree_builders;
using document::Drawn;
using document::Placement;
using document::Point;
using document::RowSlot;

namespace {

// G(a,b,c), H(x), t
VisualWidgetDocument sample() {
    return documentOf({group(QStringLiteral("G"), {text(QStringLiteral("a")), text(QStringLiteral("b")), text(QStringLiteral("c"))}),
                       group(QStringLiteral("H"), {text(QStringLiteral("x"))}), text(QStringLiteral("t"))});
}

// A missing id gives a default layer instead of a failure. A field check whose expected value a
// default layer could also have therefore needs an outline check beside it to show that the layer
// is there.
Layer find(const VisualWidgetDocument& tree, const char* id) {
    return document::layerWithID(QString::fromLatin1(id), tree.layers).value_or(Layer{});
}

// Frames are keyed by layer id and measured in a widget of 200 by 100, so one percent is 2 units
// across and 1 unit down. QRectF(40, 20, 50, 25) is thus 20, 20, 25, 25 in percent, the starting
// point for several placements expected below.
Drawn drawnWidget(QHash<QString, QRectF> frames) {
    Drawn drawn;
    drawn.widget = QSizeF(200, 100);
    drawn.family = QStringLiteral("medium");
    drawn.main = QStringLiteral("medium");
    drawn.frames = std::move(frames);
    return drawn;
}

}  // namespace

// A layer goes together with what is below it: taking G also removes a and c from the outline. An
// unknown id gives no layer and changes nothing.
TEST(TreeEdits, TakesLayersOut) {
    VisualWidgetDocument tree = sample();
    EXPECT_EQ(document::takeOutLayer(tree, QStringLiteral("b"))->id, QStringLiteral("b"));
    EXPECT_EQ(outline(tree), QStringLiteral("G(a,c),H(x),t"));
    EXPECT_EQ(document::takeOutLayer(tree, QStringLiteral("G"))->id, QStringLiteral("G"));
    EXPECT_EQ(outline(tree), QStringLiteral("H(x),t"));
    EXPECT_EQ(document::takeOutLayer(tree, QStringLiteral("missing")), std::nullopt);
    EXPECT_EQ(outline(tree), QStringLiteral("H(x),t"));
}

TEST(TreeEdits, MovesLayers) {
    // An unset target means the top level. The index counts positions in the target's list as it
    // was before the move, and moved is the expected return value.
    struct Case {
        const char* name;
        const char* id;
        std::optional<QString> target;
        qsizetype index;
        bool moved;
        const char* outline;
    };
    // Index 3 in G(a,b,c) is the gap after c; once a is out, that gap is index 2, which gives
    // b,c,a. Indexes 0 and 1 are the gaps on either side of a, so nothing moves and the result is
    // false. Indexes out of range are clamped: -5 acts as 0, and 99 as the end.
    const Case cases[] = {
        {"first to index 3 of its parent goes last", "a", QStringLiteral("G"), 3, true, "G(b,c,a),H(x),t"},
        {"to index 1 of its parent stays", "a", QStringLiteral("G"), 1, false, "G(a,b,c),H(x),t"},
        {"to index 0 of its parent stays", "a", QStringLiteral("G"), 0, false, "G(a,b,c),H(x),t"},
        {"last to the front", "c", QStringLiteral("G"), 0, true, "G(c,a,b),H(x),t"},
        {"a negative index inserts first", "t", QStringLiteral("G"), -5, true, "G(t,a,b,c),H(x)"},
        {"an index past the end appends", "t", QStringLiteral("G"), 99, true, "G(a,b,c,t),H(x)"},
        {"to the top level", "a", std::nullopt, 0, true, "a,G(b,c),H(x),t"},
        {"into another group", "a", QStringLiteral("H"), 1, true, "G(b,c),H(x,a),t"},
        {"into a text", "x", QStringLiteral("t"), 0, false, "G(a,b,c),H(x),t"},
        {"into itself", "G", QStringLiteral("G"), 0, false, "G(a,b,c),H(x),t"},
        {"a missing layer", "missing", std::nullopt, 0, false, "G(a,b,c),H(x),t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a new sample, so no move shifts the positions the next one counts
        // on. For refused moves the outline also shows that the order was left alone.
        VisualWidgetDocument tree = sample();
        EXPECT_EQ(document::moveLayer(tree, QString::fromLatin1(c.id), c.target, c.index, std::nullopt), c.moved);
        EXPECT_EQ(outline(tree), QString::fromLatin1(c.outline));
    }
}

// The slot follows the new position even within one list: d starts as a detail behind r and
// becomes a title when it lands at index 0.
TEST(TreeEdits, MovesIntoASlotListMakeTitleRows) {
    Layer detail = text(QStringLiteral("d"));
    detail.slot = RowSlot::detail;
    VisualWidgetDocument tree = documentOf({list(QStringLiteral("L"), {text(QStringLiteral("r")), detail})});
    ASSERT_TRUE(document::moveLayer(tree, QStringLiteral("d"), QStringLiteral("L"), 0, std::nullopt));
    EXPECT_EQ(outline(tree), QStringLiteral("L(d,r)"));
    EXPECT_EQ(find(tree, "d").slot, RowSlot::title);
}

TEST(TreeEdits, MovesKeepWhereLayersWereDrawn) {
    Layer object = layer(LayerKind::image, QStringLiteral("o"));
    object.drawingObject = true;
    object.offset = Point{10, 0};
    object.fitWidth = true;
    Layer free = group(QStringLiteral("F"), {object});
    free.arrangement->arrange = document::Arrange::overlap;
    VisualWidgetDocument tree = documentOf({free, group(QStringLiteral("K")), text(QStringLiteral("t"))});

    // A drawing object changing parent needs its drawn rectangle.
    VisualWidgetDocument untouched = tree;
    EXPECT_FALSE(document::moveLayer(untouched, QStringLiteral("o"), std::nullopt, 0, std::nullopt));
    EXPECT_EQ(untouched, tree);

    const Drawn drawn = drawnWidget({{QStringLiteral("o"), QRectF(40, 20, 50, 25)}});
    // The placement is in percent of the widget, with the offset of 10 taken off first: (40 - 10)
    // / 200 is 15, 20 / 100 is 20, and 50 / 200 and 25 / 100 are both 25. The layer keeps its
    // offset, so leaving it in the placement as well would count it twice.
    ASSERT_TRUE(document::moveLayer(tree, QStringLiteral("o"), std::nullopt, 0, drawn));
    Layer moved = find(tree, "o");
    EXPECT_EQ(moved.placement, (Placement{15, 20, 25, 25}));
    EXPECT_TRUE(moved.placements.isEmpty());
    EXPECT_FALSE(moved.fitWidth);
    EXPECT_EQ(moved.offset, (Point{10, 0}));

    // A plain layer to the top level is placed where it was drawn.
    const Drawn textDrawn = drawnWidget({{QStringLiteral("t"), QRectF(40, 20, 50, 25)}});
    // Going into K, the text ends up with the placement of a newly made text layer, whatever its
    // drawn frame says.
    ASSERT_TRUE(document::moveLayer(tree, QStringLiteral("t"), QStringLiteral("K"), 0, textDrawn));
    EXPECT_EQ(find(tree, "t").placement, makeLayer(LayerKind::text).placement);
    // Plain text does not get its exact frame. From 20, 20, 25, 25 percent the left edge stays at
    // 20, the top goes up to 19, and width and height grow to 27.
    ASSERT_TRUE(document::moveLayer(tree, QStringLiteral("t"), std::nullopt, 0, textDrawn));
    EXPECT_EQ(find(tree, "t").placement, (Placement{20, 19, 27, 27}));
}

// Both refusals come first, and the outline afterwards shows they added nothing: t is not in a
// list, and a chart cannot become a row. An inserted layer takes the slot of the sibling it
// follows, so n becomes a detail like d, and m a title like r.
TEST(TreeEdits, InsertsAfterASibling) {
    Layer detail = text(QStringLiteral("d"));
    detail.slot = RowSlot::detail;
    VisualWidgetDocument tree = documentOf({list(QStringLiteral("L"), {text(QStringLiteral("r")), detail}), text(QStringLiteral("t"))});
    EXPECT_FALSE(document::insertLayerAfter(tree, text(QStringLiteral("n")), QStringLiteral("t")));
    EXPECT_FALSE(document::insertLayerAfter(tree, layer(LayerKind::chart, QStringLiteral("n")), QStringLiteral("d")));
    ASSERT_TRUE(document::insertLayerAfter(tree, text(QStringLiteral("n")), QStringLiteral("d")));
    ASSERT_TRUE(document::insertLayerAfter(tree, text(QStringLiteral("m")), QStringLiteral("r")));
    EXPECT_EQ(outline(tree), QStringLiteral("L(r,m,d,n),t"));
    EXPECT_EQ(find(tree, "n").slot, RowSlot::detail);
    EXPECT_EQ(find(tree, "m").slot, RowSlot::title);
}

// Only a has a group as its direct parent. A list row, a layer directly on a page and a top layer
// are all refused. The layer lands right behind its old group, which stays in the tree even when
// that leaves it empty.
TEST(TreeEdits, LeavesGroups) {
    VisualWidgetDocument tree = documentOf(
        {container(QStringLiteral("C"), {page(QStringLiteral("P"), {text(QStringLiteral("p0")), text(QStringLiteral("p1")),
                                                                    group(QStringLiteral("G"), {text(QStringLiteral("a"))})})}),
         list(QStringLiteral("L"), {text(QStringLiteral("r"))})});
    EXPECT_FALSE(document::moveOutOfGroup(tree, QStringLiteral("r"), std::nullopt));
    EXPECT_FALSE(document::moveOutOfGroup(tree, QStringLiteral("p0"), std::nullopt));
    EXPECT_FALSE(document::moveOutOfGroup(tree, QStringLiteral("C"), std::nullopt));
    ASSERT_TRUE(document::moveOutOfGroup(tree, QStringLiteral("a"), std::nullopt));
    EXPECT_EQ(outline(tree), QStringLiteral("C(P(p0,p1,G,a)),L(r)"));
}

// Lifting passes every group on the way up: a is in H inside G and lands on page P right after G,
// not in G after H. G and b sit directly on the page, so there is nothing to lift them out of.
TEST(TreeEdits, LiftsOutOfTheTopGroup) {
    Layer inner = group(QStringLiteral("H"), {text(QStringLiteral("a"))});
    VisualWidgetDocument tree = documentOf(
        {container(QStringLiteral("C"), {page(QStringLiteral("P"), {group(QStringLiteral("G"), {inner}), text(QStringLiteral("b"))})})});
    // The frame of P covers the whole widget, so percentages of the page equal percentages of the
    // widget, and the result matches the one for moving text to the top level.
    Drawn drawn = drawnWidget({{QStringLiteral("P"), QRectF(0, 0, 200, 100)}, {QStringLiteral("a"), QRectF(40, 20, 50, 25)}});
    EXPECT_FALSE(document::liftOutOfTopGroup(tree, QStringLiteral("G"), drawn));
    EXPECT_FALSE(document::liftOutOfTopGroup(tree, QStringLiteral("b"), drawn));
    ASSERT_TRUE(document::liftOutOfTopGroup(tree, QStringLiteral("a"), drawn));
    EXPECT_EQ(outline(tree), QStringLiteral("C(P(G(H),a,b))"));
    EXPECT_EQ(find(tree, "a").placement, (Placement{20, 19, 27, 27}));
}

// The flag picks the direction, true being towards the end. A page marked whole is stepped over
// and keeps its place: in A,P,B one step swaps A with B.
TEST(TreeEdits, StepsAmongSiblings) {
    Layer whole = page(QStringLiteral("P"));
    whole.whole = true;
    VisualWidgetDocument tree = documentOf({text(QStringLiteral("A")), whole, text(QStringLiteral("B"))});
    ASSERT_TRUE(document::moveLayerByStep(tree, QStringLiteral("A"), true));
    EXPECT_EQ(outline(tree), QStringLiteral("B,P,A"));
    EXPECT_FALSE(document::moveLayerByStep(tree, QStringLiteral("A"), true));
    EXPECT_FALSE(document::moveLayerByStep(tree, QStringLiteral("missing"), true));

    VisualWidgetDocument nested = sample();
    ASSERT_TRUE(document::moveLayerByStep(nested, QStringLiteral("b"), false));
    EXPECT_EQ(outline(nested), QStringLiteral("G(b,a,c),H(x),t"));
    // A step stays among siblings: c is last in G, so it is refused rather than moved out before
    // H.
    EXPECT_FALSE(document::moveLayerByStep(nested, QStringLiteral("c"), true));
}

// The children take the group's position in their old order, between s and t. The group's hidden
// state passes to them, since they would otherwise appear once it is gone.
TEST(TreeEdits, Ungroups) {
    Layer hidden = group(QStringLiteral("G"), {text(QStringLiteral("a")), text(QStringLiteral("b"))});
    hidden.hidden = true;
    VisualWidgetDocument tree = documentOf({text(QStringLiteral("s")), hidden, text(QStringLiteral("t"))});
    EXPECT_FALSE(document::ungroupLayer(tree, QStringLiteral("s"), std::nullopt));
    ASSERT_TRUE(document::ungroupLayer(tree, QStringLiteral("G"), std::nullopt));
    EXPECT_EQ(outline(tree), QStringLiteral("s,a,b,t"));
    EXPECT_TRUE(find(tree, "a").hidden && find(tree, "b").hidden);

    // In an ordinary group the child's offset is dropped with the group; in the drawing object
    // tested next it is kept.
    Layer shifted = text(QStringLiteral("a"));
    shifted.offset = Point{3, 4};
    VisualWidgetDocument nested = documentOf({group(QStringLiteral("O"), {group(QStringLiteral("G"), {shifted})})});
    ASSERT_TRUE(document::ungroupLayer(nested, QStringLiteral("G"), std::nullopt));
    EXPECT_EQ(outline(nested), QStringLiteral("O(a)"));
    EXPECT_EQ(find(nested, "a").offset, std::nullopt);

    // A drawing object inside a group: its children keep their drawn place in percent.
    Layer object = group(QStringLiteral("G"), {shifted, text(QStringLiteral("b"))});
    object.drawingObject = true;
    VisualWidgetDocument drawing = documentOf({group(QStringLiteral("O"), {object})});
    // Percentages are taken of G's own rectangle, which starts at 10, 10 and is 100 by 50, after
    // the child's offset of 3, 4 is removed: (33 - 3 - 10) / 100 and (24 - 4 - 10) / 50 are both
    // 20 percent, as are 20 / 100 and 10 / 50. With no frame for b, it gets the placement of a new
    // text layer.
    const Drawn drawn = drawnWidget({{QStringLiteral("G"), QRectF(10, 10, 100, 50)}, {QStringLiteral("a"), QRectF(33, 24, 20, 10)}});
    ASSERT_TRUE(document::ungroupLayer(drawing, QStringLiteral("G"), drawn));
    EXPECT_EQ(find(drawing, "a").placement, (Placement{20, 20, 20, 20}));
    EXPECT_EQ(find(drawing, "a").offset, (Point{3, 4}));
    EXPECT_EQ(find(drawing, "b").placement, makeLayer(LayerKind::text).placement);

    // At the top level the children are placed where they were drawn.
    VisualWidgetDocument top = documentOf({group(QStringLiteral("G"), {text(QStringLiteral("a"))})});
    ASSERT_TRUE(document::ungroupLayer(top, QStringLiteral("G"), drawnWidget({{QStringLiteral("a"), QRectF(40, 20, 50, 25)}})));
    EXPECT_EQ(find(top, "a").placement, (Placement{20, 19, 27, 27}));
}

// A true flag overrides the index and appends: -3 puts x first, y goes to the end despite index 1,
// and z lands at index 2 of x,a,b,y.
TEST(TreeEdits, InsertsAtAnIndex) {
    QList<Layer> layers{text(QStringLiteral("a")), text(QStringLiteral("b"))};
    document::insertLayerAt(layers, text(QStringLiteral("x")), -3, false);
    document::insertLayerAt(layers, text(QStringLiteral("y")), 1, true);
    document::insertLayerAt(layers, text(QStringLiteral("z")), 2, false);
    EXPECT_EQ(outline(layers), QStringLiteral("x,a,z,b,y"));
}

// The filter works at every depth shown: the chart directly below g and the calendar inside h both
// go, while h stays with its remaining text.
TEST(TreeEdits, KeepsOnlyRowKindsBelowALayer) {
    const Layer kept = document::keepingRowKinds(
        group(QStringLiteral("g"), {text(QStringLiteral("t")), layer(LayerKind::chart, QStringLiteral("c")),
                                    group(QStringLiteral("h"), {layer(LayerKind::calendar, QStringLiteral("k")), text(QStringLiteral("u"))})}));
    EXPECT_EQ(outline(QList<Layer>{kept}), QStringLiteral("g(t,h(u))"));
}

}  // namespace tree_edits_test
