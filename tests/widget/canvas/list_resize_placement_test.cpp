// When the whole-list frame and handle are offered, where they go, and the push that keeps the
// handle off the selection's knob.
#include "tests/widget/canvas/list_canvas_fixtures.h"
#include "widget/canvas/geometry/list_resize_placement.h"

#include <gtest/gtest.h>

using namespace canvas;
using namespace list_canvas_fixtures;

namespace {

using Selection = VisualEditorModel::Selection;

// Builds a drag as it stands partway through. The start rectangle and translation are in widget
// points, while the nudge is in screen points. The list flag tells a resize of the whole list from
// a resize by a layer's own knob.
Drag dragOf(Mode mode, const QString& id, QRectF start, QPointF translation, bool list = false,
            QPointF nudge = {}) {
    Drag drag;
    drag.mode = mode;
    // A pan moves the view rather than a layer, so it carries no selection and the id is ignored.
    if (mode != Mode::pan) drag.selection = Selection::layer(id);
    drag.start = start;
    drag.translation = translation;
    drag.list = list;
    drag.nudge = nudge;
    return drag;
}

}  // namespace

// The handle starts at the outline's bottom-right corner, here (103, 63), and is pushed only when
// the knob is closer than 39 points both across and down. It slides along whichever edge clears
// the knob sooner: for a knob at (103, 40), 39 left against 62 up; for one at (90, 63), 39 up
// against 52 left. On the 40-point square either slide would end 1 point from another corner, so
// it goes right instead. A distance of exactly 39 already counts as clear.
TEST(ListResizePlacement, NudgeKeepsTheHandleOffTheKnob) {
    const QRectF list(-3, -3, 106, 66);
    struct Case {
        const char* name;
        QRectF outline;
        QPointF knob;
        QPointF nudge;
    } const cases[] = {
        {"left along the bottom edge", list, {103, 40}, {-39, 0}},
        {"up along the trailing edge", list, {90, 63}, {0, -39}},
        {"past the knob's right side", {0, 0, 40, 40}, {40, 40}, {39, 0}},
        {"apart across", list, {200, 63}, {}},
        {"exactly 39 apart", list, {103, 102}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listHandleNudge(c.outline, c.knob), c.nudge);
    }
}

// Selecting a part inside the row is enough to offer the frame and handle for the list around it.
TEST(ListResizePlacement, OfferedForAListWorkedOnFromInside) {
    const auto model = listModel();
    selectLayer(*model, "T");
    const auto placement = listResizePlacement(*model, std::nullopt, std::nullopt, 1);
    ASSERT_TRUE(placement);
    EXPECT_EQ(placement->listID, "L");
    EXPECT_EQ(placement->outline, QRectF(-3, -3, 106, 66));
    // The part's knob at (48, 21) is far from the handle: no push.
    EXPECT_EQ(placement->handle, QPointF(103, 63));
    // The gaps are 103 - 48 = 55 and 63 - 21 = 42, both at least 39.
    EXPECT_EQ(placement->nudge, QPointF());
    // The handle comes first among the points a tag keeps clear of.
    EXPECT_EQ(handlePoints(*model, std::nullopt, std::nullopt, 1).first(), QPointF(103, 63));

    // At s = 2 everything doubles before the 3-point margin.
    EXPECT_EQ(listResizePlacement(*model, std::nullopt, std::nullopt, 2)->outline, QRectF(-3, -3, 206, 126));
}

TEST(ListResizePlacement, PushedWhenTheKnobIsNear) {
    const auto model = listModel();
    Renderer::Preview preview = drawnPreview();
    // With a layer frame of its own, T's knob is taken from that frame instead of the row part:
    // (100 + 3, 45 + 3). The handle is then only 15 points below it.
    preview.layerFrames.append(preview_fixtures::layerFrame("T", 0, 0, 100, 45));
    model->setPreview(preview);
    selectLayer(*model, "T");
    const auto placement = listResizePlacement(*model, std::nullopt, std::nullopt, 1);
    ASSERT_TRUE(placement);
    // The knob at (103, 48): moved 39 left along the bottom edge.
    EXPECT_EQ(placement->nudge, QPointF(-39, 0));
    EXPECT_EQ(placement->handle, QPointF(64, 63));
}

