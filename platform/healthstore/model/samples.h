// The samples the store keeps. Quantity values are in the type's canonical unit; instants are
// seconds since 1970 UTC.
#pragma once

#include "platform/foundation/instant.h"
#include "platform/foundation/result.h"

#include <QString>

namespace healthstore {

struct QuantitySample {
    QString type;  // a quantity type identifier
    Instant start;
    Instant end;
    double value = 0;
    QString sourceName;

    friend bool operator==(const QuantitySample&, const QuantitySample&) = default;
};

struct CategorySample {
    QString type;  // a category type identifier
    Instant start;
    Instant end;
    qint64 value = 0;
    QString sourceName;

    friend bool operator==(const CategorySample&, const CategorySample&) = default;
};

// Refuses a sample of a type that is not a registered quantity (category) type, a non-finite
// value or time, or an end before the start.
Result<void> checkSample(const QuantitySample& sample);
Result<void> checkSample(const CategorySample& sample);

}  // namespace healthstore
