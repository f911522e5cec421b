// Where the breadcrumb tag of a list selection goes: what it names, the left margin beside the
// badges, the four corners and leaving the picture above or below.
#include "tests/widget/canvas/list_canvas_fixtures.h"
#include "widget/canvas/geometry/name_tag_placement.h"
#include "widget/canvas/geometry/tag_metrics.h"

#include <gtest/gtest.h>

using namespace canvas;
using namespace list_canvas_fixtures;

namespace {

using Selection = VisualEditorModel::Selection;

// Room left around the picture, in the order above, left, below, right. The cases with the list
// drawn at (50, 40) share it.
const PictureRooms kTagRooms{50, 50, 50, 50};

}  // namespace

TEST(NameTagPlacement, LeadingPlaceInTheLeftMargin) {
    // A list at the picture's left edge: O.minX = −3, the tag 40 wide and 15 high.
    const QRectF outline(-3, 17, 106, 66);
    // A form's width plus 7 points has to fit the left room: inline needs 47 here and stacked 30 +
    // 7 = 37. A room of 45 therefore gives the stacked form, and 36 gives no leading place.
    const QSizeF inlineSize(40, 15);
    const QSizeF stackedSize(30, 30);
    // Only the left room varies; the 50 points above and below keep the height from deciding these
    // cases.
    const auto rooms = [](double left) { return PictureRooms{50, left, 50, 0}; };
    struct Case {
        const char* name;
        QRectF outline;
        QList<QRectF> badges;
        PictureRooms rooms;
        std::optional<ShiftedTag> tag;
    } const cases[] = {
        {"inline fits the margin", outline, {}, rooms(60), ShiftedTag{TagPlace::leading, false, 0}},
        {"47 > 45: stacked", outline, {}, rooms(45), ShiftedTag{TagPlace::leading, true, 0}},
        {"neither fits", outline, {}, rooms(36), std::nullopt},
        {"moved up over a badge", outline, {{-12, 40, 9, 9}}, rooms(60),
         ShiftedTag{TagPlace::leading, false, 23 - 42.5}},
        {"still over another badge once moved", outline, {{-12, 40, 9, 9}, {-12, 25, 9, 9}}, rooms(60),
         std::nullopt},
        {"moved above the outline's top part", {-3, 17, 106, 16}, {{-12, 20, 9, 9}}, rooms(60), std::nullopt},
        {"below the area", {-3, 80, 106, 26}, {}, PictureRooms{50, 60, 0, 0}, std::nullopt},
    };
    // The shift is counted from the tag centred on the outline. The centre 17 + 33 = 50 puts the
    // 15-point tag's top at 42.5; a badge with its top at 40 moves it to 40 - 2 - 15 = 23, a shift
    // of -19.5. A second badge from 25 to 34 overlaps the moved tag, and the answer is no place
    // rather than a second move. With the 16-point outline the moved top would be 3, above the
    // outline's own 17, which is refused too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 100 is the picture's height. In the last case the inline tag would span 85.5 to
        // 100.5, past the bottom edge with no room below.
        EXPECT_EQ(leadingTagPlace(c.outline, inlineSize, stackedSize, c.badges, c.rooms, 100), c.tag);
    }
}

