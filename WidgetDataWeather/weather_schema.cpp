// The payload schemas of the weather entry: one object schema per record, each made once on
// first use (thread-safe static initialisation) and shared afterwards. Nested schemas are made
// first by the static initialisation of their own functions.
#include "WidgetDataWeather/weather_data.h"

#include "WidgetDataKit/schema.h"

namespace {

using Field = Schema::Field;

// Describes a field that a record must carry. Names arrive as plain char literals and are read as
// Latin-1, so they must stay ASCII; summaries are passed as QString because some hold characters
// such as the degree sign or a dash, which a narrow literal read as Latin-1 could garble.
Field weatherRequired(const char* name, Schema schema, const QString& summary) {
    // The schema parameter is this function's own copy, so moving from it leaves a shared nested
    // schema, such as the one from WeatherDayPart::schema(), untouched.
    return Field::required(QString::fromLatin1(name), std::move(schema), summary);
}

// The counterpart of weatherRequired for a field that a record may leave out, for example a wind
// gust that is unavailable or a sunrise during polar night. Choosing between the two helpers is
// the only place where a field's presence is decided, so moving a field from here to
// weatherRequired obliges every producer of that record to fill it.
Field weatherOptional(const char* name, Schema schema, const QString& summary) {
    return Field::optional(QString::fromLatin1(name), std::move(schema), summary);
}

// The sky and wind fields that the current weather and an hour both carry.
QList<Field> skyAndWindFields() {
    // Builds a fresh list on each call, which happens only while the schemas of WeatherNow and
    // WeatherHour are being made. A field added, renamed or retyped here changes both records at
    // once, so both must be able to supply it. All entries are optional. Cloud cover, dew point
    // and UV index are whole numbers, whereas pressure, visibility and wind may have fractions.
    // Units are fixed in the summaries, except for the dew point, which follows the payload's
    // unit.
    return {
        weatherOptional("cloudCover", Schema::integer(),
                        QStringLiteral("Cloud cover, percent.")),
        weatherOptional("cloudLow", Schema::integer(),
                        QStringLiteral("Low-altitude cloud cover, percent.")),
        weatherOptional("cloudMedium", Schema::integer(),
                        QStringLiteral("Medium-altitude cloud cover, percent.")),
        weatherOptional("cloudHigh", Schema::integer(),
                        QStringLiteral("High-altitude cloud cover, percent.")),
        weatherOptional("dewPoint", Schema::integer(),
                        QStringLiteral("Dew point, in weather.unit.")),
        weatherOptional("pressure", Schema::number(),
                        QStringLiteral("Air pressure, hPa.")),
        weatherOptional("pressureTrend", Schema::string(),
                        QStringLiteral("Pressure trend.")),
        weatherOptional("uvIndex", Schema::integer(),
                        QStringLiteral("UV index.")),
        weatherOptional("uvCategory", Schema::string(),
                        QStringLiteral("UV exposure category.")),
        weatherOptional("visibility", Schema::number(),
                        QStringLiteral("Visibility, km.")),
        weatherOptional("windSpeed", Schema::number(),
                        QStringLiteral("Wind speed, km/h.")),
        weatherOptional("windGust", Schema::number(),
                        QStringLiteral("Wind gust, km/h; absent when unavailable.")),
        weatherOptional("windDirection", Schema::number(),
                        QStringLiteral("Wind direction, degrees clockwise from north.")),
        weatherOptional("windCompass", Schema::string(),
                        QStringLiteral("Localized wind compass abbreviation."))};
}

}  // namespace

