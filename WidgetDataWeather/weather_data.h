// The weather entry of the page data: the payload with its current conditions, hours, days,
// day parts and attribution, each with its one field declaration (JSON form and schema for page
// authors). Temperatures are in the payload's unit; every other measurement in fixed units.
#pragma once

#include "WidgetDataKit/payload_record.h"
#include "platform/foundation/result.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// Declared only, because the builders below take these types by reference. Code that calls a
// builder includes the headers that define them.
struct Schema;
struct WidgetDataContext;
struct WeatherReportAttribution;
struct WeatherReportCurrent;
struct WeatherReportDay;
struct WeatherReportDayPart;
struct WeatherReportHour;
// An enum class declared this way has int as its underlying type and is complete enough to pass by
// value. The definition must keep int, or the two declarations conflict.
enum class WeatherTemperatureUnit;

// The sky fields of the current weather and an hour; a day carries the UV and wind ones.
template <typename R>
constexpr auto weatherUV() {
    // The field types come from the member pointers, so any record with members of these names can
    // use the group; a record that lacks one fails to compile. WeatherDay uses it directly, the
    // current weather and the hours through weatherSkyAndWind.
    return payloadGroup(payloadField("uvIndex", &R::uvIndex, "UV index."),
                        payloadField("uvCategory", &R::uvCategory, "UV exposure category."));
}

template <typename R>
constexpr auto weatherWind() {
    // Speeds are copied from the report without conversion, so the km/h stated here relies on the
    // report using it too. The direction is a number for calculations, the compass a text for
    // display.
    return payloadGroup(
        payloadField("windSpeed", &R::windSpeed, "Wind speed, km/h."),
        payloadField("windGust", &R::windGust, "Wind gust, km/h; absent when unavailable."),
        payloadField("windDirection", &R::windDirection, "Wind direction, degrees clockwise from north."),
        payloadField("windCompass", &R::windCompass, "Localized wind compass abbreviation."));
}

template <typename R>
constexpr auto weatherSkyAndWind() {
    // Covers the members that WeatherNow and WeatherHour have in common. Cloud cover is declared
    // as a percentage, so a builder must scale the report's fraction first: 0.456 is stored as 46,
    // not 0.456. The UV and wind groups are nested here and must not be listed again by a record
    // that uses this one.
    return payloadGroup(payloadField("cloudCover", &R::cloudCover, "Cloud cover, percent."),
                        payloadField("cloudLow", &R::cloudLow, "Low-altitude cloud cover, percent."),
                        payloadField("cloudMedium", &R::cloudMedium, "Medium-altitude cloud cover, percent."),
                        payloadField("cloudHigh", &R::cloudHigh, "High-altitude cloud cover, percent."),
                        payloadField("dewPoint", &R::dewPoint, "Dew point, in weather.unit."),
                        payloadField("pressure", &R::pressure, "Air pressure, hPa."),
                        payloadField("pressureTrend", &R::pressureTrend, "Pressure trend."), weatherUV<R>(),
                        payloadField("visibility", &R::visibility, "Visibility, km."), weatherWind<R>());
}

// The extremes and precipitation of a day and of its parts; the three summaries differ.
template <typename R>
constexpr auto weatherExtremesAndPrecipitation(const char* amount, const char* snowfall, const char* liquid) {
    // The member types may differ between the records that share this group, but the names and
    // units may not. The visibility is in km although the report gives metres, so the builders
    // divide by 1000. Only the texts for amount, snowfall and liquid equivalent are passed in,
    // because a day speaks of totals and a part does not.
    return payloadGroup(payloadField("visibilityHigh", &R::visibilityHigh, "Maximum visibility, km."),
                        payloadField("visibilityLow", &R::visibilityLow, "Minimum visibility, km."),
                        payloadField("windHigh", &R::windHigh, "Highest wind speed, km/h."),
                        payloadField("precipitationType", &R::precipitationType, "Precipitation type."),
                        payloadField("precipitationAmount", &R::precipitationAmount, amount),
                        payloadField("rainfall", &R::rainfall, "Rainfall, mm."),
                        payloadField("snowfall", &R::snowfall, snowfall),
                        payloadField("snowfallMin", &R::snowfallMin, "Minimum snowfall, mm."),
                        payloadField("snowfallMax", &R::snowfallMax, "Maximum snowfall, mm."),
                        payloadField("snowfallLiquidEquivalent", &R::snowfallLiquidEquivalent, liquid),
                        payloadField("sleet", &R::sleet, "Sleet, mm."), payloadField("hail", &R::hail, "Hail, mm."));
}

