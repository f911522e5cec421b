// The event store: the user's calendars and reminder lists as iCalendar files in a calendars
// folder, read off the GUI thread, with the user's grant per entity type and one coalesced
// change notice on the notification bus.
//
// Layout: files directly in the folder belong to this computer; each sub-folder is an account
// (see calendar_account.h). A file is one calendar; its identifier is the shortHash of its
// path relative to the folder. Without full access to an entity type, its calendars and items
// are never read: queries answer empty lists and none.
#pragma once

#include "platform/eventstore/event_store_access.h"
#include "platform/eventstore/event_store_calendar.h"
#include "platform/eventstore/event_store_event.h"
#include "platform/foundation/instant.h"

#include <QCoroTask>
#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimeZone>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class CalendarLibrary;

class EventStore : public QObject {
    Q_OBJECT
public:
    // The notice posted on the notification bus after the calendars changed on disk.
    static constexpr auto changedNotification = "EventStoreChanged";
    static constexpr int changeCoalescingMilliseconds = 200;

    // A store over `calendarsFolder` (created when missing). Floating times and all-day
    // events are read in `floatingZone`.
    explicit EventStore(QString calendarsFolder, QTimeZone floatingZone = QTimeZone::systemTimeZone(),
                        QObject* parent = nullptr);
    ~EventStore() override;

    // The application's one store, over defaultCalendarsFolder(), made on first use on the
    // GUI thread.
    static EventStore& shared();
    // "<application data>/Calendars".
    static QString defaultCalendarsFolder();

    QString calendarsFolder() const;

    // The user's grant; notDetermined until the application sets it. Safe from any thread.
    EventStoreAccess authorizationStatus(EventStoreEntityType type) const;
    void setAuthorizationStatus(EventStoreEntityType type, EventStoreAccess access);

    // How the application asks the user (its data-access page). Without a prompt, asking
    // changes nothing.
    using AccessPrompt = std::function<QCoro::Task<EventStoreAccess>(EventStoreEntityType)>;
    void setAccessPrompt(AccessPrompt prompt);
    // Asks the user through the prompt, records the answer and returns the state read after.
    QCoro::Task<EventStoreAccess> requestFullAccess(EventStoreEntityType type);

    // The calendars (events) or reminder lists (reminders), in the order of their files' paths.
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

private:
    void noteChange();
    void announceChange();
    void watchFolder();

    std::shared_ptr<CalendarLibrary> library_;
    QFileSystemWatcher watcher_;
    QTimer coalescing_;
    std::atomic<EventStoreAccess> eventAccess_{EventStoreAccess::notDetermined};
    std::atomic<EventStoreAccess> reminderAccess_{EventStoreAccess::notDetermined};
    AccessPrompt prompt_;
};
