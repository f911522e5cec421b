/*
 * Turns a JSON string into an access state and answers a decoding error for everything else.
 */
#include "WidgetDataKit/widget_data_authorization.h"

Result<WidgetDataAuthorization> decodeWidgetDataAuthorization(const QJsonValue& value) {
    if (const auto decoded = fromRawValue<WidgetDataAuthorization>(value.toString()); value.isString() && decoded) return *decoded;
    return failure(Error::decoding(QStringLiteral("Unknown access state"), QString()));
}
