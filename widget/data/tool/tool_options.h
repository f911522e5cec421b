// Option values the tool's commands share.
#pragma once

#include "platform/foundation/instant.h"
#include "platform/foundation/result.h"

#include <QString>
#include <QTimeZone>
#include <optional>

class QSslConfiguration;

// "--now": an ISO 8601 date and time.
std::optional<Instant> instantOption(const QString& value);
// "--tz": an IANA time zone.
std::optional<QTimeZone> timeZoneOption(const QString& value);
// "--trust FILE": the default TLS settings with the certificates of a PEM or DER file added to
// the trusted ones.
Result<QSslConfiguration> trustingConfiguration(const QString& file);
