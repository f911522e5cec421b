// The forecast service's request and answer: which variables are asked for, how the answer's
// columns are read, and how hours become the report's current weather, hours, days and day
// parts. What the service does not give comes from the weather tables and from the hours:
// daytime is 07–19, overnight 19–07 of the next day, the rest of today from the current hour
// to midnight, all in the window's time zone.
#include "platform/weather/open_meteo.h"

#include "platform/foundation/numbers.h"
#include "platform/weather/weather_tables.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The service gives at most 16 days: the window, and one past it for the last overnight.
constexpr int openMeteoMaximumDays = 15;

// Snowfall comes in centimetres of snow; by the service's documented ratio, 7 cm of snow are
// 10 mm of water.
constexpr double openMeteoMillimetresPerCentimetre = 10;
// Applied to snow already turned from centimetres into millimetres: 1.4 cm becomes 14 mm of snow,
// and 14 / 7 gives 2 mm of water.
constexpr double openMeteoWaterPerSnow = 1.0 / 7.0;

// The same list builds the request and tells rowsOf which keys to demand, so a name added here
// must also be one the service sends back in this block.
const QStringList& openMeteoCurrentVariables() {
    static const QStringList variables{
        "temperature_2m", "apparent_temperature", "relative_humidity_2m", "dew_point_2m", "is_day",
        "weather_code",   "cloud_cover",          "cloud_cover_low",      "cloud_cover_mid", "cloud_cover_high",
        "pressure_msl",   "visibility",           "uv_index",             "wind_speed_10m", "wind_direction_10m",
        "wind_gusts_10m", "precipitation"};
    return variables;
}

// Rain and showers are read only by the day parts; the reported hours take the total precipitation
// and the snowfall.
const QStringList& openMeteoHourlyVariables() {
    static const QStringList variables{
        "temperature_2m",   "apparent_temperature", "relative_humidity_2m", "dew_point_2m",
        "is_day",           "weather_code",         "precipitation_probability", "precipitation",
        "rain",             "showers",              "snowfall",             "cloud_cover",
        "cloud_cover_low",  "cloud_cover_mid",      "cloud_cover_high",     "pressure_msl",
        "visibility",       "uv_index",             "wind_speed_10m",       "wind_direction_10m",
        "wind_gusts_10m"};
    return variables;
}

// Sunrise and sunset are among the plain numbers here because the request asks for unix times; as
// date texts they would fail in rowsOf.
const QStringList& openMeteoDailyVariables() {
    static const QStringList variables{
        "weather_code",     "temperature_2m_max", "temperature_2m_min",         "precipitation_probability_max",
        "sunrise",          "sunset",             "uv_index_max",               "wind_speed_10m_max",
        "wind_gusts_10m_max", "wind_direction_10m_dominant", "precipitation_sum", "rain_sum",
        "showers_sum",      "snowfall_sum"};
    return variables;
}

// One row of a block: its time and its values by variable; a null value has no entry.
struct OpenMeteoRow {
    // The block's name in the answer, kept so that a failure found long after parsing can still
    // say where the value stood.
    QString block;
    // The position in the block's columns, which becomes the last part of the key path; it stays 0
    // for the single current row.
    qsizetype index = 0;
    Instant time;
    QHash<QString, double> values;
};

// Reads an answer for one window; the first failure is kept and later ones are dropped.
class OpenMeteoAnswer {
public:
    // An invalid time zone is read as UTC, which matches the GMT that openMeteoForecastURL asks
    // for in the same case; the two must agree or the day boundaries would shift.
    explicit OpenMeteoAnswer(const WeatherWindow& window)
        : window_(window), zone_(window.timeZone.isValid() ? window.timeZone : QTimeZone::utc()) {}

    // Meant to be called once per object: neither the kept failure nor the time index is cleared
    // at the start.
    Result<WeatherReport> read(const QJsonObject& answer);

private:
    // With columns set, each variable is an array beside the time array and gives one row per
    // entry; without it, each variable is a single value and there is one row.
    QList<OpenMeteoRow> rowsOf(const QJsonObject& answer, const QString& block, const QStringList& variables,
                               bool columns);
    // For required values: a missing entry records a failure and gives 0, so callers can go on
    // without checking and leave the decision to read.
    double need(const OpenMeteoRow& row, const QString& variable);
    // For optional values: a missing entry is an empty result and records nothing.
    std::optional<double> maybe(const OpenMeteoRow& row, const QString& variable) const;
    WeatherReportCondition conditionOf(const OpenMeteoRow& row, const QString& variable, bool isDaylight);
    QString pressureTrendAt(qsizetype hour);
    WeatherReportWind windOf(double speed, std::optional<double> gust, double direction) const;
    WeatherReportUV uvOf(double index) const;

