// Workout routes: route samples of a workout and their locations in recorded order.
#pragma once

#include "platform/foundation/instant.h"
#include "platform/foundation/result.h"

#include <QList>
#include <QString>
#include <optional>

namespace healthstore {

struct RouteLocation {
    double latitude = 0;
    double longitude = 0;
    std::optional<double> altitude;  // metres
    std::optional<Instant> time;
    friend bool operator==(const RouteLocation&, const RouteLocation&) = default;
};

struct RouteSample {
    QString uuid;         // 36 upper-case characters
    QString workoutUUID;  // the workout it belongs to
    Instant start;
    Instant end;
    friend bool operator==(const RouteSample&, const RouteSample&) = default;
};

// A route sample with its locations, as one write brings it.
struct WorkoutRoute {
    RouteSample sample;
    QList<RouteLocation> locations;
    friend bool operator==(const WorkoutRoute&, const WorkoutRoute&) = default;
};

// Refuses a location whose latitude or longitude is not finite or out of range
// (|latitude| > 90, |longitude| > 180), or whose altitude or time is not finite.
Result<void> checkLocation(const RouteLocation& location);
// The sample's UUIDs and times, then each location.
Result<void> checkRoute(const WorkoutRoute& route);

}  // namespace healthstore
