/*
 * Keeps the linked paths in a defaults store, expands them into files and feeds these to the
 * importer through one queue. A change seen by the watcher restarts a timer; when it fires, the
 * watches are rebuilt and a job without paths is queued. run() takes the jobs in order and turns a
 * job without paths into the linked files at that moment, so links edited while it waited are
 * respected. start() must be called once for changes to be followed, while link() and
 * importFiles() queue work without it.
 */
#include "platform/healthstore/import/linked_imports.h"

#include "platform/foundation/worker_pool.h"
#include "platform/healthstore/database/health_store.h"
#include "platform/healthstore/import/gadgetbridge_export.h"

#include <QCoroFuture>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QJsonArray>
#include <QPointer>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace healthstore {
namespace {

QThreadPool& walkPool() {
    static QThreadPool* pool = makeWorkerPool(1);
    return *pool;
}

// Gives a path one spelling by text alone: "/data/a/../runs/" becomes "/data/runs". Symbolic links
// stay unresolved and the path need not exist.
QString cleanAbsolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

bool isImportName(const QString& name) {
    for (const char* suffix : {".gpx", ".tcx", ".gpx.gz", ".tcx.gz"})
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive)) return true;
    return false;
}

// A SQLite file begins with a fixed header of 16 bytes. A file that can't be opened counts as
// none.
bool startsAsSqlite(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && isSqliteHeader(file.read(16));
}

// The added slash keeps siblings out: "/data/runs-old/a.gpx" isn't inside "/data/runs".
bool isInside(const QString& path, const QString& folder) { return path.startsWith(folder + QLatin1Char('/')); }

// The folders below a folder, symbolic links not followed.
QStringList foldersBelow(const QString& folder) {
    QStringList folders;
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) folders.append(it.next());
    return folders;
}

// A file reached through two links, such as a folder and a file in it, is listed once, at its
// first place.
QStringList filesOfLinks(const QStringList& links) {
    QStringList files;
    for (const QString& link : links)
        for (const QString& file : filesOfLink(link))
            if (!files.contains(file)) files.append(file);
    return files;
}

}  // namespace

DefaultsStore linkDefaults() {
    return DefaultsStore::atPath(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                                     .filePath(QStringLiteral("widget-designer/defaults.json")));
}

QStringList linkedSources(const DefaultsStore& defaults) {
    QStringList links;
    // A missing array reads as no links. Entries that aren't strings are skipped here, so the next
    // link or unlink writes the list back without them.
    for (const QJsonValue& link : defaults.array(QLatin1String(linkedSourcesKey)).value_or(QJsonArray()))
        if (link.isString() && !link.toString().isEmpty()) links.append(link.toString());
    return links;
}

bool linkSource(const DefaultsStore& defaults, const QString& path) {
    const QString link = cleanAbsolute(path);
    QStringList links = linkedSources(defaults);
    if (links.contains(link)) return false;
    links.append(link);
    return defaults.setValue(QLatin1String(linkedSourcesKey), QJsonArray::fromStringList(links));
}

bool unlinkSource(const DefaultsStore& defaults, const QString& path) {
    QStringList links = linkedSources(defaults);
    // The path as given is tried only when its clean form removed nothing, so an entry stored in
    // another spelling can still be unlinked.
    if (links.removeAll(cleanAbsolute(path)) == 0 && links.removeAll(path) == 0) return false;
    return defaults.setValue(QLatin1String(linkedSourcesKey), QJsonArray::fromStringList(links));
}

QStringList filesOfLink(const QString& path) {
    const QFileInfo link(path);
    // A linked file is taken whatever its name; the name and header tests below are for folders.
    if (link.isFile()) return {link.absoluteFilePath()};
    if (!link.isDir()) return {};
    // The root is canonical because the links found below are compared with it by their canonical
    // paths.
    const QString root = link.canonicalFilePath();
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // A symbolic link is taken only when it stays inside the folder.
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink() && !isInside(info.canonicalFilePath(), root)) continue;
        if (isImportName(info.fileName()) || startsAsSqlite(file)) files.append(file);
    }
    // Directory iteration has no fixed order; sorting makes the import order repeatable.
    files.sort();
    return files;
}

HealthImports::HealthImports(HealthStore& store, DefaultsStore defaults, QObject* parent)
    : QObject(parent), store_(store), defaults_(std::move(defaults)), importer_(store) {
    settle_.setSingleShot(true);
    settle_.setInterval(settleMilliseconds);
    connect(&settle_, &QTimer::timeout, this, [this] {
        // A file replaced by renaming drops out of the watcher, so the watches are renewed before
        // the import.
        rewatch();
        enqueue(Job{});
    });
}

