/*
 * Gives the two location errors their code and wording, and answers for a place with fixed
 * coordinates. That provider has no permission to ask for and nothing to wait for.
 */
#include "WidgetDataWeather/location_provider.h"

QString LocationError::errorDescription() const {
    return kind == Kind::notAuthorized ? QStringLiteral("Location access is off") : QStringLiteral("Location unavailable");
}

Error LocationError::error() const {
    return Error(kind == Kind::notAuthorized ? QStringLiteral("notAuthorized") : QStringLiteral("unavailable"),
                 errorDescription());
}

QCoro::Task<WidgetDataAuthorization> FixedLocation::authorization() { co_return WidgetDataAuthorization::authorized; }

QCoro::Task<WidgetDataAuthorization> FixedLocation::requestAuthorization() {
    co_return WidgetDataAuthorization::authorized;
}

// No value, because no permission limits a chosen place.
QCoro::Task<std::optional<QString>> FixedLocation::accuracy() { co_return std::nullopt; }

QCoro::Task<Result<Location>> FixedLocation::currentLocation(CancellationToken token) {
    // Nothing here waits, so even a cancelled token gets the location.
    Q_UNUSED(token);
    Location location;
    location.latitude = latitude_;
    location.longitude = longitude_;
    // As a fix made from bare coordinates reads: exact horizontally, no vertical reading.
    location.horizontalAccuracy = 0;
    // Stamped on each call, so the page's asOf is the time of the load.
    location.timestamp = Instant::now();
    co_return location;
}
