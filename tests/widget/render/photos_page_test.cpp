// A page that asks for the photo list "trip", through the shared hub with the photos source over
// a real library: the page's hub carries the list and its data-request key follows the lists, and
// a live draw shows the list's pictures, loaded from the container's file scheme.
#include "WidgetDataKit/file_cache.h"
#include "WidgetDataKit/page_source_options.h"
#include "WidgetDataPhotos/reading/photo_kit_reader.h"
#include "WidgetDataPhotos/source/application_photos_source.h"
#include "platform/defaults/defaults_store.h"
#include "platform/photolibrary/index/photo_ids.h"
#include "platform/photolibrary/library/photo_library.h"
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "tests/widget/render/bridge_support.h"
#include "widget/data/application_data_hub.h"
#include "widget/pages/page_data_request.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/render/bridge/preview_draw.h"
#include "widget/renderstore/device_metrics.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace photos_page_test {

// Three pictures in the album "Trip", each a flat colour, and one outside it.
const struct {
    // Relative to the library's folder. The directory in front of the name is the album the
    // picture belongs to.
    const char* file;
    // The colours are far enough apart to tell the pictures from one another after JPEG
    // compression and scaling.
    QColor colour;
} kPictures[] = {
    {"Trip/coast.jpg", QColor(0x1E, 0x88, 0xE5)},
    {"Trip/forest.jpg", QColor(0x43, 0xA0, 0x47)},
    {"Trip/sunset.jpg", QColor(0xFB, 0x8C, 0x00)},
    {"home.jpg", QColor(0x8E, 0x24, 0xAA)},
};

