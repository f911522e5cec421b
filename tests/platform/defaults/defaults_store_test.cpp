/*
 * Checks a key-value store that keeps its values as one JSON object in a file. Tests of the shared
 * suite create a TemporaryContainer before asking for the store, so that its file lies there. They
 * look at it from two sides, through the store's own getters and by reading, overwriting or
 * listing the files directly. Launch arguments are state of the whole process and lie over the
 * stored values, so they are set only through a scoped guard.
 */
#include "platform/defaults/defaults_store.h"

#include "platform/foundation/shared_container.h"
#include "tests/support/log_lines.h"
#include "tests/support/temporary_container.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <vector>

namespace defaults_store_test {

namespace {

const QString suiteFile = QStringLiteral("Preferences/group.com.pellavin.widget-ios.json");

// A file that can't be opened gives empty bytes, as an empty file does; the comparisons below use
// non-empty bytes, so a missing file still fails them.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets the launch arguments for one scope. The destructor clears them instead of restoring earlier
// ones, so two guards must not overlap.
struct LaunchArguments {
    explicit LaunchArguments(QStringList arguments) { DefaultsStore::setLaunchArgumentsForTesting(std::move(arguments)); }
    ~LaunchArguments() { DefaultsStore::setLaunchArgumentsForTesting(std::nullopt); }
};

}  // namespace

TEST(DefaultsStore, SharedSuiteIsOneJsonFileInTheContainerWithTypesKept) {
    TemporaryContainer container;
    const DefaultsStore suite = DefaultsStore::shared();
    ASSERT_TRUE(suite.setValue(QStringLiteral("whole"), 3));
    ASSERT_TRUE(suite.setValue(QStringLiteral("fraction"), 0.5));
    ASSERT_TRUE(suite.setValue(QStringLiteral("flag"), false));
    ASSERT_TRUE(suite.setValue(QStringLiteral("text"), QStringLiteral("a/b")));
    // The dot is part of the key: the file holds one flat entry with this name, not an object
    // inside another.
    ASSERT_TRUE(suite.setValue(QStringLiteral("displaySize.medium"), QJsonArray{344, 164.5}));

    QFile file(container.path(suiteFile));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_TRUE(stored.value(QStringLiteral("flag")).isBool());
    // JSON has a single number type, so the integer 3 is stored as a double and read back as 3.0.
    EXPECT_TRUE(stored.value(QStringLiteral("whole")).isDouble());
    EXPECT_EQ(stored.value(QStringLiteral("displaySize.medium")).toArray(), (QJsonArray{344, 164.5}));

    EXPECT_EQ(suite.number(QStringLiteral("whole")), 3.0);
    EXPECT_EQ(suite.boolean(QStringLiteral("flag")), false);
    EXPECT_EQ(suite.string(QStringLiteral("text")), QStringLiteral("a/b"));
    // Getters don't convert: asking for a number as a string gives nullopt, as a missing key does.
    EXPECT_EQ(suite.string(QStringLiteral("whole")), std::nullopt);
    EXPECT_EQ(suite.value(QStringLiteral("missing")), std::nullopt);

    struct stat info {};
    ::stat(QFile::encodeName(container.path(suiteFile)).constData(), &info);
    // The mask drops the file type bits and leaves read and write for the owner only. If stat
    // fails, the zeroed struct gives 0 and the check fails.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_TRUE(suite.remove(QStringLiteral("flag")));
    EXPECT_FALSE(suite.dictionary().contains(QStringLiteral("flag")));
}

TEST(DefaultsStore, EveryReadSeesWhatAnotherWriterLeft) {
    TemporaryContainer container;
    const DefaultsStore suite = DefaultsStore::shared();
    ASSERT_TRUE(suite.setValue(QStringLiteral("k"), 1));
    QFile file(container.path(suiteFile));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(R"({"k": 2, "hostKey": "x"})");
    // Closing flushes the bytes before the store reads the file.
    file.close();
    // The store wrote 1 itself, so 2 shows that it reads the file again and does not answer from
    // memory.
    EXPECT_EQ(suite.number(QStringLiteral("k")), 2.0);
    ASSERT_TRUE(suite.setValue(QStringLiteral("k"), 3));
    // The key added from outside survives only if setValue reads the current file before it writes
    // the whole object back.
    EXPECT_EQ(suite.string(QStringLiteral("hostKey")), QStringLiteral("x"));
}

TEST(DefaultsStore, AnUnreadableFileIsKeptAsideBeforeItIsReplaced) {
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"cut off", R"({"refreshLog": ["a", "b"], "displaySize.medium": [344,)"},
        {"not an object", R"(["refreshLog"])"},
        {"not JSON", "\xff\xfe binary"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryContainer container;
        const DefaultsStore suite = DefaultsStore::shared();
        const QString path = container.path(suiteFile);
        // The store has written nothing yet, and opening a QFile does not create missing folders.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Writes the broken bytes straight to the suite's file; they are flushed when the QFile
        // goes out of scope.
        const auto damage = [&] {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.bytes);
        };
        const auto asides = [&] {
            return QDir(QFileInfo(path).absolutePath())
                .entryList({QStringLiteral("group.com.pellavin.widget-ios.unreadable-*.json")}, QDir::Files, QDir::Name);
        };
        damage();
        {
            const LogLines log("com.pellavin.widget.defaults", QtWarningMsg);
            ASSERT_TRUE(suite.setValue(QStringLiteral("k"), 1));
            // Replacing one broken file logs exactly one warning, which names the copy.
            ASSERT_EQ(log.lines().size(), 1);
            EXPECT_TRUE(log.lines().first().contains(QLatin1String("kept as"))) << log.lines().first().toStdString();
        }
        QStringList kept = asides();
        ASSERT_EQ(kept.size(), 1);
        // The name carries a UTC time to the second, such as 20260102T030405Z.
        EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^group\.com\.pellavin\.widget-ios\.unreadable-\d{8}T\d{6}Z\.json$)"))
                        .match(kept.first())
                        .hasMatch())
            << kept.first().toStdString();
        EXPECT_EQ(fileBytes(QFileInfo(path).absoluteDir().filePath(kept.first())), c.bytes);
        // Nothing is salvaged from the broken file: the new one starts empty and holds only the
        // key just set.
        EXPECT_EQ(suite.dictionary(), (QJsonObject{{QStringLiteral("k"), 1}}));

        // A readable file is not set aside; a second damage gets a name of its own.
        ASSERT_TRUE(suite.setValue(QStringLiteral("k"), 2));
        EXPECT_EQ(asides().size(), 1);
        damage();
        ASSERT_TRUE(suite.setValue(QStringLiteral("k"), 3));
        kept = asides();
        // Both damages can fall within the same second, so the time alone can't keep the names
        // apart; the first copy must not be overwritten.
        ASSERT_EQ(kept.size(), 2);
        for (const QString& name : kept) EXPECT_EQ(fileBytes(QFileInfo(path).absoluteDir().filePath(name)), c.bytes);
    }
}

