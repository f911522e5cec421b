/*
 * Turns numbers from a forecast into the words and symbol names of a weather report. The functions
 * are pure: they keep no state, can be called in any order and depend only on their arguments and
 * constant tables. Conditions come from a search through rows of weather codes, while the
 * precipitation type tests its own code lists, so a new code has to be added in both places.
 */
#include "platform/weather/weather_tables.h"

#include <QStringList>
#include <cmath>

namespace {

struct WeatherCodeRow {
    std::initializer_list<int> codes;
    const char* raw;
    const char* words;
    const char* daySymbol;
    const char* nightSymbol;
};

// The first row that holds a code wins, so a code belongs in one row only.
const WeatherCodeRow weatherCodeRows[] = {
    {{0}, "clear", "Clear", "sun.max", "moon.stars"},
    {{1}, "mostlyClear", "Mostly Clear", "cloud.sun", "cloud.moon"},
    {{2}, "partlyCloudy", "Partly Cloudy", "cloud.sun", "cloud.moon"},
    {{3}, "cloudy", "Cloudy", "cloud", "cloud"},
    {{45, 48}, "foggy", "Foggy", "cloud.fog", "cloud.fog"},
    {{51, 53, 55}, "drizzle", "Drizzle", "cloud.drizzle", "cloud.drizzle"},
    {{56, 57}, "freezingDrizzle", "Freezing Drizzle", "cloud.sleet", "cloud.sleet"},
    {{61, 63, 80, 81}, "rain", "Rain", "cloud.rain", "cloud.rain"},
    {{65, 82}, "heavyRain", "Heavy Rain", "cloud.heavyrain", "cloud.heavyrain"},
    {{66, 67}, "freezingRain", "Freezing Rain", "cloud.sleet", "cloud.sleet"},
    {{71, 73, 85}, "snow", "Snow", "cloud.snow", "cloud.snow"},
    {{75, 86}, "heavySnow", "Heavy Snow", "cloud.snow", "cloud.snow"},
    {{77}, "flurries", "Flurries", "cloud.snow", "cloud.snow"},
    {{95}, "thunderstorms", "Thunderstorms", "cloud.bolt.rain", "cloud.bolt.rain"},
    {{96, 99}, "strongStorms", "Strong Storms", "cloud.bolt.rain", "cloud.bolt.rain"},
};

bool weatherCodeIn(int code, std::initializer_list<int> codes) {
    for (const int candidate : codes)
        if (candidate == code) return true;
    return false;
}

}  // namespace

std::optional<WeatherReportCondition> weatherConditionOfCode(int code, bool isDaylight) {
    for (const WeatherCodeRow& row : weatherCodeRows) {
        if (!weatherCodeIn(code, row.codes)) continue;
        return WeatherReportCondition{QString::fromLatin1(row.raw), QString::fromLatin1(row.words),
                                      QString::fromLatin1(isDaylight ? row.daySymbol : row.nightSymbol)};
    }
    return std::nullopt;
}

QString weatherCompassPoint(double degrees) {
    static const QStringList points{"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                    "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
    // NaN and infinity count as north; they have no place on the circle, and converting NaN to int
    // below would be undefined.
    if (!std::isfinite(degrees)) return points.first();
    // fmod keeps the sign, so adding 360 and reducing again brings negative directions into 0 to
    // 360: -10 becomes 350.
    const double turned = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
    // Adding a half centres each point on its direction: 350 / 22.5 + 0.5 is about 16.06, and 16 %
    // 16 gives "N" again, while 11.25 gives exactly 1, "NNE".
    return points.at(int(std::floor(turned / 22.5 + 0.5)) % 16);
}

QString weatherUVCategory(qint64 index) {
    if (index <= 2) return QStringLiteral("Low");
    if (index <= 5) return QStringLiteral("Moderate");
    if (index <= 7) return QStringLiteral("High");
    if (index <= 10) return QStringLiteral("Very High");
    return QStringLiteral("Extreme");
}

QString weatherPressureTrend(double changeOverThreeHours) {
    if (changeOverThreeHours > 1.0) return QStringLiteral("rising");
    if (changeOverThreeHours < -1.0) return QStringLiteral("falling");
    return QStringLiteral("steady");
}

// The order decides: hail codes win over any snowfall, and a rain code with snowfall is "mixed".
// Snowfall alone is enough for "snow", so code 3 with 0.2 gives "snow" and with 0 gives "none".
QString weatherPrecipitationType(int code, double snowfall) {
    const bool snowing = weatherCodeIn(code, {71, 73, 75, 77, 85, 86});
    const bool raining = weatherCodeIn(code, {51, 53, 55, 56, 57, 61, 63, 65, 66, 67, 80, 81, 82, 95});
    if (weatherCodeIn(code, {96, 99})) return QStringLiteral("hail");
    if (raining && snowfall > 0) return QStringLiteral("mixed");
    if (raining) return QStringLiteral("rain");
    if (snowing || snowfall > 0) return QStringLiteral("snow");
    return QStringLiteral("none");
}
