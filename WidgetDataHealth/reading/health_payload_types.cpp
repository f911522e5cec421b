/*
 * Holds two fixed lists of store types, built from identifier texts on first use and shared by
 * reference for the rest of the process. Both go through typesNamed, which keeps the order of the
 * texts.
 */
#include "WidgetDataHealth/reading/health_payload_types.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace healthread {
namespace {

// Each identifier must be one that ObjectType::named knows. The assertion checks this in debug
// builds only; in a release build an unknown name would dereference an empty optional.
QList<healthstore::ObjectType> typesNamed(const QStringList& identifiers) {
    QList<healthstore::ObjectType> types;
    for (const QString& identifier : identifiers) {
        const auto type = healthstore::ObjectType::named(identifier);
        Q_ASSERT(type);
        types.append(*type);
    }
    return types;
}

}  // namespace

// The function-local static is initialised once, even when several threads make the first call
// together.
const QList<healthstore::ObjectType>& payloadTypes() {
    static const QList<healthstore::ObjectType> types = typesNamed({
        QStringLiteral("HKQuantityTypeIdentifierStepCount"),
        QStringLiteral("HKQuantityTypeIdentifierDistanceWalkingRunning"),
        QStringLiteral("HKQuantityTypeIdentifierActiveEnergyBurned"),
        QStringLiteral("HKQuantityTypeIdentifierAppleExerciseTime"),
        QStringLiteral("HKQuantityTypeIdentifierRestingHeartRate"),
        QStringLiteral("HKCategoryTypeIdentifierSleepAnalysis"),
        QStringLiteral("HKCategoryTypeIdentifierAppleStandHour"),
        QString::fromLatin1(healthstore::ObjectType::activitySummaryIdentifier),
        QString::fromLatin1(healthstore::ObjectType::workoutIdentifier),
        QString::fromLatin1(healthstore::ObjectType::workoutRouteIdentifier),
        QStringLiteral("HKQuantityTypeIdentifierHeartRate"),
        QStringLiteral("HKQuantityTypeIdentifierDistanceCycling"),
        QStringLiteral("HKQuantityTypeIdentifierDistanceSwimming"),
    });
    return types;
}

// Each of these is in payloadTypes too. The distances, stand hours, activity summaries, routes and
// heart rate are read but not watched.
const QList<healthstore::ObjectType>& observedTypes() {
    static const QList<healthstore::ObjectType> types = typesNamed({
        QStringLiteral("HKQuantityTypeIdentifierStepCount"),
        QStringLiteral("HKQuantityTypeIdentifierActiveEnergyBurned"),
        QStringLiteral("HKQuantityTypeIdentifierAppleExerciseTime"),
        QStringLiteral("HKCategoryTypeIdentifierSleepAnalysis"),
        QStringLiteral("HKQuantityTypeIdentifierRestingHeartRate"),
        QString::fromLatin1(healthstore::ObjectType::workoutIdentifier),
    });
    return types;
}

}  // namespace healthread
