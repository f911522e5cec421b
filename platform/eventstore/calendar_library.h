// The calendars folder as the store reads it: accounts and their iCalendar files, each file
// parsed once and again only when it changes on disk. Used from the store's worker; every
// operation re-reads the folder first, so answers follow the disk without waiting for the
// change notice.
#pragma once

#include "platform/eventstore/calendar_file.h"
#include "platform/eventstore/event_store_calendar.h"
#include "platform/eventstore/event_store_event.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <memory>
#include <optional>

class CalendarLibrary {
public:
    CalendarLibrary(QString folder, QTimeZone floatingZone);

    const QString& folder() const { return folder_; }

    // Every readable calendar, in the order of the files' paths relative to the folder.
    QList<EventStoreCalendar> calendars();
    // Occurrences overlapping [start, end) in the event calendars named (every one when none
    // are named; none for an empty list), calendar by calendar.
    QList<EventStoreEvent> events(Instant start, Instant end, const std::optional<QStringList>& calendarIdentifiers);
    // The single event or series with this event identifier, from the first calendar holding it.
    std::optional<EventStoreEvent> event(const QString& eventIdentifier);
    // The events (single or series) carrying this external identifier, in every calendar.
    QList<EventStoreEvent> eventsWithExternalIdentifier(const QString& externalIdentifier);

    // The folders and files a watcher must follow: the folder, its account folders, their
    // descriptions and every calendar file.
    static QStringList watchedPaths(const QString& folder);

private:
    struct Entry {
        EventStoreCalendar calendar;
        QDateTime modified;
        qint64 size = -1;
        std::shared_ptr<const CalendarFile> file;  // none for a file that is not a calendar
    };

    QList<Entry> refreshed();

    QString folder_;
    QTimeZone floatingZone_;
    QMutex mutex_;
    QHash<QString, Entry> entries_;
};