template <typename R>
constexpr auto weatherSnowfallLiquidRange() {
    // Kept apart from the group above because the two users place it differently: WeatherDay lists
    // it before mixed precipitation, WeatherDayPart after.
    return payloadGroup(
        payloadField("snowfallLiquidMin", &R::snowfallLiquidMin, "Minimum snowfall liquid equivalent, mm."),
        payloadField("snowfallLiquidMax", &R::snowfallLiquidMax, "Maximum snowfall liquid equivalent, mm."));
}

template <typename R>
constexpr auto weatherMixedPrecipitation() {
    // A single field in a function of its own, so that both records share one name, unit and text
    // while each chooses its position.
    return payloadField("mixedPrecipitation", &R::mixedPrecipitation, "Mixed precipitation, mm.");
}


// The forecast for a part of a day; every measurement is an unrounded number.
struct WeatherDayPart {
    // In the payload's unit with decimals: 20.4 °C is held as 68.72 when the unit is Fahrenheit.
    // The day's own high is a whole number, so the two can differ slightly.
    std::optional<double> high;
    std::optional<double> low;
    // The localized words, unlike the machine-readable condition of WeatherDay, so it is not
    // suitable for comparing against identifiers.
    std::optional<QString> condition;
    // Percentages run from 0 to 100 and keep their decimals; a fraction of 0.456 is held as 45.6.
    std::optional<double> cloudCover;
    std::optional<double> cloudLow;
    std::optional<double> cloudMedium;
    std::optional<double> cloudHigh;
    std::optional<double> precipitationChance;
    // The general speed of the part; windHigh below is its peak.
    std::optional<double> windSpeed;
    std::optional<double> windGust;
    std::optional<double> windDirection;
    std::optional<QString> windCompass;
    // Highest and lowest over the part, as there is no single humidity value for it.
    std::optional<double> humidityHigh;
    std::optional<double> humidityLow;
    // In kilometres, converted from the report's metres.
    std::optional<double> visibilityHigh;
    std::optional<double> visibilityLow;
    std::optional<double> windHigh;
    std::optional<QString> precipitationType;
    std::optional<double> precipitationAmount;
    std::optional<double> rainfall;
    std::optional<double> snowfall;
    // The lower and upper bounds that go with the snowfall amount above, in the same unit.
    std::optional<double> snowfallMin;
    std::optional<double> snowfallMax;
    // The depth of water the snow would give when melted, so it must not be added to the snowfall
    // depth.
    std::optional<double> snowfallLiquidEquivalent;
    std::optional<double> sleet;
    std::optional<double> hail;
    std::optional<double> mixedPrecipitation;
    // Bounds for the liquid equivalent, separate from the bounds for the snow depth.
    std::optional<double> snowfallLiquidMin;
    std::optional<double> snowfallLiquidMax;

    // Ties each public name to its member and its text for page authors. A new member also needs
    // an entry here, otherwise it is set and compared but not part of the declared payload.
    // Renaming a public name changes what pages read, even when the member keeps its name.
    static constexpr auto payload() {
        using R = WeatherDayPart;
        return payloadRecord(
            "WeatherDayPart", payloadField("high", &R::high, "High temperature, \u00B0."),
            payloadField("low", &R::low, "Low temperature, \u00B0."),
            payloadField("condition", &R::condition, "Condition."),
            payloadField("cloudCover", &R::cloudCover, "Cloud cover, %."),
            payloadField("cloudLow", &R::cloudLow, "Low cloud cover, %."),
            payloadField("cloudMedium", &R::cloudMedium, "Medium cloud cover, %."),
            payloadField("cloudHigh", &R::cloudHigh, "High cloud cover, %."),
            payloadField("precipitationChance", &R::precipitationChance, "Precipitation chance, %."),
            payloadField("windSpeed", &R::windSpeed, "Wind speed, km/h."),
            payloadField("windGust", &R::windGust, "Wind gust, km/h."),
            payloadField("windDirection", &R::windDirection, "Wind direction, \u00B0."),
            payloadField("windCompass", &R::windCompass, "Wind compass direction."),
            payloadField("humidityHigh", &R::humidityHigh, "Highest humidity, %."),
            payloadField("humidityLow", &R::humidityLow, "Lowest humidity, %."),
            weatherExtremesAndPrecipitation<R>("Precipitation amount, mm.", "Snowfall, mm.",
                                               "Snowfall liquid equivalent, mm."),
            weatherMixedPrecipitation<R>(), weatherSnowfallLiquidRange<R>());
    }
    // Declared here, with the coding macro expanded for this type in weather_data.cpp; a new
    // record needs a line there as well.
    QJsonObject toJson() const;
    // The Result lets a caller tell unusable JSON from a part whose fields are all absent, which
    // is a legal value.
    static Result<WeatherDayPart> fromJson(const QJsonValue& value);
    // Every value unrounded; only the gust may be absent.
    static WeatherDayPart build(const WeatherReportDayPart& part, WeatherTemperatureUnit unit);
    static const Schema& schema();
    // Compares all members, with doubles compared exactly. A NaN in one field makes a part unequal
    // even to its own copy.
    friend bool operator==(const WeatherDayPart&, const WeatherDayPart&) = default;
};

