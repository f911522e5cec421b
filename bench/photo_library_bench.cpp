// The photo library's two budgets, each against the same work done bare in the same run:
// - an unchanged rescan of 10,000 pictures within 3× a walk of the same tree with `stat`;
// - a date-window fetch with its count over 50,000 rows within 2× the same SQL run by hand.
#include "bench/ratio_reporter.h"
#include "platform/defaults/defaults_store.h"
#include "platform/photolibrary/index/photo_ids.h"
#include "platform/photolibrary/library/photo_library.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

constexpr int pictureCount = 10000;
constexpr int rowCount = 50000;

// The order of the members matters: both paths are made from dir, so it comes first, and the
// library is destroyed before the folder it works in.
struct Library {
    QTemporaryDir dir;
    QString pictures = dir.filePath(QStringLiteral("Pictures"));
    QString index = dir.filePath(QStringLiteral("photolibrary.sqlite"));
    std::unique_ptr<PhotoLibrary> library;

    Library() {
        QDir().mkpath(pictures);
        library = std::make_unique<PhotoLibrary>(PhotoLibrary::Configuration{
            DefaultsStore::atPath(dir.filePath(QStringLiteral("defaults.json"))), pictures, index});
        library->setAccess(PhotoLibraryAccess::authorized);
    }
};

// 10,000 small JPEGs in 100 folders, scanned once.
Library& tree() {
    // One JPEG is encoded in memory and written under 10,000 names, so the pictures differ in path
    // and not in content. The remainder picks the folder: picture 250 goes to Folder 50, and each
    // folder gets 100 files.
    static Library made = [] {
        Library library;
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        for (int i = 0; i < pictureCount; ++i) {
            const QString folder = library.pictures + QStringLiteral("/Folder %1").arg(i % 100);
            QDir().mkpath(folder);
            QFile file(folder + QStringLiteral("/picture %1.jpg").arg(i));
            if (!file.open(QIODevice::WriteOnly)) qFatal("the tree could not be written");
            file.write(jpeg);
        }
        // This scan fills the index, so the timed rescans meet files that are already known.
        if (!QCoro::waitFor(library.library->rescan())) qFatal("the first scan failed");
        return library;
    }();
    return made;
}

void BM_UnchangedRescan(benchmark::State& state) {
    Library& data = tree();
    for (auto _ : state) {
        const Result<PhotoScanReport> report = QCoro::waitFor(data.library->rescan());
        // The report must show that no file was opened; otherwise the benchmark would be timing
        // something other than an unchanged rescan.
        if (!report || report->opened != 0) state.SkipWithError("an unchanged rescan opens no file");
    }
}

