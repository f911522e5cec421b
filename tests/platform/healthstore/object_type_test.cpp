// The registry of the store's types.
#include "platform/healthstore/model/object_type.h"

#include <gtest/gtest.h>
#include <map>

namespace healthstore {
namespace {

TEST(HealthObjectType, RegistersTheCatalogAndTheOtherTypes) {
    std::map<ObjectKind, int> counts;
    // A kind not seen yet starts at zero in the map, so a kind with no registered types fails its
    // comparison below with a count of 0.
    for (const ObjectType& type : ObjectType::all()) ++counts[type.kind];
    // These are exact totals: adding or removing a type in the registry means changing the number
    // here as well.
    EXPECT_EQ(counts[ObjectKind::quantity], 121);
    EXPECT_EQ(counts[ObjectKind::category], 71);
    EXPECT_EQ(counts[ObjectKind::characteristic], 6);
    EXPECT_EQ(counts[ObjectKind::workout], 1);
    EXPECT_EQ(counts[ObjectKind::workoutRoute], 1);
    EXPECT_EQ(counts[ObjectKind::activitySummary], 1);
}

TEST(HealthObjectType, NamedAndAggregation) {
    // An empty kind means that the identifier must not be registered at all. An empty aggregation
    // beside a kind means a registered type that isn't a quantity.
    const struct {
        const char* identifier;
        std::optional<ObjectKind> kind;
        std::optional<Aggregation> aggregation;
        const char* unit;
    } cases[] = {
        {"HKQuantityTypeIdentifierStepCount", ObjectKind::quantity, Aggregation::cumulative, "count"},
        {"HKQuantityTypeIdentifierDistanceWalkingRunning", ObjectKind::quantity, Aggregation::cumulative, "km"},
        {"HKQuantityTypeIdentifierHeartRate", ObjectKind::quantity, Aggregation::discrete, "count/min"},
        {"HKQuantityTypeIdentifierVO2Max", ObjectKind::quantity, Aggregation::discrete, "ml/(kg*min)"},
        {"HKQuantityTypeIdentifierUVExposure", ObjectKind::quantity, Aggregation::discrete, "count"},
        {"HKQuantityTypeIdentifierBodyTemperature", ObjectKind::quantity, Aggregation::discrete, "degC"},
        {"HKQuantityTypeIdentifierDietaryWater", ObjectKind::quantity, Aggregation::cumulative, "mL"},
        {"HKQuantityTypeIdentifierOxygenSaturation", ObjectKind::quantity, Aggregation::discrete, "%"},
        {"HKCategoryTypeIdentifierSleepAnalysis", ObjectKind::category, std::nullopt, ""},
        {"HKCategoryTypeIdentifierAudioExposureEvent", ObjectKind::category, std::nullopt, ""},
        {"HKCharacteristicTypeIdentifierBloodType", ObjectKind::characteristic, std::nullopt, ""},
        {"HKWorkoutTypeIdentifier", ObjectKind::workout, std::nullopt, ""},
        {"HKQuantityTypeIdentifierVo2Max", std::nullopt, std::nullopt, ""},
        {"HKCategoryTypeIdentifierEnvironmentalAudioExposureEvent", std::nullopt, std::nullopt, ""},
        {"stepCount", std::nullopt, std::nullopt, ""},
    };
    for (const auto& each : cases) {
        const QString identifier = QString::fromLatin1(each.identifier);
        // The lookup needs the full identifier in its exact case: VO2Max is found while Vo2Max is
        // not, and the short form stepCount isn't accepted either.
        const std::optional<ObjectType> type = ObjectType::named(identifier);
        // Both sides are optionals, so an unknown identifier compares as empty against empty and
        // the type is never read when there is none.
        EXPECT_EQ(type ? std::optional(type->kind) : std::nullopt, each.kind) << each.identifier;
        // Asked for every identifier, not just the quantities: sleep analysis, blood type and the
        // workout type must give no info, just like the unknown names.
        const std::optional<QuantityTypeInfo> info = quantityTypeInfo(identifier);
        EXPECT_EQ(info ? std::optional(info->aggregation) : std::nullopt, each.aggregation) << each.identifier;
        EXPECT_EQ(info ? info->canonicalUnit : QString(), QString::fromLatin1(each.unit)) << each.identifier;
    }
}

}  // namespace
}  // namespace healthstore