    // Takes the index of the hour that holds the current time, because the pressure trend can only
    // be worked out from the hourly rows.
    WeatherReportCurrent currentWeather(qsizetype currentHour);
    WeatherReportHour hourWeather(qsizetype hour);
    // The current hour's index is used only for today, as the start of the rest of the day.
    WeatherReportDay dayWeather(const OpenMeteoRow& row, bool isToday, qsizetype currentHour);
    WeatherReportDayPart dayPart(qint64 from, qint64 to);

    // The hours that start in [from, to), in order.
    QList<const OpenMeteoRow*> hoursBetween(qint64 from, qint64 to) const;
    // Null values are skipped, so the list can be shorter than the hours and can be empty.
    QList<double> valuesOf(const QList<const OpenMeteoRow*>& hours, const QString& variable) const;
    // Largest or smallest of the values; a failure when every hour gave null.
    double largest(const QList<double>& values, const QString& variable);
    double smallest(const QList<double>& values, const QString& variable);
    // The average over the hours that have a value: 20, null and 40 give 30, not 20. No value at
    // all is a failure.
    double mean(const QList<double>& values, const QString& variable);
    // The unix time of a wall-clock hour on a date in the window's zone.
    qint64 localSeconds(QDate date, int hour) const;

    void fail(Error error) {
        if (!failed_) failed_ = std::move(error);
    }

    WeatherWindow window_;
    QTimeZone zone_;
    // Once set, the report being built is worthless: the zeros that stand in for missing values
    // may already be in it. Read must look here before it hands a report out.
    std::optional<Error> failed_;
    OpenMeteoRow current_;
    // The hours of the answer, past ones included. Day parts hold pointers into this list while
    // they are computed, so it must not change after read has filled it.
    QList<OpenMeteoRow> hours_;
    QList<OpenMeteoRow> days_;
    // From an hour's start in unix seconds to its index in hours_; it must be filled before the
    // first pressure trend is asked for.
    QHash<qint64, qsizetype> hourAt_;
};

// The index is left out when the failure concerns a whole column or a single value, as in
// "hourly.time"; with one it reads "hourly.time.4".
QString openMeteoKeyPath(const QString& block, const QString& variable, std::optional<qsizetype> index = {}) {
    QString path = block + u'.' + variable;
    if (index) path += u'.' + QString::number(*index);
    return path;
}

// A weather code as a whole number; -1, which no table knows, for anything else.
int openMeteoCodeOf(double value) {
    // 61.0 gives 61 and 61.5 gives -1. The bound is tested before the cast, since converting a
    // double too large for an int is undefined.
    return value == std::floor(value) && std::abs(value) < 1000 ? int(value) : -1;
}

// Where a row's value stands: "hourly.temperature_2m.4", "current.temperature_2m".
QString openMeteoRowKeyPath(const OpenMeteoRow& row, const QString& variable) {
    return openMeteoKeyPath(row.block, variable,
                            row.block == QLatin1String("current") ? std::nullopt : std::optional(row.index));
}

// Turns one block of the answer into rows. The first bad cell records a failure and gives an empty
// list, so rows read before it are not used.
QList<OpenMeteoRow> OpenMeteoAnswer::rowsOf(const QJsonObject& answer, const QString& block,
                                            const QStringList& variables, bool columns) {
    // A missing block comes back as an undefined value, so the object test catches both an absent
    // block and one of the wrong type.
    const QJsonValue blockValue = answer.value(block);
    if (!blockValue.isObject()) {
        fail(openMeteoUnreadableAnswer(block));
        return {};
    }
    const QJsonObject object = blockValue.toObject();
    const QJsonValue times = object.value(QStringLiteral("time"));
    if (columns && !times.isArray()) {
        fail(openMeteoUnreadableAnswer(openMeteoKeyPath(block, QStringLiteral("time"))));
        return {};
    }
    // The time column sets the number of rows, and cell holds the other columns to the same
    // length. An empty time array gives no rows and no failure here; read notices the gap later.
    const qsizetype count = columns ? times.toArray().size() : 1;
    QList<OpenMeteoRow> rows(count);
    // An empty result means that the key is absent or its column has the wrong shape. A JSON null
    // is a value like the others at this point, so that the callers can tell null from missing.
    const auto cell = [&](const QString& variable, qsizetype index) -> std::optional<QJsonValue> {
        const QJsonValue value = object.value(variable);
        if (!columns) return value.isUndefined() ? std::nullopt : std::optional(value);
        if (!value.isArray() || value.toArray().size() != count) return std::nullopt;
        return value.toArray().at(index);
    };
    for (qsizetype index = 0; index < count; ++index) {
        OpenMeteoRow& row = rows[index];
        row.block = block;
        row.index = index;
        const std::optional<QJsonValue> time = cell(QStringLiteral("time"), index);
        // Whole seconds within about three thousand years of 1970, so they convert safely.
        if (!time || !time->isDouble() || time->toDouble() != std::floor(time->toDouble()) ||
            std::abs(time->toDouble()) > 1e11) {
            // A null time counts as a missing value and is reported with its index; a missing,
            // fractional, oversized or non-numeric time means the answer has the wrong form.
            fail(time && time->isNull() ? openMeteoIncompleteAnswer(openMeteoKeyPath(block, QStringLiteral("time"), index))
                                        : openMeteoUnreadableAnswer(openMeteoKeyPath(block, QStringLiteral("time"))));
            return {};
        }
        row.time = Instant::fromSecondsSince1970(time->toDouble());
        for (const QString& variable : variables) {
            const std::optional<QJsonValue> value = cell(variable, index);
            // Only numbers and nulls pass. Null is let through even for required variables,
            // because whether a value is needed is decided later by need or maybe.
            if (!value || !(value->isDouble() || value->isNull())) {
                fail(openMeteoUnreadableAnswer(openMeteoKeyPath(block, variable, columns ? std::optional(index) : std::nullopt)));
                return {};
            }
            // A null leaves no entry instead of a 0, which would look like a real measurement,
            // such as a temperature of 0 °C.
            if (value->isDouble()) row.values.insert(variable, value->toDouble());
        }
    }
    return rows;
}

