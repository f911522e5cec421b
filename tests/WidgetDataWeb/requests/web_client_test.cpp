// The web client over the network transport against the loopback server, with the continuous
// clock and the retry wait replaced and keys from an in-memory store: joined and kept answers,
// the attempts and their waits, service errors, fan-outs, the day-before retry, keys and
// cancelled callers.
#include "WidgetDataWeb/requests/web_client.h"

#include "WidgetDataWeb/requests/http_response.h"
#include "WidgetDataWeb/requests/transport.h"
#include "WidgetDataWeb/requests/web_credentials.h"
#include "WidgetDataWeb/services/service.h"
#include "WidgetDataWeb/values/api_error.h"
#include "platform/foundation/widget_calendar.h"
#include "tests/WidgetDataWeb/requests/memory_credential_store.h"
#include "tests/support/event_wait.h"
#include "tests/support/loopback_server.h"
#include "tests/support/run_task.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <QTest>

namespace web_client_test {

namespace {

using Route = LoopbackServer::Route;
using web::APIError;
using web::WebClient;
using web::WebFetch;

// Name and key are the same text, and all other fields keep their defaults.
web::Parameter parameter(const char* key, web::ParameterLocation location) {
    web::Parameter made;
    made.key = QString::fromUtf8(key);
    made.name = made.key;
    made.location = location;
    return made;
}

// Results from the client carry the general Error, while serviceError() returns an APIError. This
// turns the expected value into the form that results are compared in.
Error apiError(const APIError& error) { return error.toError(); }

// Stands in for the real wait: it notes the seconds and moves the test clock on by the same
// amount, without sleeping. It is a free function because a coroutine keeps copies of its
// parameters, whereas the captures of a lambda coroutine live in the lambda object. Both pointers
// must outlive the task.
QCoro::Task<Result<void>> recordWait(QList<double>* waits, ContinuousClock::Duration* clock,
                                     ContinuousClock::Duration duration) {
    waits->append(durationSeconds(duration));
    *clock += duration;
    co_return Result<void>();
}

class WebClientTest : public ::testing::Test {
protected:
    // The client is made in the body, when all members are initialised, because its callbacks
    // refer to the clock and the list of waits.
    WebClientTest() : store_(std::make_shared<MemoryCredentialStore>()), credentials_(store_) { makeClient({}); }

    // Replaces the client, and with it every answer the old one had kept. The clock, the noted
    // waits, the stored keys and the server's record of requests carry over. Any clock or wait
    // function in the passed configuration is overwritten.
    void makeClient(WebClient::Configuration configuration) {
        configuration.now = [this] { return clock_; };
        configuration.wait = [this](ContinuousClock::Duration duration, CancellationToken) {
            return recordWait(&waits_, &clock_, duration);
        };
        // One byte more than the client accepts: a body of exactly the maximum arrives whole, and
        // a larger one is cut to maximum + 1 bytes, which is still recognisably too long. This
        // line reads the configuration, so it has to come before the move below.
        auto transport = std::make_shared<web::URLSessionTransport>(10.0, configuration.maximumBytes + 1);
        client_ = std::make_unique<WebClient>(std::move(transport), std::move(configuration), credentials_);
    }

    // The id is also the account under which a stored key is looked up, and the name is what error
    // texts call the service.
    web::Service service(web::ServiceAuth auth = web::ServiceAuth::none()) const {
        web::Service made;
        made.id = QStringLiteral("things");
        made.name = QStringLiteral("Thing Index");
        made.baseURL = server_.address();
        made.auth = std::move(auth);
        return made;
    }

    // "/items?q=…" answering rows under "items".
    static web::Endpoint items() {
        web::Endpoint made;
        made.id = QStringLiteral("items");
        made.path = QStringLiteral("/items");
        // Keep "day" last: the day-before test changes its type through parameters.last().
        made.parameters = {parameter("q", web::ParameterLocation::query), parameter("day", web::ParameterLocation::query)};
        made.responseMapping = web::ResponseMapping::standard();
        // Tells where the rows are in the answer. A fetch gives the whole document as raw and the
        // list under this name as value.
        made.answer.rows = QStringLiteral("items");
        made.answer.many = QStringLiteral("items");
        made.answer.one = QStringLiteral("item");
        return made;
    }

