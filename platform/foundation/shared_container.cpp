/*
 * Resolves the root folder shared with the widget host and does the file work around it: making
 * folders, replacing files whole, reading them and setting unreadable ones aside. folder() builds
 * on root(), which picks a path by the current mode and passes it to makeFolder;
 * writeFileAtomically goes through makeFolder too. Failures travel back as Result values built in
 * FileErrors. The mode and override path are the only state kept between calls.
 */
#include "platform/foundation/shared_container.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class RootMode { standard, overridden, unavailable };

// Guards rootMode and rootOverride together, so that a reader never pairs the overridden mode with
// a half-changed path.
QMutex rootMutex;
RootMode rootMode = RootMode::standard;
QString rootOverride;

}  // namespace

namespace FileErrors {

Error noContainer() {
    return Error(QStringLiteral("noContainer"), QStringLiteral("The shared widget folder isn’t available."));
}

Error fileNoSuchFile(const QString& path) {
    return Error(QStringLiteral("fileNoSuchFile"),
                 QStringLiteral("The file “%1” couldn’t be opened because there is no such file.")
                     .arg(QFileInfo(path).fileName()));
}

Error fileWriteUnknown(const QString& path) {
    return Error(QStringLiteral("fileWriteUnknown"),
                 QStringLiteral("The file “%1” couldn’t be saved.").arg(QFileInfo(path).fileName()));
}

Error fileReadUnknown(const QString& path) {
    return Error(QStringLiteral("fileReadUnknown"),
                 QStringLiteral("The file “%1” couldn’t be opened.").arg(QFileInfo(path).fileName()));
}

}  // namespace FileErrors

Result<void> makeFolder(const QString& path) {
    // The loop below rebuilds the path from "/", so a relative path must be made absolute first.
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    QFileInfo info(clean);
    if (info.isDir()) return {};
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current;
    for (const QString& part : parts) {
        current += QLatin1Char('/') + part;
        const QByteArray native = QFile::encodeName(current);
        // Another process may make the same level in between, so EEXIST is no failure. Mode 0700
        // goes only to levels made here; existing ones keep theirs.
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return failure(FileErrors::fileWriteUnknown(path));
    }
    // mkdir also answers EEXIST when a plain file has the name, so the finished path is checked to
    // be a folder.
    if (!QFileInfo(clean).isDir()) return failure(FileErrors::fileWriteUnknown(path));
    return {};
}

