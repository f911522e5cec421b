/*
 * Runs SeeThroughWallpaper against real files in a temporary container. A saved screenshot becomes
 * a sharp PNG and a frosted JPEG for each slot of the phone's grid, and wallpaper.json records a
 * version and the slot texts. The tests then change one thing, such as a display size, the stored
 * screenshot or the metadata, and look at which files remain, which were rewritten and how many
 * reloads followed. Rewriting is told from file times, so a test that watches for it must age the
 * folder first.
 */
#include "widget/renderstore/see_through_wallpaper.h"

#include "platform/defaults/defaults_store.h"
#include "tests/widget/renderstore/wallpaper_fixture.h"
#include "widget/renderstore/home_screen_grid.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

namespace see_through_wallpaper_test {

namespace {

// The appearance goes into the pattern as it is, so a longer prefix such as "light-small" narrows
// the list to one size. Sorting makes the result comparable with a fixed list; "-" sorts before
// ".", so a slot's frost file comes ahead of its PNG.
QStringList pieceNames(const QString& folder, const QString& appearance) {
    QStringList names = QDir(folder).entryList({QStringLiteral("piece-") + appearance + QStringLiteral("-*")}, QDir::Files);
    names.sort();
    return names;
}

// Sets the files back an hour, well past the ten minutes that isFresh allows, so whatever is
// written afterwards stands out. The screenshots and wallpaper.json are aged as well. A failed
// ASSERT leaves only this helper, and the calling test goes on.
void ageAll(const QString& folder) {
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile file(folder + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The time can be set only on an open file, and ReadWrite opens it without emptying it.
        file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime);
    }
}

// Both times are taken in UTC. The ten-minute limit leaves room for a slow run while staying far
// from the hour that ageAll takes off.
bool isFresh(const QString& path) {
    return QFileInfo(path).lastModified().toUTC() > QDateTime::currentDateTimeUtc().addSecs(-600);
}

}  // namespace

TEST_F(WallpaperTest, SaveOnAPhoneCutsEveryOfferedSize) {
    const QImage screenshot = madeUpScreenshot({1206, 2622});
    ASSERT_TRUE(SeeThroughWallpaper::save(pngBytes(screenshot), QStringLiteral("light")).has_value());
    // One save asks for one reload, however many pieces it cuts.
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(QFile::exists(wallpaper(QStringLiteral("screenshot-light.png"))));
    EXPECT_TRUE(SeeThroughWallpaper::hasScreenshot());

    const QStringList names = pieceNames(container.path(QStringLiteral("Wallpaper")), QStringLiteral("light"));
    // The hyphen after the size matters: without it "extraLarge" would also count the
    // extraLargePortrait pieces, and its expected zero would fail.
    const auto count = [&](const QString& size, const QString& ending) {
        return std::count_if(names.begin(), names.end(), [&](const QString& name) {
            return name.startsWith(QStringLiteral("piece-light-") + size + QLatin1Char('-')) && name.endsWith(ending) &&
                   (ending == QLatin1String("-frost.jpg") || !name.endsWith(QLatin1String("-frost.jpg")));
        });
    };
    // Twelve slots in all, and a sharp and a frosted file for each, so one appearance has 24
    // files. extraLarge gets none on this screen.
    const struct {
        const char* size;
        long pieces;
    } sizes[] = {{"small", 6}, {"medium", 3}, {"large", 2}, {"extraLargePortrait", 1}, {"extraLarge", 0}};
    for (const auto& s : sizes) {
        EXPECT_EQ(count(QString::fromLatin1(s.size), QStringLiteral(".png")), s.pieces) << s.size;
        EXPECT_EQ(count(QString::fromLatin1(s.size), QStringLiteral("-frost.jpg")), s.pieces) << s.size;
    }

    const SeeThroughWallpaper::Meta meta = SeeThroughWallpaper::readMeta();
    EXPECT_EQ(meta.version.size(), 8);
    EXPECT_EQ(meta.sideways, std::nullopt);
    const HomeScreenGrid grid = HomeScreenGrid::current();
    // The four sizes that got pieces above. The size is asserted first because value() gives an
    // empty string for a missing key, which would make the comparison below harder to read.
    ASSERT_EQ(meta.grid.size(), 4);
    for (const HTMLWidgetSize size : grid.offeredSizes()) EXPECT_EQ(meta.grid.value(rawValue(size)), grid.slotText(size));

    // The sharp piece is the screenshot's pixels in the slot frame; the frosted one is one pixel a point.
    const QImage sharp(wallpaper(QStringLiteral("piece-light-small-01.png")));
    // The small slot in the top row, right-hand column. 164 points at scale 3 are 492 pixels, and
    // the slot to its left starts at 87, so 87 + 492 leaves a gap of 48 before 627.
    const QImage expected = screenshot.copy(627, 270, 492, 492);
    ASSERT_EQ(sharp.size(), expected.size());
    // Both loops stop at the first difference, so a wrong cut gives one failure instead of up to
    // 242,064.
    bool samePixels = true;
    for (int y = 0; y < expected.height() && samePixels; ++y)
        for (int x = 0; x < expected.width() && samePixels; ++x) samePixels = sharp.pixel(x, y) == expected.pixel(x, y);
    EXPECT_TRUE(samePixels);
    const auto frosted = SeeThroughWallpaper::piece(QStringLiteral("light"), HTMLWidgetSize::small, 0, 0);
    ASSERT_TRUE(frosted.has_value());
    // 492 pixels / 3 = 164, one pixel for each point.
    EXPECT_EQ(frosted->size(), QSize(164, 164));
    // Only light was saved, and a missing appearance must not fall back to the other one's piece.
    EXPECT_EQ(SeeThroughWallpaper::piece(QStringLiteral("dark"), HTMLWidgetSize::small, 0, 0), std::nullopt);
}