// Returns the number of regular files below a folder, calling itself for each subfolder. A folder
// that cannot be opened counts as 0, which the caller notices because its total then falls short.
int walk(const QByteArray& folder) {
    DIR* dir = opendir(folder.constData());
    if (!dir) return 0;
    int files = 0;
    while (const dirent* entry = readdir(dir)) {
        // Skipping names with a leading dot also skips "." and "..", without which the recursion
        // would go round in the same folders.
        if (entry->d_name[0] == '.') continue;
        const QByteArray path = folder + '/' + entry->d_name;
        struct stat info {};
        // lstat describes a symbolic link itself, so links are neither followed nor counted.
        if (lstat(path.constData(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) files += walk(path);
        else if (S_ISREG(info.st_mode)) ++files;
    }
    closedir(dir);
    return files;
}

void BM_BareWalkWithStat(benchmark::State& state) {
    Library& data = tree();
    const QByteArray root = QFile::encodeName(data.pictures);
    for (auto _ : state)
        if (walk(root) != pictureCount) state.SkipWithError("every file is walked");
}

// 50,000 rows, one a day back from 2025, written straight into the index after an empty scan.
struct Rows {
    Library library;
    QString root;
    // The rows have no files behind them, and nothing rescans this library after they are
    // inserted. The scan comes first, while the index is still empty.
    Rows() {
        if (!QCoro::waitFor(library.library->rescan())) qFatal("the first scan failed");
        // The resolved path is the prefix of each inserted row and also of the path limits in the
        // query written by hand.
        root = QFileInfo(library.pictures).canonicalFilePath();
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(library.index).constData(), &db);
        // One transaction holds all the inserts; without it SQLite would commit each row on its
        // own, which is far slower.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO files(path, id, size, mtime, sidecar_mtime, picture, created, modified, added, width, "
                           "height, favorite, edited, keywords, screenshot, animated, panorama) "
                           "VALUES (?, ?, 1, 1, 0, 1, ?, ?, ?, 64, 48, 0, 0, '[]', 0, 0, 0)",
                           -1, &insert, nullptr);
        for (int i = 0; i < rowCount; ++i) {
            const QByteArray path = (root + QStringLiteral("/f/%1.jpg").arg(i)).toUtf8();
            const QByteArray id = photoLibraryId(QString::fromUtf8(path)).toUtf8();
            // Each row is seven hours older than the one before, so 50,000 rows reach back almost
            // 40 years.
            const double created = 1735689600.0 - i * 3600.0 * 7;
            // path and id end with this pass of the loop, so SQLite is told to take its own copy.
            sqlite3_bind_text(insert, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            // Columns 3 to 5 are created, modified and added, which share one time.
            for (int column = 3; column <= 5; ++column) sqlite3_bind_double(insert, column, created);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

Rows& rows() {
    static Rows made;
    return made;
}

// The window runs from 1,095 to 365 days before the newest row, with its start included and its
// end left out. At one row every seven hours that takes in rows 1252 to 3754, or 2,503 of the
// 50,000.
const Instant windowStart = Instant::fromSecondsSince1970(1735689600.0 - 86400.0 * 365 * 3);
const Instant windowEnd = Instant::fromSecondsSince1970(1735689600.0 - 86400.0 * 365);

void BM_DateWindowFetch(benchmark::State& state) {
    Rows& data = rows();
    PhotoFetchOptions options;
    options.dateWindows.groups = {{PhotoDateWindow{windowStart, windowEnd}}};
    for (auto _ : state) {
        const Result<PhotoFetchResult> result = data.library.library->fetch(options);
        // The count and the list of ids must agree and not be empty, so a fetch that found nothing
        // cannot pass as a fast one.
        if (!result || result->count() == 0 || result->count() != result->ids().size()) state.SkipWithError("the fetch answers");
        benchmark::DoNotOptimize(result);
    }
}

void BM_SameSqlByHand(benchmark::State& state) {
    Rows& data = rows();
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(data.library.index).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    const char* where = " FROM files WHERE picture = 1 AND ((path > ? AND path < ?)) AND ((created >= ? AND created < ?))";
    sqlite3_stmt* count = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, (std::string("SELECT count(*)") + where).c_str(), -1, &count, nullptr);
    sqlite3_prepare_v2(db, (std::string("SELECT id, created") + where + " ORDER BY created DESC, id ASC").c_str(), -1, &select, nullptr);
    // In ASCII "0" comes directly after "/", so the paths above root + "/" and below root + "0"
    // are those under the root. This plain range does the work of a prefix match.
    const QByteArray low = (data.root + QLatin1Char('/')).toUtf8();
    const QByteArray high = (data.root + QLatin1Char('0')).toUtf8();
    for (auto _ : state) {
        qint64 total = 0;
        QStringList ids;
        // Both statements share the same WHERE text, so the same four values go into each.
        for (sqlite3_stmt* statement : {count, select}) {
            sqlite3_reset(statement);
            sqlite3_bind_text(statement, 1, low.constData(), int(low.size()), SQLITE_STATIC);
            sqlite3_bind_text(statement, 2, high.constData(), int(high.size()), SQLITE_STATIC);
            sqlite3_bind_double(statement, 3, windowStart.secondsSince1970);
            sqlite3_bind_double(statement, 4, windowEnd.secondsSince1970);
        }
        if (sqlite3_step(count) == SQLITE_ROW) total = sqlite3_column_int64(count, 0);
        while (sqlite3_step(select) == SQLITE_ROW) {
            // SQLite's text pointer is valid until the next step, so the id is copied into a
            // QString at once. Building the list also gives this side the work of returning ids.
            ids.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0))));
            benchmark::DoNotOptimize(sqlite3_column_double(select, 1));
        }
        if (total == 0 || total != ids.size()) state.SkipWithError("the query answers");
    }
    sqlite3_finalize(count);
    sqlite3_finalize(select);
    sqlite3_close(db);
}

BENCHMARK(BM_UnchangedRescan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWalkWithStat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DateWindowFetch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameSqlByHand)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The data sets are built inside the benchmarks, after this object exists, because
    // QCoro::waitFor needs it for its event loop.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter("BM_UnchangedRescan", "BM_BareWalkWithStat", "unchanged rescan / bare walk with stat", 3.0);
    // The second pair uses a library of its own, so the inserted rows do not touch the index that
    // the rescans read.
    reporter.addRatio("BM_DateWindowFetch", "BM_SameSqlByHand", "date-window fetch with count / the same SQL by hand", 2.0);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