// Readers find either the old contents or the new ones, never a part. Each early return leaves the
// target as it was, and the destructor of the temporary file deletes the unfinished copy.
Result<void> writeFileAtomically(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    if (auto made = makeFolder(info.absolutePath()); !made) return failure(FileErrors::fileWriteUnknown(path));
    // QTemporaryFile creates its file with mode 0600, in the target's folder so the rename is atomic.
    QTemporaryFile temporary(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    temporary.setAutoRemove(true);
    if (!temporary.open()) return failure(FileErrors::fileWriteUnknown(path));
    // The order matters: flush hands Qt's buffer to the descriptor, and only then can fsync push
    // those bytes to disk. Renaming before that could leave the final name with missing data after
    // a crash.
    if (temporary.write(bytes) != bytes.size() || !temporary.flush() || ::fsync(temporary.handle()) != 0)
        return failure(FileErrors::fileWriteUnknown(path));
    ::fchmod(temporary.handle(), 0600);
    // On Linux Qt may open the file without a name; asking for fileName() gives it the one that
    // rename needs.
    const QByteArray from = QFile::encodeName(temporary.fileName());
    const QByteArray to = QFile::encodeName(info.absoluteFilePath());
    // The POSIX call replaces an existing target in one step, whereas QFile::rename refuses to
    // overwrite.
    if (::rename(from.constData(), to.constData()) != 0) return failure(FileErrors::fileWriteUnknown(path));
    temporary.setAutoRemove(false);
    return {};
}

Result<QByteArray> readFile(const QString& path) {
    QFile file(path);
    if (!file.exists()) return failure(FileErrors::fileNoSuchFile(path));
    if (!file.open(QIODevice::ReadOnly)) return failure(FileErrors::fileReadUnknown(path));
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got before a failure, so only error() tells a partial read from
    // a whole or an empty file.
    if (file.error() != QFileDevice::NoError) return failure(FileErrors::fileReadUnknown(path));
    return bytes;
}

namespace SharedContainer {

Result<QString> root() {
    QString path;
    {
        // The lock covers only the choice of path; makeFolder then works on a local copy, so slow
        // disk work holds up no other caller.
        QMutexLocker lock(&rootMutex);
        switch (rootMode) {
        case RootMode::unavailable:
            return failure(FileErrors::noContainer());
        case RootMode::overridden:
            path = rootOverride;
            break;
        case RootMode::standard:
            path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
            // An empty location would otherwise put the container directly under "/".
            if (path.isEmpty()) return failure(FileErrors::noContainer());
            path += QLatin1Char('/') + QLatin1String(groupIdentifier);
            break;
        }
    }
    if (!makeFolder(path)) return failure(FileErrors::noContainer());
    return path;
}

std::optional<QString> fileURLPrefix() {
    const Result<QString> base = root();
    if (!base)
        return std::nullopt;
    QString path = QDir::cleanPath(QDir(*base).absolutePath());
    // The closing slash keeps a sibling such as "/data/box2" from matching the prefix of
    // "/data/box".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

Result<QString> folder(const QString& relativePath) {
    // Keeps the result below the root. Parts are compared whole: "a/../b" is refused, "a..b" is
    // accepted.
    if (relativePath.startsWith(QLatin1Char('/')) || relativePath.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return failure(FileErrors::fileWriteUnknown(relativePath));
    auto base = root();
    if (!base) return failure(base.error());
    const QString path = *base + QLatin1Char('/') + relativePath;
    if (auto made = makeFolder(path); !made) return failure(made.error());
    return path;
}

void setRootForTesting(const QString& path) {
    QMutexLocker lock(&rootMutex);
    rootMode = RootMode::overridden;
    rootOverride = path;
}

void setUnavailableForTesting() {
    QMutexLocker lock(&rootMutex);
    rootMode = RootMode::unavailable;
}

void resetForTesting() {
    QMutexLocker lock(&rootMutex);
    rootMode = RootMode::standard;
    rootOverride.clear();
}

}  // namespace SharedContainer

namespace {

// Splits at the last dot: "a.tar.gz" becomes "a.tar.unreadable-<stamp>.gz", and counter 2 adds
// "-2" after the stamp.
QString asideCandidate(const QFileInfo& info, const QString& stamp, int counter) {
    QString name = info.completeBaseName() + QStringLiteral(".unreadable-") + stamp;
    if (counter > 1) name += QStringLiteral("-%1").arg(counter);
    if (!info.suffix().isEmpty()) name += QLatin1Char('.') + info.suffix();
    return info.dir().filePath(name);
}

QString asideStamp() { return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")); }

}  // namespace

// The name is only looked up, not reserved; linkUnreadableAside finds and takes one in a single
// step.
QString unreadableAsidePath(const QString& path) {
    const QFileInfo info(path);
    const QString stamp = asideStamp();
    QString candidate = asideCandidate(info, stamp, 1);
    for (int counter = 2; QFileInfo::exists(candidate); ++counter) candidate = asideCandidate(info, stamp, counter);
    return candidate;
}

Result<QString> linkUnreadableAside(const QString& path) {
    const QFileInfo info(path);
    const QString stamp = asideStamp();
    const QByteArray from = QFile::encodeName(path);
    // link() never replaces a name, so two writers never take the same one.
    for (int counter = 1; counter <= 100; ++counter) {
        const QString aside = asideCandidate(info, stamp, counter);
        if (::link(from.constData(), QFile::encodeName(aside).constData()) == 0) return aside;
        // Only a taken name is worth another number; a different error, such as a missing source,
        // would just repeat.
        if (errno != EEXIST) break;
    }
    return failure(FileErrors::fileWriteUnknown(path));
}

void removeWithoutFollowingLinks(const QString& path) {
    const QFileInfo item(path);
    // isDir() is also true for a link to a folder, so without the second test the linked folder's
    // contents would be deleted.
    if (item.isDir() && !item.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}
