// GPX (1.0 and 1.1) and TCX (Training Center Database v2) workout files read into a batch: one
// workout per timed track or activity, with its distance, energy and heart-rate samples, its
// statistics, its metadata and its route. Each reader fails with one sentence.
#pragma once

#include "platform/foundation/result.h"
#include "platform/healthstore/model/batch.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace healthstore {

// The activity a type word names (case, "-", "_" and spaces folded), with the swimming location
// type it implies; none for a word the table lacks.
struct ActivityWord {
    qint64 activityType = 0;
    std::optional<qint64> swimmingLocation;  // 1 pool, 2 open water
};
std::optional<ActivityWord> activityForWord(const QString& word);

// The distance quantity type of an activity type; none when it has none.
std::optional<QString> distanceTypeOf(qint64 activityType);

// An activity type no workout has: given as the default, it marks the workouts whose file names
// none.
inline constexpr qint64 noActivity = 0;

// Every track with at least two timed points; `defaultActivity` where the file names none.
Result<Batch> readGpx(const QByteArray& bytes, qint64 defaultActivity);
// Every activity; `defaultActivity` for the sport "Other".
Result<Batch> readTcx(const QByteArray& bytes, qint64 defaultActivity);

// A name read from a file: trimmed and cut to 100 characters; `fallback` when empty.
QString importedName(const QString& text, const QString& fallback);

}  // namespace healthstore
