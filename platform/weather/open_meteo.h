// The default weather provider: the Open-Meteo forecast service, asked once per fetch for the
// current, hourly and daily blocks; what the service does not give is derived from its hours.
#pragma once

#include "platform/weather/weather_provider.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>

// Where the forecast service answers; tests pass a loopback address.
struct OpenMeteoService {
    QString forecastAddress;

    // The build's address (WIDGET_OPEN_METEO_FORECAST_ADDRESS).
    static OpenMeteoService standard();
};

// The credit for the service's data: "Open-Meteo" and its licence page, no marks.
WeatherReportAttribution openMeteoAttribution();

// The one request of a fetch: Celsius, km/h and mm, unix times, the window's time zone, the
// day before today (so every hour has the pressure three hours earlier and today is whole) and
// one day past the window (the last day's overnight).
QUrl openMeteoForecastURL(const OpenMeteoService& service, const Location& location, const WeatherWindow& window);

// Reads the service's answer into a report for the window. A required value given as null
// fails the whole answer; an optional null is absent.
Result<WeatherReport> readOpenMeteoAnswer(const QByteArray& body, const WeatherWindow& window);

// The fixed sentences of failed requests. Never the reply's own text: it holds the address.
Error openMeteoStatusError(int httpStatus);
Error openMeteoNetworkError(int networkReplyError);
// An answer that is not the service's documented form; the key path says where.
Error openMeteoUnreadableAnswer(const QString& keyPath = {});
// An answer that gives null for a value the report needs.
Error openMeteoIncompleteAnswer(const QString& keyPath);

struct OpenMeteoSettings {
    OpenMeteoService service = OpenMeteoService::standard();
    // The whole request, connection to last byte (a slow answer that never pauses included).
    std::chrono::milliseconds timeout{30000};
};

class OpenMeteoWeatherProvider final : public WeatherProvider {
public:
    explicit OpenMeteoWeatherProvider(OpenMeteoSettings settings = OpenMeteoSettings());
    ~OpenMeteoWeatherProvider() override;

    // Identical requests in flight share one transfer and its answer. A cancelled caller leaves
    // at once; the transfer stops when no caller is left.
    QCoro::Task<Result<WeatherReport>> fetch(Location location, WeatherWindow window,
                                             CancellationToken token) override;
    WeatherReportAttribution attribution() const override;

private:
    struct State;
    std::shared_ptr<State> state_;
};

// The application's weather provider: the Open-Meteo service at the build's address, made on
// first use and kept for the rest of the run. Make it on the thread that runs the event loop.
std::shared_ptr<WeatherProvider> applicationWeatherProvider();
