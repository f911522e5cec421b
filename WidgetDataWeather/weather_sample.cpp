// The made-up weather of sample drawings: mild, mostly clear days in Celsius whose hours and
// days follow the context's clock and calendar, with every field a real payload can carry.
#include "WidgetDataKit/day_text.h"
#include "WidgetDataKit/widget_data_context.h"
#include "WidgetDataWeather/weather_emoji.h"
#include "WidgetDataWeather/weather_source.h"
#include "platform/weather/open_meteo.h"

#include <array>

namespace {

// The condition is a plain C string so that the whole table can be constexpr; the payload builder
// turns it into a QString.
struct SampleDayRow {
    qint64 high;
    qint64 low;
    const char* condition;
    qint64 precipitationChance;
};

// Indexed by hours after the current hour, not by hour of the clock: entry 0 is the present hour
// and matches the 21 degrees of the current weather. With a start at 14:00, entry 15, the lowest
// at 11, lands on 05:00. The array's size also sets how many hours the payload gets.
constexpr std::array<qint64, 24> sampleHourTemperatures = {21, 22, 22, 21, 20, 18, 16, 15, 14, 14, 13, 13,
                                                           12, 12, 12, 11, 12, 13, 15, 17, 19, 20, 21, 21};

// Row 0 is today and each later row is one day further on. A new condition here also needs a
// branch in sampleDayText and sampleDaySymbol, or it is shown as cloudy, and a row in the emoji
// table, or it gets the thermometer.
constexpr std::array<SampleDayRow, 7> sampleDayRows = {{
    {23, 12, "mostlyClear", 0},
    {19, 11, "rain", 80},
    {17, 9, "partlyCloudy", 20},
    {20, 10, "clear", 0},
    {22, 12, "mostlyClear", 0},
    {18, 11, "thunderstorms", 60},
    {21, 12, "partlyCloudy", 10},
}};

// Covers the conditions used in sampleDayRows; any other key falls through to "Cloudy".
QString sampleDayText(const QString& condition) {
    if (condition == QLatin1String("clear")) return QStringLiteral("Clear");
    if (condition == QLatin1String("mostlyClear")) return QStringLiteral("Mostly Clear");
    if (condition == QLatin1String("partlyCloudy")) return QStringLiteral("Partly Cloudy");
    if (condition == QLatin1String("rain")) return QStringLiteral("Rain");
    if (condition == QLatin1String("thunderstorms")) return QStringLiteral("Thunderstorms");
    return QStringLiteral("Cloudy");
}

// Gives the same symbols as sampleHourSymbol does in daylight, so a change to one mapping usually
// belongs in the other too.
QString sampleDaySymbol(const QString& condition) {
    if (condition == QLatin1String("clear") || condition == QLatin1String("mostlyClear"))
        return QStringLiteral("sun.max");
    if (condition == QLatin1String("partlyCloudy")) return QStringLiteral("cloud.sun");
    if (condition == QLatin1String("rain")) return QStringLiteral("cloud.rain");
    if (condition == QLatin1String("thunderstorms")) return QStringLiteral("cloud.bolt.rain");
    return QStringLiteral("cloud");
}

// The start of the hour of the context's calendar that holds now: now less the minutes and
// seconds into that hour, so a repeated hour at a clock change keeps its own start.
Instant sampleHourStart(const WidgetDataContext& context) {
    const DateComponents parts = context.calendar.components(context.now);
    // Without minutes or seconds the offset into the hour cannot be worked out, so the unrounded
    // time is used and the hourly list starts at now.
    if (!parts.minute || !parts.second) return context.now;
    // At 14:25:30 this is 25 * 60 + 30 = 1530 seconds, and going back that far gives 14:00:00. The
    // nanoseconds are included so that no fraction of a second is left over.
    const double intoHour = *parts.minute * 60.0 + *parts.second + parts.nanosecond.value_or(0) / 1e9;
    return context.now.addingSeconds(-intoHour);
}

// The payload's time fields are filled through this one conversion, which keeps them all in the
// same unit.
double sampleMilliseconds(Instant instant) { return instant.millisecondsSince1970(); }

}  // namespace

// Only the clear and partly cloudy conditions have a night form; rain, thunderstorms and the cloud
// fallback ignore the daylight flag.
QString WeatherSource::sampleHourSymbol(const QString& condition, bool isDaylight) {
    if (condition == QLatin1String("clear")) return isDaylight ? QStringLiteral("sun.max") : QStringLiteral("moon.stars");
    if (condition == QLatin1String("mostlyClear")) return isDaylight ? QStringLiteral("sun.max") : QStringLiteral("moon");
    if (condition == QLatin1String("partlyCloudy"))
        return isDaylight ? QStringLiteral("cloud.sun") : QStringLiteral("cloud.moon");
    if (condition == QLatin1String("rain")) return QStringLiteral("cloud.rain");
    if (condition == QLatin1String("thunderstorms")) return QStringLiteral("cloud.bolt.rain");
    return QStringLiteral("cloud");
}