HealthImports::~HealthImports() = default;

HealthImports& HealthImports::shared() {
    static auto* imports = new HealthImports(HealthStore::shared(), linkDefaults());
    return *imports;
}

void HealthImports::start() {
    if (!watcher_) {
        watcher_ = new QFileSystemWatcher(this);
        connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &HealthImports::noteChange);
        connect(watcher_, &QFileSystemWatcher::fileChanged, this, &HealthImports::noteChange);
    }
    rewatch();
    enqueue(Job{});
}

void HealthImports::importFiles(const QStringList& paths, ImportOptions options) {
    // An empty list must not be queued: to run() it would mean every linked file.
    if (!paths.isEmpty()) enqueue(Job{paths, options, true});
}

bool HealthImports::link(const QString& path) {
    if (!linkSource(defaults_, path)) return false;
    rewatch();
    Q_EMIT linksChanged();
    // The round covers all links, not just the new one; files already imported come back as
    // `unchanged` and run() leaves them out.
    enqueue(Job{});
    return true;
}

bool HealthImports::unlink(const QString& path) {
    if (!unlinkSource(defaults_, path)) return false;
    rewatch();
    Q_EMIT linksChanged();
    return true;
}

QStringList HealthImports::missingLinks() const {
    QStringList missing;
    for (const QString& link : links())
        if (!QFileInfo::exists(link)) missing.append(link);
    return missing;
}

// Starting a running timer begins its pause anew: with 2 s, changes at 0 s and 1.5 s give one
// round at 3.5 s.
void HealthImports::noteChange() { settle_.start(); }

void HealthImports::rewatch() {
    if (!watcher_) return;
    if (const QStringList watched = watcher_->files() + watcher_->directories(); !watched.isEmpty())
        watcher_->removePaths(watched);
    QStringList paths;
    for (const QString& link : links()) {
        const QFileInfo info(link);
        // The folder that holds the link sees it replaced, removed or made again.
        if (QFileInfo(info.absolutePath()).isDir()) paths.append(info.absolutePath());
        if (info.isFile()) paths.append(link);
        // The watcher doesn't look below a folder by itself, so each subfolder is added.
        if (info.isDir()) paths += QStringList{link} + foldersBelow(link);
    }
    paths.removeDuplicates();
    if (!paths.isEmpty()) watcher_->addPaths(paths);
    if (const QStringList missing = missingLinks(); missing != missing_) {
        missing_ = missing;
        Q_EMIT linksChanged();
    }
}

// Just the last waiting job is compared, so a round queued after a job by hand stays. The job
// being run has already left the queue, so a change during a round gets a round of its own.
void HealthImports::enqueue(Job job) {
    // A round over every link already waiting covers this one.
    if (job.paths.isEmpty() && !queue_.isEmpty() && queue_.last().paths.isEmpty()) return;
    queue_.append(std::move(job));
    if (!running_) (void)run();
}

QCoro::Task<void> HealthImports::run() {
    // The object may be deleted while the coroutine waits, so `self` is tested after each wait
    // before a member is touched.
    const QPointer<HealthImports> self(this);
    running_ = true;
    Q_EMIT busyChanged(true);
    while (self && !self->queue_.isEmpty()) {
        Job job = self->queue_.takeFirst();
        QStringList paths = job.paths;
        if (paths.isEmpty()) {
            const QStringList links = self->links();
            // The links are captured by value; the worker thread touches no member.
            QFuture<QStringList> walking = QtConcurrent::run(&walkPool(), [links] { return filesOfLinks(links); });
            paths = co_await walking;
            if (!self) co_return;
        }
        QCoro::Task<QList<ImportReport>> importing = self->importer_.importFiles(paths, job.options);
        QList<ImportReport> reports = co_await importing;
        if (!self) co_return;
        // A round over links that read nothing new ends silently and leaves lastReports_ as it
        // was; a job by hand publishes its reports even when all are unchanged.
        if (!job.byHand) reports.removeIf([](const ImportReport& report) { return report.unchanged; });
        if (!job.byHand && reports.isEmpty()) continue;
        self->lastReports_ = reports;
        Q_EMIT self->imported(reports);
    }
    if (!self) co_return;
    self->running_ = false;
    Q_EMIT self->busyChanged(false);
}

}  // namespace healthstore
