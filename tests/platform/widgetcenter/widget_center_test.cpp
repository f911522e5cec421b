/*
 * Checks how the widget registry is read from the shared container and how reloads are counted per
 * widget kind. The tests write registry bytes into a temporary container, and the static calls,
 * which take no path, read them back from there. Damage is handled by level: a bad spot costs only
 * that spot, a bad entry only that entry, and a bad document the whole read. Reloads go to a
 * second file, which holds one counter per kind and must survive damage and threads that write at
 * the same time.
 */
#include "platform/widgetcenter/widget_center.h"

#include "platform/foundation/shared_container.h"
#include "tests/support/temporary_container.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace widget_center_test {

namespace {

// Takes raw bytes so that tests can store broken documents too. The folder is made first because
// opening a file doesn't create it. The file closes on return, so the bytes are on disk before the
// registry is read. A failed assertion leaves only this helper, not the calling test.
void writeRegistry(const TemporaryContainer& container, const QByteArray& bytes) {
    QDir().mkpath(container.path(QStringLiteral("WidgetCenter")));
    QFile file(container.path(QString::fromLatin1(WidgetCenter::registryFile)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

TEST(WidgetCenter, ReadsTheHostRegistry) {
    const TemporaryContainer container;
    writeRegistry(container, R"({"widgets":[
        {"id":"h1","kind":"HTMLSnapshotWidget","family":"systemMedium","content":"page-1~dark","spots":{"medium":"01","large":"20"}},
        {"id":"h2","kind":"HTMLSnapshotWidget","family":"systemCircular","content":"p2"},
        {"kind":"Other","family":"systemSmall"}]})");
    const auto widgets = WidgetCenter::currentConfigurations();
    ASSERT_TRUE(widgets.has_value());
    // The third entry has neither id nor content and is still kept; kind and family are enough.
    ASSERT_EQ(widgets->size(), 3);
    const WidgetCenter::WidgetInfo& first = widgets->at(0);
    EXPECT_EQ(first.kind, QStringLiteral("HTMLSnapshotWidget"));
    EXPECT_EQ(first.family, QStringLiteral("systemMedium"));
    // The content text is split at "~" into page and variant.
    EXPECT_EQ(first.content, (WidgetTarget{QStringLiteral("page-1"), QStringLiteral("dark")}));
    // A spot is two digits, taken in order as the two numbers: "01" gives 0 and 1, "20" gives 2
    // and 0.
    EXPECT_EQ(first.spots.value(QStringLiteral("medium")), (HomeScreenSpot{0, 1}));
    EXPECT_EQ(first.spots.value(QStringLiteral("large")), (HomeScreenSpot{2, 0}));
    EXPECT_EQ(widgets->at(1).family, QStringLiteral("systemCircular"));
    // A family without a size stays in the list, so callers must expect an empty size for a listed
    // widget.
    EXPECT_FALSE(WidgetCenter::sizeOfFamily(widgets->at(1).family).has_value());
    EXPECT_FALSE(widgets->at(2).content.has_value());
}

TEST(WidgetCenter, FamiliesMapToSizes) {
    EXPECT_EQ(WidgetCenter::sizeOfFamily(QStringLiteral("systemSmall")), HTMLWidgetSize::small);
    EXPECT_EQ(WidgetCenter::sizeOfFamily(QStringLiteral("systemMedium")), HTMLWidgetSize::medium);
    EXPECT_EQ(WidgetCenter::sizeOfFamily(QStringLiteral("systemLarge")), HTMLWidgetSize::large);
    EXPECT_EQ(WidgetCenter::sizeOfFamily(QStringLiteral("systemExtraLarge")), HTMLWidgetSize::extraLarge);
    EXPECT_EQ(WidgetCenter::sizeOfFamily(QStringLiteral("systemExtraLargePortrait")), HTMLWidgetSize::extraLargePortrait);
    // Family names are case-sensitive, and an unknown one gives no size instead of a default.
    EXPECT_FALSE(WidgetCenter::sizeOfFamily(QStringLiteral("systemsmall")).has_value());
}

TEST(WidgetCenter, HostileEntriesAreLeftOut) {
    struct Case {
        const char* name;
        QByteArray entry;
        int kept;
    };
    // A page id may have up to 64 characters and a variant up to 40, so 65 and 41 are dropped and
    // the last case sits exactly on both limits. Content may be absent, but when present it must
    // be valid, or the whole entry goes.
    const std::vector<Case> cases = {
        {"path in content", R"({"kind":"K","family":"systemSmall","content":"../../etc"})", 0},
        {"slash in variant", R"({"kind":"K","family":"systemSmall","content":"p~a/b"})", 0},
        {"page id too long", "{\"kind\":\"K\",\"family\":\"systemSmall\",\"content\":\"" + QByteArray(65, 'a') + "\"}", 0},
        {"variant too long", "{\"kind\":\"K\",\"family\":\"systemSmall\",\"content\":\"p~" + QByteArray(41, 'v') + "\"}", 0},
        {"content not text", R"({"kind":"K","family":"systemSmall","content":7})", 0},
        {"kind missing", R"({"family":"systemSmall","content":"p"})", 0},
        {"family not text", R"({"kind":"K","family":1})", 0},
        {"entry not an object", R"("p")", 0},
        {"longest ids", "{\"kind\":\"K\",\"family\":\"systemSmall\",\"content\":\"" + QByteArray(64, 'a') + "~" +
                            QByteArray(40, 'v') + "\"}", 1},
    };
    for (const Case& testCase : cases) {
        const TemporaryContainer container;
        writeRegistry(container, "{\"widgets\":[" + testCase.entry + "]}");
        const auto widgets = WidgetCenter::currentConfigurations();
        // The read itself succeeds even when its only entry is dropped, so one bad entry can't
        // hide the others.
        ASSERT_TRUE(widgets.has_value()) << testCase.name;
        EXPECT_EQ(widgets->size(), testCase.kept) << testCase.name;
    }
}

// The widget stays and loses only the bad spots: "7" is too short, "ab" isn't digits, "123" is too
// long, 3 isn't text and "../x" is no size name. Only "10" passes.
TEST(WidgetCenter, BadSpotsAreDropped) {
    const TemporaryContainer container;
    writeRegistry(container, R"({"widgets":[{"kind":"K","family":"systemSmall","content":"p",
        "spots":{"small":"7","medium":"ab","large":"123","extraLarge":3,"../x":"00","extraLargePortrait":"10"}}]})");
    const auto widgets = WidgetCenter::currentConfigurations();
    ASSERT_TRUE(widgets.has_value());
    ASSERT_EQ(widgets->size(), 1);
    EXPECT_EQ(widgets->at(0).spots.keys(), QStringList{QStringLiteral("extraLargePortrait")});
}

