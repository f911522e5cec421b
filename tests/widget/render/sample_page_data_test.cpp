// The sample data of a page: the data core's sample snapshot of the page's request, and the web
// answers merged in only when a request asks for pictures.
#include "WidgetDataKit/widget_data_context.h"
#include "WidgetDataWeb/requests/transport.h"
#include "WidgetDataWeb/requests/web_client.h"
#include "WidgetDataWeb/requests/web_credentials.h"
#include "WidgetDataWeb/services/service_catalog.h"
#include "WidgetDataWeb/source/web_images.h"
#include "WidgetDataWeb/source/web_source.h"
#include "platform/foundation/shared_container.h"
#include "tests/WidgetDataKit/fake_data_sources.h"
#include "tests/WidgetDataWeb/requests/memory_credential_store.h"
#include "tests/WidgetDataWeb/source/plain_service.h"
#include "tests/support/loopback_server.h"
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "tests/support/test_pictures.h"
#include "widget/data/application_data_hub.h"
#include "widget/pages/manifest_sections.h"
#include "widget/pages/page_data_request.h"
#include "widget/pages/widget_page.h"
#include "widget/render/bridge/app_web_source.h"
#include "widget/render/bridge/sample_page_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace sample_page_data_test {

// Follows a page's request from the manifest in its file to the JSON text that loadPageData
// returns. Fake sources in a scoped hub supply the sample payloads, and setAppWebSource puts a web
// source in place for the whole application, so the tests that set one take it away again. The
// first fixture uses a source that answers from memory and notes what it was asked. The second
// derives from it and puts a real web source over a local HTTPS server in its place. The last test
// calls the merge functions directly, without hub or page.
AnyWidgetDataSource sampleSource(const QString& key, const QJsonObject& payload) {
    FakeOptions options;
    options.key = key;
    options.payload = payload;
    return makeFake(options).source;
}

// Turns the manifest's web section into queries by request name. A section that is not an object
// reads as an empty one and gives no requests.
ManifestSectionReaders webReaders() {
    ManifestSectionReaders readers;
    readers.webRequests = [](const QJsonValue& value) {
        QMap<QString, QJsonObject> requests;
        const QJsonObject object = value.toObject().value(QStringLiteral("requests")).toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            requests.insert(it.key(), it.value().toObject());
        return ManifestQueries{requests, {}};
    };
    return readers;
}

// The web source's answers as a web source hands them over; keeps what it was asked.
class AnsweringWebSource final : public WebSource {
public:
    // Ignores what the requests contain and answers by name. The map keeps its keys sorted, so
    // cats comes before tides in asked although the manifest lists tides first.
    QCoro::Task<QJsonObject> answers(QMap<QString, QJsonObject> requests, WidgetDataContext context) override {
        asked.append(requests.keys());
        firstWeekday = context.calendar.firstWeekday();
        QJsonObject coded;
        // The slashes in the address let a test check that merging leaves them unescaped.
        for (const QString& name : requests.keys())
            coded.insert(name, QJsonObject{{"ok", true}, {"value", "https://pictures.example/" + name + ".png"}});
        co_return coded;
    }
    QStringList asked;
    int firstWeekday = 0;
};

class SamplePageData : public ::testing::Test {
protected:
    // Each call writes a new numbered file, so a test can load several pages without one replacing
    // another. The file is closed when this function returns, so the text is written out before
    // the caller can load the page.
    WidgetPage pageWith(const QString& manifest) {
        const QString path = container.path(QStringLiteral("Pages/%1.html").arg(++pages));
        QFile file(path);
        // mkpath also succeeds when the folder is already there, so later calls pass too.
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((QStringLiteral("<script type=\"application/json\" id=\"widget-manifest\">") + manifest +
                    QStringLiteral("</script>"))
                       .toUtf8());
        WidgetPage page;
        page.id = QString::number(pages);
        page.fileURL = path;
        return page;
    }

    TemporaryContainer container;
    ScopedManifestSectionReaders readers{webReaders()};
    std::shared_ptr<AnsweringWebSource> web = std::make_shared<AnsweringWebSource>();
    int pages = 0;
};

constexpr char kPlainRequest[] =
    R"({"sources":["device","web"],"web":{"requests":{"tides":{"service":"s","endpoint":"e","values":{}}}}})";
// Only cats asks for a picture, yet the tests expect tides to be asked as well: one such request
// sends the page's whole set to the web source.
constexpr char kPictureRequests[] =
    R"({"sources":["device","web"],"web":{"requests":{"tides":{"service":"s","endpoint":"e","values":{}},
       "cats":{"service":"s","endpoint":"e","values":{},"images":["photo"]}}}})";

