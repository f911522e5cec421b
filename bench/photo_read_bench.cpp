// A photos read of the four default lists over 20,000 indexed pictures whose renditions all
// exist, within 3× the same read's library fetches alone (the whole library, the favourites and
// on this day, with the records of the listed pictures).
#include "bench/ratio_reporter.h"
#include "WidgetDataPhotos/reading/photo_kit_reader.h"
#include "platform/defaults/defaults_store.h"
#include "platform/foundation/shared_container.h"
#include "platform/photolibrary/index/photo_ids.h"
#include "platform/photolibrary/library/photo_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Times a full read of the default photo lists against the bare library fetches behind it, on one
// shared temporary library. Both benchmarks get that library from data(), which builds it on the
// first call, ahead of the timed loop. The constructor scans an empty folder, fills the index by
// SQL, lets one read make the renditions and then installs an image request that aborts the
// process. From then on a timed read can only succeed on renditions that already exist. main
// divides the two times and prints the result against a budget of 3.
constexpr int rowCount = 20000;
const Instant today = Instant::fromSecondsSince1970(1778414400.0);  // 10 May 2026, 12:00 UTC

// Declaration order matters: pictures and index are built from dir, and reader, which holds a
// plain pointer to library, is destroyed before it.
struct Library {
    QTemporaryDir dir;
    QString pictures = dir.filePath(QStringLiteral("Pictures"));
    QString index = dir.filePath(QStringLiteral("photolibrary.sqlite"));
    std::unique_ptr<PhotoLibrary> library;
    PhotoKitReader reader;
    WidgetDataContext context{today, WidgetCalendar(), QStringLiteral("en-US")};

    // Rows written straight into the index after an empty scan, one every seven hours back from
    // today, every fiftieth a favourite; then one read with stand-in pictures makes every
    // rendition the lists need.
    Library() {
        QDir().mkpath(pictures);
        SharedContainer::setRootForTesting(dir.filePath(QStringLiteral("container")));
        library = std::make_unique<PhotoLibrary>(PhotoLibrary::Configuration{
            DefaultsStore::atPath(dir.filePath(QStringLiteral("defaults.json"))), pictures, index});
        library->setAccess(PhotoLibraryAccess::authorized);
        // The INSERT below needs the files table in the index, so the scan has to finish before
        // the rows are written.
        if (!QCoro::waitFor(library->rescan())) qFatal("the first scan failed");
        // canonicalFilePath resolves symbolic links and returns an empty string for a missing
        // folder, so mkpath has to come first.
        const QString root = QFileInfo(pictures).canonicalFilePath();
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(index).constData(), &db);
        // One transaction holds all the inserts; otherwise SQLite would commit each of the 20,000
        // rows separately.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        // Six values are bound per row: path, id, the three dates and the favourite flag. The rest
        // is the same for every row.
        sqlite3_prepare_v2(db,
                           "INSERT INTO files(path, id, size, mtime, sidecar_mtime, picture, created, modified, added, width, "
                           "height, favorite, edited, keywords, screenshot, animated, panorama) "
                           "VALUES (?, ?, 1, 1, 0, 1, ?, ?, ?, 4032, 3024, ?, 0, '[]', 0, 0, 0)",
                           -1, &insert, nullptr);
        for (int i = 0; i < rowCount; ++i) {
            const QByteArray path = (root + QStringLiteral("/f/%1.jpg").arg(i)).toUtf8();
            const QByteArray id = photoLibraryId(QString::fromUtf8(path)).toUtf8();
            // Row 0 lies one hour before today and row 19,999 is 139,994 hours back, nearly 16
            // years, so earlier years also have pictures for on this day.
            const double created = today.secondsSince1970 - 3600.0 - i * 3600.0 * 7;
            sqlite3_bind_text(insert, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            for (int column = 3; column <= 5; ++column) sqlite3_bind_double(insert, column, created);
            // Rows 0, 50, 100 and so on are favourites, 400 in all.
            sqlite3_bind_int(insert, 6, i % 50 == 0 ? 1 : 0);
            sqlite3_step(insert);
            // A stepped statement must be reset before it can be bound and run again.
            sqlite3_reset(insert);
        }
        // sqlite3_close refuses to close a connection that still has an open statement, so this
        // comes first.
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);

        reader.files = *PhotoFiles::inContainer();
        reader.library = library.get();
        reader.configuration.imageBudget = std::chrono::seconds(600);
        // The indexed paths have no files behind them, so a plain image of the requested size
        // takes the place of a decoded picture.
        reader.imageRequest = [](QString, QSize target, ContinuousClock::Duration, CancellationToken) -> QCoro::Task<Result<QImage>> {
            QImage image(target, QImage::Format_RGB32);
            image.fill(Qt::darkGreen);
            co_return image;
        };
        const Result<PhotosData> first = QCoro::waitFor(reader.read(context, {}));
        if (!first || first->recent->size() != 9 || first->onThisDay->isEmpty()) qFatal("the first read made the lists");
        // The co_return after qFatal is never reached, but it makes the lambda a coroutine with
        // the required return type.
        reader.imageRequest = [](QString, QSize, ContinuousClock::Duration, CancellationToken) -> QCoro::Task<Result<QImage>> {
            qFatal("a rendition had to be made again");
            co_return QImage();
        };
    }
};

Library& data() {
    static Library made;
    return made;
}

void BM_DefaultListsRead(benchmark::State& state) {
    Library& library = data();
    for (auto _ : state) {
        const Result<PhotosData> payload = QCoro::waitFor(library.reader.read(library.context, {}));
        // A count equal to rowCount shows that the read covered the whole index.
        if (!payload || payload->count != rowCount) state.SkipWithError("the read answers");
        benchmark::DoNotOptimize(payload);
    }
}

void BM_FetchesAlone(benchmark::State& state) {
    Library& library = data();
    const PhotoKitReader& reader = library.reader;
    for (auto _ : state) {
        const Result<PhotoFetchResult> whole = library.library->fetch(reader.fetchOptions({}, false, false));
        const Result<PhotoFetchResult> favorites = reader.favorites();
        const Result<QList<PhotoAsset>> onThisDay = reader.onThisDay(library.context);
        if (!whole || !favorites || !onThisDay || whole->count() != rowCount) state.SkipWithError("the fetches answer");
        // The positions stay in range: at most 8 * 997 = 7976 of 20,000 pictures and 8 * 37 = 296
        // of 400 favourites.
        for (qsizetype i = 0; i < 9; ++i) {
            benchmark::DoNotOptimize(whole->asset(i * 997));
            benchmark::DoNotOptimize(favorites->asset(i * 37));
        }
        benchmark::DoNotOptimize(onThisDay);
    }
}

BENCHMARK(BM_DefaultListsRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FetchesAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The names must match the registered benchmark names exactly, or the reporter finds no times
    // and prints no ratio.
    RatioReporter reporter("BM_DefaultListsRead", "BM_FetchesAlone", "default-lists read / its library fetches alone", 3.0);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    SharedContainer::resetForTesting();
    return 0;
}
