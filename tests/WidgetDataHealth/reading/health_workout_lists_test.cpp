// Named workout lists read from a real store: problems without the store, the newest listed,
// totals over every workout of the range, routes for at most ten, and the part's failures.
#include "WidgetDataHealth/reading/health_error.h"
#include "WidgetDataHealth/reading/health_read_times.h"
#include "WidgetDataHealth/reading/health_source_configuration.h"
#include "WidgetDataHealth/reading/health_workout_lists.h"
#include "WidgetDataHealth/requests/health_queries.h"
#include "tests/WidgetDataHealth/reading/health_reading_support.h"

#include "platform/healthstore/model/workout.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

using namespace health_reading;
using healthstore::HealthStore;
using healthstore::Workout;

// Seeds workouts straight into the store and reads them through JSON manifests, the way a widget
// describes its list. now_ is 20:00 on 1 June 2026, later than the newest workout seeded for the
// default reads.
class HealthWorkoutListsTest : public HealthReadingTest {
protected:
    // `count` runs (37) or yoga sessions (57), one a day back from 1 June 2026 at 07:00.
    void seedWorkouts(int count, qint64 type = 37) {
        healthstore::Batch batch;
        for (int index = 0; index < count; ++index) {
            Workout workout;
            // The third varying group carries the type, 8037 for runs and 8057 for yoga, so two
            // seedings cannot share an id. The index is padded to twelve digits to keep the UUID
            // well formed.
            workout.uuid = QStringLiteral("00000000-0000-4000-%1-%2").arg(8000 + type).arg(index, 12, 10, QLatin1Char('0'));
            workout.activityType = type;
            workout.start = local(2026, 6, 1, 7).addingSeconds(-86400.0 * index);
            // 1824 seconds are 30.4 minutes, and 1.234 and 100.5 below are just as uneven. Totals
            // of rounded and of unrounded values therefore differ, which the tests rely on.
            workout.end = workout.start.addingSeconds(1824);
            workout.duration = 1824;
            workout.sourceName = QStringLiteral("Watch");
            workout.statistics.insert(QStringLiteral("HKQuantityTypeIdentifierDistanceWalkingRunning"),
                                      {1.234, std::nullopt});
            workout.statistics.insert(QStringLiteral("HKQuantityTypeIdentifierActiveEnergyBurned"),
                                      {100.5, std::nullopt});
            batch.workouts.append(workout);
        }
        // One label per activity type lets a test seed runs and yoga one after the other and keep
        // both.
        seed(*store_, batch, QStringLiteral("test:") + QString::number(type));
    }
    // Walks (52) of `minutes` each, from the given hours and minutes of 1 June 2026.
    void seedWalksAt(const QList<std::pair<int, int>>& starts, int minutes) {
        healthstore::Batch batch;
        for (qsizetype index = 0; index < starts.size(); ++index) {
            Workout workout;
            workout.uuid = QStringLiteral("00000000-0000-4000-9052-%1").arg(index, 12, 10, QLatin1Char('0'));
            workout.activityType = Workout::walking;
            workout.start = local(2026, 6, 1, starts[index].first, starts[index].second);
            workout.end = workout.start.addingSeconds(minutes * 60.0);
            workout.duration = minutes * 60.0;
            workout.sourceName = QStringLiteral("Watch");
            batch.workouts.append(workout);
        }
        seed(*store_, batch, QStringLiteral("test:walks"));
    }
    Result<HealthWorkoutList> read(const char* manifest) const { return readAt(manifest, now_); }
    Result<HealthWorkoutList> readAt(const char* manifest, Instant now) const {
        // Qt turns JSON that does not parse into an empty object, so a typo in a manifest would
        // silently read the default list, as {} does.
        const HealthWorkoutQuery query = HealthWorkoutQuery::fromManifest(QJsonDocument::fromJson(manifest).object());
        return runTask(healthread::readWorkoutList(query, *store_, contextAt(now), HealthSourceConfiguration(),
                                                   QStringLiteral("km"), {}));
    }

    const Instant now_ = local(2026, 6, 1, 20);
};

