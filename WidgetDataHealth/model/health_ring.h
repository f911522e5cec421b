// The Activity rings of the health payload: one ring's progress, goal and unit, and today's
// three rings. The ring record is also the ring of each day of the ring history.
#pragma once

#include "WidgetDataKit/payload_record.h"
#include "platform/foundation/result.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

struct Schema;
namespace healthstore {
struct ActivitySummary;
}

struct HealthRing {
    qint64 value = 0;
    qint64 goal = 0;
    QString unit;  // "kcal", "min" or "h"; not checked on reading

    static constexpr auto payload() {
        using R = HealthRing;
        return payloadRecord(
            "HealthRing", payloadField("value", &R::value, "Progress so far."),
            payloadField("goal", &R::goal,
                         "The goal; `value / goal` is how full the ring is (above 1 when the goal is beaten)."),
            payloadField("unit", &R::unit, oneOfWords("kcal|min|h"), "Unit of `value` and `goal`."));
    }
    QJsonObject toJson() const;
    static Result<HealthRing> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const HealthRing&, const HealthRing&) = default;
};

// The exercise and stand rings, alike in today's rings and in each day of the ring history.
template <typename R>
constexpr auto healthExerciseAndStandRings() {
    return payloadGroup(payloadField("exercise", &R::exercise, "Exercise ring, minutes."),
                        payloadField("stand", &R::stand, "Stand ring, hours."));
}

struct HealthRings {
    HealthRing move;
    HealthRing exercise;
    HealthRing stand;

    static constexpr auto payload() {
        using R = HealthRings;
        return payloadRecord(
            "HealthRings",
            payloadField("move", &R::move, "Move ring: active energy (kcal), or move time (min) in Move Time mode."),
            healthExerciseAndStandRings<R>());
    }

    static constexpr qint64 defaultExerciseGoal = 30;
    static constexpr qint64 defaultStandGoal = 12;

    // The rings of one day's summary: move time in Move Time mode (2), else active energy;
    // values rounded half away from zero, absent quantities 0. None when the move goal rounds to
    // 0 or less, or when a number is not finite or does not fit 64 bits. `fromSummary` is
    // another name for it.
    static std::optional<HealthRings> make(const healthstore::ActivitySummary& summary);
    static std::optional<HealthRings> fromSummary(const healthstore::ActivitySummary& summary) {
        return make(summary);
    }

    QJsonObject toJson() const;
    static Result<HealthRings> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const HealthRings&, const HealthRings&) = default;
};
