/*
 * Checks how picked layers are wrapped in a new group and how the slots of a list's rows become
 * real groups. The calls edit the document in place and return the new group's id, an empty result
 * when refused, or for lists whether the rows were converted. A Drawn value, when given, carries
 * measured frames; from these come the group's arrangement and its placement in percent of the
 * parent. Tests compare a text outline of the tree and then fields of the new group. Refusals are
 * checked against a copy of the whole document.
 */
#include "widget/document/tree/grouping.h"

#include "widget/document/tree/layer_lookup.h"

#include "layer_tree_builders.h"

#include <gtest/gtest.h>

namespace grouping_test {

using namespace tree_builders;
using document::Arrange;
using document::Arrangement;
using document::Drawn;
using document::Fill;
using document::LineUp;
using document::Placement;
using document::Point;
using document::RowSlot;

namespace {

const QString newID = QStringLiteral("NEW");

Layer find(const VisualWidgetDocument& tree, const QString& id) {
    // A missing id gives a default layer, so a failed lookup shows up as wrong fields instead of
    // an access to an empty value.
    return document::layerWithID(id, tree.layers).value_or(Layer{});
}

Layer placed(Layer layer, const Placement& placement) {
    layer.placement = placement;
    return layer;
}

// Frames are in widget coordinates. The size shown and the main size start out equal; tests that
// need a draw at another size change family afterwards.
Drawn drawnWidget(double width, double height, QHash<QString, QRectF> frames) {
    Drawn drawn;
    drawn.widget = QSizeF(width, height);
    drawn.family = QStringLiteral("medium");
    drawn.main = QStringLiteral("medium");
    drawn.frames = std::move(frames);
    return drawn;
}

// Groups made here carry fresh ids: they show by name.
QString named(const QList<Layer>& layers) {
    QStringList parts;
    for (const Layer& each : layers) {
        // Layers other than groups, and groups without a name, show by id. Children follow in
        // brackets, as in L(Start(A1,A2),Title line(B1,B2)).
        const QString label = each.kind == LayerKind::group && each.name ? *each.name : each.id;
        const QList<Layer>& kids = document::childLayers(each);
        parts.append(kids.isEmpty() ? label : label + QLatin1Char('(') + named(kids) + QLatin1Char(')'));
    }
    return parts.join(QLatin1Char(','));
}

Layer slotted(const char* id, RowSlot slot, bool hidden = false) {
    Layer row = text(QString::fromLatin1(id));
    row.slot = slot;
    row.hidden = hidden;
    return row;
}

}  // namespace

TEST(Grouping, GroupsOneTopLevelLayerWithoutADraw) {
    Layer a = placed(text(QStringLiteral("a")), Placement{10, 10, 30, 30});
    // The entry for medium is preferred over the plain placement, so the group is expected at 1,
    // 2, 3, 4 and only without that entry at 10, 10, 30, 30.
    a.placements = {{QStringLiteral("medium"), Placement{1, 2, 3, 4}}};
    VisualWidgetDocument tree = documentOf({text(QStringLiteral("s")), a});
    EXPECT_EQ(document::groupLayers(tree, {QStringLiteral("a")}, newID, std::nullopt), newID);
    EXPECT_EQ(outline(tree), QStringLiteral("s,NEW(a)"));
    const Layer group = find(tree, newID);
    EXPECT_EQ(group.name, QStringLiteral("Group"));
    EXPECT_EQ(group.placement, (Placement{1, 2, 3, 4}));
    EXPECT_TRUE(group.fitWidth && group.fitHeight);
    // Without a draw there is nothing to infer an arrangement from, so the group keeps that of a
    // new group.
    EXPECT_EQ(group.arrangement, makeLayer(LayerKind::group).arrangement);

    a.placements.clear();
    VisualWidgetDocument plain = documentOf({a});
    ASSERT_TRUE(document::groupLayers(plain, {QStringLiteral("a")}, newID, std::nullopt));
    EXPECT_EQ(find(plain, newID).placement, (Placement{10, 10, 30, 30}));
}

TEST(Grouping, GroupsInTreeOrderAtTheFirstPlace) {
    struct Case {
        const char* name;
        QStringList picked;
        std::optional<QString> answer;
        const char* outline;
    };
    // Picked order does not matter. b lies inside G, so picking both moves G alone; y and b gather
    // where b stands, the earlier of the two in the tree, and leave x behind in H.
    const Case cases[] = {
        {"with one of its own children", {"G", "b"}, newID, "t,NEW(G(a,b)),H(x,y)"},
        {"in reverse tree order", {"y", "x"}, newID, "t,G(a,b),H(NEW(x,y))"},
        {"from two parents, at the first", {"y", "b"}, newID, "t,G(a,NEW(b,y)),H(x)"},
        {"missing ids are skipped", {"missing", "t"}, newID, "NEW(t),G(a,b),H(x,y)"},
        {"nothing to group", {"missing"}, std::nullopt, "t,G(a,b),H(x,y)"},
        {"repeated ids count once", {"x", "x"}, newID, "t,G(a,b),H(NEW(x),y)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VisualWidgetDocument tree = documentOf({text(QStringLiteral("t")), group(QStringLiteral("G"), {text(QStringLiteral("a")), text(QStringLiteral("b"))}),
                                                group(QStringLiteral("H"), {text(QStringLiteral("x")), text(QStringLiteral("y"))})});
        EXPECT_EQ(document::groupLayers(tree, c.picked, newID, std::nullopt), c.answer);
        EXPECT_EQ(outline(tree), QString::fromLatin1(c.outline));
    }
}