// One forecast day. The members without optional are set by WeatherDay::build, and most of the
// optional ones only by WeatherData::build. A missing optional therefore means either that the
// report had no value or that only the first step was run.
struct WeatherDay {
    QString day;  // "yyyy-MM-dd"
    // Set for each day by WeatherData::build; optional because WeatherDay::build alone leaves it
    // out.
    std::optional<WeatherDayPart> daytime;
    std::optional<WeatherDayPart> overnight;
    // Present only when the report has a forecast for the remainder of the day.
    std::optional<WeatherDayPart> restOfDay;
    // Whole degrees in the payload's unit. The unit is not stored in the day, so a day taken out
    // of its WeatherData has to be read together with that payload's unit.
    qint64 high = 0;
    qint64 low = 0;
    // The identifier for code to compare; the text below is the localized wording for display and
    // can change with the language.
    QString condition;
    QString text;
    QString symbol;
    // Chosen as if in daylight, whatever the time of the draw.
    QString emoji;
    // A whole percentage: a fraction of 0.456 gives 46.
    qint64 precipitationChance = 0;
    // Timestamps are milliseconds since 1970 held as reals.
    std::optional<double> sunrise;
    // Absent rather than 0 when there is no sunset, as 0 would be a valid instant. Code must check
    // sunrise and sunset separately.
    std::optional<double> sunset;
    // A whole number as delivered, without rounding in the builder.
    std::optional<qint64> uvIndex;
    std::optional<QString> uvCategory;
    std::optional<double> windSpeed;
    std::optional<double> windGust;
    std::optional<double> windDirection;
    std::optional<QString> windCompass;
    // The instant at which the high is reached, not a duration or an hour number.
    std::optional<double> highTime;
    std::optional<double> lowTime;
    // Whole percentages here, while the day parts hold the same kind of value with decimals.
    std::optional<qint64> humidityHigh;
    std::optional<qint64> humidityLow;
    std::optional<double> visibilityHigh;
    std::optional<double> visibilityLow;
    // The peak of the day, to be read beside the general windSpeed.
    std::optional<double> windHigh;
    std::optional<QString> precipitationType;
    // All kinds of precipitation share millimetres, but snowfall is a depth of snow and its liquid
    // equivalent a depth of water, so the amounts are not simply additive.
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
    // Copied from the report as its own amount, not computed from the rain, snow and sleet fields.
    std::optional<double> mixedPrecipitation;
    // Text as the report delivers it, with no mapping in the builder.
    std::optional<QString> moonPhase;
    // Moonrise and moonset are independent: one can be present without the other, and moonset can
    // come before moonrise on the same day.
    std::optional<double> moonrise;
    std::optional<double> moonset;
    // The sun is 18 degrees below the horizon at astronomical, 12 at nautical and 6 at civil dawn,
    // so these three come in this order before sunrise. The dusks follow sunset in reverse order.
    // At high latitudes in summer the deeper ones can be missing while the civil ones exist.
    std::optional<double> astronomicalDawn;
    std::optional<double> nauticalDawn;
    std::optional<double> civilDawn;
    // The sun's highest point, which generally differs from 12:00 on the clock.
    std::optional<double> solarNoon;
    std::optional<double> civilDusk;
    std::optional<double> nauticalDusk;
    std::optional<double> astronomicalDusk;
    std::optional<double> solarMidnight;

