// `widget-data health seed`: what it writes and prints, seeding again, and the program writing
// from a second process while this one reads; `health check` over a sample manifest.
#include "widget/data/tool/health_command.h"
#include "platform/defaults/access_grants.h"
#include "platform/healthstore/database/health_store.h"
#include "platform/healthstore/import/linked_imports.h"
#include "platform/foundation/shared_container.h"

#include "tests/platform/healthstore/read_back.h"

#include "tests/support/event_wait.h"
#include "tests/support/run_task.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace healthstore {
namespace {

// Used both to query the stores and to write the generated fixtures, so the samples that are
// counted are the ones that were seeded.
const QString stepType = QStringLiteral("HKQuantityTypeIdentifierStepCount");

// A store over the file that may read every type, its grants in memory.
std::unique_ptr<HealthStore> readingStore(const QString& path) {
    auto store = std::make_unique<HealthStore>(path);
    store->setAuthorizationStatusForRun(HealthAccess::authorized);
    return store;
}

// Counts what the store returns for the step type. A failed read is recorded with the store's
// message and gives -1, which can't be mistaken for the 0 of an empty store.
qsizetype stepSampleCount(HealthStore& store) {
    // Only the type is set; the other parts of the query stay empty, so the samples aren't
    // narrowed further.
    const auto samples = runTask(store.quantitySamples(SampleQuery{stepType, {}, {}, {}, {}}, CancellationToken()));
    EXPECT_TRUE(samples.has_value()) << (samples ? "" : samples.error().message.toStdString());
    return samples ? samples->size() : -1;
}

struct CommandRun {
    int code = 0;
    QString out, err;
};

// Runs the command in this process against a store the caller already holds, with fresh output
// strings each time. The tests that need a second process start the program instead.
CommandRun seed(HealthStore& store, const QString& fixture) {
    CommandRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.code = runHealthCommand({QStringLiteral("health"), QStringLiteral("seed"), fixture}, store, out, err);
    return run;
}

// The check takes no store, only a manifest and options, so the full argument list comes from the
// caller.
CommandRun runCheck(const QStringList& arguments) {
    CommandRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.code = runHealthCheck(arguments, out, err);
    return run;
}

TEST(HealthCheckCommand, PrintsTheSampleManifestsOptionsProblemsAndRanges) {
    const QString manifest = QStringLiteral(HEALTH_FIXTURES "/health_check_manifest.json");
    // Sunday 29 March 2026, the day the clocks go forward in Berlin.
    const CommandRun run = runCheck({"health", "check", manifest, "--now", "2026-03-29T15:30:00+02:00", "--tz",
                                   "Europe/Berlin", "--locale", "en-US"});
    // The time, time zone and locale are all given on the command line, so the output doesn't
    // depend on the machine the test runs on and can be compared with a stored text.
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty());
    QFile expected(QStringLiteral(HEALTH_FIXTURES "/health_check.txt"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(run.out, QString::fromUtf8(expected.readAll()));
}

TEST(HealthCheckCommand, RefusesWhatItCannotRead) {
    const QString manifest = QStringLiteral(HEALTH_FIXTURES "/health_check_manifest.json");
    // Code 2 stands for a command line that can't be used, code 1 for a manifest that can't be
    // read. The last two rows are a file that doesn't exist and one that exists but holds the
    // check's expected output instead of a manifest.
    const struct {
        QStringList arguments;
        int code;
        const char* err;
    } cases[] = {
        {{"health", "check"}, 2, "usage: widget-data health check MANIFEST"},
        {{"health", "check", manifest, "--now"}, 2, "usage: widget-data health check MANIFEST"},
        {{"health", "check", manifest, "--now", "soon"}, 2, "--now: not an ISO 8601 date and time: soon"},
        {{"health", "check", manifest, "--tz", "Mars/Olympus"}, 2, "--tz: unknown time zone: Mars/Olympus"},
        {{"health", "check", manifest, "--first-weekday", "2"}, 2, "Unknown option: --first-weekday"},
        {{"health", "check", QStringLiteral(HEALTH_FIXTURES "/missing.json")}, 1, ""},
        {{"health", "check", QStringLiteral(HEALTH_FIXTURES "/health_check.txt")}, 1, ""},
    };
    for (const auto& c : cases) {
        const CommandRun run = runCheck(c.arguments);
        EXPECT_EQ(run.code, c.code) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        // An empty `err` in the table matches every text here, so for the two rows with code 1
        // only the next check, that something was printed, has an effect.
        EXPECT_TRUE(run.err.startsWith(QLatin1String(c.err))) << run.err.toStdString();
        EXPECT_FALSE(run.err.isEmpty());
    }
}

TEST(HealthSeedCommand, PrintsItsCountsAndSeedingAgainLeavesTheSameCounts) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("health.sqlite"));
    HealthStore store(path);
    // Both rounds use the same store and fixture and must print the same line, so the counts tell
    // what the fixture holds and not what is new in the store.
    for (int round = 0; round < 2; ++round) {
        const CommandRun run = seed(store, QStringLiteral(HEALTH_FIXTURES "/health_seed.json"));
        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, QStringLiteral("Wrote 5 quantity samples, 2 category samples and 1 preferred unit to %1.\n").arg(path));
    }
    // Opens the file a second time, so the counts below come from what was written to it and not
    // from anything the seeding store keeps in memory.
    const auto reader = readingStore(path);
    // Two step samples after two rounds: had the second seeding added to the first, there would be
    // four.
    EXPECT_EQ(stepSampleCount(*reader), 2);
    const auto distance = runTask(reader->statistics(
        StatisticsQuery{QStringLiteral("HKQuantityTypeIdentifierDistanceWalkingRunning"), {}, StatisticsOption::cumulativeSum,
                        Unit::fromString(QStringLiteral("mi"))},
        CancellationToken()));
    // There are two layers to check before the sum can be reached: the read itself succeeded, and
    // it found statistics to return. The sum is in miles because the query asks for that unit.
    ASSERT_TRUE(distance.has_value() && distance->has_value());
    EXPECT_DOUBLE_EQ(*(*distance)->sum, 1.5);
}

