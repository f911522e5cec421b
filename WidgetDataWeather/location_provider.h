// Where a location comes from: a fixed place, or the device's own position (device_location.h).
// The location and weather sources each hold one provider and ask it for the access state, for
// access, for the accuracy granted and for one location.
#pragma once

#include "WidgetDataKit/widget_data_authorization.h"
#include "platform/foundation/cancellation.h"
#include "platform/foundation/result.h"
#include "platform/location/location.h"

#include <QCoroTask>
#include <QString>

#include <optional>

struct LocationError {
    enum class Kind { notAuthorized, unavailable };
    Kind kind = Kind::unavailable;

    static LocationError notAuthorized() { return {Kind::notAuthorized}; }
    static LocationError unavailable() { return {Kind::unavailable}; }

    // "Location access is off", "Location unavailable".
    QString errorDescription() const;
    // The case name as the code, the sentence as the message.
    Error error() const;
    operator Error() const { return error(); }

    friend bool operator==(const LocationError&, const LocationError&) = default;
};

class LocationProvider {
public:
    virtual ~LocationProvider() = default;

    // The access state, without asking.
    virtual QCoro::Task<WidgetDataAuthorization> authorization() = 0;
    // Asks the user when that is still possible; the state afterwards.
    virtual QCoro::Task<WidgetDataAuthorization> requestAuthorization() = 0;
    // "full", "reduced" or none.
    virtual QCoro::Task<std::optional<QString>> accuracy() = 0;
    // One location, or a LocationError; the cancellation error when the token fires.
    virtual QCoro::Task<Result<Location>> currentLocation(CancellationToken token) = 0;
};

// A place the user chose: always authorized, never asks, no accuracy permission.
class FixedLocation final : public LocationProvider {
public:
    FixedLocation(double latitude, double longitude) : latitude_(latitude), longitude_(longitude) {}

    double latitude() const { return latitude_; }
    double longitude() const { return longitude_; }

    QCoro::Task<WidgetDataAuthorization> authorization() override;
    QCoro::Task<WidgetDataAuthorization> requestAuthorization() override;
    QCoro::Task<std::optional<QString>> accuracy() override;
    // A new location at the coordinates, stamped now, horizontal accuracy 0, on every call; it
    // never fails.
    QCoro::Task<Result<Location>> currentLocation(CancellationToken token) override;

private:
    double latitude_;
    double longitude_;
};