    // The order here is that of the declaration, not of the members: the three parts come first
    // and the day key after them. The kind arguments mark values whose C++ type says too little,
    // such as a double that is an instant or a string that is a day key.
    static constexpr auto payload() {
        using R = WeatherDay;
        return payloadRecord(
            "WeatherDay", payloadField("daytime", &R::daytime, "Daytime forecast."),
            payloadField("overnight", &R::overnight, "Overnight forecast."),
            payloadField("restOfDay", &R::restOfDay, "Remaining portion of today; absent for later days."),
            payloadField("day", &R::day, dayKind, "The day, matching the page's own day keys."),
            payloadField("high", &R::high, "Highest temperature."), payloadField("low", &R::low, "Lowest temperature."),
            payloadField("condition", &R::condition, "Machine-readable condition (see WeatherNow.condition)."),
            payloadField("text", &R::text, "Condition for people, localized."),
            payloadField("symbol", &R::symbol, "Symbol name."),
            payloadField("emoji", &R::emoji, "An emoji for the condition (daytime)."),
            payloadField("precipitationChance", &R::precipitationChance,
                         "Chance of rain or snow, percent (0\u2013100)."),
            payloadField("sunrise", &R::sunrise, timestampKind, "Sunrise; absent during polar day or night."),
            payloadField("sunset", &R::sunset, timestampKind, "Sunset; absent during polar day or night."),
            weatherUV<R>(), weatherWind<R>(),
            payloadField("highTime", &R::highTime, timestampKind, "Time of highest temperature."),
            payloadField("lowTime", &R::lowTime, timestampKind, "Time of lowest temperature."),
            payloadField("humidityHigh", &R::humidityHigh, "Highest humidity, percent."),
            payloadField("humidityLow", &R::humidityLow, "Lowest humidity, percent."),
            weatherExtremesAndPrecipitation<R>("Total precipitation, mm.", "Total snowfall, mm.",
                                               "Liquid equivalent of snowfall, mm."),
            weatherSnowfallLiquidRange<R>(), weatherMixedPrecipitation<R>(),
            payloadField("moonPhase", &R::moonPhase, "Moon phase."),
            payloadField("moonrise", &R::moonrise, timestampKind, "Moonrise; absent during polar conditions."),
            payloadField("moonset", &R::moonset, timestampKind, "Moonset; absent during polar conditions."),
            payloadField("astronomicalDawn", &R::astronomicalDawn, timestampKind,
                         "astronomicalDawn time; absent during polar conditions."),
            payloadField("nauticalDawn", &R::nauticalDawn, timestampKind,
                         "nauticalDawn time; absent during polar conditions."),
            payloadField("civilDawn", &R::civilDawn, timestampKind, "civilDawn time; absent during polar conditions."),
            payloadField("solarNoon", &R::solarNoon, timestampKind, "solarNoon time; absent during polar conditions."),
            payloadField("civilDusk", &R::civilDusk, timestampKind, "civilDusk time; absent during polar conditions."),
            payloadField("nauticalDusk", &R::nauticalDusk, timestampKind,
                         "nauticalDusk time; absent during polar conditions."),
            payloadField("astronomicalDusk", &R::astronomicalDusk, timestampKind,
                         "astronomicalDusk time; absent during polar conditions."),
            payloadField("solarMidnight", &R::solarMidnight, timestampKind,
                         "solarMidnight time; absent during polar conditions."));
    }
    QJsonObject toJson() const;
    // Reads a day back from its JSON form, with a Result because the input may not match the
    // declaration.
    static Result<WeatherDay> fromJson(const QJsonValue& value);
    // The required fields with sunrise and sunset; WeatherData::build fills in the rest.
    static WeatherDay build(const WeatherReportDay& day, const WidgetDataContext& context, WeatherTemperatureUnit unit);
    static const Schema& schema();
    // Includes the nested parts, so a small change in an unrounded part makes two days unequal
    // even when their whole-number fields agree.
    friend bool operator==(const WeatherDay&, const WeatherDay&) = default;
};

// The service's credit that every page showing weather displays.
struct WeatherAttributionInfo {
    // Name and legal page are plain strings because a credit needs both; WeatherData::build fills
    // them even when no attribution was passed.
    QString name;
    QString legalURL;
    // Both marks are absent when the default credit is used, so a page has to be able to show the
    // name alone.
    std::optional<QString> logoLight;
    std::optional<QString> logoDark;

