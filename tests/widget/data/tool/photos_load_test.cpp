// `widget-data load photos` over a pictures folder with the manifest's list, the place search and
// the town service on loopback servers: the list is answered, the renditions are written to the
// container, and a second run makes no new rendition and no new place search. The catalog and
// the sample show the photos source.
#include "widget/data/tool/widget_data_tool.h"

#include "widget/data/application_data_hub.h"
#include "platform/foundation/shared_container.h"
#include "tests/platform/photolibrary/photo_fixture.h"
#include "tests/support/loopback_server.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace photofixture;

namespace {

struct ToolRun {
    int code = 0;
    QString out;
    QString err;
};

// Runs the tool in this process, with the application's own data hub, and not as a program. The
// streams are flushed before the strings are returned.
ToolRun run(const QStringList& arguments) {
    ToolRun result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.code = runWidgetDataTool(arguments, applicationDataHub(), out, err);
    out.flush();
    err.flush();
    return result;
}

class PhotosLoadTest : public PhotoLibraryTest {
protected:
    // The container's root is set for the whole process, so it is reset after each test; otherwise
    // later tests would still point at a temporary folder that has been removed.
    void TearDown() override { SharedContainer::resetForTesting(); }

    // Writes a 64 by 48 picture with its date. The offset of +00:00 fixes the time to UTC, and
    // `more` adds further tags such as a position.
    void takenAt(const QString& relative, const char* date, Tags more = {}) {
        const QString path = writePicture(picture(relative), QSize(64, 48));
        writeTags(path, {{"Exif.Photo.DateTimeOriginal", date}, {"Exif.Photo.OffsetTimeOriginal", "+00:00"}});
        if (more.size() > 0) writeTags(path, more);
    }
    // The renditions' file names (a reused rendition is touched, so times say nothing).
    static QStringList renditions(const QString& container) {
        // Sorted by name, so the lists from two runs can be compared directly.
        return QDir(QDir(container).filePath(QStringLiteral("Photos"))).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    }
};

TEST_F(PhotosLoadTest, TheManifestsListWithRenditionsAndNothingNewTheSecondTime) {
    // Only this picture has a position: 41,42.0N is 41 + 42/60 = 41.7 and 44,48.0E is 44.8, about
    // a kilometre from the point the search server returns. `home.jpg` has none, so it can't
    // belong to the place.
    takenAt(QStringLiteral("Trip/tbilisi.jpg"), "2025:06:01 10:00:00",
            {{"Xmp.exif.GPSLatitude", "41,42.0N"}, {"Xmp.exif.GPSLongitude", "44,48.0E"}});
    takenAt(QStringLiteral("home.jpg"), "2025:07:01 10:00:00");
    QTemporaryDir container, files;
    SharedContainer::setRootForTesting(container.path());
    const QString manifest = files.filePath(QStringLiteral("manifest.json"));
    QFile manifestFile(manifest);
    ASSERT_TRUE(manifestFile.open(QIODevice::WriteOnly));
    // The list asks for up to five pictures near Tbilisi, but only one fits, so the expected
    // single photo comes from the place and not from the count.
    manifestFile.write(R"({"photos":{"lists":{"trip":{"place":"Tbilisi","count":5}}}})");
    manifestFile.close();
    LoopbackServer search, towns;
    // The coordinates are in GeoJSON order, longitude first: 44.80 east, 41.69 north.
    search.setRoute(QStringLiteral("/api/"),
                    {.body = R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":)"
                             R"({"type":"Point","coordinates":[44.80,41.69]},"properties":{"name":"Tbilisi"}}]})"});
    towns.setRoute(QStringLiteral("/reverse"), {.body = R"({"address":{"city":"Tbilisi"}})"});

    // Both services are pointed at the loopback servers, so no request for a place or a town needs
    // the network. The arguments stay the same for both runs, which lets the second reuse what the
    // first left behind.
    const QStringList arguments = {"load", "photos", "--grant", "photos", "--pictures", pictures(),
                                   "--container", container.path(), "--manifest", manifest,
                                   "--place-search", search.address(), "--geocoder", towns.address(),
                                   "--now", "2026-05-10T12:00:00Z"};
    QStringList firstFiles;
    for (int runIndex = 0; runIndex < 2; ++runIndex) {
        SCOPED_TRACE(runIndex);
        const ToolRun load = run(arguments);
        ASSERT_EQ(load.code, 0) << qPrintable(load.err);
        const QJsonObject entry = QJsonDocument::fromJson(load.out.toUtf8()).object();
        EXPECT_EQ(entry.value("status").toString(), QStringLiteral("ok")) << qPrintable(load.out);
        const QJsonObject trip = entry.value("lists").toObject().value("trip").toObject();
        const QJsonArray photos = trip.value("photos").toArray();
        ASSERT_EQ(photos.size(), 1) << qPrintable(load.out);
        EXPECT_TRUE(photos.first().toObject().value("url").toString().contains(QStringLiteral("/Photos/")));
        EXPECT_FALSE(trip.contains(QStringLiteral("problem"))) << qPrintable(load.out);
        const QStringList made = renditions(container.path());
        // This counts the files of the whole load and not only those of the list: two, though the
        // list holds one photo.
        EXPECT_EQ(made.size(), 2) << made.join(' ').toStdString();
        // The first run's names are kept as the measure; the second must end with exactly the same
        // files, none added and none renamed.
        if (runIndex == 0) firstFiles = made;
        else EXPECT_EQ(made, firstFiles);
    }
    // One request for two runs: the second took the place from what the first had found.
    EXPECT_EQ(search.requests().size(), 1);

    // A pictures folder that doesn't exist is a failure while running and gives 1, with a message.
    // The `ftp` address below is refused as a bad option and gives 2.
    const ToolRun missing = run({"load", "photos", "--pictures", dir_.filePath(QStringLiteral("none"))});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.startsWith(QStringLiteral("No folder at "))) << qPrintable(missing.err);
    EXPECT_EQ(run({"load", "photos", "--place-search", "ftp://example.org"}).code, 2);
}

TEST(PhotosToolTest, TheCatalogAndTheSampleShowThePhotosSource) {
    const ToolRun catalog = run({"catalog"});
    ASSERT_EQ(catalog.code, 0);
    EXPECT_TRUE(catalog.out.contains(QStringLiteral("## Photos: `W.data.photos`")));
    // The sample is made without a pictures folder, a grant or a container, yet it must fill both
    // the recent photos and the lists.
    const ToolRun sample = run({"sample", "photos", "--now", "2026-05-10T12:00:00Z"});
    ASSERT_EQ(sample.code, 0) << qPrintable(sample.err);
    const QJsonObject entry = QJsonDocument::fromJson(sample.out.toUtf8()).object();
    EXPECT_EQ(entry.value("status").toString(), QStringLiteral("ok")) << qPrintable(sample.out);
    EXPECT_FALSE(entry.value("recent").toArray().isEmpty());
    EXPECT_FALSE(entry.value("lists").toObject().isEmpty());
}

}  // namespace
