// The weather families: the nine fields of the weather now, the measurement tables the weather
// charts and list rows read, and the measurement fields made from them.
#include "widget/catalog/visual_data_catalog.h"

#include <QStringBuilder>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace VisualDataCatalog {
namespace {

// One row of the measurement table, kept as plain UTF-8 literals; measurements() turns rows into
// WeatherMeasurement values. The key does double duty: it picks the row and later becomes part of
// the field id and of the script path.
struct MeasurementRow {
    const char* key;
    const char* title;
    const char* unit;
    const char* example;
    const char* kind;
    int decimals;
};

// Every measurement once; the lists below name their keys, so a key reads the same everywhere.
const MeasurementRow measurementRows[] = {
    {"cloudCover", "Cloud cover", "%", "20%", "number", 0},
    {"cloudLow", "Low cloud cover", "%", "10%", "number", 0},
    {"cloudMedium", "Medium cloud cover", "%", "15%", "number", 0},
    {"cloudHigh", "High cloud cover", "%", "20%", "number", 0},
    {"dewPoint", "Dew point", "°", "10°", "number", 0},
    {"pressure", "Air pressure", "hPa", "1015 hPa", "number", 1},
    {"pressureTrend", "Pressure trend", "", "steady", "text", 0},
    {"uvIndex", "UV index", "", "4", "number", 0},
    {"uvCategory", "UV exposure category", "", "Moderate", "text", 0},
    {"visibility", "Visibility", "km", "24 km", "number", 1},
    {"windSpeed", "Wind speed", "km/h", "12 km/h", "number", 1},
    {"windGust", "Wind gust", "km/h", "19 km/h", "number", 1},
    {"windDirection", "Wind direction", "°", "225°", "number", 0},
    {"windCompass", "Wind compass direction", "", "SW", "text", 0},
    {"precipitationIntensity", "Precipitation intensity", "mm/h", "0 mm/h", "number", 1},
    {"isDaylight", "Daylight", "", "Yes", "bool", 0},
    {"symbol", "Condition symbol", "", "sun.max", "text", 0},
    {"feelsLike", "Feels like", "°", "20°", "number", 0},
    {"humidity", "Humidity", "%", "48%", "number", 0},
    {"precipitationType", "Precipitation type", "", "rain", "text", 0},
    {"precipitationAmount", "Precipitation amount", "mm", "0 mm", "number", 1},
    {"snowfall", "Snowfall", "mm", "0 mm", "number", 1},
    {"highTime", "Time of high temperature", "", "14:00", "time", 0},
    {"lowTime", "Time of low temperature", "", "06:00", "time", 0},
    {"humidityHigh", "Highest humidity", "%", "70%", "number", 0},
    {"humidityLow", "Lowest humidity", "%", "40%", "number", 0},
    {"visibilityHigh", "Maximum visibility", "km", "24 km", "number", 1},
    {"visibilityLow", "Minimum visibility", "km", "10 km", "number", 1},
    {"windHigh", "Highest wind speed", "km/h", "24 km/h", "number", 1},
    {"rainfall", "Rainfall", "mm", "0 mm", "number", 1},
    {"snowfallMin", "Minimum snowfall", "mm", "0 mm", "number", 1},
    {"snowfallMax", "Maximum snowfall", "mm", "0 mm", "number", 1},
    {"snowfallLiquidEquivalent", "Snowfall liquid equivalent", "mm", "0 mm", "number", 1},
    {"sleet", "Sleet", "mm", "0 mm", "number", 1},
    {"hail", "Hail", "mm", "0 mm", "number", 1},
    {"mixedPrecipitation", "Mixed precipitation", "mm", "0 mm", "number", 1},
    {"moonPhase", "Moon phase", "", "Waxing crescent", "text", 0},
    {"sunrise", "Sunrise", "", "06:58", "time", 0},
    {"sunset", "Sunset", "", "06:58", "time", 0},
    {"astronomicalDawn", "Astronomical dawn", "", "06:58", "time", 0},
    {"nauticalDawn", "Nautical dawn", "", "06:58", "time", 0},
    {"civilDawn", "Civil dawn", "", "06:58", "time", 0},
    {"solarNoon", "Solar noon", "", "06:58", "time", 0},
    {"civilDusk", "Civil dusk", "", "06:58", "time", 0},
    {"nauticalDusk", "Nautical dusk", "", "06:58", "time", 0},
    {"astronomicalDusk", "Astronomical dusk", "", "06:58", "time", 0},
    {"solarMidnight", "Solar midnight", "", "06:58", "time", 0},
    {"moonrise", "Moonrise", "", "06:58", "time", 0},
    {"moonset", "Moonset", "", "06:58", "time", 0},
    {"snowfallLiquidMin", "Minimum snowfall liquid equivalent", "mm", "0 mm", "number", 1},
    {"snowfallLiquidMax", "Maximum snowfall liquid equivalent", "mm", "0 mm", "number", 1},
    {"high", "High temperature", "°", "23°", "number", 0},
    {"low", "Low temperature", "°", "12°", "number", 0},
    {"condition", "Condition", "", "Mostly Clear", "text", 0},
    {"precipitationChance", "Precipitation chance", "%", "10%", "number", 0},
};

// Looks up each key by a linear search of the table and returns the rows in the order of the keys,
// not of the table. A key given twice would give two entries.
QList<WeatherMeasurement> measurements(std::initializer_list<const char*> keys) {
    QList<WeatherMeasurement> list;
    for (const char* key : keys) {
        const auto row = std::find_if(std::begin(measurementRows), std::end(measurementRows),
                                      [&](const MeasurementRow& r) { return qstrcmp(r.key, key) == 0; });
        // A key missing from the table is a programming error: it stops a build with assertions
        // on, while other builds skip the key and return a shorter list.
        Q_ASSERT(row != std::end(measurementRows));
        if (row == std::end(measurementRows))
            continue;
        list.append({QString::fromUtf8(row->key), QString::fromUtf8(row->title), QString::fromUtf8(row->unit),
                     QString::fromUtf8(row->example), QString::fromUtf8(row->kind), row->decimals});
    }
    return list;
}

// One row of the weather-now table. `path` is a JavaScript expression over `w` whose result
// becomes `v`, and `tail` is the end of the function body that turns `v` into text. The two must
// fit together: highLowTail reads v.high and v.low, so its path has to yield a whole day, not a
// number. `value` says whether `v` is also offered as a number.
struct NowRow {
    const char* id;
    const char* title;
    const char* path;
    const char* tail;
    bool value;
    const char* example;
    bool supportsUnit;
    bool isPercent;
    std::initializer_list<const char*> keywords;
};

// With v = 21.4 this gives "21°" when o.unit is set and "21" when it is not. A value that veFin
// rejects shows as a dash.
const char* const degreesTail = "return veFin(v) ? Math.round(v) + (o.unit ? '°' : '') : '–';";
// Any falsy value, such as an empty string or undefined, shows as the dash.
const char* const wordsTail = "return v || '–';";
// Takes a day object: a high of 23.4 and a low of 11.6 give "H:23° L:12°". The degree signs are
// fixed, as o is not read.
const char* const highLowTail = "return v ? 'H:' + Math.round(v.high) + '° L:' + Math.round(v.low) + '°' : '–';";
// The number is rounded and made a string before veUnit gets it together with the sign and the
// options.
const char* const perCentTail = "return veFin(v) ? veUnit(String(Math.round(v)), '%', o) : '–';";

// Each path checks every step with &&, so a missing current block or an empty day list gives a
// falsy `v` and the tail's dash instead of a script error. In these rows supportsUnit is true
// exactly where the tail reads `o`, and isPercent exactly where the tail is perCentTail; keep both
// in step when adding a row.
const NowRow nowRows[] = {
    {"weather.temperature", "Temperature", "w.current && w.current.temperature", degreesTail, true, "21°", true, false,
     {"temp", "degreesTail", "now", "weather"}},
    {"weather.feelsLike", "Feels like", "w.current && w.current.feelsLike", degreesTail, true, "20°", true, false,
     {"apparent temperature", "weather"}},
    {"weather.condition", "Condition", "w.current && w.current.text", wordsTail, false, "Mostly Clear", false, false,
     {"sky", "forecast", "sunny", "rain", "weather"}},
    {"weather.emoji", "Condition emoji", "w.current && w.current.emoji", wordsTail, false, "🌤️", false, false,
     {"icon", "symbol", "weather"}},
    {"weather.high", "Today's high", "w.days && w.days[0] && w.days[0].high", degreesTail, true, "23°", true, false,
     {"maximum", "max", "weather"}},
    {"weather.low", "Today's low", "w.days && w.days[0] && w.days[0].low", degreesTail, true, "12°", true, false,
     {"minimum", "min", "weather"}},
    {"weather.highLow", "High and low", "w.days && w.days[0]", highLowTail, false, "H:23° L:12°", false, false,
     {"range", "weather"}},
    {"weather.humidity", "Humidity", "w.current && w.current.humidity", perCentTail, true, "48%", true, true,
     {"moisture", "weather"}},
    {"weather.rainChance", "Chance of rain", "w.days && w.days[0] && w.days[0].precipitationChance", perCentTail, true,
     "10%", true, true, {"precipitation", "rain", "umbrella", "weather"}},
};

// Builds the text script, and for numeric rows the value script, from one shared prefix that
// fetches the weather and sets `v`. Only the early return for absent weather and the ending
// differ. For weather.temperature the value body reads: const w = veOk(W, 'weather'); if (!w)
// return null; const v = w.current && w.current.temperature;return veFin(v) ? v : null;
VisualDataField weatherNowField(const NowRow& row) {
    // The %@ is a marker filled in by replace() below, not a Qt argument, so a row's path must not
    // contain it.
    const QString prefix = QStringLiteral("const w = veOk(W, 'weather'); if (!w) return %@; const v = ") %
                           QString::fromUtf8(row.path) % QLatin1Char(';');
    VisualDataField field = makeField(QString::fromUtf8(row.id), QStringLiteral("Weather"), QStringLiteral("Weather"),
                                      QString::fromUtf8(row.title), utf8Texts(row.keywords), QStringLiteral("weather"));
    field.supportsUnit = row.supportsUnit;
    field.example = QString::fromUtf8(row.example);
    field.isPercent = row.isPercent;
    // The prefix is copied first because replace() edits in place, and the value script still
    // needs the marker. Without weather the text function returns what veOff gives, while the
    // value function returns null.
    field.textJS = QString(prefix).replace(QStringLiteral("%@"),
                                           QStringLiteral("veOff(W.data && W.data.weather, 'Weather')")) +
                   QString::fromUtf8(row.tail);
    // Rows whose `v` is text or a day object leave valueJS unset, and pageEntry() then writes no
    // value function for them.
    if (row.value)
        field.valueJS = QString(prefix).replace(QStringLiteral("%@"), QStringLiteral("null")) +
                        QStringLiteral("return veFin(v) ? v : null;");
    // Runs last, once the members above are filled in.
    finishSearchText(field);
    return field;
}

// Takes only the example, unit, kind and decimals from the row. Id, title and path come from the
// caller, because the same measurement serves under several ids and paths.
VisualDataField weatherPathField(const QString& id, const QString& title, const QString& group, const QString& path,
                                 const WeatherMeasurement& row) {
    return pathField(id, title, QStringLiteral("Weather"), group, QStringLiteral("weather"), path, row.example,
                     row.unit, row.kind, row.decimals, std::nullopt);
}

}  // namespace

