/*
 * These tests check the naming, sizing, ageing and encoding of rendition files without a photo
 * library. Names and sizes are worked out from plain values and the default configuration.
 * Touching and clean-up run on files in temporary folders whose modification times are set back by
 * hand, since age decides what happens to them. The JPEG encoder is given small images and its
 * output is decoded again.
 */
#include "WidgetDataPhotos/reading/photo_files.h"
#include "WidgetDataPhotos/reading/photo_kit_reader.h"
#include "WidgetDataPhotos/reading/photos_configuration.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A name is the id, the stamp in whole seconds and the pixel size, with a t for thumbnails.
// Slashes, spaces and dots in the id become underscores, while hyphens and letters beyond ASCII
// stay.
TEST(PhotoFilesTest, NamesFromIdStampAndPixels) {
    const PhotosSourceConfiguration application;
    struct Case {
        QString id;
        // Fractions are cut towards zero: 1.5 gives 1 and -2.7 gives -2, whose minus sign makes
        // the double hyphen in the name. No stamp counts as 0.
        std::optional<Instant> stamp;
        QString full;
        QString thumbnail;
    } cases[] = {
        {QStringLiteral("ABC-12/L0/001"), Instant::fromSecondsSince1970(1.5), QStringLiteral("ABC-12_L0_001-1-1080.jpg"),
         QStringLiteral("ABC-12_L0_001-1-360t.jpg")},
        {QStringLiteral("A B.c"), std::nullopt, QStringLiteral("A_B_c-0-1080.jpg"), QStringLiteral("A_B_c-0-360t.jpg")},
        {QStringLiteral("caf\u00E9-\u4E1C"), Instant::fromSecondsSince1970(-2.7), QStringLiteral("caf\u00E9-\u4E1C--2-1080.jpg"),
         QStringLiteral("caf\u00E9-\u4E1C--2-360t.jpg")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(photofiles::fileName(c.id, c.stamp, application.fillPixels, false), c.full);
        EXPECT_EQ(photofiles::fileName(c.id, c.stamp, application.thumbnailPixels, true), c.thumbnail);
    }
    const PhotoFiles files{QUrl(QStringLiteral("file:///tmp/c/Photos/"))};
    const PhotoFiles::Rendition rendition = files.rendition(QStringLiteral("caf\u00E9"), std::nullopt, application);
    // In the encoded address the é appears as its two UTF-8 bytes, %C3%A9; the local path below
    // has the letter itself.
    EXPECT_EQ(rendition.full.toString(QUrl::FullyEncoded), QStringLiteral("file:///tmp/c/Photos/caf%C3%A9-0-1080.jpg"));
    EXPECT_EQ(rendition.thumbnail.toLocalFile(), QStringLiteral("/tmp/c/Photos/caf\u00E9-0-360t.jpg"));
}

TEST(PhotoFilesTest, RenditionSizes) {
    const PhotosSourceConfiguration application;
    // The short side is brought to 1080 or 360, the long side is held to twice that, and nothing
    // is enlarged. 12000 × 3000 would become 4320 × 1080, so the cap of 2160 halves it to 2160 ×
    // 540. A width of 0 gives a square, and 1 × 5000 keeps a width of 1 where 0.432 would round to
    // 0.
    struct Case {
        qint64 width, height;
        QSize full, thumbnail;
    } cases[] = {
        {4032, 3024, QSize(1440, 1080), QSize(480, 360)},
        {12000, 3000, QSize(2160, 540), QSize(720, 180)},
        {800, 600, QSize(800, 600), QSize(480, 360)},
        {0, 600, QSize(1080, 1080), QSize(360, 360)},
        {1, 5000, QSize(1, 2160), QSize(1, 720)},
        {3, 2, QSize(3, 2), QSize(3, 2)},
        // 1081 × 1080 × (1080 / 1080) stays; 1080.5 rounds away from zero.
        {2161, 2160, QSize(1081, 1080), QSize(360, 360)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(photofiles::renditionSizes(c.width, c.height, application), (photofiles::Sizes{c.full, c.thumbnail}))
            << c.width << "x" << c.height;
}

// Opened for reading and writing because opening for writing alone would empty the file.
void age(const QString& path, qint64 seconds) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-seconds), QFileDevice::FileModificationTime));
}

// The age is set after the file is closed, so that writing the content cannot renew the time.
QString write(const QDir& folder, const QString& name, qint64 ageSeconds) {
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    age(path, ageSeconds);
    return path;
}

