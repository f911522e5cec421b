// Place texts to coordinates and cached town names, with their cache entries; the default
// functions that ask OpenStreetMap's place search and reverse lookup.
#include "WidgetDataPhotos/source/photos_source.h"
#include "WidgetDataPhotos/source/place_services_lookup.h"

#include "WidgetDataKit/with_timeout.h"
#include "platform/foundation/text.h"
#include "platform/location/nominatim_reverse.h"
#include "platform/location/place_search.h"
#include "platform/location/place_services.h"

#include <QJsonObject>
#include <chrono>
#include <cmath>

namespace {

using namespace std::chrono_literals;

// Used twice: around whichever `locate` function was injected, and as the limit handed to the
// place search itself. Lists are resolved one after another, so two places that time out can hold
// up a load for about six seconds.
constexpr auto placeLookupLimit = 3s;
// Goes with the words "a couple of minutes" in the problem text of `answered`; change both
// together.
constexpr double failureKeptSeconds = 120;
// One day, for a search that worked but found no such place.
constexpr double unknownKeptSeconds = 86400;

Error unreadableEntry() { return Error(QStringLiteral("photosCacheEntry"), QStringLiteral("not a lookup")); }

// Clears `fine` on a wrong type but never sets it, so a caller can read several fields and check
// once at the end. A missing key is fine and gives none; an explicit JSON null counts as a wrong
// type.
std::optional<QString> optionalText(const QJsonObject& object, const QString& key, bool& fine) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined()) return std::nullopt;
    if (!value.isString()) fine = false;
    return value.toString();
}

// A stored lookup is answered while it holds a coordinate; without one only while young, and
// never when dated after now.
bool usable(const CacheEntry<PhotosSource::PlaceLookup>& entry, Instant now) {
    if (entry.value.coordinate) return true;
    if (entry.isFutureDated(now)) return false;
    // The limit itself is excluded: a failure aged 119 seconds is still answered from the cache,
    // at 120 seconds the service is asked again. An unknown place aged 7200 seconds is still
    // answered.
    return entry.age(now) < (entry.value.error ? failureKeptSeconds : unknownKeptSeconds);
}

// Turns the three possible lookups into a query: coordinate, failure, or neither, which means the
// place is unknown. The query must have a place, which lookUpPlace checks first. Problems are
// appended, so earlier ones stay.
PhotoQuery answered(PhotoQuery query, const PhotosSource::PlaceLookup& lookup) {
    const QString place = *query.place;
    if (lookup.coordinate) {
        query.near = lookup.coordinate;
    } else if (lookup.error) {
        query.problems.append(QStringLiteral("couldn't look up \u201C") + place + QStringLiteral("\u201D (") + *lookup.error +
                              QStringLiteral("). It's tried again in a couple of minutes."));
    } else {
        query.problems.append(QStringLiteral("OpenStreetMap knows no place called \u201C") + place +
                              QStringLiteral("\u201D. Try a fuller name (\u201CTbilisi, Georgia\u201D), or `near` with "
                                             "coordinates."));
    }
    return query;
}

}  // namespace

// Absent fields are left out, so an unknown place is stored as `{}` and reads back as a lookup
// with neither coordinate nor error.
QJsonObject PhotosSource::PlaceLookup::toJson() const {
    QJsonObject object;
    if (coordinate) object.insert(QStringLiteral("coordinate"), coordinate->toJson());
    if (error) object.insert(QStringLiteral("error"), *error);
    return object;
}

Result<PhotosSource::PlaceLookup> PhotosSource::PlaceLookup::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return failure(unreadableEntry());
    const QJsonObject object = value.toObject();
    PlaceLookup lookup;
    bool fine = true;
    if (const QJsonValue point = object.value(QStringLiteral("coordinate")); !point.isUndefined()) {
        lookup.coordinate = Coordinate::fromJson(point);
        // A coordinate that is present but can't be read spoils the whole entry; otherwise it
        // would pass for an unknown place.
        fine = lookup.coordinate.has_value();
    }
    lookup.error = optionalText(object, QStringLiteral("error"), fine);
    if (!fine) return failure(unreadableEntry());
    return lookup;
}

QJsonObject PhotosSource::TownLookup::toJson() const {
    QJsonObject object;
    if (name) object.insert(QStringLiteral("name"), *name);
    return object;
}

Result<PhotosSource::TownLookup> PhotosSource::TownLookup::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return failure(unreadableEntry());
    bool fine = true;
    TownLookup lookup{optionalText(value.toObject(), QStringLiteral("name"), fine)};
    if (!fine) return failure(unreadableEntry());
    return lookup;
}

QString PhotosSource::placeKey(const QString& place) {
    return QStringLiteral("photos-place-") + foldText(place);
}

