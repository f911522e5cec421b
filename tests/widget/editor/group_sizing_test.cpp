// Sizing per axis, the arrangement and fill edits of groups, and typed sizes and centring on the
// main size and on other sizes.
#include "tests/widget/document/tree/layer_tree_builders.h"
#include "tests/widget/editor/preview_fixtures.h"
#include "tests/widget/editor/transaction_fixtures.h"

#include <gtest/gtest.h>

using document::Layer;
using document::LayerKind;
using document::SizeLook;
using editor::Selection;
using Sizing = VisualEditorModel::Sizing;
using namespace preview_fixtures;

namespace {

// The full text is compared, so a change to the model's wording must be made here too. The fill
// tests also use it to tell whether a group was given room at all.
const QString kRoom = QStringLiteral("The group now has room to share. Drag its corner to change how much.");

// Takes the layer by value and returns the changed copy, so these helpers nest inside one another
// while a tree is written as a single expression.
Layer sizingPlaced(Layer layer, document::Placement placement) {
    layer.placement = placement;
    return layer;
}

Layer sizingFits(Layer layer) {
    layer.fitWidth = true;
    layer.fitHeight = true;
    return layer;
}

// The arrangement is replaced by a fresh one, so nothing the builder may have set survives. Only
// the direction is chosen; the fill stays unset, which ArrangementEdits relies on when it expects
// no fill after a spacing edit.
Layer sizingRowGroup(const QString& id, const QList<Layer>& children) {
    Layer group = tree_builders::group(id, children);
    group.arrangement = document::Arrangement{};
    group.arrangement->arrange = document::Arrange::sideBySide;
    return group;
}

// F: a fitting free text; G: a fitting side-by-side group at the top holding T, a ring N, a
// calendar K and the side-by-side group I; W: a free shape at 10, 10, 30 × 20 percent.
QList<Layer> sizingTree() {
    using namespace tree_builders;
    // The inner group gets neither fit flags nor a width of its own. FillWithoutRoom needs that
    // state to see it start filling.
    Layer inner = sizingRowGroup("I", {text("I1")});
    return {sizingPlaced(sizingFits(text("F")), {10, 10, 20, 10}),
            sizingPlaced(sizingFits(sizingRowGroup("G", {text("T"), layer(LayerKind::ring, "N"),
                                                    layer(LayerKind::calendar, "K"), inner})),
                     {5, 5, 30, 30}),
            sizingPlaced(layer(LayerKind::shape, "W"), {10, 10, 30, 20})};
}

// Returns a copy, so it has to be called again after an edit to see the new state. The lookup is
// dereferenced unchecked: the id must be in the tree.
Layer sizedLayer(const VisualEditorModel& model, const QString& id) {
    return *document::layerWithID(id, model.document().layers);
}

class Sizes : public EditingModel {
protected:
    // GoogleTest builds a new fixture for each test, so edits and undo steps from one test never
    // reach the next.
    QSharedPointer<VisualEditorModel> model = opened(sizingTree());
};

}  // namespace

// The flag picks the axis: true is the width, false the height. With no size set, a grouped text
// fits on its width, while a calendar counts as fixed across and fitting down. An unknown id
// answers fit instead of failing.
TEST_F(Sizes, SizingOfEachAxis) {
    EXPECT_EQ(model->sizingOf("F", true), Sizing::fit);
    EXPECT_EQ(model->sizingOf("W", true), Sizing::fixed);
    EXPECT_EQ(model->sizingOf("T", true), Sizing::fit);
    EXPECT_EQ(model->sizingOf("K", true), Sizing::fixed);
    EXPECT_EQ(model->sizingOf("K", false), Sizing::fit);
    EXPECT_EQ(model->sizingOf("missing", true), Sizing::fit);
    model->setSizing(Sizing::fill, "T", false);
    EXPECT_EQ(model->sizingOf("T", false), Sizing::fill);
}

