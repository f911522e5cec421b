// How one load of a data source went: the "status" of every entry of the page data.
#pragma once

#include "WidgetDataKit/widget_data_authorization.h"
#include "platform/foundation/raw_text.h"
#include "platform/foundation/result.h"

#include <QJsonValue>

// Raw texts (rawValue, fromRawValue, allCases, qHash) from the table.
enum class WidgetDataStatus { ok, notDetermined, denied, restricted, failed };
constexpr auto rawTable(WidgetDataStatus) {
    return std::to_array<std::string_view>({"ok", "notDetermined", "denied", "restricted", "failed"});
}

// Case for case: authorized gives ok, the other three the status of the same name.
WidgetDataStatus widgetDataStatus(WidgetDataAuthorization authorization);
// Coded as the raw text; a value that is not a text naming a case fails to decode.
Result<WidgetDataStatus> decodeWidgetDataStatus(const QJsonValue& value);
