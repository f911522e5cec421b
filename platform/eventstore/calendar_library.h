// Calendars kept as iCalendar files, as the store reads them: each file parsed once and again
// only when it changes on disk. Two layouts:
//  - the application's own folder: every ".ics" file is one calendar; files directly in the
//    folder belong to this computer, each sub-folder is an account (calendar_account.h);
//    identifiers "folder:" + shortHash of the file's path relative to the folder;
//  - vdir roots: every folder holding ".ics" items or a "displayname"/"color" file is one
//    calendar of many items; one directly under a root belongs to an account titled by the
//    root's name, one a level deeper to its parent folder's name; identifiers "vdir:" +
//    shortHash of the folder's absolute path.
// Used from the store's worker; every operation re-reads the folders first, so answers follow
// the disk without waiting for the change notice.
#pragma once

#include "platform/eventstore/calendar_file.h"
#include "platform/eventstore/event_store_calendar.h"
#include "platform/eventstore/event_store_event.h"
#include "platform/eventstore/event_store_reminder.h"
#include "platform/foundation/result.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <memory>
#include <optional>

enum class CalendarLayout { privateFolder, vdir };

class CalendarLibrary {
public:
    // The application's own folder.
    CalendarLibrary(QString folder, QTimeZone floatingZone);
    CalendarLibrary(CalendarLayout layout, QStringList roots, QTimeZone floatingZone);

    CalendarLayout layout() const { return layout_; }
    // The first root: the private folder.
    const QString& folder() const { return roots_.first(); }
    const QStringList& roots() const { return roots_; }

    // Every readable calendar: the private folder's in the order of the files' paths, vdir
    // calendars in the order of their folders' paths.
    QList<EventStoreCalendar> calendars();
    // Occurrences overlapping [start, end) in the event calendars named (every one when none
    // are named; none for an empty list), calendar by calendar.
    QList<EventStoreEvent> events(Instant start, Instant end, const std::optional<QStringList>& calendarIdentifiers);
    // The single event or series with this event identifier, from the first calendar holding it.
    std::optional<EventStoreEvent> event(const QString& eventIdentifier);
    // The events (single or series) carrying this external identifier, in every calendar.
    QList<EventStoreEvent> eventsWithExternalIdentifier(const QString& externalIdentifier);
    // The to-dos of the reminder lists named (every one when none are named).
    QList<EventStoreReminder> reminders(const std::optional<QStringList>& calendarIdentifiers);
    // Rewrites the file holding the to-do (see todo_completion.h).
    Result<void> setReminderCompleted(const QString& calendarItemIdentifier, bool completed, Instant now);

    // What a watcher must follow: the private folder, its account folders, their descriptions
    // and calendar files; for vdir roots, the roots and the folders below them (two levels),
    // never the items, which writers replace by rename.
    QStringList watchedPaths() const;

private:
    struct FileEntry {
        QDateTime modified;
        qint64 size = -1;
        std::shared_ptr<const CalendarFile> file;  // none for a file that is not a calendar
    };
    struct Calendar {
        EventStoreCalendar calendar;
        QList<std::pair<QString, std::shared_ptr<const CalendarFile>>> files;  // path, parsed
    };

    std::shared_ptr<const CalendarFile> fileAt(const QString& path, QSet<QString>& present);
    QList<Calendar> refreshed();

    CalendarLayout layout_;
    QStringList roots_;
    QTimeZone floatingZone_;
    QMutex mutex_;
    QHash<QString, FileEntry> files_;
};
