#include "WidgetDataWeather/weather_data.h"

#include "WidgetDataKit/payload_json.h"

#include <QJsonArray>

// Members are inserted in each record's field order; the JSON writer sets the order of the text.

namespace {

// The extremes and precipitation fields that a day and its parts both carry, all optional.
template <typename Record>
void putPrecipitationAndExtremes(QJsonObject& object, const Record& record) {
    putOptional(object, QStringLiteral("visibilityHigh"), record.visibilityHigh);
    putOptional(object, QStringLiteral("visibilityLow"), record.visibilityLow);
    putOptional(object, QStringLiteral("windHigh"), record.windHigh);
    putOptional(object, QStringLiteral("precipitationType"), record.precipitationType);
    putOptional(object, QStringLiteral("precipitationAmount"), record.precipitationAmount);
    putOptional(object, QStringLiteral("rainfall"), record.rainfall);
    putOptional(object, QStringLiteral("snowfall"), record.snowfall);
    putOptional(object, QStringLiteral("snowfallMin"), record.snowfallMin);
    putOptional(object, QStringLiteral("snowfallMax"), record.snowfallMax);
    putOptional(object, QStringLiteral("snowfallLiquidEquivalent"), record.snowfallLiquidEquivalent);
    putOptional(object, QStringLiteral("sleet"), record.sleet);
    putOptional(object, QStringLiteral("hail"), record.hail);
    putOptional(object, QStringLiteral("mixedPrecipitation"), record.mixedPrecipitation);
    putOptional(object, QStringLiteral("snowfallLiquidMin"), record.snowfallLiquidMin);
    putOptional(object, QStringLiteral("snowfallLiquidMax"), record.snowfallLiquidMax);
}

template <typename Record>
void readPrecipitationAndExtremes(PayloadJsonReader& reader, Record& record) {
    record.visibilityHigh = reader.optionalReal(QStringLiteral("visibilityHigh"));
    record.visibilityLow = reader.optionalReal(QStringLiteral("visibilityLow"));
    record.windHigh = reader.optionalReal(QStringLiteral("windHigh"));
    record.precipitationType = reader.optionalText(QStringLiteral("precipitationType"));
    record.precipitationAmount = reader.optionalReal(QStringLiteral("precipitationAmount"));
    record.rainfall = reader.optionalReal(QStringLiteral("rainfall"));
    record.snowfall = reader.optionalReal(QStringLiteral("snowfall"));
    record.snowfallMin = reader.optionalReal(QStringLiteral("snowfallMin"));
    record.snowfallMax = reader.optionalReal(QStringLiteral("snowfallMax"));
    record.snowfallLiquidEquivalent = reader.optionalReal(QStringLiteral("snowfallLiquidEquivalent"));
    record.sleet = reader.optionalReal(QStringLiteral("sleet"));
    record.hail = reader.optionalReal(QStringLiteral("hail"));
    record.mixedPrecipitation = reader.optionalReal(QStringLiteral("mixedPrecipitation"));
    record.snowfallLiquidMin = reader.optionalReal(QStringLiteral("snowfallLiquidMin"));
    record.snowfallLiquidMax = reader.optionalReal(QStringLiteral("snowfallLiquidMax"));
}

// The sky and wind fields that the current weather and an hour both carry, all optional.
template <typename Record>
void putSkyAndWind(QJsonObject& object, const Record& record) {
    putOptional(object, QStringLiteral("cloudCover"), record.cloudCover);
    putOptional(object, QStringLiteral("cloudLow"), record.cloudLow);
    putOptional(object, QStringLiteral("cloudMedium"), record.cloudMedium);
    putOptional(object, QStringLiteral("cloudHigh"), record.cloudHigh);
    putOptional(object, QStringLiteral("dewPoint"), record.dewPoint);
    putOptional(object, QStringLiteral("pressure"), record.pressure);
    putOptional(object, QStringLiteral("pressureTrend"), record.pressureTrend);
    putOptional(object, QStringLiteral("uvIndex"), record.uvIndex);
    putOptional(object, QStringLiteral("uvCategory"), record.uvCategory);
    putOptional(object, QStringLiteral("visibility"), record.visibility);
    putOptional(object, QStringLiteral("windSpeed"), record.windSpeed);
    putOptional(object, QStringLiteral("windGust"), record.windGust);
    putOptional(object, QStringLiteral("windDirection"), record.windDirection);
    putOptional(object, QStringLiteral("windCompass"), record.windCompass);
}

template <typename Record>
void readSkyAndWind(PayloadJsonReader& reader, Record& record) {
    record.cloudCover = reader.optionalInteger(QStringLiteral("cloudCover"));
    record.cloudLow = reader.optionalInteger(QStringLiteral("cloudLow"));
    record.cloudMedium = reader.optionalInteger(QStringLiteral("cloudMedium"));
    record.cloudHigh = reader.optionalInteger(QStringLiteral("cloudHigh"));
    record.dewPoint = reader.optionalInteger(QStringLiteral("dewPoint"));
    record.pressure = reader.optionalReal(QStringLiteral("pressure"));
    record.pressureTrend = reader.optionalText(QStringLiteral("pressureTrend"));
    record.uvIndex = reader.optionalInteger(QStringLiteral("uvIndex"));
    record.uvCategory = reader.optionalText(QStringLiteral("uvCategory"));
    record.visibility = reader.optionalReal(QStringLiteral("visibility"));
    record.windSpeed = reader.optionalReal(QStringLiteral("windSpeed"));
    record.windGust = reader.optionalReal(QStringLiteral("windGust"));
    record.windDirection = reader.optionalReal(QStringLiteral("windDirection"));
    record.windCompass = reader.optionalText(QStringLiteral("windCompass"));
}

}  // namespace

