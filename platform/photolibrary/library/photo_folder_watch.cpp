/*
 * Watches root folders and everything below them through one QFileSystemWatcher and reports the
 * touched folders in batches. start() builds a watcher and hands the folders to watch(). Each
 * event then passes through noteEvent() into touched_ and restarts the settle timer, and settle()
 * brings the watches up to date before it emits foldersChanged. When watch() fails, fallBack()
 * replaces the watcher with a repeating timer that emits rescanDue, so a null watcher_ while
 * active_ is set means the fallback is running.
 */
#include "platform/photolibrary/library/photo_folder_watch.h"

#include "platform/foundation/logging.h"
#include "platform/photolibrary/index/photo_scan.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <algorithm>

WIDGET_LOGGING_CATEGORY(lcPhotoWatch, "photos.watch")

namespace {

bool isAtOrBelow(const QString& path, const QString& folder) {
    // The added slash keeps /p/ab from counting as below /p/a.
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

}  // namespace

PhotoFolderWatch::PhotoFolderWatch(Settings settings, QObject* parent) : QObject(parent), settings_(settings) {
    settleTimer_.setSingleShot(true);
    settleTimer_.setInterval(settings_.settle);
    connect(&settleTimer_, &QTimer::timeout, this, &PhotoFolderWatch::settle);
    fallback_.setInterval(settings_.rescanInterval);
    connect(&fallback_, &QTimer::timeout, this, &PhotoFolderWatch::rescanDue);
}

PhotoFolderWatch::~PhotoFolderWatch() = default;

int PhotoFolderWatch::watchedFolderCount() const { return watcher_ ? int(watcher_->directories().size()) : 0; }

void PhotoFolderWatch::start(const QStringList& roots) {
    // This holds during the fallback too: the same roots do not try the watch again until stop()
    // has run.
    if (active_ && roots == roots_) return;
    stop();
    active_ = true;
    roots_ = roots;
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &PhotoFolderWatch::noteEvent);
    QStringList folders;
    for (const QString& root : roots) folders += QStringList{root} + photoFoldersBelow(root);
    if (!watch(folders)) fallBack();
}

void PhotoFolderWatch::stop() {
    active_ = false;
    roots_.clear();
    touched_.clear();
    settleTimer_.stop();
    fallback_.stop();
    delete watcher_;
    watcher_ = nullptr;
}

bool PhotoFolderWatch::watch(const QStringList& folders) {
    if (!watcher_) return true;
    QStringList wanted;
    const QStringList watched = watcher_->directories();
    for (const QString& folder : folders)
        if (!watched.contains(folder)) wanted.append(folder);
    if (wanted.isEmpty()) return true;
    // With a limit of 10, 8 folders watched and 3 wanted make 11, so none of the 3 is added.
    if (settings_.watchLimit && watched.size() + wanted.size() > *settings_.watchLimit) return false;
    const QStringList refused = watcher_->addPaths(wanted);
    // A folder that went away meanwhile is no reason to stop watching.
    return std::none_of(refused.cbegin(), refused.cend(), [](const QString& folder) { return QFileInfo(folder).isDir(); });
}

void PhotoFolderWatch::fallBack() {
    delete watcher_;
    watcher_ = nullptr;
    touched_.clear();
    settleTimer_.stop();
    if (!loggedFallback_) {
        loggedFallback_ = true;
        qCInfo(lcPhotoWatch).noquote() << QStringLiteral("folder watch unavailable, rescanning every %1 s instead")
                                              .arg(std::chrono::duration<double>(settings_.rescanInterval).count());
    }
    fallback_.start();
}

void PhotoFolderWatch::noteEvent(const QString& folder) {
    if (!active_ || !watcher_) return;
    touched_.insert(folder);
    // Starting a running timer puts its end off: with 2000 ms, events at 0 and 1500 ms settle at
    // 3500 ms.
    settleTimer_.start();
}

void PhotoFolderWatch::settle() {
    if (!watcher_) return;
    QStringList folders(touched_.cbegin(), touched_.cend());
    touched_.clear();
    folders.sort();
    // Folders made below a touched one are watched from now on, vanished ones dropped.
    QStringList found;
    for (const QString& folder : std::as_const(folders))
        if (QFileInfo(folder).isDir()) found += QStringList{folder} + photoFoldersBelow(folder);
    QStringList gone;
    for (const QString& watched : watcher_->directories()) {
        const bool below = std::any_of(folders.cbegin(), folders.cend(), [&](const QString& folder) { return isAtOrBelow(watched, folder); });
        if (below && !found.contains(watched)) gone.append(watched);
    }
    // Removed before watch() counts, so folders that are gone do not use up the limit.
    if (!gone.isEmpty()) watcher_->removePaths(gone);
    if (!watch(found)) fallBack();
    // Emitted last, because a receiver may call start() or stop(), which delete watcher_.
    Q_EMIT foldersChanged(folders);
}
