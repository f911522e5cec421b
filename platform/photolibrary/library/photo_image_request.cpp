/*
 * Decodes one picture on a worker pool while a time-out and a cancellation token race against it.
 * decodeInTime() shares one ImageOnce among the three; the first to call resume() fills the future
 * the caller awaits, and the others are turned away. decodePicture() checks the format and reads
 * the file, asking the reader for the size that decodeSize() works out.
 */
#include "platform/photolibrary/library/photo_image_request.h"

#include "platform/foundation/logging.h"
#include "platform/foundation/worker_pool.h"
#include "platform/photolibrary/metadata/picture_facts.h"

#include <QCoroFuture>
#include <QFuture>
#include <QImageIOHandler>
#include <QImageReader>
#include <QPromise>
#include <QThread>
#include <QtConcurrent>
#include <algorithm>
#include <atomic>
#include <memory>

WIDGET_LOGGING_CATEGORY(lcPhotoImages, "photos.images")

namespace photoimages {

namespace {

QThreadPool* decodePool() {
    // One thread fewer than the machine's ideal count, but at least one: 8 gives 7, and 1 still
    // gives 1.
    static QThreadPool* pool = makeWorkerPool(std::max(1, QThread::idealThreadCount() - 1));
    return pool;
}

void logTimerFailure(const Error& error) { qCWarning(lcPhotoImages).noquote() << "time-out timer:" << error.code; }

void logLateDecode() { qCInfo(lcPhotoImages) << "late decode dropped"; }

}  // namespace

// Hands the waiting task its one value: the first caller wins, later ones find it taken.
class ImageOnce {
public:
    ImageOnce() { promise_.start(); }
    QFuture<Result<QImage>> future() { return promise_.future(); }
    bool resume(Result<QImage> value) {
        // exchange() answers the old value, so of several threads calling at once just one sees
        // false and goes on to the promise.
        if (taken_.exchange(true)) return false;
        promise_.addResult(std::move(value));
        promise_.finish();
        return true;
    }

private:
    std::atomic<bool> taken_{false};
    QPromise<Result<QImage>> promise_;
};

static QCoro::Task<> resumeAfter(ContinuousClock::Duration timeout, std::shared_ptr<ImageOnce> once, CancellationToken token) {
    const Result<void> slept = co_await ContinuousClock::sleep(timeout, token);
    if (token.isCancelled()) co_return;
    // A sleep that fails for another reason still ends the wait as a time-out; otherwise a slow
    // decode would have no limit.
    if (!slept) logTimerFailure(slept.error());
    once->resume(failure(timedOut()));
}

Error unknownPicture() { return Error(QStringLiteral("photoUnknown"), QStringLiteral("The picture is not in the photo library.")); }
Error unreadablePicture() { return Error(QStringLiteral("photoUnreadable"), QStringLiteral("The picture couldn't be read.")); }
Error timedOut() { return Error(QStringLiteral("photoTimedOut"), QStringLiteral("The picture took too long to read.")); }

QSize decodeSize(QSize stored, QSize target, bool turned) {
    if (turned) target.transpose();
    if (stored.isEmpty() || target.isEmpty()) return stored;
    // A 4000x3000 picture with a 400x400 target gives 400x300; a 300x200 picture with a 600x600
    // target would grow to 600x400, so the next line answers the stored size.
    const QSize fitted = stored.scaled(target, Qt::KeepAspectRatio);
    if (fitted.width() >= stored.width() || fitted.height() >= stored.height()) return stored;
    // A 10000x10 strip fitted into 100x100 comes out as 100x0, which is raised to 100x1.
    return fitted.expandedTo(QSize(1, 1));
}

Result<QImage> decodePicture(const QString& path, QSize target) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!isLibraryPictureFormat(reader.format().toLower())) return failure(unreadablePicture());
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid()) return failure(unreadablePicture());
    // The Rotate90 bit is also part of Rotate270 and of the two mirrored quarter turns, so this
    // one test covers all four turned orientations.
    reader.setScaledSize(decodeSize(stored, target, reader.transformation() & QImageIOHandler::TransformationRotate90));
    const QImage image = reader.read();
    if (image.isNull()) return failure(unreadablePicture());
    return image;
}

QCoro::Task<Result<QImage>> decodeInTime(QString path, QSize target, ContinuousClock::Duration timeout, CancellationToken token) {
    if (token.isCancelled()) co_return failure(cancellationError());
    auto once = std::make_shared<ImageOnce>();
    const QFuture<Result<QImage>> answer = once->future();
    const CancellationRegistration cancelled(token, [once] { once->resume(failure(cancellationError())); });
    (void)QtConcurrent::run(decodePool(), [once, path, target] {
        if (!once->resume(decodePicture(path, target))) logLateDecode();
    });
    // A token of its own, so that ending the sleep after an early answer leaves the caller's token
    // alone.
    CancellationToken timer;
    resumeAfter(timeout, once, timer);
    Result<QImage> result = co_await answer;
    timer.cancel();
    co_return result;
}

}  // namespace photoimages
