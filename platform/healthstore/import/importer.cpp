/*
 * Takes workout files and database exports from a path to saved samples and a one-line report. The
 * reading, hashing and parsing happen in prepare on a worker pool, which only queries the store;
 * importFile awaits its PreparedImport and then does the saving. Tests run from cheap to costly:
 * size and time, header, root element, content hash, then the full parse. A record for each origin
 * keeps the hash and, for exports, the newest time per table and device, so that a later import
 * can stop early or read only recent rows.
 */
#include "platform/healthstore/import/importer.h"

#include "platform/foundation/hashes.h"
#include "platform/foundation/worker_pool.h"
#include "platform/healthstore/database/health_store.h"
#include "platform/healthstore/import/gadgetbridge_export.h"
#include "platform/healthstore/import/workout_files.h"
#include "platform/healthstore/model/unit.h"

#include <QCoroFuture>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtConcurrent/QtConcurrentRun>
#include <zlib.h>

namespace healthstore {

// What the worker found: a batch to write with the file to remember, or a finished report.
struct PreparedImport {
    // A workout file fills `batch`, an export fills `windows` and sets `isExport`. When neither is
    // so, the report is final and nothing is saved.
    ImportReport report;
    std::optional<Batch> batch;
    QList<SampleWindow> windows;
    bool isExport = false;
    ImportedFile file;
};

namespace {

QThreadPool& importPool() {
    static QThreadPool* pool = makeWorkerPool(1);
    return *pool;
}

// Room left on the temporary folder's volume beside an export's copy.
constexpr qint64 exportCopyReserve = qint64(64) * 1024 * 1024;

// Whole MiB by integer division: 26214400 gives "25".
QString megabytesText(qint64 limit) { return QString::number(limit / (1024 * 1024)); }

enum class Root { gpx, tcx, doctype, other };

// The document's root element, or a DOCTYPE before it.
Root rootOf(const QByteArray& bytes) {
    // Stops at the first DOCTYPE or start tag, so the body isn't parsed here. Bytes that aren't
    // XML put the reader in error, atEnd() turns true and the answer is `other`.
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            return Root::doctype;
        case QXmlStreamReader::StartElement:
            if (xml.name() == u"gpx") return Root::gpx;
            if (xml.name() == u"TrainingCenterDatabase") return Root::tcx;
            return Root::other;
        default:
            break;
        }
    }
    return Root::other;
}

// The two bytes every gzip file begins with.
bool isGzip(const QByteArray& bytes) { return bytes.startsWith("\x1f\x8b"); }

// Needs the hash in prepared.file. Gives a sentence when the import must be refused and an empty
// string otherwise, but empty can also mean unchanged: callers test the string first and then
// report.unchanged.
QString unchangedOrTwin(const HealthStore& store, PreparedImport& prepared, const std::optional<ImportedFile>& before) {
    if (before && before->sha256 == prepared.file.sha256) {
        prepared.report.unchanged = true;
        return QString();
    }
    const Result<std::optional<ImportedFile>> twin = store.importedFileWithHash(prepared.file.sha256);
    if (!twin) return twin.error().message;
    // The same content under another origin is a twin, and the sentence names the earlier file.
    // The file's own record doesn't count.
    if (*twin && (*twin)->origin != prepared.file.origin) return QStringLiteral("already imported as %1").arg((*twin)->name);
    return QString();
}

// "TABLE/DEVICE_ID" → the newest row imported, from the state an export import left.
QHash<QString, double> newestOf(const QString& state) {
    // State that is empty or isn't the expected JSON gives an empty map, and the export is then
    // read from the start.
    QHash<QString, double> newest;
    const QJsonObject object = QJsonDocument::fromJson(state.toUtf8()).object().value(QStringLiteral("newest")).toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it->isDouble()) newest.insert(it.key(), it->toDouble());
    return newest;
}

// The counterpart of newestOf, giving for example {"newest":{"X_ACTIVITY_SAMPLE/1":1700000000}}.
// The two must agree on the key and on plain numbers.
QString stateOf(const QHash<QString, double>& newest) {
    QJsonObject object;
    for (auto it = newest.begin(); it != newest.end(); ++it) object.insert(it.key(), it.value());
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("newest"), object}}).toJson(QJsonDocument::Compact));
}

