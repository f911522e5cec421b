// One occurrence of a calendar event as special days see it, made by the special-days source
// from the event store; a day's link is matched against occurrences by identifier.
#pragma once

#include "WidgetDataKit/special_day.h"
#include "platform/foundation/instant.h"

#include <QString>
#include <optional>

struct SpecialDayOccurrence {
    std::optional<QString> externalID;
    std::optional<QString> eventID;
    QString title;
    QString calendar;    // the calendar's title
    QString color;       // the calendar's colour, "#RRGGBB"
    QString calendarID;
    Instant start;
    bool allDay = false;
    bool repeating = false;
    // How the series repeats, when special days can say it.
    std::optional<SpecialDayRepeats> rule;
    SpecialDayMonthDay monthDay = SpecialDayMonthDay::date;
    std::optional<Instant> seriesStart;

    // Equal external identifiers on both sides, or equal event identifiers on both sides; an
    // identifier present on one side only decides nothing.
    bool matches(const SpecialDayLink& link) const;

    friend bool operator==(const SpecialDayOccurrence&, const SpecialDayOccurrence&) = default;
};

size_t qHash(const SpecialDayOccurrence& occurrence, size_t seed = 0);
