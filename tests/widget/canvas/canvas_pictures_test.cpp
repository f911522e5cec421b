// Pictures of the canvas to look at, under <build>/test-pictures/canvas/: a selected group with
// its name tag, the guides and the status line; and a piece in mid-move, snapped to the middle.
#include "platform/appearance/system_appearance.h"
#include "tests/widget/canvas/canvas_pictures.h"
#include "tests/widget/canvas/canvas_fixtures.h"

#include <gtest/gtest.h>

using namespace canvas_fixtures;
using Selection = VisualEditorModel::Selection;

namespace {

// A top-level group "Weather" with two texts, and two texts beside it.
std::unique_ptr<CanvasScene> weatherScene() {
    document::Layer group = placed(document::LayerKind::group, "G", document::Placement{10, 15, 45, 70});
    group.name = QStringLiteral("Weather");
    group.children = {layerOf(document::LayerKind::text, "G1"), layerOf(document::LayerKind::text, "G2")};
    auto scene = std::make_unique<CanvasScene>(QList<Placed>{{group, QRectF(20, 15, 90, 70)}, placedText("T", 125, 20, 60, 18),
                       placedText("U", 125, 48, 45, 30)});
    scene->draw({frameOf("G", {20, 15, 90, 70}), frameOf("G1", {28, 22, 74, 24}), frameOf("G2", {28, 52, 50, 24}),
                frameOf("T", {125, 20, 60, 18}), frameOf("U", {125, 48, 45, 30})});
    return scene;
}

}  // namespace

// The editor looks dark in these pictures.
class CanvasPictures : public ::testing::Test {
protected:
    void SetUp() override { SystemAppearance::setOverrideForTesting(QStringLiteral("dark")); }
    void TearDown() override { SystemAppearance::setOverrideForTesting(std::nullopt); }
};

TEST_F(CanvasPictures, SelectedGroupWithTagGuidesAndStatusLine) {
    const auto made = weatherScene();
    CanvasScene& scene = *made;
    scene.editor->setShowGuides(true);
    scene.editor->select(Selection::layer("G"), true);
    const QImage image = canvas_pictures::paintedCanvas(*scene.view);
    ASSERT_TRUE(image.save(canvas_pictures::picturesDir() + QStringLiteral("/selected-group.png")));
}

TEST_F(CanvasPictures, PieceInMidMoveSnappedToTheMiddle) {
    const auto made = weatherScene();
    CanvasScene& scene = *made;
    scene.editor->select(Selection::layer("U"), true);
    // U's centre (147.5, 63) goes to x 100 on the vertical centre line: 47.5 points left.
    scene.pressAndMove({147, 60}, QPointF(-95, 0));
    ASSERT_TRUE(scene.view->drag());
    EXPECT_TRUE(scene.view->drag()->snapX);
    const QImage image = canvas_pictures::paintedCanvas(*scene.view);
    ASSERT_TRUE(image.save(canvas_pictures::picturesDir() + QStringLiteral("/mid-move.png")));
    scene.release({99, 60});
}
