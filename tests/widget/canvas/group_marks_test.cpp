// Which group marks a selection gets: a group's drawn children, the drawn group around the
// selected layer, and whether and where that group's tag goes.
#include "tests/widget/canvas/list_canvas_fixtures.h"
#include "widget/canvas/geometry/group_marks.h"

#include <gtest/gtest.h>

using namespace canvas;
using namespace list_canvas_fixtures;

namespace {

using Selection = VisualEditorModel::Selection;

const PictureRooms kGroupRooms{50, 50, 50, 50};

}  // namespace

TEST(GroupMarks, ASelectedGroupOutlinesItsShownDrawnChildren) {
    const auto model = listModel();
    selectLayer(*model, "Outer");
    const auto marks = groupMarks(*model, std::nullopt, std::nullopt, 1, kGroupRooms);
    ASSERT_TRUE(marks);
    // The hidden child and the one the preview did not draw are left out.
    EXPECT_EQ(marks->children, (QList<ChildFrame>{{"A", {160, 110, 40, 30}}, {"Inner", {210, 120, 50, 50}}}));
    // A top-level group sits in no group.
    EXPECT_FALSE(marks->group);
    EXPECT_FALSE(marks->place);
}

TEST(GroupMarks, ALayerInAGroupGetsTheGroupOutlineAndTag) {
    const auto model = listModel();
    selectLayer(*model, "A");
    const auto marks = groupMarks(*model, std::nullopt, std::nullopt, 1, kGroupRooms);
    ASSERT_TRUE(marks);
    EXPECT_TRUE(marks->children.isEmpty());
    ASSERT_TRUE(marks->group);
    EXPECT_EQ(marks->group->layer.id, "Outer");
    EXPECT_EQ(marks->outline, QRectF(145, 95, 130, 90));
    // Both top corners lie within 9 points of the selection's corner dots.
    EXPECT_EQ(marks->place, TagPlace::bottomLeading);
    EXPECT_EQ(groupMarks(*model, std::nullopt, std::nullopt, 2, kGroupRooms)->outline, QRectF(295, 195, 250, 170));

    selectLayer(*model, "C");
    const auto inner = groupMarks(*model, std::nullopt, std::nullopt, 1, kGroupRooms);
    ASSERT_TRUE(inner && inner->group);
    EXPECT_EQ(inner->group->layer.id, "Inner");
    EXPECT_TRUE(inner->place);
}

TEST(GroupMarks, NoTagForRowsAndListsAndNoMarksWhileMoving) {
    document::Layer group = layerOf(LayerKind::group, "G");
    group.children = {listLayer()};
    const auto model = VisualEditorModel::initHeadless(documentWith({group}));
    Renderer::Preview preview = drawnPreview();
    preview.layerFrames.append(preview_fixtures::layerFrame("G", 0, 0, 120, 80));
    model->setPreview(preview);
    // The list inside a group: outlined group, no tag; a layer of its rows: no tag either.
    for (const QString& id : {QStringLiteral("L"), QStringLiteral("T")}) {
        SCOPED_TRACE(id.toStdString());
        selectLayer(*model, id);
        const auto marks = groupMarks(*model, std::nullopt, std::nullopt, 1, kGroupRooms);
        ASSERT_TRUE(marks);
        EXPECT_FALSE(marks->place);
    }
    selectLayer(*model, "L");
    EXPECT_EQ(groupMarks(*model, std::nullopt, std::nullopt, 1, kGroupRooms)->group->layer.id, "G");

    const auto drawn = listModel();
    selectLayer(*drawn, "A");
    Drag drag;
    drag.selection = Selection::layer("A");
    EXPECT_FALSE(groupMarks(*drawn, drag, std::nullopt, 1, kGroupRooms));
    EXPECT_FALSE(groupMarks(*drawn, std::nullopt, Settled{Selection::layer("A"), {}, {}, {}, 1}, 1, kGroupRooms));
    drawn->setSelection(Selection::element("#e"));
    EXPECT_FALSE(groupMarks(*drawn, std::nullopt, std::nullopt, 1, kGroupRooms));
}
