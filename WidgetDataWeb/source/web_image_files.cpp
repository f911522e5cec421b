// The picture folder's files: shrunken pictures written through a temporary file and swapped in,
// their tag files, touching a stored copy and the clean-up of entries untouched for 14 days.
#include "WidgetDataWeb/source/web_images.h"

#include "platform/foundation/image_formats.h"
#include "platform/foundation/shared_container.h"
#include "platform/foundation/uuid.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>
#include <QtConcurrent>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace web {

namespace {

// 14 days of 86,400 seconds.
constexpr qint64 pruneAgeSeconds = 1'209'600;
constexpr int jpegQuality = 82;

// Storing and pruning share these two threads, so at most two pictures are decoded at a time. The
// pool is never deleted, so no destructor waits for its work at exit.
QThreadPool& fileWork() {
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool();
        made->setMaxThreadCount(2);
        return made;
    }();
    return *pool;
}

// The picture shrunk while it is read where the reader can (JPEG, PNG), turned upright. A
// picture that reports no size, or one whose whole size passes the reader's allocation limit,
// is never read.
std::optional<QImage> shrunkPicture(const QByteArray& bytes, qint64 largestSide) {
    // The reader takes its data from this buffer, so the buffer is declared first and outlives it.
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    const std::unique_ptr<QImageReader> pinned = pinnedImageReader(buffer);
    if (!pinned) return std::nullopt;
    QImageReader& reader = *pinned;
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return std::nullopt;
    // The limit is in megabytes and 0 means none. At 4 bytes a pixel, a limit of 256 lets 8192 ×
    // 8192 just pass and refuses 8193 × 8192. The 64-bit factor keeps the product from
    // overflowing.
    const qint64 limitBytes = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (limitBytes > 0 && qint64(size.width()) * size.height() * 4 > limitBytes) return std::nullopt;
    const double side = double(std::max<qint64>(16, largestSide));
    const double longest = std::max(size.width(), size.height());
    // Smaller pictures keep their size. For 4000 × 3000 and a side of 500 the scale is 0.125,
    // giving 500 × 375. The size is that before turning upright, which does not matter as only the
    // longest side counts.
    if (longest > side) {
        const double scale = side / longest;
        // The lower bound of 1 keeps very thin pictures valid: 4000 × 2 at that scale would round
        // to a height of 0.
        reader.setScaledSize(QSize(std::max(1, int(std::lround(size.width() * scale))),
                                   std::max(1, int(std::lround(size.height() * scale)))));
    }
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return image;
}

std::optional<QString> writePicture(const QImage& image, const QString& stemPath) {
    // JPEG cannot hold transparency. The test looks at the pixel format, so a picture with an
    // alpha channel becomes a PNG even if every pixel is opaque.
    const bool opaque = !image.hasAlphaChannel();
    const QString finalPath = stemPath + (opaque ? QLatin1String(".jpg") : QLatin1String(".png"));
    const QString otherPath = stemPath + (opaque ? QLatin1String(".png") : QLatin1String(".jpg"));
    const QFileInfo final(finalPath);
    // In the same folder, so the rename stays within one file system; the fresh UUID keeps
    // parallel writes of one stem apart.
    const QString temporaryPath =
        final.dir().filePath(u'.' + freshUUIDString() + u'-' + final.fileName());
    {
        // The inner block closes the file before it is renamed.
        QFile file(temporaryPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return std::nullopt;
        QImageWriter writer(&file, opaque ? "jpeg" : "png");
        if (opaque) writer.setQuality(jpegQuality);
        // Flushing here brings out a late write error, such as a full disk, while the old picture
        // is still untouched.
        if (!writer.write(image) || !file.flush()) {
            file.close();
            QFile::remove(temporaryPath);
            return std::nullopt;
        }
    }
    // storedCopy looks for ".jpg" first, so an old JPEG left here would hide a new PNG.
    QFile::remove(otherPath);
    // std::rename replaces an existing file in one step on POSIX systems, while QFile::rename
    // refuses a taken name.
    if (std::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(finalPath).constData()) != 0)
        QFile::remove(temporaryPath);
    if (!QFileInfo::exists(finalPath)) return std::nullopt;
    return finalPath;
}

