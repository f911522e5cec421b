// The list the canvas previews with its selected part, the landing slots in its rows, the frames
// of the landing, picked and group marks, where placed tags sit, and the drop hint.
#include "tests/widget/canvas/list_canvas_fixtures.h"
#include "widget/canvas/geometry/list_marks.h"
#include "widget/canvas/geometry/mark_frames.h"
#include "widget/canvas/marks/drop_hint.h"
#include "widget/canvas/marks/group_outline_marks.h"

#include <gtest/gtest.h>

using namespace canvas;
using namespace list_canvas_fixtures;

// The slot keeps one size per direction and only its position is worked out. In a 200 by 40 row
// with no parts it is centred: (200 - 58) / 2 = 71 and (40 - 24) / 2 = 8. With parts, it starts 6
// points after the furthest right edge, or 4 points below the lowest bottom edge when the list has
// columns. Both directions then hold it 2 points inside the far edge: a part ending at 190 would
// give 196, so the slot falls back to 200 - 2 - 58 = 140, even over that part.
TEST(ListMarks, LandingSlots) {
    const QRectF row(0, 0, 200, 40);
    const QRectF column(0, 0, 60, 100);
    struct Case {
        const char* name;
        QRectF row;
        QList<QRectF> parts;
        bool columns;
        QRectF slot;
    } const cases[] = {
        {"rows, empty: centred", row, {}, false, {71, 8, 58, 24}},
        {"rows: beside the furthest part", row, {{10, 5, 50, 30}}, false, {66, 8, 58, 24}},
        {"rows: never past the edge less 2", row, {{10, 5, 50, 30}, {100, 5, 90, 30}}, false, {140, 8, 58, 24}},
        {"columns, empty: centred", column, {}, true, {15, 38, 30, 24}},
        {"columns: under the lowest part", column, {{5, 30, 50, 10}, {5, 5, 50, 10}}, true, {15, 44, 30, 24}},
        {"columns: never past the bottom less 2", column, {{5, 5, 50, 85}}, true, {15, 74, 30, 24}},
    };
    // The first column case with parts lists the lower part first, so taking the last part's edge
    // instead of the maximum would fail here: the bottoms are 40 and 15, and the slot starts at 40
    // + 4 = 44.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(landingSlot(c.row, c.parts, c.columns), c.slot);
    }
}

TEST(ListMarks, MarkFrames) {
    // A small landing still gets a badge of at least 44 by 18 points, grown from its top-left
    // corner.
    EXPECT_EQ(landingBadgeRect({10, 20, 10, 5}, 1), QRectF(10, 20, 44, 18));
    // The minimum applies after scaling: a width of 40 doubles to 80. Raising it to 44 first would
    // have given 88.
    EXPECT_EQ(landingBadgeRect({10, 20, 40, 20}, 2), QRectF(20, 40, 80, 40));
    const QRectF picked = pickedFrame({10, 10, 40, 20}, 2);
    // Scaled to (20, 20, 80, 40), then widened by 4 screen points on each side. The badge box
    // below is centred at (18, 18), 2 points inside this frame's top-left corner.
    EXPECT_EQ(picked, QRectF(16, 16, 88, 48));
    EXPECT_EQ(pickedBadgeBox(picked), QRectF(9, 9, 18, 18));
    // Dashed child outline, enclosing group and group landing.
    EXPECT_EQ(scaledOutset({10, 20, 50, 30}, 2, 2), QRectF(18, 38, 104, 64));
    // The margin is in screen points and is not multiplied by the scale, so marks keep the same
    // distance from their layer at every zoom. The case above shows it: a margin of 2 at scale 2
    // moves the left edge from 20 to 18, not to 16.
    EXPECT_EQ(scaledOutset({0, 0, 100, 40}, 1, 5), QRectF(-5, -5, 110, 50));
    EXPECT_EQ(scaledOutset({40, 40, 60, 60}, 1, 6), QRectF(34, 34, 72, 72));
}

