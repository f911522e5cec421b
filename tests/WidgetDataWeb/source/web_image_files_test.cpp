/*
 * Checks the part of WebImages that works on the disk, with no network involved: storing a
 * picture, finding the stored copy, reading and writing its tag file, clearing out old files and
 * renewing a file's time. The tests make their pictures in memory and use fresh temporary folders,
 * so they share no files. They pass a path without an extension; the store adds .jpg or .png for
 * the picture and .json for the tag. Pruning keeps state for the whole process, so its test resets
 * that first.
 */
#include "WidgetDataWeb/source/web_images.h"
#include "tests/support/run_task.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

namespace web_image_files_test {

namespace {

using web::WebImages;

// For JPEG the transformation is written as an orientation tag and the pixels stay as they are, so
// a reader has to apply it. A failed write is reported but the bytes are still returned.
QByteArray encoded(const QImage& image, const char* format,
                   QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setTransformation(transformation);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

// Left half red, right half blue.
QImage halves(int width, int height, QImage::Format format = QImage::Format_RGB32) {
    QImage image(width, height, format);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    // The right part takes the remainder, so an odd width leaves no gap: 5 gives 2 red and 3 blue
    // columns.
    painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return image;
}

// The checksum PNG uses for its chunks, worked out bit by bit. The cast to quint8 keeps bytes
// above 0x7F from being sign-extended into the upper bits.
quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        // 0u - (crc & 1u) is all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small PNG whose header claims another size, with the header's checksum made right.
QByteArray pngClaiming(quint32 width, quint32 height) {
    // In a PNG the header's type starts at byte 12, the width at 16, the height at 20 and the
    // checksum at 29, all big-endian. 40000 is 0x9C40 and goes in as 00 00 9C 40.
    QByteArray png = encoded(halves(4, 4), "png");
    const auto put = [&png](int at, quint32 value) {
        for (int i = 0; i < 4; ++i) png[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
    };
    put(16, width);
    put(20, height);
    // Comes after both sizes, since the checksum covers them: 4 bytes of type and 13 of data make
    // the 17.
    put(29, crc32(png.mid(12, 17)));
    return png;
}

// Leaves an orientation tag unapplied, so a stored file that still relied on one would show the
// wrong size here.
QImage readBack(const QString& file) {
    QImageReader reader(file);
    reader.setAutoTransform(false);
    return reader.read();
}

// The longer side is brought down to the asked side and the other follows: 2000x1000 at 500 gives
// 500x250. A side of 8 counts as 16, so 200x100 becomes 16x8. An opaque PNG or WebP ends up as
// JPEG.
TEST(WebImageFiles, StoresShrunkUprightAndInItsFormat) {
    struct Case {
        const char* name;
        QByteArray bytes;
        qint64 side;
        const char* extension;  // none when nothing is stored
        QSize size;
    };
    QImage logo = halves(300, 100, QImage::Format_ARGB32);
    // One clear pixel is enough for the logo to be stored as PNG.
    logo.setPixelColor(0, 0, Qt::transparent);
    const QList<Case> cases = {
        {"a photo at 500", encoded(halves(2000, 1000), "jpeg"), 500, ".jpg", {500, 250}},
        {"never enlarged", encoded(halves(200, 100), "jpeg"), 500, ".jpg", {200, 100}},
        {"at least 16", encoded(halves(200, 100), "png"), 8, ".jpg", {16, 8}},
        {"transparency stays PNG", encoded(logo, "png"), 120, ".png", {120, 40}},
        {"turned upright", encoded(halves(200, 100), "jpeg", QImageIOHandler::TransformationRotate90), 500, ".jpg",
         {100, 200}},
        {"a WebP photo", encoded(halves(600, 300), "webp"), 300, ".jpg", {300, 150}},
        {"SVG is no picture here",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10"/></svg>)", 500,
         nullptr, {}},
        {"a size past the allocation limit", pngClaiming(40000, 40000), 500, nullptr, {}},
        {"text", "hello", 500, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString stemPath = folder.filePath("key-500");
        const std::optional<QString> stored = runTask(WebImages::storePicture(c.bytes, c.side, stemPath));
        if (!c.extension) {
            EXPECT_EQ(stored, std::nullopt);
            // Hidden files are listed too, so a half-written file left behind by a refused picture
            // would fail the test.
            EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
            continue;
        }
        ASSERT_EQ(stored, stemPath + c.extension);
        const QImage image = readBack(*stored);
        EXPECT_EQ(image.size(), c.size);
        // Neither the group nor others may read a stored picture.
        EXPECT_EQ(QFileInfo(*stored).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(*stored).fileName()});
    }
}

// The size alone can't tell a clockwise turn from a counter-clockwise one. Turned clockwise, the
// red left half becomes the top, so row 20 is red and row 180 blue. The bound of 200 leaves room
// for JPEG's losses.
TEST(WebImageFiles, UprightPictureKeepsItsColoursInPlace) {
    QTemporaryDir folder;
    // Orientation 6: the stored pixels are turned a quarter clockwise to stand upright.
    const QByteArray turned = encoded(halves(200, 100), "jpeg", QImageIOHandler::TransformationRotate90);
    const std::optional<QString> stored = runTask(WebImages::storePicture(turned, 500, folder.filePath("k-500")));
    ASSERT_TRUE(stored);
    const QImage image = readBack(*stored);
    ASSERT_EQ(image.size(), QSize(100, 200));
    EXPECT_GT(image.pixelColor(50, 20).red(), 200);
    EXPECT_GT(image.pixelColor(50, 180).blue(), 200);
}

// The first picture is opaque and lands as .jpg; the second, under the same stem, needs .png, and
// storing it must take the .jpg away.
TEST(WebImageFiles, AChangeOfFormatRemovesTheOtherFile) {
    QTemporaryDir folder;
    const QString stemPath = folder.filePath("k-120");
    ASSERT_TRUE(runTask(WebImages::storePicture(encoded(halves(50, 50), "jpeg"), 120, stemPath)));
    QImage logo = halves(50, 50, QImage::Format_ARGB32);
    logo.setPixelColor(0, 0, Qt::transparent);
    ASSERT_EQ(runTask(WebImages::storePicture(encoded(logo, "png"), 120, stemPath)), stemPath + ".png");
    EXPECT_FALSE(QFileInfo::exists(stemPath + ".jpg"));
    EXPECT_EQ(WebImages::storedCopy(stemPath), stemPath + ".png");
    // With both present the JPEG counts.
    QFile(stemPath + ".png").copy(stemPath + ".jpg");
    EXPECT_EQ(WebImages::storedCopy(stemPath), stemPath + ".jpg");
}

TEST(WebImageFiles, TagFiles) {
    struct Case {
        const char* name;
        QByteArray json;
        // No tag means the file is missing or isn't a JSON object; an empty Tag means it was read
        // but holds no validators.
        std::optional<WebImages::Tag> tag;
    };
    const QList<Case> cases = {
        {"both", R"({"etag":"\"a\"","lastModified":"Tue, 01 Oct 2024 10:00:00 GMT"})",
         WebImages::Tag{"\"a\"", "Tue, 01 Oct 2024 10:00:00 GMT"}},
        {"extra keys ignored", R"({"lastModified":"x","size":3})", WebImages::Tag{std::nullopt, "x"}},
        {"empty object", "{}", WebImages::Tag{}},
        {"not JSON", "{etag", std::nullopt},
        {"not an object", "[]", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        QFile file(folder.filePath("k-120.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.json);
        file.close();
        EXPECT_EQ(WebImages::readTag(folder.filePath("k-120")), c.tag);
    }
    QTemporaryDir folder;
    EXPECT_EQ(WebImages::readTag(folder.filePath("k-120")), std::nullopt);
    // The same file is written three times, so a value from an earlier tag must not survive. The
    // last tag decides the text checked below, where the missing etag has no key at all.
    for (const WebImages::Tag& tag : {WebImages::Tag{"\"e\"", "d"}, WebImages::Tag{}, WebImages::Tag{std::nullopt, "d"}}) {
        WebImages::writeTag(tag, folder.filePath("k-120"));
        EXPECT_EQ(WebImages::readTag(folder.filePath("k-120")), tag);
    }
    QFile written(folder.filePath("k-120.json"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), R"({"lastModified":"d"})");
}

// Sets both access and modification time. With link set, the time goes to the symbolic link itself
// and not to the file it points to.
void age(const QString& path, qint64 seconds, bool link = false) {
    const qint64 when = QDateTime::currentSecsSinceEpoch() - seconds;
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, link ? AT_SYMLINK_NOFOLLOW : 0), 0);
}

void put(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// Files, hidden files and links aged 15 days go, while a one-day-old file and an equally old
// folder stay.
TEST(WebImageFiles, PruneRemovesWhatWasUntouchedFor14DaysOncePerProcess) {
    WebImages::resetPruneForTesting();
    QTemporaryDir folder, outside;
    const QDir dir(folder.path());
    const qint64 day = 86400;
    for (const char* name : {"old-120.jpg", "old-120.json", ".1B4E28BA-2FA1-11D2-883F-0016D3CCA427-old-120.jpg",
                             "recent-120.png"})
        put(dir.filePath(name));
    put(outside.filePath("target.jpg"));
    ASSERT_TRUE(QFile::link(outside.filePath("target.jpg"), dir.filePath("link-120.jpg")));
    ASSERT_TRUE(dir.mkdir("inner"));
    age(dir.filePath("old-120.jpg"), 15 * day);
    age(dir.filePath("old-120.json"), 15 * day);
    age(dir.filePath(".1B4E28BA-2FA1-11D2-883F-0016D3CCA427-old-120.jpg"), 15 * day);
    age(dir.filePath("recent-120.png"), day);
    age(dir.filePath("link-120.jpg"), 15 * day, true);
    age(dir.filePath("inner"), 15 * day);
    // The target is as old as the link, so it survives only if pruning removes the link without
    // following it.
    age(outside.filePath("target.jpg"), 15 * day);

    runTask(WebImages::prune(folder.path()));
    EXPECT_EQ(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{"inner", "recent-120.png"}));
    EXPECT_TRUE(QFileInfo::exists(outside.filePath("target.jpg")));

    // No second clean-up in the process.
    age(dir.filePath("recent-120.png"), 15 * day);
    runTask(WebImages::prune(folder.path()));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("recent-120.png")));
}

// Both files start three days old, so an hour's margin tells a renewed time from an untouched one.
TEST(WebImageFiles, TouchSetsThePicturesTimeOnly) {
    QTemporaryDir folder;
    put(folder.filePath("k-120.jpg"));
    put(folder.filePath("k-120.json"));
    age(folder.filePath("k-120.jpg"), 3 * 86400);
    age(folder.filePath("k-120.json"), 3 * 86400);
    WebImages::touch(folder.filePath("k-120.jpg"));
    const QDateTime hourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
    EXPECT_GT(QFileInfo(folder.filePath("k-120.jpg")).lastModified(), hourAgo);
    EXPECT_LT(QFileInfo(folder.filePath("k-120.json")).lastModified(), hourAgo);
}

}  // namespace

}  // namespace web_image_files_test
