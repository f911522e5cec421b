/*
 * Loads health payloads through a replaceable reader, keeps the last whole one in the cache, works
 * out read access and turns store changes into a throttled notification. A whole load and a parts
 * load start alike: copy the members, await the reader, check for cancellation, then fall back to
 * the cache if the store is locked. Both use the key from cacheKey(), so a parts load can refresh
 * the entry a whole load wrote. The access methods funnel into authorization(types), mostly fed by
 * typesToRead(). One flag for the whole process remembers that some type needed no request.
 */
#include "WidgetDataHealth/source/health_source.h"

#include "WidgetDataHealth/model/health_metric.h"
#include "WidgetDataHealth/reading/health_error.h"
#include "WidgetDataHealth/reading/health_payload_read.h"
#include "WidgetDataHealth/reading/health_payload_types.h"
#include "WidgetDataHealth/reading/health_store_reading.h"
#include "WidgetDataKit/file_cache.h"
#include "WidgetDataKit/widget_data_cache.h"
#include "platform/foundation/notification_bus.h"
#include "platform/healthstore/database/health_store.h"
#include "platform/healthstore/model/characteristics.h"

#include <QMutexLocker>
#include <algorithm>
#include <atomic>
#include <utility>

namespace {

// Shared by all sources in the process, whatever their key or options, and atomic because nothing
// ties the callers to one thread. loadAuthorization() sets it when a single type turns out
// authorized.
std::atomic<bool> readAccessSeenFlag{false};

// The last whole payload under the key brought up to the context; `locked` without one.
Result<HealthData> cachedFallback(const WidgetDataCache* cache, const QString& key, const WidgetDataContext& context) {
    if (cache) {
        if (const std::optional<CacheEntry<HealthData>> entry = cache->entry<HealthData>(key))
            return entry->value.assemble(context, entry->storedAt);
    }
    // Reached without a cache and also with a cache that has no entry under the key, so a first
    // load on a locked store ends in this error.
    return failure(HealthError::locked());
}

WidgetDataAuthorization fromRequestStatus(const healthstore::RequestStatusAnswer& answer) {
    switch (answer.status) {
    case healthstore::RequestStatus::shouldRequest:
        return WidgetDataAuthorization::notDetermined;
    case healthstore::RequestStatus::unnecessary:
        return WidgetDataAuthorization::authorized;
    case healthstore::RequestStatus::unknown:
        break;
    }
    // `unknown` with an error counts as authorized, so it doesn't lead to another request;
    // `unknown` without an error is treated like a request still to be made.
    return answer.error ? WidgetDataAuthorization::authorized : WidgetDataAuthorization::notDetermined;
}

// "series.<entry>" or "workoutLists.<entry>": the map's name and the entry; split at the first
// ".", empty pieces dropped, exactly two pieces.
std::optional<std::pair<QString, QString>> dottedPart(const QString& name) {
    // "series.steps" has its dot at 6 and gives ("series", "steps"). A later dot stays in the
    // entry: "series.a.b" gives ("series", "a.b"). "steps", ".steps" and "series." give nothing.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot < 0) return std::nullopt;
    const QString map = name.left(dot);
    const QString entry = name.mid(dot + 1);
    if (map.isEmpty() || entry.isEmpty()) return std::nullopt;
    return std::pair(map, entry);
}

// Brings one entry of a map in line with the fresh map and leaves its other entries alone. An
// entry the fresh map lacks is removed, so an old value doesn't outlive a read that no longer
// returns it.
template <typename T>
void takeEntry(QMap<QString, T>& into, const QMap<QString, T>& from, const QString& entry) {
    const auto found = from.constFind(entry);
    if (found == from.cend())
        into.remove(entry);
    else
        into.insert(entry, *found);
}

// Both parameters are taken by value so that the coroutine's frame owns them while the handler is
// awaited. A throttled change neither runs the handler nor posts. The post comes after the handler
// has finished, so listeners find its work done; an empty handler is skipped and the post still
// happens.
QCoro::Task<void> deliverChange(std::shared_ptr<HealthSource::Throttle> throttle, HealthSource::ChangeHandler handler) {
    if (!throttle->shouldFire()) co_return;
    if (handler) {
        QCoro::Task<void> handling = handler();
        co_await handling;
    }
    NotificationBus::instance().post(QString::fromLatin1(HealthSource::changeNotification));
}

}  // namespace

