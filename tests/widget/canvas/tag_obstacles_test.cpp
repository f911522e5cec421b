// What a name tag keeps clear of: drawn layers and elements, the handle points, and the fixed
// row tag's overlap test.
#include "tests/widget/editor/editor_fixtures.h"
#include "tests/widget/editor/preview_fixtures.h"
#include "widget/canvas/geometry/tag_obstacles.h"
#include "widget/editor/visual_editor_model.h"

#include <gtest/gtest.h>

using namespace canvas;
using namespace preview_fixtures;
using document::Layer;
using document::LayerKind;

namespace {

QSharedPointer<VisualEditorModel> drawnModel() {
    Layer hidden = layerOf(LayerKind::text, "H");
    hidden.hidden = true;
    Layer group = layerOf(LayerKind::group, "G");
    group.children = {layerOf(LayerKind::text, "A")};
    const auto model = VisualEditorModel::initHeadless(
        documentWith({group, hidden, layerOf(LayerKind::text, "B"), layerOf(LayerKind::list, "L")}));
    auto b = layerFrame("B", 100, 10, 50, 20);
    b.content = HTMLWidgetRenderer::ListFrame::Box{110, 12, 20, 10};
    auto hiddenElement = pageElement("#x", 0, 0, 0, 9, 9);
    hiddenElement.hidden = true;
    auto groupElement = pageElement("#g", 0, 0, 0, 99, 99);
    groupElement.kind = HTMLWidgetRenderer::EditableElement::Kind::group;
    model->setPreview(drawnAt({200, 100},
                              {layerFrame("G", 0, 0, 60, 60), layerFrame("A", 5, 5, 20, 10), layerFrame("H", 1, 1, 1, 1),
                               b, layerFrame("L", 0, 70, 80, 20), layerFrame("gone", 3, 3, 3, 3)},
                              {pageElement("#e", 0, 150, 50, 10, 10), hiddenElement, groupElement}));
    return model;
}

}  // namespace

TEST(TagObstacles, ShownLayersAndElementsCutToContent) {
    const auto model = drawnModel();
    EXPECT_EQ(tagObstacles(*model, {}, 1),
              (QList<QRectF>{{150, 50, 10, 10}, {5, 5, 20, 10}, {110, 12, 20, 10}, {0, 70, 80, 20}}));
    EXPECT_EQ(tagObstacles(*model, {"L", "A"}, 2), (QList<QRectF>{{300, 100, 20, 20}, {220, 24, 40, 20}}));
    EXPECT_TRUE(tagObstacles(*VisualEditorModel::initHeadless(documentWith({})), {}, 1).isEmpty());
}

TEST(TagObstacles, HandlePointsAreTheListHandleThenTheOutlineCorners) {
    EXPECT_TRUE(handlePoints(std::nullopt, QPointF(1, 1), 1).isEmpty());
    EXPECT_EQ(handlePoints(QRectF(10, 20, 100, 60), std::nullopt, 1),
              (QList<QPointF>{{7, 17}, {113, 17}, {7, 83}, {113, 83}}));
    EXPECT_EQ(handlePoints(QRectF(10, 20, 100, 60), QPointF(50, 90), 1).first(), QPointF(50, 90));
}

TEST(TagObstacles, RowTagOverlapCountsGroupsAndLeavesOutTheList) {
    const auto model = drawnModel();
    // A 10-character title at s = 2: the tag is 34.5 × 4.5 widget points, 4 right of the row's
    // left edge and 4.5 above its top.
    const QString title = QStringLiteral("0123456789");
    // Over the list only: left out, so nothing is covered.
    EXPECT_FALSE(rowTagCollides(*model, title, QStringLiteral("L"), QRectF(0, 90, 80, 5), 2));
    EXPECT_TRUE(rowTagCollides(*model, title, std::nullopt, QRectF(0, 90, 80, 5), 2));
    // The group counts here.
    EXPECT_TRUE(rowTagCollides(*model, title, QStringLiteral("L"), QRectF(26, 64, 10, 5), 2));
    // The tag's right edge, 71.4 + 4 + 34.5, stops short of B's content box at x 110.
    EXPECT_FALSE(rowTagCollides(*model, title, QStringLiteral("L"), QRectF(71.4, 16, 10, 5), 2));
    EXPECT_TRUE(rowTagCollides(*model, title, QStringLiteral("L"), QRectF(71.6, 16, 10, 5), 2));
}
