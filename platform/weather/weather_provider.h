// Where weather comes from: one fetch of current, hourly and daily weather at a place, and the
// credit that pages show for it.
#pragma once

#include "platform/foundation/cancellation.h"
#include "platform/foundation/result.h"
#include "platform/location/location.h"
#include "platform/weather/weather_report.h"

#include <QCoroTask>
#include <QString>
#include <QTimeZone>

// The hours from the start of the current hour and the days from today that a fetch covers;
// days are counted in the time zone, so they match the page's day keys.
struct WeatherWindow {
    int hours = 24;
    int days = 7;
    QTimeZone timeZone;
};

// The code of a provider's error when its service refused the request (HTTP 401 or 403).
inline QString weatherServiceRefusedCode() { return QStringLiteral("weather.refused"); }

class WeatherProvider {
public:
    virtual ~WeatherProvider() = default;

    // Fails with the provider's sentence; never with a text that holds the request's address.
    // A cancelled token ends the fetch at once with the cancellation error.
    virtual QCoro::Task<Result<WeatherReport>> fetch(Location location, WeatherWindow window,
                                                     CancellationToken token) = 0;
    virtual WeatherReportAttribution attribution() const = 0;
};
