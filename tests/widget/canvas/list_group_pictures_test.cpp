// Pictures of the list and group marks to look at, under <build>/test-pictures/canvas/: a list
// with a row's text selected, nested groups, three picked layers, and a drag over a group.
#include "platform/appearance/system_appearance.h"
#include "tests/widget/canvas/canvas_pictures.h"
#include "tests/widget/canvas/list_scene.h"

#include <gtest/gtest.h>

using namespace list_scene;
using namespace list_canvas_fixtures;
using Selection = VisualEditorModel::Selection;

// The editor looks dark in these pictures.
class ListGroupPictures : public ::testing::Test {
protected:
    void SetUp() override { SystemAppearance::setOverrideForTesting(QStringLiteral("dark")); }
    void TearDown() override { SystemAppearance::setOverrideForTesting(std::nullopt); }
};

TEST_F(ListGroupPictures, ListWithARowTextSelected) {
    // A wide list whose row text sits towards the row's end, so a corner of the row is free.
    const auto model = listModel();
    model->setPreview(drawnPreview(20, 30, 200, 120));
    ListScene scene(model);
    scene.editor->setSelection(Selection::layer("T"));
    ASSERT_TRUE(scene.shows("canvas.rowTag"));
    ASSERT_TRUE(scene.shows("canvas.listResize"));
    ASSERT_EQ(scene.shownTags().size(), 1);
    ASSERT_TRUE(canvas_pictures::paintedCanvas(*scene.view).save(canvas_pictures::picturesDir() + QStringLiteral("/list-row-selected.png")));
}

TEST_F(ListGroupPictures, NestedGroups) {
    ListScene scene;
    scene.editor->setSelection(Selection::layer("Inner"));
    ASSERT_TRUE(scene.shows("canvas.groupTag"));
    ASSERT_TRUE(canvas_pictures::paintedCanvas(*scene.view).save(canvas_pictures::picturesDir() + QStringLiteral("/nested-groups.png")));
}

TEST_F(ListGroupPictures, ThreePickedLayers) {
    ListScene scene;
    scene.editor->setPicking({"A", "C", "T"});
    ASSERT_TRUE(scene.shows("canvas.picked.2"));
    ASSERT_TRUE(canvas_pictures::paintedCanvas(*scene.view).save(canvas_pictures::picturesDir() + QStringLiteral("/picked-layers.png")));
}

TEST_F(ListGroupPictures, DragOverAGroup) {
    ListScene scene;
    scene.editor->setSelection(Selection::layer("A"));
    scene.press({180, 125});
    scene.moveTo({200, 140});
    scene.moveTo({235, 160});
    ASSERT_TRUE(scene.shows("canvas.dropInto"));
    ASSERT_TRUE(canvas_pictures::paintedCanvas(*scene.view).save(canvas_pictures::picturesDir() + QStringLiteral("/drop-into-group.png")));
    scene.release({235, 160});
}