// Describes one part of a day, used by WeatherDay for its daytime, overnight and remaining parts.
// Every field is optional, so a part with no values at all still fits. Temperatures, percentages
// and humidity are plain numbers here, while the day that holds the part declares its own high,
// low and humidity as integers; code that moves values between the two has to mind the fractions.
const Schema& WeatherDayPart::schema() {
    // The arguments are evaluated only when the static is initialised, so the long field list
    // costs nothing on later calls. The fields' declared names are the contract with whoever reads
    // the payload: a renamed member in the record needs its name changed here as well, since
    // nothing in this list ties the two together at compile time.
    static const Schema schema = Schema::object(
        QStringLiteral("WeatherDayPart"),
        {weatherOptional("high", Schema::number(),
                         QStringLiteral("High temperature, \u00B0.")),
         weatherOptional("low", Schema::number(),
                         QStringLiteral("Low temperature, \u00B0.")),
         weatherOptional("condition", Schema::string(),
                         QStringLiteral("Condition.")),
         weatherOptional("cloudCover", Schema::number(),
                         QStringLiteral("Cloud cover, %.")),
         weatherOptional("cloudLow", Schema::number(),
                         QStringLiteral("Low cloud cover, %.")),
         weatherOptional("cloudMedium", Schema::number(),
                         QStringLiteral("Medium cloud cover, %.")),
         weatherOptional("cloudHigh", Schema::number(),
                         QStringLiteral("High cloud cover, %.")),
         weatherOptional("precipitationChance", Schema::number(),
                         QStringLiteral("Precipitation chance, %.")),
         weatherOptional("windSpeed", Schema::number(),
                         QStringLiteral("Wind speed, km/h.")),
         weatherOptional("windGust", Schema::number(),
                         QStringLiteral("Wind gust, km/h.")),
         weatherOptional("windDirection", Schema::number(),
                         QStringLiteral("Wind direction, \u00B0.")),
         weatherOptional("windCompass", Schema::string(),
                         QStringLiteral("Wind compass direction.")),
         weatherOptional("humidityHigh", Schema::number(),
                         QStringLiteral("Highest humidity, %.")),
         weatherOptional("humidityLow", Schema::number(),
                         QStringLiteral("Lowest humidity, %.")),
         weatherOptional("visibilityHigh", Schema::number(),
                         QStringLiteral("Maximum visibility, km.")),
         weatherOptional("visibilityLow", Schema::number(),
                         QStringLiteral("Minimum visibility, km.")),
         weatherOptional("windHigh", Schema::number(),
                         QStringLiteral("Highest wind speed, km/h.")),
         weatherOptional("precipitationType", Schema::string(),
                         QStringLiteral("Precipitation type.")),
         weatherOptional("precipitationAmount", Schema::number(),
                         QStringLiteral("Precipitation amount, mm.")),
         weatherOptional("rainfall", Schema::number(),
                         QStringLiteral("Rainfall, mm.")),
         weatherOptional("snowfall", Schema::number(),
                         QStringLiteral("Snowfall, mm.")),
         weatherOptional("snowfallMin", Schema::number(),
                         QStringLiteral("Minimum snowfall, mm.")),
         weatherOptional("snowfallMax", Schema::number(),
                         QStringLiteral("Maximum snowfall, mm.")),
         weatherOptional("snowfallLiquidEquivalent", Schema::number(),
                         QStringLiteral("Snowfall liquid equivalent, mm.")),
         weatherOptional("sleet", Schema::number(),
                         QStringLiteral("Sleet, mm.")),
         weatherOptional("hail", Schema::number(),
                         QStringLiteral("Hail, mm.")),
         weatherOptional("mixedPrecipitation", Schema::number(),
                         QStringLiteral("Mixed precipitation, mm.")),
         weatherOptional("snowfallLiquidMin", Schema::number(),
                         QStringLiteral("Minimum snowfall liquid equivalent, mm.")),
         weatherOptional("snowfallLiquidMax", Schema::number(),
                         QStringLiteral("Maximum snowfall liquid equivalent, mm."))});
    // The reference stays valid until static objects are destroyed at program exit, so WeatherDay
    // can copy from it at any time before that.
    return schema;
}