double OpenMeteoAnswer::need(const OpenMeteoRow& row, const QString& variable) {
    const auto found = row.values.constFind(variable);
    if (found != row.values.constEnd()) return *found;
    fail(openMeteoIncompleteAnswer(openMeteoRowKeyPath(row, variable)));
    // Only a filler that lets the caller finish; the recorded failure keeps it out of a returned
    // report.
    return 0;
}

std::optional<double> OpenMeteoAnswer::maybe(const OpenMeteoRow& row, const QString& variable) const {
    const auto found = row.values.constFind(variable);
    if (found == row.values.constEnd()) return std::nullopt;
    return *found;
}

// Can fail in two ways: a null code is recorded by need as incomplete, and a code the table does
// not know is recorded below as unreadable. As the first failure wins, a null stays reported as
// incomplete.
WeatherReportCondition OpenMeteoAnswer::conditionOf(const OpenMeteoRow& row, const QString& variable, bool isDaylight) {
    const std::optional<WeatherReportCondition> condition =
        weatherConditionOfCode(openMeteoCodeOf(need(row, variable)), isDaylight);
    if (condition) return *condition;
    fail(openMeteoUnreadableAnswer(openMeteoRowKeyPath(row, variable)));
    return {};
}

// The change of sea-level pressure over the three hours before the hour.
QString OpenMeteoAnswer::pressureTrendAt(qsizetype hour) {
    const OpenMeteoRow& row = hours_.at(hour);
    // Looked up by time and not as three rows back, so a gap in the hours becomes a failure
    // instead of a comparison with the wrong hour. For the 12:00 row this finds the 09:00 row.
    const auto earlier = hourAt_.constFind(qint64(row.time.secondsSince1970) - 3 * 3600);
    if (earlier == hourAt_.constEnd()) {
        fail(openMeteoIncompleteAnswer(QStringLiteral("hourly.time")));
        return {};
    }
    const double now = need(row, QStringLiteral("pressure_msl"));
    // Now minus earlier, so a positive difference means rising pressure: 1015 after 1012 gives 3.
    return weatherPressureTrend(now - need(hours_.at(*earlier), QStringLiteral("pressure_msl")));
}

// Speeds stay in the km/h of the request, and the compass point is derived from the same degrees
// that are stored, so the two agree.
WeatherReportWind OpenMeteoAnswer::windOf(double speed, std::optional<double> gust, double direction) const {
    return {speed, gust, direction, weatherCompassPoint(direction)};
}

WeatherReportUV OpenMeteoAnswer::uvOf(double index) const {
    // The index is rounded to a whole number and kept at 0 or above: 6.7 gives 7. A value that
    // does not convert counts as 0. The category is taken from the rounded number, so it matches
    // the number shown.
    const qint64 value = std::max<qint64>(0, int64FromDouble(roundHalfAway(index)).value_or(0));
    return {value, weatherUVCategory(value)};
}

qint64 OpenMeteoAnswer::localSeconds(QDate date, int hour) const {
    // Built from the calendar and not by adding seconds, since a day with a clock change can have
    // 23 or 25 hours.
    return QDateTime(date, QTime(hour, 0), zone_).toSecsSinceEpoch();
}

