// The editor's questions to the library: which photos one photo set picks, and the facets its
// filter counts run against. Neither asks the user for access.
#include "WidgetDataPhotos/source/photos_source.h"

#include "WidgetDataKit/special_day.h"
#include "WidgetDataPhotos/picking/photo_countries.h"
#include "WidgetDataPhotos/picking/photo_facets.h"
#include "WidgetDataPhotos/picking/photo_picking.h"
#include "WidgetDataPhotos/reading/photo_kit_reader.h"
#include "WidgetDataPhotos/reading/reading_pool.h"
#include "platform/photolibrary/library/photo_library.h"

#include <QCoroFuture>
#include <QDir>
#include <QHash>
#include <QtConcurrent>
#include <cmath>

// Named, not anonymous: coroutine frames hold these types.
namespace photomatches {

// A reader of the source's library and configuration whose rendition folder is the temporary
// directory; nothing is written there.
static PhotoKitReader readerOf(const PhotosSourceConfiguration& configuration, PhotoLibrary& library) {
    PhotoKitReader reader;
    reader.configuration = configuration;
    QString temporary = QDir::tempPath();
    if (!temporary.endsWith(QLatin1Char('/'))) temporary += QLatin1Char('/');
    reader.files = PhotoFiles{QUrl::fromLocalFile(temporary)};
    reader.library = &library;
    return reader;
}

// Hundredths of a degree, halves away from zero: latitude 1.234 and longitude -5.678 give "123,-568".
static QString countryMemoKey(double latitude, double longitude) {
    return QString::number(std::llround(latitude * 100)) + QLatin1Char(',') + QString::number(std::llround(longitude * 100));
}

static std::optional<PhotoFacets> gather(const PhotoKitReader& reader, const PhotoQuery& query,
                                         const WidgetDataContext& context) {
    const Result<PhotoKitReader::ListResult> list =
        reader.readList(query, QStringLiteral("facets"), context, context.now, PhotosSource::facetsCount);
    if (!list) return std::nullopt;
    const PhotoCountries& countries = PhotoCountries::shared();
    // Photos within the same hundredth of a degree share one lookup, found or not.
    QHash<QString, std::optional<QString>> memo;
    PhotoFacets facets;
    facets.matched = list->matched;
    facets.items.reserve(list->assets.size());
    for (const PhotoAsset& asset : list->assets) {
        PhotoFacets::Item item;
        item.id = asset.id;
        item.taken = asset.creationDate;
        if (asset.position) {
            item.latitude = asset.position->latitude;
            item.longitude = asset.position->longitude;
            const QString key = countryMemoKey(asset.position->latitude, asset.position->longitude);
            auto known = memo.constFind(key);
            if (known == memo.cend())
                known = memo.insert(key, countries.code(asset.position->latitude, asset.position->longitude));
            item.country = *known;
        }
        item.favorite = asset.favorite;
        item.width = asset.pixelWidth;
        item.height = asset.pixelHeight;
        item.edited = asset.edited;
        // Every system this runs on keeps ratings.
        if (asset.rating) item.rating = *asset.rating;
        facets.items.append(std::move(item));
    }
    return facets;
}

static PhotosSource::Matches picked(const PhotoKitReader& reader, const PhotoQuery& query, const QString& listName,
                                    qint64 count, const WidgetDataContext& context) {
    const Instant anchor = PhotoPicking::periodStart(context.now, reader.configuration.shuffleInterval);
    const Result<PhotoKitReader::ListResult> list = reader.readList(query, listName, context, anchor, count);
    PhotosSource::Matches matches;
    if (!list) return matches;
    for (const PhotoAsset& asset : list->assets) matches.ids.append(asset.id);
    matches.matched = list->matched;
    matches.problem = list->problem;
    return matches;
}

}  // namespace photomatches

using namespace photomatches;

QCoro::Task<PhotosSource::Matches> PhotosSource::matches(PhotoQuery query, QString listName, qint64 count,
                                                         WidgetDataContext context) const {
    PhotoLibrary& photos = photoLibrary();
    if (!canRead(photos.access())) co_return Matches();
    std::optional<QList<SpecialDay>> days;
    const PhotoQuery resolved = co_await resolving(std::move(query), days, context, {});
    const PhotoKitReader reader = readerOf(configuration, photos);
    // Jobs are named before they are awaited (library_read.cpp).
    const QFuture<Matches> picking = QtConcurrent::run(
        readingPool(), [reader, resolved, listName, count, context] { return picked(reader, resolved, listName, count, context); });
    co_return co_await picking;
}

QCoro::Task<std::optional<PhotoFacets>> PhotosSource::facets(PhotoQuery query, WidgetDataContext context) const {
    PhotoLibrary& photos = photoLibrary();
    if (!canRead(photos.access())) co_return std::nullopt;
    std::optional<QList<SpecialDay>> days;
    PhotoQuery resolved = co_await resolving(std::move(query), days, context, {});
    // The newest matching photos, whatever order the photo set shows them in.
    resolved.order = PhotoQuery::Order::newest;
    resolved.walk.reset();
    const PhotoKitReader reader = readerOf(configuration, photos);
    const QFuture<std::optional<PhotoFacets>> gathering =
        QtConcurrent::run(readingPool(), [reader, resolved, context] { return gather(reader, resolved, context); });
    co_return co_await gathering;
}
