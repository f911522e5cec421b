// The one entry that brings files into the health store: each file's kind from its content
// (".gz" inflated first), read off the calling thread, and written as one origin in one
// transaction. Each file answers a report: what it wrote, or one sentence why not.
#pragma once

#include "platform/foundation/result.h"
#include "platform/healthstore/model/workout.h"

#include <QCoroTask>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace healthstore {

class HealthStore;

struct ImportOptions {
    // For a workout whose file names none. Without one such a file is not written and its
    // report says so (`needsActivity`), so that the activity can be asked once.
    std::optional<qint64> defaultActivity = Workout::other;
};

struct ImportReport {
    QString name;  // the file's name
    QString path;  // its absolute path
    std::optional<QString> problem;  // why nothing was written
    qsizetype workouts = 0;
    double kilometres = 0;  // the workouts' distances
    qsizetype stepReadings = 0;
    qsizetype heartRateReadings = 0;
    qsizetype restingHeartRateReadings = 0;
    bool unchanged = false;      // the same file with the same content: nothing read
    bool needsActivity = false;  // a workout names no activity and none was given: nothing written
    QString notes;               // a sentence about what the file holds and is not read

    bool wroteAnything() const { return !problem && !unchanged && !needsActivity; }
    // "run.gpx: 1 workout, 5.23 km, 312 heart-rate readings"
    QString line() const;
};

// The largest workout file, and the most a ".gz" may inflate to.
inline constexpr qint64 workoutFileLimit = qint64(256) * 1024 * 1024;

class Importer {
public:
    explicit Importer(HealthStore& store);

    QCoro::Task<QList<ImportReport>> importFiles(QStringList paths, ImportOptions options = {});
    QCoro::Task<ImportReport> importFile(QString path, ImportOptions options = {});

private:
    HealthStore& store_;
};

// The origin a file's rows are tagged with: "import:" and its absolute path.
QString importOrigin(const QString& path);

// The bytes of a gzip stream inflated; fails when the stream is broken or inflates beyond
// `limit` bytes (inflating stops there).
Result<QByteArray> inflateGzip(const QByteArray& bytes, qint64 limit);

}  // namespace healthstore