    // "/pairs/{code}", one request per pair.
    static web::Endpoint pairs() {
        // Takes the mapping and the row names from items(), so each part of the fan-out is read
        // like a plain answer.
        web::Endpoint made = items();
        made.path = QStringLiteral("/pairs/{code}");
        // The code isn't a parameter of the endpoint itself. It belongs to the fan-out, where each
        // object of the list fills in one request.
        made.parameters = {};
        web::FanOut fanOut;
        fanOut.key = QStringLiteral("pairs");
        fanOut.one = QStringLiteral("pair");
        // The tests send three pairs at most, so this limit stays out of play.
        fanOut.limit = 5;
        fanOut.parameters = {parameter("code", web::ParameterLocation::path)};
        made.fanOut = fanOut;
        return made;
    }

    // Builds the list a fan-out takes: "a" and "b" become [{"code":"a"},{"code":"b"}], which leads
    // to requests for /pairs/a and /pairs/b.
    static JSONValue codes(std::initializer_list<const char*> texts) {
        JSONValue::Array list;
        for (const char* text : texts) list.append(JSONValue::object({{QStringLiteral("code"), JSONValue(text)}}));
        return JSONValue(list);
    }

    // Hands back the running task without waiting for it, so that a test can start several fetches
    // and act while they are open. A QCoro task runs at once up to its first real suspension.
    QCoro::Task<Result<WebFetch>> start(const web::Service& service, const web::Endpoint& endpoint,
                                        QMap<QString, JSONValue> values = {}, std::optional<QString> key = std::nullopt,
                                        CancellationToken token = {}) {
        return client_->fetch(service, endpoint, std::move(values), Instant::now(), WidgetCalendar(), std::move(key),
                              std::move(token));
    }

    // Runs one fetch to its end. Don't use it on a held route: the test could not release the
    // answer while this call blocks.
    Result<WebFetch> fetch(const web::Service& service, const web::Endpoint& endpoint,
                           QMap<QString, JSONValue> values = {}, std::optional<QString> key = std::nullopt) {
        return runTask(start(service, endpoint, std::move(values), std::move(key)));
    }

    // Goes to the attempts directly, without an endpoint or a key, so that statuses, sizes and
    // retries can be checked apart from the reading of rows.
    Result<JSONValue> perform(const QString& target, const web::ResponseMapping& mapping = web::ResponseMapping::standard()) {
        web::HTTPRequest request;
        request.address = QUrl(server_.url(target));
        return runTask(client_->perform(request, QStringLiteral("Thing Index"), mapping)).value;
    }

    // Waits until at least this many requests have arrived and then lets queued work finish, so
    // that a surplus request can show up before the test checks the exact number. Gives false when
    // time runs out, hence the ASSERT at each call.
    bool waitForRequests(int count) {
        return QTest::qWaitFor([&] { return server_.requests().size() >= count; }, kEventWaitMs) && waitForQueuedWork();
    }

