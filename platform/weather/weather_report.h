// What a weather provider answers: current conditions, hours and days in neutral units.
// Temperatures are degrees Celsius, speeds km/h, directions degrees clockwise from north,
// pressures hPa, visibilities metres, amounts mm, intensities metres per second, humidity,
// cloud cover and chances fractions 0 to 1. An optional member is one the service did not give.
#pragma once

#include "platform/foundation/instant.h"

#include <QList>
#include <QString>
#include <optional>

struct WeatherReportWind {
    double speed = 0;
    std::optional<double> gust;
    double direction = 0;
    QString compass;  // 16-point abbreviation: "N", "NNE", ...
};

struct WeatherReportCloudCover {
    double low = 0;
    double medium = 0;
    double high = 0;
};

struct WeatherReportUV {
    qint64 value = 0;
    QString category;  // "Low", "Moderate", "High", "Very High", "Extreme"
};

struct WeatherReportSnowfall {
    double amount = 0;
    std::optional<double> minimum;
    std::optional<double> maximum;
    double amountLiquidEquivalent = 0;
    std::optional<double> minimumLiquidEquivalent;
    std::optional<double> maximumLiquidEquivalent;
};

struct WeatherReportAmounts {
    double precipitation = 0;
    double rainfall = 0;
    WeatherReportSnowfall snowfall;
    std::optional<double> sleet;
    std::optional<double> hail;
    std::optional<double> mixed;
};

// The condition as a raw value ("partlyCloudy"), its words ("Partly Cloudy") and its symbol.
struct WeatherReportCondition {
    QString raw;
    QString words;
    QString symbolName;
};

struct WeatherReportCurrent {
    Instant date;  // when the service issued the data
    double temperature = 0;
    double apparentTemperature = 0;
    WeatherReportCondition condition;
    bool isDaylight = false;
    double humidity = 0;
    double cloudCover = 0;
    WeatherReportCloudCover cloudCoverByAltitude;
    double dewPoint = 0;
    double pressure = 0;
    QString pressureTrend;  // "rising", "falling", "steady"
    WeatherReportUV uvIndex;
    double visibility = 0;
    WeatherReportWind wind;
    double precipitationIntensity = 0;
};

struct WeatherReportHour {
    Instant date;  // start of the hour
    double temperature = 0;
    WeatherReportCondition condition;
    bool isDaylight = false;
    double precipitationChance = 0;
    double cloudCover = 0;
    WeatherReportCloudCover cloudCoverByAltitude;
    double dewPoint = 0;
    double pressure = 0;
    QString pressureTrend;
    WeatherReportUV uvIndex;
    double visibility = 0;
    WeatherReportWind wind;
    double apparentTemperature = 0;
    double humidity = 0;
    QString precipitation;  // "none", "rain", "snow", "sleet", "hail", "mixed"
    double precipitationAmount = 0;
    double snowfallAmount = 0;
};

struct WeatherReportDayPart {
    double highTemperature = 0;
    double lowTemperature = 0;
    WeatherReportCondition condition;
    double cloudCover = 0;
    WeatherReportCloudCover cloudCoverByAltitude;
    double precipitationChance = 0;
    WeatherReportWind wind;
    double maximumHumidity = 0;
    double minimumHumidity = 0;
    double maximumVisibility = 0;
    double minimumVisibility = 0;
    double highWindSpeed = 0;
    QString precipitation;
    WeatherReportAmounts amounts;
};

struct WeatherReportSun {
    std::optional<Instant> sunrise;
    std::optional<Instant> sunset;
    std::optional<Instant> astronomicalDawn;
    std::optional<Instant> nauticalDawn;
    std::optional<Instant> civilDawn;
    std::optional<Instant> solarNoon;
    std::optional<Instant> civilDusk;
    std::optional<Instant> nauticalDusk;
    std::optional<Instant> astronomicalDusk;
    std::optional<Instant> solarMidnight;
};

struct WeatherReportMoon {
    std::optional<QString> phase;
    std::optional<Instant> moonrise;
    std::optional<Instant> moonset;
};

struct WeatherReportDay {
    Instant date;  // start of the day in the requested time zone
    double highTemperature = 0;
    double lowTemperature = 0;
    WeatherReportCondition condition;
    double precipitationChance = 0;
    WeatherReportSun sun;
    WeatherReportMoon moon;
    WeatherReportDayPart daytimeForecast;
    WeatherReportDayPart overnightForecast;
    std::optional<WeatherReportDayPart> restOfDayForecast;
    WeatherReportWind wind;
    std::optional<double> highWindSpeed;
    WeatherReportUV uvIndex;
    std::optional<Instant> highTemperatureTime;
    std::optional<Instant> lowTemperatureTime;
    double maximumHumidity = 0;
    double minimumHumidity = 0;
    double maximumVisibility = 0;  // metres
    double minimumVisibility = 0;  // metres
    QString precipitation;
    WeatherReportAmounts amounts;
};

// The credit a page shows for the service's data.
struct WeatherReportAttribution {
    QString serviceName;
    QString legalPageURL;
    std::optional<QString> combinedMarkLightURL;
    std::optional<QString> combinedMarkDarkURL;
};

struct WeatherReport {
    WeatherReportCurrent current;
    QList<WeatherReportHour> hours;
    QList<WeatherReportDay> days;
};