// The end is left out so that neighbouring spans share no hour: with 07 to 19 and 19 to 07, the
// 19:00 row belongs only to the second.
QList<const OpenMeteoRow*> OpenMeteoAnswer::hoursBetween(qint64 from, qint64 to) const {
    QList<const OpenMeteoRow*> hours;
    for (const OpenMeteoRow& row : hours_)
        if (row.time.secondsSince1970 >= double(from) && row.time.secondsSince1970 < double(to)) hours.append(&row);
    return hours;
}

QList<double> OpenMeteoAnswer::valuesOf(const QList<const OpenMeteoRow*>& hours, const QString& variable) const {
    QList<double> values;
    for (const OpenMeteoRow* row : hours)
        if (const std::optional<double> value = maybe(*row, variable)) values.append(*value);
    return values;
}

double OpenMeteoAnswer::largest(const QList<double>& values, const QString& variable) {
    if (values.isEmpty()) {
        // The path names the column without an index, because the value is missing from the whole
        // span and not from one row.
        fail(openMeteoIncompleteAnswer(openMeteoKeyPath(QStringLiteral("hourly"), variable)));
        return 0;
    }
    return *std::max_element(values.begin(), values.end());
}

double OpenMeteoAnswer::smallest(const QList<double>& values, const QString& variable) {
    if (values.isEmpty()) {
        fail(openMeteoIncompleteAnswer(openMeteoKeyPath(QStringLiteral("hourly"), variable)));
        return 0;
    }
    return *std::min_element(values.begin(), values.end());
}

double OpenMeteoAnswer::mean(const QList<double>& values, const QString& variable) {
    if (values.isEmpty()) {
        fail(openMeteoIncompleteAnswer(openMeteoKeyPath(QStringLiteral("hourly"), variable)));
        return 0;
    }
    double sum = 0;
    for (const double value : values) sum += value;
    return sum / double(values.size());
}

// Unlike largest, smallest and mean, an empty list is no failure here: amounts with no values add
// up to 0.
double openMeteoSum(const QList<double>& values) {
    double sum = 0;
    for (const double value : values) sum += value;
    return sum;
}

// Reads the current row alone, apart from the pressure trend. Missing values do not stop it; they
// are recorded, and read drops the result.
WeatherReportCurrent OpenMeteoAnswer::currentWeather(qsizetype currentHour) {
    const OpenMeteoRow& row = current_;
    WeatherReportCurrent current;
    current.date = row.time;
    current.temperature = need(row, QStringLiteral("temperature_2m"));
    current.apparentTemperature = need(row, QStringLiteral("apparent_temperature"));
    current.isDaylight = need(row, QStringLiteral("is_day")) != 0;
    current.condition = conditionOf(row, QStringLiteral("weather_code"), current.isDaylight);
    // The service gives percentages and the report holds fractions, so 65 becomes 0.65; the cloud
    // covers and precipitation chances are divided for the same reason.
    current.humidity = need(row, QStringLiteral("relative_humidity_2m")) / 100;
    current.cloudCover = need(row, QStringLiteral("cloud_cover")) / 100;
    current.cloudCoverByAltitude = {need(row, QStringLiteral("cloud_cover_low")) / 100,
                                    need(row, QStringLiteral("cloud_cover_mid")) / 100,
                                    need(row, QStringLiteral("cloud_cover_high")) / 100};
    current.dewPoint = need(row, QStringLiteral("dew_point_2m"));
    current.pressure = need(row, QStringLiteral("pressure_msl"));
    // The current weather takes the trend of its hour.
    current.pressureTrend = pressureTrendAt(currentHour);
    current.uvIndex = uvOf(need(row, QStringLiteral("uv_index")));
    current.visibility = need(row, QStringLiteral("visibility"));
    current.wind = windOf(need(row, QStringLiteral("wind_speed_10m")), maybe(row, QStringLiteral("wind_gusts_10m")),
                          need(row, QStringLiteral("wind_direction_10m")));
    // The precipitation of the interval before the time, in mm, as metres per second.
    const double interval = need(row, QStringLiteral("interval"));
    // The interval is a length in seconds and the divisor below, so zero or less is refused. A
    // null interval also arrives here as 0, but need has then already recorded the failure that is
    // kept.
    if (interval <= 0) fail(openMeteoUnreadableAnswer(QStringLiteral("current.interval")));
    // Millimetres to metres, then per second: 0.9 mm in 900 s is 0.9 / 1000 / 900, or 0.000001
    // m/s.
    current.precipitationIntensity = interval > 0 ? need(row, QStringLiteral("precipitation")) / 1000 / interval : 0;
    return current;
}

