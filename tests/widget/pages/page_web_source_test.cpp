// The application's web source in page hubs: last in the hub with its change notice, a page's
// requests in the page's copy of the source and the source's key of them in the page's key.
#include "WidgetDataKit/any_data_source.h"
#include "WidgetDataKit/data_hub.h"
#include "WidgetDataWeb/source/web_source.h"
#include "tests/support/temporary_container.h"
#include "widget/pages/page_data_request.h"
#include "widget/pages/page_store.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Request b is written before a on purpose of order: the checks below expect a first, so the
// result cannot simply follow the manifest's text.
constexpr char kManifest[] =
    R"({"sources":["web"],"web":{"requests":{"b":{"service":"frankfurter","endpoint":"rates","values":{"base":"USD"}},)"
    R"("a":{"service":"frankfurter","endpoint":"rates","values":{"base":"USD"},"images":[{"field":"quoteFlag","pixels":40}]}}}})";

// The position is part of what is checked: web is last and specialDays stands right before it, so
// a source added at the end of the hub fails here.
TEST(PageWebSource, TheWebSourceComesLastWithItsChangeNotice) {
    const WidgetDataHub hub = WidgetPages::dataHub();
    ASSERT_FALSE(hub.keys().isEmpty());
    EXPECT_EQ(hub.keys().last(), QStringLiteral("web"));
    EXPECT_EQ(hub.keys().at(hub.keys().size() - 2), QStringLiteral("specialDays"));
    EXPECT_TRUE(hub.changeNotifications().contains(QStringLiteral("WidgetZindle.WebCredentialsChanged")));
}

TEST(PageWebSource, APagesRequestsReachItsSourceAndItsKey) {
    TemporaryContainer container;
    // Making the hub installs every source's page options.
    ASSERT_TRUE(WidgetPages::dataHub().source(QStringLiteral("web")));
    const Result<WidgetPage> page = WidgetPages::save(
        std::nullopt, QStringLiteral("Rates"),
        QStringLiteral("<script type=\"application/json\" id=\"widget-manifest\">") + QLatin1String(kManifest) +
            QStringLiteral("</script><script>window.renderWidget=()=>{}</script>"));
    ASSERT_TRUE(page.has_value());

    // The requests are parsed here straight from the manifest text, apart from the saved page, to
    // give an independent value to compare with.
    const QMap<QString, web::WebRequestQuery> requests =
        web::WebRequestQuery::fromManifest(QJsonDocument::fromJson(kManifest).object().value("web")).requests;
    ASSERT_EQ(requests.size(), 2);
    // The web source's own key for the requests must end the page's key, so pages with different
    // requests get different keys.
    const QString key = WidgetPages::dataRequestKey(WidgetPages::manifest(*page));
    EXPECT_TRUE(key.endsWith(QStringLiteral("|web-") + web::WebSource::requestsKey(requests))) << key.toStdString();
    EXPECT_TRUE(key.contains(QStringLiteral(R"(a={"endpoint":"rates")"))) << key.toStdString();

    const std::optional<AnyWidgetDataSource> source = WidgetPages::dataRequest(*page).source(QStringLiteral("web"));
    ASSERT_TRUE(source.has_value());
    // The source taken from the page's data request must carry that page's two requests. Its
    // sample therefore answers under both ids, and a's answer is marked as a sample.
    const QJsonObject sample =
        source->configuredSample(WidgetDataContext(Instant::now(), WidgetCalendar::current(), "en-US")).toJson();
    EXPECT_EQ(sample.value("requests").toObject().keys(), (QStringList{"a", "b"}));
    EXPECT_EQ(sample.value("requests").toObject().value("a").toObject().value("sample"), true);
}

}  // namespace