// Built on the first call and kept for the life of the program, so references and pointers to its
// elements stay valid. The language makes this first build safe when several threads call at once;
// the other lists below work the same way.
const QList<VisualDataField>& weatherNowFields() {
    static const QList<VisualDataField> fields = [] {
        QList<VisualDataField> list;
        for (const NowRow& row : nowRows)
            list.append(weatherNowField(row));
        return list;
    }();
    return fields;
}

// currentWeatherField() puts "weather." straight before these keys, in the same id space as the
// weather-now rows. That is why a key such as "humidity" or "feelsLike" must stay out of this
// list: it would repeat an id already used there.
const QList<WeatherMeasurement>& currentWeatherMeasurements() {
    static const QList<WeatherMeasurement> list = measurements(
        {"cloudCover", "cloudLow", "cloudMedium", "cloudHigh", "dewPoint", "pressure", "pressureTrend", "uvIndex",
         "uvCategory", "visibility", "windSpeed", "windGust", "windDirection", "windCompass", "precipitationIntensity",
         "isDaylight", "symbol"});
    return list;
}

// Differs from the current list at the end: it drops precipitationIntensity, isDaylight and
// symbol, and adds feelsLike, humidity and three precipitation readings.
const QList<WeatherMeasurement>& hourlyWeatherMeasurements() {
    static const QList<WeatherMeasurement> list = measurements(
        {"cloudCover", "cloudLow", "cloudMedium", "cloudHigh", "dewPoint", "pressure", "pressureTrend", "uvIndex",
         "uvCategory", "visibility", "windSpeed", "windGust", "windDirection", "windCompass", "feelsLike", "humidity",
         "precipitationType", "precipitationAmount", "snowfall"});
    return list;
}

