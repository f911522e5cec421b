/*
 * Prepares the photos source for one run by changing a copy of the application's source. make lays
 * the run's options over that copy and, when a pictures folder is wanted, scans it and redirects
 * reading to a library of its own. The run owns this library and its temporary folder, while the
 * source holds a plain pointer to the library, so the run must outlive what source() hands out.
 */
#include "widget/data/tool/photos_run.h"

#include "WidgetDataKit/file_cache.h"
#include "WidgetDataPhotos/reading/photo_kit_reader.h"
#include "WidgetDataPhotos/source/application_photos_source.h"
#include "WidgetDataPhotos/source/place_namer.h"
#include "WidgetDataPhotos/source/place_services_lookup.h"
#include "platform/defaults/defaults_store.h"
#include "platform/photolibrary/library/photo_library.h"

#include <QCoroTask>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFileInfo>
#include <QStandardPaths>

PhotosRun::PhotosRun(PhotosSource source) : source_(std::move(source)) {}

PhotosRun::~PhotosRun() {
    PlaceNamer::releaseShared();
}

// A success that holds a null pointer means that no option asks for a change, so callers must test
// the pointer as well as the result.
Result<std::unique_ptr<PhotosRun>> PhotosRun::make(const PhotosRunOptions& options) {
    const bool ownLibrary = options.granted || options.pictures;
    if (!ownLibrary && !options.placeSearch && !options.geocoder && !options.manifestPhotos)
        return std::unique_ptr<PhotosRun>();
    std::unique_ptr<PhotosRun> run(new PhotosRun(*applicationPhotosSource()));
    PhotosSource& source = run->source_;
    // The container given now, which the shared source may have been made before.
    source.files = PhotoFiles::inContainer();
    source.cache = FileCache::sharedForContainer();
    if (options.manifestPhotos) source.configuration.lists = PhotoQuery::parseLists(*options.manifestPhotos).queries;
    if (options.placeSearch) source.locate = PhotosPlaceServices::searchAt(*options.placeSearch);
    if (options.geocoder) source.name = PhotosPlaceServices::reverseAt(*options.geocoder);
    // With just place services or manifest lists, the application's own library and read function
    // stay in use.
    if (!ownLibrary) return run;

    const QString folder = options.pictures ? *options.pictures
                                            : QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return failure(Error(QStringLiteral("noPictures"), QStringLiteral("No folder at ") + folder + QLatin1Char('.')));
    if (!run->scratch_.isValid())
        return failure(Error(QStringLiteral("noScratch"), QStringLiteral("No temporary folder for the photo index.")));
    // Full access for this run only: the grant lives in the temporary defaults file.
    run->library_ = std::make_unique<PhotoLibrary>(
        PhotoLibrary::Configuration{DefaultsStore::atPath(run->scratch_.filePath(QStringLiteral("defaults.json"))), root,
                                    run->scratch_.filePath(QStringLiteral("photolibrary.sqlite"))});
    run->library_->setAccess(PhotoLibraryAccess::authorized);
    const Result<PhotoScanReport> scanned = QCoro::waitFor(run->library_->rescan());
    // Returning here destroys the half-built run, and with it the library, the temporary folder
    // and the shared namer.
    if (!scanned) return failure(scanned.error());
    PhotoLibrary* library = run->library_.get();
    source.library = library;
    source.read = [library](WidgetDataContext context, PhotosSourceConfiguration configuration, PhotoFiles files,
                            CancellationToken token) {
        return PhotoKitReader::libraryReadOver(library, std::move(context), std::move(configuration), std::move(files), std::move(token));
    };
    return run;
}

// Waits in a nested event loop, so queued work goes on meanwhile. The timer looks every 100 ms, so
// the wait may pass `limit` by about one tick. The namer is released whether it finished or ran
// out of time.
void PhotosRun::finishNaming(std::chrono::milliseconds limit) {
    const QDeadlineTimer deadline(limit);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&loop, &deadline] {
        if (!PlaceNamer::shared().isRunning() || deadline.hasExpired()) loop.quit();
    });
    poll.start(100);
    // With nothing running the loop isn't entered, which spares the wait for a first tick.
    if (PlaceNamer::shared().isRunning()) loop.exec();
    PlaceNamer::releaseShared();
}

AnyWidgetDataSource PhotosRun::source() const {
    return makeDataSource<PhotosSource>(source_);
}