TEST_F(Sizes, SizingInAGroup) {
    // No preview is set here, so there is no drawn frame to take a size from. Fixing the axes then
    // falls back to 60 points across and 30 down.
    model->setSizing(Sizing::fixed, "T", true);
    model->setSizing(Sizing::fixed, "T", false);
    EXPECT_EQ(sizedLayer(*model, "T").width, 60);
    EXPECT_EQ(sizedLayer(*model, "T").height, 30);

    const QSharedPointer<VisualEditorModel> drawn = opened(sizingTree());
    // With a drawn frame, fixing an axis keeps what is on screen, rounded to whole points: 120.5
    // becomes 121.
    drawn->setPreview(drawnAt({338, 158}, {layerFrame("T", 0, 0, 120.5, 20)}));
    drawn->setSizing(Sizing::fixed, "T", true);
    EXPECT_EQ(sizedLayer(*drawn, "T").width, 121);
    // Fixed, fill and fit exclude one another. Choosing fill drops the stored width, and choosing
    // fit clears the fill flag again.
    drawn->setSizing(Sizing::fill, "T", true);
    EXPECT_EQ(sizedLayer(*drawn, "T").width, std::nullopt);
    EXPECT_TRUE(sizedLayer(*drawn, "T").fillWidth);
    drawn->setSizing(Sizing::fit, "T", true);
    EXPECT_FALSE(sizedLayer(*drawn, "T").fillWidth);
    // Each of the three sizing choices is an undo step of its own; they do not fold together as
    // repeated group fills do.
    EXPECT_EQ(drawn->undoStack().size(), 3);
}

TEST_F(Sizes, SizingOfAFreeLayerOnMainAndOtherSizes) {
    VisualWidgetDocument document = documentWith(sizingTree());
    // The medium placement differs from the base one in every number, so the results below show
    // which of the two an edit started from.
    document::updateLayer("F", document.layers, [](Layer& layer) { layer.placements.insert("medium", {1, 1, 1, 1}); });
    const Renderer::Preview drawn = drawnAt({338, 158}, {layerFrame("F", 0, 0, 123, 20)});

    const QSharedPointer<VisualEditorModel> main = opened(document);
    main->setPreview(drawn);
    // On the main size the medium placement is the starting point: it becomes the base placement
    // and its own entry goes away. The width comes from the drawing, 123 of 338 points or 36.39
    // percent, rounded to the nearest half: 36.5.
    main->setSizing(Sizing::fixed, "F", true);
    EXPECT_FALSE(sizedLayer(*main, "F").fitWidth);
    EXPECT_EQ(sizedLayer(*main, "F").placement, document::Placement({1, 1, 36.5, 1}));
    EXPECT_FALSE(sizedLayer(*main, "F").placements.contains("medium"));

    const QSharedPointer<VisualEditorModel> small = opened(document);
    small->setFamily(HTMLWidgetSize::small);
    small->setPreview(drawn);
    // On the small size the base placement stays as it was, and a small entry is made from it, not
    // from the medium one. Only its width changes, again to 36.5 percent.
    small->setSizing(Sizing::fill, "F", true);
    EXPECT_EQ(sizedLayer(*small, "F").placement, document::Placement({10, 10, 20, 10}));
    EXPECT_EQ(sizedLayer(*small, "F").placements.value("small"), document::Placement({10, 10, 36.5, 10}));
    // The fit flag belongs to the layer and not to one placement, so changing the sizing reaches
    // all sizes even though the measured width is stored for small alone. The message tells the
    // user so.
    EXPECT_EQ(small->message()->text, "Changed on every size. Open a size look to change only this size.");
}

TEST_F(Sizes, SizingWhileASizeLookIsEdited) {
    VisualWidgetDocument document = documentWith(sizingTree());
    document::updateLayer("F", document.layers,
                          [](Layer& layer) { layer.sizeLooks = {SizeLook::make("big", {"medium"}, {})}; });
    const QSharedPointer<VisualEditorModel> looking = opened(document);
    looking->setPreview(drawnAt({338, 158}, {layerFrame("F", 0, 0, 123.4, 20)}));
    // While a look is open, the sizing goes into that look's change. Its width is in whole points,
    // 123.4 becoming 123, unlike the percentages of a placement, and the layer's own placement
    // stays untouched.
    looking->setEditingLook(editor::EditingLook{Selection::layer("F"), QStringLiteral("big")});
    looking->setSizing(Sizing::fixed, "F", true);
    const Layer layer = sizedLayer(*looking, "F");
    EXPECT_EQ(layer.placement, document::Placement({10, 10, 20, 10}));
    ASSERT_EQ(layer.sizeLooks.size(), 1);
    EXPECT_EQ(layer.sizeLooks.first().change.width, 123);
}

