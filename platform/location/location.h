// One position on the earth, as a location provider gives it and the weather provider takes it:
// the coordinate with the fix's measurements, each absent when the source gave no valid reading.
#pragma once

#include "platform/foundation/instant.h"

#include <cmath>
#include <optional>

struct Location {
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive
    std::optional<double> horizontalAccuracy;  // metres
    std::optional<Instant> timestamp;          // when the fix was made
    std::optional<double> altitude;            // metres; also stands for the ellipsoidal altitude
    std::optional<double> verticalAccuracy;    // metres
    std::optional<double> speed;               // metres per second
    std::optional<double> course;              // degrees clockwise from north, direction of travel
    std::optional<double> courseAccuracy;      // degrees

    friend bool operator==(const Location&, const Location&) = default;
};

// A coordinate that names a place: finite, latitude within ±90 and longitude within ±180 degrees.
inline bool isValidCoordinate(double latitude, double longitude) {
    return std::isfinite(latitude) && std::isfinite(longitude) && std::abs(latitude) <= 90 &&
           std::abs(longitude) <= 180;
}
inline bool hasValidCoordinate(const Location& location) {
    return isValidCoordinate(location.latitude, location.longitude);
}
