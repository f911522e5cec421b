// One place the event store reads calendars from (Evolution Data Server, vdir folders, the
// application's own folder). Every call but the change signal runs on the store's worker
// thread, one call at a time; `changed` may be emitted from any thread.
//
// A backend's calendar identifiers start with its own prefix ("eds:", "vdir:", "folder:"), so
// identifiers are unique across backends; item identifiers are "<calendar identifier>/<UID>".
#pragma once

#include "platform/eventstore/event_store_calendar.h"
#include "platform/eventstore/event_store_event.h"
#include "platform/eventstore/event_store_reminder.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/result.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <optional>

class EventStoreBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Every calendar and reminder list, in the backend's own order.
    virtual QList<EventStoreCalendar> calendars() = 0;
    // Occurrences overlapping [start, end) in the event calendars named (every one when none
    // are named); repeating series expanded.
    virtual QList<EventStoreEvent> events(Instant start, Instant end,
                                          const std::optional<QStringList>& calendarIdentifiers) = 0;
    // The single event or series with this UID, from the first calendar holding it.
    virtual std::optional<EventStoreEvent> event(const QString& uid) = 0;
    // The events (single or series) with this UID, one per calendar.
    virtual QList<EventStoreEvent> eventsWithExternalIdentifier(const QString& uid) = 0;
    // The to-dos of the reminder lists named (every list when none are named).
    virtual QList<EventStoreReminder> reminders(const std::optional<QStringList>& calendarIdentifiers) = 0;
    // Marks one to-do done or not done, stamped `now`. "notFound" when this backend has no such
    // to-do, "readOnly" when its list cannot be written (nothing changed then).
    virtual Result<void> setReminderCompleted(const QString& calendarItemIdentifier, bool completed, Instant now) = 0;

Q_SIGNALS:
    // The calendars changed; the store folds bursts into one notice.
    void changed();
};

namespace EventStoreErrors {
Error notFound(const QString& calendarItemIdentifier);  // code "notFound", "reminder <id>"
Error readOnly(const QString& listTitle);                // code "readOnly"
Error unreadable(const QString& what);                   // code "unreadable"
Error writeFailed(const QString& what);                  // code "writeFailed"
}  // namespace EventStoreErrors
