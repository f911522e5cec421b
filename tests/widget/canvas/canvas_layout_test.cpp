// Where the picture sits: fit factor, scale, lift, rooms and corner radius.
#include "widget/canvas/geometry/canvas_layout.h"

#include <gtest/gtest.h>

#include <limits>

using namespace canvas;

TEST(CanvasLayout, FitFactor) {
    struct Case {
        QSizeF area;
        double footer;
        QSizeF points;
        double upscale;
        double fit;
    };
    const Case cases[] = {
        {{800, 600}, 0, {338, 158}, 1.0, 1.0},
        {{800, 600}, 0, {338, 158}, 1.4, 1.4},
        {{300, 300}, 0, {338, 158}, 1.4, 276.0 / 338},
        {{300, 300}, 0, {1380, 600}, 1.0, 0.3},  // a fit of 0.2 is raised to 0.3
        {{800, 600}, 0, {700, 200}, 1.4, 1.0},   // 0.62 × 1.1 is below 1
        {{800, 300}, 32, {338, 158}, 1.4, 1.0},  // 234 / 158 × 0.62 < 1
    };
    for (const Case& c : cases)
        EXPECT_NEAR(fitFactor(c.area, c.footer, c.points, c.upscale), c.fit, 1e-9) << c.points.width();
}

TEST(CanvasLayout, LiftRoomsAndRadius) {
    const std::optional<CanvasLayout> plain = canvasLayout({800, 600}, 0, 1.0, {338, 158}, 1.0, {});
    ASSERT_TRUE(plain);
    EXPECT_DOUBLE_EQ(plain->lift, 8);
    EXPECT_DOUBLE_EQ(plain->scale, 1);
    // The height left over is 442, so 221 on each side. The lift of 8 goes from above to below,
    // where another 30 is held back: 213 above and 199 below.
    EXPECT_DOUBLE_EQ(plain->roomAbove, (600 - 158) * 0.5 - 8);
    EXPECT_DOUBLE_EQ(plain->roomLeft, (800 - 338) * 0.5);
    EXPECT_DOUBLE_EQ(plain->roomBelow, (600 - 158) * 0.5 + 8 - 30);
    EXPECT_DOUBLE_EQ(plain->roomRight, (800 - 338) * 0.5);
    EXPECT_DOUBLE_EQ(plain->radius, 22);  // min(22.12, 22)
    EXPECT_EQ(plain->origin, QPointF(plain->roomLeft, plain->roomAbove));

    const std::optional<CanvasLayout> footed = canvasLayout({800, 600}, 32, 1.0, {100, 100}, 2.0, {30, -10});
    ASSERT_TRUE(footed);
    // The lift is 8 plus half the footer of 32.
    EXPECT_DOUBLE_EQ(footed->lift, 24);
    EXPECT_DOUBLE_EQ(footed->scale, 2);
    EXPECT_DOUBLE_EQ(footed->radius, 28);  // 14 widget points at scale 2
    // The pan is not scaled. Its -10 takes 10 from the room above and gives it to the room below:
    // 166 and 172.
    EXPECT_DOUBLE_EQ(footed->roomAbove, (600 - 200) * 0.5 - 24 - 10);
    EXPECT_DOUBLE_EQ(footed->roomLeft, (800 - 200) * 0.5 + 30);
    EXPECT_DOUBLE_EQ(footed->roomBelow, (600 - 200) * 0.5 + 24 + 10 - 30 - 32);
    EXPECT_DOUBLE_EQ(footed->roomRight, (800 - 200) * 0.5 - 30);
    EXPECT_EQ(footed->toArea(QRectF(10, 20, 5, 5)), QRectF(footed->origin + QPointF(20, 40), QSizeF(10, 10)));
}

TEST(CanvasLayout, UnusableSizesGiveNoLayout) {
    // NaN compares false with everything, so a check for sizes of zero or less would let it
    // through; it has to be caught on its own.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QSizeF points[] = {{0, 100}, {100, -1}, {nan, 100}, {100, inf}};
    for (const QSizeF& size : points) EXPECT_FALSE(canvasLayout({800, 600}, 0, 1.0, size, 1.0, {})) << size.width();
    EXPECT_FALSE(canvasLayout({inf, 600}, 0, 1.0, {100, 100}, 1.0, {}));
    EXPECT_FALSE(canvasLayout({800, 600}, 0, 1.0, {100, 100}, nan, {}));
    EXPECT_FALSE(canvasLayout({800, 600}, 0, 1.0, {100, 100}, 1.0, {nan, 0}));
}