// Holds the readings of a whole day, with undotted keys. dailyWeatherMeasurements() starts from
// this list and adds the parts of the day.
const QList<WeatherMeasurement>& dailyWeatherBaseMeasurements() {
    static const QList<WeatherMeasurement> list = measurements(
        {"uvIndex", "uvCategory", "windSpeed", "windGust", "windDirection", "windCompass", "highTime", "lowTime",
         "humidityHigh", "humidityLow", "visibilityHigh", "visibilityLow", "windHigh", "precipitationType",
         "precipitationAmount", "rainfall", "snowfall", "snowfallMin", "snowfallMax", "snowfallLiquidEquivalent",
         "sleet", "hail", "mixedPrecipitation", "moonPhase", "sunrise", "sunset", "astronomicalDawn", "nauticalDawn",
         "civilDawn", "solarNoon", "civilDusk", "nauticalDusk", "astronomicalDusk", "solarMidnight", "moonrise",
         "moonset", "snowfallLiquidMin", "snowfallLiquidMax"});
    return list;
}

// Readings that exist once per part of the day. The keys are bare here; dailyWeatherMeasurements()
// adds the part's name in front. Sun and moon times are left to the whole-day list.
const QList<WeatherMeasurement>& dayPartWeatherMeasurements() {
    static const QList<WeatherMeasurement> list = measurements(
        {"high", "low", "condition", "cloudCover", "cloudLow", "cloudMedium", "cloudHigh", "precipitationChance",
         "windSpeed", "windGust", "windDirection", "windCompass", "humidityHigh", "humidityLow", "visibilityHigh",
         "visibilityLow", "windHigh", "precipitationType", "precipitationAmount", "rainfall", "snowfall",
         "snowfallMin", "snowfallMax", "snowfallLiquidEquivalent", "sleet", "hail", "mixedPrecipitation",
         "snowfallLiquidMin", "snowfallLiquidMax"});
    return list;
}

