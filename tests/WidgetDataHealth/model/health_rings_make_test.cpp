/*
 * Turns one day's activity summary into the move, exercise and stand rings, or into no rings at
 * all. A table pairs each summary with its expected result, and one loop passes them through
 * HealthRings::make. The result is compared as an optional, so a missing set of rings is checked
 * the same way as a present one.
 */
#include "WidgetDataHealth/model/health_ring.h"
#include "platform/healthstore/model/activity_summary.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using healthstore::ActivitySummary;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(HealthRingsMakeTest, RingsOfOneSummary) {
    struct Case {
        const char* name;
        ActivitySummary summary;
        std::optional<HealthRings> rings;
    };
    const ActivitySummary energy{.moveMode = 1, .activeEnergy = 399.5, .activeEnergyGoal = 400,
                                 .exerciseTime = 12.5, .exerciseTimeGoal = 45, .standHours = 7, .standHoursGoal = 10};
    // Halves round up: 42.5 gives 43 and 399.5 gives 400. Unset exercise and stand goals become 30
    // and 12, but a move goal that is unset, negative or rounds to 0 leaves no rings.
    const Case cases[] = {
        {"move time", {.moveMode = 2, .moveTime = 42.5, .moveTimeGoal = 60, .activeEnergy = 500,
                       .activeEnergyGoal = 600},
         HealthRings{{43, 60, "min"}, {0, 30, "min"}, {0, 12, "h"}}},
        {"active energy", energy, HealthRings{{400, 400, "kcal"}, {13, 45, "min"}, {7, 10, "h"}}},
        {"no move goal", {.activeEnergy = 100, .exerciseTime = 10, .standHours = 3}, std::nullopt},
        {"move goal rounds to 0", {.activeEnergy = 100, .activeEnergyGoal = 0.4, .exerciseTime = 10}, std::nullopt},
        {"negative move goal", {.activeEnergyGoal = -5}, std::nullopt},
        {"move time without its goal", {.moveMode = 2, .activeEnergy = 10, .activeEnergyGoal = 400}, std::nullopt},
        {"values above the goal stay", {.activeEnergy = 1234.4, .activeEnergyGoal = 300, .exerciseTime = 95},
         HealthRings{{1234, 300, "kcal"}, {95, 30, "min"}, {0, 12, "h"}}},
        {"value not finite", {.activeEnergy = nan, .activeEnergyGoal = 300}, std::nullopt},
        {"goal beyond 64 bits", {.activeEnergy = 1, .activeEnergyGoal = 300, .standHoursGoal = 1e19}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(HealthRings::make(c.summary), c.rings) << c.name;
}

}  // namespace
