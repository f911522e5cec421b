/*
 * Checks the fills as plain values: where a gradient starts and ends in a box, how the fills pass
 * to JSON and back, and how colour texts become channel numbers. Nothing here draws or touches a
 * file, so the tests share no state and can run in any order.
 */
#include "widget/renderstore/see_through_fills.h"

#include <QJsonDocument>
#include <cmath>
#include <gtest/gtest.h>

namespace see_through_fills_test {

TEST(SeeThroughFills, GradientPointsInABoxOf100By50) {
    // Angles run clockwise from pointing up, and no angle means top to bottom. At 45 degrees the
    // line is 100·sin 45 + 50·cos 45 ≈ 106.07 long, so each end lies 37.5 across and 37.5 down or
    // up from the centre (50, 25): the start is (12.5, 62.5), outside the box.
    const struct {
        std::optional<double> angle;
        QPointF start;
        QPointF end;
    } cases[] = {{std::nullopt, {50, 0}, {50, 50}},
                 {90.0, {0, 25}, {100, 25}},
                 {0.0, {50, 50}, {50, 0}},
                 {45.0, {12.5, 62.5}, {87.5, -12.5}},
                 {270.0, {100, 25}, {0, 25}}};
    for (const auto& c : cases) {
        const auto [start, end] = SeeThroughFill::gradientPoints(c.angle, 100, 50);
        // A failure that prints -1 is the case without an angle.
        EXPECT_NEAR(start.x(), c.start.x(), 1e-9) << c.angle.value_or(-1);
        EXPECT_NEAR(start.y(), c.start.y(), 1e-9) << c.angle.value_or(-1);
        EXPECT_NEAR(end.x(), c.end.x(), 1e-9) << c.angle.value_or(-1);
        EXPECT_NEAR(end.y(), c.end.y(), 1e-9) << c.angle.value_or(-1);
    }
}

TEST(SeeThroughFills, CodingLeavesOutAbsentKeysAndRefusesWrongTypes) {
    const auto fills = decodeSeeThroughFills(QJsonDocument::fromJson(R"({"dark":{"color":"#000000"}})").object());
    ASSERT_TRUE(fills.has_value());
    EXPECT_EQ(fills->light, std::nullopt);
    // An absent light fill must not come back as a null or an empty object, so the text is
    // compared whole.
    EXPECT_EQ(QJsonDocument(encodeSeeThroughFills(*fills)).toJson(QJsonDocument::Compact),
              QByteArray(R"({"dark":{"color":"#000000"}})"));
    const SeeThroughFills full{{QStringLiteral("#000000"), QStringLiteral("#FFFFFF"), 45.5},
                               SeeThroughFill{QStringLiteral("#FF8033"), std::nullopt, std::nullopt}};
    EXPECT_EQ(decodeSeeThroughFills(encodeSeeThroughFills(full)), full);
    EXPECT_NE(qHash(full), qHash(*fills));
    // Dark and its color are required. The optional keys may be missing, but one of the wrong type
    // refuses the whole object, even when only light is at fault.
    for (const char* bad : {R"({})", R"({"dark":{}})", R"({"dark":{"color":1}})", R"({"dark":{"color":"#000","angle":"90"}})",
                            R"({"dark":{"color":"#000","gradientTo":5}})", R"({"dark":{"color":"#000"},"light":3})"})
        EXPECT_FALSE(decodeSeeThroughFills(QJsonDocument::fromJson(bad).object()).has_value()) << bad;
}

TEST(SeeThroughFills, ColourTextsReadWithTheProjectReader) {
    const RGBAColor orange = parseHexColor(u"#FF8033");
    // 0x80 is 128 and 0x33 is 51, and 51 / 255 = 0.2. Without an alpha pair the colour is opaque.
    EXPECT_EQ(orange, (RGBAColor{1, 128 / 255.0, 0.2, 1}));
    // Short digits are doubled, so 8 reads as 0x88 = 136 and not as 128.
    EXPECT_EQ(parseHexColor(u"#f83"), (RGBAColor{1, 136 / 255.0, 0.2, 1}));
    EXPECT_EQ(parseHexColor(u"#FF803380").alpha, 128 / 255.0);
}

}  // namespace see_through_fills_test
