// One calendar or reminder list of the event store, from one of its backends.
#pragma once

#include "platform/eventstore/event_store_access.h"
#include "platform/foundation/color_text.h"

#include <QString>

struct EventStoreCalendar {
    // The backend's prefix and its own id (event_store_backend.h): "folder:" + shortHash of the
    // file's path relative to the calendars folder ("/" separated), "vdir:" + shortHash of the
    // calendar folder's absolute path, "eds:" + the source's UID.
    QString calendarIdentifier;
    // Calendars folder: X-WR-CALNAME, else the file name without ".ics"; vdir: "displayname",
    // else the folder name; Evolution: the source's display name.
    QString title;
    // Calendars folder: X-APPLE-CALENDAR-COLOR (alpha last), else COLOR; vdir: "color" (alpha
    // last); Evolution: the source's colour; else #8E8E93.
    RGBAColor color;
    // Heading and rank of the account the calendar belongs to.
    QString group;
    int groupOrder = 0;
    // A calendar holding VTODO components (an Evolution task list) is a reminder list; one
    // holding VEVENT components, or neither, is an event calendar.
    bool allowsEvents = true;
    bool allowsReminders = false;
    // Absolute path of the file (calendars folder) or folder (vdir); empty for Evolution.
    QString filePath;

    bool allows(EventStoreEntityType type) const {
        return type == EventStoreEntityType::event ? allowsEvents : allowsReminders;
    }

    friend bool operator==(const EventStoreCalendar&, const EventStoreCalendar&) = default;
};

// The colour of a calendar that names none.
inline RGBAColor defaultCalendarColor() { return colorFromHex(u"#8E8E93"); }