TEST(PhotoFilesTest, RemoveStaleTakesOnlyOldUnkeptLowerCaseJpgFiles) {
    QTemporaryDir dir;
    const QDir folder(dir.filePath(QStringLiteral("Photos")));
    QDir().mkpath(folder.path());
    const QDir outside(dir.path());
    // The stale limit lies between the five hours of the young file and these seven.
    const qint64 sevenHours = 7 * 3600;
    write(folder, QStringLiteral("kept.jpg"), sevenHours);
    write(folder, QStringLiteral("old.jpg"), sevenHours);
    write(folder, QStringLiteral("young.jpg"), 5 * 3600);
    write(folder, QStringLiteral("CAPS.JPG"), sevenHours);
    write(folder, QStringLiteral("picture.png"), sevenHours);
    // A folder whose name ends like a picture's must be left alone.
    folder.mkpath(QStringLiteral("inner.jpg"));
    const QString target = write(outside, QStringLiteral("target.jpg"), sevenHours);
    // The link leads to a file old enough to be stale, yet both the link and its target must stay.
    ASSERT_TRUE(QFile::link(target, folder.filePath(QStringLiteral("link.jpg"))));

    const PhotoFiles files{QUrl::fromLocalFile(folder.path() + QLatin1Char('/'))};
    // Files to keep are given by bare name, not by path.
    files.removeStale({QStringLiteral("kept.jpg")}, PhotoFiles::staleSeconds);
    // Without the System flag Qt leaves out links whose target is gone, so a wrongly removed
    // target would also hide the link here.
    QStringList left = folder.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left, QStringList({QStringLiteral("CAPS.JPG"), QStringLiteral("inner.jpg"), QStringLiteral("kept.jpg"),
                                 QStringLiteral("link.jpg"), QStringLiteral("picture.png"), QStringLiteral("young.jpg")}));
    EXPECT_TRUE(QFileInfo::exists(target));
    // A folder that is not there is passed over.
    PhotoFiles{QUrl::fromLocalFile(dir.filePath(QStringLiteral("none/")))}.removeStale({}, 0);
}

// The full picture is two hours old and gets a new time; the thumbnail, at 30 minutes, keeps its
// time exactly. The two files of a rendition are judged separately.
TEST(PhotoFilesTest, TouchRenewsOnlyFilesOlderThanAnHour) {
    QTemporaryDir dir;
    const QDir folder(dir.path());
    const QString full = write(folder, QStringLiteral("a-1-1080.jpg"), 2 * 3600);
    const QString thumbnail = write(folder, QStringLiteral("a-1-360t.jpg"), 1800);
    const QDateTime before = QFileInfo(thumbnail).lastModified();
    const PhotoFiles::Rendition rendition{QUrl::fromLocalFile(full), QUrl::fromLocalFile(thumbnail)};
    ASSERT_TRUE(rendition.exists());
    rendition.touch();
    EXPECT_LT(QFileInfo(full).lastModified().secsTo(QDateTime::currentDateTime()), 60);
    EXPECT_EQ(QFileInfo(thumbnail).lastModified(), before);
    QFile::remove(full);
    // The thumbnail is still there, but a rendition exists only with both its files.
    EXPECT_FALSE(rendition.exists());
}

// JPEG has no transparency, so a clear image must come out white. The size asked for is met
// exactly even where the proportions differ, here from 10 × 8 to 7 × 5.
TEST(PhotoFilesTest, JpegsAreDrawnAtTheSizeOverWhite) {
    QImage clear(10, 8, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const std::optional<QByteArray> jpeg = PhotoKitReader::jpegData(clear, QSize(7, 5));
    ASSERT_TRUE(jpeg.has_value());
    // The buffer wants a pointer it could write through, but the image reader only reads from it.
    // The bytes must outlive the buffer.
    QBuffer buffer(const_cast<QByteArray*>(&*jpeg));
    QImageReader reader(&buffer, "jpeg");
    const QImage read = reader.read();
    EXPECT_EQ(read.size(), QSize(7, 5));
    // A little under the full 255 leaves room for JPEG loss; unpainted black would be near 0.
    EXPECT_GT(qGray(read.pixel(3, 2)), 245);
    // A null image gives no data rather than a blank picture.
    EXPECT_FALSE(PhotoKitReader::jpegData(QImage(), QSize(7, 5)).has_value());
}

}  // namespace