HealthSource::Throttle::Throttle(ContinuousClock::Duration minimumInterval, Clock clock)
    : minimumInterval_(minimumInterval), clock_(std::move(clock)) {}

bool HealthSource::Throttle::shouldFire() {
    // The clock is read before the mutex is taken, so a supplied clock never runs under the lock.
    // If another thread stores a later time in between, the difference is negative and this call
    // counts as inside the interval.
    const ContinuousClock::Duration now = clock_();
    const QMutexLocker locker(&mutex_);
    // The first call fires, as `last_` is empty. With an interval of 10 s and a change fired at
    // 100 s, calls at 105 and 109 are refused and one at 110 fires. A refused call doesn't move
    // `last_`, so a steady stream still fires about once per interval.
    if (last_ && now - *last_ < minimumInterval_) return false;
    last_ = now;
    return true;
}

// `cache` may be null, which turns caching off. `store` is dereferenced without a check and `read`
// is called without one, so both must be set.
HealthSource::HealthSource(QString key, std::shared_ptr<const WidgetDataCache> cache, Configuration configuration,
                           std::shared_ptr<healthstore::HealthStore> store, Read read)
    : key_(std::move(key)),
      cache_(std::move(cache)),
      configuration_(std::move(configuration)),
      store_(std::move(store)),
      read_(std::move(read)) {}

HealthSource::Read HealthSource::defaultRead() {
    return [](healthstore::HealthStore& store, WidgetDataContext context, Configuration configuration,
              const WidgetDataCache* cache, CancellationToken token) {
        return healthread::readPayload(store, std::move(context), std::move(configuration), cache, std::move(token));
    };
}

// The deleter does nothing because the shared store isn't owned here: dropping the last pointer
// must not destroy it.
HealthSource HealthSource::application() {
    // The shared store lives for the process.
    std::shared_ptr<healthstore::HealthStore> store(&healthstore::HealthStore::shared(), [](healthstore::HealthStore*) {});
    return HealthSource(QStringLiteral("health"), FileCache::sharedForContainer(),
                        Configuration::make(10, 5, {QStringLiteral("running"), QStringLiteral("walking"),
                                                    QStringLiteral("hiking")},
                                            true, 150, HealthOptions()),
                        std::move(store));
}

// The changed options also change cacheKey(), so the copy keeps its payload in an entry of its own
// beside the original's.
HealthSource HealthSource::withOptions(HealthOptions options) const {
    HealthSource copy = *this;
    copy.configuration_.options = std::move(options);
    return copy;
}

QString HealthSource::cacheKey() const {
    QString key = QStringLiteral("health-") + key_;
    // The key "health" gives "health-health" without options. Parts are left out of the key on
    // purpose of sharing: a parts load has to find the entry of the whole load.
    if (!configuration_.options.isEmpty()) key += QLatin1Char('-') + configuration_.options.fingerprint();
    return key;
}

// These names must match the prefixes that merged() accepts in dotted parts such as
// "series.steps".
QSet<QString> HealthSource::partMaps() const { return {QStringLiteral("series"), QStringLiteral("workoutLists")}; }

QStringList HealthSource::changeNotifications() const { return {QString::fromLatin1(changeNotification)}; }

HealthData HealthSource::merging(const HealthData& old, const HealthData& fresh, const QSet<QString>& parts) const {
    return merged(old, fresh, parts);
}

