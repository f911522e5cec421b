// `widget-data load health` over the seeded week: the payload against its golden file, the same
// payload carried forward while the store is locked, the manifest's options and the cache entry;
// `sample health` and the catalog's Health section.
#include "tests/support/event_wait.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    int code = -1;
    QByteArray out;
};

// Runs the real program to its end and captures its standard output; its errors go to the test's
// own error output.
ProgramRun runProgram(const QStringList& arguments) {
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(WIDGET_DATA_PROGRAM), arguments);
    ProgramRun run;
    // On a timeout or a crash the code keeps its initial -1, so a test that expects 0 fails and
    // doesn't take partial output for an answer.
    if (!program.waitForFinished(kEventWaitMs) || program.exitStatus() != QProcess::NormalExit) return run;
    run.code = program.exitCode();
    run.out = program.readAllStandardOutput();
    return run;
}

// Text that isn't a JSON object gives an empty object, so broken output shows up in the checks on
// its values.
QJsonObject objectOf(const QByteArray& text) { return QJsonDocument::fromJson(text).object(); }

// Every test gets its own temporary folder with a freshly seeded store and a container that starts
// out missing. The runs within one test share both, which is how a later run can find the cache
// entry of an earlier one.
class HealthLoadCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is filled by the program's own `health seed`, so if that command breaks, the
        // tests of this fixture stop here, before loading anything.
        const ProgramRun seeded = runProgram({QStringLiteral("health"), QStringLiteral("seed"),
                                              QStringLiteral(HEALTHSTORE_FIXTURES "/week.json"), QStringLiteral("--health"), store()});
        ASSERT_EQ(seeded.code, 0);
    }
    QString store() const { return dir_.filePath(QStringLiteral("health.sqlite")); }
    QString container() const { return dir_.filePath(QStringLiteral("container")); }
    // The command line shared by the loads, with time, time zone and locale fixed so that the
    // payload is the same on every machine. `more` goes at the end, so two runs in a test differ
    // only in the options it adds.
    QStringList load(const QStringList& more = {}) const {
        return QStringList{QStringLiteral("load"),   QStringLiteral("health"),   QStringLiteral("--health"),
                           store(),                  QStringLiteral("--grant"),  QStringLiteral("health"),
                           QStringLiteral("--container"), container(),           QStringLiteral("--now"),
                           QStringLiteral("2026-06-05T12:00:00"), QStringLiteral("--tz"), QStringLiteral("Europe/Berlin"),
                           QStringLiteral("--locale"), QStringLiteral("de-DE")} +
               more;
    }

    QTemporaryDir dir_;
};

TEST_F(HealthLoadCommand, PrintsTheGoldenPayloadAndCarriesItForwardWhileLocked) {
    const ProgramRun loaded = runProgram(load());
    ASSERT_EQ(loaded.code, 0);
    const QString golden = QStringLiteral(HEALTH_FIXTURES "/health_load_golden.json");
    // With this variable set, the golden file is rewritten from the run just made, so the
    // comparison below then holds by construction. It compares against an earlier payload only
    // when the variable is unset.
    if (qEnvironmentVariableIsSet("WIDGET_CAPTURE_PAYLOAD_FIXTURES")) {
        QFile capture(golden);
        ASSERT_TRUE(capture.open(QIODevice::WriteOnly));
        // The file is closed when `capture` goes out of scope at the end of this block, so the new
        // text is complete before it is read back.
        capture.write(loaded.out);
    }
    QFile expected(golden);
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(loaded.out), QString::fromUtf8(expected.readAll()));
    // This entry is what the locked run below falls back on. Without a manifest its name has no
    // further key.
    EXPECT_TRUE(QFile::exists(container() + QStringLiteral("/WidgetDataCache/health-health.json")));

    const ProgramRun locked = runProgram(load({QStringLiteral("--health-locked")}));
    ASSERT_EQ(locked.code, 0);
    QJsonObject carried = objectOf(locked.out);
    ASSERT_TRUE(carried.contains(QStringLiteral("asOf")));
    // Stored at the first run's now, 2026-06-05 12:00 UTC.
    EXPECT_EQ(carried.take(QStringLiteral("asOf")).toDouble(), 1780660800000.0);
    // `take` has removed `asOf`, the one value a carried payload may add; everything else must
    // equal the first run's payload.
    EXPECT_EQ(carried, objectOf(loaded.out));

    // Without the cache entry the lock is the answer.
    ASSERT_TRUE(QFile::remove(container() + QStringLiteral("/WidgetDataCache/health-health.json")));
    // The same locked run as before, but with nothing to carry forward: the program still prints a
    // payload, with the status "failed".
    const QJsonObject failed = objectOf(runProgram(load({QStringLiteral("--health-locked")})).out);
    EXPECT_EQ(failed.value(QStringLiteral("status")).toString(), QStringLiteral("failed"));
}