// Works for an hour only if the row three hours before it is present too, because the trend is
// required.
WeatherReportHour OpenMeteoAnswer::hourWeather(qsizetype hour) {
    const OpenMeteoRow& row = hours_.at(hour);
    WeatherReportHour weather;
    weather.date = row.time;
    weather.temperature = need(row, QStringLiteral("temperature_2m"));
    weather.isDaylight = need(row, QStringLiteral("is_day")) != 0;
    weather.condition = conditionOf(row, QStringLiteral("weather_code"), weather.isDaylight);
    weather.precipitationChance = need(row, QStringLiteral("precipitation_probability")) / 100;
    weather.cloudCover = need(row, QStringLiteral("cloud_cover")) / 100;
    weather.cloudCoverByAltitude = {need(row, QStringLiteral("cloud_cover_low")) / 100,
                                    need(row, QStringLiteral("cloud_cover_mid")) / 100,
                                    need(row, QStringLiteral("cloud_cover_high")) / 100};
    weather.dewPoint = need(row, QStringLiteral("dew_point_2m"));
    weather.pressure = need(row, QStringLiteral("pressure_msl"));
    weather.pressureTrend = pressureTrendAt(hour);
    weather.uvIndex = uvOf(need(row, QStringLiteral("uv_index")));
    weather.visibility = need(row, QStringLiteral("visibility"));
    weather.wind = windOf(need(row, QStringLiteral("wind_speed_10m")), maybe(row, QStringLiteral("wind_gusts_10m")),
                          need(row, QStringLiteral("wind_direction_10m")));
    weather.apparentTemperature = need(row, QStringLiteral("apparent_temperature"));
    weather.humidity = need(row, QStringLiteral("relative_humidity_2m")) / 100;
    const double snowfall = need(row, QStringLiteral("snowfall"));
    // The snowfall is passed in the service's centimetres, as in dayPart and dayWeather; the
    // conversion to millimetres comes only when the amount is stored.
    weather.precipitation = weatherPrecipitationType(openMeteoCodeOf(need(row, QStringLiteral("weather_code"))), snowfall);
    weather.precipitationAmount = need(row, QStringLiteral("precipitation"));
    weather.snowfallAmount = snowfall * openMeteoMillimetresPerCentimetre;
    return weather;
}

// Condenses the hours of a span into one forecast. Temperature, code, cloud cover, chance, wind
// speed, humidity and visibility each need at least one hour with a value; gusts may be absent,
// and amounts without values count as 0.
WeatherReportDayPart OpenMeteoAnswer::dayPart(qint64 from, qint64 to) {
    const QList<const OpenMeteoRow*> hours = hoursBetween(from, to);
    WeatherReportDayPart part;
    part.highTemperature = largest(valuesOf(hours, QStringLiteral("temperature_2m")), QStringLiteral("temperature_2m"));
    part.lowTemperature = smallest(valuesOf(hours, QStringLiteral("temperature_2m")), QStringLiteral("temperature_2m"));
    // The most severe code of the part's hours, as the service does for a day.
    const int code =
        openMeteoCodeOf(largest(valuesOf(hours, QStringLiteral("weather_code")), QStringLiteral("weather_code")));
    // Without a code, largest has given 0, which must not be looked up as if it were the weather.
    // A failure from an earlier step also ends here, since read will drop the report anyway.
    if (failed_) return part;
    // The daylight form of the condition is used for every span, the overnight one included, as
    // dayWeather does for the whole day.
    const std::optional<WeatherReportCondition> condition = weatherConditionOfCode(code, true);
    if (!condition) fail(openMeteoUnreadableAnswer(QStringLiteral("hourly.weather_code")));
    part.condition = condition.value_or(WeatherReportCondition{});
    part.cloudCover = mean(valuesOf(hours, QStringLiteral("cloud_cover")), QStringLiteral("cloud_cover")) / 100;
    part.cloudCoverByAltitude = {
        mean(valuesOf(hours, QStringLiteral("cloud_cover_low")), QStringLiteral("cloud_cover_low")) / 100,
        mean(valuesOf(hours, QStringLiteral("cloud_cover_mid")), QStringLiteral("cloud_cover_mid")) / 100,
        mean(valuesOf(hours, QStringLiteral("cloud_cover_high")), QStringLiteral("cloud_cover_high")) / 100};
    part.precipitationChance = largest(valuesOf(hours, QStringLiteral("precipitation_probability")),
                                       QStringLiteral("precipitation_probability")) / 100;

    // The wind: mean speed, strongest gust, and the direction of the mean wind vector.
    const QList<double> speeds = valuesOf(hours, QStringLiteral("wind_speed_10m"));
    const QList<double> gusts = valuesOf(hours, QStringLiteral("wind_gusts_10m"));
    // Directions cannot be averaged as numbers: 350° and 10° would give 180°, the opposite way.
    // Adding vectors weighted by speed cancels the east parts and gives 0°, and strong hours count
    // for more than weak ones.
    double east = 0;
    double north = 0;
    for (const OpenMeteoRow* row : hours) {
        const std::optional<double> speed = maybe(*row, QStringLiteral("wind_speed_10m"));
        const std::optional<double> direction = maybe(*row, QStringLiteral("wind_direction_10m"));
        // An hour without both values adds nothing to the direction, but a speed it does have
        // still counts in the mean and the maximum.
        if (!speed || !direction) continue;
        const double radians = *direction * std::numbers::pi / 180;
        // Degrees run clockwise from north, so the sine gives the east part and the cosine the
        // north part, the reverse of the usual mathematical angle.
        east += *speed * std::sin(radians);
        north += *speed * std::cos(radians);
    }
    // East comes first in atan2 to get back an angle from north. The result lies between -180 and
    // 180; adding 360 and taking the remainder turns -90 into 270 and keeps 0 at 0. When no hour
    // has wind the direction is 0.
    const double direction = std::fmod(std::atan2(east, north) * 180 / std::numbers::pi + 360, 360);
    part.wind = windOf(mean(speeds, QStringLiteral("wind_speed_10m")),
                       gusts.isEmpty() ? std::nullopt : std::optional(*std::max_element(gusts.begin(), gusts.end())),
                       direction);
    part.highWindSpeed = largest(speeds, QStringLiteral("wind_speed_10m"));

    const QList<double> humidity = valuesOf(hours, QStringLiteral("relative_humidity_2m"));
    part.maximumHumidity = largest(humidity, QStringLiteral("relative_humidity_2m")) / 100;
    part.minimumHumidity = smallest(humidity, QStringLiteral("relative_humidity_2m")) / 100;
    const QList<double> visibility = valuesOf(hours, QStringLiteral("visibility"));
    part.maximumVisibility = largest(visibility, QStringLiteral("visibility"));
    part.minimumVisibility = smallest(visibility, QStringLiteral("visibility"));

    const double snowfall = openMeteoSum(valuesOf(hours, QStringLiteral("snowfall")));
    part.precipitation = weatherPrecipitationType(code, snowfall);
    part.amounts.precipitation = openMeteoSum(valuesOf(hours, QStringLiteral("precipitation")));
    // Rain and showers are separate variables of the service, and the report's rainfall is both
    // together.
    part.amounts.rainfall =
        openMeteoSum(valuesOf(hours, QStringLiteral("rain"))) + openMeteoSum(valuesOf(hours, QStringLiteral("showers")));
    part.amounts.snowfall.amount = snowfall * openMeteoMillimetresPerCentimetre;
    // 1.4 cm of snow is stored as an amount of 14 mm above and as 2 mm of water here.
    part.amounts.snowfall.amountLiquidEquivalent = snowfall * openMeteoMillimetresPerCentimetre * openMeteoWaterPerSnow;
    return part;
}

