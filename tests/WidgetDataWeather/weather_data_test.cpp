// The weather records: JSON form, strict reading, equality and round trips.
#include "WidgetDataWeather/weather_data.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <gtest/gtest.h>

namespace weather_data_test {

// Builds weather records by hand, writes them with toJson, reads them with fromJson and compares
// the results. The full... helpers nest: fullData holds two hours and two days, and a day holds
// day parts, so one round trip of WeatherData passes through every record type. The reading tests
// start from that complete JSON and use with() to change a single value, which ties each failure
// to one path. The helpers return new values on each call, so a test can change its copy and
// compare it with a fresh one. Key counts are checked as well, so a new field needs a value in its
// helper and a new count.
WeatherDayPart fullDayPart() {
    WeatherDayPart part;
    part.high = 21.5;
    part.low = 12.25;
    part.condition = QStringLiteral("Mostly Clear");
    part.cloudCover = 12.5;
    part.cloudLow = 1;
    part.cloudMedium = 2;
    part.cloudHigh = 3;
    part.precipitationChance = 7.5;
    part.windSpeed = 11.2;
    part.windGust = 20.1;
    part.windDirection = 225;
    part.windCompass = QStringLiteral("SW");
    part.humidityHigh = 81.5;
    part.humidityLow = 40;
    part.visibilityHigh = 24.1;
    part.visibilityLow = 9.9;
    part.windHigh = 18;
    part.precipitationType = QStringLiteral("rain");
    part.precipitationAmount = 1.2;
    part.rainfall = 1.2;
    part.snowfall = 0;
    part.snowfallMin = 0;
    part.snowfallMax = 0;
    part.snowfallLiquidEquivalent = 0;
    part.sleet = 0;
    part.hail = 0;
    part.mixedPrecipitation = 0;
    part.snowfallLiquidMin = 0;
    part.snowfallLiquidMax = 0;
    return part;
}

// Every field is set, which the expected count of 49 keys depends on.
WeatherDay fullDay() {
    WeatherDay day;
    day.day = QStringLiteral("2026-03-10");
    day.daytime = fullDayPart();
    // A day part with nothing in it, as opposed to no day part. It is written as an empty object
    // and has to come back as present.
    day.overnight = WeatherDayPart{};
    day.restOfDay = fullDayPart();
    day.high = 22;
    day.low = -3;
    day.condition = QStringLiteral("mostlyClear");
    day.text = QStringLiteral("Mostly Clear");
    day.symbol = QStringLiteral("cloud.sun");
    day.emoji = QStringLiteral("\U0001F324\uFE0F");
    day.precipitationChance = 10;
    // Starts at midnight UTC on 10 March 2026, in milliseconds. The loop adds a minute before each
    // assignment, so sunrise gets 1773100860000 and solarMidnight, the fourteenth, 1773101640000.
    // As the values differ, a time written under another time's key would break the round trip.
    double time = 1773100800000;
    for (std::optional<double>* field :
         {&day.sunrise, &day.sunset, &day.highTime, &day.lowTime, &day.moonrise, &day.moonset, &day.astronomicalDawn,
          &day.nauticalDawn, &day.civilDawn, &day.solarNoon, &day.civilDusk, &day.nauticalDusk, &day.astronomicalDusk,
          &day.solarMidnight})
        *field = (time += 60000);
    day.uvIndex = 4;
    day.uvCategory = QStringLiteral("moderate");
    day.windSpeed = 10;
    day.windGust = 25.5;
    day.windDirection = 180;
    day.windCompass = QStringLiteral("S");
    day.humidityHigh = 81;
    day.humidityLow = 30;
    day.visibilityHigh = 24;
    day.visibilityLow = 8.5;
    day.windHigh = 19;
    day.precipitationType = QStringLiteral("rain");
    for (std::optional<double>* field :
         {&day.precipitationAmount, &day.rainfall, &day.snowfall, &day.snowfallMin, &day.snowfallMax,
          &day.snowfallLiquidEquivalent, &day.sleet, &day.hail, &day.snowfallLiquidMin, &day.snowfallLiquidMax,
          &day.mixedPrecipitation})
        *field = 0.5;
    day.moonPhase = QStringLiteral("waxingCrescent");
    return day;
}

// The four cloud values are optional and one test clears them; humidity, by contrast, must be
// present when a record of this type is read.
WeatherNow fullNow() {
    WeatherNow now;
    now.temperature = 22;
    now.feelsLike = 21;
    now.condition = QStringLiteral("partlyCloudy");
    now.text = QStringLiteral("Partly Cloudy");
    now.symbol = QStringLiteral("cloud.sun");
    now.emoji = QStringLiteral("\u26C5\uFE0F");
    now.isDaylight = true;
    now.humidity = 13;
    now.cloudCover = 40;
    now.cloudLow = 10;
    now.cloudMedium = 20;
    now.cloudHigh = 30;
    now.dewPoint = 5;
    now.pressure = 1013.2;
    now.pressureTrend = QStringLiteral("steady");
    now.uvIndex = 3;
    now.uvCategory = QStringLiteral("moderate");
    now.visibility = 24;
    now.windSpeed = 12.6;
    now.windGust = 30.1;
    now.windDirection = 270;
    now.windCompass = QStringLiteral("W");
    now.precipitationIntensity = 0.25;
    return now;
}

// The gust is the one value left out, which makes 26 keys. The many zeros matter too: a zero is a
// value and must be written, not treated as absent.
WeatherHour fullHour() {
    WeatherHour hour;
    hour.time = 1773100800000;
    hour.temperature = -3;
    hour.condition = QStringLiteral("clear");
    hour.symbol = QStringLiteral("moon.stars");
    hour.emoji = QStringLiteral("\U0001F319");
    hour.isDaylight = false;
    hour.precipitationChance = 0;
    hour.cloudCover = 0;
    hour.cloudLow = 0;
    hour.cloudMedium = 0;
    hour.cloudHigh = 0;
    hour.dewPoint = -8;
    hour.pressure = 1020;
    hour.pressureTrend = QStringLiteral("rising");
    hour.uvIndex = 0;
    hour.uvCategory = QStringLiteral("low");
    hour.visibility = 24;
    hour.windSpeed = 3;
    hour.windDirection = 0;
    hour.windCompass = QStringLiteral("N");
    hour.feelsLike = -6;
    hour.humidity = 70;
    hour.text = QStringLiteral("Clear");
    hour.precipitationType = QStringLiteral("none");
    hour.precipitationAmount = 0;
    hour.snowfall = 0;
    return hour;
}

WeatherData fullData() {
    WeatherData data;
    data.asOf = 1773100000000;
    data.unit = QStringLiteral("C");
    data.current = fullNow();
    data.hours = {fullHour(), fullHour()};
    // Moves the second hour on by 3600000 milliseconds, so the two list entries differ and their
    // order counts in the comparison.
    data.hours[1].time += 3600000;
    data.days = {fullDay(), fullDay()};
    // Leaves one day with a rest of day and one without, so both forms go through the round trip.
    data.days[1].restOfDay.reset();
    data.attribution = {QStringLiteral("Open-Meteo"), QStringLiteral("https://open-meteo.com/en/license"),
                        std::nullopt, std::nullopt};
    return data;
}

// Text that does not parse gives an empty object instead of an error, so a typing mistake in a
// test's JSON shows up only as a failed read or comparison.
QJsonObject parsedObject(const QByteArray& json) { return QJsonDocument::fromJson(json).object(); }

// Returns a changed copy and leaves the caller's object as it was, which lets one base object
// serve many cases. It calls itself once per object level and handles an array index together with
// the key after it. An index must exist and be followed by a key: hours.1.windGust works, while a
// path ending in hours.1 would not replace that element.
QJsonObject with(QJsonObject object, const QString& path, const QJsonValue& value) {
    // "current.humidity", "days.0.high", "hours.1.windGust"; an undefined value removes the key.
    const qsizetype dot = path.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        if (value.isUndefined())
            object.remove(path);
        else
            object.insert(path, value);
        return object;
    }
    const QString head = path.left(dot);
    QString rest = path.mid(dot + 1);
    if (object.value(head).isArray()) {
        QJsonArray array = object.value(head).toArray();
        const qsizetype next = rest.indexOf(QLatin1Char('.'));
        // For days.0.high the rest is 0.high: the part before the dot gives index 0, and the part
        // after it, high, is the path handed to the next call.
        const int index = rest.left(next).toInt();
        array[index] = with(array.at(index).toObject(), rest.mid(next + 1), value);
        // The array taken from the object is a copy, so the change has to be stored back under its
        // key. The same holds for the nested object in the other branch.
        object.insert(head, array);
    } else {
        object.insert(head, with(object.value(head).toObject(), rest, value));
    }
    return object;
}

