/*
 * Turns one fix from a location provider into the location payload and adds a reverse-geocoded
 * place. A load takes the place from a fresh cache entry, else from a new lookup unless one failed
 * recently, else from an older entry. Cache entries are found by the source's cache name and hold
 * only for the tag of their coordinate cell and locale. A failed lookup costs the place but not
 * the coordinates. The coroutines copy what they need before waiting, because the source object
 * may be gone when they resume.
 */
#include "WidgetDataWeather/location_source.h"

#include "WidgetDataKit/any_data_source.h"
#include "WidgetDataKit/file_cache.h"
#include "WidgetDataKit/page_source_options.h"
#include "WidgetDataKit/schema.h"
#include "WidgetDataWeather/device_location.h"
#include "platform/foundation/continuous_clock.h"
#include "platform/foundation/logging.h"
#include "platform/foundation/numbers.h"

#include <mutex>

namespace {

// Zero is kept; a negative reading such as the -1 in the sample means that there is none.
std::optional<double> validReading(const std::optional<double>& value) {
    if (!value || !std::isfinite(*value) || *value < 0) return std::nullopt;
    return value;
}

const char* locationFlagText(bool value) { return value ? "true" : "false"; }

// Whether a cache entry was made for this cell and is younger than the limit (an entry dated in
// the future is not, unless `futureCounts`).
template <typename T>
bool locationEntryHolds(const std::optional<CacheEntry<T>>& entry, const QString& tag, Instant now, double limit,
                        bool futureCounts = false) {
    // An entry for another cell or locale is a miss, however young it is.
    if (!entry || entry->tag != tag) return false;
    const double age = entry->age(now);
    // An entry stamped ten minutes ahead has age -600 and would pass the limit test below, seeming
    // fresh until the clock caught up. With futureCounts it is accepted for that same reason.
    if (age < 0 && !futureCounts) return false;
    return age < limit;
}

// The source's log lines, outside the load's coroutine frame.
void logNotRetrying(const QString& name, const QString& reason) {
    qCInfo(lcLocation, "%s: no address, not retrying: %s", qUtf8Printable(name), qUtf8Printable(reason));
}

void logAddressFound(const QString& name, double seconds, bool hasCity) {
    qCInfo(lcLocation, "%s: address in %.3f seconds: city %s", qUtf8Printable(name), seconds, locationFlagText(hasCity));
}

void logAddressFailed(const QString& name, double seconds, const QString& reason) {
    qCWarning(lcLocation, "%s: address failed after %.3f seconds: %s", qUtf8Printable(name), seconds,
              qUtf8Printable(reason));
}

void logPlaceOutcome(const QString& name, bool hasPlace, bool hasCity) {
    qCInfo(lcLocation, "%s: place %s, city %s", qUtf8Printable(name), locationFlagText(hasPlace),
           locationFlagText(hasCity));
}

}  // namespace

// The device's own position has no configured name, so its place comes from the lookup alone.
LocationSource LocationSource::application(LocationGeocode geocode) {
    return LocationSource(QStringLiteral("location"), DeviceLocation::shared(), FileCache::sharedForContainer(),
                          QStringLiteral("location"), std::nullopt, std::move(geocode));
}

// The place's cacheName selects the cache entries; two places with the same one would overwrite
// each other's.
LocationSource LocationSource::fixedPlace(const FixedPlaceSource& place, LocationGeocode geocode) {
    return LocationSource(place.key, std::make_shared<FixedLocation>(place.latitude, place.longitude),
                          FileCache::sharedForContainer(), place.cacheName, place.placeName, std::move(geocode));
}

void installLocationSourceOptions() {
    static std::once_flag once;
    std::call_once(once, [] {
        PageSourceOptions options;
        options.fixedPlace = [](const FixedPlaceSource& place) -> AnyWidgetDataSource {
            return makeDataSource<LocationSource>(LocationSource::fixedPlace(place));
        };
        // Options registered earlier for this source stay in force; these are only the default.
        if (!pageSourceOptions(QStringLiteral("location"))) setPageSourceOptions(QStringLiteral("location"), options);
    });
}

// The fallback for cacheName_ reads the member key_, since the parameter has been moved from by
// then. Members are initialized in declaration order, so key_ has to stay declared before
// cacheName_.
LocationSource::LocationSource(QString key, std::shared_ptr<LocationProvider> location,
                               std::shared_ptr<const WidgetDataCache> cache, std::optional<QString> cacheName,
                               std::optional<QString> placeName, LocationGeocode geocode)
    : key_(std::move(key)),
      location_(std::move(location)),
      cache_(std::move(cache)),
      cacheName_(cacheName.value_or(key_)),
      placeName_(std::move(placeName)),
      geocode_(std::move(geocode)) {}

QString LocationSource::placeKey() const { return QStringLiteral("place-v3-") + cacheName_; }

