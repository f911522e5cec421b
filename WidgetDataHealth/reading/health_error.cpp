#include "WidgetDataHealth/reading/health_error.h"

Error HealthError::locked() {
    return Error(QString::fromLatin1(lockedCode), QStringLiteral("Health data can't be read while the health store is locked"));
}

bool HealthError::isLocked(const Error& error) { return error.code == QLatin1String(lockedCode); }
