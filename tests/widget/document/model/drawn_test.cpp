/*
 * Checks how a record of drawn frames is re-expressed relative to one layer, and how a larger size
 * is suggested as a percentage of the container.
 */
#include "widget/document/model/drawn.h"

#include <gtest/gtest.h>

namespace drawn_test {

using document::Drawn;
using document::suggestedGrowPercent;

namespace {

// "child" lies inside "layer", so rebasing has something to move, and "flat" has zero width, so it
// has no area to rebase on.
Drawn sample() {
    Drawn drawn;
    drawn.widget = QSizeF(300, 200);
    drawn.family = QStringLiteral("large");
    drawn.main = QStringLiteral("medium");
    drawn.frames = {{QStringLiteral("layer"), QRectF(30, 40, 100, 50)},
                    {QStringLiteral("child"), QRectF(40, 45, 20, 10)},
                    {QStringLiteral("flat"), QRectF(5, 5, 0, 10)}};
    drawn.contents = {{QStringLiteral("child"), QRectF(42, 46, 10, 8)}};
    drawn.fontSizes = {{QStringLiteral("child"), 13}};
    return drawn;
}

}  // namespace

TEST(Drawn, RebasesOnALayer) {
    // The layer's origin (30, 40) is subtracted from frames and contents alike: the child moves
    // from (40, 45) to (10, 5). The layer's size becomes the widget size; the other members stay.
    const Drawn seen = sample().rebased(QStringLiteral("layer"));
    EXPECT_EQ(seen.widget, QSizeF(100, 50));
    EXPECT_EQ(seen.frames.value(QStringLiteral("layer")), QRectF(0, 0, 100, 50));
    EXPECT_EQ(seen.frames.value(QStringLiteral("child")), QRectF(10, 5, 20, 10));
    EXPECT_EQ(seen.contents.value(QStringLiteral("child")), QRectF(12, 6, 10, 8));
    EXPECT_EQ(seen.family, QStringLiteral("large"));
    EXPECT_EQ(seen.main, QStringLiteral("medium"));
    EXPECT_EQ(seen.fontSizes, sample().fontSizes);
}

TEST(Drawn, StaysWithoutAFrameWithArea) {
    EXPECT_EQ(sample().rebased(std::nullopt), sample());
    EXPECT_EQ(sample().rebased(QStringLiteral("missing")), sample());
    EXPECT_EQ(sample().rebased(QStringLiteral("flat")), sample());
}

TEST(Drawn, SuggestsAGrownSize) {
    struct Case {
        const char* name;
        bool horizontal;
        QRectF frame;
        double width, height, expected;
    };
    // The near edge, held between 8 and 24, is also kept free at the far edge. With x 40 in 200
    // points that leaves 200 - 40 - 24 = 136, or 68 percent. Results are cut down to half
    // percents: (50 + 40) / 170 is 52.9 and gives 52.5. A frame is never suggested smaller than it
    // is.
    const Case cases[] = {
        {"grown by 80 points", true, QRectF(10, 0, 100, 20), 400, 100, 45},
        {"no room keeps the size", true, QRectF(300, 0, 100, 20), 400, 100, 25},
        {"margin at least 8", true, QRectF(2, 0, 100, 20), 185, 100, 94.5},
        {"margin at most 24", true, QRectF(40, 0, 100, 20), 200, 100, 68},
        {"a container of 0 divides by 1", true, QRectF(10, 0, 100, 20), 0, 0, 10000},
        {"vertical grows by 40 points", false, QRectF(0, 30, 20, 50), 100, 170, 52.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(suggestedGrowPercent(c.horizontal, c.frame, c.width, c.height), c.expected);
    }
}

}  // namespace drawn_test
