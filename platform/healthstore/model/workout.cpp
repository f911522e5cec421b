/*
 * Reads typed values out of a workout's metadata and statistics, and checks a workout's contents.
 * The metadata readers share one lookup that treats a missing key and a value of another kind
 * alike, and quantities are then converted from their own unit to the caller's. Statistics carry
 * no unit of their own, so their type's canonical unit is looked up before converting. The check
 * stops at the first rule broken and returns that as its failure.
 */
#include "platform/healthstore/model/workout.h"

#include "platform/foundation/uuid.h"
#include "platform/healthstore/model/health_errors.h"
#include "platform/healthstore/model/object_type.h"
#include "platform/healthstore/model/unit.h"

#include <cmath>

namespace healthstore {
namespace {

// Finds the key and asks the variant for a T; null covers both a missing key and another kind. The
// pointer refers to the value inside the map, so it must not outlive the map or a change to it.
template <typename T>
const T* valueOf(const WorkoutMetadata& metadata, const QString& key) {
    const auto it = metadata.find(key);
    return it == metadata.end() ? nullptr : std::get_if<T>(&*it);
}

// A canonical statistic in `unit`.
std::optional<double> inUnit(const std::optional<double>& canonical, const QString& type, const Unit& unit) {
    const std::optional<QuantityTypeInfo> info = quantityTypeInfo(type);
    if (!canonical || !info) return std::nullopt;
    // The dereference relies on each type's canonicalUnit being a text that Unit::fromString
    // knows. A unit of another dimension gives none through convert.
    return Unit::fromString(info->canonicalUnit)->convert(*canonical, unit);
}

}  // namespace

std::optional<double> metadataNumber(const WorkoutMetadata& metadata, const QString& key) {
    const double* number = valueOf<double>(metadata, key);
    return number ? std::optional<double>(*number) : std::nullopt;
}

std::optional<qint64> metadataInteger(const WorkoutMetadata& metadata, const QString& key) {
    const std::optional<double> number = metadataNumber(metadata, key);
    // Converting a double outside the range of qint64 is undefined, so the bound sits just below
    // 2^63, about 9.223e18. NaN and infinity are refused for the same reason. A value such as -2.7
    // passes and becomes -2.
    if (!number || !std::isfinite(*number) || std::fabs(*number) >= 9.2e18) return std::nullopt;
    return qint64(std::trunc(*number));
}

std::optional<double> metadataQuantity(const WorkoutMetadata& metadata, const QString& key, const Unit& unit) {
    const MetadataQuantity* quantity = valueOf<MetadataQuantity>(metadata, key);
    if (!quantity) return std::nullopt;
    // The stored unit is free text until here; one that Unit does not know gives none, as a
    // dimension mismatch does.
    const std::optional<Unit> own = Unit::fromString(quantity->unit);
    return own ? own->convert(quantity->value, unit) : std::nullopt;
}

std::optional<QString> metadataText(const WorkoutMetadata& metadata, const QString& key) {
    const QString* text = valueOf<QString>(metadata, key);
    return text ? std::optional<QString>(*text) : std::nullopt;
}

std::optional<double> Workout::sum(const QString& type, const Unit& unit) const {
    const auto it = statistics.find(type);
    return it == statistics.end() ? std::nullopt : inUnit(it->sum, type, unit);
}

std::optional<double> Workout::average(const QString& type, const Unit& unit) const {
    const auto it = statistics.find(type);
    return it == statistics.end() ? std::nullopt : inUnit(it->average, type, unit);
}

Result<void> checkWorkout(const Workout& workout) {
    const auto refuse = [](const QString& sentence) { return failure(errors::invalidArgument(sentence)); };
    if (!isUUIDString(workout.uuid)) return refuse(QStringLiteral("“%1” isn't a UUID.").arg(workout.uuid));
    // Finiteness comes before the order test below: a comparison with NaN is false, so a NaN time
    // would slip past it.
    if (!std::isfinite(workout.start.secondsSince1970) || !std::isfinite(workout.end.secondsSince1970) ||
        !std::isfinite(workout.duration) || workout.duration < 0)
        return refuse(QStringLiteral("A workout's times and duration must be finite."));
    if (workout.end < workout.start) return refuse(QStringLiteral("A workout can't end before it starts."));
    for (auto it = workout.statistics.begin(); it != workout.statistics.end(); ++it) {
        // A type without info has no canonical unit, so sum and average could not convert its
        // values.
        if (!quantityTypeInfo(it.key())) return refuse(QStringLiteral("Unknown quantity type “%1”.").arg(it.key()));
        for (const std::optional<double>& value : {it->sum, it->average})
            if (value && !std::isfinite(*value)) return refuse(QStringLiteral("A workout's statistics must be finite numbers."));
    }
    // Numbers and quantities are checked by kind; get_if gives null for the other kinds, so texts
    // pass as they are.
    for (auto it = workout.metadata.begin(); it != workout.metadata.end(); ++it) {
        if (const double* number = std::get_if<double>(&*it); number && !std::isfinite(*number))
            return refuse(QStringLiteral("Workout metadata “%1” must be a finite number.").arg(it.key()));
        if (const MetadataQuantity* quantity = std::get_if<MetadataQuantity>(&*it);
            quantity && (!std::isfinite(quantity->value) || !Unit::fromString(quantity->unit)))
            return refuse(QStringLiteral("Workout metadata “%1” needs a finite value and a known unit.").arg(it.key()));
    }
    return {};
}

}  // namespace healthstore
