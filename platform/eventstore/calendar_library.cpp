/*
 * Turns folders of iCalendar files into calendars, events and to-dos. A query takes the mutex and
 * calls refreshed(), which lists the folders as locations, gets each file through a cache keyed by
 * path, and builds one calendar per location. The query then filters those calendars by kind and
 * identifier and asks the parsed files for their contents. Both folder layouts give the same kind
 * of location, so the layouts differ only in how locations are found and named. The cache is the
 * one state that changes between calls, and it must be touched only with the mutex held.
 */
#include "platform/eventstore/calendar_library.h"

#include "platform/eventstore/calendar_account.h"
#include "platform/eventstore/event_store_backend.h"
#include "platform/eventstore/todo_completion.h"
#include "platform/foundation/hashes.h"
#include "platform/foundation/logging.h"
#include "platform/foundation/shared_container.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

namespace {

// One calendar as found on disk, before its files are read.
struct CalendarLocation {
    QString identifier;
    // The relative file path in the private folder, the absolute folder path for vdir. refreshed()
    // also uses the vdir key as the calendar's file path, so there it must stay a real path.
    QString sortKey;
    QStringList files;
    QString group;
    int groupOrder = 0;
    // The title and colour the folder gives (vdir); else the file's own, then the fallback.
    QString title;
    std::optional<RGBAColor> color;
    QString fallbackTitle;
    // Set for every vdir location, even one without a colour, so refreshed() reads it as the mark
    // of the vdir layout: it decides where title and colour come from and whether a calendar
    // without files is kept.
    bool colorFromFolder = false;
};

// The suffix is the text after the last dot, compared without case: "Work.ICS" is taken,
// "work.ics.bak" is not. Files the process can't read are left out.
QFileInfoList calendarFilesIn(const QDir& dir) {
    QFileInfoList files;
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name)) {
        if (info.suffix().compare(QLatin1String("ics"), Qt::CaseInsensitive) == 0) files.append(info);
    }
    return files;
}

QFileInfoList subfoldersOf(const QDir& dir) { return dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name); }

QList<CalendarLocation> privateFolderLocations(const QString& folder) {
    QList<CalendarLocation> locations;
    const QDir root(folder);
    // A folder that does not exist gives no calendars rather than an error.
    if (!root.exists()) return locations;
    const auto add = [&](const QFileInfo& info, const QString& relativePath, const CalendarAccount& account) {
        CalendarLocation location;
        // Hashing the relative path keeps the identifier when the whole folder moves, but renaming
        // the file or its account folder makes a new one.
        location.identifier = QStringLiteral("folder:") + shortHash(relativePath);
        location.sortKey = relativePath;
        location.files = {info.absoluteFilePath()};
        location.group = account.group();
        location.groupOrder = account.groupOrder();
        // Only the last suffix is cut: "team.work.ics" gives "team.work".
        location.fallbackTitle = info.completeBaseName();
        locations.append(location);
    };
    for (const QFileInfo& info : calendarFilesIn(root)) add(info, info.fileName(), localCalendarAccount());
    for (const QFileInfo& accountFolder : subfoldersOf(root)) {
        const CalendarAccount account = readCalendarAccount(accountFolder.absoluteFilePath());
        for (const QFileInfo& info : calendarFilesIn(QDir(accountFolder.absoluteFilePath())))
            add(info, accountFolder.fileName() + QLatin1Char('/') + info.fileName(), account);
    }
    // Files at the top and files in accounts are sorted together by path, so "a/x.ics" comes
    // before "b.ics". The comparison is by character code, which puts "Z.ics" before "a.ics".
    std::sort(locations.begin(), locations.end(),
              [](const CalendarLocation& a, const CalendarLocation& b) { return a.sortKey < b.sortKey; });
    return locations;
}

// Gives an empty string when the file can't be read, which callers treat like an empty first line.
// Trimming also removes the carriage return left by CRLF line ends.
QString firstLineOf(const QString& path) {
    const auto bytes = readFile(path);
    if (!bytes) return {};
    return QString::fromUtf8(*bytes).section(QLatin1Char('\n'), 0, 0).trimmed();
}