// A bad request is a successful result that carries a problem, not an error. With 0 and 201
// refused and 200 accepted in a later test, both ends of the limit are covered. Count stays 0, the
// label is absent, and the store is not asked.
TEST_F(HealthWorkoutListsTest, ProblemsAnswerWithoutTheStore) {
    const int before = queries("workouts");
    for (const char* manifest : {R"({"limit": 0})", R"({"limit": 201})", R"({"activities": ["parkour"]})"}) {
        const auto list = read(manifest);
        ASSERT_TRUE(list.has_value());
        EXPECT_TRUE(list->problem.has_value()) << manifest;
        EXPECT_EQ(list->count, 0);
        EXPECT_FALSE(list->label.has_value());
    }
    EXPECT_EQ(queries("workouts"), before);
}

// Without a limit twenty workouts are listed, but the totals cover all 25, back to 8 May.
TEST_F(HealthWorkoutListsTest, TwentyListedTotalsOverAll) {
    seedWorkouts(25);
    const auto list = read("{}");
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->workouts.size(), 20);
    EXPECT_EQ(list->workouts.first().id, QStringLiteral("00000000-0000-4000-8037-000000000000"));
    EXPECT_EQ(list->count, 25);
    // Each workout is rounded before adding: 30.4 minutes count as 30, giving 750 where the raw
    // sum would be 760. Likewise 100.5 counts as 101 and 1.234 as 1.23.
    EXPECT_EQ(list->minutes, 25 * 30);
    EXPECT_EQ(list->distance, 30.75);  // 25 × 1.23
    EXPECT_EQ(list->activeEnergy, 25 * 101);
    EXPECT_TRUE(list->label.has_value());
    EXPECT_FALSE(list->problem.has_value());
}

// More workouts than the store is asked for as records: the totals still count every one.
TEST_F(HealthWorkoutListsTest, TotalsCountEveryWorkoutPastTheRecordCap) {
    // One more than the cap, the smallest number at which totals taken from the fetched records
    // would come out short.
    const int count = healthread::workoutListStoreLimit + 1;
    healthstore::Batch batch;
    for (int index = 0; index < count; ++index) {
        Workout workout;
        workout.uuid = QStringLiteral("00000000-0000-4000-9000-%1").arg(index, 12, 10, QLatin1Char('0'));
        workout.activityType = Workout::walking;
        // Five minutes apart, the workouts reach back a little over 17 days, which keeps them
        // inside the default range. Wider spacing could push the oldest out and spoil the totals.
        workout.start = local(2026, 6, 1, 19).addingSeconds(-300.0 * index);
        workout.end = workout.start.addingSeconds(60);
        workout.duration = 60;
        workout.sourceName = QStringLiteral("Watch");
        workout.statistics.insert(QStringLiteral("HKQuantityTypeIdentifierDistanceWalkingRunning"), {0.01, std::nullopt});
        workout.statistics.insert(QStringLiteral("HKQuantityTypeIdentifierActiveEnergyBurned"), {1, std::nullopt});
        batch.workouts.append(workout);
    }
    seed(*store_, batch, QStringLiteral("test:many"));
    const auto list = read(R"({"activities": ["walking"], "limit": 200})");
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->workouts.size(), 200);
    EXPECT_EQ(list->count, count);
    EXPECT_EQ(list->minutes, count);
    EXPECT_EQ(list->activeEnergy, count);
    // Equals 5001 × 0.01, so this literal is tied to a store limit of 5000 and has to change with
    // it, unlike the counts above, which follow the constant.
    EXPECT_EQ(list->distance, 50.01);
}

TEST_F(HealthWorkoutListsTest, ActivitiesFilterAndRoutesForTenAtMost) {
    seedWorkouts(3, 57);
    seedWorkouts(15);
    // An empty list of activities matches nothing, whereas a missing key matches all. It is a
    // valid request, hence the label, and its distance and energy are absent rather than zero.
    const auto none = read(R"({"activities": []})");
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->count, 0);
    EXPECT_FALSE(none->distance.has_value());
    EXPECT_FALSE(none->activeEnergy.has_value());
    EXPECT_TRUE(none->label.has_value());

    const auto yoga = read(R"({"activities": ["yoga"]})");
    ASSERT_TRUE(yoga.has_value());
    EXPECT_EQ(yoga->count, 3);
    // The yoga sessions were seeded with a walking distance too, so the missing total shows that
    // distance is not reported for this activity.
    EXPECT_FALSE(yoga->distance.has_value());

    const int before = queries("routes");
    const auto runs = read(R"({"activities": ["running"], "routes": true})");
    ASSERT_TRUE(runs.has_value());
    EXPECT_EQ(runs->workouts.size(), 15);
    // All 15 runs are listed, but routes are asked for one workout at a time and for ten of them;
    // the other five cost no query.
    EXPECT_EQ(queries("routes"), before + 10);
}

