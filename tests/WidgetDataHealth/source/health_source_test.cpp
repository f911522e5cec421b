// The health source's cache and parts: whole loads cached per set of options, the cached payload
// answered while the store is locked, parts merged into the same day's entry, and merging by name.
#include "WidgetDataHealth/reading/health_error.h"
#include "WidgetDataHealth/source/health_source.h"
#include "WidgetDataKit/file_cache.h"
#include "WidgetDataKit/memory_cache.h"
#include "tests/WidgetDataHealth/reading/health_reading_support.h"
#include "tests/support/temporary_container.h"

#include <gtest/gtest.h>

namespace {

using health_reading::HealthReadingTest;

// Fills in just the metric and the total. Different totals for one metric tell an old series from
// an updated one in the comparisons below.
HealthSeries seriesOf(const char* metric, double total) {
    HealthSeries series;
    series.metric = QString::fromLatin1(metric);
    series.total = total;
    return series;
}

// A small payload with two series, `a` and `b`, so that a merge of one can be seen to leave the
// other alone. Only the day and the steps vary between calls.
HealthData payloadOn(const QString& day, qint64 steps) {
    HealthData data;
    data.day = day;
    data.distanceUnit = QStringLiteral("km");
    data.steps = steps;
    data.activeEnergy = 300;
    data.series.insert(QStringLiteral("a"), seriesOf("stepCount", 1));
    data.series.insert(QStringLiteral("b"), seriesOf("heartRate", 2));
    return data;
}

// A reader answering from a queue of results and noting the configurations it was given.
struct ScriptedRead {
    // Shared pointers, because the function from read() is handed to the source and holds its own
    // copies of them. A test can append answers after it has built the source, and still see what
    // was asked.
    std::shared_ptr<QList<Result<HealthData>>> answers = std::make_shared<QList<Result<HealthData>>>();
    std::shared_ptr<QList<HealthSource::Configuration>> asked = std::make_shared<QList<HealthSource::Configuration>>();

    // Returns the function that stands in for reading the store. The captures belong to the lambda
    // object and not to the coroutine's frame, so a co_await placed before their use would need
    // the lambda to stay alive that long.
    HealthSource::Read read() const {
        return [answers = answers, asked = asked](healthstore::HealthStore&, WidgetDataContext, HealthSource::Configuration configuration,
                                                  const WidgetDataCache*, CancellationToken token) -> QCoro::Task<Result<HealthData>> {
            // Noted before the token is looked at, so a cancelled read is recorded as well.
            asked->append(configuration);
            // A cancelled read leaves its answer in the queue.
            if (token.isCancelled()) co_return failure(cancellationError());
            // A read that isn't cancelled takes one answer, in the order appended. takeFirst needs
            // a list that isn't empty, so a test has to append an answer for each such load.
            co_return answers->takeFirst();
        };
    }
};

// gtest makes a new fixture for each test, so the script and the cache start empty every time.
// Within one test, the sources from sourceWith share the script, and the cache if they're given
// the same one.
class HealthSourceTest : public HealthReadingTest {
protected:
    // The cache may be null. The script's reader ignores the store it's handed, so what a load
    // answers depends on the script and the cache.
    HealthSource sourceWith(std::shared_ptr<const WidgetDataCache> cache, HealthOptions options = {}) {
        // Borrowed from the fixture: the empty deleter leaves the deleting to `store_`.
        std::shared_ptr<healthstore::HealthStore> store(store_.get(), [](healthstore::HealthStore*) {});
        return HealthSource(QStringLiteral("health"), std::move(cache),
                            HealthSource::Configuration::make(10, 5, {QStringLiteral("running")}, true, 150, options),
                            std::move(store), script_.read());
    }
    // Noon on 5 June 2026, the day of the payloads that count as current below.
    WidgetDataContext today() const { return contextAt(local(2026, 6, 5, 12)); }

