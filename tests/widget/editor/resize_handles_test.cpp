// Resize handles: the frame they surround, the limits of a proposed size for layers, whole
// lists, list rows and row parts, how a handle's size is stored (list widths through the row,
// fixed row heights, compact scale), and one undo entry per call and per drag.
#include "tests/widget/document/tree/layer_tree_builders.h"
#include "tests/widget/editor/preview_fixtures.h"
#include "tests/widget/editor/transaction_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using document::Layer;
using document::ListLayout;
using editor::Selection;
using namespace preview_fixtures;

namespace {

// The list settings a case can vary. The defaults give a stacked list at full scale with a spacing
// of 6, and an empty rowHeight means the rows take their height automatically.
struct ListShape {
    // Deliberately not explicit: the case tables rely on conversions such as {} or
    // {ListLayout::grid, false, 24, 4}. The argument order is therefore part of every table, and a
    // new setting belongs at the end with a default.
    ListShape(ListLayout layout = ListLayout::stacked, bool compact = false,
              std::optional<double> rowHeight = std::nullopt, double spacing = 6)
        : layout(layout), compact(compact), rowHeight(rowHeight), spacing(spacing) {}

    ListLayout layout;
    bool compact;
    std::optional<double> rowHeight;
    double spacing;
};

// List L (placed at 25, 10, 50 × 50 percent) whose rows hold the shape R; the text T beside it.
VisualWidgetDocument handlesDocument(ListShape shape = {}) {
    using namespace tree_builders;
    // The qualified name is needed because the local variable list already hides the builder of
    // that name inside its own initializer.
    Layer list = tree_builders::list("L", {layer(document::LayerKind::shape, "R")});
    // These percentages match the default drawing: on a 400 × 200 page, 25, 10, 50, 50 gives 100,
    // 20, 200 × 100, and T's 70, 70, 20, 20 gives 280, 140, 80 × 40. Change them together with
    // handlesPreview, or the stored percentages expected below no longer follow from the drawn
    // sizes.
    list.placement = {25, 10, 50, 50};
    list.list->layout = shape.layout;
    list.list->compact = shape.compact;
    list.list->rowHeight = shape.rowHeight;
    list.list->spacing = shape.spacing;
    Layer beside = text("T");
    beside.placement = {70, 70, 20, 20};
    return documentWith({list, beside});
}

// L drawn at 100, 20, 200 × 100 with `shown` rows, the first at 100, 20, 200 × 30 holding R at
// 104, 24, 100 × 20; T at 280, 140, 80 × 40; the page element "#title" at 10, 10, 40 × 12.
Renderer::Preview handlesPreview(QSizeF points = {400, 200}, qint64 shown = 1, QRectF list = {100, 20, 200, 100},
                                 QRectF row = {100, 20, 200, 30}) {
    Renderer::Preview preview =
        drawnAt(points,
                {layerFrame("L", list.x(), list.y(), list.width(), list.height()), layerFrame("T", 280, 140, 80, 40)},
                {pageElement("#title", 0, 10, 10, 40, 12)});
    // Only the first row gets a frame, whatever the number shown, because the limits and stored
    // sizes tested here are measured from that row. R moves with the row, 4 points in from its
    // corner, but keeps its 100 × 20 size.
    Renderer::ListFrame frame = listFrameOf("L", {{row.x(), row.y(), row.width(), row.height()}},
                                            {listPart("R", 0, row.x() + 4, row.y() + 4, 100, 20)});
    // The number shown is set apart from the row frames, so a case can claim 3 or 5 rows, or none,
    // without drawing them.
    frame.shown = shown;
    preview.listFrames = {frame};
    return preview;
}

// Returns a copy of the layer as the document holds it now, also for a layer inside a list row
// such as R. The id must exist, since the result of the lookup is dereferenced unchecked.
Layer stored(const VisualEditorModel& model, const QString& id) {
    return *document::layerWithID(id, model.document().layers);
}

// Empty means an automatic row height. This is the stored, undrawn value, so for a compact list it
// differs from the height in the preview.
std::optional<double> storedRowHeight(const VisualEditorModel& model) { return stored(model, "L").list->rowHeight; }

// NaN compares unequal to everything, itself included, so the tests that pass it check the other
// dimension or that the document stayed as it was.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Fixture for models that already have a drawing. The preview is set by hand, so every frame and
// limit can be worked out from the numbers in handlesPreview.
class Handles : public EditingModel {
protected:
    // The shape goes into the document only. A case that needs another number of rows shown or
    // other frames has to pass a matching preview as well.
    QSharedPointer<VisualEditorModel> drawnModel(ListShape shape = {}, Renderer::Preview preview = handlesPreview()) {
        QSharedPointer<VisualEditorModel> model = opened(handlesDocument(shape));
        model->setPreview(std::move(preview));
        return model;
    }
};

}  // namespace