TEST_F(Sizes, ArrangementEdits) {
    // A text has no arrangement to edit, so the call is dropped before it reaches the undo stack.
    model->editArrangement("T", QStringLiteral("spacing"), [](document::Arrangement& a) { a.spacing = 3; });
    EXPECT_TRUE(model->undoStack().isEmpty());
    // An existing arrangement is changed in place: the direction stays and the unset fill is not
    // filled in from the defaults.
    model->editArrangement("I", QStringLiteral("spacing"), [](document::Arrangement& a) { a.spacing = 3; });
    const document::Arrangement kept = *sizedLayer(*model, "I").arrangement;
    EXPECT_EQ(kept.spacing, 3);
    EXPECT_EQ(kept.arrange, document::Arrange::sideBySide);
    EXPECT_EQ(kept.fill, std::nullopt);

    // A group without an arrangement starts from the default one.
    Layer bare = tree_builders::group("E");
    bare.arrangement.reset();
    const QSharedPointer<VisualEditorModel> plain = opened({bare});
    // Here the defaults are written out, including the start fill and centred line-up. That
    // differs from a plain Arrangement{}, whose fill is unset.
    plain->editArrangement("E", std::nullopt, [](document::Arrangement& a) { a.spacing = 3; });
    const document::Arrangement made = *sizedLayer(*plain, "E").arrangement;
    EXPECT_EQ(made.arrange, document::Arrange::sideBySide);
    EXPECT_EQ(made.spacing, 3);
    EXPECT_EQ(made.fill, document::Fill::start);
    EXPECT_EQ(made.lineUp, document::LineUp::center);
    // The same key on the same group folds into the earlier spacing step, and the refused edit of
    // T left none, so one step remains.
    model->editArrangement("I", QStringLiteral("spacing"), [](document::Arrangement& a) { a.spacing = 5; });
    EXPECT_EQ(model->undoStack().size(), 1);
}

TEST_F(Sizes, FillGivesAFittingTopGroupRoom) {
    model->setPreview(drawnAt({338, 158}, {layerFrame("G", 20, 10, 100, 40)}));
    // A group that fits its children has no spare width to spread them in, so the fill also
    // switches fitting off and widens the group from 100 drawn points to 53 percent of 338, about
    // 179.
    model->setGroupFill(document::Fill::spreadOut, "G");
    const Layer group = sizedLayer(*model, "G");
    EXPECT_EQ(group.arrangement->fill, document::Fill::spreadOut);
    EXPECT_EQ(group.placement.width, 53);
    // The position is read from the drawn frame, replacing the stored 5, 5: 20 of 338 points is
    // 5.92 percent and 10 of 158 is 6.33, kept to hundredths.
    EXPECT_DOUBLE_EQ(group.placement.x, 5.92);
    EXPECT_DOUBLE_EQ(group.placement.y, 6.33);
    EXPECT_FALSE(group.fitWidth);
    EXPECT_EQ(model->message()->text, kRoom);
    // Repeated fills fold into one step.
    model->setGroupFill(document::Fill::evenly, "G");
    EXPECT_EQ(model->undoStack().size(), 1);
}

TEST_F(Sizes, FillRoomOnAnotherSizeAndInPoints) {
    model->setFamily(HTMLWidgetSize::small);
    model->setPreview(drawnAt({338, 158}, {layerFrame("G", 20, 10, 100, 40)}));
    // The room goes into the placement of the size being edited; the base placement keeps its 30
    // percent.
    model->setGroupFill(document::Fill::center, "G");
    const Layer group = sizedLayer(*model, "G");
    EXPECT_EQ(group.placement, document::Placement({5, 5, 30, 30}));
    EXPECT_EQ(group.placements.value("small").width, 53);

    VisualWidgetDocument document = documentWith(sizingTree());
    document::updateLayer("G", document.layers,
                          [](Layer& layer) { layer.sizeLooks = {SizeLook::make("wide", {"medium"}, {})}; });
    const QSharedPointer<VisualEditorModel> looking = opened(document);
    looking->setPreview(drawnAt({338, 158}, {layerFrame("G", 20, 10, 100, 40)}));
    looking->setEditingLook(editor::EditingLook{Selection::layer("G"), QStringLiteral("wide")});
    // With the look open the new width lands in the look instead, so it has to be turned from a
    // percentage into points.
    looking->setGroupFill(document::Fill::evenly, "G");
    // 53 % of 338 points.
    EXPECT_EQ(sizedLayer(*looking, "G").sizeLooks.first().change.width, 179);
    EXPECT_EQ(looking->message()->text, kRoom);
}