// The export copied into a private folder, read from a day before what it gave last time, and
// turned into one window per table and device.
void prepareExport(const HealthStore& store, QFile& file, PreparedImport& prepared, const std::optional<ImportedFile>& before) {
    const auto refuse = [&prepared](const QString& sentence) { prepared.report.problem = sentence; };
    prepared.report.notes = QStringLiteral("Sleep isn't read from this file.");
    // Removed with its contents when this function returns, so the copy has to be read to the end
    // before then.
    QTemporaryDir folder;
    if (!folder.isValid()) return refuse(QStringLiteral("The temporary folder can't be written."));
    const QStorageInfo volume(folder.path());
    // A 100 MiB export needs 164 MiB free.
    if (volume.bytesAvailable() < file.size() + exportCopyReserve)
        return refuse(QStringLiteral("There isn't room in the temporary folder to copy the file."));
    QFile copy(folder.filePath(QStringLiteral("export.sqlite")));
    if (!copy.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return refuse(QStringLiteral("The temporary folder can't be written."));
    // Hashed as it is copied, so the hash belongs to the very bytes SQLite will read, even if the
    // source file changes meanwhile.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk;
    // Chunks of 1 MiB keep memory use flat whatever the export's size. An empty chunk means the
    // end or a read error, which the test after the loop tells apart.
    while (!(chunk = file.read(1024 * 1024)).isEmpty()) {
        hash.addData(chunk);
        if (copy.write(chunk) != chunk.size()) return refuse(QStringLiteral("The temporary folder can't be written."));
    }
    if (file.error() != QFileDevice::NoError) return refuse(QStringLiteral("The file can't be read."));
    // Writes out what is still buffered before SQLite opens the copy by name.
    copy.close();
    prepared.file.sha256 = QString::fromLatin1(hash.result().toHex());
    if (const QString problem = unchangedOrTwin(store, prepared, before); !problem.isEmpty()) return refuse(problem);
    if (prepared.report.unchanged) return;

    QHash<QString, double> newest = before ? newestOf(before->state) : QHash<QString, double>();
    QHash<QString, double> since;
    // A day is 86400 seconds: a newest time of 1700086400 makes the read start again at
    // 1700000000, so rows that came late within that day are picked up.
    for (auto it = newest.begin(); it != newest.end(); ++it) since.insert(it.key(), it.value() - 86400);
    Result<GadgetbridgeRows> rows = readGadgetbridgeExport(copy.fileName(), Instant::now(), since);
    if (!rows) return refuse(rows.error().message);
    prepared.report.stepReadings = rows->stepReadings;
    prepared.report.heartRateReadings = rows->heartRateReadings;
    prepared.report.restingHeartRateReadings = rows->restingHeartRateReadings;
    // Goes over the newest times rather than the samples, so a table and device whose rows gave no
    // sample still get a window, with an empty list.
    for (auto it = rows->newest.begin(); it != rows->newest.end(); ++it) {
        // An older export never removes newer rows: its window ends at its own newest row.
        prepared.windows.append(SampleWindow{prepared.file.origin + QLatin1Char('#') + it.key(),
                                             Instant{since.value(it.key(), 0)}, Instant{it.value()},
                                             rows->samples.value(it.key())});
        // With T stored and an older export ending at T - 3600, the window runs from T - 86400 to
        // T - 3600 and the stored time stays T. Keys absent from this export keep the time they
        // had.
        newest.insert(it.key(), std::max(newest.value(it.key(), 0), it.value()));
    }
    prepared.file.state = stateOf(newest);
    prepared.isExport = true;
}

// Runs on the worker thread and only reads from the store. Each early return carries a finished
// report, and `batch` or `isExport` is set last, so a half-done import is never taken for one to
// save.
PreparedImport prepare(const HealthStore& store, const QString& path, const ImportOptions& options) {
    const QFileInfo info(path);
    PreparedImport prepared;
    prepared.report.name = info.fileName();
    prepared.report.path = info.absoluteFilePath();
    const auto refuse = [&prepared](const QString& sentence) {
        prepared.report.problem = sentence;
        return prepared;
    };
    QFile file(info.absoluteFilePath());
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) return refuse(QStringLiteral("The file can't be read."));
    // The hash is filled in once the content has been read, and the state only for an export. The
    // modification time is kept in seconds with a fraction.
    prepared.file = ImportedFile{importOrigin(path), prepared.report.name, QString(), file.size(),
                                 double(info.lastModified().toMSecsSinceEpoch()) / 1000.0, QString()};
    const Result<std::optional<ImportedFile>> before = store.importedFile(prepared.file.origin);
    if (!before) return refuse(before.error().message);
    // The same size and modification time: nothing is read.
    if (*before && (*before)->size == prepared.file.size && (*before)->modified == prepared.file.modified) {
        prepared.report.unchanged = true;
        return prepared;
    }
    // peek leaves the read position at 0, so the copy starts with the header. This comes before
    // the size limit, which is for files held whole in memory; exports are copied in chunks.
    if (isSqliteHeader(file.peek(16))) {
        prepareExport(store, file, prepared, *before);
        return prepared;
    }
    if (file.size() > workoutFileLimit)
        return refuse(QStringLiteral("The file is larger than %1 MiB.").arg(megabytesText(workoutFileLimit)));
    // One byte more than allowed is asked for, so a file that grew after the size test is still
    // noticed.
    const QByteArray raw = file.read(workoutFileLimit + 1);
    if (raw.size() > workoutFileLimit)
        return refuse(QStringLiteral("The file is larger than %1 MiB.").arg(megabytesText(workoutFileLimit)));

    // `raw` stays as it was read, since the hash below is taken over the file's own bytes: a track
    // and its gzipped form have different hashes.
    QByteArray bytes = raw;
    if (isGzip(raw)) {
        // The limit holds for the unpacked bytes too, as a small gzip file can unpack to a very
        // large one.
        Result<QByteArray> inflated = inflateGzip(raw, workoutFileLimit);
        if (!inflated) return refuse(inflated.error().message);
        bytes = std::move(*inflated);
    }
    const Root root = rootOf(bytes);
    if (root == Root::doctype) return refuse(QStringLiteral("The file isn't a GPX or TCX file."));
    if (root == Root::other) return refuse(QString::fromLatin1(notThisExport));

    prepared.file.sha256 = sha256Hex(raw);
    if (const QString problem = unchangedOrTwin(store, prepared, *before); !problem.isEmpty()) return refuse(problem);
    if (prepared.report.unchanged) return prepared;

    // Without a default the readers are given noActivity, and the loop below looks for workouts
    // that still carry it.
    const qint64 activity = options.defaultActivity.value_or(noActivity);
    Result<Batch> batch = root == Root::gpx ? readGpx(bytes, activity) : readTcx(bytes, activity);
    if (!batch) return refuse(batch.error().message);
    for (const Workout& workout : batch->workouts)
        if (workout.activityType == noActivity) {
            // One such workout holds back the whole file. Nothing is saved or remembered, so the
            // same file can be imported again with an activity named.
            prepared.report.needsActivity = true;
            return prepared;
        }
    prepared.report.workouts = batch->workouts.size();
    const Unit kilometre = *Unit::fromString(QStringLiteral("km"));
    // Workouts without a distance type, or without a sum for it, add nothing to the total.
    for (const Workout& workout : batch->workouts)
        if (const std::optional<QString> type = distanceTypeOf(workout.activityType))
            prepared.report.kilometres += workout.sum(*type, kilometre).value_or(0);
    for (const QuantitySample& sample : batch->quantitySamples)
        if (sample.type == u"HKQuantityTypeIdentifierHeartRate") ++prepared.report.heartRateReadings;
    // Moved only now, because the counts above read the batch.
    prepared.batch = std::move(*batch);
    return prepared;
}

