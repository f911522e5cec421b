/*
 * Checks how a render manifest is written, read back and tidied up after. save takes the picture
 * bytes by path, the manifest and the job, and stores pictures and JSON in the page's folder; load
 * finds the JSON from the job alone. The JSON form is also tested without files, through
 * renderManifestBytes and renderManifestFromBytes. The other rules covered are that a failed save
 * leaves the previous manifest in force, that only old pictures of the same job are removed, and
 * that foreign ids or paths write nothing.
 */
#include "widget/renderstore/render_manifest.h"

#include "platform/foundation/shared_container.h"
#include "tests/support/temporary_container.h"
#include "widget/renderstore/render_job.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace render_manifest_test {

namespace {

// The tests share this job. Its page id and absent variant lead to Renders/P/page-small.json, and
// the picture names built below use the same folder and stem.
const RenderJob job{{QStringLiteral("P"), std::nullopt}, HTMLWidgetSize::small};

// Fills the optional fields of the first entry and leaves those of the second unset, so one round
// trip covers both. Fractions such as 86400.25 and 164.5 are exact in binary, which lets the tests
// compare with equality.
RenderManifest fullManifest() {
    RenderManifest manifest;
    manifest.width = 164;
    manifest.height = 164.5;
    manifest.scale = 2;
    manifest.renderedAt = Instant::fromSecondsSince2001(86400.25);
    manifest.key = QStringLiteral("0123456789abcdef01234567");
    manifest.pageKey = QStringLiteral("fedcba9876543210fedcba98");
    manifest.reads = QStringList{QStringLiteral("calendar"), QStringLiteral("weather.now")};
    manifest.complete = true;
    manifest.seeThrough = SeeThroughFills{{QStringLiteral("#000000"), QStringLiteral("#FF8033"), 90.0}, std::nullopt};
    RenderEntry entry;
    entry.date = Instant::fromSecondsSince2001(86400.25);
    entry.imageFile = QStringLiteral("Renders/P/page-small-ABCDEF01-0.png");
    // The first hotspot has its optional fields set, the second has none of them.
    entry.hotspots = {HTMLHotspot{QStringLiteral("next"), QStringLiteral("https://example.org/a"), true, 1, 2, 30, 40, 4},
                      HTMLHotspot{std::nullopt, std::nullopt, std::nullopt, 0.5, 0, 10, 10, std::nullopt}};
    entry.frostFile = QStringLiteral("Renders/P/page-small-ABCDEF01-0-frost.png");
    entry.appearance = QStringLiteral("light");
    // The row length matches the width: 328 pixels × 4 bytes = 1312.
    entry.pixels = PixelLayout{328, 328, 1312, 8, 32, 8194, QStringLiteral("sRGB")};
    entry.other = RenderLook{QStringLiteral("Renders/P/page-small-ABCDEF01o-0.png"), {}, std::nullopt, std::nullopt};
    RenderEntry second;
    second.date = Instant::fromSecondsSince2001(90000);
    second.imageFile = QStringLiteral("Renders/P/page-small-ABCDEF01-1.png");
    manifest.entries = {entry, second};
    return manifest;
}

// Makes a file look older by moving its modification time back. The file has to be open for
// setFileTime, and ReadWrite keeps its contents, where WriteOnly alone would empty it. A missing
// file would be created by the open.
void setAge(const QString& path, int seconds) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-seconds), QFileDevice::FileModificationTime));
}

// Gives each picture that the manifest names the same placeholder bytes. save does not need them
// to be a real image.
QMap<QString, QByteArray> picturesOf(const RenderManifest& manifest) {
    QMap<QString, QByteArray> pictures;
    for (const QString& path : manifest.pictureFiles()) pictures.insert(path, "png");
    return pictures;
}

// Builds a small manifest with one entry and two pictures, the image and its frost. Two stamps
// thus stand for two renders of the same job whose files can lie side by side.
RenderManifest manifestNaming(const QString& stamp) {
    RenderManifest manifest;
    manifest.width = manifest.height = 164;
    manifest.scale = 2;
    RenderEntry entry;
    entry.imageFile = QStringLiteral("Renders/P/page-small-%1-0.png").arg(stamp);
    entry.frostFile = QStringLiteral("Renders/P/page-small-%1-0-frost.png").arg(stamp);
    manifest.entries = {entry};
    return manifest;
}

}  // namespace

