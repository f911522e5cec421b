/*
 * Turns a list of special days into JSON bytes and back, and keeps those bytes in one file.
 * Reading ends in decodeReporting, whose state tells a whole file from a damaged one; save asks
 * for that state under a process-wide mutex before it replaces the file. The current list at the
 * end is separate shared state with its own mutex, and neither loading nor saving here touches it.
 */
#include "WidgetDataKit/special_day_store.h"

#include "platform/foundation/json_writer.h"
#include "platform/foundation/logging.h"
#include "platform/foundation/shared_container.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace {

// Saves of this process run one at a time, so the check for a bad file and the write that
// follows it are not interleaved with another save.
QMutex& saveLock() {
    static QMutex mutex;
    return mutex;
}

}  // namespace

// Another group name gives a store without an address, whose reads report a missing file and whose
// saves fail.
SpecialDayStore SpecialDayStore::forAppGroup(const QString& appGroup) {
    if (appGroup != QLatin1String(SharedContainer::groupIdentifier)) return SpecialDayStore(std::nullopt);
    const auto root = SharedContainer::root();
    if (!root) return SpecialDayStore(std::nullopt);
    return SpecialDayStore(QDir(*root).filePath(QStringLiteral("SpecialDays/days.json")));
}

SpecialDayStore::Loaded SpecialDayStore::decodeReporting(const QByteArray& bytes) {
    Loaded loaded;
    // Set before the checks, so that each early return below reports damage unless it says
    // otherwise.
    loaded.state = FileState::unreadable;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return loaded;
    const QJsonObject object = document.object();
    const QJsonValue days = object.value(QStringLiteral("days"));
    // An object without the key counts as whole and empty, whereas a "days" that is null or no
    // array stays unreadable.
    if (days.isUndefined()) {
        loaded.state = FileState::read;
        return loaded;
    }
    if (!days.isArray()) return loaded;
    bool whole = true;
    QSet<QString> seen;
    for (const QJsonValue& element : days.toArray()) {
        auto day = SpecialDay::fromJSON(element);
        // The first entry with an identifier wins. Entries a, b, a give the days a and b, but the
        // state is unreadable, so the next save keeps the old file aside.
        if (!day || seen.contains(day->id)) {
            whole = false;
            continue;
        }
        seen.insert(day->id);
        loaded.days.append(*day);
    }
    loaded.state = whole ? FileState::read : FileState::unreadable;
    return loaded;
}

QList<SpecialDay> SpecialDayStore::decode(const QByteArray& bytes) { return decodeReporting(bytes).days; }

Result<QByteArray> SpecialDayStore::encode(const QList<SpecialDay>& days) {
    QJsonArray array;
    for (const SpecialDay& day : days) array.append(day.toJSON());
    QJsonObject file;
    file.insert(QStringLiteral("days"), array);
    return JsonWriter::compactEscapingSlashes(file);
}

SpecialDayStore::Loaded SpecialDayStore::read() const {
    if (!url) return Loaded{};
    const auto bytes = readFile(*url);
    if (!bytes) {
        Loaded loaded;
        loaded.state = bytes.error().code == QLatin1String("fileNoSuchFile") ? FileState::missing : FileState::unreadable;
        if (loaded.state == FileState::unreadable) qCWarning(lcData) << "special days file cannot be read";
        return loaded;
    }
    Loaded loaded = decodeReporting(*bytes);
    if (loaded.state == FileState::unreadable) qCWarning(lcData) << "special days file is damaged";
    return loaded;
}

QList<SpecialDay> SpecialDayStore::load() const { return read().days; }

Result<void> SpecialDayStore::save(const QList<SpecialDay>& days) const {
    if (!url) return failure(FileErrors::fileNoSuchFile(QStringLiteral("days.json")));
    // Encoded before the lock and before the disk is touched, so a failure here leaves folder and
    // file as they were.
    const auto bytes = encode(days);
    if (!bytes) return failure(bytes.error());
    QMutexLocker lock(&saveLock());
    if (auto made = makeFolder(QFileInfo(*url).absolutePath()); !made) return failure(made.error());
    if (QFileInfo::exists(*url) && read().state == FileState::unreadable) {
        const QString aside = unreadableAsidePath(*url);
        // QFile::rename does not overwrite an existing file. When it fails the save stops here,
        // because the write below would replace the only copy of the damaged entries.
        if (!QFile::rename(*url, aside)) return failure(FileErrors::fileWriteUnknown(*url));
        qCWarning(lcData) << "damaged special days file moved aside";
    }
    return writeFileAtomically(*url, *bytes);
}

namespace SpecialDayList {

namespace {
QMutex& listLock() {
    static QMutex mutex;
    return mutex;
}
QList<SpecialDay>& storage() {
    static QList<SpecialDay> days;
    return days;
}
}  // namespace

QList<SpecialDay> current() {
    QMutexLocker lock(&listLock());
    // The returned list is made before the lock is released, so the caller's list does not change
    // with a later setCurrent.
    return storage();
}

void setCurrent(const QList<SpecialDay>& days) {
    QMutexLocker lock(&listLock());
    storage() = days;
}

}  // namespace SpecialDayList
