/*
 * Turns dates, clock times and colours into the fixed text forms of page data; both dayKey forms
 * end in dayText, and both widgetHex forms end in hexFromColor.
 */
#include "WidgetDataKit/day_text.h"

QString dayText(int year, int month, int day) {
    // Zero padding makes text order equal date order for years 0 to 9999: 2024, 3, 5 gives
    // "2024-03-05".
    return QString::asprintf("%04d-%02d-%02d", year, month, day);
}

QString clockText(int hour, int minute) { return QString::asprintf("%02d:%02d", hour, minute); }

QString dayKey(const WidgetDataContext& context, Instant date) { return dayKey(context.calendar, date); }

QString dayKey(const WidgetCalendar& calendar, Instant date) {
    const DateComponents components = calendar.components(date);
    return dayText(components.year.value_or(0), components.month.value_or(0), components.day.value_or(0));
}

Instant sampleTime(const WidgetDataContext& context, int day, int hour, int minute) {
    // For day -1, 18:30 this adds 66600 seconds to the start of yesterday.
    return context.startOfDay(day).addingSeconds(double(hour) * 3600.0 + double(minute) * 60.0);
}

QString widgetHex(const QColor& color) {
    if (!color.isValid()) return QStringLiteral("#8E8E93");
    const QColor rgb = color.toExtendedRgb();
    return widgetHex(RGBAColor{rgb.redF(), rgb.greenF(), rgb.blueF(), 1});
}

QString widgetHex(const RGBAColor& color) { return hexFromColor(RGBAColor{color.red, color.green, color.blue, 1}); }
