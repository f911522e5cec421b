// The day, time and colour forms of page data: days as "yyyy-MM-dd" in the load's calendar,
// sample times laid out around the load's today, and colours as "#RRGGBB". Instants as
// milliseconds since 1970 are Instant::millisecondsSince1970 / fromMillisecondsSince1970.
#pragma once

#include "WidgetDataKit/widget_data_context.h"
#include "platform/foundation/color_text.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/widget_calendar.h"

#include <QColor>
#include <QString>

// The day text of the instant in the context's calendar; a component the calendar does not
// give is written as 0.
QString dayKey(const WidgetDataContext& context, Instant date);
QString dayKey(const WidgetCalendar& calendar, Instant date);

// The start of the day `day` days after the context's today plus hour x 3600 + minute x 60
// seconds, added as plain seconds (so on a day the clocks change the clock time is off by the
// change).
Instant sampleTime(const WidgetDataContext& context, int day, int hour, int minute);

// "#RRGGBB" of the colour's sRGB components, alpha ignored, each clamped to 0...1; "#8E8E93"
// for a colour without sRGB components.
QString widgetHex(const QColor& color);
QString widgetHex(const RGBAColor& color);

// "%04d-%02d-%02d" and "%02d:%02d".
QString dayText(int year, int month, int day);
QString clockText(int hour, int minute);
