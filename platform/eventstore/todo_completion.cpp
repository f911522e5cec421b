/*
 * Marks one to-do done or open, first as a pure text change and then as a file rewrite built on
 * it. The text step parses the bytes, finds the VTODO, edits its properties in the libical tree
 * and serialises the tree again. The file step takes the file lock, reads, calls the text step and
 * commits through a temporary file, so a failure on the way leaves the old file in place. The file
 * lock comes before icalMutex, which is held only during the text step.
 */
#include "platform/eventstore/todo_completion.h"

#include "platform/eventstore/event_store_backend.h"
#include "platform/eventstore/ical_time.h"
#include "platform/foundation/shared_container.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Looks up the first match anew on each pass, so removal cannot upset an iteration. Removing only
// detaches the property, which is why it is freed separately.
void removeProperties(icalcomponent* component, icalproperty_kind kind) {
    while (icalproperty* property = icalcomponent_get_first_property(component, kind)) {
        icalcomponent_remove_property(component, property);
        icalproperty_free(property);
    }
}

// Clears duplicates too, so exactly one property of the kind remains. The component takes
// ownership of the new one.
void replaceProperty(icalcomponent* component, icalproperty_kind kind, icalproperty* property) {
    removeProperties(component, kind);
    icalcomponent_add_property(component, property);
}

// Entries with a RECURRENCE-ID are changed single occurrences that share the series' UID, so they
// are passed over. The result belongs to the tree and must not be freed.
icalcomponent* todoWithUid(icalcomponent* vcalendar, const QByteArray& uid) {
    for (icalcomponent* todo = icalcomponent_get_first_component(vcalendar, ICAL_VTODO_COMPONENT); todo;
         todo = icalcomponent_get_next_component(vcalendar, ICAL_VTODO_COMPONENT)) {
        if (icalcomponent_get_first_property(todo, ICAL_RECURRENCEID_PROPERTY)) continue;
        const char* own = icalcomponent_get_uid(todo);
        if (own && uid == own) return todo;
    }
    return nullptr;
}

// An exclusive flock on the file a path names. Writers replace the file by rename, so after
// locking the path is checked to still name the locked file; if it was replaced meanwhile, the
// new file is locked instead. Released when it goes away.
class TodoFileLock {
public:
    // A path that cannot be opened ends the attempts at once; a lost race is retried up to 100
    // times. Either way the caller learns of failure only through isHeld().
    explicit TodoFileLock(const QString& path) {
        const QByteArray name = QFile::encodeName(path);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const int descriptor = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
            if (descriptor < 0) return;
            struct stat locked {}, named {};
            // Device and inode together identify a file. If another writer renames a new file into
            // place while this one waits in flock, the lock obtained is on the old inode and stat
            // reports the new one, so the loop starts over.
            if (::flock(descriptor, LOCK_EX) == 0 && ::fstat(descriptor, &locked) == 0 &&
                ::stat(name.constData(), &named) == 0 && locked.st_dev == named.st_dev &&
                locked.st_ino == named.st_ino) {
                descriptor_ = descriptor;
                return;
            }
            ::close(descriptor);
        }
    }
    // Closing the descriptor is what releases the flock.
    ~TodoFileLock() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    TodoFileLock(const TodoFileLock&) = delete;
    TodoFileLock& operator=(const TodoFileLock&) = delete;
    bool isHeld() const { return descriptor_ >= 0; }

private:
    int descriptor_ = -1;
};

}  // namespace

