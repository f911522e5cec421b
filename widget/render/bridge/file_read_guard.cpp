/*
 * Blocks file requests whose canonical path lies outside one stored folder. The folder is swapped
 * and copied under the same mutex, so a request sees either the old root or the new one.
 */
#include "widget/render/bridge/file_read_guard.h"

#include "widget/render/bridge/app_group_files.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QUrl>

FileReadGuard::FileReadGuard(QObject* parent) : QWebEngineUrlRequestInterceptor(parent) {}

void FileReadGuard::setReadRoot(const std::optional<QUrl>& folder) {
    // A folder that does not exist has an empty canonical path, so it blocks as much as no folder.
    const QString canonical = folder ? QFileInfo(folder->toLocalFile()).canonicalFilePath() : QString();
    QMutexLocker lock(&mutex_);
    root_ = canonical;
}

std::optional<QUrl> FileReadGuard::readRootOf(const QUrl& page) {
    if (page.isLocalFile())
        return AppGroupFiles::readAccessURL(page);
    if (page.scheme() == QLatin1String(AppGroupFiles::scheme))
        return AppGroupFiles::containerURL();
    return std::nullopt;
}

void FileReadGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const QUrl url = info.requestUrl();
    if (!url.isLocalFile() && url.scheme() != QLatin1String("file"))
        return;
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    QString root;
    {
        QMutexLocker lock(&mutex_);
        root = root_;
    }
    // The added slash keeps siblings out: root /a/b admits /a/b/c but not /a/bc.
    const bool allowed = !root.isEmpty() && !path.isEmpty() &&
                         (path == root || path.startsWith(root == QLatin1String("/") ? root : root + QLatin1Char('/')));
    if (!allowed)
        info.block(true);
}
