/*
 * Checks the picture index from the file tree to the query: which files a scan takes in, how their
 * ids are formed, what a later scan reads again, and how a damaged or differently versioned index
 * file is replaced. Most tests write pictures, scan them through a PhotoLibrary and compare the
 * scan's report with what a fetch then returns. The version and date window tests open PhotoIndex
 * directly and run SQL on its writer connection. Files and index lie in the fixture's temporary
 * folder, so a test starts with no index.
 */
#include "platform/photolibrary/index/photo_ids.h"
#include "platform/photolibrary/index/photo_index.h"

#include "tests/platform/photolibrary/photo_fixture.h"
#include "tests/support/event_wait.h"
#include "tests/support/log_lines.h"

#include <QCryptographicHash>
#include <QSignalSpy>

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtConcurrent>
#include <unistd.h>
#include <utime.h>

using namespace photofixture;

namespace {

class PhotoIndexTest : public PhotoLibraryTest {};

// Sets a file's modification time to a whole second in the past.
void touch(const QString& path, qint64 secondsAgo) {
    const qint64 when = QDateTime::currentSecsSinceEpoch() - secondsAgo;
    // The first value is the access time, the second the modification time; both are set alike.
    struct utimbuf times{time_t(when), time_t(when)};
    ASSERT_EQ(utime(QFile::encodeName(path).constData(), &times), 0);
}

TEST_F(PhotoIndexTest, IdsAreTheFirst32HexDigitsOfTheCanonicalPathInNfc) {
    // The same visible name in two spellings: é as one code point, and e followed by a combining
    // accent. Their UTF-8 bytes differ, so without normalization one picture could have two ids.
    const QString composed = QStringLiteral("/photos/Caf\u00e9.jpg");
    const QString decomposed = QStringLiteral("/photos/Cafe\u0301.jpg");
    EXPECT_EQ(photoLibraryId(composed), photoLibraryId(decomposed));
    // SHA-256 gives 64 hex digits, of which the first half is kept.
    EXPECT_EQ(photoLibraryId(QStringLiteral("/a/b.jpg")),
              QString::fromLatin1(QCryptographicHash::hash("/a/b.jpg", QCryptographicHash::Sha256).toHex().left(32)));
    EXPECT_TRUE(isPhotoLibraryId(photoLibraryId(composed)));
    EXPECT_FALSE(isPhotoLibraryId(QStringLiteral("../etc/passwd")));
}

TEST_F(PhotoIndexTest, ScanReadsPicturesOnlyAndSkipsHiddenLinksHeicAndNonPictures) {
    writePicture(picture(QStringLiteral("a.jpg")));
    writePicture(picture(QStringLiteral("Trips/b.png")));
    writeFile(picture(QStringLiteral("Trips/c.gif")), stillGif);
    writePicture(picture(QStringLiteral("Trips/d.webp")));
    writePicture(picture(QStringLiteral("Trips/e.tiff")));
    writePicture(picture(QStringLiteral("Trips/f.bmp")));
    writePicture(picture(QStringLiteral("renamed.txt")), QSize(10, 10), "PNG");  // content decides
    writePicture(picture(QStringLiteral(".hidden/g.jpg")));
    writePicture(picture(QStringLiteral(".h.jpg")));
    writePicture(picture(QStringLiteral("camera.heic")), QSize(10, 10), "JPEG");  // by extension, even readable
    writePicture(picture(QStringLiteral("raw.dng")), QSize(10, 10), "TIFF");
    writePicture(picture(QStringLiteral("icon.ico")), QSize(16, 16), "ICO");
    writeFile(picture(QStringLiteral("notes.jpg")), "no picture here");
    writeFile(picture(QStringLiteral("drawing.svg")), "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>");
    // This link leads back to the folder above it; a scan that followed it would go round in a
    // circle.
    ASSERT_EQ(symlink(QFile::encodeName(pictures()).constData(), QFile::encodeName(picture(QStringLiteral("Trips/loop"))).constData()), 0);
    // The link resolves to a.jpg and would produce that picture's id a second time.
    ASSERT_EQ(symlink(QFile::encodeName(picture(QStringLiteral("a.jpg"))).constData(),
                      QFile::encodeName(picture(QStringLiteral("link.jpg"))).constData()), 0);

    auto library = makeLibrary();
    library->setAccess(PhotoLibraryAccess::authorized);
    const PhotoScanReport report = scan(*library);
    // Nine entries are left out of the result but two count as undecodable; the others are passed
    // over without being counted.
    EXPECT_EQ(report.undecodable, 2);

    const PhotoFetchResult all = fetch(*library);
    for (const char* name : {"a.jpg", "Trips/b.png", "Trips/c.gif", "Trips/d.webp", "Trips/e.tiff", "Trips/f.bmp", "renamed.txt"})
        EXPECT_TRUE(all.ids().contains(photoLibraryId(QFileInfo(picture(QString::fromLatin1(name))).canonicalFilePath()))) << name;
    // The loop shows that the seven expected pictures are there, the count that nothing else is.
    EXPECT_EQ(all.count(), 7);
}

TEST_F(PhotoIndexTest, UnchangedRescanOpensNoFileAndChangesAreReadAgain) {
    const QString kept = writePicture(picture(QStringLiteral("kept.jpg")));
    const QString edited = writePicture(picture(QStringLiteral("edited.jpg")));
    const QString gone = writePicture(picture(QStringLiteral("gone.jpg")));
    const QString sidecarred = writePicture(picture(QStringLiteral("side.jpg")));
    writeSidecar(picture(QStringLiteral("side.xmp")), QStringLiteral("xmp:Rating=\"2\""));
    // Backdating gives the later edits a clearly different modification time even in whole
    // seconds. The sidecar needs it: going from rating 2 to 5 changes one digit and leaves the
    // file size as it was.
    for (const QString& path : {kept, edited, gone, sidecarred, picture(QStringLiteral("side.xmp"))}) touch(path, 100);
    auto library = makeLibrary();
    library->setAccess(PhotoLibraryAccess::authorized);
    // Four pictures, although five files were written: the sidecar isn't counted as an opened
    // file.
    EXPECT_EQ(scan(*library).opened, 4);
    EXPECT_EQ(assetOf(*library, sidecarred)->rating, 2);

    const PhotoScanReport unchanged = scan(*library);
    EXPECT_EQ(unchanged.opened, 0);
    EXPECT_FALSE(unchanged.changed());

    writeTags(edited, {{"Xmp.xmp.Rating", "4"}});
    writeSidecar(picture(QStringLiteral("side.xmp")), QStringLiteral("xmp:Rating=\"5\""));
    ASSERT_TRUE(QFile::remove(gone));
    // Created after the first two scans, so that it records the signal of the third one alone.
    QSignalSpy changed(library.get(), &PhotoLibrary::changed);
    const PhotoScanReport next = scan(*library);
    // One is edited.jpg, the other side.jpg, whose own bytes are unchanged but whose sidecar is
    // new. The removed picture is counted separately and kept.jpg not at all.
    EXPECT_EQ(next.opened, 2);
    EXPECT_EQ(next.removed, 1);
    EXPECT_EQ(assetOf(*library, edited)->rating, 4);
    EXPECT_EQ(assetOf(*library, sidecarred)->rating, 5);
    EXPECT_EQ(fetch(*library).count(), 3);
    // The signal may have come while the scan was running. Waiting then would be for a second
    // signal, and would fail after the full time.
    if (changed.isEmpty()) {
        EXPECT_TRUE(changed.wait(kEventWaitMs));
    }
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(PhotoIndexTest, ACorruptIndexIsBuiltAgainWithOneLogLine) {
    writePicture(picture(QStringLiteral("a.jpg")));
    QDir().mkpath(QFileInfo(indexPath()).absolutePath());
    QFile corrupt(indexPath());
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    // These bytes lack SQLite's file header, so the file can't be read as a database.
    corrupt.write(QByteArray(8192, 'x'));
    // QFile buffers what it writes, so the file has to be closed before the library opens it.
    corrupt.close();
    const LogLines logged("com.pellavin.widget.photos.index", QtInfoMsg);
    auto library = scannedLibrary();
    EXPECT_EQ(fetch(*library).count(), 1);
    EXPECT_EQ(logged.lines().size(), 1);
}

TEST_F(PhotoIndexTest, AnIndexOfAnotherSchemaVersionIsBuiltAgain) {
    {
        // The inner block ends this handle before the file is opened again, so that the second
        // open meets the changed version on disk.
        const Result<std::shared_ptr<PhotoIndex>> index = PhotoIndex::open(indexPath());
        ASSERT_TRUE(index.has_value());
        // SQLite keeps user_version in the database file itself, so the number outlasts the
        // connection. The expected 0 is SQLITE_OK.
        ASSERT_EQ((*index)->writer().execute("PRAGMA user_version = 99"), 0);
    }
    const Result<std::shared_ptr<PhotoIndex>> reopened = PhotoIndex::open(indexPath());
    ASSERT_TRUE(reopened.has_value());
    SqliteStatement version((*reopened)->writer(), "PRAGMA user_version");
    ASSERT_EQ(version.step(), 100);  // SQLITE_ROW
    EXPECT_EQ(version.integerAt(0), PhotoIndex::schemaVersion);
}

TEST_F(PhotoIndexTest, ReadsFromAnotherThreadSeeTheLastCommit) {
    writePicture(picture(QStringLiteral("a.jpg")));
    auto library = scannedLibrary();
    // result() blocks until the other thread is done, which keeps the captured reference to the
    // library valid.
    const qint64 count = QtConcurrent::run([&] { return library->fetch({}).value().count(); }).result();
    EXPECT_EQ(count, 1);
}

TEST_F(PhotoIndexTest, DateWindowsInSqlAgreeWithMatches) {
    const Instant base = at("2024-01-01T00:00:00Z");
    const PhotoDateWindows cases[] = {
        {},
        {{{}}},
        {{{PhotoDateWindow{base, std::nullopt}}}},
        {{{PhotoDateWindow{std::nullopt, base}}}},
        {{{PhotoDateWindow{base, base.addingSeconds(3600)}, PhotoDateWindow{base.addingSeconds(7200), base.addingSeconds(7201)}}}},
        {{{PhotoDateWindow{base, base.addingSeconds(7200)}}, {PhotoDateWindow{base.addingSeconds(3600), std::nullopt}}}},
    };
    // Chosen around the window edges at 0, 3600, 7200 and 7201 seconds: on an edge, just before
    // it, or just after. The fractions catch a query that rounds to whole seconds. The test
    // doesn't say whether an edge belongs to a window, just that SQL and matches() agree on it.
    const double offsets[] = {-1, 0, 0.5, 3599.999, 3600, 7199, 7200, 7200.5, 7201, 99999};
    const Result<std::shared_ptr<PhotoIndex>> index = PhotoIndex::open(indexPath());
    ASSERT_TRUE(index.has_value());
    SqliteConnection& writer = (*index)->writer();
    for (const PhotoDateWindows& windows : cases) {
        const photoindex::DateCondition condition = photoindex::dateWindows(QStringLiteral("t"), windows);
        for (double offset : offsets) {
            const Instant date = base.addingSeconds(offset);
            // The inner SELECT gives the bound date the column name t that the condition was built
            // for, so no table is needed. An empty condition means no restriction and is replaced
            // by 1, which is true for any date.
            const QString sql = QStringLiteral("SELECT %1 FROM (SELECT ? AS t)").arg(condition.sql.isEmpty() ? QStringLiteral("1") : condition.sql);
            SqliteStatement statement(writer, sql.toUtf8().constData());
            // The condition's values come first in the text, the date last.
            for (qsizetype i = 0; i < condition.values.size(); ++i) statement.bind(int(i + 1), condition.values[i]);
            // SQLite numbers parameters from 1: with two condition values, they take 1 and 2 and
            // the date takes 3.
            statement.bind(int(condition.values.size() + 1), date.secondsSince1970);
            ASSERT_EQ(statement.step(), 100);
            EXPECT_EQ(statement.integerAt(0) != 0, windows.matches(date)) << condition.sql.toStdString() << " at " << offset;
        }
    }
}

}  // namespace