// The cases that expect nothing mostly repeat an offered setup with one thing changed, so a
// failure points at a single rule. The two resizes show the finest difference: the part's knob
// hides the list handle, while the list's own resize must keep it, or it would vanish under the
// pointer.
TEST(ListResizePlacement, NoneRules) {
    const QRectF listRect(0, 0, 100, 60);
    struct Case {
        const char* name;
        std::function<void(VisualEditorModel&)> set;
        std::optional<Drag> drag;
        std::optional<Settled> settled;
        bool offered;
    } const cases[] = {
        {"a part selected", [](VisualEditorModel& m) { selectLayer(m, "T"); }, {}, {}, true},
        {"picking", [](VisualEditorModel& m) { selectLayer(m, "T"); m.setPicking({"A"}); }, {}, {}, false},
        {"a change waiting to be drawn", [](VisualEditorModel& m) { selectLayer(m, "T"); }, {},
         Settled{Selection::layer("T"), {0, 0, 1, 1}, {}, {}, 1}, false},
        {"no selection", [](VisualEditorModel&) {}, {}, {}, false},
        {"the whole list", [](VisualEditorModel& m) { selectLayer(m, "L"); m.setWholeList(true); }, {}, {}, false},
        {"the list for its rows", [](VisualEditorModel& m) { selectLayer(m, "L"); }, {}, {}, true},
        {"a layer in no list", [](VisualEditorModel& m) { selectLayer(m, "A"); }, {}, {}, false},
        {"the list's open draft",
         [](VisualEditorModel& m) {
             // T stays selected, which would otherwise offer the handle, so the open draft alone
             // withholds it.
             selectLayer(m, "T");
             m.setListDraft(VisualEditorModel::ListDraft{"L", m.document()});
         },
         {}, {}, false},
        {"an undrawn list",
         [](VisualEditorModel& m) {
             Renderer::Preview preview = drawnPreview();
             // Only the list records go; the layer frames stay, so a plain frame for the list is
             // not enough to place the handle.
             preview.listFrames.clear();
             m.setPreview(preview);
             selectLayer(m, "T");
         },
         {}, {}, false},
        {"the list itself without rows",
         [](VisualEditorModel& m) {
             Renderer::Preview preview = drawnPreview();
             preview.listFrames = {listRecord(0, 0, 0)};
             m.setPreview(preview);
             selectLayer(m, "L");
         },
         {}, {}, false},
        {"a move", [](VisualEditorModel& m) { selectLayer(m, "T"); }, dragOf(Mode::move, "T", listRect, {5, 5}), {},
         false},
        {"the knob's own resize", [](VisualEditorModel& m) { selectLayer(m, "T"); },
         dragOf(Mode::resize, "T", listRect, {5, 5}), {}, false},
        {"a pan", [](VisualEditorModel& m) { selectLayer(m, "T"); }, dragOf(Mode::pan, "", {}, {5, 5}), {}, false},
        {"the list's own resize", [](VisualEditorModel& m) { selectLayer(m, "T"); },
         dragOf(Mode::resize, "L", listRect, {10, 0}, true), {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model for each case, because the setup changes its selection, draft, picking and
        // preview.
        const auto model = listModel();
        c.set(*model);
        EXPECT_EQ(listResizePlacement(*model, c.drag, c.settled, 1).has_value(), c.offered);
    }
}

TEST(ListResizePlacement, TheListsOwnDragFollowsTheLiveSizeAndKeepsItsPush) {
    const auto model = listModel();
    selectLayer(*model, "T");
    // Dragged 20 points right at s = 2: 10 widget points wider; the push handed over at the
    // start stays.
    const Drag drag = dragOf(Mode::resize, "L", {0, 0, 100, 60}, {10, 0}, true, {-39, 0});
    const auto placement = listResizePlacement(*model, drag, std::nullopt, 2);
    ASSERT_TRUE(placement);
    // The live width is (100 + 10) * 2 = 220, plus 3 points on each side; the height stays 60 * 2
    // + 6 = 126.
    EXPECT_EQ(placement->outline, QRectF(-3, -3, 226, 126));
    // T's knob is far from the corner at this scale, so a push worked out afresh would be zero.
    // Keeping the one from the drag stops the handle from jumping while it is held.
    EXPECT_EQ(placement->nudge, QPointF(-39, 0));
    EXPECT_EQ(placement->handle, QPointF(223 - 39, 123));
    // Even when the list left the preview, the drag's own start rectangle carries on.
    Renderer::Preview preview = drawnPreview();
    // This relies on the list's frame being the first layer frame in the fixture. If the order
    // changed, another layer would be removed and the check below would pass without testing the
    // fallback.
    preview.layerFrames.removeFirst();
    model->setPreview(preview);
    EXPECT_EQ(listResizePlacement(*model, drag, std::nullopt, 2)->outline, QRectF(-3, -3, 226, 126));
}
