/*
 * Checks how the library's access state follows from a stored grant and the folders on disk, and
 * what that state lets a fetch return. The tests change the defaults file or the folders, directly
 * or through setAccess, and then ask the same library object again, so an answer remembered from
 * earlier would show up as a failure. The last tests drive requestAccess with a prompt that is
 * held open until the test answers it. That order matters: the requests have to be waiting before
 * the answer is given.
 */
#include "tests/platform/photolibrary/photo_fixture.h"

#include <QCoroSignal>
#include <QFileInfo>
#include <QJsonArray>
#include <QTimer>

using namespace photofixture;

namespace {

class PhotoLibraryAccessTest : public PhotoLibraryTest {
protected:
    // Writes to the defaults file the library was given without going through setAccess, so
    // access() has to find the state there by itself.
    void grant(const char* state) const { AccessGrants(defaults()).setGrant(QStringLiteral("photos"), QString::fromLatin1(state)); }
    void chooseFolders(const QStringList& folders) const {
        defaults().setValue(QStringLiteral("photoLibraryFolders"), QJsonArray::fromStringList(folders));
    }
    // A path beside Pictures, still inside the temporary folder; nothing is created here.
    QString elsewhere(const QString& name) const { return dir_.filePath(QStringLiteral("Elsewhere/") + name); }
};

TEST_F(PhotoLibraryAccessTest, StatesFromTheGrantAndTheFolders) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        PhotoLibraryAccess expected;
    };
    const Case cases[] = {
        {"no entry", [] {}, PhotoLibraryAccess::notDetermined},
        {"denied", [this] { grant("denied"); }, PhotoLibraryAccess::denied},
        {"authorized", [this] { grant("authorized"); }, PhotoLibraryAccess::authorized},
        {"authorized, Pictures missing",
         [this] {
             grant("authorized");
             QDir(pictures()).removeRecursively();
         },
         PhotoLibraryAccess::restricted},
        {"limited, nothing chosen", [this] { grant("limited"); }, PhotoLibraryAccess::limited},
        {"limited, none readable",
         [this] {
             grant("limited");
             // Neither entry counts as readable: one folder doesn't exist, the other path is
             // relative. One readable folder is enough to lift the restriction, as the next case
             // shows.
             chooseFolders({elsewhere(QStringLiteral("missing")), QStringLiteral("relative/folder")});
         },
         PhotoLibraryAccess::restricted},
        {"limited, one readable",
         [this] {
             grant("limited");
             QDir().mkpath(elsewhere(QStringLiteral("here")));
             chooseFolders({elsewhere(QStringLiteral("missing")), elsewhere(QStringLiteral("here"))});
         },
         PhotoLibraryAccess::limited},
    };
    for (const Case& test : cases) {
        // The cases share one defaults file, so the grant and folders of the case before have to
        // go first.
        QFile::remove(defaults().filePath().value());
        auto library = makeLibrary();
        // Runs after makeLibrary, which creates the Pictures folder: arranged earlier, the case
        // that removes the folder would find it made again. It also means that the state can't
        // have been fixed when the library was constructed.
        test.arrange();
        EXPECT_EQ(library->access(), test.expected) << test.name;
    }
}

TEST_F(PhotoLibraryAccessTest, APicturesLocationThatIsTheHomeFolderIsRestricted) {
    grant("authorized");
    // Built by hand because makeLibrary passes the fixture's own Pictures folder. This is the real
    // home folder of whoever runs the test, so don't add a scan here.
    PhotoLibrary library({defaults(), QDir::homePath(), indexPath()});
    EXPECT_EQ(library.access(), PhotoLibraryAccess::restricted);
    EXPECT_TRUE(library.roots().isEmpty());
}

TEST_F(PhotoLibraryAccessTest, AFolderMadeLaterCountsAtOnce) {
    auto library = makeLibrary();
    grant("limited");
    chooseFolders({elsewhere(QStringLiteral("later"))});
    EXPECT_EQ(library->access(), PhotoLibraryAccess::restricted);
    QDir().mkpath(elsewhere(QStringLiteral("later")));
    // The same object changes its answer with no scan or setAccess between, so the folders are
    // looked up again on each of these calls.
    EXPECT_EQ(library->access(), PhotoLibraryAccess::limited);
}

TEST_F(PhotoLibraryAccessTest, SetAccessWritesTheRecordAndTheFolders) {
    auto library = makeLibrary();
    EXPECT_TRUE(library->setAccess(PhotoLibraryAccess::limited, {pictures()}));
    EXPECT_EQ(AccessGrants(defaults()).grant(QStringLiteral("photos")), QStringLiteral("limited"));
    EXPECT_EQ(defaults().array(QStringLiteral("photoLibraryFolders")), QJsonArray({pictures()}));
    // Restricted is a result of missing folders and not something to be granted. The call is
    // refused with false, and the limited grant stored before stays in force.
    EXPECT_FALSE(library->setAccess(PhotoLibraryAccess::restricted));
    EXPECT_EQ(library->access(), PhotoLibraryAccess::limited);
}

