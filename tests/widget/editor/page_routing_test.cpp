// Page rectangles, fitting a placement to a page, and new layers routed into the edited page by
// the transaction and by keeping a list draft.
#include "tests/widget/editor/transaction_fixtures.h"
#include "widget/editor/edits/page_routing.h"

#include <cmath>
#include <limits>

class PageRouting : public EditingModel {
protected:
    using LayerKind = document::LayerKind;
    using Placement = document::Placement;

    // A whole-widget container "C" holding page "P" (with one child "K"), and a text "T".
    QSharedPointer<VisualEditorModel> withPageOpen() {
        document::Layer page = layerOf(LayerKind::page, "P");
        page.children << layerOf(LayerKind::text, "K");
        document::Layer container = layerOf(LayerKind::container, "C");
        container.whole = true;
        container.children << page;
        const QSharedPointer<VisualEditorModel> model = opened({container, layerOf(LayerKind::text, "T")});
        // Opening the page this way leaves the undo stack empty, which the tests that compare the
        // whole stack depend on.
        model->storeEditingPage(QStringLiteral("P"));
        return model;
    }

    // The frame is in points on a 338 × 158 canvas, the same size pageRect falls back to. Only "P"
    // gets a frame, so any other id counts as not drawn.
    static VisualEditorModel::Preview drawnPage(QRectF frame) {
        VisualEditorModel::Preview preview;
        preview.points = QSizeF(338, 158);
        HTMLWidgetRenderer::LayerFrame drawn;
        drawn.id = QStringLiteral("P");
        drawn.x = frame.x();
        drawn.y = frame.y();
        drawn.width = frame.width();
        drawn.height = frame.height();
        preview.layerFrames << drawn;
        return preview;
    }

    static document::Layer placed(LayerKind kind, const QString& id, Placement placement) {
        document::Layer layer = layerOf(kind, id);
        layer.placement = placement;
        return layer;
    }

    // The layer and index are captured by value, so the change stays valid after the arguments are
    // gone. The index must lie within 0 and the number of top-level layers; with "C" and "T"
    // present, 2 appends.
    static VisualEditorModel::DocumentChange inserting(const document::Layer& layer, qsizetype at) {
        return [layer, at](VisualWidgetDocument& document) { document.layers.insert(at, layer); };
    }

    static QStringList ids(const QList<document::Layer>& layers) {
        QStringList found;
        for (const document::Layer& layer : layers)
            found << layer.id;
        return found;
    }
    // The lookup is dereferenced without a check, so call this only while "P" is still in the
    // document.
    static QList<document::Layer> pageChildren(const VisualEditorModel& model) {
        return document::layerWithID("P", model.document().layers)->children;
    }
};

// Placements are percentages: of the canvas going in, of the page coming out. For the right half,
// x 60 is 202.8 points, which is 33.8 past the page's left edge at 169, or 20% of its width of
// 169. A width of 20 is 67.6 points, or 40%. Heights stay the same because the page is as tall as
// the canvas.
TEST(FitPlacementToPage, ConvertsCapsClampsAndRoundsToHalves) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QRectF whole(0, 0, 338, 158);
    const QRectF rightHalf(169, 0, 169, 158);
    // The clamping cases work out as follows. x 50 with width 60.3 is pulled back to 39.7 and then
    // rounds to 39.5. x 10 on the right half converts to -80 and becomes 0. A width of 60 converts
    // to 120 and is capped at 100. x 90 converts to 80, but a width of 40 leaves room for 60 at
    // most. Values that are not numbers give the full page, and an empty page returns the
    // placement untouched, not even rounded.
    const struct {
        const char* name;
        document::Placement placement;
        QRectF page;
        document::Placement expected;
    } cases[] = {
        {"the whole canvas: only the rounding", {10, 20, 33.3, 12.26}, whole, {10, 20, 33.5, 12.5}},
        {"kept inside the canvas before rounding", {50, 0, 60.3, 10}, whole, {39.5, 0, 60.5, 10}},
        {"the right half", {60, 10, 20, 30}, rightHalf, {20, 10, 40, 30}},
        {"left of the page", {10, 10, 20, 30}, rightHalf, {0, 10, 40, 30}},
        {"wider than the page", {40, 10, 60, 30}, rightHalf, {0, 10, 100, 30}},
        {"kept inside the page on the right", {90, 80, 20, 30}, rightHalf, {60, 70, 40, 30}},
        {"not a number", {nan, nan, nan, nan}, rightHalf, {0, 0, 100, 100}},
        {"an empty page", {10.3, 20, 33.3, 12.26}, QRectF(169, 0, 0, 158), {10.3, 20, 33.3, 12.26}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(editor::fitPlacementToPage(c.placement, c.page, 338, 158), c.expected);
    }
}

