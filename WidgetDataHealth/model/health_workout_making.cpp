// One payload workout from one store workout: the activity key of its store type, its distance
// type, its measurements rounded for the page and its title flags from the metadata.
#include "WidgetDataHealth/model/health_workout.h"

#include "platform/foundation/numbers.h"
#include "platform/healthstore/model/unit.h"
#include "platform/healthstore/model/workout.h"

#include <QHash>
#include <cmath>
#include <utility>

namespace {

// Built on the first call by turning the rows round, so that each store type leads to its key: 14,
// 77 and 78 all give "dance". A type listed in two rows would end up with the later one, because
// insert replaces.
const QHash<qint64, QString>& activityKeysByType() {
    static const QHash<qint64, QString> keys = [] {
        // Up to three store types per key; 0 ends a row.
        struct Row {
            const char* key;
            // Unused places are filled with 0, so the row for "yoga" holds 57, 0, 0 and the loop
            // below skips the zeros. A fourth type for one key needs a larger array.
            qint64 types[3];
        };
        constexpr Row rows[] = {
            {"basketball", {6}},      {"climbing", {9}},       {"crossTraining", {11, 73}},
            {"cycling", {13, 74}},    {"dance", {14, 77, 78}}, {"elliptical", {16}},
            {"strength", {20, 50}},   {"hiking", {24}},        {"cooldown", {29, 62, 80}},
            {"rowing", {31, 35}},     {"running", {37}},       {"soccer", {41}},
            {"stairs", {44, 68, 69}}, {"swimming", {46, 82}},  {"tennis", {48}},
            {"walking", {52}},        {"yoga", {57}},          {"core", {59}},
            {"skiing", {60, 61}},     {"hiit", {63}},          {"pilates", {66}},
            {"snowboarding", {67}},
        };
        QHash<qint64, QString> made;
        for (const Row& row : rows)
            for (const qint64 type : row.types)
                if (type != 0) made.insert(type, QString::fromLatin1(row.key));
        return made;
    }();
    return keys;
}

// The parsed unit is dereferenced without a check, so the text must be one that Unit::fromString
// accepts; callers here pass fixed names only.
healthstore::Unit unitNamed(const char* text) { return *healthstore::Unit::fromString(QString::fromLatin1(text)); }

// An absent value stays absent, and so does one that cannot become a 64-bit integer. Halves move
// away from zero: 2.5 gives 3 and -2.5 gives -3.
std::optional<qint64> whole(std::optional<double> value) {
    if (!value) return std::nullopt;
    return int64FromDouble(roundHalfAway(*value));
}

// Keeps three states apart: no number under the key gives none, 0 gives false and any other number
// gives true. makeTitle relies on none to leave out the prefix.
std::optional<bool> metadataFlag(const healthstore::WorkoutMetadata& metadata, const QString& key) {
    const std::optional<double> number = healthstore::metadataNumber(metadata, key);
    if (!number) return std::nullopt;
    return *number != 0;
}

}  // namespace

QString HealthWorkout::activityKey(qint64 activityType) {
    return activityKeysByType().value(activityType, QStringLiteral("other"));
}

// Takes the payload's activity key, not the store type, so a renamed key must be changed here as
// well. Without a match the workout simply gets no distance.
std::optional<QString> HealthWorkout::distanceType(const QString& activity) {
    if (activity == u"running" || activity == u"walking" || activity == u"hiking")
        return QStringLiteral("HKQuantityTypeIdentifierDistanceWalkingRunning");
    if (activity == u"cycling") return QStringLiteral("HKQuantityTypeIdentifierDistanceCycling");
    if (activity == u"swimming") return QStringLiteral("HKQuantityTypeIdentifierDistanceSwimming");
    if (activity == u"skiing" || activity == u"snowboarding")
        return QStringLiteral("HKQuantityTypeIdentifierDistanceDownhillSnowSports");
    return std::nullopt;
}

std::optional<HealthWorkout> HealthWorkout::make(const healthstore::Workout& workout, std::optional<HealthRoute> route,
                                                 const QString& distanceUnit) {
    // The duration is in seconds: 1770 / 60 is 29.5 and becomes 30 minutes. Minutes is the one
    // measurement that is not optional in the payload, so failing here drops the whole workout.
    const std::optional<qint64> minutes = whole(workout.duration / 60);
    if (!minutes) return std::nullopt;
    const bool metric = distanceUnit == u"km";
    const QString activity = activityKey(workout.activityType);
    const std::optional<bool> indoor = metadataFlag(workout.metadata, QStringLiteral("HKMetadataKeyIndoorWorkout"));
    const std::optional<qint64> location =
        healthstore::metadataInteger(workout.metadata, QStringLiteral("HKMetadataKeySwimmingLocationType"));
    // A recorded location of 2 leads to "Open Water Swim" and any other recorded value to "Pool
    // Swim"; with none recorded the title stays "Swim".
    const std::optional<bool> openWater = location ? std::optional<bool>(*location == 2) : std::nullopt;

    std::optional<double> distance;
    // Distance keeps two decimals, so 5.127 becomes 5.13, and does not pass through whole; that is
    // why it needs its own check for a finite sum.
    if (const std::optional<QString> type = distanceType(activity))
        if (const auto sum = workout.sum(*type, unitNamed(metric ? "km" : "mi")); sum && std::isfinite(*sum))
            distance = roundHalfAway(*sum, 0.01);

    HealthWorkout made;
    made.id = workout.uuid;
    made.activity = activity;
    made.title = makeTitle(activity, indoor, openWater);
    made.emoji = activityRow(activity).emoji;
    made.indoor = indoor;
    made.start = workout.start.millisecondsSince1970();
    made.end = workout.end.millisecondsSince1970();
    made.minutes = *minutes;
    made.distance = distance;
    made.activeEnergy =
        whole(workout.sum(QStringLiteral("HKQuantityTypeIdentifierActiveEnergyBurned"), unitNamed("kcal")));
    made.averageHeartRate =
        whole(workout.average(QStringLiteral("HKQuantityTypeIdentifierHeartRate"), unitNamed("count/min")));
    // The unit follows the same metric choice as the distance, so kilometres go with metres and
    // miles with feet.
    made.elevationGain = whole(healthstore::metadataQuantity(
        workout.metadata, QStringLiteral("HKMetadataKeyElevationAscended"), unitNamed(metric ? "m" : "ft")));
    made.source = workout.sourceName;
    made.route = std::move(route);
    return made;
}
