// The database export of the Gadgetbridge companion app, read from a private copy: steps and
// heart rate from its activity-sample tables, resting heart rate from its resting tables, each
// device's alias (else name) as the source. Sleep and workout summaries are not read: the app
// keeps them in per-device codes. Nothing of the file's own schema is run.
#pragma once

#include "platform/foundation/instant.h"
#include "platform/foundation/result.h"
#include "platform/healthstore/model/samples.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

namespace healthstore {

struct GadgetbridgeRows {
    // "TABLE/DEVICE_ID" → its samples.
    QMap<QString, QList<QuantitySample>> samples;
    qsizetype stepReadings = 0;
    qsizetype heartRateReadings = 0;
    qsizetype restingHeartRateReadings = 0;
    // "TABLE/DEVICE_ID" → the newest row read, seconds since 1970.
    QHash<QString, double> newest;
};

// True for bytes that start an SQLite database file.
bool isSqliteHeader(const QByteArray& bytes);

// Reads the export at `path` read-only. Rows before 2000 or after `importTime` plus a day are
// skipped, and so are those of a table and device before `since` holds for them ("TABLE/DEVICE_ID"
// → seconds since 1970). Fails with "The file isn't a readable database export." for a file
// SQLite refuses or that fails its quick check; without a DEVICE table and one sample table it is
// not this export (`notThisExport`).
Result<GadgetbridgeRows> readGadgetbridgeExport(const QString& path, Instant importTime,
                                                const QHash<QString, double>& since = {});

inline constexpr const char* notThisExport =
    "Only GPX and TCX workout files and Gadgetbridge database exports can be imported.";

}  // namespace healthstore
