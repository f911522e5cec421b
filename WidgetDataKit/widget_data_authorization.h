// What the user granted a data source: stored and coded as its raw text.
#pragma once

#include "platform/foundation/result.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

enum class WidgetDataAuthorization { authorized, notDetermined, denied, restricted };

// Hashes by case, for QSet and QHash keys.
inline size_t qHash(WidgetDataAuthorization value, size_t seed = 0) noexcept {
    return ::qHash(static_cast<int>(value), seed);
}

// Every case, in declaration order.
const QList<WidgetDataAuthorization>& allWidgetDataAuthorizations();

QString rawValue(WidgetDataAuthorization authorization);
// None for a text that names no case (exact, case-sensitive).
std::optional<WidgetDataAuthorization> widgetDataAuthorizationFromRawValue(const QString& text);
// Coded as the raw text; a value that is not a text naming a case fails to decode.
Result<WidgetDataAuthorization> decodeWidgetDataAuthorization(const QJsonValue& value);
