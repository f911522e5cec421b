// The weather payload of one fetch: units converted, whole-number fields rounded halves away
// from zero, instants as whole milliseconds, days as the context's day keys.
#include "WidgetDataKit/day_text.h"
#include "WidgetDataKit/widget_data_context.h"
#include "WidgetDataWeather/weather_data.h"
#include "WidgetDataWeather/weather_emoji.h"
#include "WidgetDataWeather/weather_unit.h"
#include "platform/foundation/numbers.h"
#include "platform/weather/open_meteo.h"
#include "platform/weather/weather_report.h"

#include <algorithm>

namespace {

// A value outside the 64-bit range saturates; one that is not a number gives 0.
qint64 roundedWhole(double value) {
    // Halves move away from zero, so 2.5 gives 3 and -2.5 gives -3.
    const double rounded = roundHalfAway(finiteOrZero(value));
    // The largest 64-bit integer has no exact double; this literal becomes 2^63, the first value
    // that no longer fits. The comparison must therefore include equality, because casting 2^63 to
    // qint64 is undefined.
    if (rounded >= 9223372036854775807.0) return std::numeric_limits<qint64>::max();
    // -2^63 is exact as a double, so equality here returns the same number the cast would.
    if (rounded <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
    return qint64(rounded);
}

// Takes Celsius, as the report delivers it: 20 becomes 68 in Fahrenheit and stays 20 otherwise.
double inUnit(double celsius, WeatherTemperatureUnit unit) {
    return unit == WeatherTemperatureUnit::fahrenheit ? celsius * 9.0 / 5.0 + 32.0 : celsius;
}

// Converts before rounding. 20.4 °C is 68.72 °F and gives 69, whereas rounding first would give 20
// °C and then 68 °F.
qint64 roundedTemperature(double celsius, WeatherTemperatureUnit unit) { return roundedWhole(inUnit(celsius, unit)); }

// Takes a fraction of one: 0.456 gives 46. Day parts multiply by 100 themselves because they keep
// the decimals.
qint64 roundedPercent(double fraction) { return roundedWhole(fraction * 100); }

// A double holds whole milliseconds exactly up to 2^53, far beyond any forecast date.
double timestampOf(Instant instant) { return instant.millisecondsSince1970(); }

// Passes absence on instead of writing 0, which a page would read as the first instant of 1970.
std::optional<double> timestampOf(const std::optional<Instant>& instant) {
    if (!instant) return std::nullopt;
    return instant->millisecondsSince1970();
}

// Keeps the decimals: 24140 m gives 24.14 km.
double kilometresOf(double metres) { return metres / 1000; }

}  // namespace

// Converts units without rounding, so a part can show 68.72 where the day that contains it shows
// 69. WeatherData::build calls this for the daytime, the overnight and, when present, the rest of
// the day, each time with the payload's unit.
WeatherDayPart WeatherDayPart::build(const WeatherReportDayPart& part, WeatherTemperatureUnit unit) {
    WeatherDayPart built;
    built.high = inUnit(part.highTemperature, unit);
    built.low = inUnit(part.lowTemperature, unit);
    // Holds the words for people, while the condition of an hour, a day or the current weather
    // holds the raw identifier.
    built.condition = part.condition.words;
    built.cloudCover = part.cloudCover * 100;
    built.cloudLow = part.cloudCoverByAltitude.low * 100;
    built.cloudMedium = part.cloudCoverByAltitude.medium * 100;
    built.cloudHigh = part.cloudCoverByAltitude.high * 100;
    built.precipitationChance = part.precipitationChance * 100;
    built.windSpeed = part.wind.speed;
    built.windGust = part.wind.gust;
    built.windDirection = part.wind.direction;
    built.windCompass = part.wind.compass;
    built.humidityHigh = part.maximumHumidity * 100;
    built.humidityLow = part.minimumHumidity * 100;
    built.visibilityHigh = kilometresOf(part.maximumVisibility);
    built.visibilityLow = kilometresOf(part.minimumVisibility);
    // The peak over the part, kept apart from the wind speed above.
    built.windHigh = part.highWindSpeed;
    built.precipitationType = part.precipitation;
    built.precipitationAmount = part.amounts.precipitation;
    built.rainfall = part.amounts.rainfall;
    built.snowfall = part.amounts.snowfall.amount;
    built.snowfallMin = part.amounts.snowfall.minimum;
    built.snowfallMax = part.amounts.snowfall.maximum;
    built.snowfallLiquidEquivalent = part.amounts.snowfall.amountLiquidEquivalent;
    built.sleet = part.amounts.sleet;
    built.hail = part.amounts.hail;
    built.mixedPrecipitation = part.amounts.mixed;
    built.snowfallLiquidMin = part.amounts.snowfall.minimumLiquidEquivalent;
    built.snowfallLiquidMax = part.amounts.snowfall.maximumLiquidEquivalent;
    return built;
}

// Fills only the fields that are not optional. Called on its own, it leaves wind, sky, humidity
// and precipitation details absent; the hour loop of WeatherData::build adds them.
WeatherHour WeatherHour::build(const WeatherReportHour& hour, WeatherTemperatureUnit unit) {
    WeatherHour built;
    built.time = timestampOf(hour.date);
    built.temperature = roundedTemperature(hour.temperature, unit);
    built.condition = hour.condition.raw;
    built.symbol = hour.condition.symbolName;
    // Needs the raw condition, not the localized words, and the daylight flag to choose between
    // day and night forms.
    built.emoji = weatherEmoji(hour.condition.raw, hour.isDaylight);
    built.isDaylight = hour.isDaylight;
    built.precipitationChance = roundedPercent(hour.precipitationChance);
    return built;
}

WeatherDay WeatherDay::build(const WeatherReportDay& day, const WidgetDataContext& context,
                             WeatherTemperatureUnit unit) {
    WeatherDay built;
    // The key is made with the context, so the entry can be matched with the page's own day keys.
    built.day = dayKey(context, day.date);
    built.high = roundedTemperature(day.highTemperature, unit);
    built.low = roundedTemperature(day.lowTemperature, unit);
    built.condition = day.condition.raw;
    built.text = day.condition.words;
    built.symbol = day.condition.symbolName;
    // A whole day has no single daylight state, so the daytime form is used.
    built.emoji = weatherEmoji(day.condition.raw, true);
    built.precipitationChance = roundedPercent(day.precipitationChance);
    built.sunrise = timestampOf(day.sun.sunrise);
    built.sunset = timestampOf(day.sun.sunset);
    return built;
}

WeatherData WeatherData::build(const WeatherReportCurrent& current, const QList<WeatherReportHour>& hours,
                               const QList<WeatherReportDay>& days,
                               const std::optional<WeatherReportAttribution>& attribution,
                               const WidgetDataContext& context) {
    // Chosen once and handed to each builder below, so that the unit text stored in the payload
    // holds for all its temperatures. Choosing it separately in a builder could mix scales within
    // one payload.
    const WeatherTemperatureUnit unit = weatherTemperatureUnit(context.locale);
    WeatherData data;
    // The time of the current conditions, not the time at which this method runs.
    data.asOf = timestampOf(current.date);
    data.unit = weatherUnitText(unit);

    // A reference into the payload, so the assignments below need no copy back.
    WeatherNow& now = data.current;
    now.temperature = roundedTemperature(current.temperature, unit);
    now.feelsLike = roundedTemperature(current.apparentTemperature, unit);
    now.condition = current.condition.raw;
    now.text = current.condition.words;
    now.symbol = current.condition.symbolName;
    now.emoji = weatherEmoji(current.condition.raw, current.isDaylight);
    now.isDaylight = current.isDaylight;
    now.humidity = roundedPercent(current.humidity);
    now.cloudCover = roundedPercent(current.cloudCover);
    now.cloudLow = roundedPercent(current.cloudCoverByAltitude.low);
    now.cloudMedium = roundedPercent(current.cloudCoverByAltitude.medium);
    now.cloudHigh = roundedPercent(current.cloudCoverByAltitude.high);
    now.dewPoint = roundedTemperature(current.dewPoint, unit);
    // Pressure, visibility and wind keep their decimals; only temperatures and percentages are
    // rounded here.
    now.pressure = current.pressure;
    now.pressureTrend = current.pressureTrend;
    now.uvIndex = current.uvIndex.value;
    now.uvCategory = current.uvIndex.category;
    now.visibility = kilometresOf(current.visibility);
    now.windSpeed = current.wind.speed;
    now.windGust = current.wind.gust;
    now.windDirection = current.wind.direction;
    now.windCompass = current.wind.compass;
    // Scales the report's rate to the mm/h that the field declares: 0.000001 becomes 3.6.
    now.precipitationIntensity = current.precipitationIntensity * 3600000;

    // Keeps the order and number of the hours passed in; limiting them is up to the caller, and an
    // empty list gives an empty forecast.
    for (const WeatherReportHour& hour : hours) {
        // The basic fields come first, then the optional ones are set on the same object before it
        // is moved into the list.
        WeatherHour built = WeatherHour::build(hour, unit);
        built.cloudCover = roundedPercent(hour.cloudCover);
        built.cloudLow = roundedPercent(hour.cloudCoverByAltitude.low);
        built.cloudMedium = roundedPercent(hour.cloudCoverByAltitude.medium);
        built.cloudHigh = roundedPercent(hour.cloudCoverByAltitude.high);
        built.dewPoint = roundedTemperature(hour.dewPoint, unit);
        built.pressure = hour.pressure;
        built.pressureTrend = hour.pressureTrend;
        built.uvIndex = hour.uvIndex.value;
        built.uvCategory = hour.uvIndex.category;
        built.visibility = kilometresOf(hour.visibility);
        built.windSpeed = hour.wind.speed;
        built.windGust = hour.wind.gust;
        built.windDirection = hour.wind.direction;
        built.windCompass = hour.wind.compass;
        built.feelsLike = roundedTemperature(hour.apparentTemperature, unit);
        built.humidity = roundedPercent(hour.humidity);
        built.text = hour.condition.words;
        built.precipitationType = hour.precipitation;
        built.precipitationAmount = hour.precipitationAmount;
        built.snowfall = hour.snowfallAmount;
        data.hours.append(std::move(built));
    }

    // Days follow the same pattern as hours: basic fields, then details, with order and number
    // kept.
    for (const WeatherReportDay& day : days) {
        WeatherDay built = WeatherDay::build(day, context, unit);
        // The parts take the same unit as the day, so their temperatures can be compared with its
        // high and low.
        built.daytime = WeatherDayPart::build(day.daytimeForecast, unit);
        built.overnight = WeatherDayPart::build(day.overnightForecast, unit);
        // Stays absent when the report has no such part; the check must come before the
        // dereference.
        if (day.restOfDayForecast) built.restOfDay = WeatherDayPart::build(*day.restOfDayForecast, unit);
        built.windSpeed = day.wind.speed;
        built.windGust = day.wind.gust;
        built.windDirection = day.wind.direction;
        built.windCompass = day.wind.compass;
        built.windHigh = day.highWindSpeed;
        built.uvIndex = day.uvIndex.value;
        built.uvCategory = day.uvIndex.category;
        // Goes with the day's high above, and the next line with its low.
        built.highTime = timestampOf(day.highTemperatureTime);
        built.lowTime = timestampOf(day.lowTemperatureTime);
        // Rounded for the day but not for its parts: 0.456 is 46 here and 45.6 in a part.
        built.humidityHigh = roundedPercent(day.maximumHumidity);
        built.humidityLow = roundedPercent(day.minimumHumidity);
        built.visibilityHigh = kilometresOf(day.maximumVisibility);
        built.visibilityLow = kilometresOf(day.minimumVisibility);
        built.precipitationType = day.precipitation;
        built.precipitationAmount = day.amounts.precipitation;
        built.rainfall = day.amounts.rainfall;
        built.snowfall = day.amounts.snowfall.amount;
        built.snowfallMin = day.amounts.snowfall.minimum;
        built.snowfallMax = day.amounts.snowfall.maximum;
        built.snowfallLiquidEquivalent = day.amounts.snowfall.amountLiquidEquivalent;
        built.snowfallLiquidMin = day.amounts.snowfall.minimumLiquidEquivalent;
        built.snowfallLiquidMax = day.amounts.snowfall.maximumLiquidEquivalent;
        built.sleet = day.amounts.sleet;
        built.hail = day.amounts.hail;
        built.mixedPrecipitation = day.amounts.mixed;
        built.moonPhase = day.moon.phase;
        // Moon and sun events are converted one by one, so one missing event does not remove the
        // others.
        built.moonrise = timestampOf(day.moon.moonrise);
        built.moonset = timestampOf(day.moon.moonset);
        built.astronomicalDawn = timestampOf(day.sun.astronomicalDawn);
        built.nauticalDawn = timestampOf(day.sun.nauticalDawn);
        built.civilDawn = timestampOf(day.sun.civilDawn);
        built.solarNoon = timestampOf(day.sun.solarNoon);
        built.civilDusk = timestampOf(day.sun.civilDusk);
        built.nauticalDusk = timestampOf(day.sun.nauticalDusk);
        built.astronomicalDusk = timestampOf(day.sun.astronomicalDusk);
        built.solarMidnight = timestampOf(day.sun.solarMidnight);
        data.days.append(std::move(built));
    }

    // The credit has to be filled in both branches, since name and legal page are required fields
    // of the payload.
    if (attribution) {
        data.attribution.name = attribution->serviceName;
        data.attribution.legalURL = attribution->legalPageURL;
        data.attribution.logoLight = attribution->combinedMarkLightURL;
        data.attribution.logoDark = attribution->combinedMarkDarkURL;
    } else {
        // The default provider's credit, without marks.
        const WeatherReportAttribution fallback = openMeteoAttribution();
        data.attribution.name = fallback.serviceName;
        data.attribution.legalURL = fallback.legalPageURL;
    }
    return data;
}