HealthData HealthSource::merged(const HealthData& old, const HealthData& fresh, const QSet<QString>& parts) {
    // A payload with `asOf` is a cached one brought up to date, not a partial read, so it is
    // complete and replaces the old one.
    if (fresh.asOf) return fresh;
    HealthData result = old;
    // Day and unit are taken even if `parts` is empty, because the fresh fields belong to that day
    // and are measured in that unit.
    result.day = fresh.day;
    result.distanceUnit = fresh.distanceUnit;
    // The set's order is unspecified but doesn't matter: "series" together with "series.steps"
    // ends with the fresh map whichever comes first.
    for (const QString& name : parts) {
        if (name == QLatin1String("steps")) {
            result.steps = fresh.steps;
        } else if (name == QLatin1String("distance")) {
            result.distance = fresh.distance;
        } else if (name == QLatin1String("activeEnergy")) {
            result.activeEnergy = fresh.activeEnergy;
        } else if (name == QLatin1String("rings")) {
            result.rings = fresh.rings;
        } else if (name == QLatin1String("week")) {
            result.week = fresh.week;
        } else if (name == QLatin1String("sleep")) {
            result.sleep = fresh.sleep;
        } else if (name == QLatin1String("restingHeartRate") || name == QLatin1String("restingHeartRateAt")) {
            result.restingHeartRate = fresh.restingHeartRate;
            result.restingHeartRateAt = fresh.restingHeartRateAt;
        } else if (name == QLatin1String("workouts")) {
            result.workouts = fresh.workouts;
        } else if (name == QLatin1String("latestOutdoor")) {
            result.latestOutdoor = fresh.latestOutdoor;
        } else if (name == QLatin1String("profile")) {
            result.profile = fresh.profile;
        } else if (name == QLatin1String("ringHistory")) {
            result.ringHistory = fresh.ringHistory;
        } else if (name == QLatin1String("series")) {
            result.series = fresh.series;
        } else if (name == QLatin1String("workoutLists")) {
            result.workoutLists = fresh.workoutLists;
        } else if (const auto dotted = dottedPart(name)) {
            if (dotted->first == QLatin1String("series"))
                takeEntry(result.series, fresh.series, dotted->second);
            else if (dotted->first == QLatin1String("workoutLists"))
                takeEntry(result.workoutLists, fresh.workoutLists, dotted->second);
        }
    }
    return result;
}

QCoro::Task<Result<HealthData>> HealthSource::loadPayload(WidgetDataContext context, CancellationToken token) const {
    // Copies: the source may be gone before the load ends.
    const std::shared_ptr<const WidgetDataCache> cache = cache_;
    const std::shared_ptr<healthstore::HealthStore> store = store_;
    const Read read = read_;
    const QString key = cacheKey();
    const Configuration configuration = configuration_;

    // The reader gets a plain reference and a plain pointer; the local shared pointers keep both
    // objects alive until it is done.
    Result<HealthData> answer = co_await read(*store, context, configuration, cache.get(), token);
    // A stopped draw stores nothing.
    if (token.isCancelled()) co_return failure(cancellationError());
    if (!answer) {
        // The cache stands in for a locked store and nothing else; other errors reach the caller
        // unchanged.
        if (!HealthError::isLocked(answer.error())) co_return answer;
        co_return cachedFallback(cache.get(), key, context);
    }
    // The entry is dated with the context's `now`, the moment the draw stands for, rather than the
    // time the read ended. It replaces the whole payload under the key.
    if (cache) cache->setEntry<HealthData>(CacheEntry<HealthData>{context.now, std::nullopt, *answer}, key);
    co_return answer;
}

