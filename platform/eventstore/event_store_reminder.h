// One to-do of a reminder list (a VTODO), as every backend of the event store gives it.
#pragma once

#include "platform/eventstore/event_store_calendar.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/widget_calendar.h"

#include <QString>
#include <optional>

struct EventStoreReminder {
    // "<calendar identifier>/<UID>".
    QString calendarItemIdentifier;
    EventStoreCalendar calendar;

    QString title;  // SUMMARY; empty when it has none
    // DUE; a date is the start of that day in the store's time zone.
    std::optional<Instant> dueDate;
    bool hasDueTime = false;
    // A DUE without a zone (a date, or a floating time) as written: year, month, day and, for a
    // time, hour, minute and second; readers put it in their own calendar. None for a zoned DUE.
    std::optional<DateComponents> floatingDue;
    // STATUS:COMPLETED, or a COMPLETED time.
    bool isCompleted = false;
    std::optional<Instant> completionDate;
    // PRIORITY, 0 = none.
    int priority = 0;

    friend bool operator==(const EventStoreReminder&, const EventStoreReminder&) = default;
};