QString counted(qsizetype count, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

}  // namespace

// The first of problem, unchanged and missing activity decides the line alone. Otherwise the
// amounts above zero are joined, as in "ride.gpx: 1 workout, 12.35 km, 640 heart-rate readings",
// and the notes follow after a full stop.
QString ImportReport::line() const {
    QString text = name + QStringLiteral(": ");
    if (problem) return text + *problem;
    if (unchanged) return text + QStringLiteral("unchanged since it was imported");
    if (needsActivity) return text + QStringLiteral("no activity named");
    QStringList parts;
    if (workouts > 0) parts.append(counted(workouts, "workout", "workouts"));
    if (kilometres > 0) parts.append(QStringLiteral("%1 km").arg(kilometres, 0, 'f', 2));
    if (stepReadings > 0) parts.append(counted(stepReadings, "step reading", "step readings"));
    if (heartRateReadings > 0) parts.append(counted(heartRateReadings, "heart-rate reading", "heart-rate readings"));
    if (restingHeartRateReadings > 0)
        parts.append(counted(restingHeartRateReadings, "resting heart-rate reading", "resting heart-rate readings"));
    text += parts.isEmpty() ? QStringLiteral("nothing to import") : parts.join(QStringLiteral(", "));
    return notes.isEmpty() ? text : text + QStringLiteral(". ") + notes;
}