TEST(HealthSeedCommand, RefusesABadFixtureWithItsKeyPathAndWritesNothing) {
    QTemporaryDir dir;
    const QString fixture = dir.filePath(QStringLiteral("bad.json"));
    QFile file(fixture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Everything in this sample is well formed except the unit: steps are a count, so "kg" can't
    // fit. The error has to point at the exact place, the unit of the first entry, as
    // `quantitySamples[0].unit`.
    file.write(R"({"quantitySamples": [{"type": "HKQuantityTypeIdentifierStepCount", "start": "2026-05-04T08:00:00Z",
      "end": "2026-05-04T08:30:00Z", "value": 1, "unit": "kg", "source": "Phone"}]})");
    // Closing writes out what is still buffered; the command opens the file by its path and would
    // otherwise find it empty or cut short.
    file.close();
    HealthStore store(dir.filePath(QStringLiteral("health.sqlite")));
    const CommandRun run = seed(store, fixture);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, fixture + QStringLiteral(": quantitySamples[0].unit: The unit “kg” doesn't fit "
                                                "HKQuantityTypeIdentifierStepCount.\n"));
    // The refusal must come before anything is committed, so a second store over the same file
    // finds no steps.
    EXPECT_EQ(stepSampleCount(*readingStore(store.path())), 0);
}

// A fixture of `count` one-minute step samples.
void writeStepFixture(const QString& path, int count) {
    QJsonArray samples;
    for (int minute = 0; minute < count; ++minute) {
        const QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).addSecs(minute * 60);
        samples.append(QJsonObject{{"type", stepType},
                                   {"start", start.toString(Qt::ISODate)},
                                   {"end", start.addSecs(60).toString(Qt::ISODate)},
                                   {"value", 10},
                                   {"unit", "count"},
                                   {"source", "Phone"}});
    }
    QFile file(path);
    // Opening for writing empties the file first, so a second call with the same path replaces the
    // fixture. The assert is also why this helper returns nothing: it can only be used in a
    // function that returns void.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"quantitySamples", samples}}).toJson(QJsonDocument::Compact));
}

