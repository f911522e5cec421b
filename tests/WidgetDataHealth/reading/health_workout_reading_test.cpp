// The workouts of the last seven days and the latest outdoor workout with its route, read from a
// real store: the week fixture, and candidate lists built for the walk's rules.
#include "WidgetDataHealth/reading/health_error.h"
#include "WidgetDataHealth/reading/health_read_times.h"
#include "WidgetDataHealth/reading/health_source_configuration.h"
#include "WidgetDataHealth/reading/health_workout_reading.h"
#include "tests/WidgetDataHealth/reading/health_reading_support.h"

#include "platform/healthstore/model/workout.h"
#include "platform/healthstore/model/workout_route.h"

#include <gtest/gtest.h>

namespace {

using namespace health_reading;
using healthstore::HealthStore;
using healthstore::Workout;

// The index stays readable in the id, so a test can tell which candidate was chosen.
QString uuidOf(int index) { return QStringLiteral("00000000-0000-4000-8000-%1").arg(index, 12, 10, QLatin1Char('0')); }

// Offers two ways to fill the store: the week fixture for the ordinary case, and hand-built
// candidates with routes where the order and the indoor mark decide the outcome. Times are
// collected in times_ for the part readers; latest() calls the reader below them and records
// nothing there.
class HealthWorkoutReadingTest : public HealthReadingTest {
protected:
    healthread::PartScope scope() const { return {store_.get(), times_, {}}; }
    QStringList titles(const QList<HealthWorkout>& workouts) const {
        QStringList names;
        for (const auto& workout : workouts) names.append(workout.title);
        return names;
    }

    // Candidate `index` ends `index` hours before the newest; indoor: 1, 0 or unmarked (-1).
    Workout candidate(int index, qint64 type, int indoor) const {
        Workout workout;
        workout.uuid = uuidOf(index);
        workout.activityType = type;
        // Counting back from the end makes a lower index a newer workout, so the order of indexes
        // is the order in which the search meets them.
        workout.end = local(2026, 6, 1, 12).addingSeconds(-3600.0 * index);
        workout.start = workout.end.addingSeconds(-1800);
        workout.duration = 1800;
        workout.sourceName = QStringLiteral("Watch");
        // The mark is stored as a number, 1 for indoor and 0 for outdoor. An unmarked workout gets
        // no entry at all, which is a third state and not the same as 0.
        if (indoor >= 0) workout.metadata.insert(QStringLiteral("HKMetadataKeyIndoorWorkout"), double(indoor));
        return workout;
    }
    healthstore::WorkoutRoute routeOf(const Workout& workout, int part, QList<std::pair<double, double>> points) const {
        healthstore::WorkoutRoute route;
        // The last ten digits of the workout's id plus a two-digit part number fill the
        // twelve-digit group, so several routes of one workout stay distinct. Each part also
        // starts a second later than the one before, which gives the parts a definite order.
        route.sample = {QStringLiteral("10000000-0000-4000-8000-%1%2").arg(workout.uuid.right(10)).arg(part, 2, 10,
                                                                                                       QLatin1Char('0')),
                        workout.uuid, workout.start.addingSeconds(part), workout.end};
        for (const auto& [latitude, longitude] : points) route.locations.append({latitude, longitude});
        return route;
    }
    // Reads as of midnight on 2 June, just after the candidates' day; the week fixture from May is
    // still found from there. An empty result may mean a failure, which the expectation inside
    // reports.
    std::optional<HealthWorkout> latest(const HealthSourceConfiguration& configuration) const {
        const auto read = runTask(healthread::readLatestOutdoor(*store_, contextAt(local(2026, 6, 2)), configuration,
                                                                QStringLiteral("km"), {}));
        EXPECT_TRUE(read.has_value());
        return read ? *read : std::nullopt;
    }

    std::shared_ptr<HealthReadTimes> times_ = std::make_shared<HealthReadTimes>();
};

TEST_F(HealthWorkoutReadingTest, TheWeeksWorkoutsNewestFirstUpToTheLimit) {
    seedWeek();
    HealthSourceConfiguration configuration;
    const auto five = runTask(healthread::workoutsPart(configuration, scope(), contextAt(local(2026, 5, 10, 13)), "km"));
    ASSERT_TRUE(five.has_value() && five->has_value());
    EXPECT_EQ(titles(**five), (QStringList{"Hike", "Outdoor Run", "Workout", "Yoga", "Open Water Swim"}));
    EXPECT_FALSE((*five)->first().route.has_value());

    // A limit of 0 gives an empty list, not a missing part, and needs no query. The part was still
    // wanted, so it gets its timing entry, the second of this test.
    configuration.workoutLimit = 0;
    const int before = queries("workouts");
    const auto none = runTask(healthread::workoutsPart(configuration, scope(), contextAt(local(2026, 5, 10, 13)), "km"));
    ASSERT_TRUE(none.has_value() && none->has_value());
    EXPECT_TRUE((*none)->isEmpty());
    EXPECT_EQ(queries("workouts"), before);
    EXPECT_EQ(times_->took().size(), 2);
}

TEST_F(HealthWorkoutReadingTest, TheLatestOutdoorWorkoutOfTheWeek) {
    seedWeek();
    HealthSourceConfiguration configuration = HealthSourceConfiguration::make(
        10, 5, {QStringLiteral("running"), QStringLiteral("walking"), QStringLiteral("hiking")}, true, 150, {});
    // The unmarked hike has no route, so the outdoor run with its route is the answer.
    const auto run = latest(configuration);
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->title, "Outdoor Run");
    EXPECT_EQ(run->distance, 8.2);
    EXPECT_EQ(run->elevationGain, 42);
    ASSERT_TRUE(run->route.has_value());
    EXPECT_EQ(run->route->coordinates.size(), 2);

