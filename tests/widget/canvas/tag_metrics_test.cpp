// The tag font and the estimated size of a breadcrumb pill, measured with that font.
#include "widget/canvas/geometry/tag_metrics.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

using namespace canvas;
using Part = TagPart;

TEST(TagMetrics, TextWidthRoundsUpPlusOne) {
    const QFont font = tagFont();
    EXPECT_EQ(font.weight(), QFont::ExtraBold);
    EXPECT_DOUBLE_EQ(tagTextWidth(QString(), font), 1);
    EXPECT_DOUBLE_EQ(tagTextWidth(QStringLiteral("Title"), font),
                     std::ceil(QFontMetricsF(font).horizontalAdvance(QStringLiteral("Title"))) + 1);
}

TEST(TagMetrics, PillSizes) {
    const QFont font = tagFont();
    const double line = tagLineHeight(font);
    const auto w = [&font](const QString& text) { return tagTextWidth(text, font); };
    const double s = w(QStringLiteral("›"));
    EXPECT_EQ(tagPillSize({}, false), QSizeF(15, line + 5));
    EXPECT_EQ(tagPillSize({Part{"Text", "t", false}}, true), QSizeF(w("Text") + 14, line + 5));
    const QList<Part> parts = {{"List", "l", true}, {"Your row", "l", false}, {"Text", "t", false}};
    // Inline: two ancestors with ids add 8 each; the last part never counts as a chip.
    EXPECT_EQ(tagPillSize(parts, false),
              QSizeF((s + 4) * 2 + w("List") + w("Your row") + w("Text") + 16 + 10, line + 6));
    const double widest = std::max({w("List") + 8, w("Your row") + 8 + s + 6, w("Text") + 8 + s + 6});
    EXPECT_EQ(tagPillSize(parts, true), QSizeF(10 + widest, 3 * line + 4 + 6));
    const QList<Part> noIds = {{"Group", std::nullopt, false}, {"Text", "t", false}};
    EXPECT_EQ(tagPillSize(noIds, true).height(), 2 * line + 6);
}
