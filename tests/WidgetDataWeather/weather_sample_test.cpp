// The sample weather: its fixed values, hours that follow the context's clock and calendar,
// day times as fixed seconds after each day start, and the provider's credit.
#include "WidgetDataWeather/weather_emoji.h"
#include "WidgetDataWeather/weather_source.h"
#include "platform/weather/open_meteo.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace weather_sample_test {

// Builds the sample payload for chosen local times and checks it against literal tables.
// localContext turns a wall clock reading and a zone into the context handed to samplePayload, and
// localClock turns the resulting milliseconds back into a wall clock reading, so expectations can
// be written in local time. The tests cover a summer evening whose hours run past midnight, the
// spring clock change in Berlin and a zone half an hour off UTC. Both helpers need the same zone
// name within a test, or the readings shift.
WidgetDataContext localContext(const char* isoLocal, const char* zone) {
    const QTimeZone timeZone{QByteArray(zone)};
    QDateTime local = QDateTime::fromString(QString::fromLatin1(isoLocal), Qt::ISODate);
    // The parsed text has no offset. Setting the zone keeps the date and clock as written and
    // changes the instant, so 22:30 stays 22:30 in Berlin; converting to the zone would move the
    // reading instead.
    local.setTimeZone(timeZone);
    return WidgetDataContext(Instant::fromDateTime(local), WidgetCalendar(QCalendar(), timeZone, 2), QStringLiteral("de-DE"));
}

// Here the instant is kept and shown in the zone, the reverse of localContext. Seconds are dropped
// from the text, so differences under a minute do not show.
QString localClock(double milliseconds, const char* zone) {
    return Instant::fromMillisecondsSince1970(milliseconds).toDateTime().toTimeZone(QTimeZone(QByteArray(zone))).toString(
        QStringLiteral("yyyy-MM-dd HH:mm"));
}