QJsonObject WeatherDayPart::toJson() const {
    QJsonObject object;
    putOptional(object, QStringLiteral("high"), high);
    putOptional(object, QStringLiteral("low"), low);
    putOptional(object, QStringLiteral("condition"), condition);
    putOptional(object, QStringLiteral("cloudCover"), cloudCover);
    putOptional(object, QStringLiteral("cloudLow"), cloudLow);
    putOptional(object, QStringLiteral("cloudMedium"), cloudMedium);
    putOptional(object, QStringLiteral("cloudHigh"), cloudHigh);
    putOptional(object, QStringLiteral("precipitationChance"), precipitationChance);
    putOptional(object, QStringLiteral("windSpeed"), windSpeed);
    putOptional(object, QStringLiteral("windGust"), windGust);
    putOptional(object, QStringLiteral("windDirection"), windDirection);
    putOptional(object, QStringLiteral("windCompass"), windCompass);
    putOptional(object, QStringLiteral("humidityHigh"), humidityHigh);
    putOptional(object, QStringLiteral("humidityLow"), humidityLow);
    putPrecipitationAndExtremes(object, *this);
    return object;
}

Result<WeatherDayPart> WeatherDayPart::fromJson(const QJsonValue& value) {
    PayloadJsonReader reader(value);
    WeatherDayPart record;
    record.high = reader.optionalReal(QStringLiteral("high"));
    record.low = reader.optionalReal(QStringLiteral("low"));
    record.condition = reader.optionalText(QStringLiteral("condition"));
    record.cloudCover = reader.optionalReal(QStringLiteral("cloudCover"));
    record.cloudLow = reader.optionalReal(QStringLiteral("cloudLow"));
    record.cloudMedium = reader.optionalReal(QStringLiteral("cloudMedium"));
    record.cloudHigh = reader.optionalReal(QStringLiteral("cloudHigh"));
    record.precipitationChance = reader.optionalReal(QStringLiteral("precipitationChance"));
    record.windSpeed = reader.optionalReal(QStringLiteral("windSpeed"));
    record.windGust = reader.optionalReal(QStringLiteral("windGust"));
    record.windDirection = reader.optionalReal(QStringLiteral("windDirection"));
    record.windCompass = reader.optionalText(QStringLiteral("windCompass"));
    record.humidityHigh = reader.optionalReal(QStringLiteral("humidityHigh"));
    record.humidityLow = reader.optionalReal(QStringLiteral("humidityLow"));
    readPrecipitationAndExtremes(reader, record);
    return reader.finish(std::move(record));
}

