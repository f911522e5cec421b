// JSON form of a calendar layer's settings: key by key, each key that cannot be read takes
// its default, and ranges, lists and texts are cleaned on the way in.
#pragma once

#include "platform/foundation/result.h"
#include "widget/document/model/calendar_spec.h"

#include <QJsonObject>
#include <QJsonValue>

namespace document {

// `VisualWidgetDocument.CalendarSpec.decode` / `.encode`: fails only when the value is not
// an object.
Result<CalendarSpec> decodeCalendarSpec(const QJsonValue& value);
QJsonObject encodeCalendarSpec(const CalendarSpec& calendar);

}  // namespace document
