// What calendar lists and day summaries share: their date interval, the calendar-name filter
// with its sentences, and the overlap rule for events.
#pragma once

#include "platform/foundation/date_interval.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

struct CalendarEvent;

// The option's sentence, when `calendars` is present and empty or holds an entry that is empty
// once spaces and tabs are trimmed.
std::optional<QString> calendarsOptionProblem(const std::optional<QStringList>& calendars);

// Calendar titles and requested names match by this key: trimmed of white space and line
// breaks, case and diacritics folded, no locale.
QString calendarNameKey(const QString& name);

// The requested names as a filter over event calendars, with the sentence for the names that
// match no calendar title.
struct CalendarNameFilter {
    // None: every calendar.
    std::optional<QSet<QString>> keys;
    std::optional<QString> problem;

    static CalendarNameFilter make(const std::optional<QStringList>& requested, const QStringList& titles);
    bool admits(const CalendarEvent& event) const;
};

// Whether the event overlaps [from, to) in milliseconds; an event of no length from `from` on.
bool overlapsMilliseconds(const CalendarEvent& event, double from, double to);
