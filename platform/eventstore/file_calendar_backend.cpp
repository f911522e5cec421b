/*
 * Forwards each event store query to the calendar library and turns file system notices into
 * change signals. The constructor builds the library first, since the paths to watch come from it.
 * After that, a notice from the watcher renews the watched set and then emits changed(), without
 * saying what changed.
 */
#include "platform/eventstore/file_calendar_backend.h"

FileCalendarBackend::FileCalendarBackend(CalendarLayout layout, QStringList roots, QTimeZone floatingZone,
                                         QObject* parent)
    : EventStoreBackend(parent),
      library_(std::make_unique<CalendarLibrary>(layout, std::move(roots), std::move(floatingZone))) {
    // Both signals carry a path, which the slot drops: a notice about one file leads to the same
    // full pass as one about a folder.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &FileCalendarBackend::noteDiskChange);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &FileCalendarBackend::noteDiskChange);
    // Called directly rather than through noteDiskChange(), so construction emits no changed().
    watchFolders();
}

QList<EventStoreCalendar> FileCalendarBackend::calendars() { return library_->calendars(); }

QList<EventStoreEvent> FileCalendarBackend::events(Instant start, Instant end,
                                                   const std::optional<QStringList>& calendarIdentifiers) {
    return library_->events(start, end, calendarIdentifiers);
}

std::optional<EventStoreEvent> FileCalendarBackend::event(const QString& uid) { return library_->event(uid); }

QList<EventStoreEvent> FileCalendarBackend::eventsWithExternalIdentifier(const QString& uid) {
    return library_->eventsWithExternalIdentifier(uid);
}

QList<EventStoreReminder> FileCalendarBackend::reminders(const std::optional<QStringList>& calendarIdentifiers) {
    return library_->reminders(calendarIdentifiers);
}

Result<void> FileCalendarBackend::setReminderCompleted(const QString& calendarItemIdentifier, bool completed,
                                                       Instant now) {
    // No changed() is emitted here; in this class it comes only from a watcher notice.
    return library_->setReminderCompleted(calendarItemIdentifier, completed, now);
}

void FileCalendarBackend::noteDiskChange() {
    // Watches come first, so paths new to the set are already requested when listeners react to
    // changed().
    watchFolders();
    Q_EMIT changed();
}

void FileCalendarBackend::watchFolders() {
    // A file replaced by an atomic write is a new file, a new folder a new calendar: watch the
    // current set again.
    const QStringList wanted = library_->watchedPaths();
    // Only differences are applied: with A and B watched and B and C wanted, A is removed, C added
    // and B left alone.
    QStringList stale;
    for (const QString& path : watcher_.files() + watcher_.directories())
        if (!wanted.contains(path)) stale.append(path);
    if (!stale.isEmpty()) watcher_.removePaths(stale);
    QStringList fresh;
    const QStringList watched = watcher_.files() + watcher_.directories();
    for (const QString& path : wanted)
        if (!watched.contains(path)) fresh.append(path);
    // A path the watcher fails to add stays out of its lists, so the next pass tries it again.
    if (!fresh.isEmpty()) watcher_.addPaths(fresh);
}