QJsonObject WeatherDay::toJson() const {
    QJsonObject object;
    object.insert(QStringLiteral("day"), day);
    putOptional(object, QStringLiteral("daytime"), daytime);
    putOptional(object, QStringLiteral("overnight"), overnight);
    putOptional(object, QStringLiteral("restOfDay"), restOfDay);
    object.insert(QStringLiteral("high"), high);
    object.insert(QStringLiteral("low"), low);
    object.insert(QStringLiteral("condition"), condition);
    object.insert(QStringLiteral("text"), text);
    object.insert(QStringLiteral("symbol"), symbol);
    object.insert(QStringLiteral("emoji"), emoji);
    object.insert(QStringLiteral("precipitationChance"), precipitationChance);
    putOptional(object, QStringLiteral("sunrise"), sunrise);
    putOptional(object, QStringLiteral("sunset"), sunset);
    putOptional(object, QStringLiteral("uvIndex"), uvIndex);
    putOptional(object, QStringLiteral("uvCategory"), uvCategory);
    putOptional(object, QStringLiteral("windSpeed"), windSpeed);
    putOptional(object, QStringLiteral("windGust"), windGust);
    putOptional(object, QStringLiteral("windDirection"), windDirection);
    putOptional(object, QStringLiteral("windCompass"), windCompass);
    putOptional(object, QStringLiteral("highTime"), highTime);
    putOptional(object, QStringLiteral("lowTime"), lowTime);
    putOptional(object, QStringLiteral("humidityHigh"), humidityHigh);
    putOptional(object, QStringLiteral("humidityLow"), humidityLow);
    putPrecipitationAndExtremes(object, *this);
    putOptional(object, QStringLiteral("moonPhase"), moonPhase);
    putOptional(object, QStringLiteral("moonrise"), moonrise);
    putOptional(object, QStringLiteral("moonset"), moonset);
    putOptional(object, QStringLiteral("astronomicalDawn"), astronomicalDawn);
    putOptional(object, QStringLiteral("nauticalDawn"), nauticalDawn);
    putOptional(object, QStringLiteral("civilDawn"), civilDawn);
    putOptional(object, QStringLiteral("solarNoon"), solarNoon);
    putOptional(object, QStringLiteral("civilDusk"), civilDusk);
    putOptional(object, QStringLiteral("nauticalDusk"), nauticalDusk);
    putOptional(object, QStringLiteral("astronomicalDusk"), astronomicalDusk);
    putOptional(object, QStringLiteral("solarMidnight"), solarMidnight);
    return object;
}