    ScriptedRead script_;
    std::shared_ptr<MemoryCache> cache_ = std::make_shared<MemoryCache>();
};

TEST_F(HealthSourceTest, TheCacheKeyCarriesTheFingerprintOnlyWhenTheOptionsAskForSomething) {
    // Default options give the bare key. With a profile or ring days asked for, a dash and the
    // options' fingerprint follow, so these sources don't overwrite each other's entries.
    EXPECT_EQ(sourceWith(cache_).cacheKey(), QStringLiteral("health-health"));
    HealthOptions profile;
    profile.profile = true;
    HealthOptions ringDays;
    ringDays.ringDays = 7;
    EXPECT_EQ(sourceWith(cache_, profile).cacheKey(), QStringLiteral("health-health-") + profile.fingerprint());
    EXPECT_NE(sourceWith(cache_, profile).cacheKey(), sourceWith(cache_, ringDays).cacheKey());
    // A copy with options shares the cache.
    EXPECT_EQ(sourceWith(cache_).withOptions(profile).cache(), sourceWith(cache_).cache());
    // Adding options afterwards gives the same key as building the source with them, so both find
    // the same entry.
    EXPECT_EQ(sourceWith(cache_).withOptions(profile).cacheKey(), sourceWith(cache_, profile).cacheKey());
}

TEST_F(HealthSourceTest, AWholeLoadIsStoredAndAnsweredBroughtUpToDateWhileTheStoreIsLocked) {
    const HealthSource source = sourceWith(cache_);
    const HealthData read = payloadOn(QStringLiteral("2026-06-05"), 4210);
    script_.answers->append(read);
    const Result<HealthData> loaded = runTask(source.load(today(), {}));
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, read);
    const std::optional<CacheEntry<HealthData>> entry = cache_->entry<HealthData>(QStringLiteral("health-health"));
    ASSERT_TRUE(entry.has_value());
    // The stamp is the context's now and not the computer's clock, which makes it a fixed value
    // here.
    EXPECT_EQ(entry->storedAt, today().now);
    EXPECT_FALSE(entry->tag.has_value());
    EXPECT_EQ(entry->value, read);
    // A whole load leaves the parts unset; a parts load fills them with the names asked for.
    EXPECT_FALSE(script_.asked->first().parts.has_value());

    // The next day, locked: yesterday's steps and energy are gone, asOf tells when it was read.
    script_.answers->append(failure(HealthError::locked()));
    const WidgetDataContext tomorrow = contextAt(local(2026, 6, 6, 9));
    const Result<HealthData> locked = runTask(source.load(tomorrow, {}));
    ASSERT_TRUE(locked.has_value());
    // The expected answer comes from assemble, given the new context and the time of storing: a
    // payload of 5 June becomes one of 6 June without its steps.
    EXPECT_EQ(*locked, read.assemble(tomorrow, today().now));
    EXPECT_EQ(locked->day, QStringLiteral("2026-06-06"));
    EXPECT_FALSE(locked->steps.has_value());
    // Noon on 5 June, the time of the read, and not 09:00 on 6 June, when it was asked for.
    EXPECT_EQ(locked->asOf, today().now.millisecondsSince1970());
}

TEST_F(HealthSourceTest, LockedWithoutAnEntryFailsAndOtherErrorsPassWithoutTheCache) {
    // One answer for each of the two loads that follow.
    script_.answers->append(failure(HealthError::locked()));
    script_.answers->append(failure(HealthError::locked()));
    // The cache is there but has no entry, so there's nothing to fall back on and the locked error
    // comes through.
    const Result<HealthData> empty = runTask(sourceWith(cache_).load(today(), {}));
    ASSERT_FALSE(empty.has_value());
    EXPECT_TRUE(HealthError::isLocked(empty.error()));
    // A null cache has to be tolerated and ends in the locked error too.
    const Result<HealthData> uncached = runTask(sourceWith(nullptr).load(today(), {}));
    ASSERT_FALSE(uncached.has_value());
    EXPECT_EQ(uncached.error().message, QStringLiteral("Health data can't be read while the health store is locked"));

    // Now there's an entry for the same day. The load below still fails, which shows that the
    // fallback is for the locked error and not for failures in general.
    cache_->setEntry<HealthData>(CacheEntry<HealthData>{today().now, std::nullopt, payloadOn(QStringLiteral("2026-06-05"), 1)},
                                 QStringLiteral("health-health"));
    const Error broken(QStringLiteral("broken"), QStringLiteral("The store broke."));
    script_.answers->append(failure(broken));
    const Result<HealthData> failed = runTask(sourceWith(cache_).load(today(), {}));
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().code, QStringLiteral("broken"));
}