// A key of its own, so that recording a failure does not overwrite the older place that
// loadPayload may still fall back on. The cache name "location" gives "place-v3-location" and
// "place-v3-location-failure".
QString LocationSource::failureKey() const { return placeKey() + QStringLiteral("-failure"); }

// Latitude 41.7151, longitude 44.8271 and locale "en-US" give "41.715,44.827,en_US". The dash is
// replaced so that both spellings of a locale share an entry, and asprintf writes a decimal point
// whatever the system's locale.
QString LocationSource::cellTag(const Location& fix, const QString& locale) {
    QString identifier = locale;
    identifier.replace(QLatin1Char('-'), QLatin1Char('_'));
    return QString::asprintf("%.3f,%.3f,", fix.latitude, fix.longitude) + identifier;
}

LocationData LocationSource::payload(const Location& fix, const std::optional<QString>& accuracy,
                                     const std::optional<LocationPlace>& place) {
    LocationData data;
    // Without a timestamp asOf stays 0 here; loadPayload then fills in the time of the load.
    if (fix.timestamp) data.asOf = fix.timestamp->millisecondsSince1970();
    data.latitude = fix.latitude;
    data.longitude = fix.longitude;
    data.horizontalAccuracy = validReading(fix.horizontalAccuracy);
    // An altitude counts only with a valid vertical accuracy; otherwise all three vertical fields
    // stay absent.
    if (const auto vertical = validReading(fix.verticalAccuracy)) {
        data.verticalAccuracy = vertical;
        data.altitude = fix.altitude;
        // The position source reports one altitude; it stands for both.
        data.ellipsoidalAltitude = fix.altitude;
    }
    data.speed = validReading(fix.speed);
    data.course = validReading(fix.course);
    data.courseAccuracy = validReading(fix.courseAccuracy);
    data.accuracyAuthorization = accuracy;
    data.place = place;
    return data;
}

WidgetDataDescriptor LocationSource::descriptor() const {
    // Built once and copied out on each call. The reuse and retry times in the texts are written
    // by hand, so they have to change together with freshPlaceAge and failureAge.
    static const WidgetDataDescriptor descriptor(
        QStringLiteral("Location"),
        QStringLiteral("Coordinates, accuracy, altitude, motion and an OpenStreetMap reverse-geocoded city, country and "
                       "address."),
        LocationData::schema(), std::nullopt, {},
        {QStringLiteral("Location permission: the user grants it on the app's data-access page, and GeoClue provides "
                        "the position on this computer. The widget extension uses the app's permission.")},
        {QStringLiteral("Only GeoClue (through Qt Positioning) and OpenStreetMap's Nominatim are used. Place names need "
                        "Nominatim's network service; coordinates remain available if it fails."),
         QStringLiteral("Measurements may be absent or approximate. Check horizontalAccuracy, verticalAccuracy and "
                        "asOf; course is direction of travel, not compass heading."),
         QStringLiteral("Nominatim supplies structured city, street, postal and administrative components, and the "
                        "formatted address is joined from them; missing components stay absent."),
         QStringLiteral("Address results are reused for one hour within the same rounded 0.001-degree location cell "
                        "and locale. A failed geocode retries after five minutes.")});
    return descriptor;
}

// Goes through the same payload() as a real load, so the sample follows the same rules for absent
// readings, but it touches neither provider nor cache.
LocationData LocationSource::sample(const WidgetDataContext& context) const {
    Location fix;
    fix.latitude = 41.7151;
    fix.longitude = 44.8271;
    fix.altitude = 450;
    fix.horizontalAccuracy = 25;
    fix.verticalAccuracy = 10;
    // Invalid on purpose: validReading drops both, and the sample shows a device with no course or
    // speed.
    fix.course = -1;
    fix.speed = -1;
    fix.timestamp = context.now;
    LocationPlace place;
    place.name = QStringLiteral("Tbilisi");
    place.city = QStringLiteral("Tbilisi");
    place.cityWithContext = QStringLiteral("Tbilisi, Georgia");
    place.address = QStringLiteral("Tbilisi, Georgia");
    place.country = QStringLiteral("Georgia");
    place.countryCode = QStringLiteral("GE");
    place.timeZone = QStringLiteral("Asia/Tbilisi");
    LocationData data = payload(fix, QStringLiteral("full"), place);
    data.simulated = false;
    data.accessory = false;
    return data;
}

QCoro::Task<WidgetDataAuthorization> LocationSource::authorization() const {
    // The local copy keeps the provider alive while its answer is awaited.
    const std::shared_ptr<LocationProvider> location = location_;
    co_return co_await location->authorization();
}

QCoro::Task<WidgetDataAuthorization> LocationSource::requestAuthorization() const {
    const std::shared_ptr<LocationProvider> location = location_;
    co_return co_await location->requestAuthorization();
}