Result<WeatherDay> WeatherDay::fromJson(const QJsonValue& value) {
    PayloadJsonReader reader(value);
    WeatherDay record;
    record.day = reader.text(QStringLiteral("day"));
    record.daytime = reader.optionalRecord<WeatherDayPart>(QStringLiteral("daytime"));
    record.overnight = reader.optionalRecord<WeatherDayPart>(QStringLiteral("overnight"));
    record.restOfDay = reader.optionalRecord<WeatherDayPart>(QStringLiteral("restOfDay"));
    record.high = reader.integer(QStringLiteral("high"));
    record.low = reader.integer(QStringLiteral("low"));
    record.condition = reader.text(QStringLiteral("condition"));
    record.text = reader.text(QStringLiteral("text"));
    record.symbol = reader.text(QStringLiteral("symbol"));
    record.emoji = reader.text(QStringLiteral("emoji"));
    record.precipitationChance = reader.integer(QStringLiteral("precipitationChance"));
    record.sunrise = reader.optionalReal(QStringLiteral("sunrise"));
    record.sunset = reader.optionalReal(QStringLiteral("sunset"));
    record.uvIndex = reader.optionalInteger(QStringLiteral("uvIndex"));
    record.uvCategory = reader.optionalText(QStringLiteral("uvCategory"));
    record.windSpeed = reader.optionalReal(QStringLiteral("windSpeed"));
    record.windGust = reader.optionalReal(QStringLiteral("windGust"));
    record.windDirection = reader.optionalReal(QStringLiteral("windDirection"));
    record.windCompass = reader.optionalText(QStringLiteral("windCompass"));
    record.highTime = reader.optionalReal(QStringLiteral("highTime"));
    record.lowTime = reader.optionalReal(QStringLiteral("lowTime"));
    record.humidityHigh = reader.optionalInteger(QStringLiteral("humidityHigh"));
    record.humidityLow = reader.optionalInteger(QStringLiteral("humidityLow"));
    readPrecipitationAndExtremes(reader, record);
    record.moonPhase = reader.optionalText(QStringLiteral("moonPhase"));
    record.moonrise = reader.optionalReal(QStringLiteral("moonrise"));
    record.moonset = reader.optionalReal(QStringLiteral("moonset"));
    record.astronomicalDawn = reader.optionalReal(QStringLiteral("astronomicalDawn"));
    record.nauticalDawn = reader.optionalReal(QStringLiteral("nauticalDawn"));
    record.civilDawn = reader.optionalReal(QStringLiteral("civilDawn"));
    record.solarNoon = reader.optionalReal(QStringLiteral("solarNoon"));
    record.civilDusk = reader.optionalReal(QStringLiteral("civilDusk"));
    record.nauticalDusk = reader.optionalReal(QStringLiteral("nauticalDusk"));
    record.astronomicalDusk = reader.optionalReal(QStringLiteral("astronomicalDusk"));
    record.solarMidnight = reader.optionalReal(QStringLiteral("solarMidnight"));
    return reader.finish(std::move(record));
}

QJsonObject WeatherAttributionInfo::toJson() const {
    QJsonObject object;
    object.insert(QStringLiteral("name"), name);
    object.insert(QStringLiteral("legalURL"), legalURL);
    putOptional(object, QStringLiteral("logoLight"), logoLight);
    putOptional(object, QStringLiteral("logoDark"), logoDark);
    return object;
}

Result<WeatherAttributionInfo> WeatherAttributionInfo::fromJson(const QJsonValue& value) {
    PayloadJsonReader reader(value);
    WeatherAttributionInfo record;
    record.name = reader.text(QStringLiteral("name"));
    record.legalURL = reader.text(QStringLiteral("legalURL"));
    record.logoLight = reader.optionalText(QStringLiteral("logoLight"));
    record.logoDark = reader.optionalText(QStringLiteral("logoDark"));
    return reader.finish(std::move(record));
}


QJsonObject WeatherNow::toJson() const {
    QJsonObject object;
    object.insert(QStringLiteral("temperature"), temperature);
    object.insert(QStringLiteral("feelsLike"), feelsLike);
    object.insert(QStringLiteral("condition"), condition);
    object.insert(QStringLiteral("text"), text);
    object.insert(QStringLiteral("symbol"), symbol);
    object.insert(QStringLiteral("emoji"), emoji);
    object.insert(QStringLiteral("isDaylight"), isDaylight);
    object.insert(QStringLiteral("humidity"), humidity);
    putSkyAndWind(object, *this);
    putOptional(object, QStringLiteral("precipitationIntensity"), precipitationIntensity);
    return object;
}

