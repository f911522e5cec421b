// Building the payload from provider records: units, rounding, day keys, emoji, attribution.
#include "WidgetDataKit/widget_data_context.h"
#include "WidgetDataWeather/weather_data.h"
#include "WidgetDataWeather/weather_unit.h"
#include "platform/weather/weather_report.h"

#include <gtest/gtest.h>

namespace weather_build_test {

// Feeds hand-made provider records through WeatherData::build and checks the payload that comes
// out. The helpers current(), hour(), dayPart() and day() return a fresh record on each call, with
// several numbers on rounding edges, and a test changes its own copy before passing it in.
// contextIn supplies what build takes from its surroundings: the locale, which decides the
// temperature unit, and the time zone, which decides the day keys. The clock is fixed at 23:46:40
// UTC on 9 March 2026, so the records, which carry fixed dates too, give the same result on every
// run.
WidgetDataContext contextIn(const char* locale, const char* zone = "UTC") {
    return WidgetDataContext(Instant::fromSecondsSince1970(1773100000),
                             WidgetCalendar(QCalendar(), QTimeZone(QByteArray(zone)), 1), QString::fromLatin1(locale));
}

WeatherReportCondition clearSky() {
    return {QStringLiteral("clear"), QStringLiteral("Clear"), QStringLiteral("sun.max")};
}

// The halves here show the rounding direction, away from zero: 21.5 becomes 22, -2.5 becomes -3,
// and a humidity of 0.125, which is 12.5 percent, becomes 13. Changing one of these numbers means
// working out the expected values in the tests again.
WeatherReportCurrent current() {
    WeatherReportCurrent now;
    // Half a millisecond past the second: asOf must come out as the whole millisecond
    // 1773099000001.
    now.date = Instant::fromSecondsSince1970(1773099000.0005);
    now.temperature = 21.5;
    now.apparentTemperature = -2.5;
    now.condition = clearSky();
    now.isDaylight = false;
    now.humidity = 0.125;
    now.cloudCover = 0.5;
    // Filled by position; the third share is the high layer and is read back as a cloudHigh of 30
    // percent.
    now.cloudCoverByAltitude = {0.1, 0.2, 0.3};
    now.dewPoint = 10;
    now.pressure = 1013.25;
    now.pressureTrend = QStringLiteral("steady");
    now.uvIndex = {0, QStringLiteral("low")};
    now.visibility = 24000;
    // The second value is the gust. It is absent here, and the payload must then have no windGust
    // rather than a zero.
    now.wind = {12.5, std::nullopt, 270, QStringLiteral("W")};
    // The payload holds this multiplied by 3,600,000, the step from metres per second to
    // millimetres per hour: 0.000001 becomes 3.6.
    now.precipitationIntensity = 0.000001;
    return now;
}

WeatherReportHour hour() {
    WeatherReportHour hour;
    hour.date = Instant::fromSecondsSince1970(1773097200);
    // The largest double below one half. Rounding by adding 0.5 and taking the floor would give 1,
    // because the sum itself rounds up to 1.0; the expected temperature is 0.
    hour.temperature = 0.49999999999999994;
    hour.condition = clearSky();
    hour.isDaylight = false;
    hour.precipitationChance = 0.125;
    hour.humidity = 0.125;
    hour.visibility = 24000;
    hour.wind = {5, std::nullopt, 90, QStringLiteral("E")};
    hour.precipitation = QStringLiteral("none");
    return hour;
}

// Used for the daytime, overnight and rest-of-day forecasts alike. Its fractions must survive:
// 21.5 stays 21.5 here, although the same high on the whole day becomes 22.
WeatherReportDayPart dayPart() {
    WeatherReportDayPart part;
    part.highTemperature = 21.5;
    part.lowTemperature = 10.25;
    part.condition = {QStringLiteral("mostlyClear"), QStringLiteral("Mostly Clear"), QStringLiteral("sun.min")};
    part.maximumHumidity = 0.125;
    part.maximumVisibility = 24000;
    part.wind = {10, 22.5, 180, QStringLiteral("S")};
    part.highWindSpeed = 30;
    part.precipitation = QStringLiteral("none");
    return part;
}

// A day with neither a rest-of-day forecast nor sun times. Tests add those where needed and
// otherwise rely on their absence, so setting them here would break the checks for missing keys.
WeatherReportDay day() {
    WeatherReportDay day;
    // 23:30 UTC on 9 March 2026.
    day.date = Instant::fromSecondsSince1970(1773099000);
    day.highTemperature = 21.5;
    day.lowTemperature = -2.5;
    day.condition = clearSky();
    day.precipitationChance = 0.125;
    day.daytimeForecast = dayPart();
    day.overnightForecast = dayPart();
    day.wind = {10, std::nullopt, 0, QStringLiteral("N")};
    day.maximumHumidity = 0.125;
    day.maximumVisibility = 24000;
    day.minimumVisibility = 1500;
    day.precipitation = QStringLiteral("none");
    return day;
}

TEST(WeatherBuild, TemperatureUnitFromTheLocalesWeatherPreference) {
    // The region decides, not the language: es-US reads Fahrenheit and en-GB Celsius. The world
    // region 001 and a text that is no language tag both give Celsius.
    const struct {
        const char* locale;
        WeatherTemperatureUnit unit;
    } cases[] = {
        {"en-US", WeatherTemperatureUnit::fahrenheit}, {"en-GB", WeatherTemperatureUnit::celsius},
        {"de-DE", WeatherTemperatureUnit::celsius},    {"es-US", WeatherTemperatureUnit::fahrenheit},
        {"en-001", WeatherTemperatureUnit::celsius},   {"not a tag", WeatherTemperatureUnit::celsius},
    };
    for (const auto& c : cases) EXPECT_EQ(weatherTemperatureUnit(QString::fromLatin1(c.locale)), c.unit) << c.locale;
}

TEST(WeatherBuild, ConvertsAndRoundsTheCurrentWeather) {
    // The hour and day lists are empty and no attribution is given, so this call also covers the
    // empty lists and the default credit checked further down.
    const WeatherData data = WeatherData::build(current(), {}, {}, std::nullopt, contextIn("de-DE"));
    EXPECT_EQ(data.unit, QStringLiteral("C"));
    EXPECT_EQ(data.asOf, 1773099000001.0);
    EXPECT_EQ(data.current.temperature, 22);
    EXPECT_EQ(data.current.feelsLike, -3);
    EXPECT_EQ(data.current.humidity, 13);
    EXPECT_EQ(data.current.cloudCover, 50);
    EXPECT_EQ(data.current.cloudHigh, 30);
    EXPECT_EQ(data.current.visibility, 24.0);
    // Compared with a small tolerance, since 0.000001 has no exact binary form and the product may
    // differ from 3.6 in its last bits.
    EXPECT_DOUBLE_EQ(*data.current.precipitationIntensity, 3.6);
    EXPECT_EQ(data.current.emoji, QStringLiteral("\U0001F319"));
    EXPECT_EQ(data.current.text, QStringLiteral("Clear"));
    EXPECT_FALSE(data.current.windGust.has_value());
    EXPECT_TRUE(data.hours.isEmpty());
    EXPECT_TRUE(data.days.isEmpty());
    // The default provider's credit, no marks.
    EXPECT_EQ(data.attribution.toJson().keys(), (QStringList{"legalURL", "name"}));
    EXPECT_EQ(data.attribution.name, QStringLiteral("Open-Meteo"));
    EXPECT_EQ(data.attribution.legalURL, QStringLiteral("https://open-meteo.com/en/license"));

    // Conversion has to come before rounding. 21.5 degrees Celsius is 21.5 * 1.8 + 32 = 70.7,
    // which rounds to 71; rounding first would give 22, then 71.6 and finally 72.
    const WeatherData fahrenheit = WeatherData::build(current(), {}, {}, std::nullopt, contextIn("en-US"));
    EXPECT_EQ(fahrenheit.unit, QStringLiteral("F"));
    EXPECT_EQ(fahrenheit.current.temperature, 71);  // 70.7
    EXPECT_EQ(fahrenheit.current.dewPoint, 50);
}

TEST(WeatherBuild, HoursKeepTheirOrderAndLeaveOnlyTheGustOut) {
    // This copy differs from the first hour in its time, daylight and gust, so the checks can tell
    // the two apart and see both the day and the night emoji for one condition.
    WeatherReportHour second = hour();
    second.date = second.date.addingSeconds(3600);
    second.isDaylight = true;
    second.wind.gust = 18.5;
    const WeatherData data = WeatherData::build(current(), {hour(), second}, {}, std::nullopt, contextIn("de-DE"));
    ASSERT_EQ(data.hours.size(), 2);
    const WeatherHour& first = data.hours.at(0);
    EXPECT_EQ(first.temperature, 0);
    EXPECT_EQ(first.precipitationChance, 13);
    EXPECT_EQ(first.humidity, 13);
    EXPECT_EQ(first.visibility, 24.0);
    EXPECT_EQ(first.emoji, QStringLiteral("\U0001F319"));
    EXPECT_EQ(data.hours.at(1).emoji, QStringLiteral("\u2600\uFE0F"));
    // Payload times are in milliseconds, so the 3600 seconds added above appear as 3600000.
    EXPECT_EQ(data.hours.at(1).time - first.time, 3600000.0);
    const QJsonObject json = first.toJson();
    EXPECT_FALSE(json.contains(QStringLiteral("windGust")));
    // All keys of an hour except windGust. Adding a field to the hour record changes this count,
    // and the same count in the test of the data records.
    EXPECT_EQ(json.size(), 26);
    EXPECT_EQ(data.hours.at(1).windGust, 18.5);
}

TEST(WeatherBuild, DaysAndDayParts) {
    // Stays without sun times and a rest of day, while the copy made next receives both. The pair
    // shows the optional keys present and absent within one payload.
    WeatherReportDay later = day();
    later.date = later.date.addingSeconds(86400);
    WeatherReportDay today = day();
    today.restOfDayForecast = dayPart();
    today.sun.sunrise = Instant::fromSecondsSince1970(1773036000);
    today.sun.sunset = Instant::fromSecondsSince1970(1773078000);
    // The zone matters here: the later record, at 23:30 UTC on 10 March, is 00:30 on 11 March in
    // Berlin. With UTC both day keys would be one day earlier.
    const WeatherData data = WeatherData::build(current(), {}, {today, later}, std::nullopt,
                                                contextIn("de-DE", "Europe/Berlin"));
    ASSERT_EQ(data.days.size(), 2);
    const WeatherDay& first = data.days.at(0);
    // 23:30 UTC on 9 March is 10 March one hour ahead of UTC.
    EXPECT_EQ(first.day, QStringLiteral("2026-03-10"));
    EXPECT_EQ(first.high, 22);
    EXPECT_EQ(first.low, -3);
    EXPECT_EQ(first.humidityHigh, 13);
    EXPECT_EQ(first.visibilityHigh, 24.0);
    // Distances are given in metres and written in kilometres, so 1500 becomes 1.5.
    EXPECT_EQ(first.visibilityLow, 1.5);
    EXPECT_EQ(first.emoji, QStringLiteral("\u2600\uFE0F"));
    EXPECT_EQ(first.sunrise, 1773036000000.0);
    EXPECT_TRUE(first.restOfDay.has_value());
    // Day parts are never rounded and carry words.
    EXPECT_EQ(first.daytime->high, 21.5);
    // Still turned from a share into a percentage, 0.125 * 100, but not rounded to 13 as the day's
    // own humidityHigh is.
    EXPECT_EQ(first.daytime->humidityHigh, 12.5);
    EXPECT_EQ(first.daytime->visibilityHigh, 24.0);
    EXPECT_EQ(first.daytime->condition, QStringLiteral("Mostly Clear"));
    EXPECT_EQ(first.daytime->windGust, 22.5);

    // A later day in polar night: no rest of day, no sunrise or sunset, still the day emoji.
    const WeatherDay& second = data.days.at(1);
    const QJsonObject json = second.toJson();
    for (const char* key : {"restOfDay", "sunrise", "sunset", "moonPhase", "sleet", "snowfallMin", "windGust"})
        EXPECT_FALSE(json.contains(QLatin1String(key))) << key;
    // The helper day() sets neither uvIndex nor snowfallLiquidEquivalent, yet their keys are
    // written, unlike the optional ones in the list above.
    for (const char* key : {"daytime", "overnight", "windSpeed", "uvIndex", "snowfallLiquidEquivalent"})
        EXPECT_TRUE(json.contains(QLatin1String(key))) << key;
    EXPECT_EQ(second.emoji, QStringLiteral("\u2600\uFE0F"));
    EXPECT_EQ(second.day, QStringLiteral("2026-03-11"));
    // The built payload reads back equal.
    EXPECT_EQ(*WeatherData::fromJson(data.toJson()), data);
}

TEST(WeatherBuild, TheProvidersAttributionIsWrittenAsGiven) {
    // The logo for dark backgrounds is left absent and must stay so: a given credit is taken
    // whole. The name equals the default one, so the differing legal URL is what proves that the
    // default was not used.
    const WeatherReportAttribution credit{QStringLiteral("Open-Meteo"), QStringLiteral("https://example.test/licence"),
                                          QStringLiteral("https://example.test/light.png"), std::nullopt};
    const WeatherData data = WeatherData::build(current(), {}, {}, credit, contextIn("de-DE"));
    EXPECT_EQ(data.attribution.legalURL, QStringLiteral("https://example.test/licence"));
    EXPECT_EQ(data.attribution.logoLight, QStringLiteral("https://example.test/light.png"));
    EXPECT_FALSE(data.attribution.logoDark.has_value());
}

}  // namespace weather_build_test