// Describes one calendar day of the forecast. The day key, high, low, condition, text, symbol,
// emoji and precipitation chance are required, which is enough to draw a simple daily row;
// everything else is optional. Sun and twilight times are optional because at high latitudes the
// sun may not rise, set or reach a given depth on some days. A reader must therefore test each of
// those times on its own and not infer one from another.
const Schema& WeatherDay::schema() {
    // The first call reaches WeatherDayPart::schema() three times; the first of these builds that
    // schema and the other two reuse it. The nesting must stay one-way: if WeatherDayPart ever
    // referred back to WeatherDay, this initialisation would re-enter itself, which is undefined
    // behaviour in C++. The day is declared as a day key and not as a timestamp, so it names a
    // calendar date, while sunrise, highTime and the other times are instants.
    static const Schema schema = Schema::object(
        QStringLiteral("WeatherDay"),
        {weatherOptional("daytime", WeatherDayPart::schema(),
                         QStringLiteral("Daytime forecast.")),
         weatherOptional("overnight", WeatherDayPart::schema(),
                         QStringLiteral("Overnight forecast.")),
         weatherOptional("restOfDay", WeatherDayPart::schema(),
                         QStringLiteral("Remaining portion of today; absent for later days.")),
         weatherRequired("day", Schema::day(),
                         QStringLiteral("The day, matching the page's own day keys.")),
         weatherRequired("high", Schema::integer(),
                         QStringLiteral("Highest temperature.")),
         weatherRequired("low", Schema::integer(),
                         QStringLiteral("Lowest temperature.")),
         weatherRequired("condition", Schema::string(),
                         QStringLiteral("Machine-readable condition (see WeatherNow.condition).")),
         weatherRequired("text", Schema::string(),
                         QStringLiteral("Condition for people, localized.")),
         weatherRequired("symbol", Schema::string(),
                         QStringLiteral("Symbol name.")),
         weatherRequired("emoji", Schema::string(),
                         QStringLiteral("An emoji for the condition (daytime).")),
         weatherRequired("precipitationChance", Schema::integer(),
                         QStringLiteral("Chance of rain or snow, percent (0\u2013100).")),
         weatherOptional("sunrise", Schema::timestamp(),
                         QStringLiteral("Sunrise; absent during polar day or night.")),
         weatherOptional("sunset", Schema::timestamp(),
                         QStringLiteral("Sunset; absent during polar day or night.")),
         weatherOptional("uvIndex", Schema::integer(),
                         QStringLiteral("UV index.")),
         weatherOptional("uvCategory", Schema::string(),
                         QStringLiteral("UV exposure category.")),
         weatherOptional("windSpeed", Schema::number(),
                         QStringLiteral("Wind speed, km/h.")),
         weatherOptional("windGust", Schema::number(),
                         QStringLiteral("Wind gust, km/h; absent when unavailable.")),
         weatherOptional("windDirection", Schema::number(),
                         QStringLiteral("Wind direction, degrees clockwise from north.")),
         weatherOptional("windCompass", Schema::string(),
                         QStringLiteral("Localized wind compass abbreviation.")),
         weatherOptional("highTime", Schema::timestamp(),
                         QStringLiteral("Time of highest temperature.")),
         weatherOptional("lowTime", Schema::timestamp(),
                         QStringLiteral("Time of lowest temperature.")),
         weatherOptional("humidityHigh", Schema::integer(),
                         QStringLiteral("Highest humidity, percent.")),
         weatherOptional("humidityLow", Schema::integer(),
                         QStringLiteral("Lowest humidity, percent.")),
         weatherOptional("visibilityHigh", Schema::number(),
                         QStringLiteral("Maximum visibility, km.")),
         weatherOptional("visibilityLow", Schema::number(),
                         QStringLiteral("Minimum visibility, km.")),
         weatherOptional("windHigh", Schema::number(),
                         QStringLiteral("Highest wind speed, km/h.")),
         weatherOptional("precipitationType", Schema::string(),
                         QStringLiteral("Precipitation type.")),
         weatherOptional("precipitationAmount", Schema::number(),
                         QStringLiteral("Total precipitation, mm.")),
         weatherOptional("rainfall", Schema::number(),
                         QStringLiteral("Rainfall, mm.")),
         weatherOptional("snowfall", Schema::number(),
                         QStringLiteral("Total snowfall, mm.")),
         weatherOptional("snowfallMin", Schema::number(),
                         QStringLiteral("Minimum snowfall, mm.")),
         weatherOptional("snowfallMax", Schema::number(),
                         QStringLiteral("Maximum snowfall, mm.")),
         weatherOptional("snowfallLiquidEquivalent", Schema::number(),
                         QStringLiteral("Liquid equivalent of snowfall, mm.")),
         weatherOptional("sleet", Schema::number(),
                         QStringLiteral("Sleet, mm.")),
         weatherOptional("hail", Schema::number(),
                         QStringLiteral("Hail, mm.")),
         weatherOptional("snowfallLiquidMin", Schema::number(),
                         QStringLiteral("Minimum snowfall liquid equivalent, mm.")),
         weatherOptional("snowfallLiquidMax", Schema::number(),
                         QStringLiteral("Maximum snowfall liquid equivalent, mm.")),
         weatherOptional("mixedPrecipitation", Schema::number(),
                         QStringLiteral("Mixed precipitation, mm.")),
         weatherOptional("moonPhase", Schema::string(),
                         QStringLiteral("Moon phase.")),
         weatherOptional("moonrise", Schema::timestamp(),
                         QStringLiteral("Moonrise; absent during polar conditions.")),
         weatherOptional("moonset", Schema::timestamp(),
                         QStringLiteral("Moonset; absent during polar conditions.")),
         weatherOptional("astronomicalDawn", Schema::timestamp(),
                         QStringLiteral("astronomicalDawn time; absent during polar conditions.")),
         weatherOptional("nauticalDawn", Schema::timestamp(),
                         QStringLiteral("nauticalDawn time; absent during polar conditions.")),
         weatherOptional("civilDawn", Schema::timestamp(),
                         QStringLiteral("civilDawn time; absent during polar conditions.")),
         weatherOptional("solarNoon", Schema::timestamp(),
                         QStringLiteral("solarNoon time; absent during polar conditions.")),
         weatherOptional("civilDusk", Schema::timestamp(),
                         QStringLiteral("civilDusk time; absent during polar conditions.")),
         weatherOptional("nauticalDusk", Schema::timestamp(),
                         QStringLiteral("nauticalDusk time; absent during polar conditions.")),
         weatherOptional("astronomicalDusk", Schema::timestamp(),
                         QStringLiteral("astronomicalDusk time; absent during polar conditions.")),
         weatherOptional("solarMidnight", Schema::timestamp(),
                         QStringLiteral("solarMidnight time; absent during polar conditions."))});
    // Callers receive the shared object and do not own it. WeatherData takes it as the element
    // type of its list of days.
    return schema;
}

