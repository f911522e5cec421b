// The store types every health payload reads, which access is asked and checked for, and the
// sample types whose changes are watched.
#pragma once

#include "platform/healthstore/model/object_type.h"

#include <QList>

namespace healthread {

// The 13 types in order: steps, walking and running distance, active energy, exercise time,
// resting heart rate, sleep, stand hours, activity summaries, workouts, workout routes, heart
// rate, cycling and swimming distance. `baseReadTypes` is another name for it.
const QList<healthstore::ObjectType>& payloadTypes();
inline const QList<healthstore::ObjectType>& baseReadTypes() { return payloadTypes(); }

// The 6 watched types in order: steps, active energy, exercise time, sleep, resting heart rate,
// workouts.
const QList<healthstore::ObjectType>& observedTypes();

}  // namespace healthread
