// The text-style table every screen uses.
#include "widget/traykit/style/text_styles.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace text_styles_test {

using traykit::TextStyle;

TEST(TextStyles, PointSizesAndWeights) {
    const struct {
        TextStyle style;
        double points;
        QFont::Weight weight;
    } cases[] = {
        {TextStyle::largeTitle, 26, QFont::Normal}, {TextStyle::title, 22, QFont::Normal},
        {TextStyle::title2, 17, QFont::Normal},     {TextStyle::title3, 15, QFont::Normal},
        {TextStyle::headline, 13, QFont::Bold},     {TextStyle::subheadline, 11, QFont::Normal},
        {TextStyle::body, 13, QFont::Normal},       {TextStyle::callout, 12, QFont::Normal},
        {TextStyle::footnote, 10, QFont::Normal},   {TextStyle::caption, 10, QFont::Normal},
        {TextStyle::caption2, 10, QFont::Normal},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(traykit::textStylePoints(c.style), c.points);
        const QFont font = traykit::textStyleFont(c.style);
        // The table's points are used as pixels: body at 13 gives a pixel size of 13. The sizes
        // are whole, so the cast to int drops nothing.
        EXPECT_EQ(font.pixelSize(), int(c.points));
        EXPECT_EQ(font.weight(), c.weight);
    }
    // A weight passed in replaces the style's own, here Bold.
    EXPECT_EQ(traykit::textStyleFont(TextStyle::headline, QFont::DemiBold).weight(), QFont::DemiBold);
}

// QFont holds pixel sizes as int, so a fractional size can only be kept through its point size.
TEST(TextStyles, FractionalSizesAndTabularDigits) {
    // 9.5 points stay 9.5 (as 7.125 typographic points at 96 dots per inch).
    EXPECT_DOUBLE_EQ(traykit::systemFont(9.5).pointSizeF(), 9.5 * 72 / 96);
    const QFont digits = traykit::withTabularDigits(traykit::textStyleFont(TextStyle::body));
    // QFontInfo reports the font actually matched, so this fails if the family asked for is not
    // available.
    EXPECT_EQ(QFontInfo(digits).family(), traykit::tabularDigitsFamily());
    // Each digit is measured against 0 in floating point, where a difference under a pixel still
    // shows.
    const QFontMetricsF metrics(digits);
    for (QChar digit : QStringLiteral("0123456789"))
        EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(digit), metrics.horizontalAdvance(QLatin1Char('0'))) << int(digit.unicode());
}

}  // namespace text_styles_test
