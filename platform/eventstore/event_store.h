// The event store: the user's calendars and reminder lists from every backend (Evolution Data
// Server, vdir folders, the application's own calendars folder), read off the GUI thread, with
// the user's grant per entity type and one coalesced change notice on the notification bus.
//
// Calendar identifiers carry their backend's prefix (event_store_backend.h); event identifiers
// are the UID. Without full access to an entity type, its calendars and items are never read
// and nothing is written: queries answer empty lists and none.
#pragma once

#include "platform/defaults/access_grants.h"
#include "platform/eventstore/event_store_access.h"
#include "platform/eventstore/event_store_calendar.h"
#include "platform/eventstore/event_store_event.h"
#include "platform/eventstore/event_store_reminder.h"
#include "platform/foundation/instant.h"
#include "platform/foundation/result.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimeZone>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class EventStoreBackend;

class EventStore : public QObject {
    Q_OBJECT
public:
    // The notice posted on the notification bus after the calendars changed on disk.
    static constexpr auto changedNotification = "EventStoreChanged";
    static constexpr int changeCoalescingMilliseconds = 200;

    // A store over the application's own `calendarsFolder` alone (created when missing).
    // Floating times and all-day events are read in `floatingZone`.
    explicit EventStore(QString calendarsFolder, QTimeZone floatingZone = QTimeZone::systemTimeZone(),
                        QObject* parent = nullptr);
    // A store over these backends, merged in this order; the store owns them.
    explicit EventStore(QList<EventStoreBackend*> backends, QObject* parent = nullptr);
    ~EventStore() override;

    // The application's one store, made on first use on the GUI thread: Evolution Data Server
    // (when it runs), the vdir roots of defaultVdirRoots() and defaultCalendarsFolder(). Its
    // queries wait for Evolution sources still opening for the application default
    // `firstWaitKey` (seconds), 1 s when unset.
    static EventStore& shared();
    static constexpr auto firstWaitKey = "eventStoreFirstWait";
    // "<application data>/Calendars".
    static QString defaultCalendarsFolder();
    // "$XDG_DATA_HOME/calendars".
    static QStringList defaultVdirRoots();

    // The application's own folder, empty when the store has none.
    QString calendarsFolder() const;

    // The user's grant; notDetermined until the application sets it. Safe from any thread.
    EventStoreAccess authorizationStatus(EventStoreEntityType type) const;
    void setAuthorizationStatus(EventStoreEntityType type, EventStoreAccess access);
    // Reads the calendar and reminder grants from the record now, and keeps every answer of
    // `requestFullAccess` there. The shared store keeps them in the application's defaults.
    void keepGrantsIn(AccessGrants grants);

    // How the application asks the user (its data-access page). Without a prompt, asking
    // changes nothing.
    using AccessPrompt = std::function<QCoro::Task<EventStoreAccess>(EventStoreEntityType)>;
    void setAccessPrompt(AccessPrompt prompt);
    // Asks the user through the prompt, records the answer and returns the state read after.
    QCoro::Task<EventStoreAccess> requestFullAccess(EventStoreEntityType type);

    // The calendars (events) or reminder lists (reminders), backend by backend.
    QCoro::Task<QList<EventStoreCalendar>> calendars(EventStoreEntityType type);
    QCoro::Task<std::optional<EventStoreCalendar>> calendar(QString calendarIdentifier);
    // The event occurrences overlapping [start, end) in the named calendars: every event
    // calendar when none are named, none for an empty list. In no order a caller relies on.
    QCoro::Task<QList<EventStoreEvent>> events(Instant start, Instant end,
                                               std::optional<QStringList> calendarIdentifiers = std::nullopt);
    // The single event or the series (its first occurrence) with this event identifier.
    QCoro::Task<std::optional<EventStoreEvent>> event(QString eventIdentifier);
    // The events carrying this external identifier, one per calendar that holds it.
    QCoro::Task<QList<EventStoreEvent>> eventsWithExternalIdentifier(QString externalIdentifier);

    // The to-dos of the reminder lists named (every list when none are named, none for an empty
    // list), done or not.
    QCoro::Task<QList<EventStoreReminder>> reminders(std::optional<QStringList> calendarIdentifiers = std::nullopt);
    // The open to-dos of the lists named: with `dueBefore`, those due strictly before it (undated
    // ones left out); without, every open one. There is no start: overdue ones are included.
    QCoro::Task<QList<EventStoreReminder>> incompleteReminders(std::optional<Instant> dueBefore,
                                                               std::optional<QStringList> calendarIdentifiers = std::nullopt);
    // The done to-dos of the lists named whose completion time lies in [start, end).
    QCoro::Task<QList<EventStoreReminder>> completedReminders(Instant start, Instant end,
                                                              std::optional<QStringList> calendarIdentifiers = std::nullopt);
    // The to-do whose calendar-item identifier is exactly this one; none without full access.
    QCoro::Task<std::optional<EventStoreReminder>> reminder(QString calendarItemIdentifier);
    // Marks one to-do done or not done through the backend that holds it, stamped `now`:
    // "notFound" ("reminder <id>") when no backend has it, "readOnly" when its list cannot be
    // written, "accessDenied" without full access to reminders. A write posts the change notice.
    QCoro::Task<Result<void>> setReminderCompleted(QString calendarItemIdentifier, bool completed,
                                                   Instant now = Instant::now());

private:
    using Backends = QList<std::shared_ptr<EventStoreBackend>>;

    void noteChange();
    void announceChange();

    Backends backends_;
    QString calendarsFolder_;
    QTimer coalescing_;
    std::atomic<EventStoreAccess> eventAccess_{EventStoreAccess::notDetermined};
    std::atomic<EventStoreAccess> reminderAccess_{EventStoreAccess::notDetermined};
    AccessPrompt prompt_;
    std::optional<AccessGrants> grants_;
};