QString importOrigin(const QString& path) { return QStringLiteral("import:") + QFileInfo(path).absoluteFilePath(); }

// Unpacks one gzip stream in pieces of up to 64 KiB. It succeeds only when zlib reaches the
// stream's end, and no more than `limit` bytes are ever held in the result.
Result<QByteArray> inflateGzip(const QByteArray& bytes, qint64 limit) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
    // format.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return failure(QStringLiteral("The compressed file is damaged."));
    // zlib's input pointer isn't const in its default build, but inflate only reads through it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    QByteArray out;
    char chunk[64 * 1024];
    int code = Z_OK;
    do {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        code = inflate(&stream, Z_NO_FLUSH);
        if (code != Z_OK && code != Z_STREAM_END) break;
        const qint64 produced = qint64(sizeof chunk - stream.avail_out);
        // Tested before the append, so the output can't pass the limit even for a moment. This
        // return leaves the loop and so has to free zlib's state itself.
        if (out.size() + produced > limit) {
            inflateEnd(&stream);
            return failure(QStringLiteral("The file is larger than %1 MiB once unpacked.").arg(megabytesText(limit)));
        }
        out.append(chunk, produced);
        // A stream that needs input it doesn't have is cut short.
        if (code == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            // A full output chunk may mean more is waiting inside zlib, so only a chunk with room
            // left counts as cut short. The code set here makes the test after the loop report
            // damage.
            code = Z_BUF_ERROR;
            break;
        }
    } while (code != Z_STREAM_END);
    inflateEnd(&stream);
    if (code != Z_STREAM_END) return failure(QStringLiteral("The compressed file is damaged."));
    return out;
}

Importer::Importer(HealthStore& store) : store_(store) {}

// Path and options are taken by value because the coroutine outlives the call that starts it. The
// store is held by reference and must outlive the task.
QCoro::Task<ImportReport> Importer::importFile(QString path, ImportOptions options) {
    const HealthStore* store = &store_;
    QFuture<PreparedImport> future =
        QtConcurrent::run(&importPool(), [store, path, options] { return prepare(*store, path, options); });
    PreparedImport prepared = co_await future;
    // A refused, unchanged or activity-less file has nothing to write, so its report is the
    // answer.
    if (!prepared.batch && !prepared.isExport) co_return prepared.report;
    // The file's record goes into the same save call as its samples.
    QCoro::Task<Result<SaveCounts>> saving = prepared.isExport ? store_.save(std::move(prepared.windows), prepared.file)
                                                               : store_.save(std::move(*prepared.batch), prepared.file);
    const Result<SaveCounts> saved = co_await saving;
    if (!saved) {
        // A new report rather than the prepared one, whose counts would tell of readings that were
        // not saved.
        ImportReport failed;
        failed.name = prepared.report.name;
        failed.path = prepared.report.path;
        failed.problem = saved.error().message;
        co_return failed;
    }
    co_return prepared.report;
}

// One file is finished before the next begins, so the hash lookup for a later file can find the
// record of an earlier one in the same list. A file that fails doesn't stop the rest, and the
// reports keep the order of the paths.
QCoro::Task<QList<ImportReport>> Importer::importFiles(QStringList paths, ImportOptions options) {
    QList<ImportReport> reports;
    for (const QString& path : paths) {
        ImportReport report = co_await importFile(path, options);
        reports.append(std::move(report));
    }
    co_return reports;
}

}  // namespace healthstore
