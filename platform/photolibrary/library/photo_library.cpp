/*
 * Works out which folders the current grant allows, keeps an index of the pictures in them, and
 * answers fetches, albums and image look-ups from it. Scans run on their own pool against a shared
 * State, which a running scan keeps alive; a scan that changed the index queues changed() to the
 * library. Registered observers turn the folder watch on: its events start scans of the touched
 * folders, its fallback starts whole ones. A fetch may start a scan but does not wait for it, so a
 * first fetch can answer before the pictures are indexed.
 */
#include "platform/photolibrary/library/photo_library.h"

#include "platform/defaults/access_grants.h"
#include "platform/foundation/worker_pool.h"
#include "platform/photolibrary/library/photo_folder_watch.h"
#include "platform/photolibrary/library/photo_image_request.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroSignal>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QMutex>
#include <QStandardPaths>
#include <QtConcurrent>

namespace {

QThreadPool* scanPool() {
    static QThreadPool* pool = makeWorkerPool(2);
    return pool;
}

// Index look-ups of image requests, kept off the requesting thread and out of the scans' way.
QThreadPool* lookupPool() {
    static QThreadPool* pool = makeWorkerPool(2);
    return pool;
}

// The canonical folder when it exists and is readable; none otherwise.
std::optional<QString> readableFolder(const QString& path) {
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) return std::nullopt;
    const QFileInfo info(path);
    // Listing a folder takes the read permission, and reaching the files in it takes the execute
    // permission.
    if (!info.isDir() || !info.isReadable() || !info.isExecutable()) return std::nullopt;
    const QString canonical = info.canonicalFilePath();
    // The canonical path is empty when the folder went away after the checks above.
    if (canonical.isEmpty()) return std::nullopt;
    return canonical;
}

Error folderMissing() {
    return Error(QStringLiteral("photoFolderMissing"), QStringLiteral("A folder of the photo library is no longer there."));
}

}  // namespace

// Shared by the library and its running scans, so a scan can end after the library is gone. The
// mutex guards index, scannedRoots, owner and lastScan; indexPath and currentRoots are set in the
// constructor, before a scan can start.
struct PhotoLibrary::State {
    QString indexPath;
    mutable QMutex mutex;
    std::shared_ptr<PhotoIndex> index;
    std::optional<QStringList> scannedRoots;
    PhotoLibrary* owner = nullptr;
    std::function<QStringList()> currentRoots;
    std::optional<ContinuousClock::Duration> lastScan;  // when the last whole scan was started

    // Whether the last scan began longer than `interval` ago; if so, counts a new one as begun.
    bool takeStaleScan(std::chrono::milliseconds interval) {
        const QMutexLocker lock(&mutex);
        const ContinuousClock::Duration now = ContinuousClock::now();
        // With no scan so far the first call counts as stale. The check and the update share one
        // lock, so of several fetches at once a single one starts the scan.
        if (lastScan && now - *lastScan < interval) return false;
        lastScan = now;
        return true;
    }

    Result<PhotoScanReport> scan(const QStringList& scope) {
        Result<std::shared_ptr<PhotoIndex>> opened = openIndex();
        if (!opened) return failure(opened.error());
        PhotoIndex& photoIndex = **opened;
        // Scans of one index take turns here. The roots are read after the wait, so a grant
        // withdrawn meanwhile already counts. This mutex is taken before the state's own, and that
        // order has to stay the same everywhere.
        const QMutexLocker writing(&photoIndex.writerMutex());
        QStringList roots;
        {
            const QMutexLocker lock(&mutex);
            // currentRoots calls into the library, so it runs only while owner is set and with the
            // mutex held, which makes the destructor wait for it. For the same reason roots() must
            // not lock this mutex itself: it is not recursive.
            if (!owner) return PhotoScanReport();
            roots = currentRoots();
        }
        Result<PhotoScanReport> report = scanPhotoRoots(photoIndex, roots, scope);
        if (report && report->changed()) {
            const QMutexLocker lock(&mutex);
            // Queued, so that receivers run on the library's thread and outside both locks; Qt
            // discards the call if the library is destroyed first.
            if (owner) QMetaObject::invokeMethod(owner, [target = owner] { Q_EMIT target->changed(); }, Qt::QueuedConnection);
        }
        return report;
    }

    Result<std::shared_ptr<PhotoIndex>> openIndex() {
        const QMutexLocker lock(&mutex);
        if (!index) {
            Result<std::shared_ptr<PhotoIndex>> opened = PhotoIndex::open(indexPath);
            // A failed open is not kept, so the next call tries again.
            if (!opened) return opened;
            index = *opened;
        }
        return index;
    }
};