Result<QByteArray> withTodoCompletion(const QByteArray& ical, const QString& uid, bool completed, Instant now,
                                      const QString& calendarItemIdentifier) {
    // The mutex is not recursive, so a caller already holding it would deadlock here.
    QMutexLocker lock(&icalMutex());
    const QByteArray text = ical;
    IcalComponentPtr root(icalparser_parse_string(text.constData()));
    if (!root) return failure(EventStoreErrors::unreadable(calendarItemIdentifier));
    // The parser returns an XROOT wrapper when the text has several top-level components; a lone
    // one is returned as itself.
    const icalcomponent_kind kind = icalcomponent_isa(root.get());
    if (kind != ICAL_VCALENDAR_COMPONENT && kind != ICAL_XROOT_COMPONENT && kind != ICAL_VTODO_COMPONENT)
        return failure(EventStoreErrors::unreadable(calendarItemIdentifier));
    // libical keeps lines it could not read as X-LIC-ERROR properties; writing those back would
    // change what the file says.
    if (icalcomponent_count_errors(root.get()) > 0) return failure(EventStoreErrors::unreadable(calendarItemIdentifier));

    const QByteArray wanted = uid.toUtf8();
    icalcomponent* todo = nullptr;
    if (kind == ICAL_VTODO_COMPONENT) {
        const char* own = icalcomponent_get_uid(root.get());
        if (own && wanted == own) todo = root.get();
    } else if (kind == ICAL_VCALENDAR_COMPONENT) {
        todo = todoWithUid(root.get(), wanted);
    } else {
        // Stops at the first calendar with a match. The inner search moves the calendar's own
        // iterator, not the root's, so the two loops do not disturb each other.
        for (icalcomponent* calendar = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
             calendar && !todo; calendar = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
            todo = todoWithUid(calendar, wanted);
    }
    if (!todo) return failure(EventStoreErrors::notFound(calendarItemIdentifier));

    // The cast drops fractions of a second: 1700000000.9 becomes 1700000000. One stamp serves
    // every time property set below, so they agree.
    const icaltimetype stamp =
        icaltime_from_timet_with_zone(static_cast<time_t>(now.secondsSince1970), 0, icaltimezone_get_utc_timezone());
    // Marking a to-do that is already done moves its COMPLETED time to now.
    if (completed) {
        replaceProperty(todo, ICAL_STATUS_PROPERTY, icalproperty_new_status(ICAL_STATUS_COMPLETED));
        replaceProperty(todo, ICAL_COMPLETED_PROPERTY, icalproperty_new_completed(stamp));
        replaceProperty(todo, ICAL_PERCENTCOMPLETE_PROPERTY, icalproperty_new_percentcomplete(100));
    } else {
        replaceProperty(todo, ICAL_STATUS_PROPERTY, icalproperty_new_status(ICAL_STATUS_NEEDSACTION));
        removeProperties(todo, ICAL_COMPLETED_PROPERTY);
        removeProperties(todo, ICAL_PERCENTCOMPLETE_PROPERTY);
    }
    replaceProperty(todo, ICAL_DTSTAMP_PROPERTY, icalproperty_new_dtstamp(stamp));
    replaceProperty(todo, ICAL_LASTMODIFIED_PROPERTY, icalproperty_new_lastmodified(stamp));

    QByteArray result;
    if (kind == ICAL_XROOT_COMPONENT) {
        // Several calendars in one file: written one after another, as they were read.
        for (icalcomponent* calendar = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
             calendar; calendar = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT)) {
            // The _r variant hands over a buffer that the caller must free.
            char* part = icalcomponent_as_ical_string_r(calendar);
            result += part;
            free(part);
        }
    } else {
        char* whole = icalcomponent_as_ical_string_r(root.get());
        result = whole;
        free(whole);
    }
    return result;
}

Result<void> writeTodoCompletion(const QString& path, const QString& uid, bool completed, Instant now,
                                 const QString& calendarItemIdentifier, const QString& listTitle) {
    const QFileInfo info(path);
    if (!info.exists()) return failure(EventStoreErrors::notFound(calendarItemIdentifier));
    // The folder must be writable as well, because QSaveFile creates its temporary file there and
    // renames it over the target.
    if (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable())
        return failure(EventStoreErrors::readOnly(listTitle));

    // Taken before reading and held until after the commit; otherwise a change another locking
    // writer makes in between would be overwritten.
    TodoFileLock lock(path);
    if (!lock.isHeld()) return failure(EventStoreErrors::writeFailed(listTitle));
    const auto bytes = readFile(path);
    if (!bytes) return failure(bytes.error());
    const auto changed = withTodoCompletion(*bytes, uid, completed, now, calendarItemIdentifier);
    if (!changed) return failure(changed.error());

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return failure(EventStoreErrors::writeFailed(listTitle));
    file.setPermissions(info.permissions());
    // A short write returns before commit(), and the uncommitted temporary file is discarded when
    // `file` goes away.
    if (file.write(*changed) != changed->size() || !file.commit())
        return failure(EventStoreErrors::writeFailed(listTitle));
    return {};
}
