// Workouts as the store keeps them: an activity type (any integer; 37 running, 52 walking, 3000
// other), start and end, the duration without pauses, the source, metadata that keeps each
// value's kind, and per-type statistics the writer gives (the store derives none).
#pragma once

#include "platform/foundation/instant.h"
#include "platform/foundation/result.h"

#include <QMap>
#include <QString>
#include <optional>
#include <variant>

namespace healthstore {

class Unit;

// A metadata quantity as written: its value in its own unit.
struct MetadataQuantity {
    double value = 0;
    QString unit;
    friend bool operator==(const MetadataQuantity&, const MetadataQuantity&) = default;
};

// A number (whole or not), a quantity or a text.
using MetadataValue = std::variant<double, MetadataQuantity, QString>;
using WorkoutMetadata = QMap<QString, MetadataValue>;

// Each answers none when the key is missing or holds another kind.
std::optional<double> metadataNumber(const WorkoutMetadata& metadata, const QString& key);
// The number's integer value (truncated toward zero).
std::optional<qint64> metadataInteger(const WorkoutMetadata& metadata, const QString& key);
// The quantity in `unit`; none as well when the units' dimensions differ.
std::optional<double> metadataQuantity(const WorkoutMetadata& metadata, const QString& key, const Unit& unit);
std::optional<QString> metadataText(const WorkoutMetadata& metadata, const QString& key);

// A workout's statistics of one quantity type, in the type's canonical unit.
struct WorkoutStatistics {
    std::optional<double> sum;
    std::optional<double> average;
    friend bool operator==(const WorkoutStatistics&, const WorkoutStatistics&) = default;
};

struct Workout {
    static constexpr qint64 running = 37;
    static constexpr qint64 walking = 52;
    static constexpr qint64 other = 3000;

    QString uuid;  // 36 upper-case characters
    qint64 activityType = other;
    Instant start;
    Instant end;
    double duration = 0;  // seconds, without pauses
    QString sourceName;
    WorkoutMetadata metadata;
    QMap<QString, WorkoutStatistics> statistics;  // quantity type identifier → statistics
    QString origin;  // what wrote it; set by the store

    // The sum or average of a quantity type's statistics in `unit`; none when not written or when
    // the unit does not fit the type.
    std::optional<double> sum(const QString& type, const Unit& unit) const;
    std::optional<double> average(const QString& type, const Unit& unit) const;

    friend bool operator==(const Workout&, const Workout&) = default;
};

// Refuses a UUID that is not one, an end before the start, non-finite times or duration, a
// statistics type that is not a quantity type, or a non-finite number.
Result<void> checkWorkout(const Workout& workout);

// The light listing of one workout: its activity type, its duration and the sums of the quantity
// types a listing names, in the units it names.
struct WorkoutListing {
    qint64 activityType = Workout::other;
    double duration = 0;
    QMap<QString, double> sums;  // only the types that have a sum
    friend bool operator==(const WorkoutListing&, const WorkoutListing&) = default;
};

}  // namespace healthstore