TEST_F(Sizes, FillWithoutRoom) {
    struct Case {
        document::Fill fill;
        QString id;
        bool room;
    };
    // Start never gives room; an inner group that neither fills nor has a width starts filling.
    const QList<Case> cases = {{document::Fill::start, "G", false}, {document::Fill::center, "I", true}};
    for (const Case& c : cases) {
        // Each case opens its own model, since a fill or message left by the case before would
        // change the outcome.
        const QSharedPointer<VisualEditorModel> filling = opened(sizingTree());
        filling->setPreview(drawnAt({338, 158}, {layerFrame("G", 20, 10, 100, 40), layerFrame("I", 30, 10, 20, 20)}));
        filling->setGroupFill(c.fill, c.id);
        EXPECT_EQ(sizedLayer(*filling, c.id).arrangement->fill, c.fill);
        // A fill without room may leave no message, so its presence is checked before the text is
        // read.
        EXPECT_EQ(filling->message().has_value() && filling->message()->text == kRoom, c.room);
        EXPECT_EQ(sizedLayer(*filling, c.id).fillWidth, c.room);
    }
    // W is a shape and has no arrangement, so a fill means nothing to it and no undo step appears.
    model->setGroupFill(document::Fill::center, "W");
    EXPECT_TRUE(model->undoStack().isEmpty());
}

TEST_F(Sizes, TypedSizesOfFreeLayers) {
    // Typed points become percent of the 338-point width, rounded to halves and held between 2 and
    // 200. So 126.074 points is 37.3 percent and gives 37.5, while 0 and -5 both end at 2 and
    // 1000, nearly 296 percent, at 200.
    const QList<std::pair<double, double>> cases = {{0, 2}, {-5, 2}, {1000, 200}, {126.074, 37.5}};
    for (const auto& [typed, percent] : cases) {
        const QSharedPointer<VisualEditorModel> sizing = opened(sizingTree());
        sizing->setLayerSize(Selection::layer("W"), typed, std::nullopt, QStringLiteral("width"));
        EXPECT_EQ(sizedLayer(*sizing, "W").placement.width, percent) << typed;
    }
    // Another size: its own placement, the note once.
    model->setFamily(HTMLWidgetSize::small);
    // 79 points is half of the 158-point height. The edit goes to the small placement only, which
    // the note explains.
    model->setLayerSize(Selection::layer("W"), std::nullopt, 79, QStringLiteral("height"));
    EXPECT_EQ(sizedLayer(*model, "W").placement, document::Placement({10, 10, 30, 20}));
    EXPECT_EQ(model->message()->text, "Moved on Small only. Match main size puts it back.");
    const qint64 noted = model->message()->id;
    // An equal id shows that the note was not raised again: W already has a placement for small by
    // now.
    model->setLayerSize(Selection::layer("W"), std::nullopt, 40, QStringLiteral("height"));
    EXPECT_EQ(model->message()->id, noted);
}

TEST_F(Sizes, TypedSizeUnderADecidingSizeLook) {
    VisualWidgetDocument document = documentWith(sizingTree());
    document::LookChange bigger;
    // The look applies to small and sets a width of its own, but it is not opened for editing in
    // this test.
    bigger.width = 90;
    document::updateLayer("W", document.layers,
                          [&](Layer& layer) { layer.sizeLooks = {SizeLook::make("wide", {"small"}, bigger)}; });
    const QSharedPointer<VisualEditorModel> decided = opened(document);
    decided->setFamily(HTMLWidgetSize::small);
    decided->setLayerSize(Selection::layer("W"), 100, std::nullopt, std::nullopt);
    // The typed width is still stored, 100 of 338 points as 29.5 percent, but the look's 90
    // decides what is shown. Without the message the edit would seem to do nothing.
    EXPECT_EQ(sizedLayer(*decided, "W").placements.value("small").width, 29.5);
    EXPECT_EQ(decided->message()->text, "Its size look decides its size on Small. Open it to change it here.");
}

