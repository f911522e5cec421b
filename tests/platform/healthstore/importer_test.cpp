// Files brought into a real store: kinds by content, gzip, limits, one origin per file, re-import
// and the same bytes under another path.
#include "health_store_fixture.h"

#include "platform/healthstore/import/importer.h"

#include <QFile>

namespace healthstore {
namespace {

using HealthImporter = HealthStoreTest;

QString fixturePath(const char* name) { return QStringLiteral(HEALTHSTORE_FIXTURES "/") + QLatin1String(name); }

QByteArray fixtureBytes(const char* name) {
    QFile file(fixturePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

QList<Workout> allWorkouts(HealthStore& store) {
    const Result<QList<Workout>> workouts = runTask(store.workouts(WorkoutQuery{}, CancellationToken()));
    EXPECT_TRUE(workouts.has_value());
    return workouts.value_or(QList<Workout>());
}

class ImporterFiles : public HealthImporter {
protected:
    QString write(const QString& name, const QByteArray& bytes) const {
        QFile file(dir_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
};

TEST_F(ImporterFiles, ImportsOnceAndRecognisesTheSameBytesElsewhere) {
    const auto store = openStore();
    Importer importer(*store);
    const QString run = write(QStringLiteral("run.gpx"), fixtureBytes("run.gpx"));
    ImportReport report = runTask(importer.importFile(run));
    EXPECT_EQ(report.line(), QStringLiteral("run.gpx: 1 workout, 0.04 km, 4 heart-rate readings"));
    ASSERT_EQ(allWorkouts(*store).size(), 1);
    EXPECT_EQ(allWorkouts(*store).at(0).origin, importOrigin(run));

    report = runTask(importer.importFile(run));
    EXPECT_FALSE(report.wroteAnything());
    EXPECT_EQ(report.line(), QStringLiteral("run.gpx: unchanged since it was imported"));

    const QString copy = write(QStringLiteral("copy.gpx"), fixtureBytes("run.gpx"));
    EXPECT_EQ(runTask(importer.importFile(copy)).line(), QStringLiteral("copy.gpx: already imported as run.gpx"));
    EXPECT_EQ(allWorkouts(*store).size(), 1);

    // New content at the same path replaces what the file wrote.
    write(QStringLiteral("run.gpx"), fixtureBytes("walk10.gpx"));
    report = runTask(importer.importFile(run));
    EXPECT_EQ(report.line(), QStringLiteral("run.gpx: 1 workout"));
    const QList<Workout> workouts = allWorkouts(*store);
    ASSERT_EQ(workouts.size(), 1);
    EXPECT_EQ(workouts.at(0).activityType, Workout::other);
}

TEST_F(ImporterFiles, InflatesGzipAndTakesTheKindFromTheContent) {
    const auto store = openStore();
    Importer importer(*store);
    const QString misnamed = write(QStringLiteral("ride.xml"), fixtureBytes("ride.tcx"));
    const QList<ImportReport> reports =
        runTask(importer.importFiles({fixturePath("walk10.gpx.gz"), misnamed}, ImportOptions{Workout::walking}));
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports.at(0).line(), QStringLiteral("walk10.gpx.gz: 1 workout, 0.22 km"));
    EXPECT_EQ(reports.at(1).line(), QStringLiteral("ride.xml: 1 workout, 6.00 km, 3 heart-rate readings"));
    QSet<qint64> activities;
    for (const Workout& workout : allWorkouts(*store)) activities.insert(workout.activityType);
    EXPECT_EQ(activities, (QSet<qint64>{Workout::walking, 13}));
}

TEST_F(ImporterFiles, RefusesWithOneSentenceAndWritesNothing) {
    const auto store = openStore();
    Importer importer(*store);
    const QByteArray gz = fixtureBytes("walk10.gpx.gz");
    const QString oversize = write(QStringLiteral("huge.gpx"), QByteArray());
    ASSERT_TRUE(QFile::resize(oversize, workoutFileLimit + 1));  // sparse
    struct Case {
        QString path;
        const char* line;
    };
    for (const Case& c : {
             Case{write(QStringLiteral("notes.txt"), "just text"),
                  "notes.txt: Only GPX and TCX workout files and Gadgetbridge database exports can be imported."},
             Case{write(QStringLiteral("boom.gpx"), "<!DOCTYPE gpx [<!ENTITY e \"x\">]><gpx>&e;</gpx>"),
                  "boom.gpx: The file isn't a GPX or TCX file."},
             Case{write(QStringLiteral("broken.gpx"), "<gpx>\n<trk>\n</gpx>"), "broken.gpx: The file isn't readable as GPX (line 3)."},
             Case{write(QStringLiteral("cut.gpx.gz"), gz.left(gz.size() / 2)), "cut.gpx.gz: The compressed file is damaged."},
             Case{oversize, "huge.gpx: The file is larger than 256 MiB."},
             Case{dir_.filePath(QStringLiteral("missing.gpx")), "missing.gpx: The file can't be read."},
         }) {
        const ImportReport report = runTask(importer.importFile(c.path));
        EXPECT_EQ(report.line(), QString::fromUtf8(c.line));
        EXPECT_FALSE(report.wroteAnything());
    }
    EXPECT_TRUE(allWorkouts(*store).isEmpty());
}

TEST(HealthGzip, StopsInflatingAtTheLimit) {
    QFile file(fixturePath("walk10.gpx.gz"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray gz = file.readAll();
    const Result<QByteArray> whole = inflateGzip(gz, 4096);
    ASSERT_TRUE(whole.has_value());
    EXPECT_TRUE(whole->startsWith("<?xml"));
    const Result<QByteArray> cut = inflateGzip(gz, whole->size() - 1);
    ASSERT_FALSE(cut.has_value());
    EXPECT_EQ(cut.error().message, QStringLiteral("The file is larger than 0 MiB once unpacked."));
}

}  // namespace
}  // namespace healthstore
