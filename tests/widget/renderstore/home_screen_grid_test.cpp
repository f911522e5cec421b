/*
 * Checks where widgets can sit on a home screen, in screen pixels. A grid is built from the device
 * metrics, and from it come the spots for a size, the nearest valid spot, its frame and its title.
 * Phones are tested through a pretend screen, while the pad layout is set by hand on a copy of the
 * phone grid.
 */
#include "widget/renderstore/home_screen_grid.h"

#include "tests/widget/renderstore/metrics_test_fixture.h"

#include <gtest/gtest.h>

namespace home_screen_grid_test {

namespace {

using HomeScreenGridTest = MetricsTest;

// The pretend screen must be set before current() is called, since the grid is built from the
// metrics of that moment.
HomeScreenGrid phoneGrid() {
    DeviceMetricsTesting::useScreen({402, 874}, 3);
    return HomeScreenGrid::current();
}

}  // namespace

TEST_F(HomeScreenGridTest, CurrentFromDeviceMetricsAndKnownScreens) {
    // A phone is known by its pixels, not its points: 603 × 2 = 1206 and 1311 × 2 = 2622 lead to
    // the same top of 270 as 402 × 874 at scale 3. An unknown screen still gets a full phone grid.
    const struct {
        QSizeF points;
        double scale;
        QSizeF screen;
        double gridScale;
        double top;
    } cases[] = {
        {{402, 874}, 3, {1206, 2622}, 3, 270},                         // a known phone
        {{603, 1311}, 2, {1206, 2622}, 2, 270},                        // the same pixels at another point width
        {{402, 2868 * 402 / 1320.0}, 1320 / 402.0, {1320, 2868}, 1320 / 402.0, 295},  // known pixels, other width
        {{1512, 982}, 2, {3024, 1964}, 2, 202},                        // no phone
    };
    for (const auto& c : cases) {
        DeviceMetricsTesting::useScreen(c.points, c.scale);
        const HomeScreenGrid grid = HomeScreenGrid::current();
        // Points times a fractional scale such as 1320 / 402 need not give back the exact pixels,
        // so a tiny difference is allowed.
        EXPECT_NEAR(grid.screen.width(), c.screen.width(), 1e-9);
        EXPECT_NEAR(grid.screen.height(), c.screen.height(), 1e-9);
        EXPECT_NEAR(grid.scale, c.gridScale, 1e-12);
        EXPECT_EQ(grid.top, c.top) << c.points.width();
        EXPECT_FALSE(grid.pad.has_value());
        EXPECT_EQ(grid.drawn, 1);
        EXPECT_EQ(grid.sizes.size(), 4u);
        EXPECT_EQ(grid.sizes.count(HTMLWidgetSize::extraLarge), 0u);
        EXPECT_EQ(grid.offeredSizes(), (QList{HTMLWidgetSize::small, HTMLWidgetSize::medium, HTMLWidgetSize::large,
                                              HTMLWidgetSize::extraLargePortrait}));
    }
}

TEST_F(HomeScreenGridTest, PhoneSpotsFramesAndTitles) {
    const HomeScreenGrid grid = phoneGrid();
    // Two columns by three rows give six small spots. A large widget is two rows high and may
    // start at row 0 or 1, so its two spots overlap in the middle row.
    EXPECT_EQ(grid.spots(HTMLWidgetSize::small).size(), 6);
    EXPECT_EQ(grid.spots(HTMLWidgetSize::medium).size(), 3);
    EXPECT_EQ(grid.spots(HTMLWidgetSize::large).size(), 2);
    EXPECT_TRUE(grid.spots(HTMLWidgetSize::extraLarge).isEmpty());
    EXPECT_EQ(grid.spots(HTMLWidgetSize::extraLargePortrait), (QList<HomeScreenSpot>{{0, 0}}));

    // Neighbouring spots are 540 pixels apart, 492 for the widget and 48 for the gap. Small row 2
    // thus starts at 270 + 2 × 540 = 1350, a medium width is 2 × 492 + 48 = 1032 and the whole
    // page is 3 × 492 + 2 × 48 = 1572 high. A position off the grid, such as row 7 and column 9,
    // takes the frame of the nearest spot, but its title keeps the numbers asked for, counted from
    // 1. A size without spots gets an empty frame at the grid's corner.
    const struct {
        HTMLWidgetSize size;
        int row;
        int column;
        HomeScreenSpot nearest;
        QRectF frame;
        const char* title;
    } cases[] = {
        {HTMLWidgetSize::medium, 0, 0, {0, 0}, {87, 270, 1032, 492}, "Top"},
        {HTMLWidgetSize::small, 1, 1, {1, 1}, {627, 810, 492, 492}, "Middle right"},
        {HTMLWidgetSize::small, 0, 0, {0, 0}, {87, 270, 492, 492}, "Top left"},
        {HTMLWidgetSize::small, 2, 0, {2, 0}, {87, 1350, 492, 492}, "Bottom left"},
        {HTMLWidgetSize::small, 7, 9, {2, 1}, {627, 1350, 492, 492}, "row 8, column 10"},
        {HTMLWidgetSize::medium, 1, 5, {1, 0}, {87, 810, 1032, 492}, "Middle, column 6"},
        {HTMLWidgetSize::medium, 2, 0, {2, 0}, {87, 1350, 1032, 492}, "Bottom"},
        {HTMLWidgetSize::large, 1, 0, {1, 0}, {87, 810, 1032, 1032}, "Bottom"},
        {HTMLWidgetSize::extraLargePortrait, 0, 0, {0, 0}, {87, 270, 1032, 1572}, "Whole page"},
        {HTMLWidgetSize::extraLarge, 0, 0, {0, 0}, {87, 270, 0, 0}, "row 1, column 1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(grid.nearestSpot(c.row, c.column, c.size), c.nearest) << rawValue(c.size).toStdString() << c.row << c.column;
        EXPECT_EQ(grid.slotFrame(c.size, c.row, c.column), c.frame) << rawValue(c.size).toStdString() << c.row << c.column;
        EXPECT_EQ(grid.spotTitle(c.row, c.column, c.size), QLatin1String(c.title)) << rawValue(c.size).toStdString();
    }
    // One entry per spot, as id:x,y,width,height, joined by semicolons; a size without spots gives
    // an empty text.
    EXPECT_EQ(grid.slotText(HTMLWidgetSize::medium), QStringLiteral("00:87,270,1032,492;10:87,810,1032,492;20:87,1350,1032,492"));
    EXPECT_EQ(grid.slotText(HTMLWidgetSize::extraLarge), QString());
}

TEST_F(HomeScreenGridTest, PadGridSpotsFramesAndTitles) {
    HomeScreenGrid grid = phoneGrid();
    const HomeScreenGrid phone = grid;
    // Setting the pad changes both equality and hash, so a pad grid is not taken for the phone
    // grid it was copied from.
    grid.pad = HomeScreenGrid::Pad{4, 4, 100, 10, 20, 120.5, 130, 220, 460};
    EXPECT_NE(grid, phone);
    EXPECT_NE(qHash(grid), qHash(phone));
    EXPECT_EQ(grid.offeredSizes(), (QList{HTMLWidgetSize::small, HTMLWidgetSize::medium, HTMLWidgetSize::large,
                                          HTMLWidgetSize::extraLarge}));
    EXPECT_EQ(grid.spots(HTMLWidgetSize::small).size(), 16);
    // Wider and taller sizes start on even columns and rows, so unlike on the phone their spots do
    // not overlap. Four by four cells give 16 small, 8 medium, 4 large and 2 extra large spots.
    EXPECT_EQ(grid.spots(HTMLWidgetSize::medium), (QList<HomeScreenSpot>{{0, 0}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 2}, {3, 0}, {3, 2}}));
    EXPECT_EQ(grid.spots(HTMLWidgetSize::large), (QList<HomeScreenSpot>{{0, 0}, {0, 2}, {2, 0}, {2, 2}}));
    EXPECT_EQ(grid.spots(HTMLWidgetSize::extraLarge), (QList<HomeScreenSpot>{{0, 0}, {2, 0}}));
    EXPECT_TRUE(grid.spots(HTMLWidgetSize::extraLargePortrait).isEmpty());

    // The column step of 120.5 is rounded to 121 before it is multiplied: 10 + 2 × 121 = 252,
    // where rounding at the end would give 251. The small spot below follows the same rule with 10
    // + 121 = 131 and 20 + 130 = 150.
    EXPECT_EQ(grid.slotFrame(HTMLWidgetSize::medium, 0, 2), QRectF(252, 20, 220, 100));
    EXPECT_EQ(grid.slotFrame(HTMLWidgetSize::small, 1, 1), QRectF(131, 150, 100, 100));
    // With four rows and columns a small spot is named by numbers; the large size has two of each
    // and gets words.
    EXPECT_EQ(grid.spotTitle(0, 0, HTMLWidgetSize::small), QStringLiteral("row 1, column 1"));
    EXPECT_EQ(grid.spotTitle(2, 2, HTMLWidgetSize::large), QStringLiteral("Bottom right"));
    EXPECT_EQ(grid.spotTitle(2, 0, HTMLWidgetSize::extraLarge), QStringLiteral("Bottom"));

    // A single row cannot hold a large widget, which needs two. The title then leaves out the row,
    // and the last of three columns is just "Right".
    HomeScreenGrid tiny = grid;
    tiny.pad->columns = 3;
    tiny.pad->rows = 1;
    EXPECT_TRUE(tiny.spots(HTMLWidgetSize::large).isEmpty());
    EXPECT_EQ(tiny.spots(HTMLWidgetSize::small).size(), 3);
    EXPECT_EQ(tiny.spotTitle(0, 2, HTMLWidgetSize::small), QStringLiteral("Right"));
}

// The id is the row digit followed by the column digit. Parsing takes exactly two digits, so a
// shorter or longer text or a letter gives no spot.
TEST(HomeScreenSpot, IdAndParse) {
    EXPECT_EQ((HomeScreenSpot{2, 1}).id(), QStringLiteral("21"));
    EXPECT_EQ((HomeScreenSpot{0, 0}).id(), QStringLiteral("00"));
    const struct {
        const char* text;
        std::optional<HomeScreenSpot> spot;
    } cases[] = {{"21", HomeScreenSpot{2, 1}}, {"00", HomeScreenSpot{0, 0}}, {"2", std::nullopt},
                 {"a1", std::nullopt},         {"123", std::nullopt},        {"", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(HomeScreenSpot::parse(QString::fromLatin1(c.text)), c.spot) << c.text;
}

}  // namespace home_screen_grid_test
