// Activity summaries between day components and characteristics with their codes, and how the
// grants answer for workouts, routes, summaries and characteristics.
#include "health_store_fixture.h"

#include "platform/healthstore/model/health_errors.h"

namespace healthstore {
namespace {

using ActivityRecords = HealthStoreTest;

// Sets only these fields. Passing nullopt for the energy stands for a day with no recorded value,
// which the store must keep apart from zero.
ActivitySummary summary(int day, std::optional<double> energy) {
    ActivitySummary each;
    each.day = DayComponents{2026, 5, day};
    each.activeEnergy = energy;
    each.activeEnergyGoal = 500;
    each.standHours = 9;
    return each;
}

// Keeps the order the store returned, so comparing the lists checks sorting as well as membership.
// Month and year are dropped.
QList<int> daysOf(const QList<ActivitySummary>& summaries) {
    QList<int> days;
    for (const ActivitySummary& each : summaries) days.append(each.day.day);
    return days;
}

// The batch is seeded out of order, with 1 May after 30 May and 31 December 2025 at the very end.
// Results must come back sorted by full date, so the range across the year gives 31 and then 1.
TEST_F(ActivityRecords, SummariesBetweenDaysIncludeBothEnds) {
    const auto store = openStore();
    ActivitySummary moveTime = summary(10, std::nullopt);
    moveTime.moveMode = 2;
    moveTime.moveTime = 45;
    moveTime.moveTimeGoal = 60;
    moveTime.exerciseTime = 30;
    Batch batch;
    batch.activitySummaries = {summary(4, 380), summary(5, 410), moveTime, summary(30, 1), summary(1, 2)};
    batch.activitySummaries.append(ActivitySummary{DayComponents{2025, 12, 31}, 1, {}, {}, 7, {}, {}, {}, {}, {}});
    seed(*store, batch);
    const struct {
        const char* what;
        DayComponents first, last;
        QList<int> days;
    } cases[] = {
        {"both ends included", {2026, 5, 4}, {2026, 5, 10}, {4, 5, 10}},
        {"one day", {2026, 5, 5}, {2026, 5, 5}, {5}},
        {"a day without a summary", {2026, 5, 6}, {2026, 5, 9}, {}},
        {"across a year, by day", {2025, 12, 31}, {2026, 5, 1}, {31, 1}},
        {"last before first", {2026, 5, 10}, {2026, 5, 4}, {}},
    };
    for (const auto& each : cases) {
        const auto summaries = runTask(store->activitySummaries(each.first, each.last, CancellationToken()));
        ASSERT_TRUE(summaries.has_value()) << each.what;
        EXPECT_EQ(daysOf(*summaries), each.days) << each.what;
    }
    const auto tenth = runTask(store->activitySummaries({2026, 5, 10}, {2026, 5, 10}, CancellationToken()));
    ASSERT_TRUE(tenth.has_value() && tenth->size() == 1);
    EXPECT_EQ(tenth->first(), moveTime);  // absent quantities stay absent
    // 30 February is no day, so the query fails. A range whose last day is before its first is no
    // failure and yields an empty list.
    EXPECT_FALSE(runTask(store->activitySummaries({2026, 2, 30}, {2026, 5, 10}, CancellationToken())).has_value());
}

TEST_F(ActivityRecords, CharacteristicsKeepTheirCodesAndAnswerNotSetWithout) {
    const QString sex = QLatin1String(characteristic::biologicalSex);
    const QString blood = QLatin1String(characteristic::bloodType);
    const QString wheelchair = QLatin1String(characteristic::wheelchairUse);
    {
        const auto store = openStore();
        EXPECT_EQ(store->characteristicCode(sex), characteristic::notSet);
        // Two levels are involved: the result succeeds, and the optional inside it is empty
        // because no date was stored.
        EXPECT_EQ(store->dateOfBirth().value(), std::optional<DayComponents>());
        Batch batch;
        batch.characteristics.dateOfBirth = DayComponents{1988, 3, 14};
        batch.characteristics.codes = {{sex, 2}, {blood, 42}};  // 42 is no blood type, kept as written
        seed(*store, batch);
        EXPECT_EQ(store->dateOfBirth().value(), std::optional<DayComponents>(DayComponents{1988, 3, 14}));
        EXPECT_EQ(store->characteristicCode(sex), 2);
        EXPECT_EQ(store->characteristicCode(blood), 42);
        EXPECT_EQ(store->characteristicCode(wheelchair), characteristic::notSet);
        // The date of birth is read through its own method. Asking for it as a code fails even
        // though a date is stored at this point.
        EXPECT_FALSE(store->characteristicCode(QLatin1String(characteristic::dateOfBirth)).has_value());
    }
    {
        // Never asked: each fails alone with error 5; one asked type reads.
        const auto store = openStore(false);
        EXPECT_EQ(errorNumber(store->characteristicCode(sex).error()), 5);
        EXPECT_EQ(errorNumber(store->dateOfBirth().error()), 5);
    }
    {
        const auto store = openStore(false);
        // After a denial the reads succeed and look just like an empty store, so a caller can't
        // tell a refusal from a value that was never set.
        store->setAuthorizationStatusForRun(HealthAccess::denied);
        EXPECT_EQ(store->characteristicCode(sex), characteristic::notSet);
        EXPECT_EQ(store->dateOfBirth().value(), std::optional<DayComponents>());
    }
}

// One seeded store is read under three grants in turn: never asked gives error 5, denied gives
// success with nothing in it, and authorized gives the data. Seeding comes before any grant, so
// the records are present throughout and only the answers change.
TEST_F(ActivityRecords, RecordsFollowTheGrantsLikeSamples) {
    Batch batch;
    batch.workouts = {Workout{QStringLiteral("00000000-0000-4000-8000-000000000001"), Workout::running,
                              at("2026-05-09T07:00:00Z"), at("2026-05-09T07:30:00Z"), 1800, QStringLiteral("Watch"), {}, {}, {}}};
    // The route points to its workout by UUID. routeSamples looks routes up by the workout's UUID,
    // while routeLocations takes the route's own.
    batch.routes = {WorkoutRoute{RouteSample{QStringLiteral("00000000-0000-4000-8000-0000000000B1"), batch.workouts[0].uuid,
                                             at("2026-05-09T07:00:00Z"), at("2026-05-09T07:30:00Z")},
                                 {{52.5, 13.4, {}, {}}}}};
    batch.activitySummaries = {summary(9, 400)};
    const auto store = openStore(false);
    seed(*store, batch);
    // Runs all five queries afresh on each call, so every block below sees the grant in force at
    // that moment and not an earlier answer.
    const auto read = [&] {
        return std::tuple{runTask(store->workouts(WorkoutQuery{}, CancellationToken())),
                          runTask(store->workoutListing(WorkoutListingQuery{}, CancellationToken())),
                          runTask(store->routeSamples(batch.workouts[0].uuid, CancellationToken())),
                          runTask(store->routeLocations(batch.routes[0].sample.uuid, CancellationToken())),
                          runTask(store->activitySummaries({2026, 5, 1}, {2026, 5, 31}, CancellationToken()))};
    };
    {
        const auto [workouts, listing, routes, locations, summaries] = read();
        for (const Error& error : {workouts.error(), listing.error(), routes.error(), locations.error(), summaries.error()})
            EXPECT_EQ(errorNumber(error), 5);
    }
    store->setAuthorizationStatusForRun(HealthAccess::denied);
    {
        const auto [workouts, listing, routes, locations, summaries] = read();
        // has_value() is tested first so that an unexpected error fails the expectation before the
        // list is touched. An error here would mean the denial had been revealed.
        EXPECT_TRUE(workouts.has_value() && workouts->isEmpty());
        EXPECT_TRUE(listing.has_value() && listing->isEmpty());
        EXPECT_TRUE(routes.has_value() && routes->isEmpty());
        EXPECT_TRUE(locations.has_value() && locations->isEmpty());
        EXPECT_TRUE(summaries.has_value() && summaries->isEmpty());
    }
    // The same open store now returns what was seeded before the first read, so a change of grant
    // needs neither reopening nor seeding again.
    store->setAuthorizationStatusForRun(HealthAccess::authorized);
    {
        const auto [workouts, listing, routes, locations, summaries] = read();
        EXPECT_EQ(workouts->size(), 1);
        EXPECT_EQ(listing->size(), 1);
        EXPECT_EQ(routes->size(), 1);
        EXPECT_EQ(locations->size(), 1);
        EXPECT_EQ(summaries->size(), 1);
    }
}

}  // namespace
}  // namespace healthstore
