// Samples and statistics read back from a real database: prorated sums, discrete statistics,
// sort and limit, units, the coded errors and cancellation of a running statement.
#include "health_store_fixture.h"

#include "platform/healthstore/model/health_errors.h"

#include <QTimer>

namespace healthstore {
namespace {

using HealthStoreQueries = HealthStoreTest;

// A sample gives its value times the part of its duration inside the window. The 60 steps from
// 08:00 to 09:00 overlap a window from 08:30 to 09:30 for half their time and give 30. An instant
// has no duration to divide, so it counts in full or not at all.
TEST_F(HealthStoreQueries, SumsShareEachSampleByItsTimeInsideTheWindow) {
    const auto store = openStore();
    Batch batch;
    batch.quantitySamples = {
        quantity(stepType, "2026-05-04T08:00:00Z", "2026-05-04T09:00:00Z", 60),
        quantity(stepType, "2026-05-04T10:00:00Z", "2026-05-04T10:00:00Z", 7),  // an instant
        quantity(stepType, "2026-05-04T12:00:00Z", "2026-05-04T12:30:00Z", 10, "Watch"),
        quantity(stepType, "2026-05-04T12:00:00Z", "2026-05-04T12:30:00Z", 10, "Phone"),
    };
    seed(*store, batch);
    // A sample matches when it ends at or after the window's start and starts before its end. That
    // is why the window from 09:00 to 10:00 gives 0 while the one from 07:00 to 08:00 gives
    // nothing. With strict, the start must lie in the window too: from 08:30 to 11:00 the sum is
    // 7, where otherwise it would be 30 + 7 = 37.
    const struct {
        const char* what;
        const char *from, *to;
        bool strict;
        // Empty when no sample matches, which differs from a sum of 0.
        std::optional<double> sum;
    } cases[] = {
        {"half of the first sample", "2026-05-04T08:30:00Z", "2026-05-04T09:30:00Z", false, 30},
        {"the instant counts whole in its window", "2026-05-04T10:00:00Z", "2026-05-04T11:00:00Z", false, 7},
        {"a sample ending at the start matches with no share; the instant at the end is out", "2026-05-04T09:00:00Z",
         "2026-05-04T10:00:00Z", false, 0},
        {"no samples: absent, not 0", "2026-05-04T13:00:00Z", "2026-05-04T14:00:00Z", false, std::nullopt},
        {"a window ending where a sample starts", "2026-05-04T07:00:00Z", "2026-05-04T08:00:00Z", false, std::nullopt},
        {"two devices at once count twice", "2026-05-04T12:00:00Z", "2026-05-04T13:00:00Z", false, 20},
        {"strict start leaves out a sample begun before", "2026-05-04T08:30:00Z", "2026-05-04T11:00:00Z", true, 7},
        {"the whole day", "2026-05-04T00:00:00Z", "2026-05-05T00:00:00Z", false, 87},
    };
    for (const auto& each : cases) {
        const auto statistics = runTask(store->statistics(
            StatisticsQuery{stepType, SamplePredicate{at(each.from), at(each.to), each.strict}, StatisticsOption::cumulativeSum, {}},
            CancellationToken()));
        ASSERT_TRUE(statistics.has_value()) << each.what;
        // An absent answer and an answer without a sum compare alike here, both as no sum.
        EXPECT_EQ(*statistics ? (*statistics)->sum : std::nullopt, each.sum) << each.what;
        if (*statistics) {
            // The bounds are those of the window asked for, not those of the samples found in it.
            EXPECT_EQ((*statistics)->start, at(each.from)) << each.what;
            EXPECT_EQ((*statistics)->end, at(each.to)) << each.what;
        }
    }
}

// Discrete values are not shared out by time as sums are. The sample from 07:50 to 08:10 lies half
// outside the window but counts in full, so the average is (60 + 80 + 100) / 3 = 80 per minute, or
// 80 / 60 per second.
TEST_F(HealthStoreQueries, DiscreteStatisticsAreOverTheMatchingSamplesInTheAskedUnit) {
    const auto store = openStore();
    Batch batch;
    batch.quantitySamples = {
        quantity(heartRateType, "2026-05-04T07:50:00Z", "2026-05-04T08:10:00Z", 60),
        quantity(heartRateType, "2026-05-04T08:20:00Z", "2026-05-04T08:20:00Z", 80),
        quantity(heartRateType, "2026-05-04T08:40:00Z", "2026-05-04T08:41:00Z", 100),
        quantity(distanceType, "2026-05-04T08:00:00Z", "2026-05-04T09:00:00Z", 1.609344),
    };
    seed(*store, batch);
    const SamplePredicate window{at("2026-05-04T08:00:00Z"), at("2026-05-04T09:00:00Z"), false};
    const auto rates = runTask(store->statistics(
        StatisticsQuery{heartRateType, window,
                        StatisticsOptions(StatisticsOption::discreteAverage) | StatisticsOption::discreteMin | StatisticsOption::discreteMax,
                        Unit::fromString(QStringLiteral("count/s"))},
        CancellationToken()));
    ASSERT_TRUE(rates.has_value() && rates->has_value());
    EXPECT_DOUBLE_EQ(*(*rates)->average, 80.0 / 60);
    EXPECT_DOUBLE_EQ(*(*rates)->minimum, 1.0);
    EXPECT_DOUBLE_EQ(*(*rates)->maximum, 100.0 / 60);
    // Only the statistics asked for are filled in.
    EXPECT_FALSE((*rates)->sum.has_value());

    // The sample fills the window exactly, so no share is lost and the result shows the conversion
    // alone: 1.609344 km is one mile.
    const auto miles = runTask(store->statistics(
        StatisticsQuery{distanceType, window, StatisticsOption::cumulativeSum, Unit::fromString(QStringLiteral("mi"))},
        CancellationToken()));
    ASSERT_TRUE(miles.has_value() && miles->has_value());
    EXPECT_DOUBLE_EQ(*(*miles)->sum, 1.0);

    // Options of the other kind, and units of another dimension, are refused.
    const struct {
        QString type;
        StatisticsOptions options;
        std::optional<Unit> unit;
        QString message;
    } refused[] = {
        {stepType, StatisticsOption::discreteAverage, std::nullopt,
         QStringLiteral("These statistics don't fit HKQuantityTypeIdentifierStepCount, whose values are cumulative.")},
        {heartRateType, StatisticsOption::cumulativeSum, std::nullopt,
         QStringLiteral("These statistics don't fit HKQuantityTypeIdentifierHeartRate, whose values are discrete.")},
        {stepType, StatisticsOption::cumulativeSum, Unit::fromString(QStringLiteral("kg")),
         QStringLiteral("The unit “kg” doesn't fit HKQuantityTypeIdentifierStepCount.")},
    };
    for (const auto& each : refused) {
        const auto answer = runTask(store->statistics(StatisticsQuery{each.type, window, each.options, each.unit}, CancellationToken()));
        ASSERT_FALSE(answer.has_value());
        EXPECT_EQ(answer.error().message, each.message);
    }
}

// Saving replaces what the same origin held and leaves other origins alone, so the same sample
// under two origins is kept twice. A batch is accepted or refused as a whole.
TEST_F(HealthStoreQueries, SaveRefusesAWholeBatchWithOneBadSampleAndReplacesByOrigin) {
    const auto store = openStore();
    Batch good;
    good.quantitySamples = {quantity(stepType, "2026-05-04T08:00:00Z", "2026-05-04T09:00:00Z", 5)};
    seed(*store, good, QStringLiteral("first"));
    seed(*store, good, QStringLiteral("second"));
    Batch bad = good;
    // Two samples are wrong in different ways, one ending before it starts and one not a number;
    // the error names the first in the list.
    bad.quantitySamples.append(quantity(stepType, "2026-05-04T10:00:00Z", "2026-05-04T09:00:00Z", 5));
    bad.quantitySamples.append(quantity(stepType, "2026-05-04T10:00:00Z", "2026-05-04T11:00:00Z", qQNaN()));
    const auto refused = runTask(store->save(bad, QStringLiteral("first")));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message, QStringLiteral("A sample can't end before it starts."));

