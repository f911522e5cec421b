// Grouping the picked layers: the new group in their place as one undo entry, the arrangement
// tab, its selection and message; the padding on a page; and the two notices of a refusal.
#include "tests/widget/document/tree/layer_tree_builders.h"
#include "tests/widget/editor/preview_fixtures.h"
#include "tests/widget/editor/transaction_fixtures.h"

#include <gtest/gtest.h>

using editor::Selection;
using namespace preview_fixtures;
using tree_builders::outline;

namespace {

// The two notices are compared in full. They are read from notice(), apart from message(), which
// reports what a successful edit did.
const QString kNotDrawn =
    QStringLiteral("The selected layers haven’t finished drawing. Try grouping them again in a moment.");
const QString kTooDeep = QStringLiteral("These groups are nested too deeply. Move them into a group further out.");

// Each layer gets a box of 10 by 10 percent, which the drawn frames of the preview rely on.
document::Layer at(document::Layer layer, double x, double y) {
    layer.placement = {x, y, 10, 10};
    return layer;
}

// C sits inside G so that a pick of A and C has two different parents.
QList<document::Layer> groupingTree() {
    using namespace tree_builders;
    return {at(text("A"), 10, 20), at(text("B"), 40, 20), group("G", {text("C")}), at(text("X"), 70, 20)};
}

// The frames of A, B and X are their placements in points on a 338 by 158 canvas: A at 10, 20
// percent lies at 33.8, 31.6. Change a placement above and its frame has to follow.
Renderer::Preview groupingPreview() {
    return drawnAt({338, 158}, {layerFrame("A", 33.8, 31.6, 33.8, 15.8), layerFrame("B", 135.2, 31.6, 33.8, 15.8),
                                layerFrame("G", 0, 100, 50, 50), layerFrame("C", 0, 100, 50, 50),
                                layerFrame("X", 236.6, 31.6, 33.8, 15.8)});
}

class Grouping : public EditingModel {
protected:
    QSharedPointer<VisualEditorModel> model = opened(groupingTree());
};

}  // namespace

TEST_F(Grouping, PickedLayersBecomeOneGroupInOneStep) {
    // One layer is enough for a group, and the message then uses the singular. The second case
    // picks in another order than the tree's.
    const QList<std::pair<QStringList, QString>> cases = {
        {{"A"}, "Grouped 1 thing: now arrange them"},
        {{"B", "A", "X"}, "Grouped 3 things: now arrange them"},
    };
    for (const auto& [ids, message] : cases) {
        const QSharedPointer<VisualEditorModel> grouping = opened(groupingTree());
        // Grouping needs the drawn frames, so the preview has to be set first; without it the pick
        // is refused.
        grouping->setPreview(groupingPreview());
        const std::optional<QString> id = grouping->groupPicked(ids);
        // Stops the test on a refusal, because the id is dereferenced in the next step.
        ASSERT_TRUE(id) << qPrintable(ids.join(','));
        const document::Layer group = *document::layerWithID(*id, grouping->document().layers);
        EXPECT_EQ(group.children.size(), ids.size());
        EXPECT_EQ(grouping->message()->text, message);
        EXPECT_EQ(grouping->selection(), Selection::layer(*id));
        EXPECT_EQ(grouping->inspectorTab(), InspectorTab::arrangement);
        EXPECT_EQ(grouping->undoStack().size(), 1);
        EXPECT_EQ(group.style.padding, 4);
        // A single undo has to bring back the whole tree, so the new group, the moved layers and
        // the padding must share one step.
        grouping->undo();
        EXPECT_EQ(outline(grouping->document()), outline(documentWith(groupingTree())));
    }
}

TEST_F(Grouping, RefusalsChangeNothing) {
    // Different parents: nothing shown.
    model->setPreview(groupingPreview());
    // The preview is set, so missing frames cannot be the reason for this refusal.
    EXPECT_EQ(model->groupPicked({"A", "C"}), std::nullopt);
    EXPECT_EQ(model->notice(), std::nullopt);
    EXPECT_EQ(model->message(), std::nullopt);

    const QSharedPointer<VisualEditorModel> undrawn = opened(groupingTree());
    EXPECT_EQ(undrawn->groupPicked({"A", "B"}), std::nullopt);
    EXPECT_EQ(undrawn->notice(), kNotDrawn);

    // The first pick under 30 groups, the deepest pick two levels deep: 30 + 1 + 2 = 33.
    using namespace tree_builders;
    const QSharedPointer<VisualEditorModel> deep =
        opened({nestedGroups(30, {group("P", {group("Q", {text("R")})}), text("S")})});
    // Only the picked layers have frames here. That gets the pick past the drawing check, so the
    // refusal comes from the depth.
    deep->setPreview(drawnAt({338, 158}, {layerFrame("P", 0, 0, 10, 10), layerFrame("S", 20, 0, 10, 10)}));
    EXPECT_EQ(deep->groupPicked({"P", "S"}), std::nullopt);
    EXPECT_EQ(deep->notice(), kTooDeep);
    EXPECT_TRUE(deep->undoStack().isEmpty());
}

TEST_F(Grouping, PaddingMovesPlacementsInHundredths) {
    document::Layer layer = at(tree_builders::group("N"), 10, 20);
    layer.placements.insert("medium", {10, 20, 30, 40});
    layer.placements.insert("small", {10, 20, 30, 40});
    // Padding pushes the children inwards, so the group moves out by the same 4 points: 4 of 338
    // is 1.18 percent, 10 becoming 8.82, and 4 of 158 is 2.53, 20 becoming 17.47. The small
    // placement belongs to a size not being edited and stays.
    model->padGroup(layer, 4, {338, 158}, {100, 100});
    EXPECT_EQ(layer.style.padding, 4);
    EXPECT_DOUBLE_EQ(layer.placement.x, 8.82);
    EXPECT_DOUBLE_EQ(layer.placement.y, 17.47);
    EXPECT_EQ(layer.placement.width, 10);
    EXPECT_DOUBLE_EQ(layer.placements["medium"].x, 8.82);
    EXPECT_EQ(layer.placements["small"], document::Placement({10, 20, 30, 40}));

    // Editing another size: the main placement moves in the main size's container.
    model->setFamily(HTMLWidgetSize::small);
    document::Layer other = at(tree_builders::group("N"), 10, 20);
    // The last argument is now the one that counts for the main placement: 4 of 400 is 1 percent
    // and 4 of 200 is 2, giving 9 and 18.
    model->padGroup(other, 4, {158, 158}, {400, 200});
    EXPECT_DOUBLE_EQ(other.placement.x, 9);
    EXPECT_DOUBLE_EQ(other.placement.y, 18);
}
