// The commit: new font files and the index written under the exclusive lock on the lock file,
// the caller's body run inside it, and everything undone when any step fails.
#include "widget/render/fonts/google_font_cache.h"

#include "platform/foundation/shared_container.h"
#include "widget/render/fonts/font_read_lease.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The blocking exclusive lock, on a thread of its own so that no pool thread waits out the
// readers.
QCoro::Task<bool> lockExclusively(int descriptor) {
    SharedResult<bool> locked;
    QThread* thread = QThread::create([descriptor, locked] {
        int outcome;
        do {
            outcome = ::flock(descriptor, LOCK_EX);
        } while (outcome != 0 && errno == EINTR);
        locked.fulfil(outcome == 0);
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    co_return co_await locked.value();
}

void unlockAndClose(int descriptor) {
    ::flock(descriptor, LOCK_UN);
    ::close(descriptor);
}

}  // namespace

namespace {

// Puts the old index back (or removes the new one), removes the files this commit created and
// gives up the lock.
Result<void> rollBackCommit(const Error& error, const QString& indexPath, const Result<QByteArray>& oldIndex,
                            const QString& fonts, const QStringList& created, int descriptor) {
    if (oldIndex)
        (void)writeFileAtomically(indexPath, *oldIndex);
    else
        QFile::remove(indexPath);
    for (const QString& name : created) QFile::remove(QDir(fonts).filePath(name));
    unlockAndClose(descriptor);
    return failure(error);
}

}  // namespace

QCoro::Task<Result<void>> GoogleFontCache::commit(QMap<QString, QByteArray> newFiles, Index index,
                                                  std::function<Result<void>()> body) {
    const std::optional<QString> container = containerURL();
    if (!container) co_return failure(FileErrors::fileNoSuchFile(QString()));
    const QString lockPath = QDir(*container).filePath(QLatin1String(FontLockFile::name));
    const int descriptor = FontLockFile::open(*container);
    if (descriptor < 0) co_return failure(FileErrors::fileWriteUnknown(lockPath));
    const bool locked = co_await lockExclusively(descriptor);
    if (!locked) {
        unlockAndClose(descriptor);
        co_return failure(FileErrors::fileWriteUnknown(lockPath));
    }

    const QString fonts = QDir(*container).filePath(QStringLiteral("Fonts"));
    const Result<void> made = makeFolder(fonts);
    if (!made) {
        unlockAndClose(descriptor);
        co_return failure(made.error());
    }
    const QString indexPath = QDir(fonts).filePath(QStringLiteral("index.json"));
    const Result<QByteArray> oldIndex = readFile(indexPath);

    const QSet<QString> intact = co_await QtConcurrent::run(&GoogleFontCache::intactFiles, *container, newFiles.keys());

    QStringList created;
    for (auto it = newFiles.cbegin(); it != newFiles.cend(); ++it) {
        if (intact.contains(it.key())) continue;
        const QString path = QDir(fonts).filePath(it.key());
        const bool existed = QFileInfo::exists(path);
        const Result<void> written = writeFileAtomically(path, it.value());
        if (!written) co_return rollBackCommit(written.error(), indexPath, oldIndex, fonts, created, descriptor);
        if (!existed) created.append(it.key());
    }
    const Result<void> indexWritten = writeFileAtomically(indexPath, index.encode());
    if (!indexWritten) co_return rollBackCommit(indexWritten.error(), indexPath, oldIndex, fonts, created, descriptor);
    if (body) {
        const Result<void> done = body();
        if (!done) co_return rollBackCommit(done.error(), indexPath, oldIndex, fonts, created, descriptor);
    }
    unlockAndClose(descriptor);
    co_return Result<void>();
}
