// The weather entry of the page data: the payload with its current conditions, hours, days,
// day parts and attribution, with their JSON form and their schemas for page authors.
// Temperatures are in the payload's unit; every other measurement in fixed units.
#pragma once

#include "platform/foundation/result.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

struct Schema;
struct WidgetDataContext;
struct WeatherReportAttribution;
struct WeatherReportCurrent;
struct WeatherReportDay;
struct WeatherReportDayPart;
struct WeatherReportHour;
enum class WeatherTemperatureUnit;

// The forecast for a part of a day; every measurement is an unrounded number.
struct WeatherDayPart {
    std::optional<double> high;
    std::optional<double> low;
    std::optional<QString> condition;
    std::optional<double> cloudCover;
    std::optional<double> cloudLow;
    std::optional<double> cloudMedium;
    std::optional<double> cloudHigh;
    std::optional<double> precipitationChance;
    std::optional<double> windSpeed;
    std::optional<double> windGust;
    std::optional<double> windDirection;
    std::optional<QString> windCompass;
    std::optional<double> humidityHigh;
    std::optional<double> humidityLow;
    std::optional<double> visibilityHigh;
    std::optional<double> visibilityLow;
    std::optional<double> windHigh;
    std::optional<QString> precipitationType;
    std::optional<double> precipitationAmount;
    std::optional<double> rainfall;
    std::optional<double> snowfall;
    std::optional<double> snowfallMin;
    std::optional<double> snowfallMax;
    std::optional<double> snowfallLiquidEquivalent;
    std::optional<double> sleet;
    std::optional<double> hail;
    std::optional<double> mixedPrecipitation;
    std::optional<double> snowfallLiquidMin;
    std::optional<double> snowfallLiquidMax;

    QJsonObject toJson() const;
    static Result<WeatherDayPart> fromJson(const QJsonValue& value);
    // Every value unrounded; only the gust may be absent.
    static WeatherDayPart build(const WeatherReportDayPart& part, WeatherTemperatureUnit unit);
    static const Schema& schema();
    friend bool operator==(const WeatherDayPart&, const WeatherDayPart&) = default;
};

struct WeatherDay {
    QString day;  // "yyyy-MM-dd"
    std::optional<WeatherDayPart> daytime;
    std::optional<WeatherDayPart> overnight;
    std::optional<WeatherDayPart> restOfDay;
    qint64 high = 0;
    qint64 low = 0;
    QString condition;
    QString text;
    QString symbol;
    QString emoji;
    qint64 precipitationChance = 0;
    // Timestamps are milliseconds since 1970 held as reals.
    std::optional<double> sunrise;
    std::optional<double> sunset;
    std::optional<qint64> uvIndex;
    std::optional<QString> uvCategory;
    std::optional<double> windSpeed;
    std::optional<double> windGust;
    std::optional<double> windDirection;
    std::optional<QString> windCompass;
    std::optional<double> highTime;
    std::optional<double> lowTime;
    std::optional<qint64> humidityHigh;
    std::optional<qint64> humidityLow;
    std::optional<double> visibilityHigh;
    std::optional<double> visibilityLow;
    std::optional<double> windHigh;
    std::optional<QString> precipitationType;
    std::optional<double> precipitationAmount;
    std::optional<double> rainfall;
    std::optional<double> snowfall;
    std::optional<double> snowfallMin;
    std::optional<double> snowfallMax;
    std::optional<double> snowfallLiquidEquivalent;
    std::optional<double> sleet;
    std::optional<double> hail;
    std::optional<double> snowfallLiquidMin;
    std::optional<double> snowfallLiquidMax;
    std::optional<double> mixedPrecipitation;
    std::optional<QString> moonPhase;
    std::optional<double> moonrise;
    std::optional<double> moonset;
    std::optional<double> astronomicalDawn;
    std::optional<double> nauticalDawn;
    std::optional<double> civilDawn;
    std::optional<double> solarNoon;
    std::optional<double> civilDusk;
    std::optional<double> nauticalDusk;
    std::optional<double> astronomicalDusk;
    std::optional<double> solarMidnight;

