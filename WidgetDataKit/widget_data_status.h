// How one load of a data source went: the "status" of every entry of the page data.
#pragma once

#include "WidgetDataKit/widget_data_authorization.h"
#include "platform/foundation/result.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

enum class WidgetDataStatus { ok, notDetermined, denied, restricted, failed };

// Hashes by case, for QSet and QHash keys.
inline size_t qHash(WidgetDataStatus value, size_t seed = 0) noexcept {
    return ::qHash(static_cast<int>(value), seed);
}

// Every case, in declaration order.
const QList<WidgetDataStatus>& allWidgetDataStatuses();

QString rawValue(WidgetDataStatus status);
// None for a text that names no case (exact, case-sensitive: "FAILED" names none).
std::optional<WidgetDataStatus> widgetDataStatusFromRawValue(const QString& text);

// Case for case: authorized gives ok, the other three the status of the same name.
WidgetDataStatus widgetDataStatus(WidgetDataAuthorization authorization);
// Coded as the raw text; a value that is not a text naming a case fails to decode.
Result<WidgetDataStatus> decodeWidgetDataStatus(const QJsonValue& value);