// One of the three signs is enough, so a folder with just a "displayname" is a calendar with no
// items yet.
bool isVdirCalendar(const QDir& dir) {
    return dir.exists(QStringLiteral("displayname")) || dir.exists(QStringLiteral("color")) ||
           !calendarFilesIn(dir).isEmpty();
}

CalendarLocation vdirLocation(const QDir& dir, const QString& accountTitle) {
    CalendarLocation location;
    location.identifier = QStringLiteral("vdir:") + shortHash(dir.absolutePath());
    location.sortKey = dir.absolutePath();
    for (const QFileInfo& info : calendarFilesIn(dir)) location.files.append(info.absoluteFilePath());
    // A root such as "/" has no folder name to lend to the account, hence the fixed group title.
    location.group = accountTitle.isEmpty() ? QStringLiteral("Other") : accountTitle;
    location.groupOrder = 1;
    location.title = firstLineOf(dir.filePath(QStringLiteral("displayname")));
    location.fallbackTitle = dir.dirName();
    location.colorFromFolder = true;
    // Text that is not a hex colour leaves the colour unset, and refreshed() then uses the default
    // one.
    if (dir.exists(QStringLiteral("color")))
        location.color = calendarColorFromHex(firstLineOf(dir.filePath(QStringLiteral("color"))));
    return location;
}

QList<CalendarLocation> vdirLocations(const QStringList& roots) {
    QList<CalendarLocation> locations;
    for (const QString& rootPath : roots) {
        const QDir root(rootPath);
        if (!root.exists()) continue;
        for (const QFileInfo& first : subfoldersOf(root)) {
            const QDir calendarOrAccount(first.absoluteFilePath());
            // A folder can be a calendar and an account at once, so its subfolders are examined
            // either way. With root "calendars", items in "work" make a calendar in group
            // "calendars", and items in "work/team" make another in group "work".
            if (isVdirCalendar(calendarOrAccount)) locations.append(vdirLocation(calendarOrAccount, root.dirName()));
            for (const QFileInfo& second : subfoldersOf(calendarOrAccount)) {
                const QDir calendar(second.absoluteFilePath());
                if (isVdirCalendar(calendar)) locations.append(vdirLocation(calendar, first.fileName()));
            }
        }
    }
    std::sort(locations.begin(), locations.end(),
              [](const CalendarLocation& a, const CalendarLocation& b) { return a.sortKey < b.sortKey; });
    return locations;
}

}  // namespace

CalendarLibrary::CalendarLibrary(QString folder, QTimeZone floatingZone)
    : CalendarLibrary(CalendarLayout::privateFolder, {std::move(folder)}, std::move(floatingZone)) {}

CalendarLibrary::CalendarLibrary(CalendarLayout layout, QStringList roots, QTimeZone floatingZone)
    : layout_(layout), roots_(std::move(roots)), floatingZone_(std::move(floatingZone)) {
    // Keeps the list from being empty, because folder() and refreshed() call first() on it without
    // a check.
    if (roots_.isEmpty()) roots_.append(QString());
}

// The caller must hold mutex_. The result is null for a file that can't be read or parsed.
std::shared_ptr<const CalendarFile> CalendarLibrary::fileAt(const QString& path, QSet<QString>& present) {
    // Noted before anything can fail, so refreshed() keeps the cache entry of a bad file too.
    present.insert(path);
    const QFileInfo info(path);
    FileEntry& entry = files_[path];
    // An equal time and size returns the stored result, even a null one, so a bad file is neither
    // parsed nor logged again until it changes. A new entry has size -1, which no real file has,
    // so the first visit always reads.
    if (entry.modified == info.lastModified() && entry.size == info.size()) return entry.file;
    // The stamp is taken before the bytes are read: if the file is written in between, its next
    // stamp differs and it is read again. Clearing the old result also keeps a failed read from
    // returning stale data.
    entry = FileEntry{info.lastModified(), info.size(), nullptr};
    if (const auto bytes = readFile(path)) entry.file = CalendarFile::parse(*bytes, floatingZone_);
    if (!entry.file) qCWarning(lcEventStore) << "not a calendar file, skipped:" << path;
    return entry.file;
}

