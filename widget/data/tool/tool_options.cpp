#include "widget/data/tool/tool_options.h"

#include <QDateTime>

std::optional<Instant> instantOption(const QString& value) {
    const QDateTime moment = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (!moment.isValid()) return std::nullopt;
    return Instant::fromDateTime(moment);
}

std::optional<QTimeZone> timeZoneOption(const QString& value) {
    QTimeZone zone(value.toUtf8());
    if (!zone.isValid()) return std::nullopt;
    return zone;
}