QCoro::Task<Result<HealthData>> HealthSource::loadPayloadParts(QSet<QString> parts, WidgetDataContext context,
                                                               CancellationToken token) const {
    const std::shared_ptr<const WidgetDataCache> cache = cache_;
    const std::shared_ptr<healthstore::HealthStore> store = store_;
    const Read read = read_;
    const QString key = cacheKey();
    Configuration configuration = configuration_;
    // Set on the local copy, so the source's own configuration stays as it was for later loads.
    configuration.parts = parts;

    Result<HealthData> answer = co_await read(*store, context, configuration, cache.get(), token);
    // Checked ahead of the error, so a cancelled load reports the cancellation whatever the reader
    // answered.
    if (token.isCancelled()) co_return failure(cancellationError());
    if (!answer) {
        if (!HealthError::isLocked(answer.error())) co_return answer;
        // This answer is the whole cached payload, not just the parts asked for; merged()
        // recognises it by `asOf`.
        co_return cachedFallback(cache.get(), key, context);
    }
    // Not atomic with the read: of two overlapping loads the last write wins.
    if (cache) {
        // Without an entry nothing is stored, since a partial payload would later pass for a whole
        // one. An entry of another day is left alone, or yesterday's untouched fields would appear
        // under today. The merged entry keeps its old `storedAt`, because the fields outside
        // `parts` are still that old.
        if (const std::optional<CacheEntry<HealthData>> entry = cache->entry<HealthData>(key);
            entry && entry->value.day == answer->day)
            cache->setEntry<HealthData>(
                CacheEntry<HealthData>{entry->storedAt, std::nullopt, merged(entry->value, *answer, parts)}, key);
    }
    // The caller receives the reader's own answer, not the merged payload; merging() applies the
    // same rule to a payload held elsewhere.
    co_return answer;
}

// Access.

QCoro::Task<WidgetDataAuthorization> HealthSource::authorization(QList<healthstore::ObjectType> types) const {
    const std::shared_ptr<healthstore::HealthStore> store = store_;
    if (!store->isAvailable()) co_return WidgetDataAuthorization::restricted;
    // With nothing to ask for there is nothing to refuse, but an unavailable store has already
    // answered `restricted` above.
    if (types.isEmpty()) co_return WidgetDataAuthorization::authorized;
    QCoro::Task<healthstore::RequestStatusAnswer> asking = store->requestStatus(std::move(types));
    co_return fromRequestStatus(co_await asking);
}

QCoro::Task<WidgetDataAuthorization> HealthSource::requestRead(QList<healthstore::ObjectType> types) const {
    const std::shared_ptr<healthstore::HealthStore> store = store_;
    if (!store->isAvailable()) co_return WidgetDataAuthorization::restricted;
    // The request gets a copy of the list, as the same types are needed again for the status query
    // below.
    if (!types.isEmpty()) {
        // Its error is dropped: the request status says what came of it.
        QCoro::Task<Result<void>> requesting = store->requestAuthorization(types);
        const Result<void> requested = co_await requesting;
        Q_UNUSED(requested);
    }
    QCoro::Task<WidgetDataAuthorization> state = authorization(std::move(types));
    co_return co_await state;
}

QList<healthstore::ObjectType> HealthSource::typesToRead() const {
    QList<healthstore::ObjectType> types = healthread::payloadTypes();
    QList<healthstore::ObjectType> added =
        optionReadTypes(configuration_.options.series, configuration_.options.profile).values();
    // A QSet has no stable order, so the added types are sorted by identifier to give the same
    // list each time. The payload's types keep their own order in front.
    std::sort(added.begin(), added.end(), [](const healthstore::ObjectType& a, const healthstore::ObjectType& b) {
        return a.identifier < b.identifier;
    });
    for (const healthstore::ObjectType& type : std::as_const(added))
        if (!types.contains(type)) types.append(type);
    return types;
}

// A series whose metric is unknown, or has no object type, is skipped rather than failing the
// rest. Two series of one metric add a single type.
QSet<healthstore::ObjectType> HealthSource::optionReadTypes(const QMap<QString, HealthSeriesQuery>& series,
                                                            bool profile) {
    QSet<healthstore::ObjectType> types;
    for (const HealthSeriesQuery& query : series) {
        const std::optional<HealthMetric> metric = HealthMetric::named(query.metric);
        if (!metric) continue;
        if (const std::optional<healthstore::ObjectType> type = healthread::objectType(*metric)) types.insert(*type);
    }
    if (profile) {
        using namespace healthstore::characteristic;
        for (const char* identifier :
             {dateOfBirth, biologicalSex, bloodType, fitzpatrickSkinType, wheelchairUse, activityMoveMode}) {
            if (const std::optional<healthstore::ObjectType> type =
                    healthstore::ObjectType::named(QString::fromLatin1(identifier)))
                types.insert(*type);
        }
    }
    return types;
}

