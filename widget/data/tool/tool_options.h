// Option values the tool's commands share.
#pragma once

#include "platform/foundation/instant.h"

#include <QString>
#include <QTimeZone>
#include <optional>

// "--now": an ISO 8601 date and time.
std::optional<Instant> instantOption(const QString& value);
// "--tz": an IANA time zone.
std::optional<QTimeZone> timeZoneOption(const QString& value);
