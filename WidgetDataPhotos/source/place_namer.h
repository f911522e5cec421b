// The background town namer: coordinates without a cached town name are queued and named one at
// a time on the application's thread, each answer kept in the data cache, with a post of the
// photos notification after every tenth name and when the queue runs dry.
#pragma once

#include "WidgetDataPhotos/query/photo_query.h"
#include "platform/foundation/cancellation.h"
#include "platform/foundation/continuous_clock.h"
#include "platform/foundation/instant.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

class WidgetDataCache;

class PlaceNamer : public QObject {
    Q_OBJECT
public:
    using Name = std::function<QCoro::Task<Result<std::optional<QString>>>(PhotoQuery::Coordinate, CancellationToken)>;

    static constexpr std::chrono::seconds requestLimit{10};
    static constexpr std::chrono::milliseconds spacing{1500};
    static constexpr std::chrono::seconds busyPause{60};

    explicit PlaceNamer(ReplaceableClock clock = {}, std::function<Instant()> now = &Instant::now,
                        QObject* parent = nullptr);

    // The application's namer, on the application's thread; stopped when the application quits.
    static PlaceNamer& shared();
    // Stops the shared namer (if made): its loop ends and writes nothing after.
    static void releaseShared();

    // Queues the coordinates that have neither a cache entry nor a place in the queue, and starts
    // the loop when none runs. Returns at once; callable from any thread.
    void nameTowns(const QList<PhotoQuery::Coordinate>& coordinates, std::shared_ptr<const WidgetDataCache> cache,
                   Name name);
    // Ends the loop; nothing is queued or written afterwards.
    void stop();

    bool isRunning() const { return running_; }
    qsizetype waitingCount() const { return waiting_.size(); }

private:
    void queue(const QList<PhotoQuery::Coordinate>& coordinates, const std::shared_ptr<const WidgetDataCache>& cache,
               const Name& name);
    QCoro::Task<> lookUpNext(std::shared_ptr<const WidgetDataCache> cache, Name name);

    ReplaceableClock clock_;
    std::function<Instant()> now_;
    CancellationToken token_;
    // By town key, first queued first.
    QList<std::pair<QString, PhotoQuery::Coordinate>> waiting_;
    bool running_ = false;
};
