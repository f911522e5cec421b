#include "platform/healthstore/import/importer.h"

#include "platform/foundation/hashes.h"
#include "platform/foundation/worker_pool.h"
#include "platform/healthstore/database/health_store.h"
#include "platform/healthstore/import/workout_files.h"
#include "platform/healthstore/model/unit.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QtConcurrent/QtConcurrentRun>
#include <zlib.h>

namespace healthstore {

// What the worker found: a batch to write with the file to remember, or a finished report.
struct PreparedImport {
    ImportReport report;
    std::optional<Batch> batch;
    ImportedFile file;
};

namespace {

QThreadPool& importPool() {
    static QThreadPool* pool = makeWorkerPool(1);
    return *pool;
}

QString megabytesText(qint64 limit) { return QString::number(limit / (1024 * 1024)); }

enum class Root { gpx, tcx, doctype, other };

// The document's root element, or a DOCTYPE before it.
Root rootOf(const QByteArray& bytes) {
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

bool isGzip(const QByteArray& bytes) { return bytes.startsWith("\x1f\x8b"); }

PreparedImport prepare(const HealthStore& store, const QString& path, const ImportOptions& options) {
    const QFileInfo info(path);
    PreparedImport prepared;
    prepared.report.name = info.fileName();
    const auto refuse = [&prepared](const QString& sentence) {
        prepared.report.problem = sentence;
        return prepared;
    };
    QFile file(info.absoluteFilePath());
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) return refuse(QStringLiteral("The file can't be read."));
    if (file.size() > workoutFileLimit)
        return refuse(QStringLiteral("The file is larger than %1 MiB.").arg(megabytesText(workoutFileLimit)));
    const QByteArray raw = file.read(workoutFileLimit + 1);
    if (raw.size() > workoutFileLimit)
        return refuse(QStringLiteral("The file is larger than %1 MiB.").arg(megabytesText(workoutFileLimit)));

    QByteArray bytes = raw;
    if (isGzip(raw)) {
        Result<QByteArray> inflated = inflateGzip(raw, workoutFileLimit);
        if (!inflated) return refuse(inflated.error().message);
        bytes = std::move(*inflated);
    }
    const Root root = rootOf(bytes);
    if (root == Root::doctype) return refuse(QStringLiteral("The file isn't a GPX or TCX file."));
    if (root == Root::other)
        return refuse(QStringLiteral("Only GPX and TCX workout files and Gadgetbridge database exports can be imported."));

    prepared.file = ImportedFile{importOrigin(path), prepared.report.name, sha256Hex(raw), raw.size(),
                                 double(info.lastModified().toMSecsSinceEpoch()) / 1000.0, QString()};
    const Result<std::optional<ImportedFile>> before = store.importedFile(prepared.file.origin);
    if (!before) return refuse(before.error().message);
    if (*before && (*before)->sha256 == prepared.file.sha256) {
        prepared.report.unchanged = true;
        return prepared;
    }
    const Result<std::optional<ImportedFile>> twin = store.importedFileWithHash(prepared.file.sha256);
    if (!twin) return refuse(twin.error().message);
    if (*twin && (*twin)->origin != prepared.file.origin)
        return refuse(QStringLiteral("already imported as %1").arg((*twin)->name));

    Result<Batch> batch = root == Root::gpx ? readGpx(bytes, options.defaultActivity) : readTcx(bytes, options.defaultActivity);
    if (!batch) return refuse(batch.error().message);
    prepared.report.workouts = batch->workouts.size();
    const Unit kilometre = *Unit::fromString(QStringLiteral("km"));
    for (const Workout& workout : batch->workouts)
        if (const std::optional<QString> type = distanceTypeOf(workout.activityType))
            prepared.report.kilometres += workout.sum(*type, kilometre).value_or(0);
    for (const QuantitySample& sample : batch->quantitySamples)
        if (sample.type == u"HKQuantityTypeIdentifierHeartRate") ++prepared.report.heartRateReadings;
    prepared.batch = std::move(*batch);
    return prepared;
}

QString counted(qsizetype count, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

}  // namespace

QString ImportReport::line() const {
    QString text = name + QStringLiteral(": ");
    if (problem) return text + *problem;
    if (unchanged) return text + QStringLiteral("unchanged since it was imported");
    QStringList parts;
    if (workouts > 0) parts.append(counted(workouts, "workout", "workouts"));
    if (kilometres > 0) parts.append(QStringLiteral("%1 km").arg(kilometres, 0, 'f', 2));
    if (heartRateReadings > 0) parts.append(counted(heartRateReadings, "heart-rate reading", "heart-rate readings"));
    return text + (parts.isEmpty() ? QStringLiteral("nothing to import") : parts.join(QStringLiteral(", ")));
}

QString importOrigin(const QString& path) { return QStringLiteral("import:") + QFileInfo(path).absoluteFilePath(); }

Result<QByteArray> inflateGzip(const QByteArray& bytes, qint64 limit) {
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return failure(QStringLiteral("The compressed file is damaged."));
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
        if (out.size() + produced > limit) {
            inflateEnd(&stream);
            return failure(QStringLiteral("The file is larger than %1 MiB once unpacked.").arg(megabytesText(limit)));
        }
        out.append(chunk, produced);
        // A stream that needs input it doesn't have is cut short.
        if (code == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            code = Z_BUF_ERROR;
            break;
        }
    } while (code != Z_STREAM_END);
    inflateEnd(&stream);
    if (code != Z_STREAM_END) return failure(QStringLiteral("The compressed file is damaged."));
    return out;
}

Importer::Importer(HealthStore& store) : store_(store) {}

QCoro::Task<ImportReport> Importer::importFile(QString path, ImportOptions options) {
    const HealthStore* store = &store_;
    QFuture<PreparedImport> future =
        QtConcurrent::run(&importPool(), [store, path, options] { return prepare(*store, path, options); });
    PreparedImport prepared = co_await future;
    if (!prepared.batch) co_return prepared.report;
    const Result<SaveCounts> saved = co_await store_.save(std::move(*prepared.batch), prepared.file);
    if (!saved) {
        prepared.report.problem = saved.error().message;
        prepared.report.workouts = 0;
        prepared.report.heartRateReadings = 0;
        prepared.report.kilometres = 0;
    }
    co_return prepared.report;
}

QCoro::Task<QList<ImportReport>> Importer::importFiles(QStringList paths, ImportOptions options) {
    QList<ImportReport> reports;
    for (const QString& path : paths) {
        ImportReport report = co_await importFile(path, options);
        reports.append(std::move(report));
    }
    co_return reports;
}

}  // namespace healthstore
