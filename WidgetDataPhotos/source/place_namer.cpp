/*
 * Looks up town names one at a time in the background and stores them in the cache that photo
 * loads read. Calls to nameTowns are passed on to the object's own thread, where `queue` drops
 * towns already stored or waiting and starts a single lookUpNext coroutine to drain the list,
 * pausing between requests. The waiting list and the running flag have no lock, so touch them on
 * that thread only.
 */
#include "WidgetDataPhotos/source/place_namer.h"

#include "WidgetDataKit/widget_data_cache.h"
#include "WidgetDataKit/with_timeout.h"
#include "WidgetDataPhotos/source/photos_source.h"
#include "platform/foundation/notification_bus.h"
#include "platform/location/place_services.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <algorithm>

namespace {

// Kept apart from the static in shared() so that releaseShared can see whether a namer exists
// without creating one.
PlaceNamer*& sharedNamer() {
    static PlaceNamer* namer = nullptr;
    return namer;
}

}  // namespace

PlaceNamer::PlaceNamer(ReplaceableClock clock, std::function<Instant()> now, QObject* parent)
    : QObject(parent), clock_(std::move(clock)), now_(std::move(now)) {}

PlaceNamer& PlaceNamer::shared() {
    static PlaceNamer* const namer = [] {
        auto* made = new PlaceNamer();
        if (QCoreApplication* application = QCoreApplication::instance()) {
            made->moveToThread(application->thread());
            QObject::connect(application, &QCoreApplication::aboutToQuit, made, &PlaceNamer::stop);
        }
        sharedNamer() = made;
        return made;
    }();
    return *namer;
}

void PlaceNamer::releaseShared() {
    if (PlaceNamer* namer = sharedNamer()) QMetaObject::invokeMethod(namer, &PlaceNamer::stop, Qt::AutoConnection);
}

void PlaceNamer::stop() {
    // The token is not renewed, so stopping is final: `queue` ignores whatever arrives later.
    token_.cancel();
    waiting_.clear();
}

void PlaceNamer::nameTowns(const QList<PhotoQuery::Coordinate>& coordinates,
                           std::shared_ptr<const WidgetDataCache> cache, Name name) {
    if (QThread::currentThread() == thread()) {
        queue(coordinates, cache, name);
        return;
    }
    QMetaObject::invokeMethod(this, [this, coordinates, cache = std::move(cache), name = std::move(name)] {
        queue(coordinates, cache, name);
    });
}

void PlaceNamer::queue(const QList<PhotoQuery::Coordinate>& coordinates,
                       const std::shared_ptr<const WidgetDataCache>& cache, const Name& name) {
    if (token_.isCancelled() || !cache) return;
    for (const PhotoQuery::Coordinate& point : coordinates) {
        const QString key = PhotosSource::townKey(point);
        const bool queued = std::ranges::any_of(waiting_, [&key](const auto& entry) { return entry.first == key; });
        if (queued || cache->data(key)) continue;
        waiting_.append({key, point});
    }
    if (!running_ && !waiting_.isEmpty()) {
        running_ = true;
        lookUpNext(cache, name);
    }
}

QCoro::Task<> PlaceNamer::lookUpNext(std::shared_ptr<const WidgetDataCache> cache, Name name) {
    const CancellationToken token = token_;
    // The object may be gone when the coroutine resumes, so `self` and the token are checked after
    // each wait, before any member is used.
    const QPointer<PlaceNamer> self(this);
    qint64 named = 0;
    while (true) {
        if (!self || token.isCancelled()) co_return;
        if (waiting_.isEmpty()) {
            running_ = false;
            co_return;
        }
        const auto [key, point] = waiting_.takeFirst();
        const std::function<QCoro::Task<Result<std::optional<QString>>>(CancellationToken)> operation =
            [name, point](CancellationToken limited) { return name(point, std::move(limited)); };
        const Result<std::optional<QString>> answer = co_await withTimeout(requestLimit, operation, token);
        if (!self || token.isCancelled()) co_return;
        bool stored = false;
        if (answer) {
            // An answer without a name is stored too, and its entry keeps `queue` from asking for
            // that town again. A failed lookup stores nothing, so the town can be queued by a
            // later load.
            cache->setEntry(std::optional(CacheEntry<PhotosSource::TownLookup>{now_(), std::nullopt, {*answer}}), key);
            stored = true;
            ++named;
        } else if (answer.error().code == PlaceServices::busy().code) {
            (void)co_await clock_.sleep(busyPause, token);
            if (!self || token.isCancelled()) co_return;
        }
        (void)co_await clock_.sleep(spacing, token);
        if (!self || token.isCancelled()) co_return;
        // With 23 towns that all succeed, it posts after 10, 20 and 23, which spares a reload for
        // each name. Testing `stored` keeps a failure right after the tenth name from posting
        // again.
        if ((stored && named % 10 == 0) || (named > 0 && waiting_.isEmpty()))
            NotificationBus::instance().post(QString::fromLatin1(PhotosSource::changeNotification));
    }
}
