// The photo library: the user's pictures where they keep them, read only with their grant.
// Access is worked out at every call from the grant "photos" and the folders; an index in the
// application's cache answers fetches and albums, kept current by incremental scans off the GUI
// thread. Everything but requestAccess is safe to call from worker threads.
#pragma once

#include "platform/defaults/defaults_store.h"
#include "platform/foundation/cancellation.h"
#include "platform/foundation/continuous_clock.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/result.h"
#include "platform/photolibrary/index/photo_index.h"
#include "platform/photolibrary/index/photo_scan.h"
#include "platform/photolibrary/library/photo_fetch_result.h"
#include "platform/photolibrary/model/photo_fetch_options.h"
#include "platform/photolibrary/model/photo_library_access.h"

#include <QCoroTask>
#include <QFuture>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class PhotoLibrary : public QObject {
    Q_OBJECT
public:
    static constexpr auto foldersKey = "photoLibraryFolders";
    // The access prompt the data-access page installs: true allows, false refuses, none closed.
    using AccessPrompt = std::function<QCoro::Task<std::optional<bool>>()>;

    struct Configuration {
        DefaultsStore defaults;
        QString picturesLocation;
        QString indexPath;
        std::function<Instant()> now = [] { return Instant::now(); };
        // How often the whole library is rescanned when folders cannot be watched; a fetch that
        // finds the last scan older than this also starts one (edits in place are not reported).
        std::chrono::milliseconds rescanInterval{60000};
        // Tests force the fallback with a low watch limit (the kernel's own otherwise).
        std::optional<int> watchLimit{};
    };

    explicit PhotoLibrary(Configuration configuration, QObject* parent = nullptr);
    ~PhotoLibrary() override;

    // The application's library, made on first use.
    static PhotoLibrary& shared();

    PhotoLibraryAccess access() const;
    // Stores the grant ("authorized", "limited" with its folders, "denied"); other states are
    // not stored. False when the defaults could not be written.
    bool setAccess(PhotoLibraryAccess state, const QStringList& folders = {});
    void setAccessPrompt(AccessPrompt prompt);
    // Asks through the prompt when access is not determined (concurrent callers share one
    // prompt); answers the access afterwards. GUI thread only.
    QCoro::Task<PhotoLibraryAccess> requestAccess();

    // The canonical folders read under the current access (none without access).
    QStringList roots() const;

    Result<PhotoFetchResult> fetch(const PhotoFetchOptions& options);
    Result<QList<PhotoAlbum>> albums();
    static QList<PhotoSmartAlbumEntry> smartAlbums() { return photoSmartAlbums(); }
    // The file of a picture for the library's own image requests; never for a payload or a log.
    Result<std::optional<QString>> filePath(const QString& id);

    // Runs a scan now and waits for it (none without access).
    QCoro::Task<Result<PhotoScanReport>> rescan();

    // Change observers: while at least one is registered (until it is removed or destroyed) and
    // access allows reading, the folders are watched and every change of the index emits
    // `changed`. GUI thread only.
    void addObserver(QObject* observer);
    void removeObserver(QObject* observer);
    bool isWatching() const;
    bool isWatchFallingBack() const;

    // One picture decoded to fit `target` pixels (never enlarged, orientation applied), off the
    // GUI thread; fails with an unknown or unreadable picture, the time-out, or the token's
    // cancellation.
    QCoro::Task<Result<QImage>> requestImage(QString id, QSize target, ContinuousClock::Duration timeout,
                                             CancellationToken token = {});

Q_SIGNALS:
    // A scan changed the index.
    void changed();
    // A prompt round ended (allowed, refused or closed).
    void accessRequestFinished();

private:
    struct State;
    Result<std::shared_ptr<PhotoIndex>> index() const;
    // Starts a scan when the folders differ from those of the last one asked for.
    void scanIfFoldersChanged(const QStringList& roots);
    QCoro::Task<> runPrompt();
    // Runs one scan on the scan pool, limited to `scope` when it is not empty.
    static QFuture<Result<PhotoScanReport>> startScan(const std::shared_ptr<State>& state, QStringList scope = {});
    // Watches while an observer is registered and access allows it; stops otherwise.
    void updateWatching();
    void scanChangedFolders(const QStringList& folders);

    Configuration configuration_;
    std::shared_ptr<State> state_;
    AccessPrompt prompt_;
    bool promptPending_ = false;
    class PhotoFolderWatch* watch_ = nullptr;
    QSet<QObject*> observers_;
};
