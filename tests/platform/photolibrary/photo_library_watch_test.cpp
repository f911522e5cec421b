// The library watches its folders while an observer is registered: pictures renamed into place,
// bulk copies, new folders and deleted pictures each give one change notice; edits in place are
// found by the rescan a later fetch starts; a refused watch falls back to periodic rescans.
#include "photo_fixture.h"

#include "tests/support/event_wait.h"

#include <QSignalSpy>
#include <QTest>

using namespace photofixture;

namespace {

class PhotoLibraryWatchTest : public PhotoLibraryTest {
protected:
    // Full access, the index current, one observer registered.
    std::unique_ptr<PhotoLibrary> watchedLibrary(std::chrono::milliseconds interval = std::chrono::minutes(1),
                                                 std::optional<int> watchLimit = std::nullopt) {
        QDir().mkpath(pictures());
        auto library = std::make_unique<PhotoLibrary>(PhotoLibrary::Configuration{
            defaults(), pictures(), indexPath(), [] { return Instant::now(); }, interval, watchLimit});
        library->setAccess(PhotoLibraryAccess::authorized);
        scan(*library);
        library->addObserver(&observer_);
        return library;
    }
    // A picture written elsewhere and renamed into place, as photo managers save.
    QString placePicture(const QString& relative) {
        const QString staging = writePicture(dir_.filePath(QStringLiteral("staging/") + QFileInfo(relative).fileName()));
        QDir().mkpath(QFileInfo(picture(relative)).absolutePath());
        EXPECT_TRUE(QFile::rename(staging, picture(relative)));
        return picture(relative);
    }
    bool fetched(PhotoLibrary& library, const QString& path) { return assetOf(library, path).has_value(); }

    QObject observer_;
};

TEST_F(PhotoLibraryWatchTest, APictureRenamedIntoAWatchedFolderReachesAFetchAfterOneChange) {
    writePicture(picture(QStringLiteral("old.jpg")));
    auto library = watchedLibrary();
    ASSERT_TRUE(library->isWatching());
    QSignalSpy changed(library.get(), &PhotoLibrary::changed);

    const QString path = placePicture(QStringLiteral("beach.jpg"));
    ASSERT_TRUE(changed.wait(kEventWaitMs));
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(fetched(*library, path));
    EXPECT_EQ(fetch(*library).count(), 2);
}

TEST_F(PhotoLibraryWatchTest, FiftyPicturesCopiedAtOnceGiveOneChange) {
    auto library = watchedLibrary();
    QSignalSpy changed(library.get(), &PhotoLibrary::changed);
    QStringList sources;
    for (int i = 0; i < 50; ++i) sources.append(writePicture(dir_.filePath(QStringLiteral("card/%1.jpg").arg(i))));

    for (const QString& source : sources) ASSERT_TRUE(QFile::copy(source, picture(QFileInfo(source).fileName())));
    ASSERT_TRUE(changed.wait(kEventWaitMs));
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(fetch(*library).count(), 50);
}

TEST_F(PhotoLibraryWatchTest, ANewFolderIsReadAndWatchedAndADeletedPictureLeaves) {
    auto library = watchedLibrary();
    QSignalSpy changed(library.get(), &PhotoLibrary::changed);

    // A folder made with a picture inside before its own watch exists.
    const QString first = writePicture(picture(QStringLiteral("Trip/Day 1/first.jpg")));
    ASSERT_TRUE(changed.wait(kEventWaitMs));
    EXPECT_TRUE(fetched(*library, first));

    // The new folders are watched now.
    const QString second = placePicture(QStringLiteral("Trip/Day 1/second.jpg"));
    ASSERT_TRUE(changed.wait(kEventWaitMs));
    EXPECT_TRUE(fetched(*library, second));

    ASSERT_TRUE(QFile::remove(first));
    ASSERT_TRUE(changed.wait(kEventWaitMs));
    EXPECT_FALSE(fetched(*library, first));
    EXPECT_EQ(fetch(*library).count(), 1);
}

TEST_F(PhotoLibraryWatchTest, ASidecarEditedInPlaceIsSeenByTheRescanALaterFetchStarts) {
    const QString path = writePicture(picture(QStringLiteral("cat.jpg")));
    const QString sidecar = picture(QStringLiteral("cat.jpg.xmp"));
    writeSidecar(sidecar, QStringLiteral("xmp:Rating=\"2\""));
    auto library = watchedLibrary(std::chrono::milliseconds(200));
    ASSERT_EQ(assetOf(*library, path)->favorite, false);
    QSignalSpy changed(library.get(), &PhotoLibrary::changed);

    writeSidecar(sidecar, QStringLiteral("xmp:Rating=\"5\""));  // the same file, rewritten
    // Each fetch answers the index as committed; one that finds the last scan older than the
    // interval starts a rescan in the background.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fetch(*library).count() == 1 && changed.count() > 0; }, kEventWaitMs));
    EXPECT_EQ(assetOf(*library, path)->favorite, true);
}

TEST_F(PhotoLibraryWatchTest, ARefusedWatchFallsBackToPeriodicRescans) {
    auto library = watchedLibrary(std::chrono::milliseconds(200), 0);
    EXPECT_TRUE(library->isWatching());
    EXPECT_TRUE(library->isWatchFallingBack());
    QSignalSpy changed(library.get(), &PhotoLibrary::changed);

    const QString path = placePicture(QStringLiteral("dog.jpg"));
    ASSERT_TRUE(changed.wait(kEventWaitMs));
    EXPECT_TRUE(fetched(*library, path));
}

TEST_F(PhotoLibraryWatchTest, WatchingStopsWhenAccessGoesOrTheLastObserverLeaves) {
    struct Case {
        const char* name;
        std::function<void(PhotoLibrary&, std::unique_ptr<QObject>&)> stop;
    };
    const std::vector<Case> cases{
        {"access denied", [](PhotoLibrary& library, std::unique_ptr<QObject>&) { library.setAccess(PhotoLibraryAccess::denied); }},
        {"observer removed", [](PhotoLibrary& library, std::unique_ptr<QObject>& other) { library.removeObserver(other.get()); }},
        {"observer destroyed", [](PhotoLibrary&, std::unique_ptr<QObject>& other) { other.reset(); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto library = watchedLibrary(std::chrono::milliseconds(200), 0);  // falling back: a timer would run
        library->removeObserver(&observer_);
        auto other = std::make_unique<QObject>();
        library->addObserver(other.get());
        ASSERT_TRUE(library->isWatching());
        test.stop(*library, other);
        EXPECT_FALSE(library->isWatching());
        EXPECT_FALSE(library->isWatchFallingBack());
        library->setAccess(PhotoLibraryAccess::authorized);
    }
    // Nothing is watched without access, even with an observer.
    auto library = makeLibrary();
    library->setAccess(PhotoLibraryAccess::denied);
    library->addObserver(&observer_);
    EXPECT_FALSE(library->isWatching());
    library->setAccess(PhotoLibraryAccess::authorized);
    EXPECT_TRUE(library->isWatching());
}

}  // namespace
