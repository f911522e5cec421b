// What one write brings: quantity and category samples and preferred units, read from the seed
// fixture format
//   {"quantitySamples":[{"type","start","end","value","unit","source"}],
//    "categorySamples":[{"type","start","end","value","source"}],
//    "preferredUnits":{type: unit}}
// strictly: unknown keys, types and units are refused with their key path; times are ISO 8601
// with an offset; quantity values are converted to the type's canonical unit ("%" values are
// fractions).
#pragma once

#include "platform/foundation/result.h"
#include "platform/healthstore/model/samples.h"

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

    static Result<Batch> fromJson(const QByteArray& json);

    friend bool operator==(const Batch&, const Batch&) = default;
};

// "The unit “kg” doesn't fit HKQuantityTypeIdentifierStepCount."
QString unitMismatchSentence(const QString& unit, const QString& type);

}  // namespace healthstore