TEST_F(HealthWorkoutListsTest, TheReadWindowStartsAtTheResolvedStartAndEndsNow) {
    // Read at 10:20: 08:00-08:10 lies in the first bucket of a 90-minute range but ends before
    // 08:50; 08:45-08:55 overlaps 08:50; 10:30 has not begun, though the day's range reaches it.
    seedWalksAt({{8, 0}, {8, 45}, {10, 30}}, 10);
    const Instant now = local(2026, 6, 1, 10, 20);
    struct Case {
        const char* manifest;
        qint64 count;
    };
    // Ninety minutes before 10:20 is 08:50, which leaves the overlapping walk. Three hours reach
    // back to 07:20 and the day to midnight, so both finished walks count there.
    for (const Case& range : {Case{R"({"minutes": 90})", 1}, Case{R"({"hours": 3})", 2},
                              Case{R"({"period": "day"})", 2}}) {
        const auto list = readAt(range.manifest, now);
        ASSERT_TRUE(list.has_value()) << range.manifest;
        EXPECT_EQ(list->count, range.count) << range.manifest;
        EXPECT_EQ(list->workouts.size(), range.count) << range.manifest;
        EXPECT_TRUE(list->label.has_value()) << range.manifest;
    }
}

TEST_F(HealthWorkoutListsTest, AWeekStartSetsTheCalendarsFirstWeekday) {
    seedWorkouts(3);  // Monday 1 June, Sunday 31 May and Saturday 30 May 2026
    struct Case {
        const char* weekStart;
        qint64 count;
    };
    // 1 June 2026 is a Monday. A week from Monday holds that day alone, one from Sunday adds 31
    // May, and one from Saturday adds 30 May as well, so the count reveals which first weekday was
    // used.
    for (const Case& week : {Case{"monday", 1}, Case{"sunday", 2}, Case{"saturday", 3}}) {
        const QByteArray manifest = QByteArray(R"({"period": "week", "weekStart": ")") + week.weekStart + "\"}";
        const auto list = read(manifest.constData());
        ASSERT_TRUE(list.has_value()) << week.weekStart;
        EXPECT_EQ(list->count, week.count) << week.weekStart;
    }
}

// The lists form one part: a failed query leaves out the whole map instead of returning the lists
// that worked, and a locked store fails the read. Callers never have to handle a map with some
// names missing.
TEST_F(HealthWorkoutListsTest, OneFailedListDropsThemAll) {
    seedWorkouts(2);
    const auto times = std::make_shared<HealthReadTimes>();
    const QMap<QString, HealthWorkoutQuery> lists{{QStringLiteral("runs"), HealthWorkoutQuery{}},
                                                  {QStringLiteral("walks"), HealthWorkoutQuery{}}};
    const healthread::PartScope scope{store_.get(), times, {}};
    const auto both = runTask(healthread::workoutListsPart(lists, {}, scope, contextAt(now_), "km"));
    ASSERT_TRUE(both.has_value() && both->has_value());
    EXPECT_EQ((*both)->keys(), (QStringList{"runs", "walks"}));
    store_->setForcedErrorForTesting(HealthStore::ForcedError::queryFailed);
    const auto dropped = runTask(healthread::workoutListsPart(lists, {}, scope, contextAt(now_), "km"));
    ASSERT_TRUE(dropped.has_value());
    EXPECT_FALSE(dropped->has_value());
    store_->setForcedErrorForTesting(HealthStore::ForcedError::databaseInaccessible);
    const auto locked = runTask(healthread::workoutListsPart(lists, {}, scope, contextAt(now_), "km"));
    ASSERT_FALSE(locked.has_value());
    EXPECT_TRUE(HealthError::isLocked(locked.error()));
    // Three reads of the part make three entries, although each covers two lists: the part is
    // timed as a whole, and failed reads are timed too.
    EXPECT_EQ(times->took().size(), 3);
}

}  // namespace
