// The whole read of one photos load: the lists from the library on a worker thread, their
// photos round robin within the time budget, the payload and the clean-up of files it does not
// name.
#include "WidgetDataPhotos/reading/photo_kit_reader.h"

#include "WidgetDataPhotos/query/date_predicates.h"
#include "WidgetDataPhotos/reading/reading_pool.h"
#include "platform/foundation/text.h"
#include "platform/photolibrary/library/photo_library.h"

#include <QCoroFuture>
#include <QtConcurrent>
#include <algorithm>

// Named, not anonymous: coroutine frames hold these types.
namespace photoread {

// What the library gave one read, before any photo is made.
struct Fetched {
    // The size of the whole library under the configuration's screenshots rule, whatever lists are
    // asked for.
    qint64 count = 0;
    QString access;
    // recent, random, favourites, on this day; empty with named lists.
    QList<QList<PhotoAsset>> defaults;
    // By name in code-point order.
    QList<std::pair<QString, PhotoKitReader::ListResult>> named;
    // Set when the library could not be read; the lists are then empty.
    std::optional<Error> error;
};

// Keeps the order of the positions and leaves out those without a record.
static QList<PhotoAsset> assetsAt(const PhotoFetchResult& result, const QList<qint64>& positions) {
    QList<PhotoAsset> assets;
    for (qint64 position : positions)
        if (std::optional<PhotoAsset> asset = result.asset(position)) assets.append(std::move(*asset));
    return assets;
}

// Runs every library query of a read in one go, on the worker thread. The first library error ends
// it and the lists gathered so far are dropped, while a list's own problem text is kept in that
// list's result.
static Result<Fetched> fetchAll(const PhotoKitReader& reader, const WidgetDataContext& context, Instant shuffledAt) {
    Fetched fetched;
    PhotoLibrary& library = reader.photoLibrary();
    const Result<PhotoFetchResult> whole = library.fetch(reader.fetchOptions({}, false, false));
    if (!whole) return failure(whole.error());
    fetched.count = whole->count();
    const PhotosSourceConfiguration& configuration = reader.configuration;

    // The sorted order also decides who goes first in the round robin of read: at each turn an
    // earlier name gets its photo before a later one.
    QStringList names = configuration.lists.keys();
    std::sort(names.begin(), names.end(), codePointLess);
    for (const QString& name : names) {
        Result<PhotoKitReader::ListResult> list = reader.readList(configuration.lists.value(name), name, context, shuffledAt);
        if (!list) return failure(list.error());
        fetched.named.append({name, std::move(*list)});
    }
    // Named lists replace the four default ones, so defaults stays empty and must not be indexed
    // after this return.
    if (!names.isEmpty()) return fetched;

    const qint64 limit = configuration.limit;
    // Limited by the ids actually present: with a limit of 12 and 5 ids, positions 0 to 4 are
    // taken.
    const qint64 shown = std::min<qint64>(whole->ids().size(), limit);
    QList<qint64> first;
    for (qint64 i = 0; i < shown; ++i) first.append(i);
    // The four appends from here on must keep their order, because read takes the lists out by
    // index 0 to 3.
    fetched.defaults.append(assetsAt(*whole, first));
    // The seed is made from a list name and the start of the shuffle period, not from the current
    // moment, so that reloads within a period need not reshuffle. Favourites use their own name
    // and so their own seed.
    fetched.defaults.append(assetsAt(
        *whole, PhotoPicking::randomIndices(limit, whole->ids().size(), PhotoPicking::seed(QStringLiteral("random"), shuffledAt))));
    const Result<PhotoFetchResult> favorites = reader.favorites();
    if (!favorites) return failure(favorites.error());
    fetched.defaults.append(assetsAt(*favorites, PhotoPicking::randomIndices(limit, favorites->ids().size(),
                                                                             PhotoPicking::seed(QStringLiteral("favorites"), shuffledAt))));
    Result<QList<PhotoAsset>> onThisDay = reader.onThisDay(context);
    if (!onThisDay) return failure(onThisDay.error());
    fetched.defaults.append(std::move(*onThisDay));
    return fetched;
}

// Turns a failure into a Fetched carrying the error, so the job hands back one plain type and the
// access level survives a failed read.
static Fetched fetchLists(const PhotoKitReader& reader, const WidgetDataContext& context, Instant shuffledAt) {
    const QString access = reader.photoLibrary().access() == PhotoLibraryAccess::limited ? QStringLiteral("limited")
                                                                                          : QStringLiteral("full");
    Result<Fetched> fetched = fetchAll(reader, context, shuffledAt);
    if (!fetched) {
        Fetched unread;
        unread.error = fetched.error();
        unread.access = access;
        return unread;
    }
    fetched->access = access;
    return std::move(*fetched);
}

}  // namespace photoread