QSet<healthstore::ObjectType> HealthSource::fieldReadTypes(const QStringList& fieldIds) {
    static const QString prefix = QStringLiteral("health.");
    QSet<healthstore::ObjectType> types;
    for (const QString& id : fieldIds) {
        // The prefix must lead and is cut off before the lookup: "health.workouts" leaves
        // "workouts", while "steps" is skipped.
        if (!id.startsWith(prefix)) continue;
        const QString rest = id.mid(prefix.size());
        if (rest == QLatin1String("workouts")) {
            types.insert(healthstore::ObjectType{healthstore::ObjectKind::workout,
                                                 QString::fromLatin1(healthstore::ObjectType::workoutIdentifier)});
            continue;
        }
        const auto metric = HealthMetric::byKey().constFind(rest);
        if (metric == HealthMetric::byKey().cend()) continue;
        if (const std::optional<healthstore::ObjectType> type = healthread::objectType(*metric)) types.insert(*type);
    }
    return types;
}

bool HealthSource::readAccessSeen() { return readAccessSeenFlag.load(); }

QCoro::Task<WidgetDataAuthorization> HealthSource::authorization() const {
    QCoro::Task<WidgetDataAuthorization> state = authorization(typesToRead());
    co_return co_await state;
}

QCoro::Task<WidgetDataAuthorization> HealthSource::requestAuthorization() const {
    QCoro::Task<WidgetDataAuthorization> state = requestRead(typesToRead());
    co_return co_await state;
}

// Softens the combined answer. If the page's types are granted and a new series adds one that
// isn't, the combined status is `notDetermined`, yet the probe of a granted type answers
// `authorized`, so a load needn't wait for the new request.
QCoro::Task<WidgetDataAuthorization> HealthSource::loadAuthorization() const {
    const QList<healthstore::ObjectType> types = typesToRead();
    QCoro::Task<WidgetDataAuthorization> asking = authorization(types);
    const WidgetDataAuthorization combined = co_await asking;
    if (combined != WidgetDataAuthorization::notDetermined) co_return combined;
    if (readAccessSeenFlag.load()) co_return WidgetDataAuthorization::authorized;
    // Types granted before still count while a newly added one waits for its request.
    for (const healthstore::ObjectType& type : types) {
        // A route's own status is not accepted as proof of access to the other types.
        if (type.kind == healthstore::ObjectKind::workoutRoute) continue;
        QCoro::Task<WidgetDataAuthorization> single = authorization(QList<healthstore::ObjectType>{type});
        if (co_await single == WidgetDataAuthorization::authorized) {
            // Stored before returning, so later calls in this process skip the probes, which are
            // awaited one by one.
            readAccessSeenFlag.store(true);
            co_return WidgetDataAuthorization::authorized;
        }
    }
    co_return WidgetDataAuthorization::notDetermined;
}

// Observation.

void HealthSource::observeChanges(ContinuousClock::Duration minimumInterval, ChangeHandler handler,
                                  Throttle::Clock clock) const {
    if (!store_->isAvailable()) return;
    // One throttle serves all the observers of this call, so a change that names several watched
    // types fires once within the interval. Another call to observeChanges adds its own observers
    // and its own throttle.
    const auto throttle = std::make_shared<Throttle>(minimumInterval, std::move(clock));
    // One observer per watched type, as long as the store lives; background delivery has no
    // counterpart on this computer.
    for (const healthstore::ObjectType& type : healthread::observedTypes()) {
        // The store is both sender and context, so the connections end with it and not with this
        // source. The lambda therefore holds copies and no `this`; capturing the shared store
        // pointer would make the store keep itself alive.
        QObject::connect(store_.get(), &healthstore::HealthStore::changed, store_.get(),
                         [throttle, handler, identifier = type.identifier](const QSet<QString>& identifiers) {
                             if (!identifiers.contains(identifier)) return;
                             (void)deliverChange(throttle, handler);
                         });
    }
}