TEST(RenderManifest, SavedManifestReadsBackFieldForField) {
    TemporaryContainer container;
    const RenderManifest manifest = fullManifest();
    ASSERT_TRUE(RenderManifest::save(picturesOf(manifest), manifest, job).has_value());
    EXPECT_EQ(RenderManifest::fileURL(job), container.path(QStringLiteral("Renders/P/page-small.json")));
    // load gets only the job, so it must work out the same path that save wrote to.
    const auto loaded = RenderManifest::load(job);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->width, 164);
    EXPECT_EQ(loaded->height, 164.5);
    EXPECT_EQ(loaded->scale, 2);
    EXPECT_EQ(loaded->renderedAt, manifest.renderedAt);
    EXPECT_EQ(loaded->key, manifest.key);
    EXPECT_EQ(loaded->pageKey, manifest.pageKey);
    EXPECT_EQ(loaded->reads, manifest.reads);
    EXPECT_EQ(loaded->complete, true);
    EXPECT_EQ(loaded->seeThrough, manifest.seeThrough);
    ASSERT_EQ(loaded->entries.size(), 2);
    const RenderEntry& entry = loaded->entries[0];
    EXPECT_EQ(entry.date, manifest.entries[0].date);
    EXPECT_EQ(entry.imageFile, manifest.entries[0].imageFile);
    EXPECT_EQ(entry.hotspots, manifest.entries[0].hotspots);
    EXPECT_EQ(entry.frostFile, manifest.entries[0].frostFile);
    EXPECT_EQ(entry.appearance, QStringLiteral("light"));
    EXPECT_EQ(entry.pixels, manifest.entries[0].pixels);
    ASSERT_TRUE(entry.other.has_value());
    EXPECT_EQ(entry.other->imageFile, manifest.entries[0].other->imageFile);
    EXPECT_TRUE(entry.other->hotspots.isEmpty());
    EXPECT_EQ(entry.other->frostFile, std::nullopt);
    const RenderEntry& bare = loaded->entries[1];
    EXPECT_EQ(bare.frostFile, std::nullopt);
    EXPECT_EQ(bare.appearance, std::nullopt);
    EXPECT_EQ(bare.pixels, std::nullopt);
    EXPECT_FALSE(bare.other.has_value());
    // Comparing the encoded forms also covers what is not compared field by field above, such as
    // the second entry's date and file name.
    EXPECT_EQ(encodeRenderManifest(*loaded), encodeRenderManifest(manifest));
    for (const QString& picture : manifest.pictureFiles()) EXPECT_TRUE(QFile::exists(container.path(picture)));
}

TEST(RenderManifest, WrittenFormHasReferenceDatesAndEscapedSlashes) {
    RenderManifest manifest = manifestNaming(QStringLiteral("ABCDEF01"));
    // Dates are written as plain seconds counted from the start of 2001, so that moment itself is
    // 0 and one day later is 86400.
    manifest.renderedAt = Instant::fromSecondsSince2001(0);
    manifest.entries[0].date = Instant::fromSecondsSince2001(86400);
    const QByteArray bytes = renderManifestBytes(manifest).value();
    EXPECT_TRUE(bytes.contains("\"renderedAt\":0")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("\"date\":86400")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("\"Renders\\/P\\/page-small-ABCDEF01-0.png\"")) << bytes.constData();
    EXPECT_FALSE(bytes.contains('\n'));
    // Unescaped slashes read too.
    EXPECT_TRUE(renderManifestFromBytes(QByteArray(bytes).replace("\\/", "/")).has_value());
}