// Combines the service's daily row with the hourly rows: totals and extremes such as temperature,
// wind and amounts come from the row, while the day parts and the ranges of humidity and
// visibility come from the hours.
WeatherReportDay OpenMeteoAnswer::dayWeather(const OpenMeteoRow& row, bool isToday, qsizetype currentHour) {
    const QDate date = QDateTime::fromSecsSinceEpoch(qint64(row.time.secondsSince1970), zone_).date();
    const qint64 start = qint64(row.time.secondsSince1970);
    // The next local midnight, found through the calendar so that the day's own hours are complete
    // when the clocks change.
    const qint64 nextStart = localSeconds(date.addDays(1), 0);

    WeatherReportDay day;
    day.date = row.time;
    day.highTemperature = need(row, QStringLiteral("temperature_2m_max"));
    day.lowTemperature = need(row, QStringLiteral("temperature_2m_min"));
    day.condition = conditionOf(row, QStringLiteral("weather_code"), true);
    day.precipitationChance = need(row, QStringLiteral("precipitation_probability_max")) / 100;

    // In polar night the service gives sunrise = sunset; in polar day midnight to midnight.
    const std::optional<double> sunrise = maybe(row, QStringLiteral("sunrise"));
    const std::optional<double> sunset = maybe(row, QStringLiteral("sunset"));
    // Such times are not real events, so both fields stay empty. The test needs both values; if
    // the service gives only one of them, that one is kept.
    const bool polar = sunrise && sunset && (*sunrise >= *sunset || (*sunrise <= double(start) && *sunset >= double(nextStart)));
    if (sunrise && !polar) day.sun.sunrise = Instant::fromSecondsSince1970(*sunrise);
    if (sunset && !polar) day.sun.sunset = Instant::fromSecondsSince1970(*sunset);

    day.daytimeForecast = dayPart(localSeconds(date, 7), localSeconds(date, 19));
    // Reaches into the next date, so even the last reported day needs hours up to 07:00 of the day
    // after it.
    day.overnightForecast = dayPart(localSeconds(date, 19), localSeconds(date.addDays(1), 7));
    // Starts at the beginning of the current hour and not at the current minute, so the span holds
    // at least that one row even just before midnight.
    if (isToday) day.restOfDayForecast = dayPart(qint64(hours_.at(currentHour).time.secondsSince1970), nextStart);

    const double windSpeed = need(row, QStringLiteral("wind_speed_10m_max"));
    day.wind = windOf(windSpeed, maybe(row, QStringLiteral("wind_gusts_10m_max")),
                      need(row, QStringLiteral("wind_direction_10m_dominant")));
    day.highWindSpeed = windSpeed;
    day.uvIndex = uvOf(need(row, QStringLiteral("uv_index_max")));

    // Extreme times, humidity and visibility from the day's own hours.
    const QList<const OpenMeteoRow*> hours = hoursBetween(start, nextStart);
    const OpenMeteoRow* warmest = nullptr;
    const OpenMeteoRow* coldest = nullptr;
    for (const OpenMeteoRow* hour : hours) {
        const std::optional<double> temperature = maybe(*hour, QStringLiteral("temperature_2m"));
        if (!temperature) continue;
        // The strict comparison keeps the earliest hour on a tie: with 18, 21 and 21 the second
        // hour is taken. Only rows with a temperature are stored in warmest, so reading its value
        // back finds an entry.
        if (!warmest || *temperature > warmest->values.value(QStringLiteral("temperature_2m"))) warmest = hour;
        if (!coldest || *temperature < coldest->values.value(QStringLiteral("temperature_2m"))) coldest = hour;
    }
    // If the day's hours have no temperatures the times stay unset and nothing fails, since the
    // high and low themselves come from the daily row.
    if (warmest) day.highTemperatureTime = warmest->time;
    if (coldest) day.lowTemperatureTime = coldest->time;
    const QList<double> humidity = valuesOf(hours, QStringLiteral("relative_humidity_2m"));
    day.maximumHumidity = largest(humidity, QStringLiteral("relative_humidity_2m")) / 100;
    day.minimumHumidity = smallest(humidity, QStringLiteral("relative_humidity_2m")) / 100;
    const QList<double> visibility = valuesOf(hours, QStringLiteral("visibility"));
    day.maximumVisibility = largest(visibility, QStringLiteral("visibility"));
    day.minimumVisibility = smallest(visibility, QStringLiteral("visibility"));

    const double snowfall = need(row, QStringLiteral("snowfall_sum"));
    day.precipitation = weatherPrecipitationType(openMeteoCodeOf(need(row, QStringLiteral("weather_code"))), snowfall);
    day.amounts.precipitation = need(row, QStringLiteral("precipitation_sum"));
    day.amounts.rainfall = need(row, QStringLiteral("rain_sum")) + need(row, QStringLiteral("showers_sum"));
    day.amounts.snowfall.amount = snowfall * openMeteoMillimetresPerCentimetre;
    day.amounts.snowfall.amountLiquidEquivalent = snowfall * openMeteoMillimetresPerCentimetre * openMeteoWaterPerSnow;
    return day;
}