TEST_F(WallpaperTest, RefusalsWriteNothing) {
    const QByteArray upright = pngBytes(madeUpScreenshot({1206, 2622}));
    const QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1206" height="2622"/>)";
    // The same upright picture of 1206 × 2622 is refused on two other screens: 874 × 402 points at
    // 3 are 2622 × 1206 pixels, the same sides swapped, and 1512 × 982 at 2 are 3024 × 1964. The
    // SVG states the very size the phone expects, so its size cannot be the reason it is refused.
    const struct {
        QSizeF points;
        double scale;
        QByteArray bytes;
        const char* sentence;
    } cases[] = {
        {{874, 402}, 3, upright, "That screenshot is sideways. Take it with your iPhone upright."},
        {{1512, 982}, 2, upright, "That isn’t a screenshot from this Mac. Take one of an empty Home Screen page and pick it here."},
        {{402, 874}, 3, QByteArray("not a picture"), "That picture can’t be read. Try the screenshot again."},
        {{402, 874}, 3, svg, "That picture can’t be read. Try the screenshot again."},
    };
    for (const auto& c : cases) {
        // Replaces the screen that SetUp chose, so the last two cases have to name the phone
        // again. TearDown resets it.
        DeviceMetricsTesting::useScreen(c.points, c.scale);
        const auto saved = SeeThroughWallpaper::save(c.bytes, QStringLiteral("dark"));
        ASSERT_FALSE(saved.has_value());
        EXPECT_EQ(saved.error().code, QStringLiteral("problem"));
        EXPECT_EQ(saved.error().message, QString::fromUtf8(c.sentence));
    }
    // Looked at once after the loop, which covers the four refusals together: not even the folder
    // may have been made.
    EXPECT_FALSE(QFile::exists(container.path(QStringLiteral("Wallpaper"))));
    EXPECT_EQ(reloads, 0);
}

TEST_F(WallpaperTest, RecutOnlyTheSizesWhoseSlotTextsChanged) {
    const QByteArray bytes = pngBytes(madeUpScreenshot({1206, 2622}));
    ASSERT_TRUE(SeeThroughWallpaper::save(bytes, QStringLiteral("light")).has_value());
    ASSERT_TRUE(SeeThroughWallpaper::save(bytes, QStringLiteral("dark")).has_value());
    EXPECT_EQ(reloads, 2);
    SeeThroughWallpaper::recutIfNeeded();
    EXPECT_EQ(reloads, 2) << "nothing was stale";

    const QString folder = container.path(QStringLiteral("Wallpaper"));
    // The pieces were written a moment ago and would all count as fresh, so they are aged before
    // the setting changes.
    ageAll(folder);
    // Read before the recut, which has to give the metadata a different version.
    const QString version = SeeThroughWallpaper::readMeta().version;
    DefaultsStore::shared().setValue(QStringLiteral("displaySize.extraLargePortrait"), QJsonArray{344, 500});
    SeeThroughWallpaper::recutIfNeeded();
    // One reload for the whole recut, although both appearances had stale pieces.
    EXPECT_EQ(reloads, 3);
    for (const QString& appearance : {QStringLiteral("light"), QStringLiteral("dark")}) {
        for (const QString& name : pieceNames(folder, appearance)) {
            // The sharp and the frosted file both carry the size in their name, so both are
            // expected to be new. Pieces of the other sizes must keep their old time.
            const bool recut = name.contains(QLatin1String("-extraLargePortrait-"));
            EXPECT_EQ(isFresh(folder + QLatin1Char('/') + name), recut) << name.toStdString();
        }
    }
    // 344 × 500 points at scale 3.
    EXPECT_EQ(QImage(folder + QStringLiteral("/piece-dark-extraLargePortrait-00.png")).size(), QSize(1032, 1500));
    const SeeThroughWallpaper::Meta meta = SeeThroughWallpaper::readMeta();
    EXPECT_NE(meta.version, version);
    // A slot text is the slot's digits, then its left, top, width and height in pixels. The corner
    // 87, 270 is that of the first small slot.
    EXPECT_EQ(meta.grid.value(QStringLiteral("extraLargePortrait")), QStringLiteral("00:87,270,1032,1500"));
}

