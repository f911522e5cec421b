/*
 * Brings the index's file and folder rows in line with what is on disk. A scan first settles which
 * folders to walk, loads the rows already stored for them, and lists the disk through walk().
 * Found entries are then struck from the loaded rows, so whatever is left over has vanished and is
 * deleted. Writes go through Batch, which splits them into several transactions on the index's
 * writer connection. photoFoldersBelow() is a separate listing that touches no index and returns
 * folder paths alone.
 */
#include "platform/photolibrary/index/photo_scan.h"

#include "platform/foundation/logging.h"
#include "platform/photolibrary/index/photo_ids.h"
#include "platform/photolibrary/index/photo_index.h"
#include "platform/photolibrary/metadata/picture_facts.h"
#include "platform/photolibrary/metadata/picture_metadata.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

WIDGET_LOGGING_CATEGORY(lcPhotoScan, "photos.scan")

namespace {

// Equality of all three values is what lets a scan leave a file unopened. sidecarMtime stays 0
// without a sidecar, so adding or deleting one changes the stamp and has the picture read again.
struct FileStamp {
    qint64 size = 0;
    qint64 mtime = 0;
    qint64 sidecarMtime = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

struct FoundFile {
    QString path;
    QString relativePath;
    FileStamp stamp;
    // Seconds since 1970; -1 means the file system reported no birth time.
    double birth = -1;
    QString sidecar;
};

// Whole nanoseconds keep the stamp comparison exact: 1 s and 5 ns become 1000000005.
qint64 nanoseconds(const struct statx_timestamp& time) { return qint64(time.tv_sec) * 1000000000 + time.tv_nsec; }

// Lists one folder: regular files with their stamps and sub-folders, hidden names and links left out.
void walk(const QString& root, const QString& folder, QList<FoundFile>& files, QStringList& folders) {
    const QByteArray encoded = QFile::encodeName(folder);
    DIR* dir = opendir(encoded.constData());
    // A folder that cannot be opened contributes no files or sub-folders.
    if (!dir) return;
    const int dirFd = dirfd(dir);
    // The folder is read to its end before any entry is handled, because a sidecar may be listed
    // after its picture and is looked up in the full set of names.
    QList<QPair<QString, struct statx>> entries;
    QSet<QString> names;
    while (const dirent* entry = readdir(dir)) {
        // This also drops "." and "..", without which the recursion would never end.
        if (entry->d_name[0] == '.') continue;
        struct statx info {};
        // Links are not followed, so they show up as neither folder nor regular file and fall out
        // below; a link back to a parent cannot cause a loop. An entry that vanishes meanwhile is
        // skipped.
        if (statx(dirFd, entry->d_name, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_BTIME, &info) != 0)
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        names.insert(name);
        entries.append({name, info});
    }
    // Closed before descending, so the number of open directories does not grow with the depth of
    // the tree.
    closedir(dir);
    for (const auto& [name, info] : entries) {
        const QString path = folder + QLatin1Char('/') + name;
        if (S_ISDIR(info.stx_mode)) {
            folders.append(path);
            walk(root, path, files, folders);
            continue;
        }
        // Sidecars get no row of their own; they count only through the picture they belong to.
        if (!S_ISREG(info.stx_mode) || name.endsWith(QLatin1String(".xmp"), Qt::CaseInsensitive)) continue;
        // The relative path drops the root and its slash: root "/p" and path "/p/a/b.jpg" give
        // "a/b.jpg".
        FoundFile file{path, path.mid(root.size() + 1), {qint64(info.stx_size), nanoseconds(info.stx_mtime), 0}, -1, {}};
        if (info.stx_mask & STATX_BTIME) file.birth = double(info.stx_btime.tv_sec) + info.stx_btime.tv_nsec / 1e9;
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        // The longer name wins: "a.jpg" takes "a.jpg.xmp" before "a.xmp". A name without a dot has
        // only the first candidate.
        for (const QString& sidecar : {name + QLatin1String(".xmp"), dot > 0 ? name.left(dot) + QLatin1String(".xmp") : QString()}) {
            if (sidecar.isEmpty() || !names.contains(sidecar)) continue;
            struct statx sidecarInfo {};
            const QByteArray sidecarName = QFile::encodeName(sidecar);
            const QByteArray folderName = encoded + '/' + sidecarName;
            if (statx(AT_FDCWD, folderName.constData(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_MTIME, &sidecarInfo) == 0 &&
                S_ISREG(sidecarInfo.stx_mode)) {
                file.sidecar = folder + QLatin1Char('/') + sidecar;
                file.stamp.sidecarMtime = nanoseconds(sidecarInfo.stx_mtime);
                break;
            }
        }
        files.append(file);
    }
}

// Keeps a write transaction open for its whole lifetime and renews it every photoScanBatchSize
// rows, so readers see a long scan's progress. The destructor commits on early returns too, which
// keeps the rows written before a failure. Call step() once after each written row.
class Batch {
public:
    explicit Batch(SqliteConnection& writer) : writer_(writer) { writer_.execute("BEGIN IMMEDIATE"); }
    ~Batch() { writer_.execute("COMMIT"); }
    void step() {
        // The 300th row commits and starts the count again; the rows after the last full batch are
        // left to the destructor.
        if (++pending_ < photoScanBatchSize) return;
        writer_.execute("COMMIT");
        writer_.execute("BEGIN IMMEDIATE");
        pending_ = 0;
    }

private:
    SqliteConnection& writer_;
    int pending_ = 0;
};

// A missing value becomes NULL, which keeps "no position" apart from the real coordinate 0.
void bindOptional(SqliteStatement& statement, int index, const std::optional<double>& value) {
    if (value) statement.bind(index, *value);
    else statement.bindNull(index);
}

}  // namespace

Result<PhotoScanReport> scanPhotoRoots(PhotoIndex& index, const QStringList& roots, const QStringList& scope) {
    PhotoScanReport report;
    SqliteConnection& writer = index.writer();

    // The folders to walk, each with its root; a scoped folder inside another scoped one is walked once.
    QList<QPair<QString, QString>> walks;
    if (scope.isEmpty()) {
        for (const QString& root : roots) walks.append({root, root});
    } else {
        for (const QString& folder : scope) {
            // The added slash makes this a test on whole folder names: "/p/a/b" lies inside
            // "/p/a", but "/p/ab" does not.
            const bool nested = std::any_of(scope.cbegin(), scope.cend(), [&](const QString& other) {
                return other != folder && folder.startsWith(other + QLatin1Char('/'));
            });
            const auto root = std::find_if(roots.cbegin(), roots.cend(), [&](const QString& candidate) {
                return folder == candidate || folder.startsWith(candidate + QLatin1Char('/'));
            });
            // Scoped folders outside the roots are dropped, and a folder given twice is walked
            // once.
            if (!nested && root != roots.cend() && !walks.contains(QPair<QString, QString>(*root, folder))) walks.append({*root, folder});
        }
    }
    // Decides which stored rows this scan may delete. Without a scope every row qualifies,
    // including those of roots no longer given, which the walk never finds and which therefore go.
    // With a scope, rows outside the walked folders are never loaded and so stay untouched.
    const auto inScope = [&](const QString& path) {
        if (scope.isEmpty()) return true;
        return std::any_of(walks.cbegin(), walks.cend(), [&](const auto& walked) {
            return path == walked.second || path.startsWith(walked.second + QLatin1Char('/'));
        });
    };

    // Starts as all stored files in scope and shrinks as files are found; the remainder is deleted
    // further down.
    QHash<QString, FileStamp> known;
    {
        SqliteStatement statement(writer, "SELECT path, size, mtime, sidecar_mtime FROM files");
        while (statement.step() == SQLITE_ROW)
            if (const QString path = statement.textAt(0); inScope(path))
                known.insert(path, {statement.integerAt(1), statement.integerAt(2), statement.integerAt(3)});
    }
    // Used the same way for folders: what the walk does not strike out is deleted.
    QSet<QString> knownFolders;
    {
        SqliteStatement statement(writer, "SELECT path FROM folders");
        while (statement.step() == SQLITE_ROW)
            if (const QString path = statement.textAt(0); inScope(path)) knownFolders.insert(path);
    }

    QList<FoundFile> files;
    QStringList folders;
    for (const auto& [root, folder] : std::as_const(walks)) {
        // A scoped folder is an album of its own unless it is a root.
        if (folder != root && QFileInfo(folder).isDir()) folders.append(folder);
        walk(root, folder, files, folders);
    }

    SqliteStatement upsert(writer,
                           "INSERT OR REPLACE INTO files(path, id, size, mtime, sidecar_mtime, picture, created, modified, added, "
                           "width, height, latitude, longitude, favorite, edited, rating, keywords, caption, screenshot, "
                           "animated, panorama) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // Checked before a transaction is opened, so a statement that does not fit the file's tables
    // ends the scan with nothing written.
    if (upsert.prepareCode() != SQLITE_OK) return failure(photoindex::unreadableIndex());
    {
        Batch batch(writer);
        for (const FoundFile& file : files) {
            // Size, modification time and sidecar time must all match; a picture whose sidecar
            // alone was edited is read again.
            const auto stamp = known.constFind(file.path);
            if (stamp != known.cend() && *stamp == file.stamp) {
                known.remove(file.path);
                continue;
            }
            // A changed file must leave the set as well, or the deletion loop would remove the row
            // just written for it.
            known.remove(file.path);
            const QString fileName = file.relativePath.section(QLatin1Char('/'), -1);
            // Such files get no row, so they are counted again on each scan that meets them.
            if (isUndecodableByName(fileName)) {
                ++report.undecodable;
                continue;
            }
            ++report.opened;
            const std::optional<PictureHeader> header = readPictureHeader(file.path);
            // Having a value here is what makes the file a picture. A file with a readable header
            // whose metadata is merely unsupported gets empty metadata and still counts; any other
            // metadata error leaves this unset.
            std::optional<PictureMetadata> metadata;
            if (header) {
                const auto read = readPictureMetadata(file.path);
                if (read) metadata = *read;
                else if (read.error() == MetadataFailure::unsupported) metadata = PictureMetadata();
                else ++report.failures[rawText(read.error())];
                // The sidecar is laid over the embedded metadata. If it cannot be read, the
                // failure is counted and the embedded values stand.
                if (metadata && !file.sidecar.isEmpty()) {
                    const auto sidecar = readPictureMetadata(file.sidecar);
                    if (sidecar) metadata = metadata->overlaidWith(*sidecar);
                    else ++report.failures[QStringLiteral("sidecar ") + rawText(sidecar.error())];
                }
            }
            // Nanoseconds to seconds: 1500000000 becomes 1.5.
            const double modified = double(file.stamp.mtime) / 1e9;
            upsert.reset();
            upsert.bind(1, file.path);
            upsert.bind(2, photoLibraryId(file.path));
            upsert.bind(3, file.stamp.size);
            upsert.bind(4, file.stamp.mtime);
            upsert.bind(5, file.stamp.sidecarMtime);
            // A row is written for non-pictures too, with 0 here. It keeps their stamp, so an
            // unreadable file is not opened again until it changes.
            upsert.bind(6, qint64(metadata.has_value()));
            if (metadata) {
                // The header may be used without a check because metadata is only ever set when a
                // header was read.
                const QSize size = orientedSize(header->size, metadata->orientation);
                const QStringList keywords = metadata->keywords.value_or(QStringList());
                // Pictures without a creation date of their own are dated by the file's
                // modification time.
                upsert.bind(7, metadata->creationDate.value_or(Instant::fromSecondsSince1970(modified)).secondsSince1970);
                upsert.bind(8, modified);
                upsert.bind(9, file.birth >= 0 ? file.birth : modified);
                upsert.bind(10, qint64(size.width()));
                upsert.bind(11, qint64(size.height()));
                bindOptional(upsert, 12, metadata->position ? std::optional(metadata->position->latitude) : std::nullopt);
                bindOptional(upsert, 13, metadata->position ? std::optional(metadata->position->longitude) : std::nullopt);
                upsert.bind(14, qint64(isFavorite(metadata->rating, keywords)));
                upsert.bind(15, qint64(metadata->edited));
                if (metadata->rating) upsert.bind(16, qint64(*metadata->rating));
                // Stored as a JSON array; a picture without keywords gets "[]".
                upsert.bind(17, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(keywords)).toJson(QJsonDocument::Compact)));
                if (metadata->caption) upsert.bind(18, *metadata->caption);
                upsert.bind(19, qint64(isScreenshot(file.relativePath)));
                upsert.bind(20, qint64(header->frameCount > 1));
                upsert.bind(21, qint64(metadata->panorama));
            }
            if (upsert.step() != SQLITE_DONE) return failure(photoindex::unreadableIndex());
            ++report.added;
            batch.step();
        }

        SqliteStatement remove(writer, "DELETE FROM files WHERE path = ?");
        // Only files the walk did not meet are left here.
        for (auto it = known.cbegin(); it != known.cend(); ++it) {
            remove.reset();
            remove.bind(1, it.key());
            if (remove.step() != SQLITE_DONE) return failure(photoindex::unreadableIndex());
            ++report.removed;
            batch.step();
        }

        SqliteStatement addFolder(writer, "INSERT OR IGNORE INTO folders(path, id) VALUES (?, ?)");
        for (const QString& folder : folders) {
            // A folder already stored needs no write, and striking it out protects it from the
            // deletion below.
            if (knownFolders.remove(folder)) continue;
            addFolder.reset();
            addFolder.bind(1, folder);
            addFolder.bind(2, photoLibraryId(folder));
            addFolder.step();
            // Folder rows share the counters with files, so a new empty folder alone makes
            // changed() true.
            ++report.added;
            batch.step();
        }
        SqliteStatement removeFolder(writer, "DELETE FROM folders WHERE path = ?");
        for (const QString& folder : std::as_const(knownFolders)) {
            removeFolder.reset();
            removeFolder.bind(1, folder);
            removeFolder.step();
            ++report.removed;
            batch.step();
        }
    }