// Nearby photos share one entry and so one request: 41.7151, 44.8271 becomes
// `photos-town-41.72,44.83`.
QString PhotosSource::townKey(const Coordinate& coordinate) {
    return QStringLiteral("photos-town-") + QString::asprintf("%.2f,%.2f", coordinate.lat, coordinate.lon);
}

// Answers from a usable cache entry, or asks `locate` and stores whatever came back. Failures
// don't surface as errors: they become a problem on this one query, so the other lists still load.
QCoro::Task<PhotoQuery> PhotosSource::lookUpPlace(PhotoQuery query, WidgetDataContext context,
                                                  CancellationToken token) const {
    if (!query.place) co_return query;
    const QString key = placeKey(*query.place);
    if (cache) {
        if (const auto stored = cache->entry<PlaceLookup>(key); stored && usable(*stored, context.now))
            co_return answered(std::move(query), stored->value);
    }
    PlaceLookup lookup;
    const Locate ask = locate;
    const QString place = *query.place;
    const QString locale = context.locale;
    const std::function<QCoro::Task<Result<std::optional<Coordinate>>>(CancellationToken)> operation =
        [ask, place, locale](CancellationToken limited) { return ask(place, locale, std::move(limited)); };
    const Result<std::optional<Coordinate>> found = co_await withTimeout(placeLookupLimit, operation, token);
    if (found) {
        lookup.coordinate = *found;
    } else {
        // A cancelled load writes nothing.
        if (token.isCancelled()) co_return query;
        // A timeout ends up here as well, and its message is shown to the page until the entry is
        // too old.
        lookup.error = found.error().message;
    }
    // Stored before answering, failures included, so another list in the same load that names the
    // same place finds the entry and needn't wait for a second request.
    if (cache) cache->setEntry(std::optional(CacheEntry<PlaceLookup>{context.now, std::nullopt, lookup}), key);
    co_return answered(std::move(query), lookup);
}

// There is no age check: a town name holds for as long as the cache keeps it. No cache, no entry
// and an entry without a name all give none.
std::optional<QString> PhotosSource::cachedTownName(const std::shared_ptr<const WidgetDataCache>& cache,
                                                    double latitude, double longitude) {
    if (!cache) return std::nullopt;
    const auto stored = cache->entry<TownLookup>(townKey(Coordinate{latitude, longitude}));
    if (!stored) return std::nullopt;
    return stored->value.name;
}

namespace {

// Parameters by value: the frames outlive the functions that start them.
QCoro::Task<Result<std::optional<PhotoQuery::Coordinate>>> searchPlace(QUrl base, QString place, QString locale,
                                                                       CancellationToken token) {
    const auto found =
        co_await PlaceSearch::firstPlace(base, place, locale, std::chrono::milliseconds(placeLookupLimit), token);
    if (!found) co_return failure(found.error());
    // Finding nothing is a success without a value, not a failure; that difference decides between
    // keeping the answer for a day and for two minutes.
    if (!*found) co_return std::optional<PhotoQuery::Coordinate>();
    co_return std::optional(PhotoQuery::Coordinate{(*found)->latitude, (*found)->longitude});
}

QCoro::Task<Result<std::optional<QString>>> townAt(QUrl base, PhotoQuery::Coordinate point, QString locale,
                                                   CancellationToken token) {
    // The town's key has two decimals: nothing finer leaves the computer.
    const double latitude = std::round(point.lat * 100) / 100;
    const double longitude = std::round(point.lon * 100) / 100;
    const NominatimReverse service(base);
    const auto found = co_await service.lookUp(latitude, longitude, locale, PhotosPlaceServices::townLimit, token);
    if (!found) co_return failure(found.error());
    if (!*found) co_return std::optional<QString>();
    const Placemark& placemark = **found;
    // Outside a town the administrative area stands in; if that is missing too, the answer has no
    // name.
    co_return placemark.locality ? placemark.locality : placemark.administrativeArea;
}

}  // namespace

namespace PhotosPlaceServices {

// The lambda only starts searchPlace and is no coroutine itself. Its captured `base` is copied
// into the coroutine's frame, so the lookup keeps working if the function object is destroyed
// while it waits.
PhotosSource::Locate searchAt(QUrl base) {
    return [base](QString place, QString locale, CancellationToken token) {
        return searchPlace(base, std::move(place), std::move(locale), std::move(token));
    };
}

// Built the same way as searchAt. Two limits apply to a lookup: `townLimit` inside townAt, and the
// `requestLimit` that PlaceNamer puts around the whole call.
PhotosSource::Name reverseAt(QUrl base) {
    return [base](PhotoQuery::Coordinate point, QString locale, CancellationToken token) {
        return townAt(base, point, std::move(locale), std::move(token));
    };
}

}  // namespace PhotosPlaceServices