// The lists go into the manifest as they are, so they must be a valid JSON object. The page's draw
// returns a promise that ends once its images have loaded or failed: onerror resolves too, so a
// broken image can't hang the draw and shows as width 0 in window.shown. A missing "trip" list
// draws an empty row.
QByteArray photosPage(const QByteArray& lists) {
    return R"(<!doctype html><html><head><meta charset="utf-8"><style>
  html, body { margin: 0; height: 100%; background: #F4F1EA; }
  #row { display: flex; gap: 6px; padding: 10px; height: 100%; box-sizing: border-box; }
  img { flex: 1; min-width: 0; height: 100%; object-fit: contain; }
</style><script type="application/json" id="widget-manifest">{"sources":["photos"],"photos":{"lists":)" +
           lists + R"(}}</script></head>
<body><div id="row"></div><script>
window.renderWidget = function (W) {
  const row = document.getElementById('row');
  row.textContent = '';
  const photos = (W.data.photos && W.data.photos.lists && W.data.photos.lists.trip) ? W.data.photos.lists.trip.photos : [];
  const images = photos.map((photo) => {
    const img = document.createElement('img');
    img.src = photo.url;
    row.appendChild(img);
    return new Promise((resolve) => { img.onload = img.onerror = resolve; });
  });
  return Promise.all(images).then(() => {
    window.shown = Array.from(document.images).map((img) => ({src: img.src, width: img.naturalWidth}));
  });
};
</script></body></html>)";
}

// Builds the chain the tests run through: picture files, a library that indexes them, a photos
// source reading that library, and the hub and page options that hand the source to pages. Each
// step needs the one before it.
class PhotosPage : public ::testing::Test {
protected:
    PhotosPage() {
        // A fixed screen, so the size and scale of the previews don't depend on the machine. The
        // destructor puts it back.
        DeviceMetricsTesting::useScreen(QSizeF(1512, 982), 2);
        // Without a date in the file, a picture is taken when it was last written: a day apart.
        int daysAgo = 4;
        // The dates follow the table: coast is 4 days old, forest 3, sunset 2 and home 1. Oldest
        // first is therefore the order of kPictures, which both tests rely on.
        for (const auto& picture : kPictures) {
            const QString path = QDir(pictures.path()).filePath(QString::fromLatin1(picture.file));
            QDir().mkpath(QFileInfo(path).absolutePath());
            QImage image(320, 240, QImage::Format_RGB32);
            image.fill(picture.colour);
            EXPECT_TRUE(image.save(path, "JPEG", 95));
            // setFileTime works on an open file, and the image must have been saved before, as
            // writing it again would renew the date.
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadWrite));
            EXPECT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addDays(-daysAgo--), QFileDevice::FileModificationTime));
        }
        // The settings and the index are kept in a folder of their own, apart from the pictures
        // being scanned.
        library = std::make_unique<PhotoLibrary>(PhotoLibrary::Configuration{
            DefaultsStore::atPath(scratch.filePath(QStringLiteral("defaults.json"))), pictures.path(),
            scratch.filePath(QStringLiteral("photolibrary.sqlite"))});
        // Access is granted before the scan, and the scan runs after the files have their dates,
        // so the index holds the order meant above.
        library->setAccess(PhotoLibraryAccess::authorized);
        EXPECT_TRUE(runTask(library->rescan()).has_value());

        // The application's source over the container, reading this library.
        auto made = std::make_shared<PhotosSource>(QStringLiteral("photos"), PhotoFiles::inContainer()->directory,
                                                   FileCache::sharedForContainer(), PhotosSource::Configuration(),
                                                   PhotosSource::Read(), PhotosSource::Locate(), PhotosSource::Name());
        PhotoLibrary* read = library.get();
        // A plain pointer, also captured by the read function below, so the library must outlive
        // whatever can still call the source.
        made->library = read;
        made->read = [read](WidgetDataContext context, PhotosSourceConfiguration configuration, PhotoFiles files,
                            CancellationToken token) {
            return PhotoKitReader::libraryReadOver(read, std::move(context), std::move(configuration),
                                                   std::move(files), std::move(token));
        };
        source = made;
        PageSourceOptions options;
        // Gives a page a source with the lists of its own manifest, made from the shared one. The
        // captured shared pointer keeps that one alive as long as the options are.
        options.withQueries = [made](const QJsonObject& queries) -> AnyWidgetDataSource {
            return makeDataSource<PhotosSource>(withCodedLists(*made, queries));
        };
        pageOptions.emplace(QStringLiteral("photos"), options);
        // Installed last, when the source has its library and its read function.
        hub.emplace(WidgetDataHub({makeDataSource<PhotosSource>(*made)}, TimelinePolicy::application(),
                                  std::chrono::seconds(8)));
        // The loadings belong to no single renderer, so one started by an earlier test could
        // otherwise answer for this one's library.
        HTMLWidgetRenderer::clearDataLoadings();
    }
    // Runs before the members are destroyed, so the loadings are cleared while the library and the
    // hub still exist.
    ~PhotosPage() override {
        HTMLWidgetRenderer::clearDataLoadings();
        DeviceMetricsTesting::reset();
    }

    // The page is put in the container's Pages folder. A second page with the same id would
    // overwrite the first one's file.
    WidgetPage page(const QString& id, const QByteArray& lists) {
        const QString path = container.path(QStringLiteral("Pages/") + id + QStringLiteral(".html"));
        writeTestFile(path, photosPage(lists));
        return WidgetPage{id, id, path, {}};
    }
    // The id is made from the canonical path, because the temporary folder may be reached through
    // a symbolic link and the two spellings would give different ids.
    QString idOf(const char* relative) const {
        return photoLibraryId(QFileInfo(QDir(pictures.path()).filePath(QString::fromLatin1(relative))).canonicalFilePath());
    }

    TemporaryContainer container;
    QTemporaryDir pictures;
    QTemporaryDir scratch;
    // Declared before the source, the options and the hub, and so destroyed after them. They reach
    // it through a plain pointer.
    std::unique_ptr<PhotoLibrary> library;
    std::shared_ptr<const PhotosSource> source;
    std::optional<ScopedPageSourceOptions> pageOptions;
    std::optional<ScopedApplicationDataHub> hub;
};

// No count is given, so the whole album is expected: three pictures, oldest first.
const QByteArray kTrip = R"({"trip":{"album":"Trip","order":"oldest"}})";