Result<WeatherReport> OpenMeteoAnswer::read(const QJsonObject& answer) {
    // A copy, because the shared list also builds the request; interval is not asked for there but
    // is required in the answer.
    QStringList currentVariables = openMeteoCurrentVariables();
    currentVariables.append(QStringLiteral("interval"));
    const QList<OpenMeteoRow> current = rowsOf(answer, QStringLiteral("current"), currentVariables, false);
    hours_ = rowsOf(answer, QStringLiteral("hourly"), openMeteoHourlyVariables(), true);
    days_ = rowsOf(answer, QStringLiteral("daily"), openMeteoDailyVariables(), true);
    // Must come before first() below, which needs a non-empty list: a failed current block leaves
    // none. All three blocks are read before this check, and the earliest failure is the one
    // reported.
    if (failed_) return failure(*failed_);
    current_ = current.first();
    for (qsizetype index = 0; index < hours_.size(); ++index)
        hourAt_.insert(qint64(hours_.at(index).time.secondsSince1970), index);

    // The hour that holds the current weather's time.
    const double now = current_.time.secondsSince1970;
    qsizetype currentHour = -1;
    // A current time of 14:15 picks the 14:00 row, since 14:00 <= 14:15 < 15:00. The search ends
    // at the first match.
    for (qsizetype index = 0; index < hours_.size() && currentHour < 0; ++index)
        if (hours_.at(index).time.secondsSince1970 <= now && now < hours_.at(index).time.secondsSince1970 + 3600)
            currentHour = index;
    // Everything below indexes hours_ with this value, so an answer whose hours do not cover the
    // current time ends here.
    if (currentHour < 0) return failure(openMeteoIncompleteAnswer(QStringLiteral("hourly.time")));

    WeatherReport report;
    report.current = currentWeather(currentHour);
    // A negative count asks for no hours, and the list ends where the answer does: with 72 rows
    // and the current hour at index 38, a window of 48 gives 34 hours.
    const qsizetype hourCount = std::min<qsizetype>(std::max(window_.hours, 0), hours_.size() - currentHour);
    for (qsizetype hour = currentHour; hour < currentHour + hourCount; ++hour) report.hours.append(hourWeather(hour));

    const QDate today = QDateTime::fromSecsSinceEpoch(qint64(now), zone_).date();
    const int dayCount = std::clamp(window_.days, 0, openMeteoMaximumDays);
    for (const OpenMeteoRow& row : days_) {
        if (report.days.size() == dayCount) break;
        const QDate date = QDateTime::fromSecsSinceEpoch(qint64(row.time.secondsSince1970), zone_).date();
        // The request includes the day before today, whose row is skipped here; its hours still
        // serve the pressure trends.
        if (date < today) continue;
        report.days.append(dayWeather(row, date == today, currentHour));
    }
    // The first reported day must be today, as only that one gets a rest-of-day forecast. If the
    // row for today is absent, the list would silently start with a later date. A window of no
    // days is not checked.
    if (dayCount > 0 && (report.days.isEmpty() ||
                         QDateTime::fromSecsSinceEpoch(qint64(report.days.first().date.secondsSince1970), zone_).date() != today))
        fail(openMeteoIncompleteAnswer(QStringLiteral("daily.time")));
    // The single place where failures from the current weather, hours and days are noticed;
    // without it a report with filler zeros would be returned.
    if (failed_) return failure(*failed_);
    return report;
}

}  // namespace