TEST_F(PageRouting, PageRectIsTheDrawnFrameElseTheCanvas) {
    const QSharedPointer<VisualEditorModel> model = withPageOpen();
    // Nothing has been drawn yet, so the page is taken to fill the canvas.
    EXPECT_EQ(model->pageRect(QStringLiteral("P")), QRectF(0, 0, 338, 158));
    model->setPreview(drawnPage(QRectF(169, 0, 169, 158)));
    EXPECT_EQ(model->pageRect(QStringLiteral("P")), QRectF(169, 0, 169, 158));
    EXPECT_EQ(model->pageRect(std::nullopt), QRectF(0, 0, 338, 158));
    // "T" has no frame in the preview, so it gets the canvas, as does a missing id.
    EXPECT_EQ(model->pageRect(QStringLiteral("T")), QRectF(0, 0, 338, 158));
    // A frame without width cannot serve as a base for percentages, so it is treated as if the
    // page were not drawn.
    model->setPreview(drawnPage(QRectF(169, 0, 0, 158)));
    EXPECT_EQ(model->pageRect(QStringLiteral("P")), QRectF(0, 0, 338, 158));
}

TEST_F(PageRouting, NewLayersLandOnThePageInTheSameUndoEntry) {
    const QSharedPointer<VisualEditorModel> model = withPageOpen();
    const VisualWidgetDocument before = model->document();
    // There is no preview here, so the page rectangle is the whole canvas and fitting only rounds:
    // 33.3 becomes 33.5 and 12.26 becomes 12.5.
    ASSERT_TRUE(model->edit(std::nullopt, inserting(placed(LayerKind::text, "N", {10, 20, 33.3, 12.26}), 2)));
    EXPECT_EQ(ids(model->document().layers), (QStringList{"C", "T"}));
    const QList<document::Layer> children = pageChildren(*model);
    EXPECT_EQ(ids(children), (QStringList{"K", "N"}));
    EXPECT_EQ(children.last().placement, (Placement{10, 20, 33.5, 12.5}));
    // One entry holding the document from before the edit means that a single undo takes back both
    // the insertion and the move to the page.
    EXPECT_EQ(model->undoStack(), QList{before});
}