TEST(WeatherSample, FollowsTheClockAndKeepsItsValues) {
    const WidgetDataContext context = localContext("2026-06-10T22:30:00", "Europe/Berlin");
    const WeatherData sample = WeatherSource::samplePayload(context);
    EXPECT_EQ(sample, WeatherSource::samplePayload(context));
    // The data is 12 minutes old: for a context at 22:30 asOf is 22:18.
    EXPECT_EQ(sample.asOf, context.now.millisecondsSince1970() - 720'000);
    EXPECT_EQ(sample.unit, QStringLiteral("C"));
    EXPECT_EQ(sample.attribution.name, openMeteoAttribution().serviceName);
    EXPECT_EQ(sample.attribution.legalURL, openMeteoAttribution().legalPageURL);
    EXPECT_FALSE(sample.attribution.logoLight || sample.attribution.logoDark);

    // The current conditions are mostly clear in daylight whatever the hour.
    EXPECT_EQ(sample.current.text, QStringLiteral("Mostly Clear"));
    EXPECT_TRUE(sample.current.isDaylight);
    EXPECT_EQ(sample.current.emoji, weatherEmoji(QStringLiteral("mostlyClear"), true));
    EXPECT_EQ(sample.current.windCompass, QStringLiteral("SW"));
    EXPECT_EQ(sample.current.precipitationIntensity, 0.0);

    // Listed by position from the first hour, not by time of day, and the feels-like value is
    // always one degree lower.
    const qint64 temperatures[] = {21, 22, 22, 21, 20, 18, 16, 15, 14, 14, 13, 13,
                                   12, 12, 12, 11, 12, 13, 15, 17, 19, 20, 21, 21};
    ASSERT_EQ(sample.hours.size(), 24);
    // The first hour starts at 22:00, the full hour before the context's 22:30, so index 9 is
    // 07:00 the next day. The rows sit on the edges: the chance of rain goes from 0 to 10 between
    // indices 6 and 7, and daylight still holds at 19:00 but not at 20:00. One condition,
    // mostlyClear, has the symbol moon at index 0 and sun.max at index 9.
    const struct {
        int index;
        const char* clock;
        const char* condition;
        const char* symbol;
        bool daylight;
        qint64 chance;
    } hours[] = {
        {0, "2026-06-10 22:00", "mostlyClear", "moon", false, 0},
        {4, "2026-06-11 02:00", "partlyCloudy", "cloud.moon", false, 0},
        {6, "2026-06-11 04:00", "partlyCloudy", "cloud.moon", false, 0},
        {7, "2026-06-11 05:00", "clear", "moon.stars", false, 10},
        {9, "2026-06-11 07:00", "mostlyClear", "sun.max", true, 10},
        {21, "2026-06-11 19:00", "mostlyClear", "sun.max", true, 10},
        {22, "2026-06-11 20:00", "clear", "moon.stars", false, 10},
    };
    for (const auto& c : hours) {
        SCOPED_TRACE(c.index);
        const WeatherHour& hour = sample.hours.at(c.index);
        EXPECT_EQ(localClock(hour.time, "Europe/Berlin"), QString::fromLatin1(c.clock));
        EXPECT_EQ(hour.condition, QString::fromLatin1(c.condition));
        EXPECT_EQ(hour.symbol, QString::fromLatin1(c.symbol));
        EXPECT_EQ(hour.isDaylight, c.daylight);
        EXPECT_EQ(hour.emoji, weatherEmoji(hour.condition, hour.isDaylight));
        EXPECT_EQ(hour.precipitationChance, c.chance);
    }
    for (int index = 0; index < 24; ++index) {
        const WeatherHour& hour = sample.hours.at(index);
        EXPECT_EQ(hour.temperature, temperatures[index]);
        EXPECT_EQ(hour.feelsLike, temperatures[index] - 1);
        EXPECT_FALSE(hour.text.has_value());
        EXPECT_EQ(hour.pressureTrend, QStringLiteral("steady"));
        if (index > 0) {
            EXPECT_EQ(hour.time - sample.hours.at(index - 1).time, 3'600'000);
        }
    }

    // An hour later every time moves by an hour.
    WidgetDataContext later = context;
    // Only the clock of the copy changes; calendar, zone and locale stay the same. Both asOf and
    // the first hour must follow it.
    later.now = context.now.addingSeconds(3600);
    const WeatherData moved = WeatherSource::samplePayload(later);
    EXPECT_EQ(moved.asOf - sample.asOf, 3'600'000);
    EXPECT_EQ(moved.hours.at(0).time - sample.hours.at(0).time, 3'600'000);

    ASSERT_EQ(sample.days.size(), 7);
    const char* conditions[] = {"mostlyClear", "rain", "partlyCloudy", "clear", "mostlyClear", "thunderstorms",
                                "partlyCloudy"};
    const char* texts[] = {"Mostly Clear", "Rain", "Partly Cloudy", "Clear", "Mostly Clear", "Thunderstorms",
                           "Partly Cloudy"};
    const char* symbols[] = {"sun.max", "cloud.rain", "cloud.sun", "sun.max", "sun.max", "cloud.bolt.rain", "cloud.sun"};
    // Indexed by days from today, like the condition, text and symbol tables above.
    const qint64 highs[] = {23, 19, 17, 20, 22, 18, 21}, lows[] = {12, 11, 9, 10, 12, 11, 12},
                 chances[] = {0, 80, 20, 0, 0, 60, 10};
    for (int index = 0; index < 7; ++index) {
        SCOPED_TRACE(index);
        const WeatherDay& day = sample.days.at(index);
        // Seven days from 10 June run to 16 June, so adding the index to the day number never
        // crosses a month end. Another start date may need real date arithmetic.
        EXPECT_EQ(day.day, QStringLiteral("2026-06-%1").arg(10 + index));
        EXPECT_EQ(day.condition, QString::fromLatin1(conditions[index]));
        EXPECT_EQ(day.text, QString::fromLatin1(texts[index]));
        EXPECT_EQ(day.symbol, QString::fromLatin1(symbols[index]));
        EXPECT_EQ(day.emoji, weatherEmoji(day.condition, true));
        EXPECT_EQ(day.high, highs[index]);
        EXPECT_EQ(day.low, lows[index]);
        EXPECT_EQ(day.precipitationChance, chances[index]);
        // Only today has a rest of day. The daytime part is the same for each day, whatever that
        // day's own condition and high are.
        EXPECT_EQ(day.restOfDay.has_value(), index == 0);
        EXPECT_EQ(day.daytime, WeatherSource::sampleDayPart());
        ASSERT_TRUE(day.overnight.has_value());
        EXPECT_EQ(day.overnight->high, 16.0);
        EXPECT_EQ(day.overnight->low, 12.0);
        EXPECT_EQ(day.moonPhase, QStringLiteral("Waxing crescent"));
    }
    // 07:12 is 25920 seconds after the start of the day. On a day without a clock change, such as
    // this one, that equals the clock reading.
    EXPECT_EQ(localClock(*sample.days.at(0).sunrise, "Europe/Berlin"), QStringLiteral("2026-06-10 07:12"));
    EXPECT_EQ(localClock(*sample.days.at(0).moonset, "Europe/Berlin"), QStringLiteral("2026-06-10 22:00"));
    EXPECT_EQ(sample.days.at(0).daytime->condition, QStringLiteral("Mostly Clear"));
}

TEST(WeatherSample, DayTimesAreFixedSecondsAcrossAClockChange) {
    // 29 March 2026 has 23 hours in Berlin: after 02:00 the clock reads one hour later.
    const WeatherData sample = WeatherSource::samplePayload(localContext("2026-03-28T12:00:00", "Europe/Berlin"));
    // Solar midnight at 01:00 lies before the change and is not affected. Sunrise is 25920 seconds
    // after midnight, which would read 07:12, but the skipped hour makes it 08:12.
    const WeatherDay& change = sample.days.at(1);
    EXPECT_EQ(change.day, QStringLiteral("2026-03-29"));
    EXPECT_EQ(localClock(*change.solarMidnight, "Europe/Berlin"), QStringLiteral("2026-03-29 01:00"));
    EXPECT_EQ(localClock(*change.sunrise, "Europe/Berlin"), QStringLiteral("2026-03-29 08:12"));
    // Back to 07:12, because each day start comes from the calendar. Adding two spans of 86400
    // seconds to midnight on 28 March would land at 01:00 on 30 March and give 08:12.
    EXPECT_EQ(localClock(*sample.days.at(2).sunrise, "Europe/Berlin"), QStringLiteral("2026-03-30 07:12"));
    // Hours stay 3600 s apart and the daylight flag follows the local hour.
    const WeatherHour& afterChange = sample.hours.at(14);
    EXPECT_EQ(localClock(afterChange.time, "Europe/Berlin"), QStringLiteral("2026-03-29 03:00"));
    EXPECT_EQ(localClock(sample.hours.at(19).time, "Europe/Berlin"), QStringLiteral("2026-03-29 08:00"));
    EXPECT_TRUE(sample.hours.at(19).isDaylight);
    EXPECT_FALSE(sample.hours.at(17).isDaylight);
}

TEST(WeatherSample, HourStartsInAZoneOffByHalfAnHour) {
    // The hour must be cut in local time. 10:45:30 in Kolkata is 05:15:30 UTC; cutting that to
    // 05:00 UTC would give 10:30 local time instead of 10:00.
    const WeatherData sample = WeatherSource::samplePayload(localContext("2026-06-10T10:45:30", "Asia/Kolkata"));
    EXPECT_EQ(localClock(sample.hours.at(0).time, "Asia/Kolkata"), QStringLiteral("2026-06-10 10:00"));
    EXPECT_TRUE(sample.hours.at(0).isDaylight);
}

TEST(WeatherSample, HourSymbols) {
    // Clear and partly cloudy skies have their own night symbols, while rain, thunderstorms and
    // fog keep one symbol for both. By day clear and mostlyClear share sun.max and differ only at
    // night.
    const struct {
        const char* condition;
        const char* day;
        const char* night;
    } cases[] = {{"clear", "sun.max", "moon.stars"},        {"mostlyClear", "sun.max", "moon"},
                 {"partlyCloudy", "cloud.sun", "cloud.moon"}, {"rain", "cloud.rain", "cloud.rain"},
                 {"thunderstorms", "cloud.bolt.rain", "cloud.bolt.rain"}, {"foggy", "cloud", "cloud"}};
    for (const auto& c : cases) {
        EXPECT_EQ(WeatherSource::sampleHourSymbol(QString::fromLatin1(c.condition), true), QString::fromLatin1(c.day));
        EXPECT_EQ(WeatherSource::sampleHourSymbol(QString::fromLatin1(c.condition), false), QString::fromLatin1(c.night));
    }
}

}  // namespace weather_sample_test
