// Workouts, their metadata, statistics and routes read back from a real database: order and
// limits, the overlap edges, activity-type sets, metadata kinds, units, routes in order, refused
// locations and the light listing without a limit.
#include "health_store_fixture.h"

#include "platform/healthstore/model/health_errors.h"

namespace healthstore {
namespace {

using WorkoutRecords = HealthStoreTest;

const QString energyType = QStringLiteral("HKQuantityTypeIdentifierActiveEnergyBurned");

// A workout whose UUID ends in the two digits given.
Workout workout(int number, qint64 activity, Instant start, Instant end) {
    // The number is padded to two digits, which completes the twelve of the last UUID group. It
    // has to stay below 100, or the UUID grows too long. The duration is set to the whole span, so
    // there is no pause.
    return Workout{QStringLiteral("00000000-0000-4000-8000-0000000000%1").arg(number, 2, 10, QLatin1Char('0')),
                   activity, start, end, end.secondsSince1970 - start.secondsSince1970, QStringLiteral("Watch"), {}, {}, {}};
}

// Dereferences without a check, so it may be called just with strings that are known to parse.
Unit unit(const char* text) { return *Unit::fromString(QString::fromLatin1(text)); }

// The last two characters are enough, because workout() puts its number there.
QStringList uuidsOf(const QList<Workout>& workouts) {
    QStringList uuids;
    for (const Workout& each : workouts) uuids.append(each.uuid.right(2));
    return uuids;
}

TEST_F(WorkoutRecords, QueriesSortLimitAndFilterByActivityTypes) {
    const auto store = openStore();
    const Instant now = at("2026-05-11T12:00:00Z");
    const double day = 86400;
    Batch batch;
    batch.workouts = {
        // ended eight days before now: outside a seven-day window
        workout(1, Workout::running, Instant{now.secondsSince1970 - 8.5 * day}, Instant{now.secondsSince1970 - 8 * day}),
        // began eight days before, ended six days before: inside
        workout(2, Workout::walking, Instant{now.secondsSince1970 - 8 * day}, Instant{now.secondsSince1970 - 6 * day}),
        workout(3, Workout::running, Instant{now.secondsSince1970 - 3 * day}, Instant{now.secondsSince1970 - 2.9 * day}),
        workout(4, Workout::other, Instant{now.secondsSince1970 - 2 * day}, Instant{now.secondsSince1970 - 1.5 * day}),
        workout(5, 71, Instant{now.secondsSince1970 - 1 * day}, Instant{now.secondsSince1970 - 0.9 * day}),
    };
    seed(*store, batch);
    // Not strict, so a workout counts when it reaches into the week, even if it began before. That
    // is what lets number 2 in and keeps number 1 out.
    const SamplePredicate week{Instant{now.secondsSince1970 - 7 * day}, now, false};
    // The false asks for descending order, so the latest end comes first.
    const SampleSort newestEnd{SampleSort::Key::end, false};
    const struct {
        const char* what;
        // No set and an empty set are different: without a set the type isn't filtered, while an
        // empty one lets nothing through.
        std::optional<QSet<qint64>> types;
        SampleSort sort;
        // The limit is applied after sorting. Taking two rows first and sorting them afterwards
        // could return any two of the four.
        std::optional<int> limit;
        QStringList uuids;
    } cases[] = {
        {"the week, newest end first", std::nullopt, newestEnd, std::nullopt, {"05", "04", "03", "02"}},
        {"a limit keeps the newest", std::nullopt, newestEnd, 2, {"05", "04"}},
        {"by start, oldest first", std::nullopt, {SampleSort::Key::start, true}, std::nullopt, {"02", "03", "04", "05"}},
        {"any of the types", QSet<qint64>{Workout::running, Workout::walking}, newestEnd, std::nullopt, {"03", "02"}},
        {"an integer that names no known activity is kept", QSet<qint64>{71}, newestEnd, std::nullopt, {"05"}},
        {"an empty set matches nothing", QSet<qint64>{}, newestEnd, std::nullopt, {}},
    };
    for (const auto& each : cases) {
        const auto workouts = runTask(store->workouts(WorkoutQuery{week, each.types, each.sort, each.limit}, CancellationToken()));
        ASSERT_TRUE(workouts.has_value()) << each.what;
        EXPECT_EQ(uuidsOf(*workouts), each.uuids) << each.what;
    }
    // A default query has no window, type filter or limit and sorts the newest first, so number 1,
    // outside the week before, appears at the end.
    const auto everyOne = runTask(store->workouts(WorkoutQuery{}, CancellationToken()));
    ASSERT_TRUE(everyOne.has_value());
    EXPECT_EQ(uuidsOf(*everyOne), (QStringList{"05", "04", "03", "02", "01"}));
    // workout() sets no origin, so this text comes from the way the batch was seeded.
    EXPECT_EQ(everyOne->first().origin, QStringLiteral("test"));
    // A limit of 0 is refused with an error. It means neither an empty list nor no limit.
    EXPECT_FALSE(runTask(store->workouts(WorkoutQuery{{}, {}, newestEnd, 0}, CancellationToken())).has_value());
}

TEST_F(WorkoutRecords, MetadataKeepsEachKindAndStatisticsReadInAnyUnitOfTheirDimension) {
    const auto store = openStore();
    Workout run = workout(1, Workout::running, at("2026-05-09T07:00:00Z"), at("2026-05-09T07:45:00Z"));
    // Written in lower case on purpose: the store has to give the UUID back in upper case.
    run.uuid = run.uuid.toLower();
    // Three kinds of value are mixed here: plain numbers, a quantity with its unit, and text.
    // Reading one back has to keep its kind, since the readers below answer none for a wrong one.
    run.metadata = {
        {QStringLiteral("HKMetadataKeyIndoorWorkout"), 1.0},
        {QStringLiteral("HKMetadataKeySwimmingLocationType"), 2.7},
        {QStringLiteral("HKMetadataKeyElevationAscended"), MetadataQuantity{100, QStringLiteral("ft")}},
        {QStringLiteral("HKMetadataKeyWorkoutBrandName"), QStringLiteral("Track")},
    };
    // The distance gets a sum without an average and the heart rate an average without a sum, so
    // that the missing half of each can be asked for below.
    run.statistics = {{distanceType, WorkoutStatistics{8.2, std::nullopt}}, {heartRateType, WorkoutStatistics{std::nullopt, 142}}};
    Batch batch;
    batch.workouts = {run};
    seed(*store, batch);
    const auto read = runTask(store->workouts(WorkoutQuery{}, CancellationToken()));
    ASSERT_TRUE(read.has_value() && read->size() == 1);
    const Workout& back = read->first();
    EXPECT_EQ(back.uuid, run.uuid.toUpper());
    EXPECT_EQ(back.duration, 2700);

    const WorkoutMetadata& metadata = back.metadata;
    EXPECT_EQ(metadataNumber(metadata, QStringLiteral("HKMetadataKeyIndoorWorkout")), 1.0);
    // The integer is cut off, not rounded: 2.7 gives 2, where rounding would give 3.
    EXPECT_EQ(metadataInteger(metadata, QStringLiteral("HKMetadataKeySwimmingLocationType")), 2);
    // 100 ft * 0.3048 = 30.48 m. The quantity keeps its unit and is converted when it is read.
    EXPECT_NEAR(*metadataQuantity(metadata, QStringLiteral("HKMetadataKeyElevationAscended"), unit("m")), 30.48, 1e-9);
    EXPECT_EQ(metadataText(metadata, QStringLiteral("HKMetadataKeyWorkoutBrandName")), QStringLiteral("Track"));
    // Another kind, another dimension or a missing key answers none.
    EXPECT_EQ(metadataQuantity(metadata, QStringLiteral("HKMetadataKeyIndoorWorkout"), unit("m")), std::nullopt);
    EXPECT_EQ(metadataNumber(metadata, QStringLiteral("HKMetadataKeyElevationAscended")), std::nullopt);
    EXPECT_EQ(metadataText(metadata, QStringLiteral("HKMetadataKeyIndoorWorkout")), std::nullopt);
    EXPECT_EQ(metadataQuantity(metadata, QStringLiteral("HKMetadataKeyElevationAscended"), unit("kcal")), std::nullopt);
    EXPECT_EQ(metadataInteger(metadata, QStringLiteral("missing")), std::nullopt);

    // The distance was written as 8.2 km, which makes about 5.095 miles.
    EXPECT_NEAR(*back.sum(distanceType, unit("mi")), 8.2 / 1.609344, 1e-12);
    EXPECT_EQ(back.average(distanceType, unit("km")), std::nullopt);  // not written
    // A rate converts through its time part: 142 a minute is 142 / 60, about 2.37 a second.
    EXPECT_NEAR(*back.average(heartRateType, unit("count/s")), 142.0 / 60, 1e-12);
    // A half that wasn't written is none and not 0, and the same goes for a type the workout has
    // no statistics for.
    EXPECT_EQ(back.sum(heartRateType, unit("count/min")), std::nullopt);
    EXPECT_EQ(back.sum(energyType, unit("kcal")), std::nullopt);
}

TEST_F(WorkoutRecords, RoutesComeByStartWithTheirLocationsInRecordedOrder) {
    const auto store = openStore();
    const Workout run = workout(1, Workout::running, at("2026-05-09T07:00:00Z"), at("2026-05-09T08:00:00Z"));
    // Each route made here belongs to the one workout above. Just the UUID, the times and the
    // locations differ.
    const auto route = [&](const char* uuid, const char* start, const char* end, QList<RouteLocation> locations) {
        return WorkoutRoute{RouteSample{QString::fromLatin1(uuid), run.uuid, at(start), at(end)}, std::move(locations)};
    };
    // Recorded order is not sorted by anything.
    const QList<RouteLocation> second = {{52.53, 13.41, 40.5, at("2026-05-09T07:40:00Z")},
                                         {52.51, 13.40, std::nullopt, std::nullopt},
                                         {52.52, 13.42, 12, at("2026-05-09T07:35:00Z")}};
    Batch batch;
    batch.workouts = {run};
    // The later route is put first in the batch, so returning the routes as they were inserted
    // would fail the checks below.
    batch.routes = {route("00000000-0000-4000-8000-0000000000B2", "2026-05-09T07:30:00Z", "2026-05-09T08:00:00Z", second),
                    route("00000000-0000-4000-8000-0000000000B1", "2026-05-09T07:00:00Z", "2026-05-09T07:30:00Z",
                          {{52.50, 13.39, 30, at("2026-05-09T07:00:00Z")}})};
    seed(*store, batch);

    // Asked in lower case, the workout still has to be found.
    const auto samples = runTask(store->routeSamples(run.uuid.toLower(), CancellationToken()));
    ASSERT_TRUE(samples.has_value());
    ASSERT_EQ(samples->size(), 2);
    // The indices cross over: the route that starts at 07:00 was second in the batch and comes
    // first in the answer.
    EXPECT_EQ(samples->at(0), batch.routes.at(1).sample);
    EXPECT_EQ(samples->at(1), batch.routes.at(0).sample);
    // Locations are asked for by the UUID of the route, not that of the workout, so the samples
    // have to be read first.
    const auto locations = runTask(store->routeLocations(samples->at(1).uuid, CancellationToken()));
    ASSERT_TRUE(locations.has_value());
    EXPECT_EQ(*locations, second);
    // This workout was never saved; it is built for its UUID alone. A UUID without routes is
    // answered with an empty list, not an error.
    EXPECT_TRUE(runTask(store->routeSamples(workout(2, 37, {}, {}).uuid, CancellationToken()))->isEmpty());

    const struct {
        const char* what;
        // NaN compares false with both limits, so a check written as below -90 or above 90 would
        // let it pass. It needs a test of its own or a check that asks for the value to be inside.
        RouteLocation location;
    } refused[] = {
        {"latitude beyond 90", {90.5, 0, {}, {}}},
        {"longitude beyond -180", {0, -180.01, {}, {}}},
        {"latitude not a number", {std::nan(""), 0, {}, {}}},
        {"longitude infinite", {0, INFINITY, {}, {}}},
    };
    for (const auto& each : refused) {
        // The wrong location follows a good one, so a check of the first alone isn't enough, and
        // one bad location makes the whole save fail.
        Batch bad;
        bad.routes = {route("00000000-0000-4000-8000-0000000000B3", "2026-05-09T07:00:00Z", "2026-05-09T07:30:00Z",
                            {{10, 10, {}, {}}, each.location})};
        const auto saved = runTask(store->save(bad, QStringLiteral("bad")));
        EXPECT_FALSE(saved.has_value()) << each.what;
    }
    // The limits themselves are allowed: latitude from -90 to 90 and longitude from -180 to 180,
    // both ends included.
    Batch edge;
    edge.routes = {route("00000000-0000-4000-8000-0000000000B4", "2026-05-09T07:00:00Z", "2026-05-09T07:30:00Z",
                         {{-90, 180, {}, {}}, {90, -180, {}, {}}})};
    EXPECT_TRUE(runTask(store->save(edge, QStringLiteral("edge"))).has_value());
}

TEST_F(WorkoutRecords, TheLightListingHasEveryMatchingWorkoutWithItsSums) {
    const auto store = openStore();
    const Instant first = at("2025-01-01T00:00:00Z");
    Batch batch;
    // One more than 5000, so that a cap or a page of a round size would show as missing workouts.
    for (int index = 0; index < 5001; ++index) {
        const Instant start{first.secondsSince1970 + index * 3600.0};
        // The index is padded to the twelve digits of the last UUID group, which keeps the UUIDs
        // distinct. The duration of 1200 s is shorter than the span of 1800 s, so the listing
        // can't pass by working it out from start and end.
        Workout each{QStringLiteral("00000000-0000-4000-8000-%1").arg(index, 12, 10, QLatin1Char('0')),
                     index % 2 ? Workout::running : Workout::walking, start, Instant{start.secondsSince1970 + 1800}, 1200,
                     QStringLiteral("Watch"), {}, {}, {}};
        each.statistics.insert(distanceType, WorkoutStatistics{1.0, std::nullopt});
        if (index % 5 == 0) each.statistics.insert(energyType, WorkoutStatistics{std::nullopt, 3});  // no sum
        batch.workouts.append(each);
    }
    seed(*store, batch);
    // The caller names the types to add up and the unit for each. The distance is stored in
    // kilometres and asked for in metres, so every 1.0 has to come back as 1000.
    const QHash<QString, Unit> sums{{distanceType, unit("m")}, {energyType, unit("kJ")}};
    const auto listing = runTask(store->workoutListing(WorkoutListingQuery{{}, std::nullopt, sums}, CancellationToken()));
    ASSERT_TRUE(listing.has_value());
    ASSERT_EQ(listing->size(), 5001);
    double metres = 0;
    for (const WorkoutListing& each : *listing) {
        // value() gives 0 for a missing key, so a workout that lost its distance would make the
        // total too small.
        metres += each.sums.value(distanceType);
        // An average alone doesn't make a sum: the key is left out, not set to 0, also for the
        // workouts that have an energy entry.
        EXPECT_FALSE(each.sums.contains(energyType));
        EXPECT_EQ(each.duration, 1200);
    }
    EXPECT_DOUBLE_EQ(metres, 5001 * 1000.0);
    // The listing runs from newest to oldest, and even indices are walks.
    EXPECT_EQ(listing->first().activityType, Workout::walking);  // the newest, index 5000

    // Window and type work together. The window ends where index 10 starts and so takes 0 to 9, of
    // which the odd ones are runs.
    const auto running = runTask(store->workoutListing(
        WorkoutListingQuery{{first, Instant{first.secondsSince1970 + 10 * 3600.0}, false}, QSet<qint64>{Workout::running}, {}},
        CancellationToken()));
    ASSERT_TRUE(running.has_value());
    EXPECT_EQ(running->size(), 5);  // indices 1, 3, 5, 7, 9
    // Kilocalories don't fit a distance. The whole query is refused, rather than answered with
    // that sum left out.
    const auto refused = runTask(store->workoutListing(
        WorkoutListingQuery{{}, std::nullopt, {{distanceType, unit("kcal")}}}, CancellationToken()));
    EXPECT_FALSE(refused.has_value());
}

}  // namespace
}  // namespace healthstore
