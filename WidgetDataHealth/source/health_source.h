// The data source behind the health entry of the page data. It hands the store, the draw's
// context, its configuration and its cache to a reader and wraps the answer: one cache entry per
// set of page options holds the last whole payload, answered brought up to date while the store
// is locked; a parts load is merged into the cached payload of the same day. Access follows the
// store's request status and is never `denied`; changes of the store can be observed and are
// announced as "WidgetDataHealthDidChange".
#pragma once

#include "WidgetDataHealth/model/health_data.h"
#include "WidgetDataHealth/reading/health_source_configuration.h"
#include "WidgetDataKit/widget_data_cache.h"
#include "WidgetDataKit/widget_data_source.h"
#include "platform/foundation/continuous_clock.h"
#include "platform/healthstore/model/object_type.h"

#include <QCoroTask>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class HealthNewestSamples;
class HealthReadTimes;
enum class HealthBucket;
struct HealthBuckets;
namespace healthstore {
class HealthStore;
}

class HealthSource final : public WidgetDataSource<HealthData> {
public:
    using Configuration = HealthSourceConfiguration;
    using ReadTimes = HealthReadTimes;
    using NewestSamples = HealthNewestSamples;
    // (store, context, configuration, cache, token) → the payload without `asOf`, or
    // `HealthError::locked` while the store is locked.
    using Read = std::function<QCoro::Task<Result<HealthData>>(healthstore::HealthStore&, WidgetDataContext,
                                                               Configuration, const WidgetDataCache*,
                                                               CancellationToken)>;
    using ChangeHandler = std::function<QCoro::Task<void>()>;

    static constexpr auto changeNotification = "WidgetDataHealthDidChange";

    // Of several changes within the interval after one that fired, none fires: they are dropped,
    // not deferred. Safe from any thread.
    class Throttle {
    public:
        using Clock = std::function<ContinuousClock::Duration()>;
        explicit Throttle(ContinuousClock::Duration minimumInterval, Clock clock = &ContinuousClock::now);
        bool shouldFire();

    private:
        ContinuousClock::Duration minimumInterval_;
        Clock clock_;
        QMutex mutex_;
        std::optional<ContinuousClock::Duration> last_;
    };

    HealthSource(QString key, std::shared_ptr<const WidgetDataCache> cache, Configuration configuration,
                 std::shared_ptr<healthstore::HealthStore> store, Read read = defaultRead());

    // "health", steps to 10, 5 workouts, running, walking and hiking outdoors, routes of at most
    // 150 points, no options, no parts; the shared store, the container's data cache (none
    // without a container) and `healthread::readPayload`.
    static HealthSource application();
    static Read defaultRead();

    // A copy reading the page's options; it shares the store and the cache.
    HealthSource withOptions(HealthOptions options) const;

    const Configuration& configuration() const { return configuration_; }
    const std::shared_ptr<const WidgetDataCache>& cache() const { return cache_; }
    const std::shared_ptr<healthstore::HealthStore>& store() const { return store_; }

    // "health-" + key, then "-" + the options' fingerprint when they ask for anything.
    QString cacheKey() const;

    // Access.
    QCoro::Task<WidgetDataAuthorization> authorization(QList<healthstore::ObjectType> types) const;
    QCoro::Task<WidgetDataAuthorization> requestRead(QList<healthstore::ObjectType> types) const;
    // The payload's types, then those the options add, each once.
    QList<healthstore::ObjectType> typesToRead() const;
    // The types of the options' series metrics and, with the profile, the six characteristics.
    static QSet<healthstore::ObjectType> optionReadTypes(const QMap<QString, HealthSeriesQuery>& series, bool profile);
    // "health.workouts" and "health." + an exact catalog key; other ids add nothing.
    static QSet<healthstore::ObjectType> fieldReadTypes(const QStringList& fieldIds);
    // Set once a read type needed no request; never cleared.
    static bool readAccessSeen();

    // Watches the observed types; for the first change of a burst awaits the handler, then posts
    // "WidgetDataHealthDidChange". Lasts as long as the store; nothing on an unavailable store.
    void observeChanges(ContinuousClock::Duration minimumInterval, ChangeHandler handler,
                        Throttle::Clock clock = &ContinuousClock::now) const;

    // The fields `parts` name taken from `fresh` into `old` (a fresh payload with `asOf` wins
    // whole).
    static HealthData merged(const HealthData& old, const HealthData& fresh, const QSet<QString>& parts);

    // The fixed sample payload, its dates placed from the context's day and clock.
    static HealthData sampleData(const WidgetDataContext& context);
    // "steps", "restingHR", "sleep" and "lastQuarter".
    static QMap<QString, HealthSeries> sampleSeries(const WidgetDataContext& context);
    // The grid of a range of `days` days at the bucket.
    static HealthBuckets sampleBuckets(HealthBucket bucket, qint64 days, const WidgetDataContext& context);
    // A point at the bucket's start and day, nothing else set.
    static HealthPoint samplePoint(const HealthBuckets& buckets, qsizetype index);
    static HealthPoint sampleSleepPoint(const HealthBuckets& buckets, qsizetype index);
    // Made once per process.
    static const HealthRoute& sampleRoute();

    QString key() const override { return key_; }
    WidgetDataDescriptor descriptor() const override;
    HealthData sample(const WidgetDataContext& context) const override;
    HealthData configuredSample(const WidgetDataContext& context) const override;
    QCoro::Task<WidgetDataAuthorization> authorization() const override;
    QCoro::Task<WidgetDataAuthorization> loadAuthorization() const override;
    QCoro::Task<WidgetDataAuthorization> requestAuthorization() const override;
    bool loadsParts() const override { return true; }
    QSet<QString> partMaps() const override;
    HealthData merging(const HealthData& old, const HealthData& fresh, const QSet<QString>& parts) const override;
    QStringList changeNotifications() const override;

protected:
    QCoro::Task<Result<HealthData>> loadPayload(WidgetDataContext context, CancellationToken token) const override;
    QCoro::Task<Result<HealthData>> loadPayloadParts(QSet<QString> parts, WidgetDataContext context,
                                                     CancellationToken token) const override;

private:
    QString key_;
    std::shared_ptr<const WidgetDataCache> cache_;
    Configuration configuration_;
    std::shared_ptr<healthstore::HealthStore> store_;
    Read read_;
};

// Sets the "health" page options: a page's coded options read into a copy of the application's
// source, and several pages' options merged into one; once per process.
void installHealthSourceOptions();

template <>
struct CacheValueCoding<HealthData> : RecordCacheValueCoding<HealthData> {};