QUrl openMeteoForecastURL(const OpenMeteoService& service, const Location& location, const WeatherWindow& window) {
    // Limited in the same way as in read, so the reader expects no more days than were asked for.
    const int days = std::clamp(window.days, 0, openMeteoMaximumDays);
    // Rounded up to whole days: 48 hours need 2 and 49 need 3.
    const int hourDays = (std::max(window.hours, 0) + 23) / 24;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("latitude"), jsNumberText(location.latitude));
    query.addQueryItem(QStringLiteral("longitude"), jsNumberText(location.longitude));
    query.addQueryItem(QStringLiteral("current"), openMeteoCurrentVariables().join(u','));
    query.addQueryItem(QStringLiteral("hourly"), openMeteoHourlyVariables().join(u','));
    query.addQueryItem(QStringLiteral("daily"), openMeteoDailyVariables().join(u','));
    // The zone decides where the service's daily rows begin, and the reader finds dates in the
    // same zone, so each row falls on the date it describes.
    query.addQueryItem(QStringLiteral("timezone"),
                       window.timeZone.isValid() ? QString::fromUtf8(window.timeZone.id()) : QStringLiteral("GMT"));
    // Needed by the reader, which accepts times only as numbers.
    query.addQueryItem(QStringLiteral("timeformat"), QStringLiteral("unixtime"));
    query.addQueryItem(QStringLiteral("past_days"), QStringLiteral("1"));
    // The larger need wins: 10 days and 48 hours give 10, plus 1 is 11; the most is 15 + 1 = 16.
    // The added day also covers hours that start partway through today: 48 hours from 14:00 touch
    // three dates.
    query.addQueryItem(QStringLiteral("forecast_days"),
                       QString::number(std::min(std::max(days, hourDays), openMeteoMaximumDays) + 1));
    // The three units are fixed because the reader converts on the assumption of them; changing
    // one here would alter the report's numbers without a failure.
    query.addQueryItem(QStringLiteral("temperature_unit"), QStringLiteral("celsius"));
    query.addQueryItem(QStringLiteral("wind_speed_unit"), QStringLiteral("kmh"));
    query.addQueryItem(QStringLiteral("precipitation_unit"), QStringLiteral("mm"));
    QUrl url(service.forecastAddress);
    // Replaces a query that the service address may already carry.
    url.setQuery(query);
    return url;
}

Error openMeteoUnreadableAnswer(const QString& keyPath) {
    return Error(QStringLiteral("weather.unreadable"), QStringLiteral("The weather service's answer couldn't be read."),
                 keyPath);
}

Error openMeteoIncompleteAnswer(const QString& keyPath) {
    return Error(QStringLiteral("weather.incomplete"), QStringLiteral("The weather service's answer is missing values."),
                 keyPath);
}

Result<WeatherReport> readOpenMeteoAnswer(const QByteArray& body, const WeatherWindow& window) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    // Valid JSON that is not an object, such as an array, is refused as well. There is no key
    // path, because the trouble is with the whole body.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) return failure(openMeteoUnreadableAnswer());
    // A new reader for each answer, so no failure or hour index is left from an earlier one.
    return OpenMeteoAnswer(window).read(document.object());
}