// For a list the handles surround its first row unless the whole list is being edited. The
// background and an unknown id have no frame, which is an empty result and not an empty rectangle.
TEST_F(Handles, FrameTheHandlesSurround) {
    const QSharedPointer<VisualEditorModel> model = drawnModel();
    EXPECT_EQ(model->handleFrame(Selection::layer("L")), QRectF(100, 20, 200, 30));
    EXPECT_EQ(model->handleFrame(Selection::layer("R")), QRectF(104, 24, 100, 20));
    EXPECT_EQ(model->handleFrame(Selection::layer("T")), QRectF(280, 140, 80, 40));
    EXPECT_EQ(model->handleFrame(Selection::element("#title")), QRectF(10, 10, 40, 12));
    EXPECT_EQ(model->handleFrame(Selection::background()), std::nullopt);
    EXPECT_EQ(model->handleFrame(Selection::layer("gone")), std::nullopt);

    model->setWholeList(true);
    EXPECT_EQ(model->handleFrame(Selection::layer("L")), QRectF(100, 20, 200, 100));
    model->setWholeList(false);

    // A list drawn without rows has no first row to surround, so the handles fall back to the
    // frame of the list even though whole-list mode is off.
    Renderer::Preview rowless = handlesPreview();
    rowless.listFrames.first().rows.clear();
    model->setPreview(rowless);
    EXPECT_EQ(model->handleFrame(Selection::layer("L")), QRectF(100, 20, 200, 100));
    model->setPreview(std::nullopt);
    EXPECT_EQ(model->handleFrame(Selection::layer("L")), std::nullopt);
}

