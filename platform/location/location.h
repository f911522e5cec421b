// One position on the earth, as a location provider gives it and the weather provider takes it.
#pragma once

#include "platform/foundation/instant.h"

#include <optional>

struct Location {
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive
    std::optional<double> horizontalAccuracy;  // metres
    std::optional<Instant> timestamp;          // when the fix was made

    friend bool operator==(const Location&, const Location&) = default;
};
