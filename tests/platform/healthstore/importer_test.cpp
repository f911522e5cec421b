// Files brought into a real store: kinds by content, gzip, limits, one origin per file, re-import
// and the same bytes under another path.
#include "health_store_fixture.h"

#include "gadgetbridge_fixture.h"
#include "platform/healthstore/import/importer.h"

#include <QFile>
#include <QFileInfo>
#include <zlib.h>

namespace healthstore {
namespace {

using HealthImporter = HealthStoreTest;

// EXPECT rather than ASSERT, because the ASSERT macros return without a value and can't be used in
// a function that returns one. A fixture that won't open is therefore reported by name, and the
// caller goes on with no bytes.
QByteArray fixtureBytes(const char* name) {
    QFile file(fixturePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// A failed read marks the test as failed and gives an empty list. Tests that index into the result
// assert its size first, so that they stop there instead of reading past the end.
QList<Workout> allWorkouts(HealthStore& store) {
    const Result<QList<Workout>> workouts = runTask(store.workouts(WorkoutQuery{}, CancellationToken()));
    EXPECT_TRUE(workouts.has_value());
    return workouts.value_or(QList<Workout>());
}

class ImporterFiles : public HealthImporter {
protected:
    // WriteOnly truncates, so writing to a name already used replaces the whole content, which the
    // re-import test relies on. The file is closed when `file` goes out of scope, so the bytes are
    // on disk before an importer opens the returned path.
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
    // The origin is derived from the path, which ties the workout to its file and lets a later
    // import of that path find what to replace.
    EXPECT_EQ(allWorkouts(*store).at(0).origin, importOrigin(run));

    report = runTask(importer.importFile(run));
    EXPECT_FALSE(report.wroteAnything());
    EXPECT_EQ(report.line(), QStringLiteral("run.gpx: unchanged since it was imported"));

    // The path is new but the bytes are not: the report names the file that brought them first,
    // and the store still holds one workout.
    const QString copy = write(QStringLiteral("copy.gpx"), fixtureBytes("run.gpx"));
    EXPECT_EQ(runTask(importer.importFile(copy)).line(), QStringLiteral("copy.gpx: already imported as run.gpx"));
    EXPECT_EQ(allWorkouts(*store).size(), 1);

    // New content at the same path replaces what the file wrote.
    write(QStringLiteral("run.gpx"), fixtureBytes("walk10.gpx"));
    report = runTask(importer.importFile(run));
    EXPECT_EQ(report.line(), QStringLiteral("run.gpx: 1 workout"));
    const QList<Workout> workouts = allWorkouts(*store);
    ASSERT_EQ(workouts.size(), 1);
    // No activity was passed and the file names none, so importFile records `other`. The
    // importFiles test further down shows the different outcome when the options hold no activity.
    EXPECT_EQ(workouts.at(0).activityType, Workout::other);
}

// The TCX bytes sit under an .xml name and the GPX is gzipped, so neither file could be read by
// trusting a plain .gpx or .tcx ending. Reports come back in the order of the paths given.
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
    // The walking option went to both files, yet the ride keeps 13 from its own content: the
    // option only fills in for a file that names no activity. A set is compared because the order
    // of the stored workouts doesn't matter here.
    EXPECT_EQ(activities, (QSet<qint64>{Workout::walking, 13}));
}

TEST_F(ImporterFiles, RefusesWithOneSentenceAndWritesNothing) {
    const auto store = openStore();
    Importer importer(*store);
    const QByteArray gz = fixtureBytes("walk10.gpx.gz");
    const QString oversize = write(QStringLiteral("huge.gpx"), QByteArray());
    // One byte past the limit is the smallest size that has to be refused.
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
    // All the cases share one store, so a workout left behind by any refused file would show up
    // here.
    EXPECT_TRUE(allWorkouts(*store).isEmpty());
}

QList<QuantitySample> allSamples(HealthStore& store, const QString& type) {
    const auto samples = runTask(store.quantitySamples(SampleQuery{type, {}, {}, {}, {}}, CancellationToken()));
    EXPECT_TRUE(samples.has_value());
    return samples.value_or(QList<QuantitySample>());
}

// The sum tells replaced rows from added ones: if the first export's rows were stored twice, 180
// would become 360.
double total(const QList<QuantitySample>& samples) {
    double sum = 0;
    for (const QuantitySample& sample : samples) sum += sample.value;
    return sum;
}

// Sets a file's modification time `seconds` after t0, so that it counts as changed.
void touch(const QString& path, qint64 seconds) {
    // Qt sets file times only on an open file. ReadWrite keeps the content, where WriteOnly would
    // empty the database.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(t0 + seconds), QFileDevice::FileModificationTime));
}

TEST_F(ImporterFiles, ImportsTheCompanionExportAndNeverLetsAnOlderOneRemoveNewerRows) {
    const auto store = openStore();
    Importer importer(*store);
    const QString path = dir_.filePath(QStringLiteral("Gadgetbridge.db"));
    build(path, exportSql);
    const QString older = dir_.filePath(QStringLiteral("older.bytes"));
    // The copy is taken before a row is added to the export below, so it stays the older state to
    // go back to.
    ASSERT_TRUE(QFile::copy(path, older));
    touch(path, 1);
    ImportReport report = runTask(importer.importFile(path));
    EXPECT_EQ(report.line(), QStringLiteral("Gadgetbridge.db: 4 step readings, 1 heart-rate reading, 1 resting heart-rate"
                                            " reading. Sleep isn't read from this file."));
    EXPECT_EQ(total(allSamples(*store, stepType)), 180);
    EXPECT_EQ(runTask(importer.importFile(path)).line(), QStringLiteral("Gadgetbridge.db: unchanged since it was imported"));

    // A later export of the same file adds an hour; its rows from a day before replace the old.
    build(path, "INSERT INTO MI_BAND_ACTIVITY_SAMPLE VALUES (1772355600, 1, 1, 10, 1000, 1, 90);");
    // The explicit times 1, 2 and 3 keep the versions apart even when the test writes them within
    // the same second.
    touch(path, 2);
    report = runTask(importer.importFile(path));
    EXPECT_EQ(report.stepReadings, 5);
    // The report counts all 5 readings of the file, but the store gains only the new 1000 steps:
    // 180 + 1000 = 1180. Had the first four been added again, the total would be 1360.
    EXPECT_EQ(total(allSamples(*store, stepType)), 1180);
    EXPECT_EQ(allSamples(*store, heartRateType).size(), 2);

    // The older export again: its rows are the same, the newer hour stays.
    QFile::remove(path);
    // QFile::copy doesn't overwrite an existing file, so the newer export has to be removed first.
    ASSERT_TRUE(QFile::copy(older, path));
    touch(path, 3);
    report = runTask(importer.importFile(path));
    EXPECT_TRUE(report.wroteAnything()) << report.line().toStdString();
    // The older export was read and written, yet the 1000 steps it lacks are still there: a row's
    // absence from a file doesn't delete it from the store.
    EXPECT_EQ(total(allSamples(*store, stepType)), 1180);
    EXPECT_EQ(allSamples(*store, heartRateType).size(), 2);
}

TEST_F(ImporterFiles, AsksForTheActivityOnlyWhenAFileNamesNone) {
    const auto store = openStore();
    Importer importer(*store);
    // With no activity in the options, walk10.gpx is held back and writes nothing, while run.gpx
    // in the same call is imported. One file waiting for an answer doesn't stop the others.
    const QList<ImportReport> reports =
        runTask(importer.importFiles({fixturePath("walk10.gpx"), fixturePath("run.gpx")}, ImportOptions{std::nullopt}));
    ASSERT_EQ(reports.size(), 2);
    EXPECT_TRUE(reports.at(0).needsActivity);
    EXPECT_FALSE(reports.at(0).wroteAnything());
    EXPECT_FALSE(reports.at(1).needsActivity);
    EXPECT_EQ(allWorkouts(*store).size(), 1);
}

TEST_F(ImporterFiles, RefusesAGzipThatInflatesBeyondTheLimit) {
    const auto store = openStore();
    Importer importer(*store);
    // 257 MiB of zeros packs into a few hundred kilobytes.
    QByteArray packed;
    {
        z_stream stream{};
        // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its
        // own format.
        ASSERT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
        const QByteArray zeros(1024 * 1024, '\0');
        char out[64 * 1024];
        // The bound is inclusive: 0 to 256 makes 257 chunks of 1 MiB, one more than the limit
        // allows.
        for (int mebibyte = 0; mebibyte <= 256; ++mebibyte) {
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
            stream.avail_in = uInt(zeros.size());
            // Only the last chunk finishes the stream. An earlier Z_FINISH would end the gzip data
            // before the limit is passed.
            const int flush = mebibyte == 256 ? Z_FINISH : Z_NO_FLUSH;
            // A full output buffer means deflate may hold more, so it is called again until it
            // leaves room. Only then is the chunk used up and the next one can be set.
            do {
                stream.next_out = reinterpret_cast<Bytef*>(out);
                stream.avail_out = sizeof out;
                deflate(&stream, flush);
                packed.append(out, qsizetype(sizeof out - stream.avail_out));
            } while (stream.avail_out == 0);
        }
        deflateEnd(&stream);
    }
    const QString bomb = write(QStringLiteral("bomb.gpx.gz"), packed);
    // The packed file is far below the file size limit, so only the count of inflated bytes can
    // refuse it.
    EXPECT_EQ(runTask(importer.importFile(bomb)).line(), QStringLiteral("bomb.gpx.gz: The file is larger than 256 MiB once unpacked."));
}

TEST(HealthGzip, StopsInflatingAtTheLimit) {
    QFile file(fixturePath("walk10.gpx.gz"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray gz = file.readAll();
    const Result<QByteArray> whole = inflateGzip(gz, 4096);
    ASSERT_TRUE(whole.has_value());
    EXPECT_TRUE(whole->startsWith("<?xml"));
    // A limit one byte short of the real size tests the exact boundary.
    const Result<QByteArray> cut = inflateGzip(gz, whole->size() - 1);
    ASSERT_FALSE(cut.has_value());
    // The message gives the limit in whole MiB, and a limit below 4096 bytes rounds down to 0.
    EXPECT_EQ(cut.error().message, QStringLiteral("The file is larger than 0 MiB once unpacked."));
}

}  // namespace
}  // namespace healthstore