// Needs mutex_ held, as it changes files_. The calendars returned share ownership of their parsed
// files, so they stay valid after a cache entry is replaced or erased.
QList<CalendarLibrary::Calendar> CalendarLibrary::refreshed() {
    QList<Calendar> current;
    QSet<QString> present;
    const QList<CalendarLocation> locations =
        layout_ == CalendarLayout::privateFolder ? privateFolderLocations(roots_.first()) : vdirLocations(roots_);
    for (const CalendarLocation& location : locations) {
        Calendar entry;
        bool hasEvents = false;
        bool hasTodos = false;
        for (const QString& path : location.files) {
            const auto file = fileAt(path, present);
            if (!file) continue;
            hasEvents = hasEvents || file->hasEvents();
            hasTodos = hasTodos || file->hasTodos();
            entry.files.append({path, file});
        }
        // A private-folder file that does not parse is no calendar; a vdir folder stays one.
        if (!location.colorFromFolder && entry.files.isEmpty()) continue;
        EventStoreCalendar& calendar = entry.calendar;
        calendar.calendarIdentifier = location.identifier;
        calendar.group = location.group;
        calendar.groupOrder = location.groupOrder;
        calendar.filePath = location.colorFromFolder ? QFileInfo(location.sortKey).absoluteFilePath() : location.files.first();
        if (location.colorFromFolder) {
            calendar.title = location.title.isEmpty() ? location.fallbackTitle : location.title;
            calendar.color = location.color.value_or(defaultCalendarColor());
        } else {
            // The first file exists here, since a private-folder location with no parsed file was
            // passed over above.
            const auto& file = entry.files.first().second;
            calendar.title = file->name().isEmpty() ? location.fallbackTitle : file->name();
            calendar.color = file->color().value_or(defaultCalendarColor());
        }
        calendar.allowsReminders = hasTodos;
        // Only to-dos makes a pure reminder list, and both kinds allow both. A calendar with
        // neither still counts as an event calendar, so an empty one does not vanish from the
        // lists.
        calendar.allowsEvents = hasEvents || !hasTodos;
        current.append(entry);
    }
    // Drops files that no location named this time. erase() already returns the next entry, so the
    // iterator is advanced only when the entry is kept.
    for (auto it = files_.begin(); it != files_.end();) {
        if (present.contains(it.key())) ++it;
        else it = files_.erase(it);
    }
    return current;
}

QList<EventStoreCalendar> CalendarLibrary::calendars() {
    QMutexLocker lock(&mutex_);
    QList<EventStoreCalendar> calendars;
    for (const Calendar& entry : refreshed()) calendars.append(entry.calendar);
    return calendars;
}

QList<EventStoreEvent> CalendarLibrary::events(Instant start, Instant end,
                                               const std::optional<QStringList>& calendarIdentifiers) {
    QMutexLocker lock(&mutex_);
    QList<EventStoreEvent> events;
    std::optional<QSet<QString>> wanted;
    if (calendarIdentifiers) wanted = QSet<QString>(calendarIdentifiers->begin(), calendarIdentifiers->end());
    // An empty selection is answered before the disk is touched; an absent one means no filter.
    if (wanted && wanted->isEmpty()) return events;
    for (const Calendar& entry : refreshed()) {
        if (!entry.calendar.allowsEvents) continue;
        if (wanted && !wanted->contains(entry.calendar.calendarIdentifier)) continue;
        for (const auto& [path, file] : entry.files) file->appendEvents(start, end, entry.calendar, events);
    }
    return events;
}