TEST_F(WallpaperTest, ForgetKeepsTheOtherAppearance) {
    const QByteArray bytes = pngBytes(madeUpScreenshot({1206, 2622}));
    ASSERT_TRUE(SeeThroughWallpaper::save(bytes, QStringLiteral("light")).has_value());
    ASSERT_TRUE(SeeThroughWallpaper::save(bytes, QStringLiteral("dark")).has_value());
    const QString folder = container.path(QStringLiteral("Wallpaper"));
    SeeThroughWallpaper::forget(QStringLiteral("dark"));
    EXPECT_TRUE(pieceNames(folder, QStringLiteral("dark")).isEmpty());
    EXPECT_FALSE(QFile::exists(wallpaper(QStringLiteral("screenshot-dark.png"))));
    // The 24 files of a full light cut, untouched by forgetting dark.
    EXPECT_EQ(pieceNames(folder, QStringLiteral("light")).size(), 24);
    EXPECT_EQ(SeeThroughWallpaper::readMeta().version.size(), 8);
    SeeThroughWallpaper::forget(QStringLiteral("light"));
    EXPECT_FALSE(SeeThroughWallpaper::hasScreenshot());
    const SeeThroughWallpaper::Meta meta = SeeThroughWallpaper::readMeta();
    // The version goes with the last screenshot, while the grid's slot texts stay.
    EXPECT_EQ(meta.version, QString());
    EXPECT_EQ(meta.grid.size(), 4);
    // Two saves and two forgets, one reload each.
    EXPECT_EQ(reloads, 4);
}

TEST_F(WallpaperTest, FramesBeyondAShorterScreenshotLeaveNeitherFile) {
    ASSERT_TRUE(SeeThroughWallpaper::save(pngBytes(madeUpScreenshot({1206, 2622})), QStringLiteral("light")).has_value());
    // A screenshot kept from a smaller screen than the current grid's.
    QFile file(wallpaper(QStringLiteral("screenshot-light.png")));
    // Written straight to the file because save refuses a picture that does not fit the screen.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(pngBytes(madeUpScreenshot({1206, 1000})));
    // Closed before the cut, so that the buffered bytes have reached the file it reads.
    file.close();
    ASSERT_TRUE(SeeThroughWallpaper::cut(QStringLiteral("light"), {HTMLWidgetSize::small}).has_value());
    // The save left six small slots with two files each. The top row ends at 270 + 492 = 762 and
    // fits in 1000 pixels, but a row below it would end at 762 + 492 = 1254 at the earliest. The
    // old files of those slots must be gone too, or they would show the former screenshot.
    QStringList small = pieceNames(container.path(QStringLiteral("Wallpaper")), QStringLiteral("light-small"));
    EXPECT_EQ(small, (QStringList{QStringLiteral("piece-light-small-00-frost.jpg"), QStringLiteral("piece-light-small-00.png"),
                                  QStringLiteral("piece-light-small-01-frost.jpg"), QStringLiteral("piece-light-small-01.png")}));
}

TEST_F(WallpaperTest, MetadataThatDoesNotReadCountsAsNone) {
    ASSERT_TRUE(SeeThroughWallpaper::save(pngBytes(madeUpScreenshot({1206, 2622})), QStringLiteral("light")).has_value());
    const QString folder = container.path(QStringLiteral("Wallpaper"));
    // In turn: no grid, a version that is a number, a sideways that is a text, and JSON that
    // breaks off. A good version beside a bad or missing key is dropped with the rest, so a reader
    // never gets half of the metadata.
    for (const QByteArray& json : {QByteArray(R"({"version":"ABCD1234"})"), QByteArray(R"({"version":1,"grid":{}})"),
                                   QByteArray(R"({"version":"x","grid":{},"sideways":"yes"})"), QByteArray("[")}) {
        QFile file(folder + QStringLiteral("/wallpaper.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
        file.close();
        EXPECT_EQ(SeeThroughWallpaper::readMeta(), SeeThroughWallpaper::Meta{}) << json.constData();
    }
    // With no grid stored, the next activation cuts every offered size again.
    ageAll(folder);
    // The folder still holds the last text of the loop, "[", so this recut starts from metadata
    // that does not read.
    SeeThroughWallpaper::recutIfNeeded();
    for (const QString& name : pieceNames(folder, QStringLiteral("light"))) EXPECT_TRUE(isFresh(folder + QLatin1Char('/') + name));
}

}  // namespace see_through_wallpaper_test