TEST(Grouping, ARefusedGroupLeavesTheDocumentAsItWas) {
    // A slot list at level 31: its rows would be regrouped, and then the new group has no room.
    Layer rows = list(QStringLiteral("L"), {slotted("B", RowSlot::title), slotted("C", RowSlot::detail)});
    const VisualWidgetDocument before = documentOf({nestedGroups(30, {rows})});
    VisualWidgetDocument tree = before;
    EXPECT_EQ(document::groupLayers(tree, {QStringLiteral("B")}, newID, std::nullopt), std::nullopt);
    // The whole document is compared because the regrouping of the rows must not remain either
    // when the group is refused.
    EXPECT_EQ(tree, before);
}

TEST(Grouping, PlacesTheGroupOverTheDrawnLayers) {
    VisualWidgetDocument tree = documentOf(
        {container(QStringLiteral("C"), {page(QStringLiteral("P"), {placed(text(QStringLiteral("a")), Placement{10, 10, 20, 20}),
                                                                    placed(text(QStringLiteral("b")), Placement{50, 30, 20, 20})})})});
    // The union of a and b runs from 60 to 130 and 10 to 30 in the widget. P starts at 50 and
    // measures 100 x 100, so inside it the group is at 10, 10 with 70 x 20 percent. Spacing is 100
    // - 90 = 10.
    Drawn drawn = drawnWidget(200, 100, {{QStringLiteral("P"), QRectF(50, 0, 100, 100)},
                                         {QStringLiteral("a"), QRectF(60, 10, 30, 20)},
                                         {QStringLiteral("b"), QRectF(100, 10, 30, 20)}});
    ASSERT_EQ(document::groupLayers(tree, {QStringLiteral("b"), QStringLiteral("a")}, newID, drawn), newID);
    EXPECT_EQ(outline(tree), QStringLiteral("C(P(NEW(a,b)))"));
    Layer group = find(tree, newID);
    EXPECT_EQ(group.arrangement, (Arrangement{Arrange::sideBySide, 10, Fill::start, LineUp::center, std::nullopt}));
    // Measured inside the page, not the widget.
    EXPECT_EQ(group.placement, (Placement{10, 10, 70, 20}));
    // The drawn size is the main one, so its result goes into placement and needs no entry of its
    // own.
    EXPECT_TRUE(group.placements.isEmpty());
    EXPECT_TRUE(group.fitWidth && group.fitHeight);

    // Drawn at another size than the main one: the main placement bounds the children's.
    VisualWidgetDocument again = documentOf({placed(text(QStringLiteral("a")), Placement{10, 10, 20, 20}),
                                             placed(text(QStringLiteral("b")), Placement{50, 30, 20, 20})});
    drawn = drawnWidget(100, 100, {{QStringLiteral("a"), QRectF(10, 10, 30, 20)}, {QStringLiteral("b"), QRectF(50, 10, 30, 20)}});
    drawn.family = QStringLiteral("small");
    ASSERT_EQ(document::groupLayers(again, {QStringLiteral("a"), QStringLiteral("b")}, newID, drawn), newID);
    group = find(again, newID);
    // Main placements span 10 to 70 across and 10 to 50 down, giving 60 x 40. The drawn frames
    // span 70 x 20 and are stored under small alone.
    EXPECT_EQ(group.placement, (Placement{10, 10, 60, 40}));
    EXPECT_EQ(group.placements, (QMap<QString, Placement>{{QStringLiteral("small"), Placement{10, 10, 70, 20}}}));
}