std::optional<EventStoreEvent> CalendarLibrary::event(const QString& eventIdentifier) {
    QMutexLocker lock(&mutex_);
    for (const Calendar& entry : refreshed()) {
        if (!entry.calendar.allowsEvents) continue;
        // The search ends at the first file that has the identifier as a UID, whatever that file
        // then returns.
        for (const auto& [path, file] : entry.files)
            if (file->containsEvent(eventIdentifier)) return file->event(eventIdentifier, entry.calendar);
    }
    return std::nullopt;
}

QList<EventStoreEvent> CalendarLibrary::eventsWithExternalIdentifier(const QString& externalIdentifier) {
    QMutexLocker lock(&mutex_);
    QList<EventStoreEvent> events;
    for (const Calendar& entry : refreshed()) {
        if (!entry.calendar.allowsEvents) continue;
        for (const auto& [path, file] : entry.files) {
            if (!file->containsEvent(externalIdentifier)) continue;
            if (auto event = file->event(externalIdentifier, entry.calendar)) {
                events.append(*event);
                // Leaves only the loop over files: a calendar gives the event once even if two of
                // its items share the UID, while other calendars are still searched.
                break;
            }
        }
    }
    return events;
}

QList<EventStoreReminder> CalendarLibrary::reminders(const std::optional<QStringList>& calendarIdentifiers) {
    QMutexLocker lock(&mutex_);
    QList<EventStoreReminder> reminders;
    for (const Calendar& entry : refreshed()) {
        if (!entry.calendar.allowsReminders) continue;
        if (calendarIdentifiers && !calendarIdentifiers->contains(entry.calendar.calendarIdentifier)) continue;
        for (const auto& [path, file] : entry.files) reminders.append(file->todos(entry.calendar));
    }
    return reminders;
}

Result<void> CalendarLibrary::setReminderCompleted(const QString& calendarItemIdentifier, bool completed,
                                                   Instant now) {
    QMutexLocker lock(&mutex_);
    // The identifier is the calendar's, a slash, then the UID. Splitting at the first slash lets
    // the UID contain more of them: "folder:ab12/x/y" gives "folder:ab12" and "x/y".
    const qsizetype slash = calendarItemIdentifier.indexOf(QLatin1Char('/'));
    if (slash < 0) return failure(EventStoreErrors::notFound(calendarItemIdentifier));
    const QString calendarIdentifier = calendarItemIdentifier.left(slash);
    const QString uid = calendarItemIdentifier.mid(slash + 1);
    for (const Calendar& entry : refreshed()) {
        if (entry.calendar.calendarIdentifier != calendarIdentifier) continue;
        for (const auto& [path, file] : entry.files) {
            if (!file->containsTodo(uid)) continue;
            // The outcome of this write is final, and no other file is tried after a failure. The
            // cache is not updated here; the next refreshed() notices the new time or size and
            // parses the file again.
            return writeTodoCompletion(path, uid, completed, now, calendarItemIdentifier, entry.calendar.title);
        }
    }
    return failure(EventStoreErrors::notFound(calendarItemIdentifier));
}

// Takes no lock because it reads only the roots and the layout, which are set at construction, and
// lists the folders anew. Roots that do not exist are left out.
QStringList CalendarLibrary::watchedPaths() const {
    QStringList paths;
    for (const QString& rootPath : roots_) {
        const QDir root(rootPath);
        if (!root.exists()) continue;
        paths.append(root.absolutePath());
        if (layout_ == CalendarLayout::privateFolder) {
            for (const QFileInfo& info : calendarFilesIn(root)) paths.append(info.absoluteFilePath());
        }
        for (const QFileInfo& first : subfoldersOf(root)) {
            const QDir dir(first.absoluteFilePath());
            paths.append(dir.absolutePath());
            if (layout_ == CalendarLayout::privateFolder) {
                if (dir.exists(QStringLiteral("account.json")))
                    paths.append(dir.filePath(QStringLiteral("account.json")));
                for (const QFileInfo& info : calendarFilesIn(dir)) paths.append(info.absoluteFilePath());
            } else {
                for (const QFileInfo& second : subfoldersOf(dir)) paths.append(second.absoluteFilePath());
            }
        }
    }
    return paths;
}
