// The event store's backend over iCalendar files: the application's own folder or vdir roots
// (calendar_library.h), watched folder by folder.
#pragma once

#include "platform/eventstore/calendar_library.h"
#include "platform/eventstore/event_store_backend.h"

#include <QFileSystemWatcher>
#include <memory>

class FileCalendarBackend final : public EventStoreBackend {
    Q_OBJECT
public:
    FileCalendarBackend(CalendarLayout layout, QStringList roots, QTimeZone floatingZone, QObject* parent = nullptr);

    // The reference is valid only while this backend lives.
    const CalendarLibrary& library() const { return *library_; }

    QList<EventStoreCalendar> calendars() override;
    QList<EventStoreEvent> events(Instant start, Instant end,
                                  const std::optional<QStringList>& calendarIdentifiers) override;
    std::optional<EventStoreEvent> event(const QString& uid) override;
    QList<EventStoreEvent> eventsWithExternalIdentifier(const QString& uid) override;
    QList<EventStoreReminder> reminders(const std::optional<QStringList>& calendarIdentifiers) override;
    Result<void> setReminderCompleted(const QString& calendarItemIdentifier, bool completed, Instant now) override;

private:
    // Runs once per watcher signal with no merging, so two notices give two changed() signals.
    void noteDiskChange();
    // Brings the watcher in line with the library's current paths; repeating it with nothing
    // changed adds and removes nothing.
    void watchFolders();

    // Set in the constructor and never replaced; the queries dereference it without a null check.
    std::unique_ptr<CalendarLibrary> library_;
    // Its own file and directory lists are the only record of what is watched.
    QFileSystemWatcher watcher_;
};