using namespace photoread;

PhotoLibrary& PhotoKitReader::photoLibrary() const { return library ? *library : PhotoLibrary::shared(); }

// A library without a favourites album gives an empty result, which fetchAll treats like an album
// with no pictures.
Result<PhotoFetchResult> PhotoKitReader::favorites() const {
    const QList<PhotoSmartAlbumEntry> albums = PhotoLibrary::smartAlbums();
    if (std::none_of(albums.cbegin(), albums.cend(),
                     [](const PhotoSmartAlbumEntry& album) { return album.kind == PhotoSmartAlbum::favorites; }))
        return PhotoFetchResult();
    PhotoFetchOptions options = fetchOptions({}, false, false);
    options.source = PhotoFetchOptions::SmartAlbum{PhotoSmartAlbum::favorites};
    return photoLibrary().fetch(options);
}

// Fetches the windows of this day over the configured years, then lets byYear choose from pairs of
// year and position, up to the limit.
Result<QList<PhotoAsset>> PhotoKitReader::onThisDay(const WidgetDataContext& context) const {
    PhotoDateWindows windows;
    windows.groups.append(onThisDayWindows(context, configuration.onThisDayYears));
    const Result<PhotoFetchResult> fetched = photoLibrary().fetch(fetchOptions(windows, false, false));
    if (!fetched) return failure(fetched.error());
    QList<std::pair<int, qint64>> dated;
    // A picture whose date yields no year can't be placed and is left out.
    for (qsizetype i = 0; i < fetched->ids().size(); ++i)
        if (const std::optional<int> year = context.calendar.components(fetched->creationDate(i)).year)
            dated.append({*year, i});
    return assetsAt(*fetched, PhotoPicking::byYear(dated, configuration.limit));
}

// Keeps the list's order and skips pictures no photo was made for. A picture in two lists gets the
// same Photo in both.
QList<Photo> PhotoKitReader::photos(const QList<PhotoAsset>& assets, const QHash<QString, Photo>& made) {
    QList<Photo> photos;
    for (const PhotoAsset& asset : assets)
        if (const auto found = made.constFind(asset.id); found != made.cend()) photos.append(*found);
    return photos;
}