TEST_F(HealthLoadCommand, TheManifestsOptionsAreReadAndCachedUnderTheirOwnKey) {
    const ProgramRun loaded = runProgram(
        load({QStringLiteral("--manifest"), QStringLiteral(HEALTH_READING_FIXTURES "/payload_manifest.json")}));
    ASSERT_EQ(loaded.code, 0);
    const QJsonObject payload = objectOf(loaded.out);
    EXPECT_FALSE(payload.value(QStringLiteral("series")).toObject().isEmpty());
    EXPECT_TRUE(payload.contains(QStringLiteral("ringHistory")));
    // The pattern matches the plain name as well as names with a key after it. Finding exactly one
    // entry, and that one with a further dash, shows that the manifest's options are part of the
    // name and that the plain `health-health.json` wasn't written too, so loads with and without
    // options don't overwrite each other's entry.
    QStringList entries = QDir(container() + QStringLiteral("/WidgetDataCache")).entryList({QStringLiteral("health-health*")});
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries.first().startsWith(QStringLiteral("health-health-"))) << entries.first().toStdString();
}

TEST(HealthSampleCommand, PrintsTheSampleAndTheCatalogShowsHealth) {
    // The sample needs no store and no grant; the time and the zone are enough, and its day
    // follows from them.
    const ProgramRun sample = runProgram({QStringLiteral("sample"), QStringLiteral("health"), QStringLiteral("--now"),
                                          QStringLiteral("2026-06-05T12:00:00"), QStringLiteral("--tz"),
                                          QStringLiteral("Europe/Berlin")});
    ASSERT_EQ(sample.code, 0);
    const QJsonObject payload = objectOf(sample.out);
    EXPECT_EQ(payload.value(QStringLiteral("steps")).toInt(), 6410);
    EXPECT_EQ(payload.value(QStringLiteral("day")).toString(), QStringLiteral("2026-06-05"));
    // `keys` returns the names in sorted order, so this list has to be sorted too, whatever order
    // the payload prints them in.
    EXPECT_EQ(payload.value(QStringLiteral("series")).toObject().keys(),
              (QStringList{QStringLiteral("lastQuarter"), QStringLiteral("restingHR"), QStringLiteral("sleep"),
                           QStringLiteral("steps")}));

    // Only a few phrases and table headings are looked for, so the rest of the catalog's text can
    // change without touching this test.
    const ProgramRun catalog = runProgram({QStringLiteral("catalog")});
    ASSERT_EQ(catalog.code, 0);
    const QString text = QString::fromUtf8(catalog.out);
    EXPECT_TRUE(text.contains(QStringLiteral("From the health store on this computer: today's Activity rings")));
    EXPECT_TRUE(text.contains(QStringLiteral("The health store here has no ECG recordings")));
    EXPECT_TRUE(text.contains(QStringLiteral("| `activity` | Name | Emoji | `symbol` (symbol name) | `color` |")));
    EXPECT_TRUE(text.contains(QStringLiteral("| `metric` | What | Unit | Kind |")));
}

}  // namespace