TEST(Grouping, OverlapChildrenGetOffsetsFromTheUnion) {
    VisualWidgetDocument tree = documentOf({layer(LayerKind::shape, QStringLiteral("a")), layer(LayerKind::shape, QStringLiteral("b"))});
    const Drawn drawn = drawnWidget(200, 100, {{QStringLiteral("a"), QRectF(0, 0, 40, 40)},
                                               {QStringLiteral("b"), QRectF(10.26, 10.24, 40, 40)}});
    ASSERT_EQ(document::groupLayers(tree, {QStringLiteral("a"), QStringLiteral("b")}, newID, drawn), newID);
    const Layer group = find(tree, newID);
    EXPECT_EQ(group.arrangement->arrange, Arrange::overlap);
    // Offsets count from the corner of the union and are rounded to halves: 10.26 becomes 10.5 and
    // 10.24 becomes 10.
    EXPECT_EQ(group.children[0].offset, (Point{0, 0}));
    EXPECT_EQ(group.children[1].offset, (Point{10.5, 10}));
    EXPECT_EQ(group.children[1].width, 40);
    // The union is 50.26 x 50.24 in a 200 x 100 widget, so 25.13% and 50.24%. Unlike the offsets,
    // these are not rounded to halves.
    EXPECT_EQ(group.placement, (Placement{0, 0, 25.13, 50.24}));
}

TEST(Grouping, GroupsDrawingObjects) {
    Layer a = layer(LayerKind::image, QStringLiteral("a"));
    Layer b = layer(LayerKind::image, QStringLiteral("b"));
    a.drawingObject = b.drawingObject = true;
    a.fitWidth = true;
    VisualWidgetDocument tree = documentOf({text(QStringLiteral("t")), a, b});
    Drawn drawn = drawnWidget(200, 100, {{QStringLiteral("a"), QRectF(10, 10, 20, 20)}, {QStringLiteral("b"), QRectF(40, 30, 20, 20)}});
    drawn.family = QStringLiteral("small");
    ASSERT_EQ(document::groupLayers(tree, {QStringLiteral("b"), QStringLiteral("a")}, newID, drawn), newID);
    EXPECT_EQ(outline(tree), QStringLiteral("t,NEW(a,b)"));
    const Layer group = find(tree, newID);
    EXPECT_TRUE(group.drawingObject);
    EXPECT_EQ(group.arrangement, (Arrangement{Arrange::overlap, 0, Fill::start, LineUp::start, std::nullopt}));
    EXPECT_EQ(group.style.padding, 0);
    // The union is 50 x 40 at 10, 10 in a 200 x 100 widget. The same value is expected for the
    // main placement and for small, unlike with ordinary layers.
    EXPECT_EQ(group.placement, (Placement{5, 10, 25, 40}));
    EXPECT_EQ(group.placements, (QMap<QString, Placement>{{QStringLiteral("small"), Placement{5, 10, 25, 40}}}));
    // Children are placed in percent of the union: a is 20 of 50 wide and 20 of 40 high, and b
    // starts 30 of 50 across and 20 of 40 down.
    EXPECT_EQ(group.children[0].placement, (Placement{0, 0, 40, 50}));
    EXPECT_EQ(group.children[1].placement, (Placement{60, 50, 40, 50}));
    // a had fitWidth set; it must be cleared so the width of 40% holds.
    EXPECT_FALSE(group.children[0].fitWidth);

    // Under two parents: nothing changes.
    Layer c = a;
    c.id = QStringLiteral("c");
    Layer free = group;
    free.id = QStringLiteral("F");
    free.children = {c};
    VisualWidgetDocument split = documentOf({a, free});
    const VisualWidgetDocument before = split;
    // Ordinary layers from two parents are gathered at the first one, but drawing objects are
    // refused.
    EXPECT_EQ(document::groupDrawingObjects(split, {QStringLiteral("a"), QStringLiteral("c")}, newID, drawn), std::nullopt);
    EXPECT_EQ(split, before);
}

