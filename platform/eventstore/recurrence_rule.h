// A recurrence rule of a repeating event as the store reports it: the parts of an RRULE that
// callers judge (how often, how far, on which days), weekdays numbered 1 = Sunday.
#pragma once

#include "platform/foundation/instant.h"

#include <QList>
#include <optional>

enum class RecurrenceFrequency { secondly, minutely, hourly, daily, weekly, monthly, yearly };

struct RecurrenceDayOfWeek {
    int dayOfTheWeek = 1;  // 1 = Sunday ... 7 = Saturday
    int weekNumber = 0;    // 0 = every such weekday; 1 first, -1 last, ...

    friend bool operator==(const RecurrenceDayOfWeek&, const RecurrenceDayOfWeek&) = default;
};

// COUNT or UNTIL.
struct RecurrenceEnd {
    std::optional<Instant> endDate;
    int occurrenceCount = 0;

    friend bool operator==(const RecurrenceEnd&, const RecurrenceEnd&) = default;
};

struct RecurrenceRule {
    RecurrenceFrequency frequency = RecurrenceFrequency::daily;
    int interval = 1;
    int firstDayOfTheWeek = 2;  // WKST, 1 = Sunday; Monday when the rule names none
    std::optional<RecurrenceEnd> recurrenceEnd;
    // Each list is empty when the rule has no such part.
    QList<RecurrenceDayOfWeek> daysOfTheWeek;
    QList<int> daysOfTheMonth;
    QList<int> monthsOfTheYear;
    QList<int> daysOfTheYear;
    QList<int> weeksOfTheYear;
    QList<int> setPositions;

    friend bool operator==(const RecurrenceRule&, const RecurrenceRule&) = default;
};
