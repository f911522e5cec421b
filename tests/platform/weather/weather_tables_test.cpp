// The program's own weather tables: conditions of WMO codes, compass, UV, pressure, precipitation.
#include "platform/symbols/symbol_table.h"
#include "platform/weather/weather_tables.h"

#include <gtest/gtest.h>

namespace weather_tables_test {

TEST(WeatherTables, ConditionsOfWeatherCodes) {
    const struct {
        int code;
        const char* raw;
        const char* words;
    } cases[] = {
        {0, "clear", "Clear"},
        {1, "mostlyClear", "Mostly Clear"},
        {2, "partlyCloudy", "Partly Cloudy"},
        {3, "cloudy", "Cloudy"},
        {45, "foggy", "Foggy"},
        {48, "foggy", "Foggy"},
        {51, "drizzle", "Drizzle"},
        {53, "drizzle", "Drizzle"},
        {55, "drizzle", "Drizzle"},
        {56, "freezingDrizzle", "Freezing Drizzle"},
        {57, "freezingDrizzle", "Freezing Drizzle"},
        {61, "rain", "Rain"},
        {63, "rain", "Rain"},
        {80, "rain", "Rain"},
        {81, "rain", "Rain"},
        {65, "heavyRain", "Heavy Rain"},
        {82, "heavyRain", "Heavy Rain"},
        {66, "freezingRain", "Freezing Rain"},
        {67, "freezingRain", "Freezing Rain"},
        {71, "snow", "Snow"},
        {73, "snow", "Snow"},
        {85, "snow", "Snow"},
        {75, "heavySnow", "Heavy Snow"},
        {86, "heavySnow", "Heavy Snow"},
        {77, "flurries", "Flurries"},
        {95, "thunderstorms", "Thunderstorms"},
        {96, "strongStorms", "Strong Storms"},
        {99, "strongStorms", "Strong Storms"},
    };
    for (const auto& c : cases) {
        // The raw name and the words must be the same by day and by night; only the symbol may
        // differ.
        for (const bool daylight : {true, false}) {
            const auto condition = weatherConditionOfCode(c.code, daylight);
            // The value is read on the next lines, so a code without a condition has to stop the
            // test here.
            ASSERT_TRUE(condition.has_value()) << c.code;
            EXPECT_EQ(condition->raw, QLatin1String(c.raw)) << c.code;
            EXPECT_EQ(condition->words, QLatin1String(c.words)) << c.code;
            // Every symbol written is one the icon set draws.
            EXPECT_TRUE(symbols::has(condition->symbolName)) << qPrintable(condition->symbolName);
        }
    }
    // Code 0 is the case where daylight changes the symbol: a sun by day, a moon by night.
    EXPECT_EQ(weatherConditionOfCode(0, true)->symbolName, QStringLiteral("sun.max"));
    EXPECT_EQ(weatherConditionOfCode(0, false)->symbolName, QStringLiteral("moon.stars"));
    // Codes in the gaps of the table or outside it give no value; they aren't moved to a
    // neighbour, so callers must handle the empty result.
    for (const int unknown : {4, 50, 100, -1}) EXPECT_FALSE(weatherConditionOfCode(unknown, true)) << unknown;
}

// Sixteen points share the circle, each 22.5 degrees wide and centred on its direction. North runs
// from 348.75 up to but not including 11.25, so 11.24 is N and 11.25 is already NNE. Angles
// outside 0 to 360 wrap round first: -90 becomes 270, W, and 855 becomes 135, SE.
TEST(WeatherTables, CompassPoints) {
    const struct {
        double degrees;
        const char* point;
    } cases[] = {{0, "N"},     {11.24, "N"},  {11.25, "NNE"}, {45, "NE"},    {90, "E"},   {180, "S"},
                 {202.5, "SSW"}, {270, "W"}, {348.74, "NNW"}, {348.75, "N"}, {360, "N"}, {-90, "W"},
                 {720 + 135, "SE"}};
    for (const auto& c : cases) EXPECT_EQ(weatherCompassPoint(c.degrees), QLatin1String(c.point)) << c.degrees;
}

TEST(WeatherTables, UVCategoriesPressureTrendsAndPrecipitation) {
    // The pairs sit on both edges of the ranges: Low ends at 2, Moderate at 5, High at 7 and Very
    // High at 10. Extreme has no upper end.
    const struct {
        qint64 index;
        const char* category;
    } uv[] = {{0, "Low"}, {2, "Low"}, {3, "Moderate"}, {5, "Moderate"}, {6, "High"}, {7, "High"},
              {8, "Very High"}, {10, "Very High"}, {11, "Extreme"}, {14, "Extreme"}};
    for (const auto& c : uv) EXPECT_EQ(weatherUVCategory(c.index), QLatin1String(c.category)) << c.index;

    EXPECT_EQ(weatherPressureTrend(1.5), QStringLiteral("rising"));
    EXPECT_EQ(weatherPressureTrend(-1.5), QStringLiteral("falling"));
    // A change of exactly 1.0 either way is still steady; it has to go beyond that to count as
    // rising or falling.
    EXPECT_EQ(weatherPressureTrend(1.0), QStringLiteral("steady"));
    EXPECT_EQ(weatherPressureTrend(-1.0), QStringLiteral("steady"));

    // The code and the snowfall decide together. Rain code 63 with 0.2 of snowfall is mixed, and
    // cloud code 2 with 0.1 is snow. Code 77 is snow even with none measured, and 99 is hail.
    // Freezing rain, 66, counts as rain.
    const struct {
        int code;
        double snowfall;
        const char* type;
    } precipitation[] = {{0, 0, "none"}, {3, 0, "none"},  {61, 0, "rain"},  {55, 0, "rain"}, {66, 0, "rain"},
                         {95, 0, "rain"}, {71, 0.4, "snow"}, {77, 0, "snow"}, {63, 0.2, "mixed"},
                         {99, 0, "hail"}, {2, 0.1, "snow"}};
    for (const auto& c : precipitation)
        EXPECT_EQ(weatherPrecipitationType(c.code, c.snowfall), QLatin1String(c.type)) << c.code;
}

}  // namespace weather_tables_test
