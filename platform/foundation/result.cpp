/*
 * Extends an error's key path from the front as it rises through nested input, and recognises
 * cancellation by code alone.
 */
#include "platform/foundation/result.h"

#include "platform/foundation/cancellation.h"

Error Error::nestedUnder(const QString& parentKey) const {
    Error nested = *this;
    if (parentKey.isEmpty()) return nested;
    nested.keyPath = keyPath.isEmpty() ? parentKey : parentKey + QLatin1Char('.') + keyPath;
    return nested;
}

bool Error::isCancellation() const { return code == cancellationErrorCode(); }
