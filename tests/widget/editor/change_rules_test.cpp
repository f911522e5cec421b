// The normalising changes: half-point offsets with (0, 0) as none, whole-point sizes with their
// minimums, and putting a nested layer back in line on one axis.
#include "widget/editor/model/change_rules.h"

#include "widget/document/model/visual_widget_document.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using document::Point;
using namespace editor;

namespace {
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
}

TEST(ChangeRules, NudgesRoundToHalfPointsAndDropAZeroOffset) {
    const struct {
        std::optional<Point> offset;
        double dx;
        double dy;
        std::optional<Point> expected;
    } cases[] = {
        {std::nullopt, 0.3, 0, Point{0.5, 0}},
        {std::nullopt, 0.2, 0.2, std::nullopt},
        {Point{1.5, 0}, -1.5, 0, std::nullopt},
        {Point{0.5, 0.5}, 0.1, 0.1, Point{0.5, 0.5}},
        {Point{1, 0}, 0.3, 0, Point{1.5, 0}},
        {std::nullopt, -0.75, 0, Point{-1, 0}},
        {std::nullopt, 0.25, -0.25, Point{0.5, -0.5}},
    };
    for (const auto& c : cases) {
        document::Layer layer;
        layer.offset = c.offset;
        layerNudgeChange(c.dx, c.dy)(layer);
        EXPECT_EQ(layer.offset, c.expected) << c.dx << "," << c.dy;

        document::ElementEdit edit;
        edit.offset = c.offset;
        elementNudgeChange(c.dx, c.dy)(edit);
        EXPECT_EQ(edit.offset, c.expected);
    }
}

TEST(ChangeRules, SizesAreWholePointsAboveTheirMinimums) {
    const struct {
        double given;
        double layerWidth;
        double layerHeight;
        double elementSide;
    } cases[] = {
        {3.4, 4, 3, 4}, {10.5, 11, 11, 11}, {1.2, 4, 2, 4}, {-7, 4, 2, 4}, {notANumber, 4, 2, 4}, {2.5, 4, 3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        document::Layer layer;
        layer.fitWidth = true;
        layer.fitHeight = true;
        layerSizeChange(c.given, c.given)(layer);
        EXPECT_EQ(layer.width, c.layerWidth);
        EXPECT_EQ(layer.height, c.layerHeight);
        EXPECT_FALSE(layer.fitWidth);
        EXPECT_FALSE(layer.fitHeight);

        document::ElementEdit edit;
        elementSizeChange(c.given, c.given)(edit);
        EXPECT_EQ(edit.width, c.elementSide);
        EXPECT_EQ(edit.height, c.elementSide);
    }
}

TEST(ChangeRules, OneDimensionLeavesTheOtherAndItsFitAlone) {
    document::Layer layer;
    layer.fitWidth = true;
    layer.width = 30;
    layerSizeChange(std::nullopt, 12.4)(layer);
    EXPECT_TRUE(layer.fitWidth);
    EXPECT_EQ(layer.width, 30);
    EXPECT_EQ(layer.height, 12);
}

TEST(ChangeRules, BackInLineDropsOneAxisAndKeepsTheOtherUnrounded) {
    const struct {
        std::optional<Point> offset;
        bool horizontal;
        std::optional<Point> expected;
    } cases[] = {
        {Point{12, 7}, true, Point{0, 7}},
        {Point{12, 0}, true, std::nullopt},
        {Point{12, 7}, false, Point{12, 0}},
        {Point{0, 7}, false, std::nullopt},
        {Point{3, 0.3}, true, Point{0, 0.3}},
        {std::nullopt, true, std::nullopt},
    };
    for (const auto& c : cases) {
        document::Layer layer;
        layer.offset = c.offset;
        backInLineChange(c.horizontal)(layer);
        EXPECT_EQ(layer.offset, c.expected);
    }
}

TEST(ChangeRules, AssignmentsStoreTheCapturedValueWhole) {
    document::Layer layer;
    layer.binding = document::DataBinding{QStringLiteral("health.stepCount")};
    layerBindingChange(std::nullopt)(layer);
    EXPECT_FALSE(layer.binding);

    layerStyleChange([](document::Style& style) { style.size = 18; })(layer);
    EXPECT_EQ(layer.style.size, 18);

    VisualWidgetDocument target = VisualWidgetDocument::makeEmpty();
    const VisualWidgetDocument made = VisualWidgetDocument::makeNew();
    documentSwapChange(made)(target);
    EXPECT_EQ(target, made);
}
