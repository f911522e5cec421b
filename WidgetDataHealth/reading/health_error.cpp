/*
 * Turns failures of health store reads into the source's own error and decides which of them end
 * the whole read instead of costing one part.
 */
#include "WidgetDataHealth/reading/health_error.h"

#include "platform/healthstore/model/health_errors.h"

Error HealthError::locked() {
    return Error(QString::fromLatin1(lockedCode), QStringLiteral("Health data can't be read while the health store is locked"));
}

bool HealthError::isLocked(const Error& error) { return error.code == QLatin1String(lockedCode); }

std::optional<Error> HealthError::passedOn(const Error& error) {
    if (error.isCancellation()) return error;
    if (healthstore::errorNumber(error) == 6) return locked();
    return std::nullopt;
}