TEST(HealthSeedCommand, ASecondProcessWritesWhileThisOneReads) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("HealthStore/health.sqlite"));
    const QString fixture = dir.filePath(QStringLiteral("steps.json"));
    writeStepFixture(fixture, 2000);
    const auto reader = readingStore(path);
    // The old batch is seeded through the reader itself, so that the file holds 2000 samples
    // before the other process starts. The same fixture path is then rewritten with 30000, and the
    // program's seeding has to replace the first batch, not add to it.
    ASSERT_EQ(seed(*reader, fixture).code, 0);
    writeStepFixture(fixture, 30000);

    QProcess program;
    // The program's error output goes to the test's own, where a failure can be read, while its
    // standard output stays captured for the check at the end.
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Connected before the start, so the end of the program can't be missed however soon it comes.
    // The loop below runs until this spy has recorded it.
    QSignalSpy finished(&program, &QProcess::finished);
    program.start(QStringLiteral(WIDGET_DATA_PROGRAM),
                  {QStringLiteral("health"), QStringLiteral("seed"), fixture, QStringLiteral("--health"), path});
    ASSERT_TRUE(program.waitForStarted(kEventWaitMs));
    // Every read while the other process writes sees the whole old batch or the whole new one.
    int reads = 0;
    while (finished.isEmpty()) {
        const qsizetype count = stepSampleCount(*reader);
        EXPECT_TRUE(count == 2000 || count == 30000) << count;
        ++reads;
        // Lets Qt notice that the process has ended and emit `finished`, which the loop's
        // condition waits for.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // If the program had ended before the first read, the loop would have shown nothing about
    // reading during a write.
    EXPECT_GT(reads, 0);
    // 30000 and not 32000: the first batch is gone.
    EXPECT_EQ(stepSampleCount(*reader), 30000);
    EXPECT_TRUE(program.readAllStandardOutput().startsWith("Wrote 30000 quantity samples, 0 category samples"));
}

TEST(HealthSeedCommand, TheProgramWritesTheWholeWeekAndAWatchingStoreHearsOfIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("health.sqlite"));
    const QString fixture = QStringLiteral(HEALTHSTORE_FIXTURES "/week.json");
    // The store is opened and its spy attached before the program starts, so the change made by
    // the other process arrives at a store that was already listening.
    const auto watching = readingStore(path);
    QSignalSpy notices(watching.get(), &HealthStore::changed);

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(WIDGET_DATA_PROGRAM),
                  {QStringLiteral("health"), QStringLiteral("seed"), fixture, QStringLiteral("--health"), path});
    // This blocks until the program has ended, and its exit code can be read straight after.
    ASSERT_TRUE(program.waitForFinished(kEventWaitMs));
    EXPECT_EQ(program.exitCode(), 0);
    // The commit is announced after the program's end.
    ASSERT_TRUE(notices.wait(kEventWaitMs));
    EXPECT_TRUE(program.readAllStandardOutput().endsWith(
        "With them 7 workouts, 1 route, 7 activity summaries and 6 characteristics.\n"));
    // The first argument of the first notice is the set of changed types. Every type checked below
    // must be in that one notice, so a week announced in several parts would fail here.
    const QSet<QString> types = notices.at(0).at(0).value<QSet<QString>>();
    for (const char* type : {ObjectType::workoutIdentifier, ObjectType::workoutRouteIdentifier, ObjectType::activitySummaryIdentifier,
                             characteristic::dateOfBirth, "HKQuantityTypeIdentifierStepCount"})
        EXPECT_TRUE(types.contains(QLatin1String(type))) << type;

    // The fixture is parsed here once more to work out what the store should hold. The expected
    // records are built with "seed:" and the fixture's path, so the path must be spelled just as
    // it was given to the program.
    const Result<Batch> week = Batch::fromJson(readFile(fixture).value());
    ASSERT_TRUE(week.has_value());
    expectSameRecords(readBack(*watching, *week), expectedBack(*week, QStringLiteral("seed:") + fixture));
}

