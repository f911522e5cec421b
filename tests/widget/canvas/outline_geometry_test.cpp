// The selection's marks: the ring 3 points out, corner dots, the knob and its click point, the
// tap marker, and where a fixed tag goes on the outline.
#include "widget/canvas/geometry/outline_geometry.h"

#include <gtest/gtest.h>

using namespace canvas;

TEST(OutlineGeometry, RingDotsKnobAndTapMarker) {
    EXPECT_EQ(ringRect(QRectF(5, 5, 1, 1), 1), QRectF(2, 2, 10, 10));  // 4 points at least
    EXPECT_EQ(ringRect(QRectF(10, 20, 100, 60), 2), QRectF(17, 37, 206, 126));
    const QRectF outline(17, 37, 206, 126);
    EXPECT_EQ(cornerDotCentres(outline), (QList<QPointF>{{17, 37}, {223, 37}, {17, 163}}));
    EXPECT_EQ(knobRect(outline), QRectF(201, 141, 44, 44));
    // A click at the knob's centre reaches the model at the outline's corner over the scale.
    EXPECT_EQ(knobClickPoint(outline, {22, 22}, 2), QPointF(223 / 2.0, 163 / 2.0));
    EXPECT_EQ(tapMarkerRect(QRectF(10, 20, 30, 40), 2), QRectF(74, 37, 9, 9));
}

TEST(OutlineGeometry, FixedTagFlags) {
    const QString ten = QStringLiteral("Empty mess");  // 10 characters: 53 points estimated
    struct Case {
        const char* name;
        QRectF outline;
        bool fixed;
        double roomLeft;
        bool collides;
        bool below;
        bool leading;
        bool narrow;
    };
    const Case cases[] = {
        {"near the top", {20, 13.9, 200, 50}, false, 0, false, true, false, false},
        {"room above", {20, 14, 200, 50}, false, 0, true, false, false, false},  // only fixed tags test overlap
        {"fixed, covers", {20, 30, 200, 50}, true, 0, true, true, false, false},
        {"leading with room", {11, 30, 200, 50}, true, 74, false, false, true, false},
        {"leading without room", {11, 30, 200, 50}, true, 73.9, false, false, false, false},
        {"narrow", {20, 30, 92.9, 50}, true, 0, false, false, false, true},
        {"wide enough", {20, 30, 93, 50}, true, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        const OutlineTagFlags flags = outlineTagFlags(c.outline, c.fixed, ten, c.roomLeft, c.collides);
        EXPECT_EQ(flags.below, c.below) << c.name;
        EXPECT_EQ(flags.leading, c.leading) << c.name;
        EXPECT_EQ(flags.narrow, c.narrow) << c.name;
        EXPECT_DOUBLE_EQ(flags.shift, -(c.outline.x() + 7)) << c.name;
    }
    // Characters are graphemes: a flag emoji counts once.
    EXPECT_DOUBLE_EQ(estimatedTagWidth(QStringLiteral("a🇫🇷")), 2 * 5.3);
}
