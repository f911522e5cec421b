// What the user granted a data source: stored and coded as its raw text.
#pragma once

#include "platform/foundation/raw_text.h"
#include "platform/foundation/result.h"

#include <QJsonValue>

// Raw texts (rawValue, fromRawValue, allCases, qHash) from the table.
enum class WidgetDataAuthorization { authorized, notDetermined, denied, restricted };
constexpr auto rawTable(WidgetDataAuthorization) {
    return std::to_array<std::string_view>({"authorized", "notDetermined", "denied", "restricted"});
}
// Coded as the raw text; a value that is not a text naming a case fails to decode.
Result<WidgetDataAuthorization> decodeWidgetDataAuthorization(const QJsonValue& value);