// The program imports a GPX file into the store it is given; a second run writes nothing new.
TEST(HealthImportCommand, TheProgramImportsARunOnceAndPrintsItsReport) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("health.sqlite"));
    const QString run = QStringLiteral(HEALTHSTORE_FIXTURES "/run.gpx");
    // Each call is a process of its own, so what the second run knows of the first can only come
    // from disk. The checks inside are EXPECT and not ASSERT because the lambda returns a value,
    // and a failed ASSERT returns without one.
    const auto import = [&] {
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(WIDGET_DATA_PROGRAM), {QStringLiteral("health"), QStringLiteral("import"), run,
                                                            QStringLiteral("--health"), path});
        EXPECT_TRUE(program.waitForFinished(kEventWaitMs));
        EXPECT_EQ(program.exitCode(), 0);
        return QString::fromUtf8(program.readAllStandardOutput());
    };
    EXPECT_EQ(import(), QStringLiteral("run.gpx: 1 workout, 0.04 km, 4 heart-rate readings\n"));
    EXPECT_EQ(import(), QStringLiteral("run.gpx: unchanged since it was imported\n"));
    const auto store = readingStore(path);
    const auto workouts = runTask(store->workouts(WorkoutQuery{}, CancellationToken()));
    ASSERT_TRUE(workouts.has_value());
    // The report could say "unchanged" and still leave a second copy behind, so the workouts
    // themselves are counted.
    EXPECT_EQ(workouts->size(), 1);
}

TEST(HealthImportCommand, RefusesAnUnknownActivityAndAMissingFile) {
    QTemporaryDir dir;
    HealthStore store(dir.filePath(QStringLiteral("health.sqlite")));
    CommandRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    // An activity the command doesn't know is a fault in the command line, so it gives 2, and the
    // message goes to the error stream.
    EXPECT_EQ(runHealthImport({QStringLiteral("health"), QStringLiteral("import"), QStringLiteral("a.gpx"),
                               QStringLiteral("--activity"), QStringLiteral("juggling")},
                              store, out, err),
              2);
    EXPECT_EQ(run.err, QStringLiteral("--activity: unknown activity: juggling\n"));
    // A file that can't be read is part of the import's report: the line goes to the normal output
    // under the file's name, and only the code 1 marks the failure.
    EXPECT_EQ(runHealthImport({QStringLiteral("health"), QStringLiteral("import"), dir.filePath(QStringLiteral("gone.gpx"))},
                              store, out, err),
              1);
    // Both calls write to the same `run`, so comparing the whole output also shows that the
    // refused activity printed nothing here.
    EXPECT_EQ(run.out, QStringLiteral("gone.gpx: The file can't be read.\n"));
}

TEST(HealthLinkCommand, LinksImportsNowAndUnlinks) {
    QTemporaryDir dir;
    HealthStore store(dir.filePath(QStringLiteral("health.sqlite")));
    // The list of linked paths is kept in this file in the temporary folder, so the test doesn't
    // touch the user's own defaults.
    const DefaultsStore defaults = DefaultsStore::atPath(dir.filePath(QStringLiteral("defaults.json")));
    const QString run = QStringLiteral(HEALTHSTORE_FIXTURES "/run.gpx");
    // Each call gets a new result, but the store and the defaults are shared, so `unlink` sees
    // what an earlier `link` left.
    const auto command = [&](const char* verb, const QString& path) {
        CommandRun result;
        QTextStream out(&result.out);
        QTextStream err(&result.err);
        result.code = runHealthLink({QStringLiteral("health"), QLatin1String(verb), path}, store, defaults, out, err);
        return result;
    };
    CommandRun result = command("link", run);
    EXPECT_EQ(result.code, 0) << result.err.toStdString();
    // Linking imports at once: the report of the import follows the line about the link, in the
    // same output.
    EXPECT_EQ(result.out, QStringLiteral("Linked %1.\nrun.gpx: 1 workout, 0.04 km, 4 heart-rate readings\n").arg(run));
    EXPECT_EQ(linkedSources(defaults), QStringList{run});
    // A path that doesn't exist is refused. It must not stay in the list either, since the list is
    // expected to be empty once the one good link is removed.
    EXPECT_EQ(command("link", dir.filePath(QStringLiteral("gone"))).code, 1);
    result = command("unlink", run);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, QStringLiteral("Unlinked %1.\n").arg(run));
    EXPECT_TRUE(linkedSources(defaults).isEmpty());
    // The same command again: with the link already gone it fails with 1 and names the path,
    // rather than passing silently.
    result = command("unlink", run);
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, QStringLiteral("%1 isn't linked.\n").arg(run));
}

}  // namespace
}  // namespace healthstore
