/*
 * Checks the read-only questions a layer tree answers: where a layer sits, which page holds it,
 * where it may be placed, moved or dropped, and what a new group or a copy is called. Each test
 * builds its own small tree from the tree_builders helpers, wraps it with documentOf and passes
 * ids to functions in `document`, so no state is shared between tests. Results are mostly compared
 * by id. documentOf takes a copy of the layers, so a test that changes a layer midway has to wrap
 * it again before the next call sees the change.
 */
#include "widget/document/tree/layer_tree.h"

#include "layer_tree_builders.h"

#include <gtest/gtest.h>

namespace layer_tree_test {

using namespace tree_builders;
using document::Arrange;
using document::Arrangement;
using document::Fill;
using document::LineUp;

namespace {

// A(B, C(D)), E[list: R1, R2(G1(X))], T(text holding H(Y)), F
VisualWidgetDocument sampleTree() {
    // The text() helper takes no children, so they are assigned by hand. This gives the tree a
    // kind that is not expected to hold layers but does, which the lookup cases for H and Y depend
    // on. The top-level order A, E, T, F is also relied on: the test reads the list as layers[1]
    // and expects F at index 3.
    Layer textWithKids = text(QStringLiteral("T"));
    textWithKids.children = {group(QStringLiteral("H"), {text(QStringLiteral("Y"))})};
    return documentOf({group(QStringLiteral("A"), {text(QStringLiteral("B")), group(QStringLiteral("C"), {text(QStringLiteral("D"))})}),
                       list(QStringLiteral("E"), {text(QStringLiteral("R1")),
                                                  group(QStringLiteral("R2"), {group(QStringLiteral("G1"), {text(QStringLiteral("X"))})})}),
                       textWithKids, text(QStringLiteral("F"))});
}

}  // namespace

TEST(LayerTree, LocatesLayers) {
    // An empty path means the layer is found at the top level, while nullopt means it must not be
    // found at all. In the second case the index is not compared.
    struct Case {
        const char* id;
        std::optional<QStringList> path;
        qsizetype index;
    };
    // Paths run from the outermost holder inwards, and a list's rows count as a level just like
    // children. X is the only child of G1, which is in row R2 of list E, so its path is E, R2, G1
    // and its index 0. R2 is the second row, hence index 1.
    const Case cases[] = {
        {"A", QStringList{}, 0},
        {"F", QStringList{}, 3},
        {"D", QStringList{"A", "C"}, 0},
        {"R2", QStringList{"E"}, 1},
        {"X", QStringList{"E", "R2", "G1"}, 0},
        // Below a text: its direct children are never matched, deeper layers are.
        {"H", std::nullopt, 0},
        {"Y", QStringList{"T", "H"}, 0},
        {"missing", std::nullopt, 0},
    };
    const VisualWidgetDocument tree = sampleTree();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto location = document::locateLayer(tree, QString::fromLatin1(c.id));
        // A fatal check, because the lines below dereference both optionals. Once the two agree,
        // testing the location alone is enough to skip the cases where nothing is found.
        ASSERT_EQ(location.has_value(), c.path.has_value());
        if (!location) continue;
        EXPECT_EQ(idsOf(location->path), *c.path);
        EXPECT_EQ(location->index, c.index);
    }
    // A list made by the builder already carries an empty-state layer, which first() needs. That
    // layer is stored beside the rows, and a lookup by its id finds nothing.
    const QString emptyID = tree.layers[1].list->emptyStorage.first().id;
    EXPECT_EQ(document::locateLayer(tree, emptyID), std::nullopt);
    EXPECT_EQ(document::parentIDAndIndex(tree, QStringLiteral("D")),
              (document::ParentAndIndex{QStringLiteral("C"), 0}));
    // A top-level layer has a position but no parent, so the result still holds a value: the id
    // inside is nullopt and the index is 3.
    EXPECT_EQ(document::parentIDAndIndex(tree, QStringLiteral("F")), (document::ParentAndIndex{std::nullopt, 3}));
    EXPECT_EQ(document::parentLayer(tree, QStringLiteral("D"))->id, QStringLiteral("C"));
    EXPECT_EQ(document::parentLayer(tree, QStringLiteral("A")), std::nullopt);
    EXPECT_EQ(idsOf(document::childrenOfLayer(tree, QStringLiteral("E"))), (QStringList{"R1", "R2"}));
    // Passing nullopt asks for the top level of the document. An unknown id gives an empty list
    // instead, so a stale id is not mistaken for the top.
    EXPECT_EQ(idsOf(document::childrenOfLayer(tree, std::nullopt)), (QStringList{"A", "E", "T", "F"}));
    EXPECT_TRUE(document::childrenOfLayer(tree, QStringLiteral("missing")).isEmpty());
}