TEST_F(PhotoLibraryAccessTest, LimitedFoldersInsideAndOutsidePicturesKeepTheirIds) {
    const QString inside = writePicture(picture(QStringLiteral("Trips/Rome/a.jpg")));
    const QString outside = writePicture(elsewhere(QStringLiteral("Camera/b.jpg")));
    auto library = scannedLibrary();
    const QStringList allIds = fetch(*library).ids();
    // Full access covers Pictures alone, so the picture under Elsewhere isn't found yet.
    ASSERT_EQ(allIds.size(), 1);

    library->setAccess(PhotoLibraryAccess::limited, {picture(QStringLiteral("Trips")), elsewhere(QStringLiteral("Camera"))});
    scan(*library);
    const PhotoFetchResult limited = fetch(*library);
    EXPECT_EQ(limited.count(), 2);
    // The root has moved from Pictures to Trips, but the id is made from the whole canonical path
    // and not from the part below the root, so it stays the same.
    EXPECT_TRUE(limited.ids().contains(allIds.first()));
    EXPECT_TRUE(limited.ids().contains(photoLibraryId(QFileInfo(outside).canonicalFilePath())));
}

TEST_F(PhotoLibraryAccessTest, WithdrawnFoldersAndDeniedAccessAnswerNothingAtOnce) {
    writePicture(elsewhere(QStringLiteral("One/a.jpg")));
    writePicture(elsewhere(QStringLiteral("Two/b.jpg")));
    auto library = makeLibrary();
    library->setAccess(PhotoLibraryAccess::limited, {elsewhere(QStringLiteral("One")), elsewhere(QStringLiteral("Two"))});
    scan(*library);
    ASSERT_EQ(fetch(*library).count(), 2);

    library->setAccess(PhotoLibraryAccess::limited, {elsewhere(QStringLiteral("Two"))});
    // No scan has had the chance to remove One/a.jpg from the index, so the fetch itself has to
    // leave out what lies outside the current folders.
    const PhotoFetchResult withdrawn = fetch(*library);  // before any scan
    EXPECT_EQ(withdrawn.count(), 1);
    EXPECT_EQ(withdrawn.ids(), QStringList({photoLibraryId(QFileInfo(elsewhere(QStringLiteral("Two/b.jpg"))).canonicalFilePath())}));

    library->setAccess(PhotoLibraryAccess::denied);
    EXPECT_EQ(fetch(*library).count(), 0);
    EXPECT_TRUE(library->albums().value().isEmpty());
}

TEST_F(PhotoLibraryAccessTest, WithoutAccessNothingIsReadOrIndexed) {
    writePicture(picture(QStringLiteral("a.jpg")));
    auto library = makeLibrary();
    const Result<PhotoFetchResult> result = library->fetch({});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->count(), 0);
    // Even the index file must not come into being: a fetch without access returns an empty result
    // and creates nothing.
    EXPECT_FALSE(QFileInfo::exists(indexPath()));
}

// A prompt that waits until the test answers it, counting how often it was shown.
struct HeldPrompt : QObject {
    Q_OBJECT
public:
    int shown = 0;
    std::optional<bool> answer;
    PhotoLibrary::AccessPrompt prompt() {
        // The captured this is kept in the lambda object and not in the coroutine's frame, so
        // whoever holds the prompt has to keep it until the coroutine has ended.
        return [this]() -> QCoro::Task<std::optional<bool>> {
            ++shown;
            // An answer given before this wait begins is missed, as the signal isn't stored;
            // give() has to come after the prompt is shown.
            co_await qCoro(this, &HeldPrompt::answered);
            co_return answer;
        };
    }
    void give(std::optional<bool> value) {
        // Set before the signal, because the waiting coroutine reads it as soon as it resumes.
        answer = value;
        Q_EMIT answered();
    }
Q_SIGNALS:
    void answered();
};

TEST_F(PhotoLibraryAccessTest, ThePromptAnswerIsStoredAndConcurrentCallersShareIt) {
    struct Case {
        std::optional<bool> answer;
        PhotoLibraryAccess expected;
        std::optional<QString> stored;
    };
    const Case cases[] = {
        {true, PhotoLibraryAccess::authorized, QStringLiteral("authorized")},
        {false, PhotoLibraryAccess::denied, QStringLiteral("denied")},
        {std::nullopt, PhotoLibraryAccess::notDetermined, std::nullopt},
    };
    for (const Case& test : cases) {
        QFile::remove(defaults().filePath().value());
        auto library = makeLibrary();
        HeldPrompt held;
        library->setAccessPrompt(held.prompt());
        // QCoro tasks start when they are called, not when they are awaited, so the first request
        // already holds the prompt open when the second one arrives.
        QCoro::Task<PhotoLibraryAccess> first = library->requestAccess();
        QCoro::Task<PhotoLibraryAccess> second = library->requestAccess();
        // Fires once an event loop runs, after both requests have begun.
        QTimer::singleShot(0, &held, [&] { held.give(test.answer); });
        EXPECT_EQ(runTask(std::move(first)), test.expected);
        EXPECT_EQ(runTask(std::move(second)), test.expected);
        EXPECT_EQ(held.shown, 1);
        // A prompt that ends without an answer stores no grant, so the state remains undetermined
        // and can be asked for again.
        EXPECT_EQ(AccessGrants(defaults()).grant(QStringLiteral("photos")), test.stored);
    }
}

TEST_F(PhotoLibraryAccessTest, NothingIsAskedWithoutAPromptOrOnceDetermined) {
    auto library = makeLibrary();
    // With no prompt set, the request returns the undetermined state instead of waiting for an
    // answer that can't come.
    EXPECT_EQ(runTask(library->requestAccess()), PhotoLibraryAccess::notDetermined);
    HeldPrompt held;
    library->setAccessPrompt(held.prompt());
    library->setAccess(PhotoLibraryAccess::denied);
    EXPECT_EQ(runTask(library->requestAccess()), PhotoLibraryAccess::denied);
    EXPECT_EQ(held.shown, 0);
}

}  // namespace

#include "photo_library_access_test.moc"