    // The record name given here is the public one and is shorter than the C++ type name; changing
    // it changes what page authors see.
    static constexpr auto payload() {
        using R = WeatherAttributionInfo;
        return payloadRecord(
            "WeatherAttribution", payloadField("name", &R::name, "Service name to show, \"Open-Meteo\"."),
            payloadField("legalURL", &R::legalURL, urlKind, "Page with the legal attribution; link the name to it."),
            payloadField("logoLight", &R::logoLight, urlKind,
                         "Remote image of the weather service's mark for light backgrounds (needs network to load)."),
            payloadField("logoDark", &R::logoDark, urlKind,
                         "Remote image of the weather service's mark for dark backgrounds."));
    }
    QJsonObject toJson() const;
    static Result<WeatherAttributionInfo> fromJson(const QJsonValue& value);
    // Named "WeatherAttribution".
    static const Schema& schema();
    // Includes the mark addresses, so a changed logo alone makes two credits unequal.
    friend bool operator==(const WeatherAttributionInfo&, const WeatherAttributionInfo&) = default;
};

// The conditions at the payload's asOf. WeatherData::build fills it directly, without a builder of
// its own as hours and days have.
struct WeatherNow {
    // Rounded after conversion to the payload's unit, as are feelsLike and dewPoint, so 20.4 °C
    // shows as 69 in Fahrenheit.
    qint64 temperature = 0;
    qint64 feelsLike = 0;
    // Compare this one in code; text is localized and symbol and emoji are for display.
    QString condition;
    QString text;
    QString symbol;
    QString emoji;
    // Also decides which emoji is chosen for the condition.
    bool isDaylight = false;
    // Required here but optional in WeatherHour, so code shared by both has to handle the
    // difference.
    qint64 humidity = 0;
    // WeatherData::build sets the cloud fields each time; being optional, they can still be absent
    // in a value made in another way.
    std::optional<qint64> cloudCover;
    std::optional<qint64> cloudLow;
    std::optional<qint64> cloudMedium;
    std::optional<qint64> cloudHigh;
    std::optional<qint64> dewPoint;
    // In hPa with decimals, copied without conversion.
    std::optional<double> pressure;
    std::optional<QString> pressureTrend;
    std::optional<qint64> uvIndex;
    std::optional<QString> uvCategory;
    // In kilometres with decimals, while the report holds metres.
    std::optional<double> visibility;
    std::optional<double> windSpeed;
    std::optional<double> windGust;
    std::optional<double> windDirection;
    std::optional<QString> windCompass;
    // A rate in mm/h, not an amount, so it cannot be compared directly with the hourly
    // precipitation of WeatherHour.
    std::optional<double> precipitationIntensity;

    // Temperature texts name no scale because the scale is in the unit field of WeatherData. The
    // shared group stands between humidity and precipitation intensity.
    static constexpr auto payload() {
        using R = WeatherNow;
        return payloadRecord(
            "WeatherNow", payloadField("temperature", &R::temperature, "Temperature."),
            payloadField("feelsLike", &R::feelsLike, "Apparent temperature."),
            payloadField("condition", &R::condition,
                         "Machine-readable condition, e.g. \"clear\", \"partlyCloudy\", \"rain\" (the weather "
                         "service's condition)."),
            payloadField("text", &R::text, "Condition for people, localized, e.g. \"Partly Cloudy\"."),
            payloadField("symbol", &R::symbol, "Symbol name for the condition, e.g. \"cloud.sun\"."),
            payloadField("emoji", &R::emoji, "An emoji for the condition, day or night, e.g. \"\u26C5\uFE0F\"."),
            payloadField("isDaylight", &R::isDaylight, "The sun is up."),
            payloadField("humidity", &R::humidity, "Relative humidity, percent (0\u2013100)."), weatherSkyAndWind<R>(),
            payloadField("precipitationIntensity", &R::precipitationIntensity, "Precipitation intensity, mm/h."));
    }
    QJsonObject toJson() const;
    static Result<WeatherNow> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const WeatherNow&, const WeatherNow&) = default;
};

// One forecast hour, built in two steps like a day: WeatherHour::build sets the members that are
// not optional, then WeatherData::build adds the details.
struct WeatherHour {
    // Milliseconds since 1970, so consecutive hours lie 3600000 apart. A double represents such
    // whole numbers exactly.
    double time = 0;
    qint64 temperature = 0;
    QString condition;
    QString symbol;
    QString emoji;
    bool isDaylight = false;
    // Whole percent from 0 to 100, rounded from the report's fraction.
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
    // Optional here although WeatherNow requires it, because WeatherHour::build does not set it.
    std::optional<qint64> feelsLike;
    std::optional<qint64> humidity;
    // The localized words; the required condition above is the identifier.
    std::optional<QString> text;
    std::optional<QString> precipitationType;
    // The total for this hour in mm, copied unconverted; snowfall below is a separate amount.
    std::optional<double> precipitationAmount;
    std::optional<double> snowfall;