QFuture<Result<PhotoScanReport>> PhotoLibrary::startScan(const std::shared_ptr<State>& state, QStringList scope) {
    // Only a whole scan resets the age that takeStaleScan() checks, since a scoped one leaves the
    // other folders unread. The time is taken when the scan is queued, not when a thread picks it
    // up.
    if (scope.isEmpty()) {
        const QMutexLocker lock(&state->mutex);
        state->lastScan = ContinuousClock::now();
    }
    return QtConcurrent::run(scanPool(), [state, scope = std::move(scope)] { return state->scan(scope); });
}

PhotoLibrary::PhotoLibrary(Configuration configuration, QObject* parent)
    : QObject(parent), configuration_(std::move(configuration)), state_(std::make_shared<State>()) {
    state_->indexPath = configuration_.indexPath;
    state_->owner = this;
    state_->currentRoots = [this] { return roots(); };
    watch_ = new PhotoFolderWatch({std::chrono::milliseconds(2000), configuration_.rescanInterval, configuration_.watchLimit}, this);
    connect(watch_, &PhotoFolderWatch::foldersChanged, this, &PhotoLibrary::scanChangedFolders);
    connect(watch_, &PhotoFolderWatch::rescanDue, this, [this] {
        // The grant or the folders may have changed since the last interval; if nothing may be
        // read any more, this stops the watch and no scan follows.
        updateWatching();
        if (watch_->isActive()) startScan(state_);
    });
}

PhotoLibrary::~PhotoLibrary() {
    // Waits for a scan that is just working out the roots; later ones find no owner and neither
    // call the library nor signal it.
    const QMutexLocker lock(&state_->mutex);
    state_->owner = nullptr;
}

PhotoLibrary& PhotoLibrary::shared() {
    static PhotoLibrary* library = [] {
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        auto* made = new PhotoLibrary({DefaultsStore::application(),
                                       QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                       cache + QStringLiteral("/photolibrary.sqlite")});
        if (QCoreApplication::instance()) made->moveToThread(QCoreApplication::instance()->thread());
        return made;
    }();
    return *library;
}

PhotoLibraryAccess PhotoLibrary::access() const {
    const std::optional<QString> grant = AccessGrants(configuration_.defaults).grant(QString::fromLatin1(AccessGrants::photosKind));
    // A missing grant and a text that names no state both leave this empty, and the access ends as
    // notDetermined.
    const std::optional<PhotoLibraryAccess> state = grant ? photoLibraryAccessFromRawText(*grant) : std::nullopt;
    if (state == PhotoLibraryAccess::denied) return PhotoLibraryAccess::denied;
    if (state == PhotoLibraryAccess::authorized) {
        const std::optional<QString> pictures = readableFolder(configuration_.picturesLocation);
        // The desktop's user-dirs file points a turned-off folder at the home folder: never read a whole home.
        if (!pictures || *pictures == QFileInfo(QDir::homePath()).canonicalFilePath()) return PhotoLibraryAccess::restricted;
        return PhotoLibraryAccess::authorized;
    }
    if (state == PhotoLibraryAccess::limited) {
        const QJsonArray folders = configuration_.defaults.array(QString::fromLatin1(foldersKey)).value_or(QJsonArray());
        // Limited access with no folder chosen stays limited and reads nothing. With folders
        // chosen, one readable folder is enough; when none is, the access is restricted.
        if (folders.isEmpty()) return PhotoLibraryAccess::limited;
        for (const QJsonValue& folder : folders)
            if (readableFolder(folder.toString())) return PhotoLibraryAccess::limited;
        return PhotoLibraryAccess::restricted;
    }
    return PhotoLibraryAccess::notDetermined;
}

QStringList PhotoLibrary::roots() const {
    const PhotoLibraryAccess current = access();
    QStringList found;
    if (current == PhotoLibraryAccess::authorized) {
        found.append(*readableFolder(configuration_.picturesLocation));
    } else if (current == PhotoLibraryAccess::limited) {
        for (const QJsonValue& folder : configuration_.defaults.array(QString::fromLatin1(foldersKey)).value_or(QJsonArray()))
            if (const std::optional<QString> canonical = readableFolder(folder.toString()); canonical && !found.contains(*canonical))
                found.append(*canonical);
    }
    // A chosen folder inside another is read as part of it.
    QStringList roots;
    for (const QString& root : found) {
        // From /p, /p/a and /pb the roots are /p and /pb: the slash keeps /pb from counting as
        // inside /p.
        const bool inside = std::any_of(found.cbegin(), found.cend(), [&](const QString& other) {
            return other != root && root.startsWith(other + QLatin1Char('/'));
        });
        if (!inside) roots.append(root);
    }
    return roots;
}

