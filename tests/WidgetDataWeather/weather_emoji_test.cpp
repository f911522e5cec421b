// The condition emoji: exact code points, day and night columns, the fallback.
#include "WidgetDataWeather/weather_emoji.h"

#include <gtest/gtest.h>

namespace weather_emoji_test {

// Looks up weatherEmoji for a table of conditions, once with daylight and once without, and
// compares the text with exact UTF-16 literals. Conditions such as partlyCloudy change at night,
// while others, such as cloudy and hail, look the same in both columns. Matching is
// case-sensitive: Clear, the empty text and unknown names all give the thermometer. A second test
// takes two results apart into code points.
TEST(WeatherEmoji, DayAndNightColumns) {
    const struct {
        const char* condition;
        const char16_t* day;
        const char16_t* night;
    } cases[] = {
        {"clear", u"\u2600\uFE0F", u"\U0001F319"},
        {"hot", u"\u2600\uFE0F", u"\U0001F319"},
        {"mostlyClear", u"\U0001F324\uFE0F", u"\U0001F319"},
        {"partlyCloudy", u"\u26C5\uFE0F", u"\u2601\uFE0F"},
        {"mostlyCloudy", u"\U0001F325\uFE0F", u"\u2601\uFE0F"},
        {"cloudy", u"\u2601\uFE0F", u"\u2601\uFE0F"},
        {"smoky", u"\U0001F32B\uFE0F", u"\U0001F32B\uFE0F"},
        {"blowingDust", u"\U0001F4A8", u"\U0001F4A8"},
        {"sunShowers", u"\U0001F326\uFE0F", u"\U0001F327\uFE0F"},
        {"freezingDrizzle", u"\U0001F327\uFE0F", u"\U0001F327\uFE0F"},
        {"isolatedThunderstorms", u"\u26C8\uFE0F", u"\u26C8\uFE0F"},
        {"wintryMix", u"\U0001F328\uFE0F", u"\U0001F328\uFE0F"},
        {"hail", u"\U0001F328\uFE0F", u"\U0001F328\uFE0F"},
        {"frigid", u"\u2744\uFE0F", u"\u2744\uFE0F"},
        {"tropicalStorm", u"\U0001F300", u"\U0001F300"},
        // Unknown raw values, wrong case and the empty text.
        {"Clear", u"\U0001F321\uFE0F", u"\U0001F321\uFE0F"},
        {"", u"\U0001F321\uFE0F", u"\U0001F321\uFE0F"},
        {"volcanicAsh", u"\U0001F321\uFE0F", u"\U0001F321\uFE0F"},
    };
    for (const auto& c : cases) {
        const QString condition = QString::fromLatin1(c.condition);
        EXPECT_EQ(weatherEmoji(condition, true), QString::fromUtf16(c.day)) << c.condition;
        EXPECT_EQ(weatherEmoji(condition, false), QString::fromUtf16(c.night)) << c.condition;
    }
}

TEST(WeatherEmoji, KeepsTheVariationSelector) {
    // toUcs4 joins surrogate pairs, so each emoji must give exactly two entries, the picture and
    // the selector 0xFE0F. The selector asks for the coloured form and has no shape of its own, so
    // its loss is hard to see in printed text. The second line checks it on the fallback.
    EXPECT_EQ(weatherEmoji(QStringLiteral("mostlyClear"), true).toUcs4(), (QList<uint>{0x1F324, 0xFE0F}));
    EXPECT_EQ(weatherEmoji(QStringLiteral("anything"), false).toUcs4(), (QList<uint>{0x1F321, 0xFE0F}));
}

}  // namespace weather_emoji_test