// The members are used again after the awaits, so this object must outlive the task;
// libraryReadOver sees to that by holding it in its own frame. The context and token come by value
// because the coroutine outlasts the call.
QCoro::Task<Result<PhotosData>> PhotoKitReader::read(WidgetDataContext context, CancellationToken token) const {
    // Taken before the lists are fetched, so library time counts against the budget: with 10
    // seconds allowed and 4 spent fetching, 6 are left for photos.
    const ContinuousClock::Duration start = now();
    const Instant shuffledAt = PhotoPicking::periodStart(context.now, configuration.shuffleInterval);
    PhotoLibrary& library = photoLibrary();
    PhotoKitReader reader = *this;
    // The copy has its library settled here, and the worker job captures that copy, not this
    // object.
    reader.library = &library;
    // Jobs are named before they are awaited: a temporary with captures inside a co_await
    // expression is destroyed twice by this compiler.
    const QFuture<Fetched> fetching =
        QtConcurrent::run(readingPool(), [reader, context, shuffledAt] { return fetchLists(reader, context, shuffledAt); });
    const Fetched fetched = co_await fetching;
    // The fetching job does not get the token, so a cancellation during it is only noticed once it
    // has finished.
    if (token.isCancelled()) co_return failure(cancellationError());

    PhotosData payload;
    payload.shuffledAt = shuffledAt.millisecondsSince1970();
    const bool named = !configuration.lists.isEmpty();
    payload.access = fetched.access;
    if (fetched.error) {
        // Nothing may be cleaned up after a read that saw nothing.
        payload.couldNotRead = true;
        // The default lists are set to empty ones, not left untouched, but only when the
        // configuration asks for the defaults.
        if (!named) payload.recent = payload.random = payload.favorites = payload.onThisDay = QList<Photo>();
        co_return payload;
    }
    payload.count = fetched.count;

    QList<QList<PhotoAsset>> lists = fetched.defaults;
    for (const auto& [name, list] : fetched.named) lists.append(list.assets);
    const ContinuousClock::Duration deadline = start + configuration.imageBudget;
    QHash<QString, Photo> made;
    qsizetype longest = 0;
    for (const QList<PhotoAsset>& list : lists) longest = std::max(longest, list.size());
    // Round robin: the first photos of every list before the second ones, so a spent budget
    // shortens every list rather than emptying the last ones.
    for (qsizetype i = 0; i < longest; ++i) {
        for (const QList<PhotoAsset>& list : lists) {
            // A picture shared by lists is made once: for lists a, b and a, c the order is a, b,
            // c. A picture that could not be made is not recorded, so another list naming it tries
            // again.
            if (i >= list.size() || made.contains(list[i].id)) continue;
            if (token.isCancelled()) co_return failure(cancellationError());
            QCoro::Task<std::optional<Made>> making = reader.photo(list[i], deadline, token);
            const std::optional<Made> photo = co_await std::move(making);
            if (!photo) continue;
            made.insert(list[i].id, photo->photo);
            if (photo->unnamed) payload.unnamed.append(*photo->unnamed);
        }
    }
    // A cancellation during the last photo escapes the check inside the loop. Without this one a
    // shortened payload would be returned and files cleaned up against it.
    if (token.isCancelled()) co_return failure(cancellationError());

    if (!named) {
        payload.recent = photos(fetched.defaults[0], made);
        payload.random = photos(fetched.defaults[1], made);
        payload.favorites = photos(fetched.defaults[2], made);
        payload.onThisDay = photos(fetched.defaults[3], made);
    }
    // The matched count, problem and start are passed on as readList gave them; only the assets
    // are exchanged for their photos.
    for (const auto& [name, list] : fetched.named)
        payload.lists.insert(name, PhotoList{photos(list.assets, made), list.matched, list.problem, list.start});

    QSet<QString> keep;
    // The names must equal those removeStale reads from the folder. QUrl's fileName() decodes
    // percent escapes, so a letter written as an escape in the URL compares equal to the one on
    // disk.
    for (const Photo& photo : payload.allPhotos())
        for (const QString& text : {photo.url, photo.thumbnail})
            if (const QUrl url(text, QUrl::StrictMode); url.isValid() && !url.fileName().isEmpty()) keep.insert(url.fileName());
    const QFuture<void> cleanUp =
        QtConcurrent::run(readingPool(), [files = files, keep] { files.removeStale(keep, PhotoFiles::staleSeconds); });
    // Waiting here means the payload is handed over only after the clean-up has ended.
    co_await cleanUp;
    co_return payload;
}

// The null library stands for the shared one, which photoLibrary() puts in its place.
QCoro::Task<Result<PhotosData>> PhotoKitReader::libraryRead(WidgetDataContext context, PhotosSourceConfiguration configuration,
                                                            PhotoFiles files, CancellationToken token) {
    return libraryReadOver(nullptr, std::move(context), std::move(configuration), std::move(files), std::move(token));
}

// The reader lives in this coroutine's frame while its read is awaited. Returning the inner task
// directly would destroy the reader while that task still used it. A library passed in is held by
// pointer and must last until the task ends.
QCoro::Task<Result<PhotosData>> PhotoKitReader::libraryReadOver(PhotoLibrary* library, WidgetDataContext context,
                                                                PhotosSourceConfiguration configuration, PhotoFiles files,
                                                                CancellationToken token) {
    PhotoKitReader reader;
    reader.configuration = std::move(configuration);
    reader.files = std::move(files);
    reader.library = library;
    QCoro::Task<Result<PhotosData>> reading = reader.read(std::move(context), std::move(token));
    co_return co_await std::move(reading);
}
