// Nudging the selection: placed layers move on the size being edited (their own placement off
// the main size, announced once), page elements and grouped layers by offsets on every size
// (noted), arrow-key runs fold into one undo entry and drag ends make one each.
#include "tests/widget/editor/preview_fixtures.h"
#include "tests/widget/editor/transaction_fixtures.h"

#include <gtest/gtest.h>

#include <chrono>

using document::LayerKind;
using document::Placement;
using document::Point;
using editor::Selection;
using namespace std::chrono_literals;

namespace {

// The first text belongs to layers that keep a placement for each size, the second to elements and
// grouped layers, whose single offset applies to all sizes.
const QString kMovedOnSmall = QStringLiteral("Moved on Small only. Match main size puts it back.");
const QString kEverySize = QStringLiteral("Changed on every size. Open a size look to change only this size.");

// The page size is what turns a move in points into percents: on a page 200 wide, 2 points are 1
// %. Without frames no layer counts as drawn, and the tests use that to reach the stored
// placement.
VisualEditorModel::Preview drawnAt(QSizeF points, QList<HTMLWidgetRenderer::LayerFrame> frames = {}) {
    VisualEditorModel::Preview preview;
    preview.points = points;
    preview.layerFrames = std::move(frames);
    return preview;
}

document::Layer placed(LayerKind kind, const QString& id, Placement placement) {
    document::Layer layer = layerOf(kind, id);
    layer.placement = placement;
    return layer;
}

class Nudging : public EditingModel {
protected:
    // A at the top level, group G holding B, and a part container K whose page P holds D.
    QSharedPointer<VisualEditorModel> model = opened(fixture());

    // Children are stored by value, so each layer is completed before it is added to its parent; a
    // later change to page would not reach the copy in container.
    static QList<document::Layer> fixture() {
        // G has a placement of its own, while B inside it has none and can therefore move only by
        // an offset.
        document::Layer group = placed(LayerKind::group, "G", {50, 10, 30, 20});
        group.children << layerOf(LayerKind::text, "B");
        document::Layer page = layerOf(LayerKind::page, "P");
        // D is nested too, but in a page and not in a group, so it has a placement, measured in
        // percents of P.
        page.children << placed(LayerKind::text, "D", {10, 10, 40, 20});
        document::Layer container = layerOf(LayerKind::container, "K");
        container.children << page;
        return {placed(LayerKind::text, "A", {10, 10, 40, 20}), group, container};
    }

    // The id has to exist in the document, as the result is read without a check. The copy
    // returned does not follow later changes of the model.
    document::Layer layer(const QString& id) const { return *document::layerWithID(id, model->document().layers); }
    std::optional<QString> messageText() const {
        return model->message() ? std::optional(model->message()->text) : std::nullopt;
    }
};

}  // namespace

TEST_F(Nudging, OnSmallThenOnTheMainSize) {
    model->setFamily(HTMLWidgetSize::small);
    model->setPreview(drawnAt({164, 164}));
    // On a page 164 wide and high, 1.64 and 3.28 points are 1 % and 2 %. Small has no placement
    // yet, so the move starts from the main one: 10, 10 becomes 11, 12, stored for Small alone.
    model->nudge(Selection::layer("A"), QStringLiteral("nudge"), 1.64, 3.28);
    EXPECT_EQ(layer("A").placement, (Placement{10, 10, 40, 20}));
    EXPECT_EQ(layer("A").placements, (QMap<QString, Placement>{{"small", {11, 12, 40, 20}}}));
    EXPECT_EQ(messageText(), kMovedOnSmall);
    // The id is kept because a repeated note would have the same text; only a new id would give it
    // away.
    const qint64 firstNote = model->message()->id;

    // Later nudges on that size say nothing.
    advance(2s);
    // This starts from Small's own placement, 11 + 1 = 12. After 2 seconds it is no longer part of
    // the first run of presses, and it still makes no new note.
    model->nudge(Selection::layer("A"), QStringLiteral("nudge"), 1.64, 0);
    EXPECT_EQ(layer("A").placements.value("small"), (Placement{12, 12, 40, 20}));
    EXPECT_EQ(model->message()->id, firstNote);

    // The main size moves `placement`, keeps Small's own placement and says nothing.
    model->setFamily(HTMLWidgetSize::medium);
    model->setPreview(drawnAt({344, 164}));
    // On 344 by 164 points this is 1 % to the left and 1 % down, so 10, 10 becomes 9, 11.
    model->nudge(Selection::layer("A"), std::nullopt, -3.44, 1.64);
    EXPECT_EQ(layer("A").placement, (Placement{9, 11, 40, 20}));
    EXPECT_EQ(layer("A").placements, (QMap<QString, Placement>{{"small", {12, 12, 40, 20}}}));
    EXPECT_EQ(model->message()->id, firstNote);
}