    // Yoga leaves no outdoor activity to look for, so the answer is none without a query, even
    // though the week contains a yoga session.
    configuration.outdoorActivities = {QStringLiteral("yoga")};
    const int before = queries("workouts");
    EXPECT_EQ(latest(configuration), std::nullopt);
    EXPECT_EQ(queries("workouts"), before);
}

TEST_F(HealthWorkoutReadingTest, TheWalkTakesTheFirstOutdoorCandidate) {
    healthstore::Batch batch;
    // From newest to oldest: an indoor run, an unmarked walk without a route, a hike marked as
    // outdoor, and an unmarked walk with two routes. For walking and hiking the run does not
    // match, the first walk has nothing to show it was outdoors, and the hike is taken on its
    // mark.
    batch.workouts = {candidate(0, 37, 1), candidate(1, 52, -1), candidate(2, 24, 0), candidate(3, 52, -1)};
    batch.routes = {routeOf(batch.workouts[2], 0, {{47.0, 11.0}, {47.01, 11.02}}),
                    routeOf(batch.workouts[3], 0, {{48.0, 11.0}}), routeOf(batch.workouts[3], 1, {{48.02, 11.03}})};
    seed(*store_, batch);
    HealthSourceConfiguration configuration =
        HealthSourceConfiguration::make(10, 5, {QStringLiteral("walking"), QStringLiteral("hiking")}, true, 150, {});
    const auto hike = latest(configuration);
    ASSERT_TRUE(hike.has_value());
    EXPECT_EQ(hike->id, uuidOf(2));
    EXPECT_TRUE(hike->route.has_value());
    configuration.includesRoute = false;
    EXPECT_FALSE(latest(configuration)->route.has_value());

    // Only walks: the unmarked walk without a route is passed over; the next one's route runs
    // across both of its route samples, and it is taken without a route when routes are off.
    configuration.outdoorActivities = {QStringLiteral("walking")};
    const auto walk = latest(configuration);
    ASSERT_TRUE(walk.has_value());
    EXPECT_EQ(walk->id, uuidOf(3));
    // The route still serves as proof that an unmarked walk was outdoors when routes are switched
    // off; it is just not handed out with the result.
    EXPECT_FALSE(walk->route.has_value());
    configuration.includesRoute = true;
    const auto routed = latest(configuration);
    ASSERT_TRUE(routed.has_value() && routed->route.has_value());
    // One point from each of the two route samples, so a reader that stopped after the first would
    // return a single coordinate.
    EXPECT_EQ(routed->route->coordinates.size(), 2);
}

// The search looks at 25 candidates at most. Here those are all indoor runs, and the outdoor one
// behind them would be accepted if it were reached, so the empty answer comes from the cap alone.
TEST_F(HealthWorkoutReadingTest, TheTwentySixthCandidateIsNeverConsidered) {
    healthstore::Batch batch;
    for (int index = 0; index < 25; ++index) batch.workouts.append(candidate(index, 37, 1));
    batch.workouts.append(candidate(25, 37, 0));
    seed(*store_, batch);
    const auto configuration = HealthSourceConfiguration::make(10, 5, {QStringLiteral("running")}, true, 150, {});
    EXPECT_EQ(latest(configuration), std::nullopt);
}

// A failed query leaves the part out, while a locked store fails the read, for both the latest
// outdoor workout and the list of workouts.
TEST_F(HealthWorkoutReadingTest, FailuresOfTheParts) {
    seedWeek();
    HealthSourceConfiguration configuration;
    configuration.outdoorActivities = {QStringLiteral("running")};
    store_->setForcedErrorForTesting(HealthStore::ForcedError::queryFailed);
    const auto left = runTask(healthread::latestOutdoorPart(configuration, scope(), contextAt(local(2026, 5, 10)), "km"));
    ASSERT_TRUE(left.has_value());
    EXPECT_FALSE(left->has_value());
    store_->setForcedErrorForTesting(HealthStore::ForcedError::databaseInaccessible);
    const auto locked = runTask(healthread::workoutsPart(configuration, scope(), contextAt(local(2026, 5, 10)), "km"));
    ASSERT_FALSE(locked.has_value());
    EXPECT_TRUE(HealthError::isLocked(locked.error()));
    // The store is still locked here, so success shows that an unwanted part returns before it
    // touches the store. It leaves no timing entry either: the two counted below belong to the
    // failed reads.
    configuration.parts = QSet<QString>{QStringLiteral("week")};
    const auto unwanted =
        runTask(healthread::latestOutdoorPart(configuration, scope(), contextAt(local(2026, 5, 10)), "km"));
    ASSERT_TRUE(unwanted.has_value());
    EXPECT_EQ(times_->took().size(), 2);
}

}  // namespace
