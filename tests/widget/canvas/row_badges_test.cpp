// Where a row's number badge goes: outside the picture next to the row, else inside the row's
// empty space, else nowhere.
#include "widget/canvas/geometry/row_badges.h"

#include <gtest/gtest.h>

using namespace canvas;

namespace {

// Rooms are in the order above, left, below, right. The expected badge is its centre and its size,
// in scaled points, and no value means the row goes without one.
struct Case {
    const char* name;
    bool horizontal;
    QRectF row;
    QList<QRectF> parts;
    PictureRooms rooms;
    double scale;
    std::optional<RowBadge> badge;
};

}  // namespace

// Outside, a badge takes the room less 4 points, from 9 up to 15, and starts 2 points off the
// picture: 13 below gives 9 centred at 102 + 4.5 = 106.5. Inside it stops at 11 and keeps 2 points
// from the edge: a row ending at 20 has its centre at 20 - 2 - 5.5 = 12.5.
TEST(RowBadges, PlacedOutsideThenInsideThenNowhere) {
    const QSizeF widget(200, 100);
    const QRectF row(10, 0, 40, 50);
    const Case cases[] = {
        {"13 below gives 9", true, row, {}, {0, 0, 13, 0}, 1, RowBadge{{30, 106.5}, 9}},
        {"12.9 below falls to above", true, row, {}, {13, 0, 12.9, 0}, 1, RowBadge{{30, -6.5}, 9}},
        {"100 below gives 15", true, row, {}, {0, 0, 100, 0}, 1, RowBadge{{30, 109.5}, 15}},
        {"inside at the bottom, never above 11", true, {10, 0, 40, 20}, {}, {0, 0, 12.9, 0}, 1,
         RowBadge{{30, 12.5}, 11}},
        {"inside at the bottom at zoom 2", true, {10, 0, 40, 20}, {}, {}, 2, RowBadge{{60, 32.5}, 11}},
        {"inside at the top over low parts", true, {10, 0, 40, 40}, {{10, 20, 40, 20}}, {}, 1,
         RowBadge{{30, 7.5}, 11}},
        {"no room above or below the parts", true, {10, 0, 40, 20}, {{10, 0, 40, 15}}, {}, 1, std::nullopt},
        {"narrower than 13", true, {10, 0, 12.9, 40}, {}, {}, 1, std::nullopt},
        {"left margin for a row in the left half", false, {0, 10, 200, 20}, {}, {0, 13, 0, 50}, 1,
         RowBadge{{-6.5, 20}, 9}},
        {"a row at the middle never uses the left margin", false, {100, 10, 100, 20}, {}, {0, 50, 0, 0}, 1,
         RowBadge{{192.5, 20}, 11}},
        {"a row at the middle uses the right margin", false, {100, 10, 100, 20}, {}, {0, 0, 0, 20}, 1,
         RowBadge{{209.5, 20}, 15}},
        {"contents reaching the trailing edge", false, {0, 10, 200, 20}, {{0, 10, 200, 20}}, {}, 1, std::nullopt},
        {"9 points beside the last part", false, {0, 10, 200, 20}, {{0, 10, 187, 20}, {0, 10, 20, 20}}, {}, 1,
         RowBadge{{193.5, 20}, 9}},
        {"lower than 13 inside", false, {0, 10, 200, 12.9}, {}, {}, 1, std::nullopt},
    };
    // Parts limit the space inside the row. With contents ending at 187 of 200, 13 points remain,
    // which gives a badge of 9 centred at 193.5. The shorter second part ends at 20 and must not
    // count, although it comes later in the list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rowBadgePlacement(c.parts, c.horizontal, c.row, widget, c.scale, c.rooms), c.badge);
    }
}
