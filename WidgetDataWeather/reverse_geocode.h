// The standard place lookup of the location source: the address at a fix from the reverse
// lookup service, in the draw's language, within 4 seconds. It never fails: every failure of the
// service is no place, which the location source remembers for its retry rule.
#pragma once

#include "WidgetDataWeather/location_data.h"
#include "platform/foundation/cancellation.h"
#include "platform/foundation/result.h"
#include "platform/location/location.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

struct Placemark;
class NominatimReverse;

// The place lookup a location source uses: a fix and a locale (BCP 47 tag) in, a place, no place
// or a failure out.
using LocationGeocode =
    std::function<QCoro::Task<Result<std::optional<LocationPlace>>>(Location, QString, CancellationToken)>;

inline constexpr std::chrono::seconds reverseGeocodeLimit{4};

// The place fields from one structured address.
LocationPlace geocoderPlace(const Placemark& placemark);

// The lookup at the service; `reverseGeocoder()` asks the service at its build-constant address.
QCoro::Task<std::optional<LocationPlace>> reverseGeocode(const NominatimReverse& service, Location fix, QString locale,
                                                         CancellationToken token = {});
LocationGeocode reverseGeocoder();
LocationGeocode reverseGeocoder(const NominatimReverse& service);
