// The reader of one photos load: the configuration and the rendition folder, and the library
// they read. Its operations: albums and smart albums by title, the fetch options and date
// windows, the asset filter, the candidate fetch of one photo list, the renditions of one
// picture and the whole read that makes the payload. The library work is synchronous and runs
// on a worker thread; the read awaits it, so the calling thread never waits on the library.
#pragma once

#include "WidgetDataKit/widget_data_context.h"
#include "WidgetDataPhotos/payload/photos_data.h"
#include "WidgetDataPhotos/picking/photo_picking.h"
#include "WidgetDataPhotos/reading/photo_files.h"
#include "WidgetDataPhotos/reading/photos_configuration.h"
#include "platform/foundation/cancellation.h"
#include "platform/foundation/continuous_clock.h"
#include "platform/foundation/result.h"
#include "platform/photolibrary/index/photo_index.h"
#include "platform/photolibrary/library/photo_fetch_result.h"
#include "platform/photolibrary/model/photo_asset.h"
#include "platform/photolibrary/model/photo_fetch_options.h"

#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class PhotoLibrary;

struct PhotoKitReader {
    // One picture decoded to fit the target, within the time-out.
    using ImageRequest = std::function<QCoro::Task<Result<QImage>>(QString id, QSize target,
                                                                   ContinuousClock::Duration timeout,
                                                                   CancellationToken token)>;
    using Clock = std::function<ContinuousClock::Duration()>;
    using AssetTest = std::function<bool(const PhotoAsset&)>;

    static constexpr qint64 mergeChunk = 256;
    static constexpr qint64 mostExamined = 20000;
    static constexpr int albumTitlesShown = 30;
    static constexpr int jpegQuality = 82;
    static constexpr auto gateProblem = "`minRating`, `keyword` and `caption` need iOS 27.";

    PhotosSourceConfiguration configuration;
    PhotoFiles files;
    // The library read; none: the application's.
    PhotoLibrary* library = nullptr;
    // Image requests; none: the library's own.
    ImageRequest imageRequest;
    // The clock of the time budget.
    Clock now = &ContinuousClock::now;

    // The outcome of one photo list.
    struct ListResult {
        QList<PhotoAsset> assets;
        qint64 matched = 0;
        std::optional<QString> problem;
        std::optional<qint64> start;
        friend bool operator==(const ListResult&, const ListResult&) = default;
    };

    // The ordered candidates of one list: one fetch result itself, or entries gathered from
    // several (or tested in code).
    class Candidates final : public PhotoCandidates {
    public:
        struct Entry {
            qsizetype result = 0;
            qsizetype index = 0;
            std::optional<Instant> date;
        };
        explicit Candidates(PhotoFetchResult result);
        Candidates(QList<PhotoFetchResult> results, QList<Entry> entries);

        qint64 count() const override;
        std::optional<Instant> creationDate(qint64 position) const override;
        // None when the picture left the library since the fetch.
        std::optional<PhotoAsset> asset(qint64 position) const;
        const std::optional<QList<Entry>>& entries() const { return entries_; }

    private:
        QList<PhotoFetchResult> results_;
        std::optional<QList<Entry>> entries_;
    };

    // The library's user albums matching a title (the exact pass over folded titles, else the
    // contains pass), and the titles of all of them in library order.
    struct AlbumsFound {
        QList<PhotoAlbum> albums;
        QStringList titles;
    };
    Result<AlbumsFound> albumsTitled(const QString& title) const;
    // The first smart album of the library whose English title folds to the folded title.
    static std::optional<PhotoSmartAlbum> smartAlbumTitled(const QString& title);
    // "No album is called “<title>”. The albums are: …." with distinct titles in the locale's
    // standard order, at most `limit` of them, or the form for a library with no albums.
    static QString noAlbumMessage(const QString& title, const QStringList& titles, int limit, const QString& locale);

    // Images of the library in creation-date order, screenshots left out unless allowed here or
    // by the configuration, the extra windows when given.
    PhotoFetchOptions fetchOptions(PhotoDateWindows windows, bool ascending, bool screenshotsAllowed) const;
    // The calendar year of the oldest picture (screenshots as configured), or none.
    Result<std::optional<int>> oldestPhotoYear(const WidgetCalendar& calendar) const;

    // The query's tests that the fetch cannot run, in a fixed order; none when there are none.
    std::optional<AssetTest> assetFilter(const PhotoQuery& query, bool fromFavourites,
                                         const WidgetDataContext& context) const;

    // One photo list: its problem, or the picked pictures of its candidates. Fails only when
    // the library cannot be read. Blocks on the library.
    Result<ListResult> readList(const PhotoQuery& query, const QString& listName, const WidgetDataContext& context,
                                Instant anchor, std::optional<qint64> countOverride = std::nullopt) const;
    // The candidates of several fetch results (or one with a test): at most 20 000 pictures
    // examined in chunks of 256; with several results, each id once (its first result's copy)
    // and a stable sort by date.
    static Candidates mergeCandidates(QList<PhotoFetchResult> results, const std::optional<AssetTest>& test,
                                      bool ascending);

    // A photo made for a picture, and its position when it has one and no place name.
    struct Made {
        Photo photo;
        std::optional<PhotoQuery::Coordinate> unnamed;
    };
    // The picture's record as a photo with the rendition's file URLs.
    Made madePhoto(const PhotoAsset& asset, const PhotoFiles::Rendition& rendition) const;
    // The picture's renditions, reused (and touched) when they exist, else made within the
    // deadline from one image request; none for every failure and after the token fired.
    QCoro::Task<std::optional<Made>> photo(PhotoAsset asset, ContinuousClock::Duration deadline,
                                           CancellationToken token) const;
    // The image drawn at exactly the size (over white when it has alpha), as a JPEG.
    static std::optional<QByteArray> jpegData(const QImage& image, QSize size, int quality = jpegQuality);

    // The Favorites smart album, newest first (empty without one).
    Result<PhotoFetchResult> favorites() const;
    // Up to `limit` pictures taken on today's date in earlier years, one year at a time.
    Result<QList<PhotoAsset>> onThisDay(const WidgetDataContext& context) const;
    // The photos made for the pictures, in order, leaving out those without one.
    static QList<Photo> photos(const QList<PhotoAsset>& assets, const QHash<QString, Photo>& made);

    // The whole read: the lists, their photos within the time budget, the clean-up. A library
    // that cannot be read gives an empty payload marked so, and nothing is cleaned up. Ends with
    // the cancellation error when the token fires; nothing is written after that.
    QCoro::Task<Result<PhotosData>> read(WidgetDataContext context, CancellationToken token) const;

    // The source's read function: a reader of the application's library for the configuration.
    static QCoro::Task<Result<PhotosData>> libraryRead(WidgetDataContext context, PhotosSourceConfiguration configuration,
                                                       PhotoFiles files, CancellationToken token);
    // The same over another library (none: the application's).
    static QCoro::Task<Result<PhotosData>> libraryReadOver(PhotoLibrary* library, WidgetDataContext context,
                                                           PhotosSourceConfiguration configuration, PhotoFiles files,
                                                           CancellationToken token);

    PhotoLibrary& photoLibrary() const;
};