TEST(WeatherData, EveryRecordReadsBackEqual) {
    const WeatherData data = fullData();
    const auto read = WeatherData::fromJson(data.toJson());
    // Stops the test here, since the next line dereferences the result and a failed read has no
    // value.
    ASSERT_TRUE(read.has_value()) << qPrintable(read.error().message);
    EXPECT_EQ(*read, data);
    // Through the JSON text as well, and for each record alone.
    EXPECT_EQ(*WeatherData::fromJson(parsedObject(QJsonDocument(data.toJson()).toJson())), data);
    EXPECT_EQ(*WeatherNow::fromJson(fullNow().toJson()), fullNow());
    EXPECT_EQ(*WeatherHour::fromJson(fullHour().toJson()), fullHour());
    EXPECT_EQ(*WeatherDay::fromJson(fullDay().toJson()), fullDay());
    EXPECT_EQ(*WeatherDayPart::fromJson(fullDayPart().toJson()), fullDayPart());
    EXPECT_EQ(*WeatherAttributionInfo::fromJson(data.attribution.toJson()), data.attribution);
    // The round trips alone would not notice a field left unset in a helper or missing from both
    // toJson and fromJson and the comparison. The key counts cover that: 49 for a day, 29 for a
    // day part and 23 for the current weather.
    EXPECT_EQ(fullDay().toJson().size(), 49);
    EXPECT_EQ(fullDayPart().toJson().size(), 29);
    EXPECT_EQ(fullNow().toJson().size(), 23);
}