// A layer counts as top level in a page when it is a direct child of a page or stands at the top
// of the document outside any container. G passes as a child of P and F as a root, T is one level
// too deep, and the page P itself does not count.
TEST(LayerTree, TopLevelInPage) {
    const VisualWidgetDocument tree = documentOf(
        {container(QStringLiteral("C"), {page(QStringLiteral("P"), {group(QStringLiteral("G"), {text(QStringLiteral("T"))})})}),
         text(QStringLiteral("F"))});
    EXPECT_TRUE(document::isTopLevelInPage(tree, QStringLiteral("F")));
    EXPECT_TRUE(document::isTopLevelInPage(tree, QStringLiteral("G")));
    EXPECT_FALSE(document::isTopLevelInPage(tree, QStringLiteral("T")));
    EXPECT_FALSE(document::isTopLevelInPage(tree, QStringLiteral("P")));
    EXPECT_FALSE(document::isTopLevelInPage(tree, QStringLiteral("missing")));
}

TEST(LayerTree, PageOfLayer) {
    // C(P1(G(T), D(P2(U)))), F
    const VisualWidgetDocument tree = documentOf(
        {container(QStringLiteral("C"),
                   {page(QStringLiteral("P1"), {group(QStringLiteral("G"), {text(QStringLiteral("T"))}),
                                                container(QStringLiteral("D"), {page(QStringLiteral("P2"), {text(QStringLiteral("U"))})})})}),
         text(QStringLiteral("F"))});
    struct Case {
        const char* id;
        std::optional<QString> page;
    };
    // The nearest enclosing page wins: U lies in P2, which lies in D inside P1, and the answer is
    // P2. The search starts above the layer, so a page does not name itself. A layer outside every
    // page and an unknown id both give nullopt.
    const Case cases[] = {
        {"T", QStringLiteral("P1")}, {"G", QStringLiteral("P1")}, {"U", QStringLiteral("P2")},
        {"P2", QStringLiteral("P1")},  // a page's page encloses it
        {"D", QStringLiteral("P1")},   {"P1", std::nullopt},
        {"C", std::nullopt},           {"F", std::nullopt},
        {"missing", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(document::pageOfLayer(tree, QString::fromLatin1(c.id)), c.page) << c.id;
}

TEST(LayerTree, PagesOfALayer) {
    // Pages are reported for a container, so a page placed under a group is ignored. Within a
    // container other children are skipped and the pages keep their order.
    Layer groupOfPages = group(QStringLiteral("G"), {page(QStringLiteral("GP"))});
    const Layer mixed = container(QStringLiteral("C"), {page(QStringLiteral("A")), text(QStringLiteral("T")), page(QStringLiteral("B"))});
    EXPECT_TRUE(document::pages(groupOfPages).isEmpty());
    EXPECT_EQ(idsOf(document::pages(mixed)), (QStringList{"A", "B"}));
    EXPECT_TRUE(document::pages(container(QStringLiteral("E"))).isEmpty());
}

TEST(LayerTree, MainContainerAndFirstPage) {
    // Takes the layer by value and returns the changed copy, so a flagged container can be written
    // inline in the table below.
    const auto whole = [](Layer layer) {
        layer.whole = true;
        return layer;
    };
    struct Case {
        const char* name;
        QList<Layer> layers;
        std::optional<QString> main;
        std::optional<QString> firstPage;
    };
    // The main container is the first top-level container with the whole flag; one nested in a
    // group does not qualify, nor does one without the flag. The two results can differ: a whole
    // container without pages is still the main one, but there is no first page to name.
    const Case cases[] = {
        {"no container", {text(QStringLiteral("T"))}, std::nullopt, std::nullopt},
        {"a part container only", {container(QStringLiteral("K"), {page(QStringLiteral("P"))})}, std::nullopt, std::nullopt},
        {"two whole containers: the first",
         {text(QStringLiteral("T")), whole(container(QStringLiteral("C1"), {page(QStringLiteral("P1")), page(QStringLiteral("P2"))})),
          whole(container(QStringLiteral("C2"), {page(QStringLiteral("Q"))}))},
         QStringLiteral("C1"), QStringLiteral("P1")},
        {"a whole container inside a group is not",
         {group(QStringLiteral("G"), {whole(container(QStringLiteral("C"), {page(QStringLiteral("P"))}))})}, std::nullopt,
         std::nullopt},
        {"a whole container without pages still is", {whole(container(QStringLiteral("C")))}, QStringLiteral("C"),
         std::nullopt},
        {"the first page, not the first child",
         {whole(container(QStringLiteral("C"), {text(QStringLiteral("T")), page(QStringLiteral("P"))}))},
         QStringLiteral("C"), QStringLiteral("P")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VisualWidgetDocument tree = documentOf(c.layers);
        const std::optional<Layer> main = document::mainContainer(tree);
        // Reduces the optional layer to an optional id, so that "none" and a wrong container both
        // show up as a plain mismatch.
        EXPECT_EQ(main ? std::optional(main->id) : std::nullopt, c.main);
        EXPECT_EQ(document::firstPageID(tree), c.firstPage);
    }
}

// Depth counts levels of holders, not of layers. A text is 0 and a group is 1 even when empty. In
// g(t, h(u)) the text u adds nothing, h is 1 and g is 2.
TEST(LayerTree, Depth) {
    EXPECT_EQ(document::layerDepth(text(QStringLiteral("t"))), 0);
    EXPECT_EQ(document::layerDepth(group(QStringLiteral("g"))), 1);
    EXPECT_EQ(document::layerDepth(group(QStringLiteral("g"), {text(QStringLiteral("t")), group(QStringLiteral("h"), {text(QStringLiteral("u"))})})), 2);
    EXPECT_EQ(document::layerDepth(nestedGroups(32)), 32);
}

TEST(LayerTree, PlacementRules) {
    Layer calendarGroup = group(QStringLiteral("cg"), {layer(LayerKind::calendar, QStringLiteral("cal"))});
    Layer plainGroup = group(QStringLiteral("pg"), {text(QStringLiteral("t1")), layer(LayerKind::image, QStringLiteral("i1"))});
    Layer containerGroup = group(QStringLiteral("kg"), {container(QStringLiteral("k2"))});
    // The chain g1 to g32 is the fourth root, which the last table row uses as tree.layers[3]. It
    // fills all 32 allowed levels, so targets g31 and g32 sit right at the limit.
    const VisualWidgetDocument tree = documentOf(
        {list(QStringLiteral("L"), {group(QStringLiteral("LG"))}), group(QStringLiteral("G")),
         container(QStringLiteral("K"), {page(QStringLiteral("P"))}), nestedGroups(32), text(QStringLiteral("T"))});
    // The outermost group gets an id the tree does not hold, as nestedGroups would otherwise name
    // it g1 like the chain already there.
    Layer deep33 = nestedGroups(33);
    deep33.id = QStringLiteral("deep");

    struct Case {
        const char* name;
        Layer layer;
        std::optional<QString> target;
        bool expected;
    };
    // Depth is the target's level plus the depth of what is placed. A text under g32 gives 32 + 0
    // and fits, an empty group there gives 32 + 1 and is refused, and the same group under g31
    // gives 31 + 1 and fits. The list and container rules look through the whole placed subtree,
    // so a group is judged by the calendar or container inside it. A list's rule also reaches
    // targets below its rows, as LG shows.
    const Case cases[] = {
        {"a page never moves, not even to the top", page(QStringLiteral("p2")), std::nullopt, false},
        {"a page into a page", page(QStringLiteral("p2")), QStringLiteral("P"), false},
        {"depth 32 at the top", nestedGroups(32), std::nullopt, true},
        {"depth 33 at the top", deep33, std::nullopt, false},
        {"a leaf under a chain of 32", text(QStringLiteral("n")), QStringLiteral("g32"), true},
        {"an empty group under a chain of 32", group(QStringLiteral("n")), QStringLiteral("g32"), false},
        {"an empty group under a chain of 31", group(QStringLiteral("n")), QStringLiteral("g31"), true},
        {"a text into a list", text(QStringLiteral("n")), QStringLiteral("L"), true},
        {"a group holding a calendar into a list", calendarGroup, QStringLiteral("L"), false},
        {"a group holding a calendar below a list", calendarGroup, QStringLiteral("LG"), false},
        {"a group holding a calendar into a group", calendarGroup, QStringLiteral("G"), true},
        {"a group of texts and images into a list", plainGroup, QStringLiteral("L"), true},
        {"a container into a page", container(QStringLiteral("k3")), QStringLiteral("P"), true},
        {"a container to the top", container(QStringLiteral("k3")), std::nullopt, true},
        {"a container into a group", container(QStringLiteral("k3")), QStringLiteral("G"), false},
        {"a group holding a container into a group", containerGroup, QStringLiteral("G"), false},
        {"a group holding a container into a page", containerGroup, QStringLiteral("P"), true},
        {"into a container", text(QStringLiteral("n")), QStringLiteral("K"), false},
        {"into a text", text(QStringLiteral("n")), QStringLiteral("T"), false},
        {"into a missing target", text(QStringLiteral("n")), QStringLiteral("none"), false},
        {"into itself", group(QStringLiteral("G")), QStringLiteral("G"), false},
        {"into its own descendant", tree.layers[3], QStringLiteral("g5"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The layer is passed as a value rather than an id, so it need not be in the tree yet. A
        // case for moving within the tree gives the layer the id it has there.
        EXPECT_EQ(document::canPlaceLayer(tree, c.layer, c.target), c.expected);
    }
}

TEST(LayerTree, MovesStayInsideTheirList) {
    const VisualWidgetDocument tree = documentOf(
        {list(QStringLiteral("L"), {text(QStringLiteral("R")), group(QStringLiteral("LG"))}), group(QStringLiteral("G1")),
         group(QStringLiteral("G2")), text(QStringLiteral("T"))});
    // A row may move around inside its own list, into L itself or the group LG in it, but neither
    // to the top level nor to a group outside. An unknown id is refused even for the top level,
    // where T is accepted.
    EXPECT_FALSE(document::canMoveInto(tree, QStringLiteral("R"), std::nullopt));
    EXPECT_TRUE(document::canMoveInto(tree, QStringLiteral("R"), QStringLiteral("LG")));
    EXPECT_TRUE(document::canMoveInto(tree, QStringLiteral("R"), QStringLiteral("L")));
    EXPECT_FALSE(document::canMoveInto(tree, QStringLiteral("R"), QStringLiteral("G1")));
    EXPECT_TRUE(document::canMoveInto(tree, QStringLiteral("T"), std::nullopt));
    EXPECT_FALSE(document::canMoveInto(tree, QStringLiteral("missing"), std::nullopt));

    // The targets offered are narrower than what canMoveInto accepts. R is offered LG but not L,
    // where it already is; G1 is not offered itself; and T is offered neither the list nor the
    // group inside it.
    EXPECT_EQ(idsOf(document::moveTargets(tree, QStringLiteral("T"))), (QStringList{"G1", "G2"}));
    EXPECT_EQ(idsOf(document::moveTargets(tree, QStringLiteral("R"))), (QStringList{"LG"}));
    EXPECT_EQ(idsOf(document::moveTargets(tree, QStringLiteral("G1"))), (QStringList{"G2"}));
    EXPECT_TRUE(document::moveTargets(tree, QStringLiteral("missing")).isEmpty());
}

// A step skips siblings flagged whole. From A at index 0 the whole page at index 1 is passed over
// and the target is 2, and the way back from B gives 0. When no sibling is left in that direction
// the result is nullopt.
TEST(LayerTree, StepsOverWholePages) {
    Layer whole = page(QStringLiteral("P"));
    whole.whole = true;
    const QList<Layer> siblings{text(QStringLiteral("A")), whole, text(QStringLiteral("B"))};
    EXPECT_EQ(document::stepTarget(0, true, siblings), 2);
    EXPECT_EQ(document::stepTarget(2, false, siblings), 0);
    EXPECT_EQ(document::stepTarget(2, true, siblings), std::nullopt);
    EXPECT_EQ(document::stepTarget(0, false, siblings), std::nullopt);

    const VisualWidgetDocument tree = documentOf({group(QStringLiteral("G"), siblings), text(QStringLiteral("T"))});
    // canMoveLayer looks only among the layer's own siblings. B is last in G and cannot go forward
    // although T follows G in the document, while T can go back because G precedes it at the top
    // level.
    EXPECT_TRUE(document::canMoveLayer(tree, QStringLiteral("A"), true));
    EXPECT_FALSE(document::canMoveLayer(tree, QStringLiteral("B"), true));
    EXPECT_FALSE(document::canMoveLayer(tree, QStringLiteral("T"), true));
    EXPECT_TRUE(document::canMoveLayer(tree, QStringLiteral("T"), false));
}

TEST(LayerTree, ShowableUnderSomeLook) {
    Layer hiddenGroup = group(QStringLiteral("G"), {text(QStringLiteral("T"))});
    // Hiding the group also hides the text inside it, so asking about T tests that ancestors are
    // taken into account. T itself has neither a hidden flag nor a look here.
    hiddenGroup.hidden = true;
    document::Look showing;
    showing.change.hidden = false;
    hiddenGroup.looks = {showing};
    EXPECT_TRUE(document::isLayerShowable(documentOf({hiddenGroup}), QStringLiteral("T")));
    // A look's hidden value has three states. False reveals the group, nullopt leaves its own
    // hidden flag in force, and true hides it as well, so only the first makes the text showable.
    hiddenGroup.looks[0].change.hidden = std::nullopt;
    EXPECT_FALSE(document::isLayerShowable(documentOf({hiddenGroup}), QStringLiteral("T")));
    hiddenGroup.looks[0].change.hidden = true;
    EXPECT_FALSE(document::isLayerShowable(documentOf({hiddenGroup}), QStringLiteral("G")));
    EXPECT_FALSE(document::isLayerShowable(documentOf({hiddenGroup}), QStringLiteral("missing")));
    // The look from the previous step still hides the group, but the group is visible without it.
    // One state in which the layer shows is enough.
    hiddenGroup.hidden = false;
    EXPECT_TRUE(document::isLayerShowable(documentOf({hiddenGroup}), QStringLiteral("T")));
}

TEST(LayerTree, RowArrangements) {
    Layer sideBySide = list(QStringLiteral("S"));
    sideBySide.list->layout = document::ListLayout::sideBySide;
    Layer grid = list(QStringLiteral("R"));
    grid.list->layout = document::ListLayout::grid;
    Layer arranged = list(QStringLiteral("A"));
    // The values differ from both sets of defaults expected below, so getting them back unchanged
    // proves that a stored arrangement takes precedence over the list's layout.
    arranged.arrangement = Arrangement{Arrange::overlap, 3, std::nullopt, std::nullopt, true};
    Layer bare = list(QStringLiteral("B"));
    // A layer of kind list without list settings. It must not crash the lookup, and it falls back
    // to the same arrangement as the grid layout.
    bare.list.reset();
    const VisualWidgetDocument tree = documentOf({sideBySide, grid, arranged, bare, text(QStringLiteral("T"))});
    EXPECT_EQ(document::rowArrangement(tree, QStringLiteral("S")),
              (Arrangement{Arrange::stacked, 4, Fill::center, LineUp::center, std::nullopt}));
    EXPECT_EQ(document::rowArrangement(tree, QStringLiteral("R")),
              (Arrangement{Arrange::sideBySide, 9, Fill::start, LineUp::center, std::nullopt}));
    EXPECT_EQ(document::rowArrangement(tree, QStringLiteral("B")),
              (Arrangement{Arrange::sideBySide, 9, Fill::start, LineUp::center, std::nullopt}));
    EXPECT_EQ(document::rowArrangement(tree, QStringLiteral("A")), arranged.arrangement);
    // Only lists have a row arrangement; another kind gives nullopt rather than a default.
    EXPECT_EQ(document::rowArrangement(tree, QStringLiteral("T")), std::nullopt);
}

TEST(LayerTree, DropIndexFollowsTheAxis) {
    Layer stacked = group(QStringLiteral("G"), {text(QStringLiteral("a")), text(QStringLiteral("b")), text(QStringLiteral("c"))});
    stacked.arrangement->arrange = Arrange::stacked;
    document::Drawn drawn;
    // Layer b has no frame on purpose. It still counts in the indexes, so a drop before c must
    // return 2 and one after everything 3.
    drawn.frames = {{QStringLiteral("a"), QRectF(0, 0, 100, 20)}, {QStringLiteral("c"), QRectF(0, 40, 100, 20)}};
    const QPointF above(50, -5), between(50, 30), below(50, 90);
    // The pointer is compared with the middle of each frame along the stacking axis. The middles
    // are y 10 for a and y 50 for c: -5 comes before both and gives 0, 30 lies between them and
    // gives c's index 2, and 90 is past both and gives 3.
    EXPECT_EQ(document::dropIndex(documentOf({stacked}), QStringLiteral("G"), above, drawn), 0);
    EXPECT_EQ(document::dropIndex(documentOf({stacked}), QStringLiteral("G"), between, drawn), 2);
    EXPECT_EQ(document::dropIndex(documentOf({stacked}), QStringLiteral("G"), below, drawn), 3);
    stacked.arrangement->arrange = Arrange::sideBySide;
    // Side by side the x axis decides and y is ignored. Both frames have their middle at x 50, so
    // 30 comes before them and gives 0. A pointer exactly on the middle counts as past it, so 50
    // gives 3.
    EXPECT_EQ(document::dropIndex(documentOf({stacked}), QStringLiteral("G"), QPointF(30, 30), drawn), 0);
    EXPECT_EQ(document::dropIndex(documentOf({stacked}), QStringLiteral("G"), QPointF(50, 30), drawn), 3);
    // Overlapping children have no order along an axis, so no index can be derived from the
    // pointer.
    stacked.arrangement->arrange = Arrange::overlap;
    EXPECT_EQ(document::dropIndex(documentOf({stacked}), QStringLiteral("G"), between, drawn), std::nullopt);
    EXPECT_EQ(document::dropIndex(documentOf({list(QStringLiteral("L"))}), QStringLiteral("L"), between, drawn),
              std::nullopt);
    EXPECT_EQ(document::dropIndex(documentOf({text(QStringLiteral("T"))}), QStringLiteral("T"), between, drawn),
              std::nullopt);
}

// An insert aimed at a list is redirected into a row only when the list has its own arrangement
// and a group among its rows fills the height. The steps below add the second condition and then
// remove the first, and in both incomplete states the list stays the target.
TEST(LayerTree, InsertTargetOfAList) {
    Layer row = group(QStringLiteral("row"));
    row.arrangement->arrange = Arrange::stacked;
    Layer arranged = list(QStringLiteral("L"), {text(QStringLiteral("t")), row});
    arranged.arrangement = Arrangement{Arrange::sideBySide, 9, Fill::start, LineUp::center, std::nullopt};
    EXPECT_EQ(document::listInsertTarget(documentOf({arranged}), QStringLiteral("L")), QStringLiteral("L"));
    arranged.rows[1].fillHeight = true;
    EXPECT_EQ(document::listInsertTarget(documentOf({arranged}), QStringLiteral("L")), QStringLiteral("row"));
    arranged.arrangement.reset();
    EXPECT_EQ(document::listInsertTarget(documentOf({arranged}), QStringLiteral("L")), QStringLiteral("L"));
}

TEST(LayerTree, NamesForGroupsAndCopies) {
    const auto named = [](Layer layer, const char* name) {
        layer.name = QString::fromLatin1(name);
        return layer;
    };
    // The lowest free number is taken rather than the one after the highest: "Group" and "Group 3"
    // are in use, so the gap at 2 is filled.
    EXPECT_EQ(document::nextGroupName(documentOf({named(group("a"), "Group"), named(group("b"), "Group 3")})),
              QStringLiteral("Group 2"));
    // Neither a text named "Group" nor a group without a name occupies the name. This differs from
    // copyName, where an unnamed layer counts by its title.
    EXPECT_EQ(document::nextGroupName(documentOf({named(text("a"), "Group"), group("b")})), QStringLiteral("Group"));

    const VisualWidgetDocument clocks = documentOf(
        {named(text("a"), "Clock"), named(text("b"), "Clock copy"), named(text("c"), "Clock copy 2")});
    struct Case {
        const char* name;
        const char* expected;
    };
    // A trailing "copy", with or without a number, is removed to find the stem, and then the first
    // free copy name is used. "Clock copy 10" becomes "Clock", and since "Clock copy" and "Clock
    // copy 2" are taken, the result is 3, not 11. A suffix such as "2x" or "face" is not a number,
    // so the whole name is the stem. Digits outside ASCII count as numbers, which is why the names
    // are read as UTF-8.
    const Case cases[] = {
        {"Clock copy 2", "Clock copy 3"}, {"Clock copy", "Clock copy 3"}, {"Clock copy 10", "Clock copy 3"},
        {"Clock", "Clock copy 3"},        {"Text", "Text copy"},          {"Clock copy 2x", "Clock copy 2x copy"},
        {"Clock copy \u0663", "Clock copy 3"}, {"Clock copy face", "Clock copy face copy"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(document::copyName(clocks, QString::fromUtf8(c.name)), QString::fromUtf8(c.expected)) << c.name;
    // The first copy carries no number; counting starts at 2 once that name is taken, even if no
    // layer bears the bare stem, as the next check shows.
    EXPECT_EQ(document::copyName(documentOf({named(text("a"), "Clock")}), QStringLiteral("Clock")),
              QStringLiteral("Clock copy"));
    EXPECT_EQ(document::copyName(documentOf({named(text("a"), "Clock copy")}), QStringLiteral("Clock copy")),
              QStringLiteral("Clock copy 2"));
    // An unnamed layer counts by its kind's title.
    EXPECT_EQ(document::copyName(documentOf({text("a"), named(text("b"), "Text copy")}), QStringLiteral("Text")),
              QStringLiteral("Text copy 2"));
}

}  // namespace layer_tree_test
