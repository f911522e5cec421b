/*
 * Converts between the double count of seconds and Qt's millisecond-based date times.
 */
#include "platform/foundation/instant.h"

#include "platform/foundation/numbers.h"

#include <QTimeZone>

Instant Instant::now() {
    return Instant{static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0};
}

Instant Instant::fromDateTime(const QDateTime& dateTime) {
    return Instant{static_cast<double>(dateTime.toMSecsSinceEpoch()) / 1000.0};
}

std::optional<qint64> Instant::wholeMillisecondsSince1970() const {
    // Floor keeps instants before 1970 in order: -0.0005 s is -0.5 ms and becomes -1, where
    // truncation would give 0.
    return int64FromDouble(std::floor(secondsSince1970 * 1000.0));
}

QDateTime Instant::toDateTime() const {
    const std::optional<qint64> milliseconds = wholeMillisecondsSince1970();
    if (!milliseconds) return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(*milliseconds, QTimeZone::utc());
}
