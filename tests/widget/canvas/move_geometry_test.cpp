// The numbers of moving: start distance, snap distance, middle snapping, drop ticks and the
// smallest resize.
#include "widget/canvas/geometry/move_geometry.h"

#include <gtest/gtest.h>

using namespace canvas;
using Drop = VisualEditorModel::Drop;

TEST(MoveGeometry, StartDistanceAndSnapDistance) {
    EXPECT_FALSE(reachesDragStart({3.9, 0}));
    EXPECT_TRUE(reachesDragStart({4.0, 0}));
    EXPECT_TRUE(reachesDragStart({2.4, 3.2}));  // length 4
    const std::pair<double, double> snaps[] = {{0.25, 10}, {0.5, 10}, {1, 5}, {2, 2.5}};
    for (const auto& [scale, distance] : snaps) EXPECT_DOUBLE_EQ(snapDistance(scale), distance) << scale;
    EXPECT_EQ(grabArea(QRectF(10, 10, 20, 20)), QRectF(0, 0, 40, 40));
}

TEST(MoveGeometry, SnapsEachAxisOnTheUnsnappedRectangle) {
    // A 20 × 20 rectangle at (10, 10) in a 200 × 100 widget; centre lines at x 100, y 50.
    struct Case {
        QPointF translation;
        double scale;
        QPointF snapped;
        bool x;
        bool y;
    };
    const Case cases[] = {
        {{75.5, 0}, 1, {80, 0}, true, false},      // centre 95.5, within 5
        {{75, 0}, 1, {75, 0}, false, false},       // exactly 5 away: strictly less is needed
        {{82, 34}, 2, {80, 34}, true, false},      // 2.5 at scale 2: x 2 away snaps, y 4 away does not
        {{80, 31}, 1, {80, 30}, true, true},
        {{60, 30}, 0.25, {60, 30}, false, true},   // x centre 80 is 20 away; y exact
    };
    const QRectF start(10, 10, 20, 20);
    for (const Case& c : cases) {
        const MiddleSnap snap = snapToMiddle(start, c.translation, {200, 100}, c.scale);
        EXPECT_EQ(snap.x, c.x) << c.translation.x();
        EXPECT_EQ(snap.y, c.y) << c.translation.y();
        EXPECT_EQ(snap.translation, c.snapped) << c.translation.x();
    }
}

TEST(MoveGeometry, DropTicksOnANewTargetOnly) {
    struct Case {
        std::optional<Drop> before;
        std::optional<Drop> now;
        bool ticks;
    };
    const Case cases[] = {
        {std::nullopt, Drop::into("G", 0), true},
        {Drop::into("G", 0), Drop::into("G", 2), false},  // the index alone does not tick
        {Drop::into("G", 0), Drop::into("H", 0), true},
        {Drop::into("G", 0), Drop::out(), true},
        {Drop::out(), Drop::out(), false},
        {Drop::out(), std::nullopt, false},
    };
    for (const Case& c : cases) EXPECT_EQ(dropTicks(c.before, c.now), c.ticks);
}

TEST(MoveGeometry, ResizeNeverBelowSixBySix) {
    EXPECT_EQ(rawResizeSize(QRectF(0, 0, 40, 30), {-100, -29}), QSizeF(6, 6));
    EXPECT_EQ(rawResizeSize(QRectF(0, 0, 40, 30), {15, 10}), QSizeF(55, 40));
}