// Describes the credit that goes with the data. The service name and legal page are required, so a
// payload cannot omit them and still match, while the two logo addresses are optional. The sample
// payload fills just the name and the page, which is therefore a complete credit.
const Schema& WeatherAttributionInfo::schema() {
    // The schema is named "WeatherAttribution" although the C++ type is WeatherAttributionInfo.
    // The string is what the schema carries, so renaming the type does not require changing it,
    // and changing it alters what users of the schema see.
    static const Schema schema = Schema::object(
        QStringLiteral("WeatherAttribution"),
        {weatherRequired("name", Schema::string(),
                         QStringLiteral("Service name to show, \"Open-Meteo\".")),
         weatherRequired("legalURL", Schema::url(),
                         QStringLiteral("Page with the legal attribution; link the name to it.")),
         weatherOptional("logoLight", Schema::url(),
                         QStringLiteral("Remote image of the weather service's mark for light backgrounds (needs network to load).")),
         weatherOptional("logoDark", Schema::url(),
                         QStringLiteral("Remote image of the weather service's mark for dark backgrounds."))});
    // Copied into the "attribution" field when the schema of WeatherData is made.
    return schema;
}

// Describes the conditions at the moment of the data. Apparent temperature, text and humidity are
// required here but optional in an hourly entry, so code shared between the two records cannot
// count on them. The condition is a key for lookups such as weatherEmoji, whereas the text is
// meant for display and may be localised, so it should not be compared against fixed strings.
const Schema& WeatherNow::schema() {
    // The field list is three lists joined in order: the required fields, the shared sky and wind
    // fields, then the precipitation intensity. The type QList<Field> is written out because a
    // bare braced list cannot be an operand of +. A field that belongs only to the current weather
    // goes in the first or last list; one placed in the shared function would appear in the hours
    // too.
    static const Schema schema = Schema::object(
        QStringLiteral("WeatherNow"),
        QList<Field>{weatherRequired("temperature", Schema::integer(),
                         QStringLiteral("Temperature.")),
         weatherRequired("feelsLike", Schema::integer(),
                         QStringLiteral("Apparent temperature.")),
         weatherRequired("condition", Schema::string(),
                         QStringLiteral("Machine-readable condition, e.g. \"clear\", \"partlyCloudy\", \"rain\" (the weather service's condition).")),
         weatherRequired("text", Schema::string(),
                         QStringLiteral("Condition for people, localized, e.g. \"Partly Cloudy\".")),
         weatherRequired("symbol", Schema::string(),
                         QStringLiteral("Symbol name for the condition, e.g. \"cloud.sun\".")),
         weatherRequired("emoji", Schema::string(),
                         QStringLiteral("An emoji for the condition, day or night, e.g. \"\u26C5\uFE0F\".")),
         weatherRequired("isDaylight", Schema::boolean(),
                         QStringLiteral("The sun is up.")),
         weatherRequired("humidity", Schema::integer(),
                         QStringLiteral("Relative humidity, percent (0\u2013100)."))
        } + skyAndWindFields() + QList<Field>{
         weatherOptional("precipitationIntensity", Schema::number(),
                         QStringLiteral("Precipitation intensity, mm/h."))});
    // Copied into the "current" field of the WeatherData schema, so the full description of the
    // current weather is reachable from the root.
    return schema;
}