TEST(DefaultsStore, WithoutContainerReadsAreEmptyAndWritesDropped) {
    TemporaryContainer container;
    // Called after the container is made, so the path checked at the end is known although the
    // store can't use it.
    SharedContainer::setUnavailableForTesting();
    const DefaultsStore suite = DefaultsStore::shared();
    EXPECT_FALSE(suite.isAvailable());
    EXPECT_FALSE(suite.setValue(QStringLiteral("k"), 1));
    EXPECT_EQ(suite.value(QStringLiteral("k")), std::nullopt);
    EXPECT_TRUE(suite.dictionary().isEmpty());
    EXPECT_FALSE(QFile::exists(container.path(suiteFile)));
}

TEST(DefaultsStore, LaunchArgumentsOverrideReads) {
    TemporaryContainer container;
    const DefaultsStore suite = DefaultsStore::shared();
    suite.setValue(QStringLiteral("onboarding"), true);
    suite.setValue(QStringLiteral("size"), QJsonArray{1, 2});
    struct Case {
        const char* text;
        std::optional<bool> expected;
    };
    // The stored value is true, so each false comes from the argument. Text that is no boolean
    // gives nullopt and does not fall back to the stored true.
    const Case cases[] = {{"YES", true}, {"true", true}, {"1", true},  {"2", true},    {"NO", false},
                          {"false", false}, {"0", false}, {"maybe", std::nullopt}};
    for (const Case& c : cases) {
        LaunchArguments arguments({QStringLiteral("app"), QStringLiteral("-onboarding"), QString::fromLatin1(c.text)});
        EXPECT_EQ(suite.boolean(QStringLiteral("onboarding")), c.expected) << c.text;
    }
    // Values are parsed by content: 12.5 becomes a number, though count was never stored, and [3,
    // 4] an array that hides the stored [1, 2].
    LaunchArguments arguments({QStringLiteral("app"), QStringLiteral("-count"), QStringLiteral("12.5"),
                               QStringLiteral("-size"), QStringLiteral("[3, 4]"), QStringLiteral("-name")});
    EXPECT_EQ(suite.number(QStringLiteral("count")), 12.5);
    EXPECT_EQ(suite.array(QStringLiteral("size")), (QJsonArray{3, 4}));
    // A flag without a value overrides nothing.
    EXPECT_EQ(suite.value(QStringLiteral("name")), std::nullopt);
    // The loop's guards are gone and these arguments don't name onboarding, so the stored value
    // shows again.
    EXPECT_EQ(suite.boolean(QStringLiteral("onboarding")), true);
}

// Four threads add 1 fifty times each, so 200 is reached only if update holds reading and writing
// together. If two threads both read 7 and both wrote 8, one step would be lost.
TEST(DefaultsStore, UpdatesFromManyThreadsLoseNothing) {
    TemporaryContainer container;
    const DefaultsStore suite = DefaultsStore::shared();
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back(QThread::create([&suite] {
            for (int i = 0; i < 50; ++i) {
                suite.update([](QJsonObject& dictionary) {
                    // A missing n reads as 0, so the first update stores 1.
                    dictionary.insert(QStringLiteral("n"), dictionary.value(QStringLiteral("n")).toInt() + 1);
                });
            }
        }));
        threads.back()->start();
    }
    // The threads use suite by reference, and a QThread must not be destroyed while it runs, so
    // all are joined before the result is read.
    for (auto& thread : threads) thread->wait();
    EXPECT_EQ(suite.number(QStringLiteral("n")), 200.0);
}

TEST(DefaultsStore, ApplicationSuiteLivesInItsOwnFile) {
    // The process id keeps test runs that go on at the same time out of each other's file.
    const DefaultsStore own = DefaultsStore::atPath(QStringLiteral("%1/own-%2.json").arg(QDir::tempPath()).arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(own.setValue(QStringLiteral("newWidgetAI"), true));
    EXPECT_EQ(own.boolean(QStringLiteral("newWidgetAI")), true);
    QFile::remove(*own.filePath());
    // The store leaves a lock file beside its data, which has to be removed as well.
    QFile::remove(*own.filePath() + QStringLiteral(".lock"));
    // Only the path is checked, so the application's real defaults are not written. Without a
    // path, value_or gives an empty string and the check fails.
    EXPECT_TRUE(DefaultsStore::application().filePath().value_or(QString()).endsWith(QStringLiteral("/defaults.json")));
}

}  // namespace defaults_store_test