TEST(Grouping, ListRowsAsGroups) {
    struct Case {
        const char* name;
        document::ListLayout layout;
        QList<Layer> rows;
        const char* outline;
        Arrangement arrangement;
    };
    Layer wideTitle = slotted("B", RowSlot::title);
    // Where the list's own arrangement suffices, no group is made: two titles alone stay direct
    // rows, and so do B and C once both ends are hidden. A single row is not wrapped either. The
    // row without a slot counts as a title. Start plus end without a middle is spread out, and a
    // lone end fills from the end.
    const Case cases[] = {
        {"side by side: start, main, end", document::ListLayout::sideBySide,
         {slotted("A", RowSlot::start), slotted("B", RowSlot::title), slotted("C", RowSlot::detail), slotted("D", RowSlot::end)},
         "L(A,Main(B,C),D)", Arrangement{Arrange::stacked, 4, Fill::center, LineUp::center, std::nullopt}},
        {"side by side with hidden ends", document::ListLayout::sideBySide,
         {slotted("A", RowSlot::start, true), slotted("B", RowSlot::title), slotted("C", RowSlot::detail), slotted("D", RowSlot::end, true)},
         "L(A,B,C,D)", Arrangement{Arrange::stacked, 4, Fill::center, LineUp::center, std::nullopt}},
        {"stacked: title and details", document::ListLayout::stacked,
         {slotted("B", RowSlot::title), slotted("C1", RowSlot::detail), slotted("C2", RowSlot::detail)},
         "L(Main(B,Details(C1,C2)))", Arrangement{Arrange::sideBySide, 9, Fill::start, LineUp::center, std::nullopt}},
        {"stacked: only titles", document::ListLayout::stacked, {text(QStringLiteral("B1")), slotted("B2", RowSlot::title)},
         "L(B1,B2)", Arrangement{Arrange::sideBySide, 6, Fill::start, LineUp::center, std::nullopt}},
        {"stacked: one text and an end", document::ListLayout::grid, {wideTitle, slotted("D", RowSlot::end)}, "L(B,D)",
         Arrangement{Arrange::sideBySide, 9, Fill::start, LineUp::center, std::nullopt}},
        {"stacked: start and end spread out", document::ListLayout::stacked,
         {slotted("A", RowSlot::start), slotted("D", RowSlot::end)}, "L(A,D)",
         Arrangement{Arrange::sideBySide, 9, Fill::spreadOut, LineUp::center, std::nullopt}},
        {"stacked: only an end", document::ListLayout::stacked, {slotted("D", RowSlot::end)}, "L(D)",
         Arrangement{Arrange::sideBySide, 9, Fill::end, LineUp::center, std::nullopt}},
        {"stacked: two starts and two titles", document::ListLayout::stacked,
         {slotted("A1", RowSlot::start), slotted("A2", RowSlot::start), slotted("B1", RowSlot::title), slotted("B2", RowSlot::title)},
         "L(Start(A1,A2),Title line(B1,B2))", Arrangement{Arrange::sideBySide, 9, Fill::start, LineUp::center, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layer rows = list(QStringLiteral("L"), c.rows);
        rows.list->layout = c.layout;
        VisualWidgetDocument tree = documentOf({rows});
        // True is expected even where the rows stay direct children and only the arrangement is
        // set.
        EXPECT_TRUE(document::listRowsAsGroups(tree, QStringLiteral("L")));
        EXPECT_EQ(named(tree.layers), QString::fromLatin1(c.outline));
        EXPECT_EQ(tree.layers[0].arrangement, c.arrangement);
    }

    Layer single = list(QStringLiteral("L"), {slotted("B", RowSlot::title), slotted("D", RowSlot::end)});
    VisualWidgetDocument tree = documentOf({single});
    document::listRowsAsGroups(tree, QStringLiteral("L"));
    // The list fills from the start here, so the lone title has to take up the free width itself.
    EXPECT_TRUE(tree.layers[0].rows[0].fillWidth);

    Layer sideGroups = list(QStringLiteral("L"), {slotted("A1", RowSlot::start), slotted("A2", RowSlot::start), slotted("B", RowSlot::title)});
    tree = documentOf({sideGroups});
    document::listRowsAsGroups(tree, QStringLiteral("L"));
    const Layer start = tree.layers[0].rows[0];
    // The two start rows share a group with spacing 7, tighter than the 9 used between the parts
    // of the list.
    EXPECT_EQ(start.arrangement, (Arrangement{Arrange::sideBySide, 7, Fill::start, LineUp::center, std::nullopt}));
    EXPECT_TRUE(start.fillHeight);
    const Layer main = tree.layers[0].rows[1];
    EXPECT_EQ(main.id, QStringLiteral("B"));
    EXPECT_TRUE(main.fillWidth);

    Layer arranged = list(QStringLiteral("L"), {slotted("A", RowSlot::start), slotted("B", RowSlot::title)});
    // A list that already has an arrangement is refused, so its rows are not converted a second
    // time.
    arranged.arrangement = Arrangement{};
    Layer bare = arranged;
    bare.id = QStringLiteral("M");
    // Cleared so that the absent list data is the one reason left to refuse M.
    bare.arrangement.reset();
    bare.list.reset();
    tree = documentOf({arranged, bare});
    const VisualWidgetDocument before = tree;
    EXPECT_FALSE(document::listRowsAsGroups(tree, QStringLiteral("L")));
    EXPECT_FALSE(document::listRowsAsGroups(tree, QStringLiteral("M")));
    EXPECT_EQ(tree, before);
}

TEST(Grouping, RowsOfASlotListAreGatheredFirst) {
    VisualWidgetDocument tree = documentOf({list(QStringLiteral("L"), {slotted("B", RowSlot::title), slotted("C", RowSlot::detail)})});
    // The slots are turned into groups first, which puts B and C inside Main; the new group then
    // forms within Main. Picking C before B does not change their order.
    ASSERT_EQ(document::groupLayers(tree, {QStringLiteral("C"), QStringLiteral("B")}, newID, std::nullopt), newID);
    EXPECT_EQ(named(tree.layers), QStringLiteral("L(Main(Group(B,C)))"));
    EXPECT_EQ(tree.layers[0].arrangement,
              (Arrangement{Arrange::sideBySide, 9, Fill::start, LineUp::center, std::nullopt}));
    // Inside a group the new group keeps the place a new group gets.
    EXPECT_EQ(find(tree, newID).placement, makeLayer(LayerKind::group).placement);
    EXPECT_FALSE(find(tree, newID).fitWidth);
}

}  // namespace grouping_test
