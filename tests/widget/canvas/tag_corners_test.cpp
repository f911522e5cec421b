// The corner a tag takes on an outline: clear of handle points and drawn content, inside the
// canvas area; then clear of the handles alone; else top-leading.
#include "widget/canvas/geometry/group_marks.h"
#include "widget/canvas/geometry/tag_corners.h"

#include <gtest/gtest.h>

using namespace canvas;

TEST(TagCorners, CandidatesStraddleTheEdges) {
    const QRectF outline(7, 17, 106, 66);
    EXPECT_EQ(cornerTagRect(outline, TagPlace::topLeading, 40), QRectF(15, 8, 40, 14));
    EXPECT_EQ(cornerTagRect(outline, TagPlace::topTrailing, 40), QRectF(65, 8, 40, 14));
    EXPECT_EQ(cornerTagRect(outline, TagPlace::bottomLeading, 40), QRectF(15, 78, 40, 14));
    EXPECT_EQ(cornerTagRect(outline, TagPlace::bottomTrailing, 40), QRectF(65, 78, 40, 14));
    const TagBounds bounds = tagBounds({30, 0, 20, 0}, 100);
    EXPECT_EQ(bounds.top, -28);
    EXPECT_EQ(bounds.bottom, 118);
}

TEST(TagCorners, FirstFreeCornerInTwoPasses) {
    // A list at (10, 20, 100, 60) at s = 1, the whole list selected.
    const QRectF outline(7, 17, 106, 66);
    const TagBounds open{-100, 300};
    const QRectF overTop(10, 0, 200, 12);
    const QRectF overBottom(10, 85, 200, 12);
    struct Case {
        const char* name;
        QRectF outline;
        QList<QPointF> handles;
        QList<QRectF> obstacles;
        TagBounds bounds;
        TagPlace place;
    } const cases[] = {
        {"nothing in the way", outline, {}, {}, open, TagPlace::topLeading},
        {"room above 0 still takes y 8", outline, {}, {}, tagBounds({0, 0, 0, 0}, 100), TagPlace::topLeading},
        {"a top candidate above the area", {7, -1, 106, 66}, {}, {}, tagBounds({0, 0, 0, 0}, 100),
         TagPlace::bottomLeading},
        {"a handle within 9 points", outline, {{20, 30}}, {}, open, TagPlace::topTrailing},
        {"a handle 9.5 points off", outline, {{15, 31.5}}, {}, open, TagPlace::topLeading},
        {"content over the top", outline, {}, {overTop}, open, TagPlace::bottomLeading},
        {"content overlapping by one point only", outline, {}, {{54, 0, 40, 10}}, open, TagPlace::topLeading},
        {"content everywhere: the handles alone decide", outline, {{20, 10}}, {overTop, overBottom}, open,
         TagPlace::topTrailing},
        {"no corner at all", outline, {{20, 10}, {100, 10}, {20, 85}, {100, 85}}, {}, open, TagPlace::topLeading},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cornerTagPlace(c.outline, 40, c.handles, c.obstacles, c.bounds), c.place);
    }
}

TEST(TagCorners, GroupTagWidthCountsGraphemes) {
    EXPECT_DOUBLE_EQ(groupTagWidth(QStringLiteral("01234567890123456789")), 120);
    // A flag and an accented letter written with a combining mark count once each.
    EXPECT_DOUBLE_EQ(groupTagWidth(QStringLiteral("\U0001F1EB\U0001F1F7e\u0301")), 2 * 5.3 + 14);
}