// Joins the 38 whole-day rows with the 29 day-part rows taken once for each of three parts, which
// makes 38 + 3 × 29 = 125. The whole-day rows come first, then the parts in the order given.
const QList<WeatherMeasurement>& dailyWeatherMeasurements() {
    static const QList<WeatherMeasurement> list = [] {
        QList<WeatherMeasurement> rows = dailyWeatherBaseMeasurements();
        const std::pair<const char*, const char*> parts[] = {
            {"daytime", "Daytime"}, {"overnight", "Overnight"}, {"restOfDay", "Rest of today"}};
        for (const auto& [key, title] : parts) {
            // The row is taken by value, so the prefixes change a copy and not the shared day-part
            // list, which the next part needs with its bare keys.
            for (WeatherMeasurement row : dayPartWeatherMeasurements()) {
                // "high" becomes "daytime.high"; todayWeatherField() later relies on this dot to
                // step into the nested object. The title becomes "Daytime high temperature".
                row.key = QString::fromUtf8(key) % QLatin1Char('.') % row.key;
                row.title = QString::fromUtf8(title) % QLatin1Char(' ') % row.title.toLower();
                rows.append(row);
            }
        }
        return rows;
    }();
    return list;
}

// For "cloudCover" the id is "weather.cloudCover" and the path "d.current?.cloudCover", where ?.
// yields undefined instead of an error if there is no current block.
VisualDataField currentWeatherField(const WeatherMeasurement& row) {
    return weatherPathField(QStringLiteral("weather.") % row.key, row.title, QStringLiteral("Current conditions"),
                            QStringLiteral("d.current?.") % row.key, row);
}

// Reads the first entry of the day list. The key "daytime.high" gives the id
// "weather.today.daytime.high", the title "Today's daytime high temperature" and the path
// "d.days?.[0]?.daytime?.high". The "today." part keeps ids apart from the current conditions,
// since keys such as "windSpeed" occur in both lists.
VisualDataField todayWeatherField(const WeatherMeasurement& row) {
    return weatherPathField(QStringLiteral("weather.today.") % row.key,
                            QStringLiteral("Today's ") % row.title.toLower(), QStringLiteral("Today's forecast"),
                            QStringLiteral("d.days?.[0]?.") % QString(row.key).replace(QLatin1Char('.'),
                                                                                       QStringLiteral("?.")),
                            row);
}

// Makes 17 current fields, 125 fields for today and the two single readings below, 144 in all. The
// hourly list gives no fields here.
const QList<VisualDataField>& weatherMeasurementFields() {
    static const QList<VisualDataField> fields = [] {
        QList<VisualDataField> list;
        for (const WeatherMeasurement& row : currentWeatherMeasurements())
            list.append(currentWeatherField(row));
        for (const WeatherMeasurement& row : dailyWeatherMeasurements())
            list.append(todayWeatherField(row));
        // Key, title and unit stay empty in this row and the next: weatherPathField() never reads
        // the first two, and these readings have no unit.
        list.append(weatherPathField(QStringLiteral("weather.unit"), QStringLiteral("Temperature unit"),
                                     QStringLiteral("Current conditions"), QStringLiteral("d.unit"),
                                     {{}, {}, {}, QStringLiteral("C"), QStringLiteral("text"), 0}));
        list.append(weatherPathField(QStringLiteral("weather.asOf"), QStringLiteral("Weather updated at"),
                                     QStringLiteral("Current conditions"), QStringLiteral("d.asOf"),
                                     {{}, {}, {}, QStringLiteral("10:28"), QStringLiteral("time"), 0}));
        return list;
    }();
    return fields;
}

}  // namespace VisualDataCatalog