// Returns the same values on every call, whichever day they are used for. The condition here is
// the display text, not a key such as "mostlyClear", so it cannot be passed to weatherEmoji.
WeatherDayPart WeatherSource::sampleDayPart() {
    WeatherDayPart part;
    part.high = 23.0;
    part.low = 12.0;
    part.condition = QStringLiteral("Mostly Clear");
    part.cloudCover = 20.0;
    part.cloudLow = 10.0;
    part.cloudMedium = 15.0;
    part.cloudHigh = 20.0;
    part.precipitationChance = 10.0;
    part.windSpeed = 12.0;
    part.windGust = 19.0;
    part.windDirection = 225.0;
    part.windCompass = QStringLiteral("SW");
    part.humidityHigh = 70.0;
    part.humidityLow = 40.0;
    part.visibilityHigh = 24.0;
    part.visibilityLow = 10.0;
    part.windHigh = 24.0;
    part.precipitationType = QStringLiteral("rain");
    part.precipitationAmount = 0.0;
    part.rainfall = 0.0;
    part.snowfall = 0.0;
    part.snowfallMin = 0.0;
    part.snowfallMax = 0.0;
    part.snowfallLiquidEquivalent = 0.0;
    part.sleet = 0.0;
    part.hail = 0.0;
    part.mixedPrecipitation = 0.0;
    part.snowfallLiquidMin = 0.0;
    part.snowfallLiquidMax = 0.0;
    return part;
}

