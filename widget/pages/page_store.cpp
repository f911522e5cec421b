#include "widget/pages/page_store.h"

#include "platform/foundation/json_writer.h"
#include "platform/foundation/logging.h"
#include "platform/foundation/peer_ids.h"
#include "platform/foundation/shared_container.h"
#include "platform/foundation/uuid.h"
#include "widget/pages/page_checks.h"
#include "widget/renderstore/render_cleanup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QMutex>

#include <algorithm>
#include <cmath>

namespace {

// Every read-modify-write of the index and the page files, in every thread of the process.
QMutex pageStoreMutex;

// The entries of the index, and whether the file was there but unreadable (then the entries
// were rebuilt from the page files).
struct PageIndex {
    QList<WidgetPages::Stored> entries;
    bool unreadable = false;
};

QString pageFilePath(const QString& folder, const QString& pageID) {
    return folder + QLatin1Char('/') + pageID + QStringLiteral(".html");
}

QString indexFilePath(const QString& folder) { return folder + QStringLiteral("/index.json"); }

// The page's title, else its id.
QString nameFromPageFile(const QString& folder, const QString& pageID) {
    if (const Result<QByteArray> bytes = readFile(pageFilePath(folder, pageID))) {
        if (const std::optional<QString> title = WidgetPages::pageTitle(QString::fromUtf8(*bytes))) return *title;
    }
    return pageID;
}

// The page file's modification time, else the start of 2001.
Instant timeOfPageFile(const QString& folder, const QString& pageID) {
    const QFileInfo info(pageFilePath(folder, pageID));
    if (!info.exists()) return Instant::fromSecondsSince2001(0);
    return Instant::fromDateTime(info.lastModified());
}

// The pages of an unreadable index, from "Pages/*.html": oldest file first.
QList<WidgetPages::Stored> entriesFromPageFiles(const QString& folder) {
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.html")}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    QList<WidgetPages::Stored> entries;
    for (const QFileInfo& file : files) {
        const QString pageID = file.fileName().chopped(5);
        if (!isValidPageID(pageID)) continue;
        entries.append({pageID, nameFromPageFile(folder, pageID), Instant::fromDateTime(file.lastModified())});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const WidgetPages::Stored& a, const WidgetPages::Stored& b) { return a.updated < b.updated; });
    return entries;
}

// An element keeps its page when its id passes the peer-id check; a missing name or date is
// taken from the page file.
QList<WidgetPages::Stored> entriesFromIndexArray(const QString& folder, const QJsonArray& array) {
    QList<WidgetPages::Stored> entries;
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonObject element = array.at(i).toObject();
        const QJsonValue id = element.value(u"id");
        if (!array.at(i).isObject() || !id.isString() || !isValidPageID(id.toString())) {
            qCWarning(lcPages) << "pages index entry" << i << "dropped: no valid id";
            continue;
        }
        WidgetPages::Stored entry;
        entry.id = id.toString();
        const QJsonValue name = element.value(u"name");
        const QJsonValue updated = element.value(u"updated");
        const bool hasDate = updated.isDouble() && std::isfinite(updated.toDouble());
        if (!name.isString() || !hasDate)
            qCWarning(lcPages) << "pages index entry" << i << "repaired from its page file";
        entry.name = name.isString() ? name.toString() : nameFromPageFile(folder, entry.id);
        entry.updated = hasDate ? Instant::fromSecondsSince2001(updated.toDouble()) : timeOfPageFile(folder, entry.id);
        entries.append(std::move(entry));
    }
    return entries;
}

// A missing file is an empty index. A file that cannot be read, or is not a JSON array, is
// unreadable and its pages are rebuilt from the page files.
PageIndex readPageIndex(const QString& folder) {
    const QString path = indexFilePath(folder);
    const QFileInfo info(path);
    if (!info.exists()) return {};
    const auto unreadable = [&] {
        qCWarning(lcPages) << "unreadable pages index; pages rebuilt from the page files";
        return PageIndex{entriesFromPageFiles(folder), true};
    };
    if (info.isDir()) return unreadable();
    const Result<QByteArray> bytes = readFile(path);
    if (!bytes) return unreadable();
    QJsonParseError parseError;
    const QJsonDocument parsed = QJsonDocument::fromJson(*bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !parsed.isArray()) return unreadable();
    return PageIndex{entriesFromIndexArray(folder, parsed.array()), false};
}

// Keeps an unreadable index file as "index.unreadable-<UTC time>[-n].json" beside it; "index.json"
// itself stays until the new index replaces it atomically.
Result<void> keepUnreadableIndexAside(const QString& folder) {
    const Result<QString> aside = linkUnreadableAside(indexFilePath(folder));
    if (!aside) return failure(aside.error());
    qCWarning(lcPages) << "unreadable pages index kept as" << QFileInfo(*aside).fileName();
    return {};
}

