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
// Comparisons with NaN are false, so a plain limit check can let it through; the size changes have
// to turn it into the minimum.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
}

TEST(ChangeRules, NudgesRoundToHalfPointsAndDropAZeroOffset) {
    // The sum is rounded, not the step: 1 plus 0.3 is 1.3 and becomes 1.5, while 0.5 plus 0.1
    // falls back to 0.5. A tie goes away from zero, so -0.75 becomes -1. From no offset, 0.2
    // rounds to 0 on both axes and is stored as no offset.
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

TEST(ChangeRules, PlacementNudgesKeepTheLayerOnItsPageAndRoundToHalfPercents) {
    using document::Placement;
    // A page of 200 by 100 points: 2 points are 1 percent across, 1 point 1 percent down.
    const QSizeF page(200, 100);
    // Steps are in points, placements in percent. -1000 points is -500 percent and stops at -20,
    // half the width of 40, or at 0 for a group. For a width of 40.5 the bound is -20.25, which
    // then rounds to -20.5, so a stored value can lie a quarter past its bound.
    const struct {
        const char* name;
        bool group;
        Placement placement;
        // The drawn frame, in points, replaces a group's placement as the start and as the size
        // for the bound. Drawn at 100 and 80 wide on a page of 200, the group starts at 50 percent
        // and may go to 60. Drawn 240 wide it is 120 percent, and the negative bound gives way to
        // 0. The stored width and height stay.
        std::optional<QRectF> drawn;
        double dx;
        double dy;
        Placement expected;
    } cases[] = {
        {"half a layer may leave on the left", false, {0, 10, 40, 20}, std::nullopt, -1000, 0, {-20, 10, 40, 20}},
        {"a group stays inside", true, {0, 10, 40, 20}, std::nullopt, -1000, 0, {0, 10, 40, 20}},
        {"a group wider than its page stays at 0", true, {0, 10, 40, 20}, QRectF(0, 10, 240, 20), 20, 0,
         {0, 10, 40, 20}},
        {"stops at 100 minus half its width", false, {75, 10, 40, 20}, std::nullopt, 40, 0, {80, 10, 40, 20}},
        {"a drawn group stops at 100 minus its drawn width", true, {50, 10, 30, 20}, QRectF(100, 10, 80, 20), 40, 0,
         {60, 10, 30, 20}},
        {"10.2 and 0.1 make 10.5", false, {10.2, 10, 40, 20}, std::nullopt, 0.2, 0, {10.5, 10, 40, 20}},
        {"12.26 rounds up", false, {12, 10, 40, 20}, std::nullopt, 0.52, 0, {12.5, 10, 40, 20}},
        {"12.24 rounds down", false, {12, 10, 40, 20}, std::nullopt, 0.48, 0, {12, 10, 40, 20}},
        {"-0.25 rounds away from zero", false, {0, 10, 40, 20}, std::nullopt, -0.5, 0, {-0.5, 10, 40, 20}},
        {"the bound comes before the rounding", false, {0, 10, 40.5, 20}, std::nullopt, -1000, 0,
         {-20.5, 10, 40.5, 20}},
        {"down to 100 minus half its height", false, {10, 90, 40, 18}, std::nullopt, 0, 50, {10, 91, 40, 18}},
        {"a drawn group starts where it is drawn", true, {0, 0, 30, 20}, QRectF(20, 30, 60, 20), 2, 1,
         {11, 31, 30, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        document::Layer layer;
        layer.placement = c.placement;
        // Both sizes are medium, so each case works on `placement` itself. Only the group change
        // takes the drawn frame.
        const document::LayerChange change =
            c.group ? groupPlacementNudgeChange(QStringLiteral("medium"), QStringLiteral("medium"), c.dx, c.dy, page,
                                                c.drawn)
                    : placementNudgeChange(QStringLiteral("medium"), QStringLiteral("medium"), c.dx, c.dy, page);
        change(layer);
        EXPECT_EQ(layer.placement, c.expected)
            << layer.placement.x << "," << layer.placement.y << "," << layer.placement.width << ","
            << layer.placement.height;
    }
}

TEST(ChangeRules, PlacementNudgesStoreOnTheSizeBeingEdited) {
    using document::Placement;
    // On this page 4 points across and 2 down are 2 percent each, so a result tells which
    // placement the move started from: 12 from 10, 52 from 50, 32 from 30.
    const QSizeF page(200, 100);
    document::Layer layer;
    layer.placement = {10, 10, 40, 20};
    layer.placements.insert(QStringLiteral("large"), Placement{50, 50, 20, 20});
    layer.placements.insert(QStringLiteral("medium"), Placement{30, 30, 40, 20});

    // Off the main size the size's own placement is made from `placement`, which stays.
    document::Layer onSmall = layer;
    placementNudgeChange(QStringLiteral("small"), QStringLiteral("medium"), 4, 2, page)(onSmall);
    EXPECT_EQ(onSmall.placement, layer.placement);
    EXPECT_EQ(onSmall.placements.value(QStringLiteral("small")), (Placement{12, 12, 40, 20}));

    // An own placement is where the move starts.
    document::Layer onLarge = layer;
    groupPlacementNudgeChange(QStringLiteral("large"), QStringLiteral("medium"), 4, 2, page, std::nullopt)(onLarge);
    EXPECT_EQ(onLarge.placements.value(QStringLiteral("large")), (Placement{52, 52, 20, 20}));

    // On the main size `placement` takes the move and the main size's own placement goes.
    document::Layer onMain = layer;
    // The move starts from medium's own placement at 30, not from `placement` at 10, so the layer
    // does not jump to the older position when the two are merged into one.
    placementNudgeChange(QStringLiteral("medium"), QStringLiteral("medium"), 4, 2, page)(onMain);
    EXPECT_EQ(onMain.placement, (Placement{32, 32, 40, 20}));
    EXPECT_EQ(onMain.placements.keys(), QStringList{QStringLiteral("large")});
}

TEST(ChangeRules, SizesAreWholePointsAboveTheirMinimums) {
    // A size is rounded to a whole point and held at its minimum: 4 for a layer's width, 2 for its
    // height, 4 for either side of an element. So 3.4 becomes 3, which will do as a height but is
    // raised to 4 as a width.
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
        // Both fits start on, so that the checks below show an explicit size turning them off.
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
    // A missing width means hands off: it is not read as 0 and raised to the minimum.
    layerSizeChange(std::nullopt, 12.4)(layer);
    EXPECT_TRUE(layer.fitWidth);
    EXPECT_EQ(layer.width, 30);
    EXPECT_EQ(layer.height, 12);
}

TEST(ChangeRules, BackInLineDropsOneAxisAndKeepsTheOtherUnrounded) {
    // True drops x, false drops y. What is left is not rounded, so 0.3 stays 0.3 where a nudge
    // would make it 0.5. When the remaining axis is 0, as in (12, 0) put back horizontally, the
    // offset becomes none and not (0, 0).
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
    // Here an empty value clears the binding, unlike in layerSizeChange, where it leaves the
    // dimension alone.
    layerBindingChange(std::nullopt)(layer);
    EXPECT_FALSE(layer.binding);

    // The style change takes a function that edits the layer's style in place, so a caller can set
    // one property without supplying a whole style.
    layerStyleChange([](document::Style& style) { style.size = 18; })(layer);
    EXPECT_EQ(layer.style.size, 18);

    VisualWidgetDocument target = VisualWidgetDocument::makeEmpty();
    const VisualWidgetDocument made = VisualWidgetDocument::makeNew();
    documentSwapChange(made)(target);
    EXPECT_EQ(target, made);
}