TEST(NameTagPlacement, OutsideAboveOrBelow) {
    // Going above needs 21 points of room: a 4-point gap, the 15 of the tag and 2 to spare, so
    // 20.9 is refused.
    const QSizeF size(40, 15);
    struct Case {
        const char* name;
        QRectF outline;
        QList<QRectF> badges;
        PictureRooms rooms;
        std::optional<ShiftedTag> tag;
    } const cases[] = {
        {"above, nearer", {50, 20, 100, 40}, {}, {30, 0, 30, 0}, ShiftedTag{TagPlace::topLeading, false, -19 - 11}},
        {"below, nearer", {50, 80, 100, 10}, {}, {30, 0, 30, 0},
         ShiftedTag{TagPlace::bottomLeading, false, 119 - 99}},
        {"a tie goes above", {50, 30, 100, 40}, {}, {30, 0, 30, 0}, ShiftedTag{TagPlace::topLeading, false, -19 - 21}},
        {"too little room above", {50, 20, 100, 40}, {}, {20.9, 0, 30, 0},
         ShiftedTag{TagPlace::bottomLeading, false, 119 - 69}},
        {"a badge above", {50, 20, 100, 40}, {{55, -15, 9, 9}}, {30, 0, 30, 0},
         ShiftedTag{TagPlace::bottomLeading, false, 119 - 69}},
        {"neither", {50, 20, 100, 40}, {}, {20, 0, 20, 0}, std::nullopt},
    };
    // Shifts run from the tag's place on the outline's corner, where it sticks out 9 points. For
    // an outline from 20 to 60 the top moves from 11 to -19, a shift of -30, while going below
    // moves the bottom from 69 to 119, a shift of 50; the shorter way wins. From 30 to 70 both are
    // 40 long, and above is taken.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outsideTagPlace(c.outline, size, c.badges, c.rooms, 100), c.tag);
    }
}

TEST(NameTagPlacement, WhatIsNamed) {
    const QString emptyState = listModel()->document().layers.first().list->emptyStorage.first().id;
    // The moved layer is T even where L is selected: a drag hides the tag of the list's rows, but
    // not the tag of a text inside the row.
    Drag move;
    move.selection = Selection::layer("T");
    const Settled settled{Selection::layer("T"), {0, 0, 1, 1}, {}, {}, 1};
    struct Case {
        const char* name;
        std::function<void(VisualEditorModel&)> set;
        std::optional<Drag> drag;
        std::optional<Settled> settled;
        std::optional<QString> id;
        QRectF outline;
    } const cases[] = {
        {"the whole list", [](VisualEditorModel& m) { selectLayer(m, "L"); m.setWholeList(true); }, {}, {}, "L",
         {47, 37, 106, 66}},
        {"the list's rows", [](VisualEditorModel& m) { selectLayer(m, "L"); }, {}, {}, "L", {47, 37, 106, 26}},
        {"the list's rows during a move", [](VisualEditorModel& m) { selectLayer(m, "L"); }, move, {}, {}, {}},
        {"the list's rows with a change waiting", [](VisualEditorModel& m) { selectLayer(m, "L"); }, {}, settled, {},
         {}},
        {"the list drawn empty",
         [](VisualEditorModel& m) {
             // Selecting L alone names it in an earlier case, so the empty preview is what removes
             // the tag here.
             selectLayer(m, "L");
             m.setPreviewEmptyLists({"L"});
         },
         {}, {}, {}, {}},
        {"a text in the first row", [](VisualEditorModel& m) { selectLayer(m, "T"); }, {}, {}, "T", {47, 37, 106, 26}},
        {"a text in the first row during a move", [](VisualEditorModel& m) { selectLayer(m, "T"); }, move, {}, "T",
         {47, 37, 106, 26}},
        {"the empty-state layer", [&emptyState](VisualEditorModel& m) { selectLayer(m, emptyState); }, {}, {}, {}, {}},
        {"an open draft of the list",
         [](VisualEditorModel& m) {
             // T has a tag without the draft, so its absence comes from the draft.
             selectLayer(m, "T");
             m.setListDraft(VisualEditorModel::ListDraft{"L", m.document()});
         },
         {}, {}, {}, {}},
        {"a layer in no list", [](VisualEditorModel& m) { selectLayer(m, "A"); }, {}, {}, {}, {}},
        {"a page element", [](VisualEditorModel& m) { m.setSelection(Selection::element("#e")); }, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own model, because the setters leave selection, whole-list and draft
        // state behind.
        const auto model = listModel(50, 40);
        c.set(*model);
        const auto placement = nameTagPlacement(*model, c.drag, c.settled, 1, kTagRooms);
        // Presence is compared first and must stop the test on a mismatch, since both optionals
        // are dereferenced below. Cases without an id never read their empty outline.
        ASSERT_EQ(placement.has_value(), c.id.has_value());
        if (!placement) continue;
        EXPECT_EQ(placement->id, *c.id);
        EXPECT_EQ(placement->outline, c.outline);
    }
}

TEST(NameTagPlacement, BesideAListAtTheLeftEdgeClearOfTheBadges) {
    const auto model = listModel();
    selectLayer(*model, "L");
    model->setWholeList(true);
    const QList<VisualEditorModel::PathEntry> parts = model->layerPath("L");
    const QSizeF size = tagPillSize(parts, false);
    // Rows 1 and 2 have 15-point badges in the left margin at y 30 and 50; the tag, centred on
    // y 30, moves up to end 2 points above the first.
    const auto placement = nameTagPlacement(*model, std::nullopt, std::nullopt, 1, {50, 200, 50, 50});
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->place, TagPlace::leading);
    EXPECT_FALSE(placement->stacked);
    // Both terms are tops of the tag: the badge centred on y 30 starts at 30 - 7.5 = 22.5, and the
    // centred tag starts half its height above 30.
    EXPECT_DOUBLE_EQ(placement->dy, (22.5 - 2 - size.height()) - (30 - size.height() / 2));

    // A text of the row names itself with the list and row in front; with room for the stacked
    // form only, it is stacked.
    selectLayer(*model, "T");
    const QList<VisualEditorModel::PathEntry> path = model->layerPath("T");
    ASSERT_GE(path.size(), 2);
    // The smallest left room that takes the stacked form. The assertion below makes sure the
    // inline form needs more, otherwise this room could not tell the two apart.
    const double left = tagPillSize(path, true).width() + 7;
    ASSERT_LT(left, tagPillSize(path, false).width() + 7);
    const auto stacked = nameTagPlacement(*model, std::nullopt, std::nullopt, 1, {50, left, 50, 50});
    ASSERT_TRUE(stacked);
    EXPECT_EQ(stacked->id, "T");
    EXPECT_EQ(stacked->place, TagPlace::leading);
    EXPECT_TRUE(stacked->stacked);
    // One point less fits neither form, so the tag has to leave the margin but is still expected
    // somewhere else.
    EXPECT_FALSE(nameTagPlacement(*model, std::nullopt, std::nullopt, 1, {50, left - 1, 50, 50})->place ==
                 TagPlace::leading);
}

