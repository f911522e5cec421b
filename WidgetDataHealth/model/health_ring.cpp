/*
 * Turns a day's activity summary into whole-number move, exercise and stand rings, giving all
 * three or none, and supplies the JSON coding of the ring records.
 */
#include "WidgetDataHealth/model/health_ring.h"

#include "WidgetDataKit/payload_coding.h"
#include "platform/foundation/numbers.h"
#include "platform/healthstore/model/activity_summary.h"

PAYLOAD_RECORD_CODING(HealthRing)
PAYLOAD_RECORD_CODING(HealthRings)

namespace {

// An absent quantity counts as 0 rather than failing; 412.5 becomes 413. Nothing is returned only
// when the conversion to an integer fails.
std::optional<qint64> ringNumber(std::optional<double> quantity) {
    return int64FromDouble(roundHalfAway(quantity.value_or(0)));
}

std::optional<HealthRing> ring(std::optional<double> value, std::optional<double> goal, const char* unit) {
    const auto madeValue = ringNumber(value);
    const auto madeGoal = ringNumber(goal);
    if (!madeValue || !madeGoal) return std::nullopt;
    return HealthRing{.value = *madeValue, .goal = *madeGoal, .unit = QString::fromLatin1(unit)};
}

}  // namespace

std::optional<HealthRings> HealthRings::make(const healthstore::ActivitySummary& summary) {
    const bool moveTime = summary.moveMode == 2;
    const auto move = moveTime ? ring(summary.moveTime, summary.moveTimeGoal, "min")
                               : ring(summary.activeEnergy, summary.activeEnergyGoal, "kcal");
    // An absent move goal has become 0 by now, and 0.4 rounds to 0, so either yields no rings.
    if (!move || move->goal <= 0) return std::nullopt;
    const auto exercise =
        ring(summary.exerciseTime, summary.exerciseTimeGoal.value_or(double(defaultExerciseGoal)), "min");
    const auto stand = ring(summary.standHours, summary.standHoursGoal.value_or(double(defaultStandGoal)), "h");
    if (!exercise || !stand) return std::nullopt;
    return HealthRings{.move = *move, .exercise = *exercise, .stand = *stand};
}