TEST(WeatherData, AbsentValuesLeaveTheirKeysOut) {
    WeatherNow now = fullNow();
    now.cloudCover.reset();
    now.cloudLow.reset();
    now.cloudMedium.reset();
    now.cloudHigh.reset();
    const QJsonObject json = now.toJson();
    for (const char* key : {"cloudCover", "cloudLow", "cloudMedium", "cloudHigh"})
        EXPECT_FALSE(json.contains(QLatin1String(key))) << key;
    EXPECT_EQ(*WeatherNow::fromJson(json), now);

    // An hour without a gust: only that key is missing.
    const QJsonObject hour = fullHour().toJson();
    EXPECT_FALSE(hour.contains(QStringLiteral("windGust")));
    EXPECT_EQ(hour.size(), 26);

    WeatherData data = fullData();
    // Lists differ from optional values: an empty one keeps its key and is written as an empty
    // array, then read back as an empty list.
    data.hours.clear();
    EXPECT_EQ(data.toJson().value(QStringLiteral("hours")), QJsonValue(QJsonArray()));
    EXPECT_EQ(WeatherData::fromJson(data.toJson())->hours, QList<WeatherHour>());

    EXPECT_EQ(data.attribution.toJson().keys(), (QStringList{"legalURL", "name"}));
    EXPECT_FALSE(data.toJson().value(QStringLiteral("days")).toArray().at(1).toObject().contains(
        QStringLiteral("restOfDay")));
}

