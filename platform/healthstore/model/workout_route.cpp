/*
 * Checks a workout route before it is accepted: first the identifiers, then the sample's times,
 * then its locations in order. The first failure ends the check and is returned.
 */
#include "platform/healthstore/model/workout_route.h"

#include "platform/foundation/uuid.h"
#include "platform/healthstore/model/health_errors.h"

#include <cmath>

namespace healthstore {

Result<void> checkLocation(const RouteLocation& location) {
    // NaN compares false with any bound, so finiteness is tested explicitly. The bounds themselves
    // pass: latitude 90 and longitude -180 are valid.
    if (!std::isfinite(location.latitude) || !std::isfinite(location.longitude) || std::fabs(location.latitude) > 90 ||
        std::fabs(location.longitude) > 180)
        return failure(errors::invalidArgument(QStringLiteral("A route location needs a latitude within ±90° and a longitude within ±180°.")));
    // Altitude and time are optional; an absent one passes, and a present one must be finite.
    if ((location.altitude && !std::isfinite(*location.altitude)) ||
        (location.time && !std::isfinite(location.time->secondsSince1970)))
        return failure(errors::invalidArgument(QStringLiteral("A route location's altitude and time must be finite.")));
    return {};
}

Result<void> checkRoute(const WorkoutRoute& route) {
    const RouteSample& sample = route.sample;
    if (!isUUIDString(sample.uuid) || !isUUIDString(sample.workoutUUID))
        return failure(errors::invalidArgument(QStringLiteral("A route needs its own UUID and its workout's.")));
    if (!std::isfinite(sample.start.secondsSince1970) || !std::isfinite(sample.end.secondsSince1970) || sample.end < sample.start)
        return failure(errors::invalidArgument(QStringLiteral("A route's start and end must be finite, the end not before the start.")));
    // An empty list of locations passes.
    for (const RouteLocation& location : route.locations)
        if (auto checked = checkLocation(location); !checked) return checked;
    return {};
}

}  // namespace healthstore
