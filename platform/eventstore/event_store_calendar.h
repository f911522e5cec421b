// One calendar or reminder list of the event store: one iCalendar file of the calendars folder.
#pragma once

#include "platform/eventstore/event_store_access.h"
#include "platform/foundation/color_text.h"

#include <QString>

struct EventStoreCalendar {
    // shortHash of the file's path relative to the calendars folder ("/" separated).
    QString calendarIdentifier;
    // X-WR-CALNAME, else the file name without ".ics".
    QString title;
    // X-APPLE-CALENDAR-COLOR (alpha last), else COLOR, else #8E8E93.
    RGBAColor color;
    // Heading and rank of the account the calendar belongs to.
    QString group;
    int groupOrder = 0;
    // A file holding VTODO components is a reminder list; one holding VEVENT components, or
    // neither, is an event calendar.
    bool allowsEvents = true;
    bool allowsReminders = false;
    // Absolute path of the file.
    QString filePath;

    bool allows(EventStoreEntityType type) const {
        return type == EventStoreEntityType::event ? allowsEvents : allowsReminders;
    }

    friend bool operator==(const EventStoreCalendar&, const EventStoreCalendar&) = default;
};

// The colour of a calendar that names none.
inline RGBAColor defaultCalendarColor() { return colorFromHex(u"#8E8E93"); }