// Present but empty and absent are two different states, in the JSON and in the comparison.
// Dropping empty objects when writing would turn the first into the second and fail here.
TEST(WeatherData, AnEmptyDayPartIsPresent) {
    WeatherDay day = fullDay();
    EXPECT_EQ(day.toJson().value(QStringLiteral("overnight")), QJsonValue(QJsonObject()));
    const auto read = WeatherDay::fromJson(day.toJson());
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->overnight.has_value());
    EXPECT_EQ(*read, day);
    WeatherDay without = day;
    without.overnight.reset();
    EXPECT_NE(without, day);
}

TEST(WeatherData, StrictReading) {
    const QJsonObject json = fullData().toJson();
    // Each row changes one value of a complete payload. Missing and null count alike: both are
    // refused for the required current.humidity and accepted for the optional hours.0.humidity.
    // Whole-number fields take 21.0 but refuse 21.5, the text 21 and 1e19, which exceeds the
    // 64-bit range of about 9.22e18. The same key can differ by record, as 81.5 is refused for a
    // day's humidityHigh and accepted for a day part's. An optional value of the wrong type is
    // still an error, while an unknown unit or an extra key is not.
    const struct {
        const char* path;
        QJsonValue value;
        bool reads;
    } cases[] = {
        {"current.humidity", QJsonValue(QJsonValue::Undefined), false},
        {"current.humidity", QJsonValue(QJsonValue::Null), false},
        {"hours.0.humidity", QJsonValue(QJsonValue::Undefined), true},
        {"hours.0.humidity", QJsonValue(QJsonValue::Null), true},
        {"current.temperature", 21.5, false},
        {"current.temperature", QStringLiteral("21"), false},
        {"current.temperature", 1e19, false},
        {"current.temperature", 21.0, true},
        {"current.isDaylight", 1, false},
        {"hours.1.time", QStringLiteral("now"), false},
        {"days.0.humidityHigh", 81.5, false},
        {"days.0.daytime.humidityHigh", 81.5, true},
        {"days.0.daytime.condition", 3, false},
        {"days.0.daytime", QJsonValue(QJsonValue::Null), true},
        {"days.0.daytime", QJsonArray(), false},
        {"days.1.sunrise", QJsonValue(QJsonValue::Undefined), true},
        {"days.1.moonPhase", QJsonValue(QJsonValue::Undefined), true},
        {"days.1.day", QJsonValue(QJsonValue::Undefined), false},
        {"days.1.emoji", QJsonValue(QJsonValue::Undefined), false},
        {"days.1.precipitationChance", QJsonValue(QJsonValue::Undefined), false},
        {"unit", QStringLiteral("K"), true},
        {"hours", QJsonObject(), false},
        {"attribution.logoLight", QJsonValue(QJsonValue::Null), true},
        {"attribution.legalURL", QJsonValue(QJsonValue::Undefined), false},
        {"extra", QStringLiteral("ignored"), true},
    };
    for (const auto& c : cases) {
        const auto read = WeatherData::fromJson(with(json, QString::fromLatin1(c.path), c.value));
        EXPECT_EQ(read.has_value(), c.reads) << c.path;
    }
}

// NaN is unequal to itself, so a record that holds one is unequal to itself too, whether the field
// is optional, like the day part's high, or plain, like the hour's time. Such a record could not
// pass a round-trip comparison.
TEST(WeatherData, EqualityComparesEveryFieldAndNaNEqualsNothing) {
    WeatherData other = fullData();
    // One millisecond is enough: times are compared exactly, with no tolerance.
    other.asOf += 1;
    EXPECT_NE(other, fullData());
    WeatherDayPart part;
    part.high = std::nan("");
    EXPECT_NE(part, part);
    WeatherHour hour = fullHour();
    hour.time = std::nan("");
    EXPECT_NE(hour, hour);
    // Key order in the text does not matter.
    const auto reordered = WeatherAttributionInfo::fromJson(
        parsedObject(R"({"legalURL":"https://open-meteo.com/en/license","name":"Open-Meteo"})"));
    EXPECT_EQ(*reordered, fullData().attribution);
}

}  // namespace weather_data_test
