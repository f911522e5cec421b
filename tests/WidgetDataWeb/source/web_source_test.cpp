// The web source without a network: request keys, cache keys, sentences, shapes, the comparable
// form, actions, made-up answers and the data reference.
#include "WidgetDataWeb/source/web_source.h"

#include "WidgetDataKit/widget_data_error.h"
#include "WidgetDataWeb/requests/web_client.h"
#include "WidgetDataWeb/services/service_catalog.h"
#include "WidgetDataWeb/source/web_images.h"
#include "WidgetDataWeb/values/api_error.h"
#include "platform/foundation/cancellation.h"
#include "platform/foundation/shared_container.h"
#include "platform/foundation/widget_calendar.h"
#include "tests/support/run_task.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <chrono>
#include <limits>

namespace web_source_test {

namespace {

using namespace std::chrono_literals;
using web::WebAnswer;
using web::WebData;
using web::WebImageNeed;
using web::WebRequestQuery;
using web::WebSource;

// The extra 0.4 ms is less than the smallest step of an answer's time, so it must vanish: the
// sample test expects a whole number of milliseconds.
const WidgetDataContext context(Instant::fromSecondsSince1970(1'790'000'000.0004), WidgetCalendar::current(), "en-US");

// Leaving out the images gives no needs at all, which is not the same as an empty list; the key
// table below tells the two apart.
WebRequestQuery request(const char* service, const char* endpoint, QMap<QString, JSONValue> values = {},
                        std::optional<QList<WebImageNeed>> images = std::nullopt) {
    return WebRequestQuery(service, endpoint, std::move(values), std::move(images));
}

// A source with no client: only what never sends may be asked of it.
WebSource offline(QMap<QString, WebRequestQuery> requests = {}) {
    // The cache is null and the picture store has no folder, so these tests leave nothing on disk
    // and can't find an earlier answer there.
    return WebSource("web", std::move(requests), web::ServiceCatalog::builtIn(), nullptr, nullptr, 10s,
                     std::make_shared<const web::WebImages>(std::nullopt, web::WebImageLimits::inApp()));
}

// A key is made of "name=fingerprint" parts joined by semicolons, with the picture needs as JSON
// right after the fingerprint. The needs have to be in it: two sets of requests that differ only
// in their pictures would otherwise share a key.
TEST(WebSourceKeys, RequestsKeyTable) {
    // The two settings left empty here don't appear in the JSON at all, and the rest is sorted by
    // name: field, pixels, row.
    const WebImageNeed need("pic", 0, std::nullopt, std::nullopt, 100);
    const QString rates = *request("frankfurter", "rates", {{"base", "USD"}}).fingerprint();
    // Infinity can't be written as JSON, so this request has no fingerprint. Its name still shows
    // up in the key, followed by nothing.
    WebRequestQuery unwritable = request("frankfurter", "rates", {{"n", std::numeric_limits<double>::infinity()}});
    const struct {
        const char* what;
        QMap<QString, WebRequestQuery> requests;
        QString key;
    } cases[] = {
        {"none", {}, ""},
        {"names in code-point order",
         {{"b", request("frankfurter", "rates", {{"base", "USD"}})}, {"a", request("frankfurter", "rates", {{"base", "USD"}})}},
         "a=" + rates + ";b=" + rates},
        {"empty needs still written",
         {{"a", request("frankfurter", "rates", {{"base", "USD"}}, QList<WebImageNeed>{})}},
         "a=" + rates + "[]"},
        {"needs as compact sorted JSON",
         {{"a", request("frankfurter", "rates", {{"base", "USD"}}, QList{need})}},
         "a=" + rates + R"([{"field":"pic","pixels":100,"row":0}])"},
        {"no identity", {{"a", unwritable}}, "a="},
    };
    // The label in front of each row is printed on failure, since the rows share this one check.
    for (const auto& c : cases) EXPECT_EQ(WebSource::requestsKey(c.requests), c.key) << c.what;
}

TEST(WebSourceKeys, CacheKeysAreFileNames) {
    // An empty identity, a usual one full of quotes and braces, and one with a slash and a letter
    // outside ASCII. None of these characters may reach the key, because it is used to name a
    // file.
    for (const char* identity : {"", R"({"endpoint":"rates","service":"frankfurter","values":{}})", "ä/ö"}) {
        const QString key = WebSource::cacheKey(QString::fromUtf8(identity));
        // The key is a 64-bit hash written in base 36, so only digits and lower-case letters can
        // follow the prefix.
        EXPECT_TRUE(QRegularExpression("^web-[0-9a-z]+$").match(key).hasMatch()) << key.toStdString();
    }
    // FNV-1a 64 of no bytes is its offset basis, 0xcbf29ce484222325.
    EXPECT_EQ(WebSource::cacheKey(""), "web-" + QString::number(0xcbf29ce484222325ULL, 36));
}

// A time-out can come from the transport, which knows only the host, or from the limit on the
// whole load, which knows only the seconds. Both have to end in the same sentence with the
// service's name. Other errors keep their own message.
TEST(WebSourceSentences, ErrorSentenceTable) {
    web::Service service;
    service.name = "Frankfurter";
    const struct {
        Error error;
        const char* sentence;
    } cases[] = {
        {web::APIError::timedOut("api.frankfurter.dev").toError(), "Frankfurter didn't answer in time"},
        {web::APIError::offline().toError(), "You're offline"},
        {web::APIError::rateLimited("Frankfurter").toError(), web::APIError::rateLimited("Frankfurter").description().toUtf8().constData()},
        {WidgetDataError::timedOut(10).error(), "Frankfurter didn't answer in time"},
        {Error("other", "Something else"), "Something else"},
    };
    for (const auto& c : cases) EXPECT_EQ(WebSource::errorSentence(c.error, service), c.sentence) << c.error.code.toStdString();
}

// A fan-out endpoint's answer is a list even if the endpoint is marked as single, so the mark
// alone must not decide the shape.
TEST(WebSourceShapes, FanOutEndpointsAreNeverSingle) {
    const web::ServiceCatalog& catalog = web::ServiceCatalog::builtIn();
    const web::Service service = *catalog.service("frankfurter");
    // Walks the real catalogue, so an endpoint added to this service later is checked without a
    // change here.
    for (const web::Endpoint& endpoint : service.endpoints) {
        // The value is one object and not a list, so a shape that went by the value alone would
        // call every endpoint single.
        const web::WebAnswerShape shape = WebSource::makeShape(JSONValue::object({{"rate", 1.5}}), service, endpoint);
        const bool single = endpoint.fanOut ? false : endpoint.answer.single;
        EXPECT_EQ(shape.single, single) << endpoint.id.toStdString();
        EXPECT_EQ(shape.service, "Frankfurter");
    }
}

TEST(WebSourcePayload, ComparableDropsEveryUpdated) {
    const WebSource source = offline();
    // Made at 100 seconds, so its time is 100'000 ms; the copy below differs from it in nothing
    // but that time.
    WebAnswer one(true, Instant::fromSecondsSince1970(100), JSONValue(1), std::nullopt, false, false, std::nullopt, std::nullopt);
    WebAnswer two = one;
    two.updated = 200'000;
    // Shows first that the time does count in a plain comparison. Without this the next check
    // would also pass if equality ignored it.
    EXPECT_NE(one, two);
    EXPECT_EQ(source.comparable(WebData{{{"a", one}}}), source.comparable(WebData{{{"a", two}}}));
    EXPECT_FALSE(source.comparable(WebData{{{"a", one}}}).requests["a"].updated);
}

// With no requests there is nothing to send, so the missing client is never needed. The JSON still
// has its "requests" object, empty but present.
TEST(WebSourcePayload, NoRequestsLoadAndSampleEmpty) {
    const WebSource source = offline();
    const Result<WebData> loaded = runTask(source.load(context));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->toJson(), QJsonObject({{"requests", QJsonObject()}}));
    EXPECT_EQ(source.samples(context).toJson(), QJsonObject({{"requests", QJsonObject()}}));
}

// The endpoint doesn't exist, so without the cancellation this load would succeed with an error
// inside its answer. The failure can therefore come only from the token.
TEST(WebSourcePayload, ACancelledLoadEndsWithTheCancellationError) {
    const WebSource source = offline({{"a", request("frankfurter", "nothing")}});
    CancellationToken token;
    // Cancelled before the load starts, so the outcome doesn't depend on timing.
    token.cancel();
    const Result<WebData> loaded = runTask(source.load(context, token));
    ASSERT_FALSE(loaded);
    EXPECT_TRUE(loaded.error().isCancellation());
}

TEST(WebSourceActions, EveryActionFailsWithItsWholeText) {
    // The source is a temporary. It lives until the end of this statement, and runTask has
    // finished the work by then.
    const Result<void> done =
        runTask(offline().perform(*WidgetAction::parse("web.refresh:x"), context, CancellationToken()));
    ASSERT_FALSE(done);
    // The error names the action with the part after the colon, not just its verb.
    EXPECT_EQ(done.error(), WidgetDataError::unsupportedAction("web.refresh:x").error());
    EXPECT_EQ(offline().changeNotifications(), QStringList{"WidgetZindle.WebCredentialsChanged"});
}

// The sample must be marked as made up and still look like a good, fresh answer, so a page draws
// it the usual way.
TEST(WebSourceSamples, TheFixedSampleIsOneMadeUpRatesAnswer) {
    const WebData sample = offline().sample(context);
    ASSERT_EQ(sample.requests.keys(), QStringList{"rates"});
    const WebAnswer& rates = sample.requests["rates"];
    EXPECT_TRUE(rates.ok);
    EXPECT_TRUE(rates.sample);
    EXPECT_FALSE(rates.stale);
    EXPECT_FALSE(rates.error);
    // Ten minutes before the context's time: 600'000 ms taken from 1'790'000'000'000, with the
    // context's extra 0.4 ms gone.
    EXPECT_EQ(rates.updated, std::optional<qint64>(1'790'000'000'000 - 600'000));
    ASSERT_TRUE(rates.value);
    EXPECT_EQ(rates.value->arrayValue()->size(), 3);
}

TEST(WebSourceSamples, MadeUpAnswerTable) {
    const web::ServiceCatalog& catalog = web::ServiceCatalog::builtIn();
    // Here the service itself is unknown. The answer is the same as for an unknown endpoint of a
    // known service.
    const WebAnswer unknown = WebSource::sampleAnswer(request("nowhere", "rates"), catalog, context);
    EXPECT_EQ(unknown.toJson(), QJsonObject({{"ok", false}, {"error", "This data isn't available in this version"}}));
    // A fan-out endpoint's made-up answer is a list.
    const WebAnswer pairs = WebSource::sampleAnswer(request("frankfurter", "pairs"), catalog, context);
    ASSERT_TRUE(pairs.shape);
    EXPECT_FALSE(pairs.shape->single);
    EXPECT_TRUE(pairs.sample);
    // An endpoint without any sample gets one made-up row from its documented fields.
    web::ServiceCatalog bare = catalog;
    // The catalogue was copied above, so these changes don't reach the shared built-in one that
    // other tests read.
    web::Endpoint& endpoint = bare.services.first().endpoints.first();
    // Both the hooks and the written sample are cleared, so only the documented fields are left to
    // build a row from.
    bare.services.first().hooks = {};
    endpoint.sample = JSONValue::null();
    // The endpoint is made to answer with a list, so the one made-up row must come wrapped in an
    // array.
    endpoint.answer.single = false;
    const WebAnswer made = WebSource::sampleAnswer(
        request(bare.services.first().id.toUtf8().constData(), endpoint.id.toUtf8().constData()), bare, context);
    EXPECT_TRUE(made.ok);
    ASSERT_TRUE(made.value);
    EXPECT_EQ(made.value->kind(), JSONValue::Case::array);
}

TEST(WebSourceReference, DescriptorAsWritten) {
    const WidgetDataDescriptor& reference = WebSource::reference();
    // Two calls give the same object, so a reference to it can be kept without a copy.
    EXPECT_EQ(&reference, &WebSource::reference());
    EXPECT_EQ(reference.title, "Web");
    EXPECT_TRUE(reference.actions.isEmpty());
    EXPECT_FALSE(reference.details);
    EXPECT_EQ(reference.requirements, QStringList{"Network access (HTTPS). No permission, no key."});
    EXPECT_EQ(reference.notes.size(), 3);
    // The list names the services this build can't reach. With "f1" in it the summary leaves out
    // Formula 1; with an empty list, below, that part stands between the earthquakes and the next
    // sentence.
    EXPECT_EQ(WebSource::referenceSummary({"f1"}),
              "Public web services' answers, by the requests the page's manifest names: exchange rates "
              "(Frankfurter), Wikipedia's daily feed, earthquakes (USGS). Fetched fresh on every draw, with the "
              "pictures the page draws; the last good answer when offline.");
    EXPECT_TRUE(WebSource::referenceSummary({}).contains(
        "earthquakes (USGS), the Formula 1 season (races, standings, results, drivers' faces and track maps). Fetched"));
}

TEST(WebSourceReference, DeclarationsMatchTheFixture) {
    // The path is fixed when the test is built, so the test doesn't depend on the folder it is run
    // from.
    QFile fixture(QStringLiteral(WEB_FIXTURES "/web_reference.d.ts"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QString expected = QString::fromUtf8(fixture.readAll());
    const WidgetDataDescriptor& reference = WebSource::reference();
    // The payload's declarations come first and the options' second, one line break apart; the
    // fixture has to keep that order.
    const QString declared = reference.schema.typeScriptDeclarations() + "\n" + reference.options->typeScriptDeclarations();
    // White space at either end is ignored. On a mismatch the full declared text is printed, so it
    // can be compared with the fixture.
    EXPECT_EQ(declared.trimmed(), expected.trimmed()) << declared.toStdString();
}

}  // namespace

}  // namespace web_source_test
