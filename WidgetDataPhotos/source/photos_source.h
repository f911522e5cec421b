// The photos source ("photos"): its key, configuration, rendition folder, data cache, the
// functions that read the library and look places up, whether town names are looked up in the
// background and where special days come from; its load with the cache of the last payload,
// its access, its descriptor and its one error.
#pragma once

#include "WidgetDataKit/special_day_store.h"
#include "WidgetDataKit/widget_data_cache.h"
#include "WidgetDataKit/widget_data_source.h"
#include "WidgetDataPhotos/payload/photos_data.h"
#include "WidgetDataPhotos/reading/photo_files.h"
#include "WidgetDataPhotos/reading/photos_configuration.h"
#include "platform/photolibrary/model/photo_library_access.h"

#include <QMap>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class PhotoLibrary;
struct PhotoFacets;
struct SpecialDay;

namespace PhotosError {
// "No directory for photo images was configured"
Error noImageDirectory();
}  // namespace PhotosError

struct PhotosSource final : WidgetDataSource<PhotosData> {
    using Configuration = PhotosSourceConfiguration;
    using Coordinate = PhotoQuery::Coordinate;
    // The reader of one load; callable from any thread.
    using Read = std::function<QCoro::Task<Result<PhotosData>>(WidgetDataContext, Configuration, PhotoFiles,
                                                               CancellationToken)>;
    // A place text, in the language of the locale, to a coordinate, or none.
    using Locate =
        std::function<QCoro::Task<Result<std::optional<Coordinate>>>(QString place, QString locale, CancellationToken)>;
    // The town at a coordinate, in the language of the locale, or none.
    using Name =
        std::function<QCoro::Task<Result<std::optional<QString>>>(Coordinate, QString locale, CancellationToken)>;

    // A place text looked up: its coordinate, or none with the failure's description when the
    // lookup failed.
    struct PlaceLookup {
        std::optional<Coordinate> coordinate;
        std::optional<QString> error;
        QJsonObject toJson() const;
        static Result<PlaceLookup> fromJson(const QJsonValue& value);
        friend bool operator==(const PlaceLookup&, const PlaceLookup&) = default;
    };
    // A coordinate named: the town, or none when the service has no name for it.
    struct TownLookup {
        std::optional<QString> name;
        QJsonObject toJson() const;
        static Result<TownLookup> fromJson(const QJsonValue& value);
        friend bool operator==(const TownLookup&, const TownLookup&) = default;
    };

    // The photos of the library that one photo set picks, for the editor.
    struct Matches {
        QStringList ids;
        qint64 matched = 0;
        std::optional<QString> problem;
        friend bool operator==(const Matches&, const Matches&) = default;
    };

    static constexpr auto changeNotification = "WidgetDataPhotosDidChange";
    // What the facets gather at most.
    static constexpr qint64 facetsCount = 20000;

    Configuration configuration;
    // None: every load fails with PhotosError::noImageDirectory.
    std::optional<PhotoFiles> files;
    // None: nothing is cached.
    std::shared_ptr<const WidgetDataCache> cache;
    Read read;
    Locate locate;
    Name name;
    bool namesPlaces = true;
    std::optional<SpecialDayStore> specialDays;
    // The library whose access is reported and asked for; none: the application's.
    PhotoLibrary* library = nullptr;

    // `folder` is a folder's file URL, or none. Town names are looked up in the background
    // unless the source runs inside a widget extension, which this program never is.
    PhotosSource(QString key, std::optional<QUrl> folder, std::shared_ptr<const WidgetDataCache> cache,
                 Configuration configuration, Read read, Locate locate, Name name, bool inExtension = false);

    // FNV-1a base 36 of the lists' JSON form with sorted keys.
    static QString listsFingerprint(const QMap<QString, PhotoQuery>& lists);
    // "photos-" + key, and "-" + the lists' fingerprint when there are lists.
    QString cacheKey() const;
    // Limited access counts as authorized; a state this code does not know as denied.
    static WidgetDataAuthorization authorizationOf(PhotoLibraryAccess access);

    // "photos-place-" + the folded place text; "photos-town-%.2f,%.2f".
    static QString placeKey(const QString& place);
    static QString townKey(const Coordinate& coordinate);
    // The query with `near` set from its `place`, or with one problem; unchanged without a place.
    QCoro::Task<PhotoQuery> lookUpPlace(PhotoQuery query, WidgetDataContext context, CancellationToken token = {}) const;
    // The town name cached for the coordinate; never asks the service.
    static std::optional<QString> cachedTownName(const std::shared_ptr<const WidgetDataCache>& cache, double latitude,
                                                 double longitude);

    // The ids the query picks (at most `count`, the list name seeding random orders) and how many
    // photos match; empty without read access, which is never asked for here.
    QCoro::Task<Matches> matches(PhotoQuery query, QString listName, qint64 count, WidgetDataContext context) const;
    // Up to 20 000 of the newest photos that match the query, described for counting; none without
    // read access (never asked for here) or when the library cannot be read.
    QCoro::Task<std::optional<PhotoFacets>> facets(PhotoQuery query, WidgetDataContext context) const;

    // Runs the handler on a library change (at most one per interval), then posts the notification.
    void observeChanges(ContinuousClock::Duration minimumInterval, std::function<QCoro::Task<>()> handler) const;

    QString key() const override { return key_; }
    WidgetDataDescriptor descriptor() const override;
    PhotosData sample(const WidgetDataContext& context) const override;
    QCoro::Task<WidgetDataAuthorization> authorization() const override;
    QCoro::Task<WidgetDataAuthorization> requestAuthorization() const override;
    QStringList changeNotifications() const override { return {QString::fromLatin1(changeNotification)}; }

protected:
    QCoro::Task<Result<PhotosData>> loadPayload(WidgetDataContext context, CancellationToken token) const override;

private:
    PhotoLibrary& photoLibrary() const;
    // The query with its special day resolved (the days loaded into `days` on first need) and its
    // place looked up when it has no problems.
    QCoro::Task<PhotoQuery> resolving(PhotoQuery query, std::optional<QList<SpecialDay>>& days,
                                      WidgetDataContext context, CancellationToken token) const;

    QString key_;
};

template <>
struct CacheValueCoding<PhotosSource::PlaceLookup> : RecordCacheValueCoding<PhotosSource::PlaceLookup> {};
template <>
struct CacheValueCoding<PhotosSource::TownLookup> : RecordCacheValueCoding<PhotosSource::TownLookup> {};