    const auto all = [&store] {
        return runTask(store->quantitySamples(SampleQuery{stepType, {}, {}, {}, {}}, CancellationToken()))->size();
    };
    // Still 2: the refused save removed nothing of what "first" already held. Clearing the origin
    // before checking the batch would leave 1.
    EXPECT_EQ(all(), 2);
    Batch replacement;
    replacement.quantitySamples = {quantity(stepType, "2026-05-05T08:00:00Z", "2026-05-05T09:00:00Z", 1),
                                   quantity(stepType, "2026-05-05T09:00:00Z", "2026-05-05T10:00:00Z", 1),
                                   quantity(stepType, "2026-05-05T10:00:00Z", "2026-05-05T11:00:00Z", 1)};
    seed(*store, replacement, QStringLiteral("first"));
    // Three new samples for "first" take the place of its old one, and the one from "second"
    // stays: 3 + 1 = 4.
    EXPECT_EQ(all(), 4);
}

// The values 1, 2 and 3 name the samples a, b and c, so a list of values shows the order. Starts
// and ends sort differently, which tells the two sort keys apart.
TEST_F(HealthStoreQueries, SamplesSortedEitherWayWithALimit) {
    const auto store = openStore();
    Batch batch;
    // Starts a < b < c; ends b < c < a.
    batch.quantitySamples = {quantity(stepType, "2026-05-04T08:00:00Z", "2026-05-04T12:00:00Z", 1),
                             quantity(stepType, "2026-05-04T09:00:00Z", "2026-05-04T09:30:00Z", 2),
                             quantity(stepType, "2026-05-04T10:00:00Z", "2026-05-04T11:00:00Z", 3)};
    batch.categorySamples = {CategorySample{sleepType, at("2026-05-04T01:00:00Z"), at("2026-05-04T02:00:00Z"), 3, "Watch"},
                             CategorySample{sleepType, at("2026-05-04T00:00:00Z"), at("2026-05-04T03:00:00Z"), 0, "Watch"}};
    seed(*store, batch);
    // The second part of a sort is true for ascending. The limit applies after sorting: by end
    // ascending with a limit of 2 gives b and c, while cutting to the first two saved would have
    // given b and a.
    const struct {
        SampleSort sort;
        std::optional<int> limit;
        QList<double> values;
    } cases[] = {
        {{SampleSort::Key::start, true}, std::nullopt, {1, 2, 3}},
        {{SampleSort::Key::start, false}, std::nullopt, {3, 2, 1}},
        {{SampleSort::Key::end, true}, std::nullopt, {2, 3, 1}},
        {{SampleSort::Key::end, false}, 1, {1}},
        {{SampleSort::Key::end, true}, 2, {2, 3}},
    };
    for (const auto& each : cases) {
        const auto samples = runTask(store->quantitySamples(SampleQuery{stepType, {}, each.sort, each.limit, {}}, CancellationToken()));
        ASSERT_TRUE(samples.has_value());
        QList<double> values;
        for (const QuantitySample& sample : *samples) values.append(sample.value);
        EXPECT_EQ(values, each.values);
    }
    // A window with a start and no end. The sample that ends exactly at 02:00 still matches, and
    // sorting by start puts the one from midnight first although it was saved second.
    const auto sleep = runTask(store->categorySamples(
        SampleQuery{sleepType, SamplePredicate{at("2026-05-04T02:00:00Z"), std::nullopt, false}, {SampleSort::Key::start, true}, {}, {}},
        CancellationToken()));
    ASSERT_TRUE(sleep.has_value());
    ASSERT_EQ(sleep->size(), 2);
    EXPECT_EQ(sleep->at(0).value, 0);
    EXPECT_EQ(sleep->at(1).value, 3);
    EXPECT_EQ(sleep->at(1).sourceName, QStringLiteral("Watch"));
    // A limit of 0 is an error; it means neither "no limit" nor an empty answer.
    const auto noLimit = runTask(store->quantitySamples(SampleQuery{stepType, {}, {}, 0, {}}, CancellationToken()));
    EXPECT_FALSE(noLimit.has_value());
}

TEST_F(HealthStoreQueries, ForcedErrorsCarryTheirNumbers) {
    const auto store = openStore();
    const struct {
        HealthStore::ForcedError forced;
        // Empty for queryFailed, which has a message but no number.
        std::optional<int> number;
        QString message;
    } cases[] = {
        {HealthStore::ForcedError::authorizationNotDetermined, 5, QStringLiteral("Health data of this kind hasn't been asked for yet.")},
        {HealthStore::ForcedError::databaseInaccessible, 6, QStringLiteral("The health store can't be read right now.")},
        {HealthStore::ForcedError::noData, 11, QStringLiteral("The health store has no data for this.")},
        {HealthStore::ForcedError::queryFailed, std::nullopt, QStringLiteral("The health store couldn't answer the query.")},
    };
    const StatisticsQuery steps{stepType, {}, StatisticsOption::cumulativeSum, {}};
    for (const auto& each : cases) {
        // Given a type, the forced error hits queries for that type only; the heart rate read
        // below still succeeds while it is set.
        store->setForcedErrorForTesting(each.forced, stepType);
        const auto failed = runTask(store->statistics(steps, CancellationToken()));
        ASSERT_FALSE(failed.has_value());
        EXPECT_EQ(errorNumber(failed.error()), each.number);
        EXPECT_EQ(failed.error().message, each.message);
        // Another type is not touched.
        EXPECT_TRUE(runTask(store->quantitySamples(SampleQuery{heartRateType, {}, {}, {}, {}}, CancellationToken())).has_value());
    }
    // Without a type, the error is not tied to steps and reaches the preferred units of heart rate
    // as well.
    store->setForcedErrorForTesting(HealthStore::ForcedError::databaseInaccessible);
    const auto units = runTask(store->preferredUnits({typeNamed(heartRateType)}, CancellationToken()));
    ASSERT_FALSE(units.has_value());
    EXPECT_EQ(errorNumber(units.error()), 6);
    // Clears the forced error, after which the same statistics query succeeds again.
    store->setForcedErrorForTesting(std::nullopt);
    EXPECT_TRUE(runTask(store->statistics(steps, CancellationToken())).has_value());
    // Failed answers count too: four forced statistics failures and the final success make 5, the
    // heart rate read in each of the four rounds makes 4, and the units were asked for once.
    const QHash<QString, int> answered = store->answeredQueriesForTesting();
    EXPECT_EQ(answered.value(QStringLiteral("statistics")), 5);
    EXPECT_EQ(answered.value(QStringLiteral("samples")), 4);
    EXPECT_EQ(answered.value(QStringLiteral("preferredUnits")), 1);
}

TEST_F(HealthStoreQueries, PreferredUnitsAnswerWhatWasWritten) {
    const auto store = openStore();
    Batch batch;
    batch.preferredUnits = {{QStringLiteral("HKQuantityTypeIdentifierBodyMass"), QStringLiteral("lb")}};
    seed(*store, batch);
    // Distance has no unit written, so the answer leaves it out instead of filling in a default,
    // and its size is 1.
    const auto units = runTask(store->preferredUnits(
        {typeNamed(QStringLiteral("HKQuantityTypeIdentifierBodyMass")), typeNamed(distanceType)}, CancellationToken()));
    ASSERT_TRUE(units.has_value());
    EXPECT_EQ(units->size(), 1);
    // The fallback is kg on purpose: if the entry were missing, the text would be kg and the
    // comparison with lb would fail.
    EXPECT_EQ(units->value(QStringLiteral("HKQuantityTypeIdentifierBodyMass"), *Unit::fromString(QStringLiteral("kg"))).unitString(),
              QStringLiteral("lb"));
}

TEST_F(HealthStoreQueries, ACancelledTokenEndsTheAddedLatency) {
    const auto store = openStore();
    // Far longer than a test may run, so an answer that arrives promptly can only come from the
    // cancellation.
    store->setAddedLatencyForTesting(std::chrono::hours(1));
    const CancellationToken token;
    // Runs once the event loop turns, when the query is already waiting. The lambda holds a copy
    // of the token, and cancelling the copy cancels the query's token because copies share their
    // state.
    QTimer::singleShot(0, [token] { token.cancel(); });
    const auto answer = runTask(store->quantitySamples(SampleQuery{stepType, {}, {}, {}, {}}, token));
    ASSERT_FALSE(answer.has_value());
    EXPECT_TRUE(answer.error().isCancellation());
}

TEST_F(HealthStoreQueries, CancellingInterruptsTheRunningStatement) {
    const auto store = openStore();
    Batch batch;
    // 5000 samples of one minute each, end to end, so that plenty of rows remain when the token is
    // cancelled.
    for (int minute = 0; minute < 5000; ++minute)
        batch.quantitySamples.append(QuantitySample{stepType, Instant{1.7e9 + minute * 60.0}, Instant{1.7e9 + minute * 60.0 + 60}, 1, "Phone"});
    seed(*store, batch);
    const CancellationToken token;
    // Written on the worker and read by the test, hence atomic.
    std::atomic<qint64> rowsRead = 0;
    // The token fires on the worker while the statement is between two rows.
    store->setRowHookForTesting([&](qint64 row) {
        // Stored before the check, so a statement that ran on past row 10 would overwrite it and
        // show up in the last expectation.
        rowsRead = row;
        if (row == 10) token.cancel();
    });
    const auto answer = runTask(store->statisticsCollection(
        CollectionQuery{StatisticsQuery{stepType, {}, StatisticsOption::cumulativeSum, {}}, Instant{1.7e9}, IntervalComponents{0, 0, 0, 1},
                        WidgetCalendar()},
        token));
    ASSERT_FALSE(answer.has_value());
    EXPECT_TRUE(answer.error().isCancellation());
    // No row was read after the cancelling one, so the statement itself stopped; an answer merely
    // thrown away at the end would have left a higher number.
    EXPECT_EQ(rowsRead.load(), 10);
}

}  // namespace
}  // namespace healthstore
