// The sample data of a page: the data core's sample snapshot of the page's request, and the web
// answers merged in only when a request asks for pictures.
#include "WidgetDataKit/widget_data_context.h"
#include "tests/WidgetDataKit/fake_data_sources.h"
#include "tests/support/run_task.h"
#include "tests/support/temporary_container.h"
#include "widget/data/application_data_hub.h"
#include "widget/pages/manifest_sections.h"
#include "widget/pages/page_data_request.h"
#include "widget/pages/widget_page.h"
#include "widget/render/bridge/sample_page_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace sample_page_data_test {

AnyWidgetDataSource sampleSource(const QString& key, const QJsonObject& payload) {
    FakeOptions options;
    options.key = key;
    options.payload = payload;
    return makeFake(options).source;
}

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
    QCoro::Task<QJsonObject> answers(QMap<QString, QJsonObject> requests, WidgetDataContext context) override {
        asked.append(requests.keys());
        firstWeekday = context.calendar.firstWeekday();
        QJsonObject coded;
        for (const QString& name : requests.keys())
            coded.insert(name, QJsonObject{{"ok", true}, {"value", "https://pictures.example/" + name + ".png"}});
        co_return coded;
    }
    QStringList asked;
    int firstWeekday = 0;
};

class SamplePageData : public ::testing::Test {
protected:
    WidgetPage pageWith(const QString& manifest) {
        const QString path = container.path(QStringLiteral("Pages/%1.html").arg(++pages));
        QFile file(path);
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
    const WidgetDataContext context{Instant::now(), WidgetCalendar::current().withFirstWeekday(2), "en-US"};
    EXPECT_EQ(text, WidgetPages::dataRequest(page).sampleSnapshot(context).json);
    EXPECT_TRUE(web->asked.isEmpty());
    setAppWebSource(nullptr);
}

TEST_F(SamplePageData, PictureRequestsMergeTheWebAnswers) {
    const ScopedApplicationDataHub hub(WidgetDataHub(
        {sampleSource("web", {{"note", "a/b"}}), sampleSource("device", {{"level", 0.5}})},
        TimelinePolicy::application(), std::chrono::seconds(8)));
    setAppWebSource(web);
    const QString text = runTask(loadPageData(pageWith(kPictureRequests)));
    setAppWebSource(nullptr);
    EXPECT_EQ(web->asked, (QStringList{"cats", "tides"}));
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

TEST(SampleDataMerge, FailuresGiveNone) {
    EXPECT_FALSE(mergeWebAnswers("[1]", {}));
    EXPECT_FALSE(mergeWebAnswers("not json", {}));
    EXPECT_FALSE(mergeWebAnswers(R"({"web": 3})", {}));
    EXPECT_EQ(mergeWebAnswers(R"({"z": 1, "web": {"requests": {"old": 1}, "b": "x/y"}})",
                              QJsonObject{{"new", "a/b"}}),
              QStringLiteral(R"({"web":{"b":"x/y","requests":{"new":"a/b"}},"z":1})"));
    EXPECT_TRUE(webRequestAsksForPictures(QJsonObject{{"images", QJsonArray{"photo"}}}));
    EXPECT_FALSE(webRequestAsksForPictures(QJsonObject{{"images", QJsonArray{}}}));
    EXPECT_FALSE(webRequestAsksForPictures(QJsonObject{}));
}

}  // namespace sample_page_data_test