TEST_F(PageRouting, WhereNewLayersGo) {
    document::Layer several = placed(LayerKind::text, "N", {60, 10, 20, 30});
    several.placements.insert(QStringLiteral("medium"), Placement{60, 10, 20, 30});
    several.placements.insert(QStringLiteral("large"), Placement{0, 0, 10, 10});
    // This base placement is a decoy. The expected result, 20, 10, 40, 30, can only come from the
    // "medium" entry, so the entry for the edited size must win over both the base and "large".
    several.placement = Placement{1, 1, 1, 1};
    document::Layer wholeContainer = layerOf(LayerKind::container, "W");
    wholeContainer.whole = true;
    const struct {
        const char* name;
        document::Layer layer;
        qsizetype at;
        QStringList topLevel;
        QStringList onPage;
    } cases[] = {
        {"a picture at the very bottom goes under the page's layers", placed(LayerKind::image, "N", {60, 10, 20, 30}),
         0, {"C", "T"}, {"N", "K"}},
        {"a text at the bottom goes on top", placed(LayerKind::text, "N", {60, 10, 20, 30}), 0, {"C", "T"},
         {"K", "N"}},
        {"its own placement on the size edited", several, 2, {"C", "T"}, {"K", "N"}},
        {"a new page stays", layerOf(LayerKind::page, "N"), 2, {"C", "T", "N"}, {"K"}},
        {"a new whole-widget container stays", wholeContainer, 2, {"C", "T", "W"}, {"K"}},
    };
    // The kind of layer matters as well as its index: at index 0 an image goes before "K" on the
    // page, while a text at the same index still goes after it. Each case opens its own model, so
    // no layer carries over from the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QSharedPointer<VisualEditorModel> model = withPageOpen();
        model->setPreview(drawnPage(QRectF(169, 0, 169, 158)));
        ASSERT_TRUE(model->edit(std::nullopt, inserting(c.layer, c.at)));
        EXPECT_EQ(ids(model->document().layers), c.topLevel);
        const QList<document::Layer> children = pageChildren(*model);
        EXPECT_EQ(ids(children), c.onPage);
        if (c.onPage.contains("N")) {
            const document::Layer moved = *document::layerWithID("N", children);
            EXPECT_EQ(moved.placement, (Placement{20, 10, 40, 30}));
            // The page keeps a single fitted placement; the per-size entries, which were relative
            // to the canvas, must not survive the move.
            EXPECT_TRUE(moved.placements.isEmpty());
        }
    }
}

TEST_F(PageRouting, WhatIsNotNewOrHasNoPageStays) {
    const QSharedPointer<VisualEditorModel> model = withPageOpen();
    model->edit(std::nullopt, textChange("T", "recoloured"));
    EXPECT_EQ(ids(model->document().layers), (QStringList{"C", "T"}));

    // A layer moved up out of the page is not new.
    model->edit(std::nullopt, [](VisualWidgetDocument& document) {
        // "K" is copied to the top level before the page is emptied. Its id was in the document
        // before the edit, so it is not routed back to the page.
        document.layers << document.layers[0].children[0].children[0];
        document.layers[0].children[0].children.clear();
    });
    EXPECT_EQ(ids(model->document().layers), (QStringList{"C", "T", "K"}));

    // The change that removes the page gets nothing routed.
    model->edit(std::nullopt, [](VisualWidgetDocument& document) {
        // Emptying "C" removes the open page in the same change that adds "N". With no page left
        // to receive it, "N" stays at the top level and the editing page is cleared.
        document.layers[0].children.clear();
        document.layers << layerOf(LayerKind::text, "N");
    });
    EXPECT_EQ(ids(model->document().layers), (QStringList{"C", "T", "K", "N"}));
    EXPECT_EQ(model->editingPage(), std::nullopt);

    const QSharedPointer<VisualEditorModel> closed = opened({layerOf(LayerKind::text, "T")});
    closed->edit(std::nullopt, inserting(layerOf(LayerKind::text, "N"), 1));
    EXPECT_EQ(ids(closed->document().layers), (QStringList{"T", "N"}));
}

TEST_F(PageRouting, KeepingADraftRoutesAgainstItsBase) {
    const QSharedPointer<VisualEditorModel> model = withPageOpen();
    const VisualWidgetDocument base = model->document();
    VisualWidgetDocument drafted = base;
    drafted.layers << placed(LayerKind::list, "D", {10, 20, 33.3, 12.26});
    // The draft is already in the current document when it is kept, so only a comparison with the
    // base can tell that "D" is new. The base is also what the single undo entry must hold.
    model->setDocument(drafted);
    model->setListDraft(editor::ListDraft{QStringLiteral("D"), base});
    EXPECT_EQ(model->commitListDraft(), QStringLiteral("D"));
    EXPECT_EQ(ids(model->document().layers), (QStringList{"C", "T"}));
    EXPECT_EQ(ids(pageChildren(*model)), (QStringList{"K", "D"}));
    EXPECT_EQ(model->undoStack(), QList{base});
}