// Builds the payload in the order current weather, hours, days and credit. Times are all derived
// from the context, while the weather values are constants or come from the tables above.
WeatherData WeatherSource::samplePayload(const WidgetDataContext& context) {
    WeatherData data;
    // The data claims to be 12 minutes old. Shortly after a full hour that lies before the first
    // hourly entry: at 14:05 it gives 13:53, while the hours start at 14:00.
    data.asOf = sampleMilliseconds(context.now.addingSeconds(-720));
    // The temperatures below are written directly in Celsius and are not converted, so this label
    // and those numbers must change together.
    data.unit = QStringLiteral("C");

    // A reference, so the assignments below write straight into the payload.
    WeatherNow& now = data.current;
    now.temperature = 21;
    now.feelsLike = 20;
    now.condition = QStringLiteral("mostlyClear");
    now.text = QStringLiteral("Mostly Clear");
    now.symbol = QStringLiteral("sun.max");
    // Needs the condition set above. The flag is fixed to daylight like the symbol and isDaylight,
    // whatever the clock says; only the hourly entries work out day and night.
    now.emoji = weatherEmoji(now.condition, true);
    now.isDaylight = true;
    now.humidity = 48;
    now.cloudCover = 20;
    now.cloudLow = 10;
    now.cloudMedium = 15;
    now.cloudHigh = 20;
    now.dewPoint = 10;
    now.pressure = 1015.0;
    now.pressureTrend = QStringLiteral("steady");
    now.uvIndex = 4;
    now.uvCategory = QStringLiteral("Moderate");
    now.visibility = 24.0;
    now.windSpeed = 12.0;
    now.windGust = 19.0;
    now.windDirection = 225.0;
    now.windCompass = QStringLiteral("SW");
    now.precipitationIntensity = 0;

    const Instant hourStart = sampleHourStart(context);
    for (int index = 0; index < int(sampleHourTemperatures.size()); ++index) {
        // Steps by elapsed time, so entries stay 3600 seconds apart even where the clock skips or
        // repeats an hour.
        const Instant time = hourStart.addingSeconds(index * 3600.0);
        // The clock hour is read back from the calendar because index plus the starting hour would
        // be wrong past midnight or across a clock change. A missing hour counts as 0, which is
        // night.
        const int hourOfDay = context.calendar.components(time).hour.value_or(0);
        WeatherHour hour;
        hour.time = sampleMilliseconds(time);
        hour.temperature = sampleHourTemperatures.at(std::size_t(index));
        hour.feelsLike = hour.temperature - 1;
        // Both ends are included, so 07:00 to 19:59 is day. This agrees with the sunrise at 07:12
        // and sunset at 19:03 of the daily entries, to the hour.
        hour.isDaylight = hourOfDay >= 7 && hourOfDay <= 19;
        // From a 14:00 start, 14:00 to 17:00 are mostly clear and 18:00 to 20:00 partly cloudy,
        // the last already with its night symbol. From 21:00 the sky is clear until 07:00, when
        // daylight makes it mostly clear again.
        if (index <= 3) hour.condition = QStringLiteral("mostlyClear");
        else if (index <= 6) hour.condition = QStringLiteral("partlyCloudy");
        else hour.condition = hour.isDaylight ? QStringLiteral("mostlyClear") : QStringLiteral("clear");
        // The symbol and emoji depend on both the condition and the daylight flag, so they must
        // come after those two.
        hour.symbol = sampleHourSymbol(hour.condition, hour.isDaylight);
        hour.emoji = weatherEmoji(hour.condition, hour.isDaylight);
        hour.precipitationChance = index <= 6 ? 0 : 10;
        hour.cloudCover = 20;
        hour.cloudLow = 10;
        hour.cloudMedium = 15;
        hour.cloudHigh = 20;
        hour.dewPoint = 10;
        hour.pressure = 1015.0;
        hour.pressureTrend = QStringLiteral("steady");
        hour.uvIndex = 4;
        hour.uvCategory = QStringLiteral("Moderate");
        hour.visibility = 24.0;
        hour.windSpeed = 12.0;
        hour.windGust = 19.0;
        hour.windDirection = 225.0;
        hour.windCompass = QStringLiteral("SW");
        hour.humidity = 48;
        hour.precipitationType = QStringLiteral("rain");
        hour.precipitationAmount = 0;
        hour.snowfall = 0;
        data.hours.append(hour);
    }

    for (int index = 0; index < int(sampleDayRows.size()); ++index) {
        const SampleDayRow& row = sampleDayRows.at(std::size_t(index));
        // Asking the context for each day's start, instead of adding 86400 seconds per day, keeps
        // the days aligned with the calendar when one is longer or shorter than 24 hours.
        const Instant dayStart = context.startOfDay(index);
        // Fixed seconds after the day's start: on a day that is not 24 hours long the clock
        // times shift.
        const auto at = [&](double seconds) { return sampleMilliseconds(dayStart.addingSeconds(seconds)); };
        WeatherDay day;
        day.day = dayKey(context, dayStart);
        day.high = row.high;
        day.low = row.low;
        // The text, symbol and emoji below are looked up from this key, so it has to be set first.
        day.condition = QString::fromLatin1(row.condition);
        day.text = sampleDayText(day.condition);
        day.symbol = sampleDaySymbol(day.condition);
        day.emoji = weatherEmoji(day.condition, true);
        day.precipitationChance = row.precipitationChance;
        // The offsets run in time order through the day. On a 24-hour day 3600 is 01:00, 25920 is
        // sunrise at 07:12 (7.2 hours), 46800 is solar noon at 13:00 and 68580 is sunset at 19:03.
        // A changed value should keep dawns before sunrise and dusks after sunset.
        day.solarMidnight = at(3600);
        day.astronomicalDawn = at(20700);
        day.nauticalDawn = at(22200);
        day.civilDawn = at(24300);
        day.lowTime = at(25080);
        day.sunrise = at(25920);
        day.moonrise = at(36000);
        day.solarNoon = at(46800);
        day.highTime = at(50400);
        day.sunset = at(68580);
        day.civilDusk = at(70200);
        day.nauticalDusk = at(72000);
        day.astronomicalDusk = at(73800);
        day.moonset = at(79200);
        day.uvIndex = 4;
        day.uvCategory = QStringLiteral("Moderate");
        day.windSpeed = 12.0;
        day.windGust = 19.0;
        day.windDirection = 225.0;
        day.windCompass = QStringLiteral("SW");
        day.humidityHigh = 70;
        day.humidityLow = 40;
        day.visibilityHigh = 24.0;
        day.visibilityLow = 10.0;
        day.windHigh = 24.0;
        day.precipitationType = QStringLiteral("rain");
        day.moonPhase = QStringLiteral("Waxing crescent");
        day.precipitationAmount = 0;
        day.rainfall = 0;
        day.snowfall = 0;
        day.snowfallMin = 0;
        day.snowfallMax = 0;
        day.snowfallLiquidEquivalent = 0;
        day.sleet = 0;
        day.hail = 0;
        day.snowfallLiquidMin = 0;
        day.snowfallLiquidMax = 0;
        day.mixedPrecipitation = 0;
        day.daytime = sampleDayPart();
        // A separate copy of the day part, so the cooler temperatures set on it do not reach the
        // daytime part.
        WeatherDayPart overnight = sampleDayPart();
        overnight.high = 16.0;
        overnight.low = 12.0;
        day.overnight = overnight;
        // Only today has a remaining part; later days leave the field unset, as the schema
        // describes.
        if (index == 0) day.restOfDay = sampleDayPart();
        data.days.append(day);
    }

    // The credit of the service the application uses, without marks.
    const WeatherReportAttribution credit = openMeteoAttribution();
    data.attribution.name = credit.serviceName;
    data.attribution.legalURL = credit.legalPageURL;
    return data;
}