// A list comes into focus through its selection, a landing in its rows or an open draft. The part
// is set only for a layer inside the row; selecting the list itself or its empty-state layer still
// previews the list but leaves the part empty.
TEST(ListMarks, PreviewedListAndSelectedPart) {
    const auto model = listModel();
    const QString emptyState = model->document().layers.first().list->emptyStorage.first().id;
    struct Case {
        const char* name;
        std::optional<QString> selected;
        std::optional<QString> rowLanding;
        bool draft;
        std::optional<QString> list;
        std::optional<QString> part;
    } const cases[] = {
        {"a row's text", "T", {}, false, "L", "T"},
        {"the list itself", "L", {}, false, "L", {}},
        {"the empty-state layer", emptyState, {}, false, "L", {}},
        {"nothing selected, nothing dragged", {}, {}, false, {}, {}},
        {"a list something lands in", "A", "L", false, "L", {}},
        {"an open draft", {}, {}, true, "L", {}},
        {"an unknown landing list", {}, "nowhere", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One model serves all the cases, so each pass sets or clears both the draft and the
        // selection. Otherwise the draft case would leak into the one after it, which expects no
        // focus.
        model->setListDraft(c.draft ? std::optional(VisualEditorModel::ListDraft{"L", model->document()})
                                    : std::nullopt);
        model->setSelection(c.selected ? std::optional(VisualEditorModel::Selection::layer(*c.selected))
                                       : std::nullopt);
        const auto focus = listPreviewFocus(*model, c.rowLanding);
        // An assertion rather than an expectation, because the lines below dereference both
        // optionals and need them to agree.
        ASSERT_EQ(focus.has_value(), c.list.has_value());
        if (!focus) continue;
        EXPECT_EQ(focus->listID, *c.list);
        EXPECT_EQ(focus->selectedPart, c.part);
        EXPECT_EQ(focus->isDraft(), c.draft);
        EXPECT_EQ(focus->frame, QRectF(0, 0, 100, 60));
        EXPECT_FALSE(focus->columns);
        EXPECT_EQ(rowPartRects(focus->record, 1), (QList<QRectF>{{5, 22, 40, 16}}));
    }
}

TEST(ListMarks, PlacedTagRects) {
    const QSizeF size(40, 15);
    const QRectF outline(25, 10, 100, 40);
    // Beside the picture: the trailing edge 3 points left of it, whatever the outline's x.
    EXPECT_EQ(placedTagRect(outline, TagPlace::leading, size), QRectF(-43, 22.5, 40, 15));
    // Moving the outline 30 points right leaves the tag's right edge at -3; only the vertical
    // centre follows the outline, as in 10 + 20 - 7.5 = 22.5 above.
    EXPECT_EQ(placedTagRect(outline.translated(30, 0), TagPlace::leading, size).right(), -3);
    // Corner tags sit 8 points in from the side and straddle the edge, 9 points outside and 6
    // inside. Here that is x = 25 + 8 and y = 10 - 9; the bottom trailing tag mirrors it, ending
    // at 125 - 8 = 117.
    EXPECT_EQ(placedTagRect(outline, TagPlace::topLeading, size), QRectF(33, 1, 40, 15));
    EXPECT_EQ(placedTagRect(outline, TagPlace::bottomTrailing, size), QRectF(77, 44, 40, 15));
    // The last argument shifts the tag vertically, with negative values moving it up: 1 - 30 =
    // -29.
    EXPECT_EQ(placedTagRect(outline, TagPlace::topLeading, size, -30), QRectF(33, -29, 40, 15));
}

TEST(ListMarks, DropHints) {
    const auto model = listModel(0, 10);
    canvas::Drag drag;
    drag.selection = VisualEditorModel::Selection::layer("A");
    drag.start = {160, 110, 40, 30};
    drag.translation = {-100, -20};
    // A moving layer without a drop target has no hint. The mode is left at its default here,
    // which the later cases need to be a move.
    EXPECT_FALSE(dropHint(*model, drag, 2));
    // Out: the pill at the moved layer's corner, 20 points up.
    drag.drop = VisualEditorModel::Drop::out();
    const auto out = dropHint(*model, drag, 2);
    ASSERT_TRUE(out);
    EXPECT_FALSE(out->into);
    // The translation is in widget points and is added before scaling: (160 - 100, 110 - 20)
    // doubles to (120, 180), then the fixed 20 screen points come off the top.
    EXPECT_EQ(out->rect.topLeft(), QPointF(120, 160));
    // Into a list: around its first row, the tag below it near the picture's top.
    drag.drop = VisualEditorModel::Drop::into("L", 0);
    const auto list = dropHint(*model, drag, 1);
    ASSERT_TRUE(list && list->into);
    EXPECT_EQ(list->rect, QRectF(-5, 5, 110, 30));
    EXPECT_TRUE(list->outline.tagBelow);
    EXPECT_EQ(list->outline.cornerRadius, 11);
    // At scale 2 the same row lies further from the picture's top in screen points, so the tag no
    // longer has to go below it.
    EXPECT_FALSE(dropHint(*model, drag, 2)->outline.tagBelow);
    // Into a group: around its drawn frame; a target never drawn shows nothing.
    drag.drop = VisualEditorModel::Drop::into("Inner", std::nullopt);
    EXPECT_EQ(dropHint(*model, drag, 1)->rect, QRectF(205, 115, 60, 60));
    drag.drop = VisualEditorModel::Drop::into("Undrawn", std::nullopt);
    EXPECT_FALSE(dropHint(*model, drag, 1));
    // Only a move carries a hint.
    drag.mode = canvas::Mode::resize;
    // The same drop that gave a pill earlier, so the missing hint comes from the mode alone.
    drag.drop = VisualEditorModel::Drop::out();
    EXPECT_FALSE(dropHint(*model, drag, 1));
}
