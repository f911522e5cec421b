/*
 * Maps access states to load statuses and reads a status back from JSON.
 */
#include "WidgetDataKit/widget_data_status.h"

WidgetDataStatus widgetDataStatus(WidgetDataAuthorization authorization) {
    switch (authorization) {
    case WidgetDataAuthorization::authorized: return WidgetDataStatus::ok;
    case WidgetDataAuthorization::notDetermined: return WidgetDataStatus::notDetermined;
    case WidgetDataAuthorization::denied: return WidgetDataStatus::denied;
    case WidgetDataAuthorization::restricted: return WidgetDataStatus::restricted;
    }
    // Reached only by a value outside the named cases, which must not pass as ok.
    return WidgetDataStatus::failed;
}

Result<WidgetDataStatus> decodeWidgetDataStatus(const QJsonValue& value) {
    // For a value that is not text, toString gives an empty string rather than an error, hence the
    // separate isString test.
    if (const auto decoded = fromRawValue<WidgetDataStatus>(value.toString()); value.isString() && decoded) return *decoded;
    return failure(Error::decoding(QStringLiteral("Unknown data status"), QString()));
}