TEST_F(PhotosPage, ThePagesHubCarriesTheListAndTheKeyFollowsTheLists) {
    const WidgetPage trip = page(QStringLiteral("p-trip"), kTrip);
    const WidgetDataHub pageHub = WidgetPages::dataRequest(trip);
    const auto photos = pageHub.source(QStringLiteral("photos"));
    ASSERT_TRUE(photos);
    const WidgetDataContext context(Instant::now(), WidgetCalendar(), QStringLiteral("en-US"));
    // Loads through the page's hub and not the shared one, so the lists from the manifest have to
    // have reached the source.
    const QJsonObject entry = runTask(pageHub.loadWhole(*photos, context)).json();
    EXPECT_EQ(entry.value("status").toString(), QStringLiteral("ok")) << QJsonDocument(entry).toJson().toStdString();
    QStringList ids;
    for (const QJsonValue& photo : entry.value("lists").toObject().value("trip").toObject().value("photos").toArray())
        ids.append(photo.toObject().value("id").toString());
    // Checks the order and the album at once: home.jpg is the newest picture but lies outside
    // "Trip", so it must not appear.
    EXPECT_EQ(ids, (QStringList{idOf("Trip/coast.jpg"), idOf("Trip/forest.jpg"), idOf("Trip/sunset.jpg")}));

    const QString key = WidgetPages::dataRequestKey(WidgetPages::manifest(trip));
    // Another page id and file with the same lists gives the same key, so the key depends on what
    // is asked and not on who asks.
    EXPECT_EQ(WidgetPages::dataRequestKey(WidgetPages::manifest(page(QStringLiteral("p-same"), kTrip))), key);
    // The same album under the same list name, but with a count and no order. A key made from
    // names alone would miss the difference.
    const WidgetPage other = page(QStringLiteral("p-other"), R"({"trip":{"album":"Trip","count":2}})");
    EXPECT_NE(WidgetPages::dataRequestKey(WidgetPages::manifest(other)), key);
    EXPECT_NE(WidgetPages::dataRequestKey(WidgetPages::manifest(page(QStringLiteral("p-none"), "{}"))), key);
}

TEST_F(PhotosPage, ALiveDrawShowsTheTripsPictures) {
    HTMLWidgetRenderer renderer;
    // Filled by the callback, which runs once for each size drawn. One size is asked for, so one
    // picture is expected.
    QList<QImage> drawn;
    const Result<void> done = runTask(renderer.drawPreviews(
        page(QStringLiteral("p-trip"), kTrip), std::nullopt,
        [](HTMLWidgetSize, const std::optional<QString>&) { return QStringLiteral("{}"); }, QStringLiteral("photos"),
        {HTMLWidgetSize::medium}, false, QStringLiteral("light"), HTMLWidgetRenderer::PreviewData::live(), std::nullopt,
        [&drawn](HTMLWidgetSize, const HTMLWidgetRenderer::Preview& preview) { drawn.append(preview.image); }));
    ASSERT_TRUE(done) << done.error().message.toStdString();
    ASSERT_EQ(drawn.size(), 1);
    const QString saved = savePicture(drawn.first(), QStringLiteral("photos-trip-live"));
    EXPECT_TRUE(QFileInfo::exists(saved));

    const QJsonArray shown =
        QJsonDocument::fromJson(evaluateInPage(renderer, "window.shown").value_or("[]").toUtf8()).array();
    ASSERT_EQ(shown.size(), 3);
    for (const QJsonValue& image : shown) {
        // The address lies in the container although the picture was made in the library's folder,
        // so the source must have put a file there for the page.
        EXPECT_TRUE(image.toObject().value("src").toString().startsWith(QStringLiteral("widgetfile://container/Photos/")))
            << image.toObject().value("src").toString().toStdString();
        // An image that failed to load has a natural width of 0.
        EXPECT_GT(image.toObject().value("width").toInt(), 0);
    }
    // Each third of the row shows its picture's colour, in the list's order.
    const QImage& picture = drawn.first();
    for (int i = 0; i < 3; ++i) {
        // Samples the middle of each third, at 1/6, 3/6 and 5/6 of the width: for 600 pixels these
        // are 100, 300 and 500. Half the height is inside the picture even where its proportions
        // leave bands above and below.
        const QColor seen = picture.pixelColor(picture.width() * (2 * i + 1) / 6, picture.height() / 2);
        const QColor wanted = kPictures[i].colour;
        // The tolerance allows for JPEG compression and scaling, yet still catches swapped
        // pictures: the blues of coast and forest are 229 and 71.
        EXPECT_NEAR(seen.red(), wanted.red(), 24) << i;
        EXPECT_NEAR(seen.green(), wanted.green(), 24) << i;
        EXPECT_NEAR(seen.blue(), wanted.blue(), 24) << i;
    }
}

}  // namespace photos_page_test
