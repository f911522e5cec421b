#include "platform/eventstore/calendar_library.h"

#include "platform/eventstore/calendar_account.h"
#include "platform/foundation/hashes.h"
#include "platform/foundation/logging.h"
#include "platform/foundation/shared_container.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSet>

namespace {

struct CalendarLocation {
    QString relativePath;
    QString absolutePath;
    CalendarAccount account;
};

QFileInfoList calendarFilesIn(const QDir& dir) {
    QFileInfoList files;
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name)) {
        if (info.suffix().compare(QLatin1String("ics"), Qt::CaseInsensitive) == 0) files.append(info);
    }
    return files;
}

QList<CalendarLocation> calendarLocations(const QString& folder) {
    QList<CalendarLocation> locations;
    const QDir root(folder);
    if (!root.exists()) return locations;
    for (const QFileInfo& info : calendarFilesIn(root))
        locations.append({info.fileName(), info.absoluteFilePath(), localCalendarAccount()});
    for (const QFileInfo& accountFolder : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const CalendarAccount account = readCalendarAccount(accountFolder.absoluteFilePath());
        for (const QFileInfo& info : calendarFilesIn(QDir(accountFolder.absoluteFilePath()))) {
            locations.append({accountFolder.fileName() + QLatin1Char('/') + info.fileName(), info.absoluteFilePath(),
                              account});
        }
    }
    std::sort(locations.begin(), locations.end(),
              [](const CalendarLocation& a, const CalendarLocation& b) { return a.relativePath < b.relativePath; });
    return locations;
}

}  // namespace

CalendarLibrary::CalendarLibrary(QString folder, QTimeZone floatingZone)
    : folder_(std::move(folder)), floatingZone_(std::move(floatingZone)) {}

QList<CalendarLibrary::Entry> CalendarLibrary::refreshed() {
    QList<Entry> current;
    QSet<QString> present;
    for (const CalendarLocation& location : calendarLocations(folder_)) {
        present.insert(location.relativePath);
        const QFileInfo info(location.absolutePath);
        Entry& entry = entries_[location.relativePath];
        const bool unchanged = entry.modified == info.lastModified() && entry.size == info.size() &&
                               entry.calendar.group == location.account.group() &&
                               entry.calendar.groupOrder == location.account.groupOrder();
        if (!unchanged) {
            entry = Entry{};
            entry.modified = info.lastModified();
            entry.size = info.size();
            const auto bytes = readFile(location.absolutePath);
            if (bytes) entry.file = CalendarFile::parse(*bytes, floatingZone_);
            if (!entry.file) qCWarning(lcEventStore) << "not a calendar file:" << location.relativePath;
            EventStoreCalendar& calendar = entry.calendar;
            calendar.calendarIdentifier = shortHash(location.relativePath);
            calendar.filePath = location.absolutePath;
            calendar.group = location.account.group();
            calendar.groupOrder = location.account.groupOrder();
            if (entry.file) {
                calendar.title = entry.file->name().isEmpty() ? info.completeBaseName() : entry.file->name();
                calendar.color = entry.file->color().value_or(defaultCalendarColor());
                calendar.allowsReminders = entry.file->hasTodos();
                calendar.allowsEvents = entry.file->hasEvents() || !entry.file->hasTodos();
            }
        }
        if (entry.file) current.append(entry);
    }
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (present.contains(it.key())) ++it;
        else it = entries_.erase(it);
    }
    return current;
}

QList<EventStoreCalendar> CalendarLibrary::calendars() {
    QMutexLocker lock(&mutex_);
    QList<EventStoreCalendar> calendars;
    for (const Entry& entry : refreshed()) calendars.append(entry.calendar);
    return calendars;
}

QList<EventStoreEvent> CalendarLibrary::events(Instant start, Instant end,
                                               const std::optional<QStringList>& calendarIdentifiers) {
    QMutexLocker lock(&mutex_);
    QList<EventStoreEvent> events;
    std::optional<QSet<QString>> wanted;
    if (calendarIdentifiers) wanted = QSet<QString>(calendarIdentifiers->begin(), calendarIdentifiers->end());
    if (wanted && wanted->isEmpty()) return events;
    for (const Entry& entry : refreshed()) {
        if (!entry.calendar.allowsEvents) continue;
        if (wanted && !wanted->contains(entry.calendar.calendarIdentifier)) continue;
        events.append(entry.file->events(start, end, entry.calendar));
    }
    return events;
}

std::optional<EventStoreEvent> CalendarLibrary::event(const QString& eventIdentifier) {
    QMutexLocker lock(&mutex_);
    for (const Entry& entry : refreshed()) {
        if (entry.calendar.allowsEvents && entry.file->containsEvent(eventIdentifier))
            return entry.file->event(eventIdentifier, entry.calendar);
    }
    return std::nullopt;
}

QList<EventStoreEvent> CalendarLibrary::eventsWithExternalIdentifier(const QString& externalIdentifier) {
    QMutexLocker lock(&mutex_);
    QList<EventStoreEvent> events;
    for (const Entry& entry : refreshed()) {
        if (!entry.calendar.allowsEvents || !entry.file->containsEvent(externalIdentifier)) continue;
        if (auto event = entry.file->event(externalIdentifier, entry.calendar)) events.append(*event);
    }
    return events;
}

QStringList CalendarLibrary::watchedPaths(const QString& folder) {
    QStringList paths;
    const QDir root(folder);
    if (!root.exists()) return paths;
    paths.append(root.absolutePath());
    for (const QFileInfo& info : calendarFilesIn(root)) paths.append(info.absoluteFilePath());
    for (const QFileInfo& accountFolder : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir dir(accountFolder.absoluteFilePath());
        paths.append(dir.absolutePath());
        if (dir.exists(QStringLiteral("account.json"))) paths.append(dir.filePath(QStringLiteral("account.json")));
        for (const QFileInfo& info : calendarFilesIn(dir)) paths.append(info.absoluteFilePath());
    }
    return paths;
}
