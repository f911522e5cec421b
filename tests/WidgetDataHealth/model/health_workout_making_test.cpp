// Payload workouts made from store workouts: activity keys, distance types, rounding, metadata
// flags and the fields that cannot be made.
#include "WidgetDataHealth/model/health_workout.h"
#include "platform/healthstore/model/workout.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using healthstore::MetadataQuantity;
using healthstore::Workout;
using healthstore::WorkoutStatistics;

// These identifiers are the keys of Workout::statistics. They must match the ones HealthWorkout
// looks up, since a statistic under another key counts as absent.
const QString walkingRunning = QStringLiteral("HKQuantityTypeIdentifierDistanceWalkingRunning");
const QString energy = QStringLiteral("HKQuantityTypeIdentifierActiveEnergyBurned");
const QString heartRate = QStringLiteral("HKQuantityTypeIdentifierHeartRate");

// Gives a workout with no statistics and no metadata, so each test adds just what it is about. The
// end is placed from the same duration that is stored, which keeps the two in step.
Workout storeWorkout(qint64 type, double duration = 1800) {
    Workout workout;
    workout.uuid = QStringLiteral("2F1C8E2A-3B4D-4E5F-8A9B-0C1D2E3F4A01");
    workout.activityType = type;
    // The fraction of a millisecond is there on purpose: the payload's start is expected as the
    // whole number 1778400000123.
    workout.start = Instant::fromMillisecondsSince1970(1778400000123.4);
    workout.end = workout.start.addingSeconds(duration);
    workout.duration = duration;
    workout.sourceName = QStringLiteral("Watch");
    return workout;
}

TEST(HealthWorkoutMaking, ActivityKeysAndDistanceTypes) {
    // Both 3000 and 5 give "other", so a type without a key of its own still makes a workout.
    const std::pair<qint64, const char*> keys[] = {
        {73, "crossTraining"}, {3000, "other"}, {5, "other"}, {74, "cycling"}, {78, "dance"}, {50, "strength"},
        {80, "cooldown"},      {31, "rowing"}, {69, "stairs"}, {82, "swimming"}, {61, "skiing"}, {67, "snowboarding"},
    };
    for (const auto& [type, key] : keys) EXPECT_EQ(HealthWorkout::activityKey(type), QLatin1String(key)) << type;
    EXPECT_EQ(HealthWorkout::distanceType("hiking"), walkingRunning);
    EXPECT_EQ(HealthWorkout::distanceType("snowboarding"),
              QStringLiteral("HKQuantityTypeIdentifierDistanceDownhillSnowSports"));
    // No distance type means that make() leaves the distance out, even when the store workout
    // carries a walking distance, as the yoga case further down shows.
    EXPECT_EQ(HealthWorkout::distanceType("yoga"), std::nullopt);
    EXPECT_EQ(HealthWorkout::distanceType("rowing"), std::nullopt);
}

TEST(HealthWorkoutMaking, MeasurementsInTheDistanceUnit) {
    Workout walk = storeWorkout(52, 1799);
    walk.statistics.insert(walkingRunning, WorkoutStatistics{5.2345, std::nullopt});  // km
    walk.statistics.insert(energy, WorkoutStatistics{212.5, std::nullopt});
    walk.statistics.insert(heartRate, WorkoutStatistics{std::nullopt, 101.49});
    walk.metadata.insert(QStringLiteral("HKMetadataKeyElevationAscended"), MetadataQuantity{100, QStringLiteral("m")});
    // Zero means a known "not indoors", which differs from a missing flag: it gives indoor = false
    // and the title "Outdoor Walk".
    walk.metadata.insert(QStringLiteral("HKMetadataKeyIndoorWorkout"), 0.0);

    const auto km = HealthWorkout::make(walk, std::nullopt, QStringLiteral("km"));
    ASSERT_TRUE(km.has_value());
    EXPECT_EQ(km->activity, "walking");
    EXPECT_EQ(km->title, "Outdoor Walk");
    EXPECT_EQ(km->indoor, false);
    EXPECT_EQ(km->minutes, 30);
    EXPECT_EQ(km->distance, 5.23);
    EXPECT_EQ(km->activeEnergy, 213);
    EXPECT_EQ(km->averageHeartRate, 101);
    EXPECT_EQ(km->elevationGain, 100);
    EXPECT_EQ(km->start, 1778400000123);
    EXPECT_EQ(km->source, "Watch");
    const auto mi = HealthWorkout::make(walk, std::nullopt, QStringLiteral("mi"));
    EXPECT_EQ(mi->distance, 3.25);
    EXPECT_EQ(mi->elevationGain, 328);

    EXPECT_EQ(HealthWorkout::make(storeWorkout(37, 1769), std::nullopt, "km")->minutes, 29);
}

TEST(HealthWorkoutMaking, FlagsAndFieldsLeftOut) {
    Workout yoga = storeWorkout(57);
    yoga.statistics.insert(walkingRunning, WorkoutStatistics{2, std::nullopt});
    const auto madeYoga = HealthWorkout::make(yoga, std::nullopt, "km");
    EXPECT_EQ(madeYoga->distance, std::nullopt);
    EXPECT_EQ(madeYoga->activeEnergy, std::nullopt);
    EXPECT_EQ(madeYoga->indoor, std::nullopt);
    EXPECT_EQ(madeYoga->title, "Yoga");

    struct Case {
        healthstore::MetadataValue location;
        const char* title;
    };
    // Among these values only the number 2 means open water, and the numbers 1 and 0 both give a
    // pool. The text "2" is not read as a number, so the title falls back to plain "Swim".
    const Case swims[] = {{2.0, "Open Water Swim"}, {1.0, "Pool Swim"}, {0.0, "Pool Swim"},
                          {QStringLiteral("2"), "Swim"}};
    for (const Case& c : swims) {
        Workout swim = storeWorkout(46);
        swim.metadata.insert(QStringLiteral("HKMetadataKeySwimmingLocationType"), c.location);
        EXPECT_EQ(HealthWorkout::make(swim, std::nullopt, "km")->title, QLatin1String(c.title));
    }
    Workout indoorRun = storeWorkout(37);
    indoorRun.metadata.insert(QStringLiteral("HKMetadataKeyIndoorWorkout"), 1.0);
    EXPECT_EQ(HealthWorkout::make(indoorRun, std::nullopt, "km")->title, "Indoor Run");
    EXPECT_EQ(HealthWorkout::make(storeWorkout(37), std::nullopt, "km")->title, "Run");

    // 1e20 does not fit in 64 bits, so the energy is left out while the workout stays. A duration
    // of 1e21 s is about 1.7e19 minutes, also too large, but minutes is a required field, so no
    // workout is made at all.
    Workout huge = storeWorkout(37);
    huge.statistics.insert(energy, WorkoutStatistics{1e20, std::nullopt});
    const auto madeHuge = HealthWorkout::make(huge, std::nullopt, "km");
    ASSERT_TRUE(madeHuge.has_value());
    EXPECT_EQ(madeHuge->activeEnergy, std::nullopt);
    EXPECT_EQ(HealthWorkout::make(storeWorkout(37, 1e21), std::nullopt, "km"), std::nullopt);
}

}  // namespace
