/*
 * Checks three ways of finding room on a widget: the best free rectangle on a grid, the placement
 * of a new picture and the next step of a cascade. The tests are tables of inputs with their
 * expected results. Rectangles of the free-spot search use the units of the area, whereas
 * placements are percentages of the widget.
 */
#include "widget/document/tree/free_spots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace free_spots_test {

using document::findFreeSpot;
using document::nextCascadePosition;
using document::Placement;
using document::placementForPicture;

namespace {

struct SpotCase {
    const char* name;
    QList<QRectF> occupied;
    double areaWidth;
    double areaHeight;
    double wantedWidth;
    double wantedHeight;
    std::optional<QRectF> expected;
};

}  // namespace

TEST(FreeSpots, FindsTheBestFreeRectangle) {
    // With cells of 4 the empty 100 x 100 area loses two cells on each side, giving 8 to 92. A 5 x
    // 5 grid therefore leaves one cell. In the smaller-region case the left strip is 32 x 84,
    // larger but too narrow for 40, so the 44 x 32 region is taken.
    const SpotCase cases[] = {
        {"four columns are too few", {}, 19, 100, 10, 10, std::nullopt},
        {"a 5 x 5 grid leaves one cell, under 16 x 10", {}, 20, 20, 4, 4, std::nullopt},
        {"an empty area less its border", {}, 100, 100, 50, 50, QRectF(8, 8, 84, 84)},
        {"only the smaller region fits", {QRectF(40, 0, 8, 100), QRectF(48, 40, 52, 60)}, 100, 100, 40, 30,
         QRectF(48, 8, 44, 32)},
        {"nothing fits: equal usable areas keep the first", {QRectF(0, 48, 100, 4)}, 100, 100, 200, 200,
         QRectF(8, 8, 84, 40)},
        {"nothing fits: the larger usable area wins", {QRectF(0, 60, 100, 4)}, 100, 100, 200, 200,
         QRectF(8, 8, 84, 52)},
        // A rectangle ending on a cell's near edge leaves that cell free.
        {"the far edge takes no cell", {QRectF(8, 8, 8, 84)}, 100, 100, 10, 10, QRectF(16, 8, 76, 84)},
        {"a rectangle wholly outside marks nothing", {QRectF(200, 200, 50, 50)}, 100, 100, 50, 50,
         QRectF(8, 8, 84, 84)},
        {"a covered area has no spot", {QRectF(0, 0, 100, 100)}, 100, 100, 10, 10, std::nullopt},
        {"a rectangle that is not a number is skipped",
         {QRectF(std::numeric_limits<double>::quiet_NaN(), 0, 10, 10)}, 100, 100, 50, 50, QRectF(8, 8, 84, 84)},
    };
    for (const SpotCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findFreeSpot(c.occupied, c.areaWidth, c.areaHeight, c.wantedWidth, c.wantedHeight, 4), c.expected);
    }
}

TEST(FreeSpots, RefusesCellSizesOutsideTheContract) {
    // A cell size of 0 cannot divide the area into a grid, and an infinite width has no finite
    // number of cells; both give no spot.
    EXPECT_EQ(findFreeSpot({}, 100, 100, 10, 10, 0), std::nullopt);
    EXPECT_EQ(findFreeSpot({}, std::numeric_limits<double>::infinity(), 100, 10, 10, 4), std::nullopt);
}

namespace {

struct PictureCase {
    const char* name;
    std::optional<QRectF> target;
    QList<Placement> existing;
    double aspect;
    double widgetWidth;
    double widgetHeight;
    Placement expected;
};

}  // namespace

TEST(FreeSpots, PlacesPictures) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // At 4:3 in a 300 x 300 widget the picture is 150 x 112.5, so 50% by 37.5%. Centring gives y
    // 31.25, rounded to the half: 31.5.
    const Placement centred{25, 31.5, 50, 37.5};
    // A target scales the picture down but not up: 105 of 150 is 0.7, so 50% becomes 35%; at half
    // it is ignored. A second picture moves 12 and 10 units, 4% and 3.33%: 25 becomes 29, and 31.5
    // becomes 34.83, rounded to 35.
    const PictureCase cases[] = {
        {"aspect 0 counts as 4:3", std::nullopt, {}, 0, 300, 300, centred},
        {"negative aspect", std::nullopt, {}, -2, 300, 300, centred},
        {"infinite aspect", std::nullopt, {}, infinity, 300, 300, centred},
        {"aspect NaN", std::nullopt, {}, nan, 300, 300, centred},
        {"a tall picture is 60% high", std::nullopt, {}, 0.25, 300, 200, Placement{45, 20, 10, 60}},
        {"a target at 0.7 scales the picture", QRectF(0, 0, 105, 78.75), {}, 4.0 / 3, 300, 300,
         Placement{0, 0, 35, 26.5}},
        {"a target at half is ignored", QRectF(0, 0, 75, 56.25), {}, 4.0 / 3, 300, 300, centred},
        {"a large target never enlarges", QRectF(0, 0, 600, 600), {}, 4.0 / 3, 300, 300,
         Placement{75, 81.5, 50, 37.5}},
        {"the second picture steps 12 across and 10 down", std::nullopt, {centred}, 4.0 / 3, 300, 300,
         Placement{29, 35, 50, 37.5}},
        {"every clamped try collides: wrapped from lo", std::nullopt, {Placement{47.5, 60, 50, 37.5}}, 4.0 / 3, 300,
         300, Placement{7, 6, 50, 37.5}},
        {"a widget size that is not a number", std::nullopt, {}, 1, nan, nan, Placement{50, 50, 0, 0}},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(placementForPicture(c.target, c.existing, c.aspect, c.widgetWidth, c.widgetHeight), c.expected);
    }
}

TEST(FreeSpots, CascadesAlongOneAxis) {
    struct Case {
        double position, step, size, margin, expected;
    };
    // A step that would pass the far limit goes back instead: 90 + 5 is over 100 - 10 - 4 = 86, so
    // 85. Results have two decimals, as 36.6663 becomes 36.67.
    const Case cases[] = {
        {90, 5, 10, 4, 85},
        {10, 5, 10, 4, 15},
        {0, 5, 10, 4, 5},
        {1, 0, 10, 4, 4},      // pulled up to the margin
        {10, 5, 120, 4, 0},    // larger than the axis, with a margin
        {10, 5, 120, 0, 0},
        {33.333, 3.3333, 20, 2, 36.67},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_DOUBLE_EQ(nextCascadePosition(c.position, c.step, c.size, c.margin), c.expected);
    }
    // NaN falls back to 0, without even the margin.
    EXPECT_EQ(nextCascadePosition(std::numeric_limits<double>::quiet_NaN(), 5, 10, 4), 0);
}

}  // namespace free_spots_test
