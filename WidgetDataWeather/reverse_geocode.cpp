/*
 * Turns a reverse-geocoded address into the place record of the location source and wraps the
 * lookup as a callable for it. A fix and a locale go to the service under a time limit, and a
 * found placemark is mapped field by field. A service failure and a missing address both come out
 * as no place.
 */
#include "WidgetDataWeather/reverse_geocode.h"

#include "platform/location/nominatim_reverse.h"
#include "platform/location/placemark.h"

#include <QStringList>

#include <initializer_list>

namespace {

// The parts that are present, in order, separated by ", "; none when no part is present.
std::optional<QString> joinedPlaceParts(std::initializer_list<std::optional<QString>> parts) {
    // Skips missing parts, so no stray comma appears: "Lyon", none, "France" gives "Lyon, France".
    QStringList present;
    for (const std::optional<QString>& part : parts)
        if (part) present.append(*part);
    if (present.isEmpty()) return std::nullopt;
    return present.join(QStringLiteral(", "));
}

}  // namespace

LocationPlace geocoderPlace(const Placemark& placemark) {
    LocationPlace place;
    place.name = placemark.name;
    // With a county but no locality the city stays absent, since a whole region would be too
    // coarse.
    if (placemark.locality)
        place.city = placemark.locality;
    else if (!placemark.subAdministrativeArea)
        place.city = placemark.administrativeArea;
    // The region is added only beside a real locality; when it already serves as the city, it
    // would appear twice.
    place.cityWithContext =
        joinedPlaceParts({place.city, placemark.locality ? placemark.administrativeArea : std::nullopt, placemark.country})
            .value_or(QString());
    place.country = placemark.country;
    place.countryCode = placemark.isoCountryCode;
    place.address = joinedPlaceParts({placemark.subThoroughfare, placemark.thoroughfare, placemark.locality,
                                      placemark.administrativeArea, placemark.postalCode, placemark.country});
    place.timeZone = placemark.timeZone;
    place.region = placemark.administrativeArea;
    place.subregion = placemark.subAdministrativeArea;
    place.district = placemark.subLocality;
    place.street = placemark.thoroughfare;
    place.streetNumber = placemark.subThoroughfare;
    place.postalCode = placemark.postalCode;
    return place;
}

QCoro::Task<std::optional<LocationPlace>> reverseGeocode(const NominatimReverse& service, Location fix, QString locale,
                                                         CancellationToken token) {
    // A reference parameter is not kept alive across a suspension, so the coroutine holds its own
    // copy.
    const NominatimReverse held = service;
    const Result<std::optional<Placemark>> found =
        co_await held.lookUp(fix.latitude, fix.longitude, locale, reverseGeocodeLimit, token);
    if (!found || !*found) co_return std::nullopt;
    co_return geocoderPlace(**found);
}

LocationGeocode reverseGeocoder() { return reverseGeocoder(NominatimReverse()); }

LocationGeocode reverseGeocoder(const NominatimReverse& service) {
    return [service](Location fix, QString locale, CancellationToken token)
               -> QCoro::Task<Result<std::optional<LocationPlace>>> {
        // The capture belongs to the closure, which may be destroyed while the lookup is
        // suspended.
        const NominatimReverse held = service;
        co_return co_await reverseGeocode(held, std::move(fix), std::move(locale), std::move(token));
    };
}
