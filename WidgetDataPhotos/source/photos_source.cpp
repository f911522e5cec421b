/*
 * Produces the photo payload for one configuration. A load first turns special days and place
 * texts into filters the reader can apply, passes the lists to the injected `read` function, and
 * then chooses between the fresh payload and the one stored under the cache key. Town names come
 * from the cache during the load; coordinates reported as unnamed go to PlaceNamer afterwards, so
 * their names can only appear in a later load. Access questions go to the photo library, and an
 * answer that allows reading also registers that library with the change observer.
 */
#include "WidgetDataPhotos/source/photos_source.h"

#include "WidgetDataKit/special_day.h"
#include "WidgetDataPhotos/payload/photos_sample.h"
#include "WidgetDataPhotos/source/library_observer.h"
#include "WidgetDataPhotos/source/place_namer.h"
#include "platform/foundation/hashes.h"
#include "platform/photolibrary/library/photo_library.h"

#include <QJsonObject>

namespace PhotosError {

Error noImageDirectory() {
    return Error(QStringLiteral("noImageDirectory"), QStringLiteral("No directory for photo images was configured"));
}

}  // namespace PhotosError

PhotosSource::PhotosSource(QString key, std::optional<QUrl> folder, std::shared_ptr<const WidgetDataCache> cache_,
                           Configuration configuration_, Read read_, Locate locate_, Name name_, bool inExtension)
    : configuration(std::move(configuration_)),
      cache(std::move(cache_)),
      read(std::move(read_)),
      locate(std::move(locate_)),
      name(std::move(name_)),
      namesPlaces(!inExtension),
      key_(std::move(key)) {
    if (folder) {
        QUrl directory = *folder;
        // Resolving a relative name against a URL replaces its last segment unless the path ends
        // in a slash: `x.jpg` against `/a/Photos` gives `/a/x.jpg`, against `/a/Photos/` it gives
        // `/a/Photos/x.jpg`.
        if (!directory.path().endsWith(QLatin1Char('/'))) directory.setPath(directory.path() + QLatin1Char('/'));
        files = PhotoFiles{directory};
    }
}

QString PhotosSource::listsFingerprint(const QMap<QString, PhotoQuery>& lists) {
    QJsonObject encoded;
    for (auto it = lists.cbegin(); it != lists.cend(); ++it) encoded.insert(it.key(), it.value().toJson());
    return stableJSONKey(encoded);
}

QString PhotosSource::cacheKey() const {
    QString key = QStringLiteral("photos-") + key_;
    // List names and filters both count, so renaming a list also leads to a new cache entry.
    if (!configuration.lists.isEmpty()) key += QLatin1Char('-') + listsFingerprint(configuration.lists);
    return key;
}

WidgetDataAuthorization PhotosSource::authorizationOf(PhotoLibraryAccess access) {
    switch (access) {
    case PhotoLibraryAccess::notDetermined: return WidgetDataAuthorization::notDetermined;
    case PhotoLibraryAccess::restricted: return WidgetDataAuthorization::restricted;
    case PhotoLibraryAccess::authorized:
    case PhotoLibraryAccess::limited: return WidgetDataAuthorization::authorized;
    case PhotoLibraryAccess::denied: break;
    }
    return WidgetDataAuthorization::denied;
}

PhotoLibrary& PhotosSource::photoLibrary() const {
    return library ? *library : PhotoLibrary::shared();
}

QCoro::Task<WidgetDataAuthorization> PhotosSource::authorization() const {
    co_return authorizationOf(photoLibrary().access());
}

QCoro::Task<WidgetDataAuthorization> PhotosSource::requestAuthorization() const {
    PhotoLibrary& photos = photoLibrary();
    const PhotoLibraryAccess answer = co_await photos.requestAccess();
    if (canRead(answer)) LibraryObserver::shared().registerWith(photos);
    co_return authorizationOf(answer);
}

void PhotosSource::observeChanges(ContinuousClock::Duration minimumInterval,
                                  std::function<QCoro::Task<>()> handler) const {
    LibraryObserver::shared().observeChanges(minimumInterval, std::move(handler), photoLibrary());
}

PhotosData PhotosSource::sample(const WidgetDataContext& context) const {
    return samplePhotosData(context);
}

// `days` belongs to the caller and is shared by all lists of one load. Without a store it becomes
// an empty list, not none, so it counts as loaded. It is held by reference across a suspension, so
// the caller must await this before letting it go.
QCoro::Task<PhotoQuery> PhotosSource::resolving(PhotoQuery query, std::optional<QList<SpecialDay>>& days,
                                                WidgetDataContext context, CancellationToken token) const {
    if (query.specialDay) {
        // The store is read once per load, and only when a list names a special day.
        if (!days) days = specialDays ? specialDays->load() : QList<SpecialDay>{};
        query = query.resolvingSpecialDay(*days);
    }
    // A query that already has a problem spends no request on its place.
    if (query.place && query.problems.isEmpty()) query = co_await lookUpPlace(std::move(query), context, token);
    co_return query;
}

QCoro::Task<Result<PhotosData>> PhotosSource::loadPayload(WidgetDataContext context, CancellationToken token) const {
    if (!files) co_return failure(PhotosError::noImageDirectory());
    // Taken from the member configuration, not the resolved copy below, so the key stays put when
    // a special day or a place resolves differently.
    const QString key = cacheKey();

    Configuration working = configuration;
    std::optional<QList<SpecialDay>> days;
    for (PhotoQuery& query : working.lists) {
        query = co_await resolving(std::move(query), days, context, token);
        // lookUpPlace hands the query back unresolved when cancelled; without this check the
        // reader would get a place with no coordinate.
        if (token.isCancelled()) co_return failure(cancellationError());
    }
    // The lambda holds its own reference to the cache, as the reader may run on another thread.
    working.placeName = [cache = cache](const Coordinate& point) { return cachedTownName(cache, point.lat, point.lon); };

    Result<PhotosData> read_ = co_await read(context, working, *files, token);
    if (!read_) co_return failure(read_.error());
    PhotosData fresh = std::move(*read_);

    if (namesPlaces && !fresh.unnamed.isEmpty() && cache) {
        const QString locale = context.locale;
        PlaceNamer::shared().nameTowns(fresh.unnamed, cache,
                                       [name = name, locale](Coordinate point, CancellationToken nameToken) {
                                           return name(point, locale, std::move(nameToken));
                                       });
    }

    if (!cache) co_return fresh;
    // Only a library that could not be read is answered from the cache; an empty library that
    // was read is the user's current library and replaces what was stored.
    if (fresh.couldNotRead) {
        // A stored payload without photos is passed over, and the load goes on with the fresh one.
        if (auto stored = cache->entry<PhotosData>(key); stored && stored->value.count >= 1) {
            PhotosData cached = std::move(stored->value);
            // An `asOf` already in the payload wins; otherwise the page gets the time of storing,
            // in milliseconds.
            if (!cached.asOf) cached.asOf = stored->storedAt.millisecondsSince1970();
            co_return cached;
        }
    }
    cache->setEntry(std::optional(CacheEntry<PhotosData>{context.now, std::nullopt, fresh}), key);
    co_return fresh;
}
