/*
 * Checks samples against the type registry and decides which ones fall in a query's window. Both
 * checkSample overloads go through checkCommon, which returns the first fault it finds as an
 * invalid argument; the quantity one then tests its value too, which a category's integer doesn't
 * need. SamplePredicate::matches works on times alone.
 */
#include "platform/healthstore/model/samples.h"

#include "platform/healthstore/model/health_errors.h"
#include "platform/healthstore/model/object_type.h"
#include "platform/healthstore/model/sample_predicate.h"

#include <cmath>

namespace healthstore {
namespace {

Result<void> checkCommon(const QString& type, ObjectKind kind, Instant start, Instant end) {
    const std::optional<ObjectType> known = ObjectType::named(type);
    if (!known || known->kind != kind)
        return failure(errors::invalidArgument(QStringLiteral("Unknown %1 type “%2”.").arg(rawValue(kind), type)));
    if (!std::isfinite(start.secondsSince1970) || !std::isfinite(end.secondsSince1970))
        return failure(errors::invalidArgument(QStringLiteral("A sample's start and end must be finite times.")));
    if (end < start) return failure(errors::invalidArgument(QStringLiteral("A sample can't end before it starts.")));
    return {};
}

}  // namespace

Result<void> checkSample(const QuantitySample& sample) {
    if (auto checked = checkCommon(sample.type, ObjectKind::quantity, sample.start, sample.end); !checked)
        return checked;
    if (!std::isfinite(sample.value))
        return failure(errors::invalidArgument(QStringLiteral("A sample's value must be a finite number.")));
    return {};
}

Result<void> checkSample(const CategorySample& sample) {
    return checkCommon(sample.type, ObjectKind::category, sample.start, sample.end);
}

// With a window from 100 to 200, a sample from 90 to 110 matches unless strictStartDate is set.
// Without it, one ending exactly at 100 still matches; one starting at 200 is out either way.
bool SamplePredicate::matches(Instant sampleStart, Instant sampleEnd) const {
    if (strictStartDate)
        return (!start || *start <= sampleStart) && (!end || sampleStart < *end);
    return (!start || sampleEnd >= *start) && (!end || sampleStart < *end);
}

}  // namespace healthstore