struct Pruned {
    QMutex lock;
    bool done = false;
};

Pruned& pruned() {
    static Pruned instance;
    return instance;
}

// Sets the once-flag; whether it was still clear.
bool claimPrune() {
    Pruned& state = pruned();
    const QMutexLocker locker(&state.lock);
    // The first caller gets true and later ones false, even when several ask at once, because the
    // flag is read and set under one lock.
    return !std::exchange(state.done, true);
}

// Entries are read without following links, so a link's own time counts and the link itself is
// removed; folders stay.
void removeOldEntries(const QString& folder) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 cutoff = now - pruneAgeSeconds;
    const QDir dir(folder);
    // Hidden entries are listed too, so temporary files left by an interrupted write, whose names
    // begin with a dot, also age out.
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        struct stat status {};
        // Starting from now means that an entry whose time cannot be read counts as new and stays.
        qint64 modified = now;
        if (::lstat(QFile::encodeName(path).constData(), &status) == 0) {
            if (S_ISDIR(status.st_mode)) continue;
            modified = status.st_mtim.tv_sec;
        }
        if (modified < cutoff) QFile::remove(path);
    }
}

}  // namespace

// The worker owns the bytes and the path by move, so it needs nothing from this coroutine's frame.
// Bytes that cannot be decoded give none before any file is touched.
QCoro::Task<std::optional<QString>> WebImages::storePicture(QByteArray bytes, qint64 largestSide, QString stemPath) {
    // Named before it is awaited: a temporary with captures inside co_await is destroyed twice by
    // this compiler.
    const QFuture<std::optional<QString>> storing =
        QtConcurrent::run(&fileWork(), [bytes = std::move(bytes), largestSide, stemPath = std::move(stemPath)] {
            const std::optional<QImage> image = shrunkPicture(bytes, largestSide);
            return image ? writePicture(*image, stemPath) : std::nullopt;
        });
    co_return co_await storing;
}

// Without a readable tag the next request carries no validators and asks for the whole picture. A
// field that is not a string is left unset, and the other still counts.
std::optional<WebImages::Tag> WebImages::readTag(const QString& stemPath) {
    const Result<QByteArray> bytes = readFile(stemPath + QLatin1String(".json"));
    if (!bytes) return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    Tag tag;
    if (object.value("etag").isString()) tag.etag = object.value("etag").toString();
    if (object.value("lastModified").isString()) tag.lastModified = object.value("lastModified").toString();
    return tag;
}

// A missing validator is left out; with both missing an empty object is written, so the previous
// picture's validators do not stay beside the new one.
void WebImages::writeTag(const Tag& tag, const QString& stemPath) {
    QJsonObject object;
    if (tag.etag) object.insert("etag", *tag.etag);
    if (tag.lastModified) object.insert("lastModified", *tag.lastModified);
    (void)writeFileAtomically(stemPath + QLatin1String(".json"), QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void WebImages::touch(const QString& file) {
    QFile picture(file);
    // Qt sets times only on an open file; opening for reading neither changes the content nor
    // creates a missing file.
    if (!picture.open(QIODevice::ReadOnly)) return;
    (void)picture.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
}

QCoro::Task<void> WebImages::prune(QString folder) {
    // The claim is made before the work and covers the process, not the folder: a later call
    // returns at once, even for another folder or while the first is still removing.
    if (!claimPrune()) co_return;
    const QFuture<void> removing = QtConcurrent::run(&fileWork(), [folder = std::move(folder)] { removeOldEntries(folder); });
    co_await removing;
}

void WebImages::resetPruneForTesting() {
    Pruned& state = pruned();
    const QMutexLocker locker(&state.lock);
    state.done = false;
}

}  // namespace web