TEST(NameTagPlacement, LeavesThePictureWhenItsCornerIsCovered) {
    const auto model = listModel(50, 40);
    // Drawn at the same offset as the model, so the list stays put and only the element is new. It
    // covers x 60 to 80 and y 25 to 35, while the tag's corner place starts at x 55 and y 28.
    Renderer::Preview preview = drawnPreview(50, 40);
    preview.elements = {preview_fixtures::pageElement("#e", 0, 60, 25, 20, 10)};
    model->setPreview(preview);
    selectLayer(*model, "L");
    model->setWholeList(true);
    const QSizeF size = tagPillSize(model->layerPath("L"), false);
    // Every corner lies within 9 points of a corner dot of the list's own outline, so the tag
    // falls back to top-leading, where the element covers it: it goes above the picture.
    const auto placement = nameTagPlacement(*model, std::nullopt, std::nullopt, 1, kTagRooms);
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->place, TagPlace::topLeading);
    EXPECT_DOUBLE_EQ(placement->dy, (-4 - size.height()) - (37 - 9));
    // Without the element the fallback stays where it is.
    model->setPreview(drawnPreview(50, 40));
    EXPECT_EQ(nameTagPlacement(*model, std::nullopt, std::nullopt, 1, kTagRooms)->dy, 0);
}