    // The time carries timestampKind, since its C++ type alone would declare it as an ordinary
    // number.
    static constexpr auto payload() {
        using R = WeatherHour;
        return payloadRecord(
            "WeatherHour", payloadField("time", &R::time, timestampKind, "Start of the hour."),
            payloadField("temperature", &R::temperature, "Temperature."),
            payloadField("condition", &R::condition, "Machine-readable condition (see WeatherNow.condition)."),
            payloadField("symbol", &R::symbol, "Symbol name."),
            payloadField("emoji", &R::emoji, "An emoji for the condition."),
            payloadField("isDaylight", &R::isDaylight, "The sun is up."),
            payloadField("precipitationChance", &R::precipitationChance,
                         "Chance of rain or snow, percent (0\u2013100)."),
            weatherSkyAndWind<R>(), payloadField("feelsLike", &R::feelsLike, "Apparent temperature, in weather.unit."),
            payloadField("humidity", &R::humidity, "Relative humidity, percent."),
            payloadField("text", &R::text, "Localized condition."),
            payloadField("precipitationType", &R::precipitationType, "Precipitation type."),
            payloadField("precipitationAmount", &R::precipitationAmount, "Hourly precipitation, mm."),
            payloadField("snowfall", &R::snowfall, "Hourly snowfall, mm."));
    }
    QJsonObject toJson() const;
    static Result<WeatherHour> fromJson(const QJsonValue& value);
    // The required fields; WeatherData::build fills in the rest.
    static WeatherHour build(const WeatherReportHour& hour, WeatherTemperatureUnit unit);
    static const Schema& schema();
    // The start time takes part, so the same weather in two different hours is not equal.
    friend bool operator==(const WeatherHour&, const WeatherHour&) = default;
};

// The value of the page data's "weather" entry and of the weather cache entry.
struct WeatherData {
    // The default of 0 only marks a value not yet built; WeatherData::build takes it from the time
    // of the current conditions.
    double asOf = 0;
    // Empty until built, which is outside the two declared words, so a default-constructed value
    // is not a valid payload. It applies to the temperatures of the current weather, the hours,
    // the days and their parts.
    QString unit;  // "C" or "F"
    WeatherNow current;
    // In the provider's order. The builder neither sorts nor trims, so the 24 hours and 7 days
    // stated below depend on the lists passed to it.
    QList<WeatherHour> hours;
    QList<WeatherDay> days;
    WeatherAttributionInfo attribution;

    // The top level of the declaration; the records for current weather, hours, days and credit
    // are reached through its member types. The unit is limited to two words, which must agree
    // with the text WeatherData::build stores.
    static constexpr auto payload() {
        using R = WeatherData;
        return payloadRecord(
            "WeatherData", payloadField("asOf", &R::asOf, timestampKind, "When the weather service issued this data."),
            payloadField("unit", &R::unit, oneOfWords("C|F"), "Unit of every temperature."),
            payloadField("current", &R::current, "Conditions at `asOf`."),
            payloadField("hours", &R::hours, "Hourly forecast from the start of the current hour, 24 entries."),
            payloadField("days", &R::days, "Daily forecast from today, 7 entries."),
            payloadField("attribution", &R::attribution, "Required attribution for the weather service's data."));
    }
    QJsonObject toJson() const;
    // The way back from a stored or received JSON value; the Result makes the caller deal with
    // input that does not fit.
    static Result<WeatherData> fromJson(const QJsonValue& value);
    // The payload of one fetch: every hour and day in the provider's order, temperatures in the
    // unit the context's locale prefers for weather. Without an attribution, the default
    // provider's credit.
    static WeatherData build(const WeatherReportCurrent& current, const QList<WeatherReportHour>& hours,
                             const QList<WeatherReportDay>& days,
                             const std::optional<WeatherReportAttribution>& attribution,
                             const WidgetDataContext& context);
    static const Schema& schema();
    // Includes asOf, so two fetches with identical weather but different issue times are unequal.
    friend bool operator==(const WeatherData&, const WeatherData&) = default;
};