// The upper limit is the room from the list's top left corner to the page edge: on a 338 × 158
// page a list at 100, 20 may reach 338 − 100 = 238 by 158 − 20 = 138. The last case already ends
// at 360, 170, past the page, and its own 260 × 150 then becomes the limit, so that touching a
// handle does not shrink it.
TEST_F(Handles, WholeListStaysOnThePage) {
    const struct {
        const char* name;
        QRectF list;
        QSizeF proposal;
        QSizeF limited;
    } cases[] = {
        {"at least 32 by 16", {100, 20, 200, 100}, {10, 5}, {32, 16}},
        {"stops at the page edge", {100, 20, 200, 100}, {500, 500}, {238, 138}},
        {"within the page", {100, 20, 200, 100}, {150, 60.5}, {150, 60.5}},
        {"keeps a size past the edge", {100, 20, 260, 150}, {500, 500}, {260, 150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QSharedPointer<VisualEditorModel> model = drawnModel({}, handlesPreview({338, 158}, 1, c.list));
        model->setWholeList(true);
        EXPECT_EQ(model->sizeForHandleDrag(Selection::layer("L"), c.proposal.width(), c.proposal.height()), c.limited);
        // Both ways of asking have to agree for a whole list; this one takes the layer id instead
        // of a selection.
        EXPECT_EQ(model->sizeFromDrawnFrame("L", c.proposal.width(), c.proposal.height()), c.limited);
    }
}

TEST_F(Handles, WithoutAPreviewThePageIsTheUndrawnCanvas) {
    const QSharedPointer<VisualEditorModel> model = drawnModel();
    model->setWholeList(true);
    // With a preview the page size comes from the drawing: 400 − 100 = 300 and 200 − 20 = 180.
    EXPECT_EQ(model->sizeFromDrawnFrame("L", 500, 500), QSizeF(300, 180));
    // The drag has to begin while the preview is still there, because that is when the starting
    // frame is kept.
    model->beginHandleDrag(Selection::layer("L"));
    model->setPreview(std::nullopt);
    // The frame still comes from the drawing the drag began on; the page is 338 by 158.
    EXPECT_EQ(model->sizeFromDrawnFrame("L", 500, 500), QSizeF(238, 138));
    model->endHandleDrag();
    // After the drag there is neither a kept frame nor a preview to measure from, so the proposal
    // comes back unlimited.
    EXPECT_EQ(model->sizeFromDrawnFrame("L", 500, 500), QSizeF(500, 500));
}

// A row's height is bounded by the bottom of the list, not of the page: from y 20 to the list's
// end at 120 leaves 100. Its width may use the room right of the list, here 338 − 300 = 38,
// divided by the number of columns that grow together.
TEST_F(Handles, RowLimitsBesideAndBelowTheList) {
    // A grid counts two columns whatever is shown, so its row may reach 200 + 38 / 2 = 219, while
    // three columns side by side get 200 + 38 / 3 each. Compact rows are drawn at 0.86 of their
    // stored size, which turns the height limits of 16 and 200 into 13.76 and 172; the minimum
    // width stays 16. In the last case the list is already past the page and the row taller than
    // the list, so the row's own 338 × 120 wins over both limits.
    const struct {
        const char* name;
        ListShape shape;
        qint64 shown;
        QRectF list;
        QRectF row;
        QSizeF proposal;
        double width;
        double height;
    } cases[] = {
        {"stacked grows to the page edge", {}, 1, {100, 20, 200, 100}, {100, 20, 200, 30}, {500, 500}, 238, 100},
        {"a grid shares the room by two", {ListLayout::grid}, 4, {100, 20, 200, 100}, {100, 20, 200, 30}, {500, 30},
         219, 30},
        {"side by side shares it by the columns shown", {ListLayout::sideBySide}, 3, {100, 20, 200, 100},
         {100, 20, 200, 30}, {500, 30}, 200 + 38.0 / 3, 30},
        {"side by side with nothing shown counts one", {ListLayout::sideBySide}, 0, {100, 20, 200, 100},
         {100, 20, 200, 30}, {500, 30}, 238, 30},
        {"at least 16 by 16", {}, 1, {100, 20, 200, 100}, {100, 20, 200, 30}, {5, 5}, 16, 16},
        {"compact rows at least 13.76 tall", {ListLayout::stacked, true}, 1, {100, 20, 200, 100}, {100, 20, 200, 30},
         {5, 5}, 16, 13.76},
        {"at most 200 tall", {}, 1, {0, 0, 200, 300}, {0, 0, 200, 30}, {500, 500}, 338, 200},
        {"compact rows at most 172 tall", {ListLayout::stacked, true}, 1, {0, 0, 200, 300}, {0, 0, 200, 30},
         {500, 500}, 338, 172},
        {"never below the row's own size", {}, 1, {100, 20, 338, 100}, {100, 20, 338, 120}, {500, 500}, 338, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QSharedPointer<VisualEditorModel> model =
            drawnModel(c.shape, handlesPreview({338, 158}, c.shown, c.list, c.row));
        const QSizeF limited = model->sizeForHandleDrag(Selection::layer("L"), c.proposal.width(), c.proposal.height());
        // Compared as doubles with a small tolerance, since 38 / 3 and the compact limits have no
        // exact binary value.
        EXPECT_DOUBLE_EQ(limited.width(), c.width);
        EXPECT_DOUBLE_EQ(limited.height(), c.height);
    }
}

// The limit runs from the part's corner to the row's far edges: 300 − 104 = 196 wide and 50 − 24 =
// 26 high. An automatic row height lets the row grow with its part, so there the height of 500
// passes.
TEST_F(Handles, PartLimitsInsideTheFirstRow) {
    // R sits at 104, 24, 100 × 20 in a first row reaching to x 300 and y 50.
    const struct {
        const char* name;
        ListShape shape;
        QSizeF limited;
    } cases[] = {
        {"automatic row height: only the width", {}, {196, 500}},
        {"a fixed row height bounds the height", {ListLayout::stacked, false, 30}, {196, 26}},
        {"side by side bounds the height", {ListLayout::sideBySide}, {196, 26}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QSharedPointer<VisualEditorModel> model = drawnModel(c.shape);
        EXPECT_EQ(model->sizeForHandleDrag(Selection::layer("R"), 500, 500), c.limited);
        // A size below the limits passes unchanged, under the row minimum of 16 too: parts have no
        // such lower limit here.
        EXPECT_EQ(model->sizeForHandleDrag(Selection::layer("R"), 50, 10), QSizeF(50, 10));
    }
    const QSharedPointer<VisualEditorModel> model = drawnModel();
    // A layer outside any list and a page element are not limited at all, neither above nor below.
    EXPECT_EQ(model->sizeForHandleDrag(Selection::layer("T"), 500, 500), QSizeF(500, 500));
    EXPECT_EQ(model->sizeForHandleDrag(Selection::element("#title"), 1, 1), QSizeF(1, 1));
    // A width that is no number must not spoil the height, which is still limited by itself.
    EXPECT_EQ(model->sizeForHandleDrag(Selection::layer("L"), kNaN, 40).height(), 40);
}

// A resize redraws the widget during the drag. If the limits followed each new drawing they would
// shift under the pointer, so they stay with the drawing the drag began on.
TEST_F(Handles, LimitsHoldStillWhileNewPreviewsArrive) {
    const QSharedPointer<VisualEditorModel> model = drawnModel();
    model->beginHandleDrag(Selection::layer("L"));
    model->setPreview(handlesPreview({400, 200}, 1, {50, 20, 260, 120}, {50, 20, 260, 30}));
    // The visible frame does follow the new preview, while handleListFrame and the limits keep the
    // old one: 400 − 100 = 300 wide and 100 high.
    EXPECT_EQ(model->handleFrame(Selection::layer("L")), QRectF(50, 20, 260, 30));
    EXPECT_EQ(model->handleListFrame("L")->rows.first().width, 200);
    EXPECT_EQ(model->sizeForHandleDrag(Selection::layer("L"), 500, 500), QSizeF(300, 100));
    model->endHandleDrag();
    EXPECT_EQ(model->handleListFrame("L")->rows.first().width, 260);
    // With the drag over the new drawing counts: 400 − 50 = 350 wide, and from the row's top at 20
    // to the list's bottom at 140 is 120.
    EXPECT_EQ(model->sizeForHandleDrag(Selection::layer("L"), 500, 500), QSizeF(350, 120));
}

// On a 400 × 200 page: the list is 200 wide (50 %), its first row 200 × 30.
TEST_F(Handles, StoredSizesOfOneMovement) {
    // Three columns each 10 wider make the list 230 wide, and 230 / 400 is 57.5 percent; a grid
    // counts two columns, giving 220 and 55 percent. Compact sizes are divided by 0.86 before
    // storing, so 43 becomes 50 and a part of 86 × 17.2 becomes 100 × 20. Point sizes are stored
    // whole: 40.5 becomes 41 and 17.2 becomes 17. If either dimension is not finite, the other is
    // dropped too, even when it is valid.
    const struct {
        const char* name;
        ListShape shape;
        qint64 shown;
        Selection selection;
        QSizeF size;
        double listWidth;
        std::optional<double> rowHeight;
        std::optional<double> partWidth;
        std::optional<double> partHeight;
        qsizetype entries;
    } cases[] = {
        {"a side-by-side row 10 wider widens the list by 30", {ListLayout::sideBySide}, 3, Selection::layer("L"),
         {210, 30}, 57.5, std::nullopt, std::nullopt, std::nullopt, 1},
        {"a grid row 10 wider widens the list by 20", {ListLayout::grid}, 3, Selection::layer("L"), {210, 30}, 55,
         std::nullopt, std::nullopt, std::nullopt, 1},
        {"a compact row 43 tall stores 50", {ListLayout::stacked, true}, 1, Selection::layer("L"), {200, 43}, 50, 50,
         std::nullopt, std::nullopt, 1},
        {"width and row height in one entry", {}, 1, Selection::layer("L"), {220, 40.5}, 55, 41, std::nullopt,
         std::nullopt, 1},
        {"under half a point changes nothing", {ListLayout::stacked, false, 30}, 1, Selection::layer("L"),
         {200.4, 30.4}, 50, 30, std::nullopt, std::nullopt, 0},
        {"a part of a compact list stores its undrawn size", {ListLayout::stacked, true}, 1, Selection::layer("R"),
         {86, 17.2}, 50, std::nullopt, 100, 20, 1},
        {"a part of a plain list stores what was drawn", {}, 1, Selection::layer("R"), {86, 17.2}, 50, std::nullopt,
         86, 17, 1},
        {"a width that is no number changes nothing", {}, 1, Selection::layer("L"), {kNaN, 40}, 50, std::nullopt,
         std::nullopt, std::nullopt, 0},
        {"an endless height changes nothing", {}, 1, Selection::layer("L"),
         {220, std::numeric_limits<double>::infinity()}, 50, std::nullopt, std::nullopt, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        // Keyed and unkeyed calls must store the same values; only the coalesce key differs.
        for (const bool keyed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (keyed ? ", keyed" : ""));
            const QSharedPointer<VisualEditorModel> model = drawnModel(c.shape, handlesPreview({400, 200}, c.shown));
            model->dragHandle(c.selection, keyed, c.size.width(), c.size.height());
            EXPECT_EQ(stored(*model, "L").placement.width, c.listWidth);
            EXPECT_EQ(storedRowHeight(*model), c.rowHeight);
            EXPECT_EQ(stored(*model, "R").width, c.partWidth);
            EXPECT_EQ(stored(*model, "R").height, c.partHeight);
            EXPECT_EQ(model->undoStack().size(), c.entries);
            // The key joins the selection's id with a suffix, as in L:handle. A keyed call that
            // changed nothing leaves no key behind, so a later edit cannot fold into an entry that
            // was never made.
            EXPECT_EQ(model->coalesceKey(), c.entries && keyed ? std::optional(c.selection.id + ":handle")
                                                                : std::nullopt);
        }
    }
}

// A placed layer stores percentages of the page, 100 / 400 and 50 / 200 both being 25, and keeps
// its position. A page element stores whole points in its override, so 60.4 becomes 60.
TEST_F(Handles, OtherTargetsStoreTheirOwnSize) {
    const QSharedPointer<VisualEditorModel> model = drawnModel();
    model->dragHandle(Selection::layer("T"), true, 100, 50);
    EXPECT_EQ(stored(*model, "T").placement, document::Placement({70, 70, 25, 25}));
    model->dragHandle(Selection::element("#title"), false, 60.4, 20);
    EXPECT_EQ(model->document().overrides.value("#title").width, 60);
    EXPECT_EQ(model->document().overrides.value("#title").height, 20);
    model->dragHandle(Selection::background(), false, 60, 20);
    // The two entries are those of T and the title; resizing the background adds none.
    EXPECT_EQ(model->undoStack().size(), 2);
}

// While a size look sets the width on the current size, a new stored size would not show. Keyed
// movements are therefore ignored without a message, and only the unkeyed call stores the size and
// tells the user why nothing seems to change.
TEST_F(Handles, ASizeLookThatDecidesStopsOnlyTheMovements) {
    VisualWidgetDocument document = handlesDocument();
    document::LookChange wider;
    wider.width = 120;
    document::updateLayer("T", document.layers, [&wider](Layer& layer) {
        layer.sizeLooks = {document::SizeLook::make("big", {"medium"}, wider)};
    });
    const QSharedPointer<VisualEditorModel> model = opened(document);
    model->setPreview(handlesPreview());
    model->beginHandleDrag(Selection::layer("T"));
    model->dragHandle(Selection::layer("T"), true, 100, 50);
    // The whole document is compared, so a movement that touched anything else in it would show up
    // here as well.
    EXPECT_EQ(model->document(), document);
    EXPECT_FALSE(model->message());
    model->dragHandle(Selection::layer("T"), false, 100, 50);
    model->endHandleDrag();
    EXPECT_EQ(stored(*model, "T").placement, document::Placement({70, 70, 25, 25}));
    EXPECT_EQ(model->message()->text, "Its size look decides its size on Medium. Open it to change it here.");
    EXPECT_EQ(model->undoStack().size(), 1);
}

// A drag that returns to within half a point of its starting height must restore what was stored
// at the start. Otherwise an automatic row would end up fixed at 30 merely because the pointer
// went out and came back.
TEST_F(Handles, ARowBackAtItsStartHeightGetsItsStartRowHeight) {
    for (const std::optional<double> start : {std::optional<double>(), std::optional<double>(30)}) {
        SCOPED_TRACE(start ? "fixed" : "automatic");
        const QSharedPointer<VisualEditorModel> model = drawnModel({ListLayout::stacked, false, start});
        model->beginHandleDrag(Selection::layer("L"));
        model->dragHandle(Selection::layer("L"), true, 200, 45);
        EXPECT_EQ(storedRowHeight(*model), 45);
        // The flag records that the height has left its start during this drag. Without it, 30.3
        // would count as no change against the drawn 30 and the stored 45 would remain.
        EXPECT_TRUE(model->handleStart()->heightMoved);
        EXPECT_FALSE(model->handleStart()->widthMoved);
        model->dragHandle(Selection::layer("L"), true, 200, 30.3);
        EXPECT_EQ(storedRowHeight(*model), start);
        model->endHandleDrag();
        // Outside a drag the moved flags play no part: a row at its drawn height stays as it is.
        model->dragHandle(Selection::layer("L"), false, 200, 30.3);
        EXPECT_EQ(storedRowHeight(*model), start);
    }
}

// In whole-list mode both dimensions go into the placement, 240 / 400 being 60 percent, and a
// fixed row height is recalculated only for a grid.
TEST_F(Handles, WholeListResize) {
    // Five items in two columns make three rows with two gaps of 4, so each row gets (100 − 8) /
    // 3, about 30.7, stored as 30. Compact rows divide that by 0.86, about 35.7, stored as 35. Six
    // items in a height of 40 would leave about 10.7, which is raised to 16.
    const struct {
        const char* name;
        ListShape shape;
        qint64 shown;
        double height;
        std::optional<double> rowHeight;
    } cases[] = {
        {"a grid's fixed rows share the height", {ListLayout::grid, false, 24, 4}, 5, 100, 30},
        {"compact grid rows are stored undrawn", {ListLayout::grid, true, 24, 4}, 5, 100, 35},
        {"one row takes the whole height", {ListLayout::grid, false, 24, 4}, 1, 190, 190},
        {"at least 16", {ListLayout::grid, false, 24, 4}, 6, 40, 16},
        {"an automatic grid row stays automatic", {ListLayout::grid, false, std::nullopt, 4}, 5, 100, std::nullopt},
        {"a grid showing nothing keeps its row", {ListLayout::grid, false, 24, 4}, 0, 100, 24},
        {"a stacked list keeps its row", {ListLayout::stacked, false, 24, 4}, 5, 100, 24},
        {"a side-by-side list keeps its row", {ListLayout::sideBySide, false, 24, 4}, 5, 100, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QSharedPointer<VisualEditorModel> model = drawnModel(c.shape, handlesPreview({400, 200}, c.shown));
        model->setWholeList(true);
        model->dragHandle(Selection::layer("L"), false, 240, c.height);
        EXPECT_EQ(stored(*model, "L").placement.width, 60);
        EXPECT_EQ(stored(*model, "L").placement.height, c.height / 2);
        EXPECT_EQ(storedRowHeight(*model), c.rowHeight);
        // Placement and row height change together and must be undone together.
        EXPECT_EQ(model->undoStack().size(), 1);
    }

    const QSharedPointer<VisualEditorModel> model = drawnModel({ListLayout::grid, false, 24, 4});
    // T is no list and the next width is no number, so both calls must leave the document and the
    // undo stack alone.
    model->applyHandleSize("T", false, 240, 100);
    model->applyHandleSize("L", false, kNaN, 100);
    EXPECT_TRUE(model->undoStack().isEmpty());
    // Called directly, without the drag limits, and with one row shown: the row would get the full
    // 500 and is capped at 200.
    model->applyHandleSize("L", false, 400, 500);
    EXPECT_EQ(storedRowHeight(*model), 200);
}

// The look sets only the height, yet it holds back the row height derived from it.
TEST_F(Handles, AWholeListDecidedByItsSizeLook) {
    VisualWidgetDocument document = handlesDocument({ListLayout::grid, false, 24, 4});
    document::LookChange taller;
    taller.height = 120;
    document::updateLayer("L", document.layers, [&taller](Layer& layer) {
        layer.sizeLooks = {document::SizeLook::make("big", {"medium"}, taller)};
    });
    const QSharedPointer<VisualEditorModel> model = opened(document);
    model->setPreview(handlesPreview({400, 200}, 5));
    // The keyed call is dropped entirely, including the width that the look does not set.
    model->applyHandleSize("L", true, 240, 100);
    EXPECT_EQ(model->document(), document);
    model->applyHandleSize("L", false, 240, 100);
    EXPECT_EQ(stored(*model, "L").placement.width, 60);
    // Without the look this call would store 30, as in the first case of WholeListResize.
    EXPECT_EQ(storedRowHeight(*model), 24);
    EXPECT_EQ(model->undoStack().size(), 1);
}

// No preview is set: the label depends only on the document, the selection and whole-list mode.
// That mode changes the label for lists alone.
TEST_F(Handles, Labels) {
    VisualWidgetDocument document = handlesDocument();
    Layer columns = tree_builders::list("C");
    columns.list->layout = ListLayout::sideBySide;
    document.layers << columns;
    const QSharedPointer<VisualEditorModel> model = opened(document);
    EXPECT_EQ(model->resizeHandleLabel(Selection::layer("L")), "Resize your row");
    EXPECT_EQ(model->resizeHandleLabel(Selection::layer("C")), "Resize your column");
    EXPECT_EQ(model->resizeHandleLabel(Selection::layer("R")), "Resize");
    EXPECT_EQ(model->resizeHandleLabel(Selection::layer("T")), "Resize");
    EXPECT_EQ(model->resizeHandleLabel(Selection::element("#title")), "Resize");
    EXPECT_EQ(model->resizeHandleLabel(Selection::background()), "Resize");
    model->setWholeList(true);
    EXPECT_EQ(model->resizeHandleLabel(Selection::layer("C")), "Resize the whole list");
    EXPECT_EQ(model->resizeHandleLabel(Selection::layer("T")), "Resize");
}

// The canvas's order: begin, movements keyed, the last proposal once more unkeyed, end. Each
// movement comes more than a second after the last, so none folds into the one before, and
// every movement brings a new preview with the row drawn as the drag left it.
TEST_F(Handles, AScriptedDragIsOneUndoStep) {
    const VisualWidgetDocument before = handlesDocument();
    const QSharedPointer<VisualEditorModel> model = opened(before);
    model->setPreview(handlesPreview());
    const Selection list = Selection::layer("L");
    model->beginHandleDrag(list);
    QSizeF proposal;
    for (int step = 1; step <= 5; ++step) {
        advance(std::chrono::milliseconds(1500));
        // Every proposal is measured from the 200 × 30 row at the start of the drag, so the fifth
        // is 230 × 40 and no rounding adds up along the way.
        proposal = model->sizeForHandleDrag(list, 200 + 6 * step, 30 + 2 * step);
        model->dragHandle(list, true, proposal.width(), proposal.height());
        model->setPreview(handlesPreview({400, 200}, 1, {100, 20, proposal.width(), 100},
                                         {100, 20, proposal.width(), proposal.height()}));
    }
    advance(std::chrono::milliseconds(1500));
    model->dragHandle(list, false, proposal.width(), proposal.height());
    // Proves that the movements really left several entries; otherwise the single entry after the
    // drag would say nothing about how its end merges them.
    EXPECT_GT(model->undoStack().size(), 1);
    model->endHandleDrag();

    EXPECT_EQ(proposal, QSizeF(230, 40));
    EXPECT_EQ(stored(*model, "L").placement.width, 57.5);
    EXPECT_EQ(storedRowHeight(*model), 40);
    EXPECT_EQ(model->undoStack().size(), 1);
    EXPECT_FALSE(model->handleStart());
    // One undo has to bring back the document from before the drag, including the automatic row
    // height, not the state after the fourth movement.
    model->undo();
    EXPECT_EQ(model->document(), before);
}