TEST_F(HealthSourceTest, ACancelledLoadEndsCancelledAndStoresNothing) {
    // Cancelled before the loads begin, and used for both of them.
    const CancellationToken cancelled;
    cancelled.cancel();
    // One answer is enough for two loads, as a cancelled read takes none. If the token weren't
    // passed on, the first load would succeed with this payload.
    script_.answers->append(payloadOn(QStringLiteral("2026-06-05"), 1));
    const Result<HealthData> whole = runTask(sourceWith(cache_).load(today(), cancelled));
    ASSERT_FALSE(whole.has_value());
    EXPECT_TRUE(whole.error().isCancellation());
    const Result<HealthData> parts = runTask(sourceWith(cache_).load({QStringLiteral("steps")}, today(), cancelled));
    ASSERT_FALSE(parts.has_value());
    EXPECT_TRUE(parts.error().isCancellation());
    // Neither load may leave an entry behind.
    EXPECT_FALSE(cache_->entry<HealthData>(QStringLiteral("health-health")).has_value());
}

TEST_F(HealthSourceTest, APartsLoadMergesIntoTheSameDaysEntryAndAnswersWhatItRead) {
    const HealthSource source = sourceWith(cache_);
    // Four hours before today(), so that a renewed stamp would show.
    const Instant storedAt = local(2026, 6, 5, 8);
    const HealthData cached = payloadOn(QStringLiteral("2026-06-05"), 1000);
    cache_->setEntry<HealthData>(CacheEntry<HealthData>{storedAt, std::nullopt, cached}, QStringLiteral("health-health"));

    // Holds only what is asked for: no steps, no energy, and `a` with a total of 9 where the
    // cached one has 1.
    HealthData read;
    read.day = QStringLiteral("2026-06-05");
    read.distanceUnit = QStringLiteral("km");
    read.series.insert(QStringLiteral("a"), seriesOf("stepCount", 9));
    script_.answers->append(read);
    const Result<HealthData> loaded = runTask(source.load({QStringLiteral("series.a")}, today(), {}));
    ASSERT_TRUE(loaded.has_value());
    // The caller gets the parts as read, without the cached fields around them.
    EXPECT_EQ(*loaded, read);
    // The names reach the reader unchanged, through the configuration.
    EXPECT_EQ(script_.asked->first().parts, QSet<QString>{QStringLiteral("series.a")});

    const std::optional<CacheEntry<HealthData>> entry = cache_->entry<HealthData>(QStringLiteral("health-health"));
    ASSERT_TRUE(entry.has_value());
    // The old stamp stays: the steps and series `b` in the entry still date from 08:00.
    EXPECT_EQ(entry->storedAt, storedAt);
    HealthData expected = cached;
    // Only `a` differs. The read has no steps, and that mustn't wipe the cached 1000, because
    // steps weren't among the names.
    expected.series[QStringLiteral("a")] = seriesOf("stepCount", 9);
    EXPECT_EQ(entry->value, expected);

    // An entry of another day is left alone.
    read.day = QStringLiteral("2026-06-06");
    script_.answers->append(read);
    // The load itself succeeds. Merging a read of 6 June into an entry of 5 June would mix two
    // days, so the entry keeps its value.
    ASSERT_TRUE(runTask(source.load({QStringLiteral("series")}, contextAt(local(2026, 6, 6, 9)), {})).has_value());
    EXPECT_EQ(cache_->entry<HealthData>(QStringLiteral("health-health"))->value, expected);

    // Locked: the whole cached payload, brought up to date.
    script_.answers->append(failure(HealthError::locked()));
    const Result<HealthData> locked = runTask(source.load({QStringLiteral("steps")}, today(), {}));
    ASSERT_TRUE(locked.has_value());
    // The entry's stamp, 08:00, is passed as the time of reading, though the load asks at noon.
    // Only `steps` was named, yet the answer is the whole payload.
    EXPECT_EQ(*locked, expected.assemble(today(), storedAt));
}

