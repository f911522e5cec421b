/*
 * Stores one-off pages in a temporary folder and ties each file to a TemporaryPage that deletes
 * it. write() gets the directory from folder(), saves through writeFileAtomically and returns the
 * owner of the new path.
 */
#include "platform/foundation/temporary_pages.h"

#include "platform/foundation/shared_container.h"
#include "platform/foundation/uuid.h"

#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <memory>

namespace {

QMutex folderMutex;

}  // namespace

TemporaryPage::~TemporaryPage() { remove(); }

// Emptying the other object's path leaves one owner, so its destructor deletes nothing.
TemporaryPage::TemporaryPage(TemporaryPage&& other) noexcept : path_(std::exchange(other.path_, QString())) {}

TemporaryPage& TemporaryPage::operator=(TemporaryPage&& other) noexcept {
    if (this != &other) {
        // The page held so far goes first, or its file would lose its owner.
        remove();
        path_ = std::exchange(other.path_, QString());
    }
    return *this;
}

void TemporaryPage::remove() {
    if (!path_.isEmpty()) QFile::remove(path_);
    path_.clear();
}

namespace TemporaryPages {

Result<QString> folder() {
    QMutexLocker lock(&folderMutex);
    // QTemporaryDir makes the folder with mode 0700; it is removed with its contents at exit.
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir || !dir->isValid()) {
        dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid()) {
            // Dropping the failed attempt lets the next call try again.
            dir.reset();
            return failure(FileErrors::fileWriteUnknown(QStringLiteral("temporary page")));
        }
    }
    return dir->path();
}

Result<TemporaryPage> write(const QString& prefix, const QByteArray& contents, const QString& suffix) {
    auto base = folder();
    if (!base) return failure(base.error());
    const QString path = *base + QLatin1Char('/') + prefix + freshUUIDString() + suffix;
    if (auto written = writeFileAtomically(path, contents); !written) return failure(written.error());
    return TemporaryPage(path);
}

}  // namespace TemporaryPages