TEST(RenderManifest, StrictReading) {
    const QByteArray entry = R"({"date":1,"imageFile":"a.png","hotspots":[{"x":0,"y":0,"width":1,"height":1}]})";
    // Holds the four required numbers but no entries, so that a case can add its own or leave them
    // out.
    const QByteArray base = R"("width":1,"height":2,"scale":3,"renderedAt":4)";
    // Unknown keys and null in optional fields are accepted, but a missing required field or a
    // value of the wrong type makes the whole manifest unreadable, even deep inside an entry.
    // Pixel sizes must be whole, so 1.5 is refused. bitmapInfo must fit 32 unsigned bits:
    // 4294967295 is 2^32 - 1 and reads, 4294967296 does not.
    const struct {
        QByteArray json;
        bool readable;
    } cases[] = {
        {"{" + base + R"(,"entries":[)" + entry + "]}", true},
        {"{" + base + R"(,"entries":[],"extra":{"any":1},"key":null,"complete":null})", true},
        {R"({"height":2,"scale":3,"renderedAt":4,"entries":[]})", false},
        {R"({"width":1,"scale":3,"renderedAt":4,"entries":[]})", false},
        {R"({"width":1,"height":2,"renderedAt":4,"entries":[]})", false},
        {R"({"width":1,"height":2,"scale":3,"entries":[]})", false},
        {"{" + base + "}", false},
        {"{" + base + R"(,"entries":[],"complete":"yes"})", false},
        {"{" + base + R"(,"entries":[],"reads":["a",1]})", false},
        {"{" + base + R"(,"entries":[],"seeThrough":{"light":{"color":"#fff"}}})", false},
        {"{" + base + R"(,"entries":[{"date":1,"imageFile":"a.png"}]})", false},
        {"{" + base + R"(,"entries":[{"date":1,"imageFile":"a.png","hotspots":[{"x":0,"y":0,"width":1}]}]})", false},
        {"{" + base + R"(,"entries":[{"date":1,"imageFile":"a.png","hotspots":[],"other":{"hotspots":[]}}]})", false},
        {"{" + base + R"(,"entries":[{"date":1,"imageFile":"a.png","hotspots":[],"pixels":{"width":1.5,"height":1,"bytesPerRow":4,"bitsPerComponent":8,"bitsPerPixel":32,"bitmapInfo":8194,"colorSpace":"s"}}]})", false},
        {"{" + base + R"(,"entries":[{"date":1,"imageFile":"a.png","hotspots":[],"pixels":{"width":1,"height":1,"bytesPerRow":4,"bitsPerComponent":8,"bitsPerPixel":32,"bitmapInfo":4294967296,"colorSpace":"s"}}]})", false},
        {"{" + base + R"(,"entries":[{"date":1,"imageFile":"a.png","hotspots":[],"pixels":{"width":1,"height":1,"bytesPerRow":4,"bitsPerComponent":8,"bitsPerPixel":32,"bitmapInfo":4294967295,"colorSpace":"s"}}]})", true},
        {"[]", false},
        {"not json", false},
    };
    for (const auto& c : cases) EXPECT_EQ(renderManifestFromBytes(c.json).has_value(), c.readable) << c.json.constData();
}

TEST(RenderManifest, ManifestsAboveOneMillionBytesAreNotRead) {
    TemporaryContainer container;
    const QByteArray json = R"({"width":1,"height":2,"scale":3,"renderedAt":4,"entries":[]})";
    QDir().mkpath(container.path(QStringLiteral("Renders/P")));
    // The limit is inclusive: exactly 1,000,000 bytes still load and one more does not. The
    // padding is spaces, which JSON allows after the value, so the size alone decides.
    for (const qint64 size : {qint64(1'000'000), qint64(1'000'001)}) {
        QFile file(container.path(QStringLiteral("Renders/P/page-small.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json + QByteArray(size - json.size(), ' '));
        // Closing flushes the buffered bytes, so load sees the full size.
        file.close();
        EXPECT_EQ(RenderManifest::load(job).has_value(), size == 1'000'000) << size;
    }
}

TEST(RenderManifest, TidyRemovesOnlyOldUnnamedPicturesOfTheJob) {
    TemporaryContainer container;
    const QString folder = container.path(QStringLiteral("Renders/P"));
    RenderManifest first = manifestNaming(QStringLiteral("AAAAAAAA"));
    ASSERT_TRUE(RenderManifest::save(picturesOf(first), first, job).has_value());
    // Files the tidy must leave: another stem, a longer variant whose names begin with this
    // stem, a text file with the stem, and a lower-case stamp that the renderer never writes.
    for (const char* name : {"V-small-AAAAAAAA-0.png", "page-small-small-BBBBBBBB-0.png", "page-small-notes.txt",
                             "page-small-abcdef01-0.png"}) {
        QFile file(folder + QLatin1Char('/') + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        // An hour is far beyond the 31 seconds that are enough for removal below, so only their
        // names can keep these files.
        setAge(file.fileName(), 3600);
    }

    RenderManifest second = manifestNaming(QStringLiteral("BBBBBBBB"));
    // The first render's pictures are no longer named by the manifest but were written a moment
    // ago. They stay for a while, so that a reader still holding the previous manifest can open
    // them.
    ASSERT_TRUE(RenderManifest::save(picturesOf(second), second, job).has_value());
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/page-small-AAAAAAAA-0.png"))) << "young pictures stay";

    // Both pictures of the first render are aged, since the image and its frost are separate files
    // and both must go.
    setAge(folder + QStringLiteral("/page-small-AAAAAAAA-0.png"), 31);
    setAge(folder + QStringLiteral("/page-small-AAAAAAAA-0-frost.png"), 31);
    // Neither new pictures nor a new name: the manifest is written and the tidy runs.
    ASSERT_TRUE(RenderManifest::save({}, second, job).has_value());
    QStringList names = QDir(folder).entryList(QDir::Files);
    // Sorting by character code gives a fixed order to compare with: "V" comes before "p", and "-"
    // before ".", which puts page-small.json last.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("V-small-AAAAAAAA-0.png"), QStringLiteral("page-small-BBBBBBBB-0-frost.png"),
                                  QStringLiteral("page-small-BBBBBBBB-0.png"), QStringLiteral("page-small-abcdef01-0.png"),
                                  QStringLiteral("page-small-notes.txt"), QStringLiteral("page-small-small-BBBBBBBB-0.png"),
                                  QStringLiteral("page-small.json")}));
}

TEST(RenderManifest, FailedPictureWriteKeepsThePreviousManifest) {
    TemporaryContainer container;
    const RenderManifest first = manifestNaming(QStringLiteral("AAAAAAAA"));
    ASSERT_TRUE(RenderManifest::save(picturesOf(first), first, job).has_value());
    const RenderManifest second = manifestNaming(QStringLiteral("BBBBBBBB"));
    // A folder where the picture should go makes its write fail.
    QDir().mkpath(container.path(second.entries[0].imageFile));
    EXPECT_FALSE(RenderManifest::save(picturesOf(second), second, job).has_value());
    // The manifest may be replaced only once its pictures are written. Otherwise it would name a
    // picture that is not there, while the first render is still complete on disk.
    EXPECT_EQ(RenderManifest::load(job)->entries[0].imageFile, first.entries[0].imageFile);
    EXPECT_TRUE(QFile::exists(container.path(first.entries[0].imageFile)));
}

TEST(RenderManifest, ForeignIdsAndPathsAreNotFoundAndWriteNothing) {
    TemporaryContainer container;
    const RenderManifest manifest = manifestNaming(QStringLiteral("AAAAAAAA"));
    // Page id and variant become parts of a path, so both are checked: no dots that climb, no
    // slashes, and a limit on length. 65 characters are too many for a page and 41 for a variant.
    const RenderJob badJobs[] = {{{QStringLiteral(".."), std::nullopt}, HTMLWidgetSize::small},
                                 {{QStringLiteral("a/b"), std::nullopt}, HTMLWidgetSize::small},
                                 {{QString(65, QLatin1Char('p')), std::nullopt}, HTMLWidgetSize::small},
                                 {{QStringLiteral("P"), QStringLiteral("../x")}, HTMLWidgetSize::small},
                                 {{QStringLiteral("P"), QString(41, QLatin1Char('v'))}, HTMLWidgetSize::small}};
    for (const RenderJob& bad : badJobs) {
        EXPECT_EQ(RenderManifest::fileURL(bad), std::nullopt) << bad.label().toStdString();
        EXPECT_EQ(RenderManifest::load(bad).has_value(), false);
        // No pictures are passed, so the refusal can only come from the job's own names.
        const auto saved = RenderManifest::save({}, manifest, bad);
        ASSERT_FALSE(saved.has_value());
        EXPECT_EQ(saved.error().code, QStringLiteral("fileNoSuchFile"));
    }
    // Pictures must lie inside the job's own page folder.
    const auto escaped = RenderManifest::save({{QStringLiteral("Renders/P/../../evil.png"), "x"}}, manifest, job);
    EXPECT_FALSE(escaped.has_value());
    const auto otherPage = RenderManifest::save({{QStringLiteral("Renders/Q/page-small-AAAAAAAA-0.png"), "x"}}, manifest, job);
    EXPECT_FALSE(otherPage.has_value());
    // Not even an empty Renders folder may be left behind, so the paths have to be checked before
    // folders are made.
    EXPECT_TRUE(QDir(container.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // This step stands last because the container counts as unavailable from here on. The job is a
    // valid one, so the error now comes from the container and has the same code as for a bad id.
    SharedContainer::setUnavailableForTesting();
    EXPECT_EQ(RenderManifest::save({}, manifest, job).error().code, QStringLiteral("fileNoSuchFile"));
    EXPECT_FALSE(RenderManifest::load(job).has_value());
}

}  // namespace render_manifest_test