Result<void> writePageIndex(const QString& folder, const PageIndex& index) {
    if (index.unreadable) {
        if (auto kept = keepUnreadableIndexAside(folder); !kept) return kept;
    }
    QJsonArray array;
    for (const WidgetPages::Stored& entry : index.entries) {
        array.append(QJsonObject{{QStringLiteral("id"), entry.id},
                                 {QStringLiteral("name"), entry.name},
                                 {QStringLiteral("updated"), entry.updated.secondsSince2001()}});
    }
    const Result<QByteArray> encoded = JsonWriter::compact(array);
    if (!encoded) return failure(FileErrors::fileWriteUnknown(indexFilePath(folder)));
    return writeFileAtomically(indexFilePath(folder), *encoded);
}

void removeIndexEntries(PageIndex& index, const QString& pageID) {
    index.entries.removeIf([&](const WidgetPages::Stored& entry) { return entry.id == pageID; });
}

// "p-" and the first 8 characters of a fresh UUID, lower-cased; never the id of a page file
// that is already there.
QString newPageID(const QString& folder) {
    for (;;) {
        const QString pageID = QStringLiteral("p-") + freshUUIDString().first(8).toLower();
        if (!QFileInfo::exists(pageFilePath(folder, pageID))) return pageID;
    }
}

WidgetPage pageFromEntry(const QString& folder, const WidgetPages::Stored& entry) {
    return WidgetPage{entry.id, entry.name, pageFilePath(folder, entry.id), entry.updated};
}

}  // namespace

namespace WidgetPages {

std::optional<QString> folderURL() {
    const Result<QString> root = SharedContainer::root();
    if (!root) return std::nullopt;
    return *root + QStringLiteral("/Pages");
}

std::optional<QString> indexURL() {
    const std::optional<QString> folder = folderURL();
    if (!folder) return std::nullopt;
    return indexFilePath(*folder);
}

Error pageNotFound() {
    return Error(QStringLiteral("pageNotFound"), QStringLiteral("The page couldn’t be found."));
}

Result<WidgetPage> save(const std::optional<QString>& pageID, const QString& name, const QString& html) {
    if (pageID && !isValidPageID(*pageID)) return failure(pageNotFound());
    const std::optional<QString> folder = folderURL();
    if (!folder) return failure(FileErrors::fileNoSuchFile(QStringLiteral("Pages")));
    if (Result<void> made = makeFolder(*folder); !made) return failure(made.error());

    QMutexLocker lock(&pageStoreMutex);
    const QString id = pageID ? *pageID : newPageID(*folder);
    const Instant updated = Instant::now();
    const QString pagePath = pageFilePath(*folder, id);
    // Kept only to undo the page write when the index cannot be written.
    const bool existed = QFileInfo::exists(pagePath);
    const Result<QByteArray> previous = readFile(pagePath);
    const QByteArray bytes = html.toUtf8();
    if (Result<void> written = writeFileAtomically(pagePath, bytes); !written) return failure(written.error());

    PageIndex index = readPageIndex(*folder);
    removeIndexEntries(index, id);
    index.entries.append(Stored{id, name, updated});
    if (Result<void> written = writePageIndex(*folder, index); !written) {
        // An old file that could not be read cannot be put back, so it is left as written.
        if (previous)
            (void)writeFileAtomically(pagePath, *previous);
        else if (!existed)
            QFile::remove(pagePath);
        return failure(written.error());
    }
    lock.unlock();

    qCInfo(lcPages, "saved page %s (%ld bytes)", qUtf8Printable(id), long(bytes.size()));
    return WidgetPage{id, name, pagePath, updated};
}

Listing listing() {
    const std::optional<QString> folder = folderURL();
    if (!folder) return {};
    PageIndex index = readPageIndex(*folder);
    std::stable_sort(index.entries.begin(), index.entries.end(),
                     [](const Stored& a, const Stored& b) { return a.updated > b.updated; });
    Listing result;
    result.indexUnreadable = index.unreadable;
    for (const Stored& entry : index.entries) result.pages.append(pageFromEntry(*folder, entry));
    return result;
}

QList<WidgetPage> list() { return listing().pages; }

std::optional<WidgetPage> pageWithID(const QString& pageID) {
    if (!isValidPageID(pageID)) return std::nullopt;
    const std::optional<QString> folder = folderURL();
    if (!folder) return std::nullopt;
    const PageIndex index = readPageIndex(*folder);
    for (const Stored& entry : index.entries) {
        if (entry.id == pageID) return pageFromEntry(*folder, entry);
    }
    return std::nullopt;
}

Result<void> delete_(const QString& pageID) {
    if (!isValidPageID(pageID)) return {};
    const std::optional<QString> folder = folderURL();
    if (!folder) return {};
    {
        QMutexLocker lock(&pageStoreMutex);
        PageIndex index = readPageIndex(*folder);
        removeIndexEntries(index, pageID);
        if (Result<void> written = writePageIndex(*folder, index); !written) return written;
        QFile::remove(pageFilePath(*folder, pageID));
    }
    forgetPageRenders(pageID);
    return {};
}

}  // namespace WidgetPages

size_t qHash(const WidgetPage& page, size_t seed) {
    return qHashMulti(seed, page.id, page.name, page.fileURL, page.updated.secondsSince1970);
}
