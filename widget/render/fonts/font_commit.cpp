// The commit: new font files and the index written under the exclusive lock on the lock file,
// the caller's body run inside it, and everything undone when any step fails.
#include "widget/render/fonts/google_font_cache.h"

#include "platform/foundation/shared_container.h"
#include "widget/render/fonts/font_read_lease.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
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

QCoro::Task<Result<void>> GoogleFontCache::commit(QMap<QString, QByteArray> newFiles, Index index,
                                                  std::function<Result<void>()> body) {
    const std::optional<QString> container = containerURL();
    if (!container) co_return failure(FileErrors::fileNoSuchFile(QString()));
    const int descriptor = FontLockFile::open(*container);
    if (descriptor < 0) co_return failure(FileErrors::fileWriteUnknown(QDir(*container).filePath(FontLockFile::name)));
    if (!co_await lockExclusively(descriptor)) {
        unlockAndClose(descriptor);
        co_return failure(FileErrors::fileWriteUnknown(QDir(*container).filePath(FontLockFile::name)));
    }

    const QString fonts = QDir(*container).filePath(QStringLiteral("Fonts"));
    if (Result<void> made = makeFolder(fonts); !made) {
        unlockAndClose(descriptor);
        co_return failure(made.error());
    }
    const QString indexPath = QDir(fonts).filePath(QStringLiteral("index.json"));
    const Result<QByteArray> oldIndex = readFile(indexPath);

    const QStringList names = newFiles.keys();
    const QSet<QString> intact = co_await QtConcurrent::run([root = *container, names] {
        QSet<QString> found;
        for (const QString& name : names)
            if (isIntactFile(root, name)) found.insert(name);
        return found;
    });

    QStringList created;
    const auto rollBack = [&](Error error) -> Result<void> {
        if (oldIndex)
            (void)writeFileAtomically(indexPath, *oldIndex);
        else
            QFile::remove(indexPath);
        for (const QString& name : created) QFile::remove(QDir(fonts).filePath(name));
        unlockAndClose(descriptor);
        return failure(std::move(error));
    };

    for (auto it = newFiles.begin(); it != newFiles.end(); ++it) {
        if (intact.contains(it.key())) continue;
        const QString path = QDir(fonts).filePath(it.key());
        const bool existed = QFileInfo::exists(path);
        if (Result<void> written = writeFileAtomically(path, it.value()); !written) co_return rollBack(written.error());
        if (!existed) created.append(it.key());
    }
    if (Result<void> written = writeFileAtomically(indexPath, index.encode()); !written)
        co_return rollBack(written.error());
    if (body) {
        if (Result<void> done = body(); !done) co_return rollBack(done.error());
    }
    unlockAndClose(descriptor);
    co_return Result<void>();
}
