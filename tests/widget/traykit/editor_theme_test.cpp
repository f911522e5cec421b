// The editor theme: companion colours, the three accent gradients (directions, stops, the wash's
// three opacities), the tile gradient per appearance, and accents made once for every thread.
#include "widget/traykit/style/editor_theme.h"

#include <QGradient>
#include <QLinearGradient>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

#include <set>

namespace editor_theme_test {

using traykit::EditorTheme;

// A colour keeps its saturation and brightness while its hue moves on by 0.12 of the circle; greys
// get a fixed answer by brightness. On paper #F0D8D8 (24/240) and #FAE1E1 (25/250) both have
// saturation 0.1, so these two rows also pin how floating-point rounding falls at the threshold.
TEST(CompanionColor, ShiftsTheHueOrAnswersForGreys) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"#808080", "#8E8E93"},  // grey, brightness just above 0.5
        {"#000000", "#5E5CE6"},
        {"#FFFFFF", "#8E8E93"},
        {"#FF0000", "#FFB800"},  // hue 0 → 0.12
        {"#F0D8D8", "#F0E9D8"},  // saturation exactly 0.1 is shifted
        {"#FAE1E1", "#8E8E93"},  // saturation just below 0.1 is a grey
        {"#FF004D", "#FF6B00"},  // hue 0.95 wraps to 0.07
        {"#007AFF", "#3E00FF"},
        {"#0F8", "#00BEFF"},     // short form read leniently
        {"nonsense", "#8E8E93"}, // unreadable text is white
    };
    for (const auto& c : cases)
        EXPECT_EQ(traykit::companionColorHex(QLatin1String(c.in)), QLatin1String(c.out)) << c.in;
}

// Requires a gradient that really is linear, since the cast checks nothing. The result is a copy.
QLinearGradient linear(const QGradient& gradient) { return *static_cast<const QLinearGradient*>(&gradient); }

TEST(EditorTheme, AccentGradientsRunTheirWaysThroughTheThreeAccents) {
    const struct {
        const QGradient& gradient;
        QPointF start;
        QPointF end;
        double opacities[3];
    } cases[] = {
        {EditorTheme::accentGradient(), {0, 0}, {1, 1}, {1, 1, 1}},
        {EditorTheme::accentStripe(), {0, 0.5}, {1, 0.5}, {1, 1, 1}},
        {EditorTheme::accentWash(), {0, 0.5}, {1, 0.5}, {0.18, 0.16, 0.2}},
    };
    const QColor accents[] = {QColor(0xFF, 0x8A, 0x3D), QColor(0xFF, 0x3D, 0x7F), QColor(0x7A, 0x5C, 0xFF)};
    for (const auto& c : cases) {
        // Fatal on purpose, because linear() below relies on the type.
        ASSERT_EQ(c.gradient.type(), QGradient::LinearGradient);
        EXPECT_EQ(c.gradient.coordinateMode(), QGradient::ObjectBoundingMode);
        EXPECT_EQ(linear(c.gradient).start(), c.start);
        EXPECT_EQ(linear(c.gradient).finalStop(), c.end);
        const QGradientStops stops = c.gradient.stops();
        ASSERT_EQ(stops.size(), 3);
        for (int i = 0; i < 3; ++i) {
            // Dividing by 2.0 gives 0, 0.5 and 1; an integer division would put the middle stop at
            // 0.
            EXPECT_DOUBLE_EQ(stops[i].first, i / 2.0);
            // rgb() leaves the alpha out, so the wash can be compared with the same opaque
            // accents; its opacity is checked separately.
            EXPECT_EQ(stops[i].second.rgb(), accents[i].rgb());
            // The tolerance covers rounding to 8-bit alpha: 0.18 becomes 46/255, about 0.1804.
            EXPECT_NEAR(stops[i].second.alphaF(), c.opacities[i], 0.002);
        }
    }
}

// Compares the end colours of the tile for both appearances, then its direction, top to bottom, on
// the light one.
TEST(EditorTheme, TileGradientAndRolesFollowTheAppearance) {
    const QGradient dark = EditorTheme{true}.tileGradient();
    const QGradient light = EditorTheme{false}.tileGradient();
    EXPECT_EQ(dark.stops().first().second, QColor(0x30, 0x30, 0x3C));
    EXPECT_EQ(dark.stops().last().second, QColor(0x17, 0x17, 0x1F));
    EXPECT_EQ(light.stops().first().second, QColor(Qt::white));
    EXPECT_EQ(light.stops().last().second, QColor(0xEC, 0xEB, 0xF2));
    EXPECT_EQ(linear(light).start(), QPointF(0, 0));
    EXPECT_EQ(linear(light).finalStop(), QPointF(0, 1));
    EXPECT_EQ(EditorTheme{true}.ink(), QColor(0xF4, 0xF3, 0xF8));
    EXPECT_EQ(EditorTheme{false}.ink(), QColor(0x1C, 0x1B, 0x22));
    EXPECT_NEAR(EditorTheme{false}.secondaryInk().alphaF(), 0.74, 0.002);
    EXPECT_NEAR(EditorTheme{true}.card().alphaF(), 0.065, 0.002);
    EXPECT_EQ(EditorTheme{false}.backdrop(), QColor(0xF2, 0xF1, 0xF6));
}

// Compares addresses, not contents: equal gradients built separately would still show up as
// several entries in the set.
TEST(EditorTheme, AccentsAreMadeOnceForEveryThread) {
    QList<QFuture<const void*>> askers;
    for (int i = 0; i < 8; ++i)
        askers << QtConcurrent::run([] { return static_cast<const void*>(&EditorTheme::accentWash()); });
    // result() waits for each task, and the set is filled on this thread alone, so it needs no
    // lock.
    std::set<const void*> seen;
    for (auto& asker : askers) seen.insert(asker.result());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(*seen.begin(), static_cast<const void*>(&EditorTheme::accentWash()));
    EXPECT_EQ(&EditorTheme::accentPink(), &EditorTheme::accentPink());
}

}  // namespace editor_theme_test