// Reduces a payload to what matters when two loads are compared: the cell, the place and the
// remaining flags. Measurements and time vary from fix to fix even when the device lies still.
LocationData LocationSource::comparable(const LocationData& payload) const {
    LocationData steady = payload;
    steady.asOf = 0;
    // 41.7151 becomes 41715.1, then 41715, then 41.715, so movement within a cell leaves the value
    // unchanged.
    steady.latitude = roundHalfAway(payload.latitude * 1000) / 1000;
    steady.longitude = roundHalfAway(payload.longitude * 1000) / 1000;
    steady.horizontalAccuracy.reset();
    steady.altitude.reset();
    steady.ellipsoidalAltitude.reset();
    steady.verticalAccuracy.reset();
    steady.speed.reset();
    steady.speedAccuracy.reset();
    steady.course.reset();
    steady.courseAccuracy.reset();
    return steady;
}

QCoro::Task<Result<LocationData>> LocationSource::loadPayload(WidgetDataContext context, CancellationToken token) const {
    // Copies: the source may be gone before the load ends.
    const std::shared_ptr<LocationProvider> location = location_;
    const std::shared_ptr<const WidgetDataCache> cache = cache_;
    const QString name = cacheName_;
    const std::optional<QString> placeName = placeName_;
    const LocationGeocode geocode = geocode_;
    const QString placeKey = this->placeKey();
    const QString failureKey = this->failureKey();

    Result<Location> found = co_await location->currentLocation(token);
    // The provider's error goes on unchanged, so a cancellation stays distinct from a missing
    // permission.
    if (!found) co_return failure(found.error());
    const Location fix = *found;
    // Checked before the tag is made, so an impossible coordinate reaches neither the cache nor
    // the lookup.
    if (!hasValidCoordinate(fix)) co_return failure(LocationError::unavailable());
    const QString tag = cellTag(fix, context.locale);

    std::optional<CacheEntry<LocationPlace>> placeEntry;
    // The entry is kept beyond the freshness test because the fallback after the lookup reads it
    // again. Without a cache each load asks for the address anew.
    if (cache) placeEntry = cache->entry<LocationPlace>(placeKey);
    std::optional<LocationPlace> place;
    if (locationEntryHolds(placeEntry, tag, context.now, freshPlaceAge)) place = placeEntry->value;

    if (!place) {
        std::optional<CacheEntry<QString>> failureEntry;
        if (cache) failureEntry = cache->entry<QString>(failureKey);
        // A recent failure blocks the lookup only for its own cell and locale; a move to another
        // cell asks at once.
        if (locationEntryHolds(failureEntry, tag, context.now, failureAge)) {
            logNotRetrying(name, failureEntry->value);
        } else {
            const ContinuousClock::Duration started = ContinuousClock::now();
            const Result<std::optional<LocationPlace>> looked = co_await geocode(fix, context.locale, token);
            // A stopped draw leaves the cache as it was.
            if (token.isCancelled()) co_return failure(cancellationError());
            const double elapsed = durationSeconds(ContinuousClock::now() - started);
            // There are three outcomes: a place, a successful answer without an address, and an
            // error. The last two are both stored as failures, so a spot without an address is not
            // asked for again on each draw. The stored text is the reason logged while the retry
            // is held back.
            if (looked) {
                place = *looked;
                logAddressFound(name, elapsed, place && place->city);
                if (cache) {
                    if (place)
                        cache->setEntry<LocationPlace>(CacheEntry<LocationPlace>{context.now, tag, *place}, placeKey);
                    else
                        cache->setEntry<QString>(CacheEntry<QString>{context.now, tag, QStringLiteral("No address")},
                                                 failureKey);
                }
            } else {
                logAddressFailed(name, elapsed, looked.error().description());
                if (cache)
                    cache->setEntry<QString>(CacheEntry<QString>{context.now, tag, QStringLiteral("Unavailable")},
                                             failureKey);
            }
        }
    }

    // A place up to a day old rather than none (one dated in the future included).
    if (!place && locationEntryHolds(placeEntry, tag, context.now, stalePlaceAge, true)) place = placeEntry->value;
    // The configured name replaces name and city but keeps the looked-up country, address and the
    // rest; with no place at all it makes one that holds just the name. This happens after the
    // cache writes, so the entry keeps the geocoder's own words.
    if (placeName && !placeName->isEmpty()) {
        LocationPlace named = place.value_or(LocationPlace());
        named.name = *placeName;
        named.city = *placeName;
        place = named;
    }
    logPlaceOutcome(name, place.has_value(), place && place->city);

    const std::optional<QString> accuracy = co_await location->accuracy();
    LocationData data = payload(fix, accuracy, place);
    // Otherwise asOf would stay 0 and the page would show a fix from 1970.
    if (!fix.timestamp) data.asOf = context.now.millisecondsSince1970();
    co_return data;
}
