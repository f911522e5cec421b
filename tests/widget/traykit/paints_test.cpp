// Paint fills: the gradient's unit points by angle, solid fills and the fallback, and the brush
// drawing across the filled shape's bounds.
#include "widget/traykit/style/paints.h"

#include <QBrush>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <gtest/gtest.h>

#include <optional>

namespace paints_test {

// Takes the paint rules from plain numbers to painted pixels. gradientStyle accepts an optional of
// this local struct, so it depends on the member names color, gradientTo and angle rather than on
// one paint type. Its result is a Fill, which the first two tests compare field by field. The last
// test builds a Fill with paintFill instead, turns it into a brush and reads back the pixels it
// leaves.
struct TestPaint {
    QString color;
    std::optional<QString> gradientTo;
    double angle = 180;
};

TEST(GradientStyle, UnitPointsFollowTheAngleClockwise) {
    // The line runs through the centre with half-length 0.5. At 45 degrees each offset is 0.5 *
    // 0.70711 = 0.35355, so it starts at 0.5 - 0.35355 = 0.14645 across. 450 and -90 must wrap to
    // 90 and 270.
    const struct {
        double angle;
        QPointF start;
        QPointF end;
    } cases[] = {
        {0, {0.5, 1}, {0.5, 0}},
        {90, {0, 0.5}, {1, 0.5}},
        {180, {0.5, 0}, {0.5, 1}},
        {270, {1, 0.5}, {0, 0.5}},
        {45, {0.14645, 0.85355}, {0.85355, 0.14645}},
        {450, {0, 0.5}, {1, 0.5}},
        {-90, {1, 0.5}, {0, 0.5}},
    };
    for (const auto& c : cases) {
        const auto fill = traykit::gradientStyle(std::optional<TestPaint>(TestPaint{"#FF0000", "#0000FF", c.angle}),
                                                 RGBAColor{});
        // An assertion, because gradientTo is dereferenced below and must hold a value.
        ASSERT_TRUE(fill.isGradient()) << c.angle;
        EXPECT_NEAR(fill.start.x(), c.start.x(), 1e-5) << c.angle;
        EXPECT_NEAR(fill.start.y(), c.start.y(), 1e-5) << c.angle;
        EXPECT_NEAR(fill.end.x(), c.end.x(), 1e-5) << c.angle;
        EXPECT_NEAR(fill.end.y(), c.end.y(), 1e-5) << c.angle;
        EXPECT_EQ(fill.color, (RGBAColor{1, 0, 0, 1}));
        EXPECT_EQ(*fill.gradientTo, (RGBAColor{0, 0, 1, 1}));
    }
}

TEST(GradientStyle, SolidColoursAndTheFallback) {
    const RGBAColor fallback{0.5, 0.5, 0.5, 1};
    EXPECT_EQ(traykit::gradientStyle(std::optional<TestPaint>(), fallback), (traykit::Fill{fallback, std::nullopt, {}, {}}));
    const auto solid = traykit::gradientStyle(std::optional<TestPaint>(TestPaint{"#0F8", std::nullopt, 90}), fallback);
    EXPECT_FALSE(solid.isGradient());
    EXPECT_EQ(hexFromColor(solid.color), QStringLiteral("#00FF88"));
    // Unreadable text is opaque white, in either stop.
    const auto unreadable =
        traykit::gradientStyle(std::optional<TestPaint>(TestPaint{"#GGG", "nope", 0}), fallback);
    EXPECT_EQ(unreadable.color, (RGBAColor{1, 1, 1, 1}));
    EXPECT_EQ(*unreadable.gradientTo, (RGBAColor{1, 1, 1, 1}));
}

TEST(GradientStyle, TheBrushSpansTheShapeItFills) {
    const auto fill = traykit::paintFill(QStringLiteral("#FF0000"), QStringLiteral("#0000FF"), 90);
    const QBrush brush = fill.brush();
    ASSERT_EQ(brush.gradient()->coordinateMode(), QGradient::ObjectBoundingMode);
    QImage image(200, 20, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the alpha check at x = 50 needs this clearing.
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        // A shape in the right half: the gradient runs across it, not across the picture.
        painter.fillRect(QRectF(100, 0, 100, 20), brush);
    }
    // Pixel 101 is about 1.5% into the shape, so nearly pure red; a gradient across the whole
    // picture would be half blue there.
    EXPECT_GT(qRed(image.pixel(101, 10)), 240);
    EXPECT_GT(qBlue(image.pixel(198, 10)), 240);
    EXPECT_EQ(qAlpha(image.pixel(50, 10)), 0);
}

}  // namespace paints_test