Result<WeatherNow> WeatherNow::fromJson(const QJsonValue& value) {
    PayloadJsonReader reader(value);
    WeatherNow record;
    record.temperature = reader.integer(QStringLiteral("temperature"));
    record.feelsLike = reader.integer(QStringLiteral("feelsLike"));
    record.condition = reader.text(QStringLiteral("condition"));
    record.text = reader.text(QStringLiteral("text"));
    record.symbol = reader.text(QStringLiteral("symbol"));
    record.emoji = reader.text(QStringLiteral("emoji"));
    record.isDaylight = reader.flag(QStringLiteral("isDaylight"));
    record.humidity = reader.integer(QStringLiteral("humidity"));
    readSkyAndWind(reader, record);
    record.precipitationIntensity = reader.optionalReal(QStringLiteral("precipitationIntensity"));
    return reader.finish(std::move(record));
}

QJsonObject WeatherHour::toJson() const {
    QJsonObject object;
    object.insert(QStringLiteral("time"), time);
    object.insert(QStringLiteral("temperature"), temperature);
    object.insert(QStringLiteral("condition"), condition);
    object.insert(QStringLiteral("symbol"), symbol);
    object.insert(QStringLiteral("emoji"), emoji);
    object.insert(QStringLiteral("isDaylight"), isDaylight);
    object.insert(QStringLiteral("precipitationChance"), precipitationChance);
    putSkyAndWind(object, *this);
    putOptional(object, QStringLiteral("feelsLike"), feelsLike);
    putOptional(object, QStringLiteral("humidity"), humidity);
    putOptional(object, QStringLiteral("text"), text);
    putOptional(object, QStringLiteral("precipitationType"), precipitationType);
    putOptional(object, QStringLiteral("precipitationAmount"), precipitationAmount);
    putOptional(object, QStringLiteral("snowfall"), snowfall);
    return object;
}

Result<WeatherHour> WeatherHour::fromJson(const QJsonValue& value) {
    PayloadJsonReader reader(value);
    WeatherHour record;
    record.time = reader.real(QStringLiteral("time"));
    record.temperature = reader.integer(QStringLiteral("temperature"));
    record.condition = reader.text(QStringLiteral("condition"));
    record.symbol = reader.text(QStringLiteral("symbol"));
    record.emoji = reader.text(QStringLiteral("emoji"));
    record.isDaylight = reader.flag(QStringLiteral("isDaylight"));
    record.precipitationChance = reader.integer(QStringLiteral("precipitationChance"));
    readSkyAndWind(reader, record);
    record.feelsLike = reader.optionalInteger(QStringLiteral("feelsLike"));
    record.humidity = reader.optionalInteger(QStringLiteral("humidity"));
    record.text = reader.optionalText(QStringLiteral("text"));
    record.precipitationType = reader.optionalText(QStringLiteral("precipitationType"));
    record.precipitationAmount = reader.optionalReal(QStringLiteral("precipitationAmount"));
    record.snowfall = reader.optionalReal(QStringLiteral("snowfall"));
    return reader.finish(std::move(record));
}

QJsonObject WeatherData::toJson() const {
    QJsonObject object;
    object.insert(QStringLiteral("asOf"), asOf);
    object.insert(QStringLiteral("unit"), unit);
    object.insert(QStringLiteral("current"), current.toJson());
    object.insert(QStringLiteral("hours"), recordArray(hours));
    object.insert(QStringLiteral("days"), recordArray(days));
    object.insert(QStringLiteral("attribution"), attribution.toJson());
    return object;
}

Result<WeatherData> WeatherData::fromJson(const QJsonValue& value) {
    PayloadJsonReader reader(value);
    WeatherData record;
    record.asOf = reader.real(QStringLiteral("asOf"));
    record.unit = reader.text(QStringLiteral("unit"));
    record.current = reader.record<WeatherNow>(QStringLiteral("current"));
    record.hours = reader.records<WeatherHour>(QStringLiteral("hours"));
    record.days = reader.records<WeatherDay>(QStringLiteral("days"));
    record.attribution = reader.record<WeatherAttributionInfo>(QStringLiteral("attribution"));
    return reader.finish(std::move(record));
}