TEST_F(Nudging, TheMainSizeDropsItsOwnPlacement) {
    // The document is changed in a copy and set as a whole, which gives A an own placement for
    // medium, the main size, beside one for large.
    model->setDocument([this] {
        VisualWidgetDocument document = model->document();
        document::updateLayer("A", document.layers, [](document::Layer& a) {
            a.placements.insert("medium", {30, 30, 40, 20});
            a.placements.insert("large", {5, 5, 40, 20});
        });
        return document;
    }());
    model->setPreview(drawnAt({200, 100}));
    // 2 of 200 points are 1 %. The result 31, 30 shows that the move starts from the medium entry
    // at 30, 30 and not from the plain placement at 10, 10; the entry is then dropped and the one
    // for large stays.
    model->nudge(Selection::layer("A"), std::nullopt, 2, 0);
    EXPECT_EQ(layer("A").placement, (Placement{31, 30, 40, 20}));
    EXPECT_EQ(layer("A").placements.keys(), QStringList{"large"});
}

TEST_F(Nudging, NothingForNoOffsetOrTheBackground) {
    // Off the main size a move that was wrongly carried out would leave a note as well as a
    // change, so both can be checked.
    model->setFamily(HTMLWidgetSize::small);
    const VisualWidgetDocument before = model->document();
    // The first two have a target but no distance; the last two have a distance but no layer or
    // element to move.
    model->nudge(Selection::layer("A"), QStringLiteral("nudge"), 0, 0);
    model->nudge(Selection::element("#title"), QStringLiteral("nudge"), 0, 0);
    model->nudge(Selection::background(), QStringLiteral("nudge"), 5, 5);
    model->nudge(Selection::layer("missing"), QStringLiteral("nudge"), 5, 5);
    EXPECT_EQ(model->document(), before);
    EXPECT_TRUE(model->undoStack().isEmpty());
    EXPECT_EQ(model->message(), std::nullopt);
}

TEST_F(Nudging, ArrowKeysFoldAndDragEndsDoNot) {
    model->setPreview(drawnAt({200, 100}));
    // Presses 900 ms apart fold into one entry. The last wait of this loop and the next second add
    // up to 1.9 s, which is enough to start a second entry.
    for (int step = 0; step < 3; ++step) {
        model->nudge(Selection::layer("A"), QStringLiteral("nudge"), 1, 0);
        advance(900ms);
    }
    EXPECT_EQ(model->undoStack().size(), 1);
    // The key joins the layer's id and the action, so presses on another layer would not fold into
    // this run.
    EXPECT_EQ(model->coalesceKey(), QStringLiteral("A:nudge"));
    advance(1s);
    model->nudge(Selection::layer("A"), QStringLiteral("nudge"), 1, 0);
    EXPECT_EQ(model->undoStack().size(), 2);

    // Without an action name there is nothing to fold by, so two moves at the same moment make two
    // entries.
    model->nudge(Selection::layer("A"), std::nullopt, 2, 0);
    model->nudge(Selection::layer("A"), std::nullopt, 2, 0);
    EXPECT_EQ(model->undoStack().size(), 4);
    // Four presses of 1 point are 0.5 % each and the two drags 1 % each: 10 + 2 + 2 = 14. One undo
    // takes back only the last drag.
    EXPECT_EQ(layer("A").placement.x, 14);
    model->undo();
    EXPECT_EQ(layer("A").placement.x, 13);
}

