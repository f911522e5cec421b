// Date texts of web request parameters ("today", "in 3 days", "2 weeks ago", an ISO day, a
// date in words) turned into a fixed day text or RFC 3339 date-time when a request is made.
#pragma once

#include "platform/foundation/instant.h"

#include <QList>
#include <QString>
#include <optional>

class QDate;
class WidgetCalendar;

namespace web::RelativeDate {

enum class Unit { day, month, year };

struct Offset {
    Unit unit = Unit::day;
    qint64 amount = 0;

    friend bool operator==(const Offset&, const Offset&) = default;
};

struct Detection {
    Instant date;
    // The text holds a clock time ("\d{1,2}[:.]\d{2}" anywhere).
    bool namesClockTime = false;
};

struct Preset {
    QString text;
    QString label;

    friend bool operator==(const Preset&, const Preset&) = default;
};

// The day text ("2026-02-08") or date-time ("2026-02-08T14:30:00+01:00") the text names,
// counted from `now` in the calendar; none when it names no date.
std::optional<QString> resolve(const QString& text, Instant now, const WidgetCalendar& calendar);
// A relative phrase of a lower-cased text: "tomorrow", "in 3 days", "2 weeks ago", ...
std::optional<Offset> offset(const QString& lowercased);
// The first date the English date detector finds in the text (date_detector.cpp).
std::optional<Detection> detect(const QString& text, Instant now, const WidgetCalendar& calendar);
// The same time zone and first weekday with Gregorian days, which day texts are written in.
WidgetCalendar gregorianCalendar(const WidgetCalendar& calendar);
// The Gregorian day in the first 10 characters of the text, written "yyyy-MM-dd" with ASCII
// digits; none when they are no such day.
std::optional<QDate> isoDay(const QString& text);
// "%04d-%02d-%02d" of the moment's Gregorian day in the calendar's time zone; a missing
// component is 0.
QString dayText(Instant moment, const WidgetCalendar& calendar);
// RFC 3339 in the calendar's time zone, "Z" for a zero offset.
QString dateTimeText(Instant moment, const WidgetCalendar& calendar);
QString label(const QString& text);
QList<Preset> presets();

}  // namespace web::RelativeDate