// Describes one forecast hour. Time, temperature, condition, symbol, emoji, daylight and
// precipitation chance are required. The daylight flag belongs to the entry itself because one
// list runs through both day and night, and a reader needs it to choose a matching symbol or
// colour for each hour.
const Schema& WeatherHour::schema() {
    // Joined in the same way as the fields of WeatherNow, with the shared sky and wind fields in
    // the middle. A name must not be repeated in the lists around them: "dewPoint" or "windSpeed",
    // for instance, already comes from the shared part. Precipitation appears here as a chance and
    // as an hourly amount, whereas the current weather has an intensity in mm/h.
    static const Schema schema = Schema::object(
        QStringLiteral("WeatherHour"),
        QList<Field>{weatherRequired("time", Schema::timestamp(),
                         QStringLiteral("Start of the hour.")),
         weatherRequired("temperature", Schema::integer(),
                         QStringLiteral("Temperature.")),
         weatherRequired("condition", Schema::string(),
                         QStringLiteral("Machine-readable condition (see WeatherNow.condition).")),
         weatherRequired("symbol", Schema::string(),
                         QStringLiteral("Symbol name.")),
         weatherRequired("emoji", Schema::string(),
                         QStringLiteral("An emoji for the condition.")),
         weatherRequired("isDaylight", Schema::boolean(),
                         QStringLiteral("The sun is up.")),
         weatherRequired("precipitationChance", Schema::integer(),
                         QStringLiteral("Chance of rain or snow, percent (0\u2013100)."))
        } + skyAndWindFields() + QList<Field>{
         weatherOptional("feelsLike", Schema::integer(),
                         QStringLiteral("Apparent temperature, in weather.unit.")),
         weatherOptional("humidity", Schema::integer(),
                         QStringLiteral("Relative humidity, percent.")),
         weatherOptional("text", Schema::string(),
                         QStringLiteral("Localized condition.")),
         weatherOptional("precipitationType", Schema::string(),
                         QStringLiteral("Precipitation type.")),
         weatherOptional("precipitationAmount", Schema::number(),
                         QStringLiteral("Hourly precipitation, mm.")),
         weatherOptional("snowfall", Schema::number(),
                         QStringLiteral("Hourly snowfall, mm."))});
    // Serves as the element type of the "hours" array, so one description covers every entry of
    // that list.
    return schema;
}

// Describes the whole payload and is the root from which all the other records are reached. All
// six fields are required, so even a minimal payload needs current conditions, both lists and the
// credit. The unit is limited to "C" or "F" and applies to temperatures throughout the payload;
// wind, visibility, pressure and precipitation keep their fixed units whichever is chosen.
const Schema& WeatherData::schema() {
    // The first call makes the whole tree: the current weather, the hours, the days together with
    // their day parts, and the attribution. The lengths of 24 hours and 7 days are stated only in
    // the summaries, and the array schemas are given just an element type. A producer has to keep
    // to them itself, as the sample does through the sizes of its two tables, and a change of
    // length means editing these texts as well.
    static const Schema schema = Schema::object(
        QStringLiteral("WeatherData"),
        {weatherRequired("asOf", Schema::timestamp(),
                         QStringLiteral("When the weather service issued this data.")),
         weatherRequired("unit", Schema::oneOf({QStringLiteral("C"), QStringLiteral("F")}),
                         QStringLiteral("Unit of every temperature.")),
         weatherRequired("current", WeatherNow::schema(),
                         QStringLiteral("Conditions at `asOf`.")),
         weatherRequired("hours", Schema::array(WeatherHour::schema()),
                         QStringLiteral("Hourly forecast from the start of the current hour, 24 entries.")),
         weatherRequired("days", Schema::array(WeatherDay::schema()),
                         QStringLiteral("Daily forecast from today, 7 entries.")),
         weatherRequired("attribution", WeatherAttributionInfo::schema(),
                         QStringLiteral("Required attribution for the weather service's data."))});
    // Later calls return this same object, so a caller may hold the reference instead of copying
    // the tree.
    return schema;
}