TEST_F(HealthSourceTest, AFileCacheInTheContainerKeepsTheEntryUnderItsKey) {
    // Has to exist before the shared cache is asked for, since the file is looked for inside this
    // container.
    TemporaryContainer container;
    script_.answers->append(payloadOn(QStringLiteral("2026-06-05"), 10));
    ASSERT_TRUE(runTask(sourceWith(FileCache::sharedForContainer()).load(today(), {})).has_value());
    // The cache key becomes the file's name.
    EXPECT_TRUE(QFileInfo::exists(container.path(QStringLiteral("WidgetDataCache/health-health.json"))));
}

TEST(HealthSourceMerging, NamesTakeTheirFieldsFromTheUpdate) {
    // Base and update differ in day, unit and steps, and the update has no series `a`, so a result
    // shows which side its fields came from.
    const HealthData base = payloadOn(QStringLiteral("2026-06-04"), 1);
    HealthData update;
    update.day = QStringLiteral("2026-06-05");
    update.distanceUnit = QStringLiteral("mi");
    update.steps = 2;
    update.restingHeartRate = 60;
    update.restingHeartRateAt = 1000;
    update.series.insert(QStringLiteral("b"), seriesOf("heartRate", 7));
    update.series.insert(QStringLiteral("c.d"), seriesOf("heartRate", 8));

    // Each case lists names and turns a copy of the base into the result expected for them.
    struct Case {
        QSet<QString> names;
        std::function<void(HealthData&)> expect;
    };
    const QList<Case> cases = {
        {{}, [](HealthData&) {}},
        {{QStringLiteral("steps")}, [&](HealthData& d) { d.steps = 2; }},
        {{QStringLiteral("restingHeartRateAt")},
         [&](HealthData& d) {
             // Naming the time alone brings the rate with it, so the two stay from the same read.
             d.restingHeartRate = 60;
             d.restingHeartRateAt = 1000;
         }},
        {{QStringLiteral("series")}, [&](HealthData& d) { d.series = update.series; }},
        // The update lacks "a": it is removed; "c.d" is split at its first dot only.
        {{QStringLiteral("series.a"), QStringLiteral("series.c.d")},
         [&](HealthData& d) {
             d.series.remove(QStringLiteral("a"));
             d.series.insert(QStringLiteral("c.d"), seriesOf("heartRate", 8));
         }},
        {{QStringLiteral("series."), QStringLiteral(".series"), QStringLiteral("Steps"), QStringLiteral("week.x")},
         [](HealthData&) {}},
    };
    for (const Case& c : cases) {
        HealthData expected = base;
        // Day and unit come from the update whatever the names are, even when there are none.
        expected.day = update.day;
        expected.distanceUnit = update.distanceUnit;
        c.expect(expected);
        // A set has no fixed order, so the names in a failure message may come in any order.
        EXPECT_EQ(HealthSource::merged(base, update, c.names), expected) << QStringList(c.names.values()).join(u',').toStdString();
    }

    // A payload with `asOf` is itself an answer from the cache. It's returned whole and not
    // merged: only `steps` is named, yet the result also has the heart rate of 60 and lacks series
    // `a`.
    HealthData cachedAnswer = update;
    cachedAnswer.asOf = 5;
    EXPECT_EQ(HealthSource::merged(base, cachedAnswer, {QStringLiteral("steps")}), cachedAnswer);
}

}  // namespace