bool PhotoLibrary::setAccess(PhotoLibraryAccess state, const QStringList& folders) {
    if (state != PhotoLibraryAccess::authorized && state != PhotoLibraryAccess::limited && state != PhotoLibraryAccess::denied)
        return false;
    // The folders are written before the grant, so when this write fails the earlier grant still
    // stands.
    if (state == PhotoLibraryAccess::limited &&
        !configuration_.defaults.setValue(QString::fromLatin1(foldersKey), QJsonArray::fromStringList(folders)))
        return false;
    const bool stored = AccessGrants(configuration_.defaults).setGrant(QString::fromLatin1(AccessGrants::photosKind), rawText(state));
    // Runs at once on the library's thread and is queued from another one, because the watch and
    // observers_ belong to the library's thread.
    QMetaObject::invokeMethod(this, &PhotoLibrary::updateWatching, Qt::AutoConnection);
    return stored;
}

void PhotoLibrary::setAccessPrompt(AccessPrompt prompt) { prompt_ = std::move(prompt); }

QCoro::Task<> PhotoLibrary::runPrompt() {
    // A copy, so that setAccessPrompt() during the wait cannot destroy the function whose
    // coroutine is still running.
    const AccessPrompt prompt = prompt_;
    const std::optional<bool> answer = co_await prompt();
    // A grant stored by other means while the prompt was open wins over its answer. A closed
    // prompt stores nothing, so a later request asks again.
    if (answer && access() == PhotoLibraryAccess::notDetermined)
        setAccess(*answer ? PhotoLibraryAccess::authorized : PhotoLibraryAccess::denied);
    // Cleared before the signal, so that a receiver asking again starts a new round instead of
    // waiting for this one.
    promptPending_ = false;
    Q_EMIT accessRequestFinished();
}

QCoro::Task<PhotoLibraryAccess> PhotoLibrary::requestAccess() {
    if (access() != PhotoLibraryAccess::notDetermined || !prompt_) co_return access();
    if (!promptPending_) {
        promptPending_ = true;
        runPrompt();  // may end at once
    }
    // When the prompt has ended at once its signal is already past, and waiting for it here would
    // not end.
    if (promptPending_) co_await qCoro(this, &PhotoLibrary::accessRequestFinished);
    co_return access();
}

Result<std::shared_ptr<PhotoIndex>> PhotoLibrary::index() const { return state_->openIndex(); }

void PhotoLibrary::scanIfFoldersChanged(const QStringList& roots) {
    {
        const QMutexLocker lock(&state_->mutex);
        // Before the first scan scannedRoots is empty and differs even from an empty list, so a
        // scan starts. The roots are noted when a scan is asked for, whether or not it succeeds
        // later.
        if (state_->scannedRoots == roots) return;
        state_->scannedRoots = roots;
    }
    startScan(state_);
}

QCoro::Task<Result<PhotoScanReport>> PhotoLibrary::rescan() {
    const QStringList current = roots();
    if (current.isEmpty() && !canRead(access())) co_return PhotoScanReport();
    {
        const QMutexLocker lock(&state_->mutex);
        // Noted here so that the next fetch with the same roots does not start this scan a second
        // time.
        state_->scannedRoots = current;
    }
    co_return co_await startScan(state_);
}

Result<PhotoFetchResult> PhotoLibrary::fetch(const PhotoFetchOptions& options) {
    // Without access the answer is an empty result, not a failure.
    if (!canRead(access())) return PhotoFetchResult();
    const QStringList current = roots();
    Result<std::shared_ptr<PhotoIndex>> opened = index();
    if (!opened) return failure(opened.error());
    scanIfFoldersChanged(current);
    // A folder watch misses files rewritten in place: an old index gets an incremental rescan in
    // the background (this fetch answers what was last committed).
    if (state_->takeStaleScan(configuration_.rescanInterval)) startScan(state_);
    // Queued because fetch() may run on a worker thread; it also lets the watch follow a grant
    // that changed without setAccess().
    QMetaObject::invokeMethod(this, &PhotoLibrary::updateWatching, Qt::QueuedConnection);
    const std::shared_ptr<PhotoIndex> photoIndex = *opened;
    // One moment for both queries, so that the count and the rows are worked out against the same
    // time.
    const Instant now = configuration_.now();
    const Result<qint64> count = photoIndex->count(options, current, now);
    if (!count) return failure(count.error());
    Result<PhotoIndexRows> rows = photoIndex->rows(options, current, now);
    if (!rows) return failure(rows.error());
    // A root that vanished fails the fetch, even though the index could still list its pictures.
    for (const QString& root : current)
        if (!QFileInfo(root).isDir()) return failure(folderMissing());
    // The reader holds the index and the roots of this fetch, so the result does not need the
    // library afterwards. A failed read gives no records, and asset() then answers none.
    return PhotoFetchResult(*count, std::move(rows->ids), std::move(rows->creationDates),
                            [photoIndex, current](const QStringList& ids) {
                                return photoIndex->assets(ids, current).value_or(QHash<QString, PhotoAsset>());
                            });
}

