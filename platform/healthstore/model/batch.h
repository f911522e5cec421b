// What one write brings: samples, preferred units, workouts with their routes, activity summaries
// and characteristics, read from the seed fixture format
//   {"quantitySamples":[{"type","start","end","value","unit","source"}],
//    "categorySamples":[{"type","start","end","value","source"}],
//    "preferredUnits":{type: unit},
//    "workouts":[{"uuid"?,"activityType","start","end","duration","source",
//                 "metadata"?:{key: {"number": x} | {"text": t} | {"quantity": x, "unit": u}},
//                 "statistics"?:{type: {"sum"?,"average"?,"unit"}},
//                 "routes"?:[{"uuid"?,"start","end","locations":[{"latitude","longitude","altitude"?,"time"?}]}]}],
//    "activitySummaries":[{"day":"yyyy-MM-dd","moveMode", and optional "moveTime","moveTimeGoal",
//                          "activeEnergy","activeEnergyGoal","exerciseTime","exerciseTimeGoal",
//                          "standHours","standHoursGoal"}],
//    "characteristics":{"dateOfBirth"?:"yyyy-MM-dd","biologicalSex"?,"bloodType"?,
//                       "fitzpatrickSkinType"?,"wheelchairUse"?,"activityMoveMode"?}}
// strictly: unknown keys, types and units are refused with their key path; times are ISO 8601
// with an offset; quantity values are converted to the type's canonical unit ("%" values are
// fractions); a missing UUID is made fresh.
#pragma once

#include "platform/foundation/result.h"
#include "platform/healthstore/model/activity_summary.h"
#include "platform/healthstore/model/characteristics.h"
#include "platform/healthstore/model/samples.h"
#include "platform/healthstore/model/workout.h"
#include "platform/healthstore/model/workout_route.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace healthstore {

struct Batch {
    QList<QuantitySample> quantitySamples;
    QList<CategorySample> categorySamples;
    // Quantity type identifier → unit string.
    QMap<QString, QString> preferredUnits;
    QList<Workout> workouts;
    QList<WorkoutRoute> routes;
    QList<ActivitySummary> activitySummaries;
    Characteristics characteristics;

    static Result<Batch> fromJson(const QByteArray& json);

    friend bool operator==(const Batch&, const Batch&) = default;
};

// "The unit “kg” doesn't fit HKQuantityTypeIdentifierStepCount."
QString unitMismatchSentence(const QString& unit, const QString& type);

}  // namespace healthstore
