#include "platform/foundation/instant.h"

#include <QTimeZone>

Instant Instant::now() {
    return Instant{static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0};
}

Instant Instant::fromDateTime(const QDateTime& dateTime) {
    return Instant{static_cast<double>(dateTime.toMSecsSinceEpoch()) / 1000.0};
}

QDateTime Instant::toDateTime() const {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(secondsSince1970 * 1000.0)),
                                          QTimeZone::utc());
}