    QJsonObject toJson() const;
    static Result<WeatherDay> fromJson(const QJsonValue& value);
    // The required fields with sunrise and sunset; WeatherData::build fills in the rest.
    static WeatherDay build(const WeatherReportDay& day, const WidgetDataContext& context, WeatherTemperatureUnit unit);
    static const Schema& schema();
    friend bool operator==(const WeatherDay&, const WeatherDay&) = default;
};

// The service's credit that every page showing weather displays.
struct WeatherAttributionInfo {
    QString name;
    QString legalURL;
    std::optional<QString> logoLight;
    std::optional<QString> logoDark;

    QJsonObject toJson() const;
    static Result<WeatherAttributionInfo> fromJson(const QJsonValue& value);
    // Named "WeatherAttribution".
    static const Schema& schema();
    friend bool operator==(const WeatherAttributionInfo&, const WeatherAttributionInfo&) = default;
};

struct WeatherNow {
    qint64 temperature = 0;
    qint64 feelsLike = 0;
    QString condition;
    QString text;
    QString symbol;
    QString emoji;
    bool isDaylight = false;
    qint64 humidity = 0;
    std::optional<qint64> cloudCover;
    std::optional<qint64> cloudLow;
    std::optional<qint64> cloudMedium;
    std::optional<qint64> cloudHigh;
    std::optional<qint64> dewPoint;
    std::optional<double> pressure;
    std::optional<QString> pressureTrend;
    std::optional<qint64> uvIndex;
    std::optional<QString> uvCategory;
    std::optional<double> visibility;
    std::optional<double> windSpeed;
    std::optional<double> windGust;
    std::optional<double> windDirection;
    std::optional<QString> windCompass;
    std::optional<double> precipitationIntensity;

    QJsonObject toJson() const;
    static Result<WeatherNow> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const WeatherNow&, const WeatherNow&) = default;
};

struct WeatherHour {
    double time = 0;
    qint64 temperature = 0;
    QString condition;
    QString symbol;
    QString emoji;
    bool isDaylight = false;
    qint64 precipitationChance = 0;
    std::optional<qint64> cloudCover;
    std::optional<qint64> cloudLow;
    std::optional<qint64> cloudMedium;
    std::optional<qint64> cloudHigh;
    std::optional<qint64> dewPoint;
    std::optional<double> pressure;
    std::optional<QString> pressureTrend;
    std::optional<qint64> uvIndex;
    std::optional<QString> uvCategory;
    std::optional<double> visibility;
    std::optional<double> windSpeed;
    std::optional<double> windGust;
    std::optional<double> windDirection;
    std::optional<QString> windCompass;
    std::optional<qint64> feelsLike;
    std::optional<qint64> humidity;
    std::optional<QString> text;
    std::optional<QString> precipitationType;
    std::optional<double> precipitationAmount;
    std::optional<double> snowfall;

    QJsonObject toJson() const;
    static Result<WeatherHour> fromJson(const QJsonValue& value);
    // The required fields; WeatherData::build fills in the rest.
    static WeatherHour build(const WeatherReportHour& hour, WeatherTemperatureUnit unit);
    static const Schema& schema();
    friend bool operator==(const WeatherHour&, const WeatherHour&) = default;
};

// The value of the page data's "weather" entry and of the weather cache entry.
struct WeatherData {
    double asOf = 0;
    QString unit;  // "C" or "F"
    WeatherNow current;
    QList<WeatherHour> hours;
    QList<WeatherDay> days;
    WeatherAttributionInfo attribution;

    QJsonObject toJson() const;
    static Result<WeatherData> fromJson(const QJsonValue& value);
    // The payload of one fetch: every hour and day in the provider's order, temperatures in the
    // unit the context's locale prefers for weather. Without an attribution, the default
    // provider's credit.
    static WeatherData build(const WeatherReportCurrent& current, const QList<WeatherReportHour>& hours,
                             const QList<WeatherReportDay>& days,
                             const std::optional<WeatherReportAttribution>& attribution,
                             const WidgetDataContext& context);
    static const Schema& schema();
    friend bool operator==(const WeatherData&, const WeatherData&) = default;
};