TEST_F(Sizes, TypedSizesInGroups) {
    // Of the two typed sizes a text takes only the width, raised to the minimum of 4. Its height
    // stays unset.
    model->setLayerSize(Selection::layer("T"), 1.2, 80, std::nullopt);
    EXPECT_EQ(sizedLayer(*model, "T").width, 4);
    EXPECT_EQ(sizedLayer(*model, "T").height, std::nullopt);
    // A ring is sized by its width. A height alone is ignored; when both are given, the width sets
    // both sides, so 50.5 gives 51 by 51 and the 0.4 plays no part.
    model->setLayerSize(Selection::layer("N"), std::nullopt, 80, std::nullopt);
    EXPECT_EQ(sizedLayer(*model, "N").height, std::nullopt);
    model->setLayerSize(Selection::layer("N"), 50.5, 0.4, std::nullopt);
    EXPECT_EQ(sizedLayer(*model, "N").width, 51);
    EXPECT_EQ(sizedLayer(*model, "N").height, 51);
    // A group does accept a height alone, with a minimum of 2.
    model->setLayerSize(Selection::layer("I"), std::nullopt, 0.4, std::nullopt);
    EXPECT_EQ(sizedLayer(*model, "I").height, 2);
}

TEST_F(Sizes, ShownSize) {
    // Without a preview the size is worked out from the placement: 30 percent of 338 is 101.4 and
    // 20 percent of 158 is 31.6. F fits its content, so its placement says nothing and it gives 0
    // by 0; a grouped layer has no answer until it is drawn.
    EXPECT_EQ(model->shownSize(Selection::layer("W")), QSizeF(101.4, 31.6));
    EXPECT_EQ(model->shownSize(Selection::layer("F")), QSizeF(0, 0));
    EXPECT_EQ(model->shownSize(Selection::layer("T")), std::nullopt);
    EXPECT_EQ(model->shownSize(Selection::background()), std::nullopt);
    model->setPreview(drawnAt({338, 158}, {layerFrame("T", 0, 0, 30, 12), layerFrame("F", 0, 0, 50, 14)}));
    EXPECT_EQ(model->shownSize(Selection::layer("T")), QSizeF(30, 12));
    EXPECT_EQ(model->shownSize(Selection::layer("F")), QSizeF(50, 14));
}

TEST_F(Sizes, Centring) {
    // A free layer is centred by its percentages: (100 - 30) / 2 is 35.
    model->centerSelection(Selection::layer("W"), true);
    EXPECT_EQ(sizedLayer(*model, "W").placement.x, 35);
    // A fitting layer is centred by its drawn width, not its stored 20 percent: 50.7 of 338 is 15
    // percent, and (100 - 15) / 2 gives 42.5. The stored width would have given 40.
    model->setPreview(drawnAt({338, 158}, {layerFrame("F", 0, 0, 50.7, 14)}));
    model->centerSelection(Selection::layer("F"), true);
    EXPECT_EQ(sizedLayer(*model, "F").placement.x, 42.5);
    model->centerSelection(Selection::layer("W"), false);
    EXPECT_EQ(sizedLayer(*model, "W").placement.y, 40);

    // A grouped layer without an offset: no change, still the message.
    const qsizetype steps = model->undoStack().size();
    model->centerSelection(Selection::layer("T"), true);
    EXPECT_EQ(model->undoStack().size(), steps);
    EXPECT_EQ(model->message()->text, "Back in line in its group");

    using namespace tree_builders;
    Layer part = text("P");
    // Both axes are set, so the result shows that centring across clears only the horizontal
    // offset and leaves the 4 alone.
    part.offset = document::Point{3, 4};
    const QSharedPointer<VisualEditorModel> rows = opened({list("L", {part})});
    rows->centerSelection(Selection::layer("P"), true);
    EXPECT_EQ(sizedLayer(*rows, "P").offset, document::Point({0, 4}));
    EXPECT_EQ(rows->message()->text, "Back in line in your row");
}
