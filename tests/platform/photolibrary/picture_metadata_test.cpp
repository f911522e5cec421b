/*
 * Checks which metadata source wins for each field of a scanned picture, and how malformed or
 * out-of-range values are dropped. Most rules are rows of one table: a row's tags are embedded in
 * a JPEG, an optional sidecar is put beside it, the library scans both, and the row's own function
 * inspects the resulting asset. The tests after the table call the date, coordinate, file name and
 * byte readers directly, with no library or files.
 */
#include "platform/photolibrary/metadata/picture_facts.h"
#include "platform/photolibrary/metadata/picture_metadata.h"

#include "tests/platform/photolibrary/photo_fixture.h"

#include <QFileInfo>
#include <cmath>
#include <functional>

using namespace photofixture;

namespace {

struct MetadataCase {
    const char* name;
    // Tags embedded in the picture itself. A key may appear more than once, which is how a row
    // gives several keywords.
    Tags tags;
    // Attributes and elements of a sidecar "<name>.jpg.xmp"; none when empty.
    const char* sidecarAttributes;
    const char* sidecarElements;
    // Gets the asset and the picture's path; the path is there for the row that compares with the
    // file's modification time. It returns void, which the ASSERT macros used in some rows
    // require.
    std::function<void(const PhotoAsset&, const QString& path)> check;
};

const QString rdfBag = QStringLiteral("<rdf:Bag><rdf:li>%1</rdf:li></rdf:Bag>");

// Joins the photo folder fixture to the table, so every row runs as its own test with its own
// set-up.
class PictureMetadataTest : public PhotoLibraryTest, public ::testing::WithParamInterface<MetadataCase> {};

TEST_P(PictureMetadataTest, ScannedAssetFollowsTheRule) {
    const MetadataCase& test = GetParam();
    // The sides differ on purpose: a square picture could not show whether an orientation swaps
    // width and height.
    const QString path = writePicture(picture(QStringLiteral("case.jpg")), QSize(40, 30));
    // With no tags the file is left as written, so the row without any date tests a picture that
    // really has none.
    if (test.tags.size() > 0) writeTags(path, test.tags);
    // Either part alone is enough to create a sidecar. Its name is the full picture name plus
    // .xmp, giving case.jpg.xmp, and it must be on disk before the scan below.
    if (QLatin1String(test.sidecarAttributes).size() > 0 || QLatin1String(test.sidecarElements).size() > 0)
        writeSidecar(path + QStringLiteral(".xmp"), QString::fromUtf8(test.sidecarAttributes), QString::fromUtf8(test.sidecarElements));
    auto library = scannedLibrary();
    const std::optional<PhotoAsset> asset = assetOf(*library, path);
    // The row's check reads through the optional, so a picture missing from the index has to stop
    // the test here.
    ASSERT_TRUE(asset.has_value());
    test.check(*asset, path);
}

// Keeps the milliseconds as a fraction: 1500 ms becomes 1.5 s.
double modifiedSeconds(const QString& path) {
    return double(QFileInfo(path).lastModified().toMSecsSinceEpoch()) / 1000.0;
}

// Rows are grouped by field: dates, orientation, position, rating, keywords, caption, then
// sidecars. Many hold a competing tag with a different value, so a wrong order of precedence shows
// up as that value.
const MetadataCase metadataCases[] = {
    {"OriginalDateWithOffsetAndSubSeconds",
     {{"Exif.Photo.DateTimeOriginal", "2021:05:06 07:08:09"}, {"Exif.Photo.OffsetTimeOriginal", "+02:00"},
      {"Exif.Photo.SubSecTimeOriginal", "25"}, {"Exif.Image.DateTime", "2000:01:01 00:00:00"}},
     "", "",
     [](const PhotoAsset& asset, const QString&) {
         // 07:08:09 at +02:00 is 05:08:09 UTC. The sub-second text is a decimal fraction, so "25"
         // adds 0.25 s, not 25 ms. The date from 2000 must lose to the original date.
         EXPECT_DOUBLE_EQ(asset.creationDate.secondsSince1970, at("2021-05-06T05:08:09Z").secondsSince1970 + 0.25);
     }},
    {"OriginalDateWithoutOffsetIsLocal",
     {{"Exif.Photo.DateTimeOriginal", "2019:12:31 23:30:00"}},
     "", "",
     [](const PhotoAsset& asset, const QString&) {
         // The expected value is built in the local zone too, so the row holds on a machine in any
         // time zone.
         EXPECT_EQ(asset.creationDate, Instant::fromDateTime(QDateTime(QDate(2019, 12, 31), QTime(23, 30), Qt::LocalTime)));
     }},
    {"ZeroOriginalDateFallsThroughToXmp",
     {{"Exif.Photo.DateTimeOriginal", "0000:00:00 00:00:00"}, {"Xmp.exif.DateTimeOriginal", "2015-03-04T10:00:00+01:00"}},
     "", "",
     [](const PhotoAsset& asset, const QString&) { EXPECT_EQ(asset.creationDate, at("2015-03-04T09:00:00Z")); }},
    {"PhotoshopDateCreated",
     {{"Xmp.photoshop.DateCreated", "2012-07-01T12:00:00Z"}, {"Exif.Image.DateTime", "2001:01:01 00:00:00"}},
     "", "",
     [](const PhotoAsset& asset, const QString&) { EXPECT_EQ(asset.creationDate, at("2012-07-01T12:00:00Z")); }},
    {"DateOutsideTheYearsFallsToExifDateTime",
     {{"Xmp.xmp.CreateDate", "1700-01-01T00:00:00Z"}, {"Exif.Image.DateTime", "2003:04:05 06:07:08"}},
     "", "",
     [](const PhotoAsset& asset, const QString&) {
         // The year 1700 is too early to be accepted, so the XMP date counts as absent and the
         // next source is tried. That one has no offset and is read as local time.
         EXPECT_EQ(asset.creationDate, Instant::fromDateTime(QDateTime(QDate(2003, 4, 5), QTime(6, 7, 8), Qt::LocalTime)));
     }},
    {"NoDateIsTheModificationTime",
     {},
     "", "",
     [](const PhotoAsset& asset, const QString& path) {
         // The tolerance of one millisecond covers the conversion through floating-point seconds.
         EXPECT_NEAR(asset.creationDate.secondsSince1970, modifiedSeconds(path), 0.001);
         EXPECT_EQ(asset.creationDate, asset.modificationDate);
     }},
    {"RotatedOrientationSwapsThePixelSize",
     {{"Exif.Image.Orientation", "6"}},
     "", "",
     [](const PhotoAsset& asset, const QString&) {
         // Orientation 6 means a quarter turn for display, so the stored 40 by 30 is reported as
         // 30 by 40.
         EXPECT_EQ(asset.pixelWidth, 30);
         EXPECT_EQ(asset.pixelHeight, 40);
     }},
    {"GpsWithSouthAndWestReferences",
     {{"Exif.GPSInfo.GPSLatitude", "33/1 52/1 4/1"}, {"Exif.GPSInfo.GPSLatitudeRef", "S"},
      {"Exif.GPSInfo.GPSLongitude", "151/1 12/1 36/1"}, {"Exif.GPSInfo.GPSLongitudeRef", "W"}},
     "", "",
     [](const PhotoAsset& asset, const QString&) {
         ASSERT_TRUE(asset.position.has_value());
         // South and west turn the sign. 33 degrees 52 minutes 4 seconds give about -33.867778,
         // and 151 degrees 12 minutes 36 seconds give -151.21.
         EXPECT_NEAR(asset.position->latitude, -(33 + 52 / 60.0 + 4 / 3600.0), 1e-9);
         EXPECT_NEAR(asset.position->longitude, -(151 + 12 / 60.0 + 36 / 3600.0), 1e-9);
     }},
    {"GpsWithZeroDenominatorHasNoPosition",
     {{"Exif.GPSInfo.GPSLatitude", "33/0 52/1 4/1"}, {"Exif.GPSInfo.GPSLatitudeRef", "N"},
      {"Exif.GPSInfo.GPSLongitude", "151/1 12/1 36/1"}, {"Exif.GPSInfo.GPSLongitudeRef", "E"}},
     "", "",
     [](const PhotoAsset& asset, const QString&) { EXPECT_FALSE(asset.position.has_value()); }},
    {"GpsBeyondNinetyHasNoPosition",
     {{"Exif.GPSInfo.GPSLatitude", "91/1 0/1 0/1"}, {"Exif.GPSInfo.GPSLatitudeRef", "N"},
      {"Exif.GPSInfo.GPSLongitude", "10/1 0/1 0/1"}, {"Exif.GPSInfo.GPSLongitudeRef", "E"}},
     "", "",
     [](const PhotoAsset& asset, const QString&) { EXPECT_FALSE(asset.position.has_value()); }},
    {"XmpGpsIsTheFallback",
     {{"Xmp.exif.GPSLatitude", "48,51.5N"}, {"Xmp.exif.GPSLongitude", "2,21.0E"}},
     "", "",
     [](const PhotoAsset& asset, const QString&) {
         ASSERT_TRUE(asset.position.has_value());
         // XMP writes degrees, a comma, then minutes with a fraction and a direction letter:
         // 48,51.5N is 48 + 51.5 / 60, about 48.858333.
         EXPECT_NEAR(asset.position->latitude, 48 + 51.5 / 60, 1e-9);
         EXPECT_NEAR(asset.position->longitude, 2 + 21.0 / 60, 1e-9);
     }},
    {"XmpRatingBeforeExifRating",
     {{"Xmp.xmp.Rating", "4"}, {"Exif.Image.Rating", "2"}},
     "", "",
     [](const PhotoAsset& asset, const QString&) {
         // The XMP value 4 beats the EXIF value 2, and four stars are not yet enough for a
         // favourite.
         EXPECT_EQ(asset.rating, 4);
         EXPECT_FALSE(asset.favorite);
     }},
    {"RejectedRatingIsNone",
     {{"Xmp.xmp.Rating", "-1"}, {"Exif.Image.Rating", "3"}},
     "", "",
     [](const PhotoAsset& asset, const QString&) { EXPECT_EQ(asset.rating, std::nullopt); }},
    {"ExifRatingZeroIsNone",
     {{"Exif.Image.Rating", "0"}},
     "", "",
     [](const PhotoAsset& asset, const QString&) { EXPECT_EQ(asset.rating, std::nullopt); }},
    {"RatingFiveIsFavourite",
     {{"Exif.Image.Rating", "5"}},
     "", "",
     [](const PhotoAsset& asset, const QString&) {
         // Five stars make a favourite even when the rating comes from EXIF alone.
         EXPECT_EQ(asset.rating, 5);
         EXPECT_TRUE(asset.favorite);
     }},
    {"KeywordsFromXmpThenIptcOnceEach",
     {{"Xmp.dc.subject", "Beach"}, {"Xmp.dc.subject", " "}, {"Xmp.dc.subject", "Dogs"},
      {"Iptc.Application2.Keywords", "BEACH"}, {"Iptc.Application2.Keywords", "Sunset"}},
     "", "",
     [](const PhotoAsset& asset, const QString&) {
         // The blank entry is dropped, and BEACH counts as a repeat of Beach because case is
         // ignored. The first spelling and the order of first appearance are kept.
         EXPECT_EQ(asset.keywords, QStringList({"Beach", "Dogs", "Sunset"}));
         EXPECT_FALSE(asset.favorite);
     }},
    {"FavouriteKeywordFolded",
     {{"Iptc.Application2.Keywords", "FAVOURITE"}},
     "", "",
     [](const PhotoAsset& asset, const QString&) { EXPECT_TRUE(asset.favorite); }},
    {"CaptionFromXmpDescription",
     {{"Xmp.dc.description", "lang=x-default Lake at dawn"}, {"Iptc.Application2.Caption", "Other"},
      {"Exif.Image.ImageDescription", "Third"}},
     "", "",
     [](const PhotoAsset& asset, const QString&) { EXPECT_EQ(asset.caption, QStringLiteral("Lake at dawn")); }},
    {"CaptionFromIptcThenExif",
     {{"Iptc.Application2.Caption", "   "}, {"Exif.Image.ImageDescription", "Old pier"}},
     "", "",
     [](const PhotoAsset& asset, const QString&) { EXPECT_EQ(asset.caption, QStringLiteral("Old pier")); }},
    {"BlankCaptionIsNone",
     {{"Exif.Image.ImageDescription", "  "}},
     "", "",
     [](const PhotoAsset& asset, const QString&) { EXPECT_EQ(asset.caption, std::nullopt); }},
    {"SidecarWinsRatingKeywordsCaptionAndMarksEdits",
     {{"Xmp.xmp.Rating", "2"}, {"Xmp.dc.subject", "Embedded"}, {"Exif.Image.ImageDescription", "Embedded caption"},
      {"Exif.Photo.DateTimeOriginal", "2020:02:02 02:02:02"}, {"Exif.Photo.OffsetTimeOriginal", "+00:00"}},
     "xmp:Rating=\"3\" crs:HasSettings=\"True\"",
     "<dc:subject><rdf:Bag><rdf:li>From sidecar</rdf:li></rdf:Bag></dc:subject>"
     "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">Sidecar caption</rdf:li></rdf:Alt></dc:description>",
     [](const PhotoAsset& asset, const QString&) {
         // The sidecar's 3 replaces the embedded 2. Keywords are replaced as a whole, not merged,
         // so "Embedded" must be gone.
         EXPECT_EQ(asset.rating, 3);
         EXPECT_EQ(asset.keywords, QStringList({"From sidecar"}));
         EXPECT_EQ(asset.caption, QStringLiteral("Sidecar caption"));
         // The mark comes from crs:HasSettings in the sidecar; the darktable rows below reach the
         // same flag through a history with at least one step.
         EXPECT_TRUE(asset.edited);
         // The sidecar gives no date, so the embedded one still applies: a sidecar wins field by
         // field.
         EXPECT_EQ(asset.creationDate, at("2020-02-02T02:02:02Z"));
     }},
    {"DarktableHistoryMarksEdits",
     {},
     "",
     "<darktable:history><rdf:Seq><rdf:li darktable:operation=\"exposure\"/></rdf:Seq></darktable:history>",
     [](const PhotoAsset& asset, const QString&) { EXPECT_TRUE(asset.edited); }},
    {"EmptyDarktableHistoryIsNotAnEdit",
     {},
     "",
     "<darktable:history><rdf:Seq/></darktable:history>",
     [](const PhotoAsset& asset, const QString&) { EXPECT_FALSE(asset.edited); }},
};

// Row names become test names, so they must be unique and hold only characters GoogleTest accepts
// there, without spaces.
INSTANTIATE_TEST_SUITE_P(Rules, PictureMetadataTest, ::testing::ValuesIn(metadataCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(PictureMetadataTexts, DatesOutsideTheYearsOrMalformedGiveNone) {
    EXPECT_EQ(metadata::exifDate(QStringLiteral("0000:00:00 00:00:00")), std::nullopt);
    // One second before 1800, with an explicit offset so that the local zone cannot move it into
    // another year.
    EXPECT_EQ(metadata::exifDate(QStringLiteral("1799:12:31 23:59:59"), QStringLiteral("+00:00")), std::nullopt);
    EXPECT_EQ(metadata::exifDate(QStringLiteral("2201:01:01 00:00:00"), QStringLiteral("+00:00")), std::nullopt);
    // A day that does not exist is refused, not rolled over into March.
    EXPECT_EQ(metadata::exifDate(QStringLiteral("2021:02:30 10:00:00")), std::nullopt);
    // The last accepted year is 2200: its final day passes, while the first day of 2201 above does
    // not.
    EXPECT_EQ(metadata::exifDate(QStringLiteral("2200:12:31 00:00:00"), QStringLiteral("+00:00")), at("2200-12-31T00:00:00Z"));
    // A negative offset lies behind UTC, so midnight at -05:30 is 05:30 UTC on the same day.
    EXPECT_EQ(metadata::exifDate(QStringLiteral("2021:01:01 00:00:00"), QStringLiteral("-05:30")), at("2021-01-01T05:30:00Z"));
    // Missing parts take their lowest value: a year and month mean the first day at local
    // midnight.
    EXPECT_EQ(metadata::xmpDate(QStringLiteral("2021-06")), Instant::fromDateTime(QDateTime(QDate(2021, 6, 1), QTime(0, 0), Qt::LocalTime)));
    EXPECT_EQ(metadata::xmpDate(QStringLiteral("later")), std::nullopt);
    // The second argument is the largest allowed number of degrees, 180 for a longitude and 90 for
    // a latitude.
    EXPECT_EQ(metadata::xmpCoordinate(QStringLiteral("181,0.0E"), 180), std::nullopt);
    // The form with three numbers adds seconds: 10 + 0.5 + 0.01 gives 10.51, negative for south.
    // The values are compared without tolerance, so reordering the parser's sum could fail this by
    // rounding.
    EXPECT_EQ(metadata::xmpCoordinate(QStringLiteral("10,30,36S"), 90), -(10 + 30 / 60.0 + 36 / 3600.0));
}

TEST(PictureFacts, ScreenshotsByFolderOrNameWithoutCase) {
    // A folder counts at any depth but only by its whole name, so MyScreenshots does not match. A
    // file name matches with or without a space in "screen shot", and a German name is not
    // recognised.
    const std::pair<const char*, bool> cases[] = {
        {"Screenshots/a.png", true},       {"2024/screenshots/x/a.png", true}, {"Screenshot from 2024.png", true},
        {"Trips/screen shot 1.png", true}, {"MyScreenshots/a.png", false},     {"Trips/Rome.jpg", false},
        {"Bildschirmfoto.png", false},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(isScreenshot(QString::fromUtf8(path)), expected) << path;
}

TEST(PictureFacts, HeicAndRawAreNotDecodedByName) {
    for (const char* name : {"a.HEIC", "b.heif", "c.dng", "d.CR2", "e.cr3", "f.nef", "g.arw", "h.orf", "i.rw2", "j.raf", "k.pef", "l.srw"})
        EXPECT_TRUE(isUndecodableByName(QString::fromLatin1(name))) << name;
    // "heic" without a dot is a bare file name, not an extension.
    for (const char* name : {"a.jpg", "b.tiff", "heic", "c.png"}) EXPECT_FALSE(isUndecodableByName(QString::fromLatin1(name))) << name;
}

TEST(PictureMetadataBytes, ArbitraryBytesAreAFailureNotAThrow) {
    EXPECT_FALSE(readPictureMetadata(QByteArray("not a picture")).has_value());
    // A JPEG whose EXIF segment is cut short reads without throwing.
    const auto truncated = readPictureMetadata(QByteArray("\xff\xd8\xff\xe1\x00\x10" "Exif\0\0MM\0*", 18));
    // Both outcomes are accepted, a failed read or a result without a creation date; what matters
    // is that no exception escapes.
    EXPECT_TRUE(!truncated || !truncated->creationDate);
}

}  // namespace