Result<QList<PhotoAlbum>> PhotoLibrary::albums() {
    if (!canRead(access())) return QList<PhotoAlbum>();
    const QStringList current = roots();
    Result<std::shared_ptr<PhotoIndex>> opened = index();
    if (!opened) return failure(opened.error());
    scanIfFoldersChanged(current);
    return (*opened)->albums(current);
}

Result<std::optional<QString>> PhotoLibrary::filePath(const QString& id) {
    // No access looks the same as an unknown id here, so requestImage() reports an unknown picture
    // for both.
    if (!canRead(access())) return std::optional<QString>();
    Result<std::shared_ptr<PhotoIndex>> opened = index();
    if (!opened) return failure(opened.error());
    return (*opened)->filePath(id, roots());
}

void PhotoLibrary::addObserver(QObject* observer) {
    if (!observer || observers_.contains(observer)) return;
    observers_.insert(observer);
    connect(observer, &QObject::destroyed, this, [this, observer] { removeObserver(observer); });
    updateWatching();
}

void PhotoLibrary::removeObserver(QObject* observer) {
    if (!observers_.remove(observer)) return;
    // Without this, an observer removed and added again would gather one more connection each
    // time.
    disconnect(observer, &QObject::destroyed, this, nullptr);
    updateWatching();
}

bool PhotoLibrary::isWatching() const { return watch_->isActive(); }

bool PhotoLibrary::isWatchFallingBack() const { return watch_->isFallingBack(); }

void PhotoLibrary::updateWatching() {
    // No observers, no access and no readable folders all come down to an empty list, which stops
    // the watch.
    const QStringList current = !observers_.isEmpty() && canRead(access()) ? roots() : QStringList();
    if (current.isEmpty()) {
        watch_->stop();
        return;
    }
    if (watch_->isActive() && watch_->roots() == current) return;
    watch_->start(current);
    // The watch is in place before the scan starts, so a picture added in between is caught by one
    // or the other.
    scanIfFoldersChanged(current);
}

void PhotoLibrary::scanChangedFolders(const QStringList& folders) {
    // Access may have changed while the events settled, so the watch is brought up to date first
    // and folders outside its roots are left out of the scope.
    updateWatching();
    if (!watch_->isActive()) return;
    const QStringList current = watch_->roots();
    QStringList scope;
    for (const QString& folder : folders)
        if (std::any_of(current.cbegin(), current.cend(), [&](const QString& root) {
                return folder == root || folder.startsWith(root + QLatin1Char('/'));
            }))
            scope.append(folder);
    // startScan() takes an empty scope as the whole library, so with no folder left nothing may be
    // started.
    if (!scope.isEmpty()) startScan(state_, scope);
}

QCoro::Task<Result<QImage>> PhotoLibrary::requestImage(QString id, QSize target, ContinuousClock::Duration timeout,
                                                       CancellationToken token) {
    if (token.isCancelled()) co_return failure(cancellationError());
    // Named before it is awaited: a temporary with captures inside a co_await expression is
    // destroyed twice by this compiler.
    const QFuture<Result<std::optional<QString>>> lookup = QtConcurrent::run(lookupPool(), [this, id] { return filePath(id); });
    // The result has two layers: a failure comes from opening or asking the index, while a success
    // without a path means there is no such picture to read.
    const Result<std::optional<QString>> path = co_await lookup;
    if (!path) co_return failure(path.error());
    if (!*path) co_return failure(photoimages::unknownPicture());
    // The time-out counts from here and leaves out the look-up; a token cancelled during the
    // look-up is noticed as soon as decodeInTime() begins.
    co_return co_await photoimages::decodeInTime(**path, target, timeout, std::move(token));
}