TEST_F(SamplePageData, WithoutPictureRequestsTheSampleTextUnchanged) {
    const ScopedApplicationDataHub hub(WidgetDataHub(
        {sampleSource("device", {{"level", 0.5}}), sampleSource("web", {{"note", "a/b"}})},
        TimelinePolicy::application(), std::chrono::seconds(8)));
    setAppWebSource(web);
    const WidgetPage page = pageWith(kPlainRequest);
    const QString text = runTask(loadPageData(page));
    // Stands for the context the load is expected to use, with first weekday 2 and en-US. Its
    // instant is taken after the load, so the comparison needs sample text that does not change
    // with the time.
    const WidgetDataContext context{Instant::now(), WidgetCalendar::current().withFirstWeekday(2), "en-US"};
    EXPECT_EQ(text, WidgetPages::dataRequest(page).sampleSnapshot(context).json);
    EXPECT_TRUE(web->asked.isEmpty());
    setAppWebSource(nullptr);
}

TEST_F(SamplePageData, PictureRequestsMergeTheWebAnswers) {
    // The hub gets web first and device second, while the manifest names device first; the index
    // check below expects device first in the merged text.
    const ScopedApplicationDataHub hub(WidgetDataHub(
        {sampleSource("web", {{"note", "a/b"}}), sampleSource("device", {{"level", 0.5}})},
        TimelinePolicy::application(), std::chrono::seconds(8)));
    setAppWebSource(web);
    const QString text = runTask(loadPageData(pageWith(kPictureRequests)));
    // Cleared before the checks so that the second load at the end runs without a web source. The
    // fixture still shares ownership of the object, so what it recorded stays readable.
    setAppWebSource(nullptr);
    EXPECT_EQ(web->asked, (QStringList{"cats", "tides"}));
    // The field starts at 0, so a 2 shows both that the source was called and that it got the
    // load's own calendar.
    EXPECT_EQ(web->firstWeekday, 2);

    EXPECT_TRUE(text.contains(QStringLiteral("\"https://pictures.example/cats.png\""))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("\\/")));
    const QJsonObject merged = QJsonDocument::fromJson(text.toUtf8()).object();
    EXPECT_LT(text.indexOf(QStringLiteral("\"device\"")), text.indexOf(QStringLiteral("\"web\"")));
    const QJsonObject requests = merged.value("web").toObject().value("requests").toObject();
    EXPECT_EQ(requests.keys(), (QStringList{"cats", "tides"}));
    EXPECT_EQ(requests.value("tides").toObject().value("ok"), true);

    // Without a web source the sample text stays as it is.
    const QString unmerged = runTask(loadPageData(pageWith(kPictureRequests)));
    EXPECT_FALSE(unmerged.contains(QStringLiteral("pictures.example")));
}

// The web source is asked for both requests, but with no web source in the hub the sample has no
// place for the answers, so the text stays exactly the sample's.
TEST_F(SamplePageData, NoWebEntryKeepsTheSampleText) {
    const ScopedApplicationDataHub hub(WidgetDataHub({sampleSource("device", {{"level", 0.5}})},
                                                     TimelinePolicy::application(), std::chrono::seconds(8)));
    setAppWebSource(web);
    const WidgetPage page = pageWith(kPictureRequests);
    const QString text = runTask(loadPageData(page));
    setAppWebSource(nullptr);
    EXPECT_EQ(web->asked.size(), 2);
    const WidgetDataContext context{Instant::now(), WidgetCalendar::current().withFirstWeekday(2), "en-US"};
    EXPECT_EQ(text, WidgetPages::dataRequest(page).sampleSnapshot(context).json);
}

// The application's web side over the real source: a request asking for pictures gets its real
// answer with its pictures; a service this build cannot reach keeps its made-up answer.
class SamplePageDataOverNetwork : public SamplePageData {
protected:
    // The base fixture and the members, hub included, are built before this body runs, so the
    // temporary container is in place when the shared image folder is looked up.
    SamplePageDataOverNetwork() : server(LoopbackServer::Scheme::https), credentials(std::make_shared<MemoryCredentialStore>()) {
        web::WebImages::resetPruneForTesting();
        web::ServiceCatalog catalog = web::ServiceCatalog::builtIn();
        // Points a service named plain at the loopback server, so a request for it makes a real
        // HTTPS call without leaving the machine.
        catalog.services.append(plainService(WEB_FIXTURES, "plain", "Plain Feed", server.address()));
        auto transport = std::make_shared<web::URLSessionTransport>(10.0, std::nullopt);
        transport->setTLSConfiguration(LoopbackServer::clientConfiguration());
        client = std::make_shared<web::WebClient>(transport, web::WebClient::Configuration(), credentials);
        // Pictures go over a transport of their own. It needs the loopback server's client TLS
        // settings too, because the test's picture is served there as well.
        auto pictures = std::make_shared<web::URLSessionTransport>(8.0, std::nullopt, 15.0);
        pictures->setTLSConfiguration(LoopbackServer::clientConfiguration());
        const auto images = std::make_shared<const web::WebImages>(
            *SharedContainer::folder("WebImages"), web::WebImageLimits::inApp(), web::WebImages::networkFetch(pictures));
        source = std::make_shared<const web::WebSource>("web", QMap<QString, web::WebRequestQuery>(), catalog, client,
                                                        nullptr, std::chrono::seconds(10), images);
        // The list names f1 as a service that is not asked for real, which the test of made-up
        // answers below relies on.
        setAppWebSource(std::make_shared<AppWebSource>(source, QStringList{"f1"}));
    }
    // Runs before the members are destroyed, so the application has let go of the source while the
    // server still exists.
    ~SamplePageDataOverNetwork() override { setAppWebSource(nullptr); }

