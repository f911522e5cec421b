// The Open-Meteo provider against the loopback server: answers in the service's documented form
// become payloads compared with golden JSON; errors are fixed sentences; identical requests in
// flight share one transfer.
#include "WidgetDataKit/widget_data_context.h"
#include "WidgetDataWeather/weather_data.h"
#include "platform/foundation/json_writer.h"
#include "platform/weather/open_meteo.h"
#include "platform/weather/weather_tables.h"
#include "tests/support/event_wait.h"
#include "tests/support/loopback_server.h"
#include "tests/support/run_task.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace open_meteo_test {

using namespace std::chrono_literals;

// The test server answers on this path and the provider's address is built from it, so both sides
// must use the one constant; a request to another path would miss the route.
const QString forecastPath = QStringLiteral("/v1/forecast");

// Reads the recorded service answers and the golden files alike. A function that returns a value
// can't use ASSERT, so a missing file records a failure, yields empty bytes and lets the caller go
// on.
QByteArray fixture(const QString& name) {
    QFile file(QStringLiteral(WEATHER_FIXTURES_DIR "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// The address comes from the given server, so each test talks to its own. The 5-second limit is
// ample for a loopback answer; tests about time limits overwrite it on the returned copy.
OpenMeteoSettings settingsFor(const LoopbackServer& server) {
    OpenMeteoSettings settings;
    settings.service.forecastAddress = server.url(forecastPath);
    settings.timeout = std::chrono::milliseconds(5000);
    return settings;
}

// By default a route answers at once with status 200. A held one keeps its reply back until the
// server's releaseHeld(), which lets a test act while the transfer is still in flight.
LoopbackServer::Route answerRoute(const QByteArray& body, int status = 200, bool held = false) {
    LoopbackServer::Route route;
    route.status = status;
    route.body = body;
    route.held = held;
    return route;
}

// Takes the numbers unchecked, so a test can also pass NaN to reach the provider's own check of
// the location.
Location placeAt(double latitude, double longitude) {
    Location location;
    location.latitude = latitude;
    location.longitude = longitude;
    return location;
}

// Six hours and two days are the sizes the tests later expect of report.hours and report.days, so
// changing them here changes those checks too. The zone is an IANA name and decides where local
// days begin.
WeatherWindow windowIn(const char* zone) { return WeatherWindow{6, 2, QTimeZone(QByteArray(zone))}; }

// Runs one whole fetch against a server of its own; runTask returns only with the result, so
// server and provider outlive the transfer. The coordinates are the same for each body, the polar
// ones included, since the route answers with the given bytes whatever place is asked for.
Result<WeatherReport> fetchAnswer(const QByteArray& body, const char* zone, int status = 200) {
    LoopbackServer server;
    server.setRoute(forecastPath, answerRoute(body, status));
    OpenMeteoWeatherProvider provider(settingsFor(server));
    return runTask(provider.fetch(placeAt(52.52, 13.42), windowIn(zone), {}));
}

// The payload a page gets from the answer.
WeatherData payloadOf(const WeatherReport& report, const char* zone, const char* locale) {
    // The context's moment is the report's own current hour, not the clock, so the same answer
    // gives the same payload on any day the test runs.
    const WidgetDataContext context(report.current.date, WidgetCalendar(QCalendar(), QTimeZone(QByteArray(zone)), 2),
                                    QString::fromLatin1(locale));
    return WeatherData::build(report.current, report.hours, report.days, openMeteoAttribution(), context);
}

// Pretty JSON with sorted keys.
QByteArray payloadText(const WeatherData& data) {
    // Text ends in a newline as the golden files do. Should writing fail, only that newline is
    // left, which then differs from the golden text instead of stopping the test here.
    JsonWriter::Options pretty;
    pretty.pretty = true;
    return JsonWriter::write(data.toJson(), pretty).value_or(QByteArray()) + '\n';
}

// Takes each recorded answer the whole way: fetch, report, payload, JSON text, and back to a
// payload. The zone given to the fetch is also the one the payload's calendar uses, so the day
// boundaries agree on both sides.
TEST(OpenMeteoWeather, AnswersBecomeTheGoldenPayloads) {
    const struct {
        const char* answer;
        const char* zone;
        const char* locale;
        const char* golden;
    } cases[] = {
        {"open_meteo_berlin.json", "Europe/Berlin", "de-DE", "open_meteo_berlin.golden.json"},
        {"open_meteo_polar_night.json", "Europe/Oslo", "nb-NO", "open_meteo_polar_night.golden.json"},
        {"open_meteo_polar_day.json", "Europe/Oslo", "en-US", "open_meteo_polar_day.golden.json"},
        {"open_meteo_nulls.json", "Europe/Berlin", "de-DE", "open_meteo_nulls.golden.json"},
    };
    for (const auto& c : cases) {
        const Result<WeatherReport> report = fetchAnswer(fixture(QString::fromLatin1(c.answer)), c.zone);
        // The streamed text is evaluated only when the assertion fails, so error() is not asked of
        // a successful result. A failure here ends the test, and the cases after it don't run.
        ASSERT_TRUE(report.has_value()) << c.answer << ": " << report.error().message << " at " << report.error().keyPath;
        const WeatherData payload = payloadOf(*report, c.zone, c.locale);
        const QByteArray text = payloadText(payload);
        // With this variable set the new text replaces the golden file before the comparison,
        // which then reads back what was just written. The block's end matters: it destroys the
        // file object, which flushes and closes it before fixture() opens the same path.
        if (qEnvironmentVariableIsSet("WIDGET_WRITE_GOLDEN")) {
            QFile out(QStringLiteral(WEATHER_FIXTURES_DIR "/") + QString::fromLatin1(c.golden));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(text);
        }
        EXPECT_EQ(text, fixture(QString::fromLatin1(c.golden))) << c.answer;
        // The golden payload reads back as the same record.
        const Result<WeatherData> read = WeatherData::fromJson(QJsonDocument::fromJson(text).object());
        ASSERT_TRUE(read.has_value()) << c.golden;
        // Equal text alone would not show that fromJson restores each field, so the record read
        // back is compared with the one that was written.
        EXPECT_TRUE(*read == payload) << c.golden;
    }
}

TEST(OpenMeteoWeather, DerivedValuesOfTheOrdinaryAnswer) {
    const Result<WeatherReport> report = fetchAnswer(fixture(QStringLiteral("open_meteo_berlin.json")), "Europe/Berlin");
    ASSERT_TRUE(report.has_value()) << report.error().keyPath;
    // Hours from the start of the current hour (14:00 CET), as many as the window asks.
    ASSERT_EQ(report->hours.size(), 6);
    // 1773147600 is 13:00 UTC, 14:00 in Berlin's winter time. It lies 50400 seconds, or 14 hours,
    // after the local midnight that keys the first day below.
    EXPECT_EQ(report->hours.first().date, Instant::fromSecondsSince1970(1773147600));
    ASSERT_EQ(report->days.size(), 2);
    // Only the day in progress has a remainder to forecast; the second day is whole, so its part
    // is absent. Code that dereferences it must first know it has the current day.
    EXPECT_TRUE(report->days.at(0).restOfDayForecast.has_value());
    EXPECT_FALSE(report->days.at(1).restOfDayForecast.has_value());
    // Day keys follow the zone: the first day starts at local midnight, 23:00 UTC.
    EXPECT_EQ(report->days.at(0).date, Instant::fromSecondsSince1970(1773097200));
    // Every value the hours give is converted, never NaN.
    EXPECT_TRUE(report->current.wind.gust.has_value());
    EXPECT_EQ(report->current.condition.symbolName.isEmpty(), false);
    for (const WeatherReportDay& day : report->days) {
        EXPECT_TRUE(day.sun.sunrise && day.sun.sunset);
        EXPECT_LE(day.minimumVisibility, day.maximumVisibility);
        // Values this provider's report leaves absent. They have to stay empty optionals, because
        // a zero would read as a real measurement, such as no hail.
        EXPECT_FALSE(day.moon.phase || day.amounts.sleet || day.amounts.hail || day.amounts.mixed ||
                     day.amounts.snowfall.minimum || day.sun.civilDawn);
        // The time of the high is measured from the day's local midnight and must fall under 24
        // hours after it, which catches a high taken from the following day.
        EXPECT_LT(day.highTemperatureTime->secondsSince(day.date), 86400.0);
    }
}

// Day parts cover their local hours of the fixture: daytime 07–19, overnight 19–07, the rest
// of today from the current hour (14:00) to midnight.
TEST(OpenMeteoWeather, DayPartsTakeTheirLocalHours) {
    const QByteArray answer = fixture(QStringLiteral("open_meteo_berlin.json"));
    const Result<WeatherReport> report = fetchAnswer(answer, "Europe/Berlin");
    ASSERT_TRUE(report.has_value()) << report.error().keyPath;
    const QJsonObject hourly = QJsonDocument::fromJson(answer).object().value(QStringLiteral("hourly")).toObject();
    const QTimeZone zone("Europe/Berlin");
    // A column missing from the answer comes back as an empty array rather than an error; for the
    // time column that leaves no rows, and the count of hours below then fails.
    const auto column = [&](const char* name) { return hourly.value(QLatin1String(name)).toArray(); };

    // Each range includes its start and excludes its end. An overnight part belongs to the day on
    // which it begins, so the second day's runs until 07:00 of a third day and needs hourly rows
    // from there.
    const struct {
        qsizetype day;
        const char* part;
        QDateTime from;
        QDateTime to;
    } cases[] = {
        {0, "daytime", QDateTime(QDate(2026, 3, 10), QTime(7, 0), zone), QDateTime(QDate(2026, 3, 10), QTime(19, 0), zone)},
        {0, "overnight", QDateTime(QDate(2026, 3, 10), QTime(19, 0), zone), QDateTime(QDate(2026, 3, 11), QTime(7, 0), zone)},
        {0, "restOfDay", QDateTime(QDate(2026, 3, 10), QTime(14, 0), zone), QDateTime(QDate(2026, 3, 11), QTime(0, 0), zone)},
        {1, "overnight", QDateTime(QDate(2026, 3, 11), QTime(19, 0), zone), QDateTime(QDate(2026, 3, 12), QTime(7, 0), zone)},
    };
    for (const auto& c : cases) {
        const WeatherReportDay& day = report->days.at(c.day);
        // The last branch dereferences an optional, which holds only because the one restOfDay
        // case uses day 0. A new case for a later day would have no value to read.
        const WeatherReportDayPart& part = QLatin1String(c.part) == QLatin1String("daytime")     ? day.daytimeForecast
                                           : QLatin1String(c.part) == QLatin1String("overnight") ? day.overnightForecast
                                                                                                 : *day.restOfDayForecast;
        // The starting extremes lie far outside real temperatures, so the first matching row
        // replaces both.
        double high = -1e9, low = 1e9, humidity = 0, precipitation = 0;
        int hours = 0;
        for (qsizetype row = 0; row < column("time").size(); ++row) {
            const qint64 time = qint64(column("time").at(row).toDouble());
            // With the end excluded, the 19:00 row counts for overnight and not for daytime, and
            // no hour is summed twice.
            if (time < c.from.toSecsSinceEpoch() || time >= c.to.toSecsSinceEpoch()) continue;
            ++hours;
            high = std::max(high, column("temperature_2m").at(row).toDouble());
            low = std::min(low, column("temperature_2m").at(row).toDouble());
            humidity = std::max(humidity, column("relative_humidity_2m").at(row).toDouble());
            precipitation += column("precipitation").at(row).toDouble();
        }
        // From 14:00 to midnight is 10 rows; 07–19 and 19–07 are 12 each. The count also guards
        // the checks below against passing or failing on an incomplete set of rows.
        EXPECT_EQ(hours, QLatin1String(c.part) == QLatin1String("restOfDay") ? 10 : 12) << c.part;
        EXPECT_EQ(part.highTemperature, high) << c.part;
        EXPECT_EQ(part.lowTemperature, low) << c.part;
        // The service gives humidity in percent and the report keeps a fraction, so a highest
        // value of 80 becomes 0.8. The comparison allows for the rounding of the division, while
        // the temperatures above are passed on unchanged and must match exactly.
        EXPECT_DOUBLE_EQ(part.maximumHumidity, humidity / 100) << c.part;
        EXPECT_DOUBLE_EQ(part.amounts.precipitation, precipitation) << c.part;
    }

    // Each hour's trend is the change of sea-level pressure over the three hours before it.
    for (qsizetype hour = 0; hour < report->hours.size(); ++hour) {
        // The hourly columns start at midnight of the day before, so 14:00 today is row 24 + 14 =
        // 38. Its trend compares row 38 with row 35, which is 11:00; the last of the six hours
        // compares row 43 with row 40.
        const qsizetype row = 38 + hour;
        const double change = column("pressure_msl").at(row).toDouble() - column("pressure_msl").at(row - 3).toDouble();
        EXPECT_EQ(report->hours.at(hour).pressureTrend, weatherPressureTrend(change)) << hour;
    }
    // The current conditions take their trend from the hour in progress, so the two must agree.
    EXPECT_EQ(report->current.pressureTrend, report->hours.first().pressureTrend);
}

// Where the sun stays down or up all day, both times must be absent optionals, not some
// placeholder moment. Both kinds of day are run, as each has to end in the same absence.
TEST(OpenMeteoWeather, PolarDaysHaveNoSunriseOrSunset) {
    for (const char* name : {"open_meteo_polar_night.json", "open_meteo_polar_day.json"}) {
        const Result<WeatherReport> report = fetchAnswer(fixture(QString::fromLatin1(name)), "Europe/Oslo");
        ASSERT_TRUE(report.has_value()) << name << " " << report.error().keyPath;
        for (const WeatherReportDay& day : report->days) {
            EXPECT_FALSE(day.sun.sunrise.has_value()) << name;
            EXPECT_FALSE(day.sun.sunset.has_value()) << name;
        }
    }
}

TEST(OpenMeteoWeather, OptionalNullsAreAbsent) {
    const Result<WeatherReport> report = fetchAnswer(fixture(QStringLiteral("open_meteo_nulls.json")), "Europe/Berlin");
    ASSERT_TRUE(report.has_value()) << report.error().keyPath;
    EXPECT_FALSE(report->current.wind.gust.has_value());
    // Gusts are missing in the first and third hour but present in the second, so a null must
    // empty its own row without shifting or clearing its neighbours.
    EXPECT_FALSE(report->hours.at(0).wind.gust.has_value());
    EXPECT_TRUE(report->hours.at(1).wind.gust.has_value());
    EXPECT_FALSE(report->hours.at(2).wind.gust.has_value());
    EXPECT_FALSE(report->days.at(1).wind.gust.has_value());
    // Sunrise and sunset are read apart from each other: a day may have one and lack the other.
    EXPECT_TRUE(report->days.at(1).sun.sunrise.has_value());
    EXPECT_FALSE(report->days.at(1).sun.sunset.has_value());
}

// The ordinary answer with one value replaced.
QByteArray changedAnswer(const QString& block, const QString& variable, int row, const QJsonValue& value) {
    // Qt's JSON containers are values, so the edited column and block are copies that must be put
    // back at each level, or the change would be lost. A negative row replaces the whole variable,
    // which suits the single values of "current" and lets a test swap in an entire column; any
    // other row must exist in the column.
    QJsonObject answer = QJsonDocument::fromJson(fixture(QStringLiteral("open_meteo_berlin.json"))).object();
    QJsonObject values = answer.value(block).toObject();
    if (row < 0) {
        values.insert(variable, value);
    } else {
        QJsonArray column = values.value(variable).toArray();
        column.replace(row, value);
        values.insert(variable, column);
    }
    answer.insert(block, values);
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

// Two codes are told apart: "weather.incomplete" for a required value that is null,
// "weather.unreadable" for broken JSON, a wrong kind, or a number that can't be used, such as a
// code of 2.5 or 1e300. The key path names the variable and, for most column values, the row, so
// row 38 gives "hourly.temperature_2m.38".
TEST(OpenMeteoWeather, UnreadableAndIncompleteAnswersFail) {
    const struct {
        QByteArray body;
        const char* code;
        const char* keyPath;
    } cases[] = {
        {"{\"current\":", "weather.unreadable", ""},
        {"[]", "weather.unreadable", ""},
        {"{\"current\":{}}", "weather.unreadable", "current.time"},
        // A required value given as null fails the fetch: the current hour's temperature (row 38).
        {changedAnswer("hourly", "temperature_2m", 38, QJsonValue::Null), "weather.incomplete", "hourly.temperature_2m.38"},
        {changedAnswer("current", "weather_code", -1, 2.5), "weather.unreadable", "current.weather_code"},
        {changedAnswer("current", "relative_humidity_2m", -1, QJsonValue::Null), "weather.incomplete",
         "current.relative_humidity_2m"},
        {changedAnswer("daily", "temperature_2m_max", 1, QJsonValue::Null), "weather.incomplete", "daily.temperature_2m_max.1"},
        // A value of another kind, and a code the table does not know.
        {changedAnswer("hourly", "pressure_msl", 3, QStringLiteral("1012")), "weather.unreadable", "hourly.pressure_msl.3"},
        {changedAnswer("hourly", "weather_code", 39, 4), "weather.unreadable", "hourly.weather_code.39"},
        {changedAnswer("hourly", "weather_code", 39, 1e300), "weather.unreadable", "hourly.weather_code.39"},
        {changedAnswer("hourly", "time", 5, 1e300), "weather.unreadable", "hourly.time"},
        {changedAnswer("daily", "rain_sum", -1, QJsonArray{0.1}), "weather.unreadable", "daily.rain_sum.0"},
    };
    for (const auto& c : cases) {
        const Result<WeatherReport> report = fetchAnswer(c.body, "Europe/Berlin");
        ASSERT_FALSE(report.has_value()) << c.body.left(40);
        EXPECT_EQ(report.error().code, QLatin1String(c.code)) << c.keyPath;
        // The first two bodies have no key to point at, so for them the path is not compared.
        if (*c.keyPath) {
            EXPECT_EQ(report.error().keyPath, QLatin1String(c.keyPath));
        }
    }
}

// The reply's body carries the service's own reason, latitude included. The message must equal the
// fixed sentence for the status, so none of that text may reach the user.
TEST(OpenMeteoWeather, FailedRequestsAreFixedSentencesWithoutTheAddress) {
    const struct {
        int status;
        QString code;
        const char* sentence;
    } cases[] = {
        {429, QStringLiteral("weather.busy"), "The weather service has had too many requests. Try again later."},
        {500, QStringLiteral("weather.unavailable"), "The weather service is unavailable. Try again later."},
        {503, QStringLiteral("weather.unavailable"), "The weather service is unavailable. Try again later."},
        {401, weatherServiceRefusedCode(), "The weather service refused the request."},
        {403, weatherServiceRefusedCode(), "The weather service refused the request."},
        {400, QStringLiteral("weather.badRequest"), "The weather service couldn't answer the request."},
    };
    for (const auto& c : cases) {
        const Result<WeatherReport> report =
            fetchAnswer(R"({"error":true,"reason":"Latitude must be in range of -90 to 90°. Given: 52.52."})", "UTC",
                        c.status);
        ASSERT_FALSE(report.has_value()) << c.status;
        EXPECT_EQ(report.error().code, c.code) << c.status;
        EXPECT_EQ(report.error().message, QString::fromUtf8(c.sentence)) << c.status;
    }

    // Nobody listens at the address: the network's sentence, not the reply's text.
    LoopbackServer server;
    // The settings are taken while the server still runs, so they hold a real address; stopping it
    // afterwards leaves that address with no listener, and the connection is refused.
    const OpenMeteoSettings settings = settingsFor(server);
    server.stop();
    OpenMeteoWeatherProvider provider(settings);
    const Result<WeatherReport> refused = runTask(provider.fetch(placeAt(52.52, 13.42), windowIn("UTC"), {}));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message, QStringLiteral("The weather service refused the connection."));
    EXPECT_FALSE(refused.error().message.contains(QStringLiteral("127.0.0.1")));

    // An answer later than the time limit.
    LoopbackServer slow;
    LoopbackServer::Route late = answerRoute(fixture(QStringLiteral("open_meteo_berlin.json")));
    // The reply waits 3 seconds against a limit of 200 ms, a margin wide enough that a slow
    // machine doesn't change which comes first.
    late.delayMs = 3000;
    slow.setRoute(forecastPath, late);
    OpenMeteoSettings hurried = settingsFor(slow);
    hurried.timeout = std::chrono::milliseconds(200);
    // The provider is a temporary, which lives until the end of the full expression; runTask has
    // finished by then, so the fetch never outlasts it.
    const Result<WeatherReport> tooLate =
        runTask(OpenMeteoWeatherProvider(hurried).fetch(placeAt(52.52, 13.42), windowIn("UTC"), {}));
    ASSERT_FALSE(tooLate.has_value());
    EXPECT_EQ(tooLate.error().message, QStringLiteral("The weather service took too long to answer."));

    // This provider's server is already stopped, so a request would end in the refused-connection
    // error. Getting the location's code instead shows that NaN is turned down before the network
    // matters.
    const Result<WeatherReport> nowhere = runTask(provider.fetch(placeAt(qQNaN(), 13.42), windowIn("UTC"), {}));
    ASSERT_FALSE(nowhere.has_value());
    EXPECT_EQ(nowhere.error().code, QStringLiteral("weather.invalidLocation"));
}

// Checks the query the server received. One past day gives the hours just after midnight their
// three earlier hours of pressure: 01:00 needs 22:00 of the day before. Three forecast days cover
// the two-day window and the second night's end on the third morning. The units must be the ones
// the report is read in.
TEST(OpenMeteoWeather, TheRequestAsksForOneAnswerInTheWindowsZone) {
    LoopbackServer server;
    server.setRoute(forecastPath, answerRoute(fixture(QStringLiteral("open_meteo_berlin.json"))));
    OpenMeteoWeatherProvider provider(settingsFor(server));
    ASSERT_TRUE(runTask(provider.fetch(placeAt(52.52, 13.42), windowIn("Europe/Berlin"), {})).has_value());
    ASSERT_EQ(server.requests().size(), 1);
    const QUrlQuery query(QUrl(server.requests().first().target).query());
    const struct {
        const char* key;
        const char* value;
    } expected[] = {{"latitude", "52.52"},        {"longitude", "13.42"},         {"timezone", "Europe/Berlin"},
                    {"timeformat", "unixtime"},   {"past_days", "1"},             {"forecast_days", "3"},
                    {"temperature_unit", "celsius"}, {"wind_speed_unit", "kmh"}, {"precipitation_unit", "mm"}};
    for (const auto& e : expected)
        EXPECT_EQ(query.queryItemValue(QLatin1String(e.key)), QLatin1String(e.value)) << e.key;
    // These parameters are lists of variables, so the check looks for the name within the value.
    // Each block needs its own weather code, as conditions are reported for the moment, the hour
    // and the day.
    for (const char* block : {"current", "hourly", "daily"})
        EXPECT_TRUE(query.queryItemValue(QLatin1String(block)).contains(QStringLiteral("weather_code"))) << block;
    EXPECT_TRUE(query.queryItemValue(QStringLiteral("hourly")).contains(QStringLiteral("pressure_msl")));
}

TEST(OpenMeteoWeather, IdenticalRequestsInFlightShareOneTransfer) {
    LoopbackServer server;
    server.setRoute(forecastPath, answerRoute(fixture(QStringLiteral("open_meteo_berlin.json")), 200, true));
    OpenMeteoWeatherProvider provider(settingsFor(server));
    // QCoro tasks start when called, so both fetches are under way before either is awaited, and
    // the held route keeps the first from being answered before the second joins it.
    QCoro::Task<Result<WeatherReport>> first = provider.fetch(placeAt(52.52, 13.42), windowIn("Europe/Berlin"), {});
    QCoro::Task<Result<WeatherReport>> second = provider.fetch(placeAt(52.52, 13.42), windowIn("Europe/Berlin"), {});
    // Spins the event loop until the request arrives; without that the server, running on the same
    // loop, could not receive it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }, kEventWaitMs));
    server.releaseHeld();
    const Result<WeatherReport> a = runTask(std::move(first));
    const Result<WeatherReport> b = runTask(std::move(second));
    ASSERT_TRUE(a.has_value() && b.has_value());
    // Counted again after both callers have their answers, since a second transfer might have
    // reached the server only after the wait above.
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(a->hours.size(), b->hours.size());
    EXPECT_EQ(a->current.date, b->current.date);

    // Once answered, the next fetch asks again.
    server.setRoute(forecastPath, answerRoute(fixture(QStringLiteral("open_meteo_berlin.json"))));
    ASSERT_TRUE(runTask(provider.fetch(placeAt(52.52, 13.42), windowIn("Europe/Berlin"), {})).has_value());
    EXPECT_EQ(server.requests().size(), 2);
}

TEST(OpenMeteoWeather, SlowAndOversizedAnswersEndAtTheirLimits) {
    // 16 MiB, or 16777216 bytes: a body of exactly this size is still read, and one byte more is
    // refused.
    constexpr qint64 cap = 16 * 1024 * 1024;
    // The ordinary answer padded with blanks to a size: still the same JSON.
    const auto padded = [](qint64 size) {
        // JSON allows blanks after the value, so only the size changes. The size asked for must
        // not be below the fixture's own length.
        QByteArray body = fixture(QStringLiteral("open_meteo_berlin.json"));
        return body + QByteArray(size - body.size(), ' ');
    };
    // The limit covers the whole transfer, not the gap between bytes: 40 bytes at 50 ms take 2
    // seconds against 300 ms. The padded bodies don't announce a length, so the cap has to be met
    // by counting what arrives. At a byte a second the announced body would run into the 20-second
    // limit, so getting the size sentence and not the timeout one proves the early refusal.
    const struct {
        const char* what;
        LoopbackServer::Route route;
        std::chrono::milliseconds timeout;
        const char* sentence;  // none: read
    } cases[] = {
        // A byte every 50 ms never pauses long, yet takes two seconds.
        {"trickled past the time limit", {.size = 40, .trickleMs = 50}, 300ms,
         "The weather service took too long to answer."},
        {"exactly the cap", {.body = padded(cap), .sendsLength = false}, 20s, nullptr},
        {"a byte over the cap", {.body = padded(cap + 1), .sendsLength = false}, 20s,
         "The weather service's answer couldn't be read."},
        // Refused by its announced length, long before the body could arrive.
        {"announced over the cap", {.size = cap + 1, .trickleMs = 1000}, 20s,
         "The weather service's answer couldn't be read."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackServer server;
        server.setRoute(forecastPath, c.route);
        OpenMeteoSettings settings = settingsFor(server);
        settings.timeout = c.timeout;
        const Result<WeatherReport> report =
            runTask(OpenMeteoWeatherProvider(settings).fetch(placeAt(52.52, 13.42), windowIn("Europe/Berlin"), {}));
        if (!c.sentence) {
            EXPECT_TRUE(report.has_value()) << report.error().message;
        } else {
            ASSERT_FALSE(report.has_value());
            EXPECT_EQ(report.error().message, QString::fromUtf8(c.sentence));
        }
    }
}

// The steps share one provider and one server, whose request count only grows: 1 for the shared
// transfer, 2 for the lone caller, 3 for the fetch after it. Reordering the steps changes each
// number that follows.
TEST(OpenMeteoWeather, ACancelledCallerLeavesAtOnceAndTheLastOneStopsTheTransfer) {
    LoopbackServer server;
    server.setRoute(forecastPath, answerRoute(fixture(QStringLiteral("open_meteo_berlin.json")), 200, true));
    OpenMeteoWeatherProvider provider(settingsFor(server));
    const Location berlin = placeAt(52.52, 13.42);

    // One of two callers of a shared transfer leaves; the other still gets the answer.
    const CancellationToken leaving;
    QCoro::Task<Result<WeatherReport>> first = provider.fetch(berlin, windowIn("Europe/Berlin"), leaving);
    QCoro::Task<Result<WeatherReport>> second = provider.fetch(berlin, windowIn("Europe/Berlin"), {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }, kEventWaitMs));
    leaving.cancel();
    // The reply is still held here, so the first task can only have become ready through its
    // cancellation, not through an answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isReady(); }, kEventWaitMs));
    const Result<WeatherReport> left = runTask(std::move(first));
    ASSERT_FALSE(left.has_value());
    EXPECT_TRUE(left.error().isCancellation());
    server.releaseHeld();
    // Success here shows that the shared transfer outlived the caller who left, as long as another
    // was waiting.
    EXPECT_TRUE(runTask(std::move(second)).has_value());

    // The only caller leaves: the transfer stops, and the next fetch asks again.
    const CancellationToken alone;
    QCoro::Task<Result<WeatherReport>> third = provider.fetch(berlin, windowIn("Europe/Berlin"), alone);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 2; }, kEventWaitMs));
    alone.cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return third.isReady(); }, kEventWaitMs));
    EXPECT_TRUE(runTask(std::move(third)).error().isCancellation());
    server.setRoute(forecastPath, answerRoute(fixture(QStringLiteral("open_meteo_berlin.json"))));
    EXPECT_TRUE(runTask(provider.fetch(berlin, windowIn("Europe/Berlin"), {})).has_value());
    // A third request means the new fetch didn't attach itself to the transfer abandoned by the
    // cancelled caller.
    EXPECT_EQ(server.requests().size(), 3);

    // A token cancelled before the fetch sends nothing.
    EXPECT_TRUE(runTask(provider.fetch(berlin, windowIn("Europe/Berlin"), alone)).error().isCancellation());
    EXPECT_EQ(server.requests().size(), 3);
}

TEST(OpenMeteoWeather, AttributionNamesTheServiceAndItsLicence) {
    // A default-constructed provider is enough: attribution needs neither an address nor a fetch.
    // The mark addresses are optional and absent.
    const WeatherReportAttribution attribution = OpenMeteoWeatherProvider().attribution();
    EXPECT_EQ(attribution.serviceName, QStringLiteral("Open-Meteo"));
    EXPECT_EQ(attribution.legalPageURL, QStringLiteral("https://open-meteo.com/en/license"));
    EXPECT_FALSE(attribution.combinedMarkLightURL || attribution.combinedMarkDarkURL);
}

}  // namespace open_meteo_test