TEST_F(Nudging, ElementAndGroupedOffsetsMoveOnEverySize) {
    model->setFamily(HTMLWidgetSize::small);
    // Offsets land on half points: 1 + 0.3 becomes 1.5, while 0.2 and -0.2 from nothing become 0
    // and are not stored. An offset that comes back to 0 is removed, which is a change and so
    // makes an entry and a note.
    const struct {
        const char* name;
        Selection selection;
        std::optional<Point> offset;
        double dx;
        std::optional<Point> expected;
        bool stored;
    } cases[] = {
        {"an element back to its place", Selection::element("#title"), Point{0.5, 0}, -0.5, std::nullopt, true},
        {"an element moved too little", Selection::element("#title"), std::nullopt, 0.2, std::nullopt, false},
        {"a grouped layer", Selection::layer("B"), Point{1, 1}, 0.3, Point{1.5, 1}, true},
        {"a grouped layer moved too little", Selection::layer("B"), std::nullopt, -0.2, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds on the document the last one left and resets only the offset of its own
        // selection.
        VisualWidgetDocument start = model->document();
        if (c.selection.isLayer()) {
            document::updateLayer(c.selection.id, start.layers, [&](document::Layer& l) { l.offset = c.offset; });
        } else {
            // Removing the old edit first makes a case without an offset start with no entry at
            // all.
            start.overrides.remove(c.selection.id);
            if (c.offset) {
                document::ElementEdit edit;
                edit.offset = c.offset;
                start.overrides.insert(c.selection.id, edit);
            }
        }
        model->setDocument(start);
        model->setMessage(std::nullopt);
        // The count is taken after setDocument, so whatever that does to the stack stays out of
        // the comparison.
        const qsizetype entries = model->undoStack().size();
        // Cases in a row share a selection and an action, so without this pause a nudge could fold
        // into the one before and add no entry.
        advance(5s);

        model->nudge(c.selection, QStringLiteral("nudge"), c.dx, 0);
        // A layer keeps its offset in itself, an element in the document's overrides. For a
        // missing override value() gives a default edit, whose offset is absent, as the case
        // expects.
        const std::optional<Point> offset = c.selection.isLayer()
                                                ? layer(c.selection.id).offset
                                                : model->document().overrides.value(c.selection.id).offset;
        EXPECT_EQ(offset, c.expected);
        EXPECT_EQ(model->undoStack().size(), entries + (c.stored ? 1 : 0));
        EXPECT_EQ(messageText(), c.stored ? std::optional(kEverySize) : std::nullopt);
        // An edit left with nothing in it has to disappear from the overrides and not stay as an
        // empty entry.
        if (!c.selection.isLayer())
            EXPECT_EQ(model->document().overrides.contains(c.selection.id), c.expected.has_value());
    }

    // On the main size the same move says nothing.
    model->setFamily(HTMLWidgetSize::medium);
    model->setMessage(std::nullopt);
    // The last case left B without an offset, so the expected 2 is this move alone.
    model->nudge(Selection::layer("B"), QStringLiteral("nudge"), 2, 0);
    EXPECT_EQ(layer("B").offset, (Point{2, 0}));
    EXPECT_EQ(model->message(), std::nullopt);
}

TEST_F(Nudging, PercentsOfThePageThatHoldsTheLayer) {
    // The page is drawn on the right half of a 338 by 158 canvas.
    model->setPreview(drawnAt({338, 158}, {preview_fixtures::layerFrame("P", 169, 0, 169, 158)}));
    // P is 169 points wide and 158 high, so this is 10 % each way and 10, 10 becomes 20, 20.
    // Measured on the whole canvas, 16.9 points would be only 5 %.
    model->nudge(Selection::layer("D"), std::nullopt, 16.9, 15.8);
    EXPECT_EQ(layer("D").placement, (Placement{20, 20, 40, 20}));
    // A lies on no page layer, so its page is the whole canvas.
    EXPECT_EQ(model->pageRectOfLayer("D"), QRectF(169, 0, 169, 158));
    EXPECT_EQ(model->pageRectOfLayer("A"), QRectF(0, 0, 338, 158));
}

TEST_F(Nudging, AGroupStaysInsideFromWhereItIsDrawn) {
    // G is drawn 40 % wide at 50 % of a 200-point page; stored 30 % wide at 50 %.
    model->setPreview(drawnAt({200, 100}, {preview_fixtures::layerFrame("G", 100, 10, 80, 20)}));
    // 40 points are 20 %, which would lead to 70. At its drawn width of 40 % the group has to stop
    // at 100 - 40 = 60; its stored width of 30 % would have let it reach 70, and that width is
    // kept.
    model->nudge(Selection::layer("G"), std::nullopt, 40, 0);
    EXPECT_EQ(layer("G").placement, (Placement{60, 10, 30, 20}));
    // Not drawn: its stored frame bounds it.
    model->setPreview(drawnAt({200, 100}));
    // This is 500 % to the left, so the position stops at 0.
    model->nudge(Selection::layer("G"), std::nullopt, -1000, 0);
    EXPECT_EQ(layer("G").placement, (Placement{0, 10, 30, 20}));
}

TEST_F(Nudging, BothExtraLargeSizesReadExtraLarge) {
    // Two different sizes have to give the same name in the note. No preview is set, so the note
    // does not depend on a drawn page.
    for (const HTMLWidgetSize size : {HTMLWidgetSize::extraLarge, HTMLWidgetSize::extraLargePortrait}) {
        model->setFamily(size);
        model->nudge(Selection::layer("A"), std::nullopt, 3.38, 0);
        EXPECT_EQ(messageText(), QStringLiteral("Moved on Extra Large only. Match main size puts it back."));
    }
}