    QStringList failures;
    for (auto it = report.failures.cbegin(); it != report.failures.cend(); ++it)
        failures.append(QStringLiteral("%1 %2").arg(it.key()).arg(it.value()));
    qCInfo(lcPhotoScan).noquote() << QStringLiteral("scan: %1 files, %2 opened, %3 written, %4 removed, %5 heic or raw skipped%6")
                                         .arg(files.size()).arg(report.opened).arg(report.added).arg(report.removed)
                                         .arg(report.undecodable)
                                         .arg(failures.isEmpty() ? QString() : QStringLiteral(", unreadable: ") + failures.join(QStringLiteral(", ")));
    return report;
}

// Works level by level through a queue, with siblings sorted. With "a", "b" and "a/x" below "/p"
// the result is "/p/a", "/p/b", "/p/a/x"; "/p" itself is not included.
QStringList photoFoldersBelow(const QString& folder) {
    QStringList folders;
    QStringList pending{folder};
    while (!pending.isEmpty()) {
        const QString current = pending.takeFirst();
        const QByteArray encoded = QFile::encodeName(current);
        DIR* dir = opendir(encoded.constData());
        if (!dir) continue;
        QStringList below;
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            bool isFolder = entry->d_type == DT_DIR;
            // Some file systems do not report the entry type while listing, so it is asked for
            // separately, again without following links.
            if (entry->d_type == DT_UNKNOWN) {
                struct stat info {};
                isFolder = fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
            }
            if (isFolder) below.append(current + QLatin1Char('/') + QFile::decodeName(entry->d_name));
        }
        closedir(dir);
        below.sort();
        folders.append(below);
        pending.append(below);
    }
    return folders;
}