    LoopbackServer server;
    web::WebCredentials credentials;
    std::shared_ptr<web::WebClient> client;
    std::shared_ptr<const web::WebSource> source;
    // The sample needs a web entry for the answers to be merged into, even if its requests object
    // is empty.
    ScopedApplicationDataHub hub{WidgetDataHub({sampleSource("web", {{"requests", QJsonObject()}})},
                                               TimelinePolicy::application(), std::chrono::seconds(8))};
};

QByteArray jpeg() { return jpegPicture(30, 20, Qt::darkBlue); }

TEST_F(SamplePageDataOverNetwork, PictureRequestsGetTheirRealAnswersAndPictures) {
    // One address is served as the picture, written into the feed's pic field and expected as the
    // key in images, so the three must agree.
    const QString picture = server.url("/p.jpg");
    server.setRoute("/plain/items", {200, QStringLiteral(R"([{"title": "A", "pic": "%1"}])").arg(picture).toUtf8()});
    server.setRoute("/p.jpg", {200, jpeg()});
    const QString text = runTask(loadPageData(pageWith(
        R"({"sources":["web"],"web":{"requests":{"p":{"service":"plain","endpoint":"items","values":{"q":"x"},
           "images":[{"field":"pic","row":0,"pixels":60}]}}}})")));
    const QJsonObject answer =
        QJsonDocument::fromJson(text.toUtf8()).object()["web"].toObject()["requests"].toObject()["p"].toObject();
    EXPECT_EQ(answer.value("ok"), true) << text.toStdString();
    // A made-up answer carries a sample mark, so its absence here shows that the answer came from
    // the server.
    EXPECT_FALSE(answer.contains("sample"));
    EXPECT_TRUE(answer.value("images").toObject().contains(picture)) << text.toStdString();
}

TEST_F(SamplePageDataOverNetwork, UnreachableServicesKeepTheirMadeUpAnswers) {
    const QString text = runTask(loadPageData(pageWith(
        R"({"sources":["web"],"web":{"requests":{"d":{"service":"f1","endpoint":"drivers","values":{},
           "images":[{"field":"face","count":3,"pixels":60}]}}}})")));
    const QJsonObject answer =
        QJsonDocument::fromJson(text.toUtf8()).object()["web"].toObject()["requests"].toObject()["d"].toObject();
    EXPECT_EQ(answer.value("ok"), true) << text.toStdString();
    EXPECT_EQ(answer.value("sample"), true);
    EXPECT_FALSE(answer.value("value").toArray().isEmpty());
    // Nothing reached the loopback server, so the rows in value come from the made-up data.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(SampleDataMerge, FailuresGiveNone) {
    // Text that is not a JSON object, or whose web value is not an object, gives no result instead
    // of a partly merged one.
    EXPECT_FALSE(mergeWebAnswers("[1]", {}));
    EXPECT_FALSE(mergeWebAnswers("not json", {}));
    EXPECT_FALSE(mergeWebAnswers(R"({"web": 3})", {}));
    // The answers replace requests as a whole: old is gone and new is there, while b beside it is
    // kept. The output is compact, has its keys sorted (web before z) and leaves the slashes in
    // a/b and x/y unescaped.
    EXPECT_EQ(mergeWebAnswers(R"({"z": 1, "web": {"requests": {"old": 1}, "b": "x/y"}})",
                              QJsonObject{{"new", "a/b"}}),
              QStringLiteral(R"({"web":{"b":"x/y","requests":{"new":"a/b"}},"z":1})"));
    EXPECT_TRUE(webRequestAsksForPictures(QJsonObject{{"images", QJsonArray{"photo"}}}));
    // An empty images list counts as asking for no pictures, the same as a missing one.
    EXPECT_FALSE(webRequestAsksForPictures(QJsonObject{{"images", QJsonArray{}}}));
    EXPECT_FALSE(webRequestAsksForPictures(QJsonObject{}));
}

}  // namespace sample_page_data_test