    LoopbackServer server_;
    // Shared with credentials_, so a test can add keys and count reads after the client has been
    // made.
    std::shared_ptr<MemoryCredentialStore> store_;
    web::WebCredentials credentials_;
    // Starts at one hour, so that a test can step back by 10 s without going below zero.
    ContinuousClock::Duration clock_ = std::chrono::hours(1);
    // The waits in seconds, in the order they were asked for. Tests that run several cases clear
    // it before each one.
    QList<double> waits_;
    // Declared last and so destroyed first: its callbacks point at clock_ and waits_, which have
    // to be there as long as it lives.
    std::unique_ptr<WebClient> client_;
};

// The parsed forms of bodyA and bodyC below. Change each pair together, or the comparisons of raw
// answers fail.
const JSONValue answerA = JSONValue::object({{QStringLiteral("items"), JSONValue::array({JSONValue::object({{QStringLiteral("n"), 1}})})}});
const JSONValue answerC = JSONValue::object({{QStringLiteral("items"), JSONValue::array({JSONValue::object({{QStringLiteral("n"), 3}})})}});
const QByteArray bodyA = R"({"items":[{"n":1}]})";
const QByteArray bodyC = R"({"items":[{"n":3}]})";
const QByteArray emptyItems = R"({"items":[]})";

// --- Attempts ---

TEST_F(WebClientTest, SuccessBodiesBecomeValuesUpToTheSizeLimit) {
    // Two quotes and 3,999,998 letters make a valid JSON string of exactly 4,000,000 bytes. The
    // case over the limit adds a space, which JSON allows at the end, so the size is the only
    // reason to refuse it.
    const QByteArray fourMillion = '"' + QByteArray(4'000'000 - 2, 'x') + '"';
    struct Case {
        const char* name;
        Route route;
        Result<JSONValue> expected;
    };
    // An empty body with a success status is a null value and not a decoding error, while text
    // that isn't JSON is one.
    const Case cases[] = {
        {"empty", {.status = 200}, JSONValue()},
        {"number", {.status = 200, .body = "42"}, JSONValue(42)},
        {"not JSON", {.status = 200, .body = "<html>"}, failure(apiError(APIError::decoding(QStringLiteral("Thing Index"))))},
        {"at the limit", {.status = 200, .body = fourMillion}, JSONValue(QString::fromLatin1(fourMillion.mid(1, fourMillion.size() - 2)))},
        {"over the limit", {.status = 200, .body = fourMillion + ' '}, failure(apiError(APIError::tooBig(QStringLiteral("Thing Index"))))},
    };
    for (const Case& c : cases) {
        // The name of the case becomes its path, "at the limit" giving /at-the-limit, so each case
        // has a route of its own.
        const QString target = QStringLiteral("/") + QString::fromUtf8(c.name).replace(u' ', u'-');
        server_.setRoute(target, c.route);
        EXPECT_EQ(perform(target), c.expected) << c.name;
    }
}

TEST_F(WebClientTest, TheSuccessStatusesAreTheMappingsOwn) {
    server_.setRoute(QStringLiteral("/missing"), {.status = 404, .body = R"({"found":false})"});
    server_.setRoute(QStringLiteral("/ok"), {.status = 200, .body = "1"});
    web::ResponseMapping listed;
    // The set replaces the usual success statuses and doesn't add to them: a listed 404 is read
    // like any success, and with the empty set further down even a 200 becomes a service error.
    listed.successStatusCodes = QSet<qint64>{200, 404};
    EXPECT_EQ(perform(QStringLiteral("/missing"), listed), JSONValue::object({{QStringLiteral("found"), false}}));
    web::ResponseMapping none;
    none.successStatusCodes = QSet<qint64>{};
    EXPECT_EQ(perform(QStringLiteral("/ok"), none), failure(apiError(APIError::service(200, std::nullopt, QStringLiteral("Thing Index")))));
}

TEST_F(WebClientTest, RetryableAnswersAreAskedOnceMoreAfterTheirWait) {
    // Written in the C locale because HTTP dates use English day and month names, whatever the
    // language of the machine. The moment lies 60 s back, so there is nothing left to wait for.
    const QByteArray pastDate = QLocale::c()
                                    .toString(QDateTime::currentDateTimeUtc().addSecs(-60), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"))
                                    .toLatin1() + " GMT";
    // Fixed before the cases run, so the time they take comes off the 2 s. The lower bound of 1 s
    // at the end leaves them one second of room.
    const QByteArray resetInTwo = QByteArray::number(QDateTime::currentMSecsSinceEpoch() + 2000);
    const Route ok{.status = 200, .body = "7"};
    const Error rateLimited = apiError(APIError::rateLimited(QStringLiteral("Thing Index")));
    web::ResponseMapping busyRetried;
    // A 503 is retried only when the mapping lists it. The cases for 429 pass an empty mapping and
    // are retried without being listed.
    busyRetried.retryStatusCodes = QSet<qint64>{503};
    struct Case {
        const char* name;
        QList<Route> routes;
        web::ResponseMapping mapping;
        Result<JSONValue> expected;
        int requests;
        QList<double> waits;
    };
    // At most two attempts. The wait is 1 s unless the answer names one: Retry-After 2 waits 2 s,
    // and a past date retries with no wait. Retry-After 10 is too long, so the call gives up after
    // one request, and even a 503 is then reported as rate limited. Where no retry is expected,
    // the waiting 200 route would turn a wrong one into the value 7.
    const QList<Case> cases = {
        {"429 then 200", {{.status = 429}, ok}, {}, JSONValue(7), 2, {1}},
        {"429 twice", {{.status = 429}, {.status = 429}}, {}, failure(rateLimited), 2, {1}},
        {"Retry-After 2", {{.status = 429, .headers = {{"Retry-After", "2"}}}, ok}, {}, JSONValue(7), 2, {2}},
        {"Retry-After 10", {{.status = 429, .headers = {{"Retry-After", "10"}}}, ok}, {}, failure(rateLimited), 1, {}},
        {"date in the past", {{.status = 429, .headers = {{"Retry-After", pastDate}}}, ok}, {}, JSONValue(7), 2, {}},
        {"503 listed twice", {{.status = 503}, {.status = 503}}, busyRetried,
         failure(apiError(APIError::service(503, std::nullopt, QStringLiteral("Thing Index")))), 2, {1}},
        {"503 listed, Retry-After 10", {{.status = 503, .headers = {{"Retry-After", "10"}}}, ok}, busyRetried, failure(rateLimited), 1, {}},
        {"503 not listed", {{.status = 503}, ok}, {}, failure(apiError(APIError::service(503, std::nullopt, QStringLiteral("Thing Index")))), 1, {}},
    };
    for (qsizetype index = 0; index < cases.size(); ++index) {
        const Case& c = cases.at(index);
        // A path for each case, so that its request count starts at zero.
        const QString target = QStringLiteral("/retry/") + QString::number(index);
        // The routes answer in order, one per request, so the second is used up only if the client
        // asks again.
        server_.setRoutes(target, c.routes);
        waits_.clear();
        EXPECT_EQ(perform(target, c.mapping), c.expected) << c.name;
        EXPECT_EQ(server_.requestCount(target), c.requests) << c.name;
        EXPECT_EQ(waits_, c.waits) << c.name;
    }

    // A reset moment in milliseconds since 1970, 2 s ahead.
    server_.setRoutes(QStringLiteral("/reset"), {{.status = 429, .headers = {{"X-RateLimit-Reset", resetInTwo}}}, ok});
    waits_.clear();
    EXPECT_EQ(perform(QStringLiteral("/reset")), JSONValue(7));
    ASSERT_EQ(waits_.size(), 1);
    // A range and not an exact value: the reset moment is compared with the real time, which has
    // moved on since the header was made.
    EXPECT_GT(waits_.first(), 1.0);
    EXPECT_LE(waits_.first(), 2.0);
}

TEST_F(WebClientTest, ATransportErrorEndsTheCallUnchangedWithoutARetry) {
    const QString target = QStringLiteral("/gone");
    web::HTTPRequest request;
    // The address is read before the server stops, so the request goes to a port that no longer
    // answers.
    request.address = QUrl(server_.url(target));
    server_.stop();
    const Result<JSONValue> result = runTask(client_->perform(request, QStringLiteral("Thing Index"), {})).value;
    EXPECT_EQ(result, failure(apiError(APIError::offline())));
    // A retry without a wait named by the server would have noted 1 s here, so the empty list
    // shows that none was started.
    EXPECT_TRUE(waits_.isEmpty());
}

TEST_F(WebClientTest, ServiceErrorsCarryTheFirstMessageTheMappingExplains) {
    // Each explanation pairs a pattern with the sentence shown when the message matches it.
    const auto mapping = [](QStringList paths, QList<web::ResponseMapping::Explanation> explanations = {}) {
        web::ResponseMapping made;
        made.errorMessagePaths = std::move(paths);
        made.explanations = std::move(explanations);
        return made;
    };
    const QString newKey = QStringLiteral("Enter a new API key in Settings.");
    const QByteArray badKey = R"({"error":{"message":"Bad key"}})";
    struct Case {
        const char* name;
        qint64 status;
        QByteArray body;
        web::ResponseMapping mapping;
        std::optional<QString> message;
    };
    // Paths are tried in order, and objects, nulls and empty texts are passed over. If a pattern
    // matches, its sentence replaces the whole message: "BAD KEY given" gives the sentence without
    // "given". Groups are filled in, so (\w+) key on "Bad key" makes $1 "Bad" and the result "Bad
    // is wrong". "(bad" isn't a valid pattern, so the next one is used, where $0 is the matched
    // "key".
    const Case cases[] = {
        {"error path", 500, badKey, mapping({QStringLiteral("error.message")}), QStringLiteral("Bad key")},
        {"explained, case ignored", 500, R"({"error":{"message":"BAD KEY given"}})",
         mapping({QStringLiteral("error.message")}, {{QStringLiteral("bad key"), newKey}}), newKey},
        {"group in the sentence", 500, badKey, mapping({QStringLiteral("error.message")}, {{QStringLiteral("(\\w+) key"), QStringLiteral("$1 is wrong")}}),
         QStringLiteral("Bad is wrong")},
        {"bad pattern passed over", 500, badKey,
         mapping({QStringLiteral("error.message")}, {{QStringLiteral("(bad"), newKey}, {QStringLiteral("key"), QStringLiteral("Key: $0")}}),
         QStringLiteral("Key: key")},
        {"object and empty text passed", 400, R"({"error":{"code":1},"detail":"","message":"Slow down"})",
         mapping({QStringLiteral("error"), QStringLiteral("detail"), QStringLiteral("message")}), QStringLiteral("Slow down")},
        {"number as printed", 400, R"({"code":42})", mapping({QStringLiteral("code")}), QStringLiteral("42")},
        {"no path with a text", 400, R"({"error":null})", mapping({QStringLiteral("error"), QStringLiteral("missing")}), std::nullopt},
        {"not JSON", 502, "<html>Bad key</html>", mapping({QStringLiteral("error.message")}), std::nullopt},
        {"empty body", 500, "", mapping({QStringLiteral("error.message")}), std::nullopt},
    };
    for (const Case& c : cases) {
        const web::HTTPResponse response{c.status, {}, c.body};
        EXPECT_EQ(WebClient::serviceError(response, QStringLiteral("Thing Index"), c.mapping),
                  APIError::service(c.status, c.message, QStringLiteral("Thing Index")))
            << c.name;
    }
    // A 429 has its own error, and the message in the body is dropped although the path would find
    // it.
    const web::HTTPResponse limited{429, {}, badKey};
    EXPECT_EQ(WebClient::serviceError(limited, QStringLiteral("Thing Index"), mapping({QStringLiteral("error.message")})),
              APIError::rateLimited(QStringLiteral("Thing Index")));
}

// --- Shared answers ---

TEST_F(WebClientTest, TwoFetchesAtOnceSendOneRequest) {
    // Held, so that the first request is still open when the second fetch starts. With a quick
    // answer the second fetch could be served from the kept one, and joining would go untested.
    server_.setRoute(QStringLiteral("/items"), {.body = bodyA, .held = true});
    QCoro::Task<Result<WebFetch>> first = start(service(), items());
    QCoro::Task<Result<WebFetch>> second = start(service(), items());
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(server_.requests().size(), 1);
    server_.releaseHeld();
    const Result<WebFetch> one = runTask(std::move(first));
    const Result<WebFetch> two = runTask(std::move(second));
    ASSERT_TRUE(one.has_value()) << one.error().message.toStdString();
    EXPECT_EQ(one, two);
    EXPECT_EQ(one->raw, answerA);
    // raw keeps the whole document, while value is just the list the endpoint names as its rows.
    EXPECT_EQ(one->value, answerA.objectValue()->value(QStringLiteral("items")));
    EXPECT_EQ(server_.requests().size(), 1);
}

TEST_F(WebClientTest, AnAnswerIsHandedOutAgainForThreeSecondsOnTheContinuousClock) {
    server_.setRoute(QStringLiteral("/items"), {.body = bodyA});
    ASSERT_TRUE(fetch(service(), items()).has_value());
    // The answer is now 1 s old and is handed out again, so the server's count stays at 1.
    clock_ += std::chrono::seconds(1);
    EXPECT_EQ(fetch(service(), items())->raw, answerA);
    EXPECT_EQ(server_.requests().size(), 1);
    clock_ += std::chrono::seconds(2);  // 3 s after the answer came
    // The bound is exclusive: an answer exactly 3 s old is already stale and is fetched anew.
    ASSERT_TRUE(fetch(service(), items()).has_value());
    EXPECT_EQ(server_.requests().size(), 2);
    // An entry dated after now counts as stale.
    clock_ -= std::chrono::seconds(10);
    // The second answer was kept at 3 s and the clock now stands at -7 s, so its age is -10 s. A
    // bare check for less than 3 s would take it for fresh.
    ASSERT_TRUE(fetch(service(), items()).has_value());
    EXPECT_EQ(server_.requests().size(), 3);
}

TEST_F(WebClientTest, FailuresAreNeverKeptAndEveryJoinedCallerGetsThem) {
    // The second route answers just the request sent after the failure. Both joined callers share
    // the first.
    server_.setRoutes(QStringLiteral("/items"), {{.status = 500, .body = R"({"message":"Down"})", .held = true}, {.body = bodyA}});
    QCoro::Task<Result<WebFetch>> first = start(service(), items());
    QCoro::Task<Result<WebFetch>> second = start(service(), items());
    ASSERT_TRUE(waitForRequests(1));
    server_.releaseHeld();
    const Error down = apiError(APIError::service(500, QStringLiteral("Down"), QStringLiteral("Thing Index")));
    EXPECT_EQ(runTask(std::move(first)), failure(down));
    EXPECT_EQ(runTask(std::move(second)), failure(down));
    // The clock hasn't moved since the failure, so a kept error would still be fresh here. The
    // answer shows that the client asked again.
    EXPECT_EQ(fetch(service(), items())->raw, answerA);
    EXPECT_EQ(server_.requests().size(), 2);
}

TEST_F(WebClientTest, WithShareForZeroNothingIsKeptButCallersStillJoin) {
    WebClient::Configuration configuration;
    configuration.shareFor = 0;
    // The configuration is read when the client is made, so the one from the constructor has to be
    // replaced.
    makeClient(configuration);
    server_.setRoute(QStringLiteral("/items"), {.body = bodyA, .held = true});
    QCoro::Task<Result<WebFetch>> first = start(service(), items());
    QCoro::Task<Result<WebFetch>> second = start(service(), items());
    ASSERT_TRUE(waitForRequests(1));
    server_.releaseHeld();
    EXPECT_TRUE(runTask(std::move(first)).has_value());
    EXPECT_TRUE(runTask(std::move(second)).has_value());
    EXPECT_EQ(server_.requests().size(), 1);
    // Replaced by a route that answers at once, because fetch() blocks and couldn't release a held
    // one.
    server_.setRoute(QStringLiteral("/items"), {.body = bodyA});
    EXPECT_TRUE(fetch(service(), items()).has_value());
    // The clock stands still, so the first answer has an age of zero, and even that isn't fresh
    // enough when the sharing time is zero.
    EXPECT_EQ(server_.requests().size(), 2);
}

TEST_F(WebClientTest, ACancelledCallerLeavesAtOnceWhileTheSendGoesOnForTheOthers) {
    server_.setRoute(QStringLiteral("/items"), {.body = bodyA, .held = true});
    const CancellationToken token;
    // The token goes to the caller whose fetch starts the send, the harder case: leaving must not
    // take the request away from the caller that joined.
    QCoro::Task<Result<WebFetch>> cancelled = start(service(), items(), {}, std::nullopt, token);
    QCoro::Task<Result<WebFetch>> joined = start(service(), items());
    ASSERT_TRUE(waitForRequests(1));
    token.cancel();
    // The route is still held at this point, so the caller came back without waiting for the
    // server.
    EXPECT_EQ(runTask(std::move(cancelled)), failure(cancellationError()));
    // The request is still open on the server, so cancelling the caller didn't abort the send.
    EXPECT_EQ(server_.inFlight(), 1);
    server_.releaseHeld();
    EXPECT_EQ(runTask(std::move(joined))->raw, answerA);
    // The answer was kept although the caller that started the send had left.
    EXPECT_EQ(fetch(service(), items())->raw, answerA);
    EXPECT_EQ(server_.requests().size(), 1);
}

TEST_F(WebClientTest, AClientThatGoesAwayEndsItsSendsWithTheCancellationError) {
    server_.setRoute(QStringLiteral("/items"), {.body = bodyA, .held = true});
    QCoro::Task<Result<WebFetch>> waiting = start(service(), items());
    ASSERT_TRUE(waitForRequests(1));
    // Destroys the client while a fetch is suspended in it. The fetch has to end with an error and
    // must not be left waiting.
    client_.reset();
    // The route is never released, so no answer can end this wait.
    EXPECT_EQ(runTask(std::move(waiting)), failure(cancellationError()));
}

TEST_F(WebClientTest, TheSharingKeyHoldsTheKeyHeaderOnlyForTheHeaderScheme) {
    const web::Service keyed = service(web::ServiceAuth::apiKeyHeader(QStringLiteral("X-Key")));
    server_.setRoute(QStringLiteral("/items"), {.body = bodyA, .held = true});
    QCoro::Task<Result<WebFetch>> one = start(keyed, items(), {}, QStringLiteral("one"));
    QCoro::Task<Result<WebFetch>> two = start(keyed, items(), {}, QStringLiteral("two"));
    // Two requests for the same address: callers with different keys must not share an answer,
    // since it may depend on the key.
    ASSERT_TRUE(waitForRequests(2));
    server_.releaseHeld();
    EXPECT_TRUE(runTask(std::move(one)).has_value());
    EXPECT_TRUE(runTask(std::move(two)).has_value());
    EXPECT_EQ(server_.requests().size(), 2);

    web::HTTPRequest request;
    request.address = QUrl(QStringLiteral("https://example.com/a b?q=ü"));
    request.setHeader(QStringLiteral("X-Key"), QStringLiteral("secret"));
    // The address is used in its encoded form, so the space becomes %20 and ü becomes %C3%BC. The
    // header is found although the scheme writes it x-key and the request X-Key.
    EXPECT_EQ(WebClient::sharingKey(request, web::ServiceAuth::apiKeyHeader(QStringLiteral("x-key"))),
              QStringLiteral("https://example.com/a%20b?q=%C3%BC|secret"));
    // With a key in the query the address already holds it, so the part after the bar stays empty.
    EXPECT_EQ(WebClient::sharingKey(request, web::ServiceAuth::apiKeyQuery(QStringLiteral("X-Key"))),
              QStringLiteral("https://example.com/a%20b?q=%C3%BC|"));
}

TEST_F(WebClientTest, TheKeyIsTheGivenOneOrTheStoredOneAndNoneIsReadWithoutAuth) {
    server_.setRoute(QStringLiteral("/items"), {.body = bodyA});
    EXPECT_TRUE(fetch(service(), items()).has_value());
    // A service without authentication doesn't touch the store at all.
    EXPECT_EQ(store_->reads, 0);

    // The store finds a key by a fixed name and the id of the service, here "things" from
    // service().
    store_->items.insert({QStringLiteral("WidgetZindle.WebAPI"), QStringLiteral("things")}, "stored");
    const web::Service keyed = service(web::ServiceAuth::apiKeyHeader(QStringLiteral("X-Key")));
    EXPECT_TRUE(fetch(keyed, items()).has_value());
    EXPECT_EQ(store_->reads, 1);
    EXPECT_TRUE(fetch(keyed, items(), {}, QStringLiteral("given")).has_value());
    // A key passed by the caller spares the read, so the count stays at 1.
    EXPECT_EQ(store_->reads, 1);
    const QList<LoopbackServer::Request> sent = server_.requests();
    // The clock stood still for all three fetches, so an answer could have been shared. Three
    // requests show that no key, the stored key and the given key are kept apart. The ASSERT
    // guards the indexes below.
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent.at(1).headers.value("x-key"), "stored");
    EXPECT_EQ(sent.at(2).headers.value("x-key"), "given");
}

// --- Fan-out ---

TEST_F(WebClientTest, AFanOutJoinsTheRowsThatCameAndNamesThePartThatFailed) {
    // All three are held so that they are open together. The maximum of 3 in flight then shows
    // that the parts are sent side by side and not one after another.
    server_.setRoute(QStringLiteral("/pairs/a"), {.body = bodyA, .held = true});
    server_.setRoute(QStringLiteral("/pairs/b"), {.status = 500, .body = R"({"message":"No pair"})", .held = true});
    server_.setRoute(QStringLiteral("/pairs/c"), {.body = bodyC, .held = true});
    QCoro::Task<Result<WebFetch>> task = start(service(), pairs(), {{QStringLiteral("pairs"), codes({"a", "b", "c"})}});
    ASSERT_TRUE(waitForRequests(3));
    EXPECT_EQ(server_.maxInFlight(), 3);
    server_.releaseHeld();
    const Result<WebFetch> result = runTask(std::move(task));
    ASSERT_TRUE(result.has_value()) << result.error().message.toStdString();
    // raw has one document per part that succeeded, in the order of the list, and leaves no gap
    // for the failed one. value joins their rows into a single list.
    EXPECT_EQ(result->raw, JSONValue::array({answerA, answerC}));
    EXPECT_EQ(result->value, JSONValue::array({JSONValue::object({{QStringLiteral("n"), 1}}), JSONValue::object({{QStringLiteral("n"), 3}})}));
    EXPECT_EQ(result->partialError,
              QStringLiteral("1 of 3 pairs didn't load: ") +
                  APIError::service(500, QStringLiteral("No pair"), QStringLiteral("Thing Index")).description());
}

TEST_F(WebClientTest, AFanOutFailsWithTheFirstErrorWhenNothingCameAndSendsNothingWithoutItems) {
    // The delay makes the 500 of b arrive before the 404 of a. The 404 is still expected, so the
    // first error is the first in the order of the list and not in time.
    server_.setRoute(QStringLiteral("/pairs/a"), {.status = 404, .body = R"({"message":"No a"})", .delayMs = 200});
    server_.setRoute(QStringLiteral("/pairs/b"), {.status = 500, .body = R"({"message":"No b"})"});
    EXPECT_EQ(fetch(service(), pairs(), {{QStringLiteral("pairs"), codes({"a", "b"})}}),
              failure(apiError(APIError::service(404, QStringLiteral("No a"), QStringLiteral("Thing Index")))));
    EXPECT_EQ(server_.requests().size(), 2);

    const Error noPair = apiError(APIError::missingValue(QStringLiteral("a pair")));
    // A missing list and an empty one give the same error, and neither sends a request.
    EXPECT_EQ(fetch(service(), pairs()), failure(noPair));
    EXPECT_EQ(fetch(service(), pairs(), {{QStringLiteral("pairs"), JSONValue::array({})}}), failure(noPair));
    // A build error of any request ends the fetch before anything is sent.
    const Result<WebFetch> refused = fetch(service(), pairs(), {{QStringLiteral("pairs"), codes({"a", ".."})}});
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().code, QStringLiteral("web.invalidValue"));
    EXPECT_EQ(server_.requests().size(), 2);
}

// --- Day before ---

TEST_F(WebClientTest, AnEmptyAnswerAsksForTheDayBefore) {
    web::Endpoint endpoint = items();
    // Names the parameter whose value is moved back by one day when the answer has no rows.
    endpoint.dayBeforeWhenEmpty = QStringLiteral("day");
    const QString first = QStringLiteral("/items?day=2026-03-01");
    // 2026 isn't a leap year, so the day before 1 March is 28 February. The routes include the
    // query, which lets the test count the two days separately.
    const QString before = QStringLiteral("/items?day=2026-02-28");
    const QMap<QString, JSONValue> values{{QStringLiteral("day"), JSONValue("2026-03-01")}};
    const JSONValue emptyAnswer = JSONValue::object({{QStringLiteral("items"), JSONValue::array({})}});
    struct Case {
        const char* name;
        Route second;
        JSONValue raw;
    };
    // The second answer counts if it has rows. If it fails, its error is dropped and the empty
    // first answer stands, so the fetch still succeeds.
    const Case cases[] = {
        {"second has rows", {.body = bodyC}, answerC},
        {"second empty too", {.body = emptyItems}, emptyAnswer},
        {"second fails", {.status = 500}, emptyAnswer},
    };
    for (const Case& c : cases) {
        // A new client for each case: the clock stands still, so the old one would hand out kept
        // answers for both days and send nothing.
        makeClient({});
        server_.setRoute(first, {.body = emptyItems});
        server_.setRoute(before, c.second);
        // The server's counts run on across the cases, so each case compares with the count before
        // its own fetch.
        const int sent = server_.requestCount(before);
        const Result<WebFetch> result = fetch(service(), endpoint, values);
        ASSERT_TRUE(result.has_value()) << c.name;
        EXPECT_EQ(result->raw, c.raw) << c.name;
        EXPECT_EQ(server_.requestCount(before), sent + 1) << c.name;
    }

    // Nothing to move back: the parameter is missing or a list.
    makeClient({});
    server_.setRoute(QStringLiteral("/items"), {.body = emptyItems});
    const int total = server_.requests().size();
    EXPECT_EQ(fetch(service(), endpoint)->raw, emptyAnswer);
    web::Endpoint listed = endpoint;
    // As a list with one day the address is the same as for a plain value, /items?day=2026-03-01,
    // and that route still answers with no rows. The type alone keeps the client from asking for
    // the day before.
    listed.parameters.last().type = web::ParameterType::array(web::ParameterType::string(), web::ArrayStyle::comma);
    EXPECT_EQ(fetch(service(), listed, {{QStringLiteral("day"), JSONValue::array({JSONValue("2026-03-01")})}})->value,
              JSONValue::array({}));
    // One request for each of the two fetches, so neither asked a second time.
    EXPECT_EQ(server_.requests().size(), total + 2);
}

TEST(WebClientDayTest, TheDayBeforeIsReadAndWrittenAsADay) {
    // Auckland is far ahead of UTC, so a day read in the wrong time zone shows up as a wrong date.
    const WidgetCalendar calendar = WidgetCalendar().withTimeZone(QTimeZone("Pacific/Auckland"));
    struct Case {
        const char* text;
        std::optional<QString> expected;
    };
    // 10:30 on 1 March at +13:00 is still 29 February in UTC. Read in the calendar's zone the day
    // is 1 March, and the day before is the leap day 2024-02-29; reading it in UTC would give the
    // 28th. A day that doesn't exist, one without dashes and one with extra text give no result
    // instead of a guess.
    const Case cases[] = {
        {"2026-03-01", QStringLiteral("2026-02-28")},
        {"2024-03-01T10:30:00+13:00", QStringLiteral("2024-02-29")},
        {"2026-01-01", QStringLiteral("2025-12-31")},
        {"2026-02-30", std::nullopt},
        {"20260301", std::nullopt},
        {"2026-3-01x", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(WebClient::dayBefore(QString::fromUtf8(c.text), calendar), c.expected) << c.text;
}

}  // namespace

}  // namespace web_client_test
