// Linked files and folders: what a folder stands for, and a linked folder's change seen by the
// watch and imported, and a link that went missing.
#include "health_store_fixture.h"

#include "platform/healthstore/import/linked_imports.h"

#include "tests/support/event_wait.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace healthstore {
namespace {

using HealthLinks = HealthStoreTest;

TEST_F(HealthLinks, AFolderStandsForItsWorkoutFilesAndExportsWithoutLeavingIt) {
    QDir root(dir_.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("linked/sub")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("outside")));
    const QString linked = root.filePath(QStringLiteral("linked"));
    // The upper-case ending checks that names are matched without regard to case.
    ASSERT_TRUE(QFile::copy(fixturePath("run.gpx"), linked + QStringLiteral("/run.GPX")));
    ASSERT_TRUE(QFile::copy(fixturePath("walk10.gpx.gz"), linked + QStringLiteral("/sub/walk.gpx.gz")));
    QFile notes(linked + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not health");
    notes.close();
    QFile database(linked + QStringLiteral("/Gadgetbridge"));
    ASSERT_TRUE(database.open(QIODevice::WriteOnly));
    // The length is given because the 16-byte header ends in a zero byte, which a plain string
    // conversion would drop. The file has no ending, so only these bytes mark it as a database.
    database.write(QByteArray("SQLite format 3\0", 16));
    database.close();
    ASSERT_TRUE(QFile::copy(fixturePath("ride.tcx"), root.filePath(QStringLiteral("outside/ride.tcx"))));
    // Two ways out of the folder, a link to a file and a link to a directory. Neither may appear
    // in the result, although ride.tcx would count as a workout file if it lay inside.
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("outside/ride.tcx")), linked + QStringLiteral("/ride.tcx")));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("outside")), linked + QStringLiteral("/elsewhere")));

    // The listed paths have symbolic links resolved, so the expected ones must too, or the test
    // would fail where the temporary directory is itself reached through a link.
    const QString canonical = QFileInfo(linked).canonicalFilePath();
    EXPECT_EQ(filesOfLink(linked), (QStringList{canonical + QStringLiteral("/Gadgetbridge"), canonical + QStringLiteral("/run.GPX"),
                                                canonical + QStringLiteral("/sub/walk.gpx.gz")}));
    // A link to a single file stands for that file, and a path that doesn't exist gives an empty
    // list.
    EXPECT_EQ(filesOfLink(fixturePath("ride.tcx")), QStringList{fixturePath("ride.tcx")});
    EXPECT_TRUE(filesOfLink(root.filePath(QStringLiteral("gone"))).isEmpty());
}

TEST_F(HealthLinks, ALinkedFoldersChangeIsSeenAndImported) {
    const auto store = openStore();
    const DefaultsStore links = DefaultsStore::atPath(dir_.filePath(QStringLiteral("links.json")));
    QDir root(dir_.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("synced")));
    const QString folder = root.filePath(QStringLiteral("synced"));
    ASSERT_TRUE(QFile::copy(fixturePath("run.gpx"), folder + QStringLiteral("/run.gpx")));

    HealthImports imports(*store, links);
    imports.setSettleForTesting(50);
    imports.start();
    // Both spies exist before link() is called, so no signal it leads to can be missed.
    QSignalSpy imported(&imports, &HealthImports::imported);
    QSignalSpy linksChanged(&imports, &HealthImports::linksChanged);
    ASSERT_TRUE(imports.link(folder));
    // Linking the same folder twice is refused, and the stored list keeps one entry.
    EXPECT_FALSE(imports.link(folder));
    EXPECT_EQ(linkedSources(links), QStringList{folder});
    ASSERT_TRUE(imported.wait(kEventWaitMs));
    EXPECT_EQ(imports.lastReports().size(), 1);
    EXPECT_EQ(imports.lastReports().at(0).line(), QStringLiteral("run.gpx: 1 workout, 0.04 km, 4 heart-rate readings"));

    // A sync tool writes a new file beside it and renames it into place.
    ASSERT_TRUE(QFile::copy(fixturePath("walk10.gpx"), folder + QStringLiteral("/.walk.part")));
    // The rename is what gives the file an importable name, so the watch has to notice it as well
    // as direct writes.
    ASSERT_TRUE(QFile::rename(folder + QStringLiteral("/.walk.part"), folder + QStringLiteral("/walk.gpx")));
    ASSERT_TRUE(imported.wait(kEventWaitMs));
    // The unchanged run is left out of the report.
    ASSERT_EQ(imports.lastReports().size(), 1);
    EXPECT_EQ(imports.lastReports().at(0).line(), QStringLiteral("walk.gpx: 1 workout"));

    // The folder goes: the link stays and is shown missing.
    linksChanged.clear();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // The removal is noticed through the watch; nothing here asks for a rescan.
    ASSERT_TRUE(linksChanged.wait(kEventWaitMs));
    EXPECT_EQ(imports.missingLinks(), QStringList{folder});
    EXPECT_EQ(imports.links(), QStringList{folder});
    // A missing folder can still be unlinked, and it leaves the list only then.
    ASSERT_TRUE(imports.unlink(folder));
    EXPECT_TRUE(imports.links().isEmpty());
}

TEST_F(HealthLinks, AtStartOnlyLinksChangedSinceAreImported) {
    const auto store = openStore();
    const DefaultsStore links = DefaultsStore::atPath(dir_.filePath(QStringLiteral("links.json")));
    const QString file = dir_.filePath(QStringLiteral("run.gpx"));
    ASSERT_TRUE(QFile::copy(fixturePath("run.gpx"), file));
    // The link is stored before any HealthImports exists, so start() has to find it there by
    // itself.
    ASSERT_TRUE(linkSource(links, file));
    // Each call builds a new HealthImports over the same store and links, as a restart of the
    // application would. Whatever tells it that a file is unchanged must therefore be kept outside
    // the object.
    const auto startOnce = [&] {
        HealthImports imports(*store, links);
        QSignalSpy imported(&imports, &HealthImports::imported);
        imports.start();
        // Waits for the work to end, not for the imported signal: the second run finds nothing to
        // import and sends none, so waiting for it would only time out.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !imports.isBusy(); }, kEventWaitMs));
        return imported.isEmpty() ? QString() : imports.lastReports().at(0).line();
    };
    EXPECT_EQ(startOnce(), QStringLiteral("run.gpx: 1 workout, 0.04 km, 4 heart-rate readings"));
    EXPECT_EQ(startOnce(), QString());
    // Changed while the application was not running.
    ASSERT_TRUE(QFile::remove(file));
    // The path stays run.gpx while the content becomes the walk's, so the report keeps the file's
    // name but loses the distance and heart-rate readings.
    ASSERT_TRUE(QFile::copy(fixturePath("walk10.gpx"), file));
    EXPECT_EQ(startOnce(), QStringLiteral("run.gpx: 1 workout"));
}

}  // namespace
}  // namespace healthstore
