// One event of the store: a single event, the series of a repeating event (from event lookups)
// or one occurrence of it (from window queries). Every occurrence of a series carries the
// series' identifiers: the event identifier and the external identifier are the iCalendar UID.
#pragma once

#include "platform/eventstore/event_store_calendar.h"
#include "platform/eventstore/recurrence_rule.h"
#include "platform/foundation/instant.h"

#include <QList>
#include <QString>
#include <optional>

enum class EventStoreEventStatus { none, confirmed, tentative, cancelled };

struct EventStoreEvent {
    // "<calendar identifier>/<UID>".
    QString calendarItemIdentifier;
    QString eventIdentifier;
    QString externalIdentifier;
    EventStoreCalendar calendar;

    QString title;     // SUMMARY; empty when the event has none
    QString location;  // LOCATION
    QString notes;     // DESCRIPTION
    QString url;       // URL

    Instant start;
    // Exclusive; equal to the start for an event of no length.
    Instant end;
    // All-day events start at the start of their day in the store's time zone.
    bool isAllDay = false;
    // The TZID of the start; empty for UTC, floating and all-day times.
    QString timeZone;
    EventStoreEventStatus status = EventStoreEventStatus::none;

    // The series' rules, on the series and on each of its occurrences.
    QList<RecurrenceRule> recurrenceRules;
    // The start this occurrence has in its series before any change (RECURRENCE-ID for a
    // changed occurrence); none for a single event or a series itself.
    std::optional<Instant> occurrenceDate;
    // An occurrence changed on its own (it has its own component in the file).
    bool isDetached = false;

    bool hasRecurrenceRules() const { return !recurrenceRules.isEmpty(); }

    friend bool operator==(const EventStoreEvent&, const EventStoreEvent&) = default;
};
// Every member may be moved in memory as bytes, so a growing list reallocates in place.
Q_DECLARE_TYPEINFO(EventStoreEvent, Q_RELOCATABLE_TYPE);
