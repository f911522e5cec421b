// The kinds of data the health store holds and the registry of their identifiers: the quantity
// and category types of the metric catalog, the workout, route and activity-summary types and the
// six characteristic types. Each quantity type has one aggregation and one canonical unit, the
// unit its values are stored in.
#pragma once

#include "platform/foundation/raw_text.h"

#include <QList>
#include <QString>
#include <optional>

namespace healthstore {

enum class ObjectKind { quantity, category, characteristic, workout, workoutRoute, activitySummary };
constexpr auto rawTable(ObjectKind) {
    return std::to_array<std::string_view>(
        {"quantity", "category", "characteristic", "workout", "workoutRoute", "activitySummary"});
}

struct ObjectType {
    ObjectKind kind = ObjectKind::quantity;
    QString identifier;

    // The registered type of the identifier; none for an identifier the store does not know.
    static std::optional<ObjectType> named(const QString& identifier);
    // Every registered type, quantity types first, in catalog order.
    static const QList<ObjectType>& all();

    static constexpr auto workoutIdentifier = "HKWorkoutTypeIdentifier";
    static constexpr auto workoutRouteIdentifier = "HKWorkoutRouteTypeIdentifier";
    static constexpr auto activitySummaryIdentifier = "HKActivitySummaryTypeIdentifier";

    friend bool operator==(const ObjectType&, const ObjectType&) = default;
};

inline size_t qHash(const ObjectType& type, size_t seed = 0) { return ::qHash(type.identifier, seed); }

// How the values of a quantity type combine over a window.
enum class Aggregation { cumulative, discrete };

// The aggregation and the canonical unit text of a quantity type; none for other types.
struct QuantityTypeInfo {
    Aggregation aggregation = Aggregation::cumulative;
    QString canonicalUnit;
};
std::optional<QuantityTypeInfo> quantityTypeInfo(const QString& identifier);

}  // namespace healthstore