TEST(WidgetCenter, UnreadableRegistryIsAnError) {
    // The document must be an object whose "widgets" is an array. An empty file is an error too,
    // whereas a missing file means no widgets.
    for (const QByteArray& bytes : {QByteArray("not json"), QByteArray("[]"), QByteArray(R"({"widgets":{}})"), QByteArray()}) {
        const TemporaryContainer container;
        writeRegistry(container, bytes);
        EXPECT_FALSE(WidgetCenter::currentConfigurations().has_value()) << bytes.constData();
    }
}

TEST(WidgetCenter, NoRegistryMeansNoWidgets) {
    const TemporaryContainer container;
    const auto widgets = WidgetCenter::currentConfigurations();
    ASSERT_TRUE(widgets.has_value());
    EXPECT_TRUE(widgets->isEmpty());
}

TEST(WidgetCenter, NoContainerIsAnError) {
    // This switch is state shared by the whole process. The checks below don't stop the test, so
    // the reset at the end is reached even when one fails, and later tests get their container
    // back.
    SharedContainer::setUnavailableForTesting();
    EXPECT_FALSE(WidgetCenter::currentConfigurations().has_value());
    EXPECT_FALSE(WidgetCenter::reloadTimelines(QStringLiteral("K")).has_value());
    SharedContainer::resetForTesting();
}

TEST(WidgetCenter, ReloadBumpsTheKindsGeneration) {
    const TemporaryContainer container;
    // A kind that was never reloaded reads as 0, with no file needed.
    EXPECT_EQ(WidgetCenter::generation(QStringLiteral("HTMLSnapshotWidget")), 0);
    ASSERT_TRUE(WidgetCenter::reloadTimelines(QStringLiteral("HTMLSnapshotWidget")).has_value());
    ASSERT_TRUE(WidgetCenter::reloadTimelines(QStringLiteral("HTMLSnapshotWidget")).has_value());
    ASSERT_TRUE(WidgetCenter::reloadTimelines(QStringLiteral("Other")).has_value());
    EXPECT_EQ(WidgetCenter::generation(QStringLiteral("HTMLSnapshotWidget")), 2);
    EXPECT_EQ(WidgetCenter::generation(QStringLiteral("Other")), 1);

    QFile file(container.path(QString::fromLatin1(WidgetCenter::generationsFile)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(stored.value(QStringLiteral("HTMLSnapshotWidget")).toInt(), 2);
    // The mask keeps only the read bits of group and others, and neither may be set on the file.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

TEST(WidgetCenter, ACorruptGenerationsFileStartsAgain) {
    const TemporaryContainer container;
    QDir().mkpath(container.path(QStringLiteral("WidgetCenter")));
    QFile file(container.path(QString::fromLatin1(WidgetCenter::generationsFile)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Neither value is a usable count. Both are read as 0, so the first reload of K stores 1 and L
    // stays at 0.
    file.write(R"({"K":"many","L":-4})");
    // Closing writes out the buffered bytes, so the reload below meets the damaged file and not an
    // empty one.
    file.close();
    ASSERT_TRUE(WidgetCenter::reloadTimelines(QStringLiteral("K")).has_value());
    EXPECT_EQ(WidgetCenter::generation(QStringLiteral("K")), 1);
    EXPECT_EQ(WidgetCenter::generation(QStringLiteral("L")), 0);
}

// Six threads with 20 reloads each must add up to 120. Each reload reads the stored count and
// writes it back one higher, so two that overlap without a lock around both steps would store the
// same number and lose a bump.
TEST(WidgetCenter, ConcurrentReloadsLoseNoBump) {
    const TemporaryContainer container;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 6; ++thread) {
        threads.emplace_back([] {
            // The result is dropped here because a failed reload shows in the final count anyway.
            for (int bump = 0; bump < 20; ++bump) (void)WidgetCenter::reloadTimelines(QStringLiteral("K"));
        });
    }
    // The threads must be finished before the count is read and before the container is destroyed;
    // destroying a thread that is still joinable would end the program.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(WidgetCenter::generation(QStringLiteral("K")), 120);
}

}  // namespace widget_center_test
