// The network transport against the loopback server (HTTP and HTTPS, both host names): answers
// of every status, headers as delivered, its time limits, a closed port, the byte cap, redirects
// with and without a key, cancellation; the stub transport; and the request refusals, each of
// which leaves the server without a request.
#include "WidgetDataWeb/requests/transport.h"

#include "WidgetDataWeb/services/service.h"
#include "platform/foundation/widget_calendar.h"
#include "tests/support/loopback_server.h"
#include "tests/support/run_task.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTimer>

namespace transport_test {

namespace {

using web::APIError;
using web::HTTPRequest;
using web::HTTPResponse;
using web::Sent;
using web::URLSessionTransport;

// carriesKey sets the flag and nothing else. A test that wants a key on the wire adds the header
// itself, as the redirect test does with Authorization.
HTTPRequest get(const QString& url, bool carriesKey = false) {
    HTTPRequest request;
    request.address = QUrl(url);
    request.carriesKey = carriesKey;
    request.setHeader(QStringLiteral("Accept"), QStringLiteral("application/json"));
    return request;
}

// Blocks until the send has finished and hands back its outcome. The default token is a fresh one
// that nobody else holds, so a send without an explicit token can't be cancelled.
Sent send(web::Transport& transport, HTTPRequest request, CancellationToken token = {}) {
    return runTask(transport.send(std::move(request), std::move(token)));
}

// Any response counts as "answer", whatever its status, so a 404 gives "answer" as well. Comparing
// this text with an expected error therefore also catches a send that succeeded when it should
// have failed.
std::string errorOf(const Sent& sent) { return sent ? "answer" : sent.error().description().toStdString(); }

struct Server {
    LoopbackServer::Scheme scheme;
    const char* host;
};

// Both names reach the same loopback server, but they are different hosts to a URL and to the name
// check of a TLS certificate, so each scheme is tried with both.
const Server servers[] = {
    {LoopbackServer::Scheme::http, "127.0.0.1"},
    {LoopbackServer::Scheme::http, "localhost"},
    {LoopbackServer::Scheme::https, "127.0.0.1"},
    {LoopbackServer::Scheme::https, "localhost"},
};

// Without a cap the whole body is delivered. The limit in seconds applies to each request sent
// through the returned transport, unless the request brings a shorter one.
std::unique_ptr<URLSessionTransport> transportFor(double seconds, std::optional<qint64> cap = std::nullopt) {
    auto transport = std::make_unique<URLSessionTransport>(seconds, cap);
    // HTTPS to the loopback server depends on this configuration. A transport built without it
    // fails the handshake, which the test of failure texts uses on purpose.
    transport->setTLSConfiguration(LoopbackServer::clientConfiguration());
    return transport;
}

// Uses EXPECT because ASSERT can't be used in a function that returns a value. Text that doesn't
// parse goes on as a null JSON value, and a service that can't be read from it becomes a default
// one, so look at the first reported failure when a fixture is missing.
web::Service fixture(const char* name) {
    QFile file(QStringLiteral(WEB_FIXTURES "/") + QLatin1String(name) + QStringLiteral(".json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const Result<JSONValue> read = JSONValue::fromData(file.readAll());
    return web::Service::fromJson(read ? read->toJson() : QJsonValue()).value_or(web::Service{});
}

}  // namespace

// At this layer an error status is still a successful send: 404, 500 and 503 arrive as responses,
// and turning them into errors is left to the caller. One transport serves all cases of a server,
// so an earlier answer must not disturb a later one.
TEST(URLSessionTransportTest, EveryStatusIsAnAnswerWithItsHeadersAndBody) {
    for (const Server& which : servers) {
        LoopbackServer server(which.scheme);
        const QString host = QString::fromUtf8(which.host);
        struct Case {
            const char* target;
            LoopbackServer::Route route;
        };
        // The two 401 answers carry challenges. Qt can react to a Basic challenge by asking for
        // credentials, and here the 401 has to come back as a plain answer with its body all the
        // same.
        const Case cases[] = {
            {"/ok", {.status = 200, .body = R"({"rate":1.5})", .headers = {{"X-Custom-Name", "Kept"}, {"content-type", "application/json"}}}},
            {"/empty", {.status = 204}},
            {"/missing", {.status = 404, .body = R"({"message":"no such thing"})"}},
            {"/broken", {.status = 500, .body = "upstream failed"}},
            {"/busy", {.status = 503, .body = "later", .headers = {{"Retry-After", "120"}}}},
            {"/basic", {.status = 401, .body = "who?", .headers = {{"WWW-Authenticate", "Basic realm=\"x\""}}}},
            {"/bearer", {.status = 401, .body = "token?", .headers = {{"WWW-Authenticate", "Bearer"}}}},
            {"/limited", {.status = 429, .body = "slow down"}},
        };
        for (const Case& test : cases) server.setRoute(QString::fromUtf8(test.target), test.route);
        const auto transport = transportFor(10);
        for (const Case& test : cases) {
            const Sent sent = send(*transport, get(server.url(QString::fromUtf8(test.target), host)));
            ASSERT_TRUE(sent) << which.host << test.target << " " << errorOf(sent);
            EXPECT_EQ(sent->status, test.route.status) << test.target;
            EXPECT_EQ(sent->body, test.route.body) << test.target;
            // Walks the headers the route set, not those that arrived, so headers the server adds
            // by itself don't matter.
            for (auto header = test.route.headers.cbegin(); header != test.route.headers.cend(); ++header) {
                // Under the name as it came.
                EXPECT_EQ(sent->headers.value(QString::fromLatin1(header.key())), QString::fromLatin1(header.value()))
                    << test.target << " " << header.key().toStdString();
            }
        }
        // One request per case: neither the 401 challenges nor the 429 and 503 answers made the
        // transport send anything a second time.
        EXPECT_EQ(server.requests().size(), qsizetype(std::size(cases)));
        EXPECT_EQ(server.requests().first().headers.value("accept"), "application/json");
    }
}

TEST(URLSessionTransportTest, TimeLimitsAClosedPortAndCancellation) {
    LoopbackServer server;
    server.setRoute(QStringLiteral("/late"), {.body = "late", .delayMs = 5000});
    // Never pauses long, yet takes longer than twice the limit in all.
    server.setRoute(QStringLiteral("/trickle"), {.size = 400, .trickleMs = 20});
    // A held route gives no answer until releaseHeld(), so the request stays open for as long as
    // the test needs.
    server.setRoute(QStringLiteral("/held"), {.body = "held", .held = true});
    const auto transport = transportFor(0.3);
    for (const char* host : {"127.0.0.1", "localhost"}) {
        EXPECT_EQ(errorOf(send(*transport, get(server.url(QStringLiteral("/late"), QString::fromUtf8(host))))),
                  std::string(host) + " didn't answer in time");
    }
    // The limit covers the whole exchange. A limit on the silence between two pieces would not
    // fire here, because data keeps coming well within 0.3 s.
    EXPECT_EQ(errorOf(send(*transport, get(server.url(QStringLiteral("/trickle"))))), "127.0.0.1 didn't answer in time");
    // A request's own shorter limit holds too.
    HTTPRequest quick = get(server.url(QStringLiteral("/late")));
    // The shorter limit wins: 0.1 s from the request against 30 s from the transport. If the
    // request's limit were ignored, the answer would arrive after 5 s and the text would be
    // "answer".
    quick.timeoutSeconds = 0.1;
    EXPECT_EQ(errorOf(send(*transportFor(30), quick)), "127.0.0.1 didn't answer in time");

    const CancellationToken token;
    // The lambda holds a copy of the token, and copies share their state, so cancelling it reaches
    // the send. The timer fires in the event loop while send() waits, and 100 ms is well before
    // the 0.3 s limit, so the result is "Stopped" and not a timeout.
    QTimer::singleShot(100, [token] { token.cancel(); });
    EXPECT_EQ(errorOf(send(*transport, get(server.url(QStringLiteral("/held"))), token)), "Stopped");
    server.releaseHeld();

    // The address is taken while the server still listens. After stop() nothing accepts
    // connections on that port.
    const QString closed = server.url(QStringLiteral("/ok"));
    server.stop();
    EXPECT_EQ(errorOf(send(*transport, get(closed))), "You're offline");
    // Names under .invalid are reserved and never resolve. A failed lookup and a refused
    // connection are different network errors, yet both give the same text.
    EXPECT_EQ(errorOf(send(*transport, get(QStringLiteral("http://no-such-host.invalid/x")))), "You're offline");
    // The transport stays usable after each failure.
    LoopbackServer again;
    again.setRoute(QStringLiteral("/ok"), {.body = "fine"});
    EXPECT_EQ(send(*transport, get(again.url(QStringLiteral("/ok"))))->body, "fine");
}

// A body over the cap is cut, not refused: the send succeeds with status 200 and exactly as many
// bytes as the cap allows. Callers have to judge by the length whether something is missing.
TEST(URLSessionTransportTest, ByteCap) {
    LoopbackServer server;
    server.setRoute(QStringLiteral("/exact"), {.size = 10});
    server.setRoute(QStringLiteral("/announced"), {.size = 5000});
    server.setRoute(QStringLiteral("/unannounced"), {.size = 5000, .sendsLength = false});
    // Arrives in small pieces without a length, so the cap has to be kept across several reads and
    // not just within one.
    server.setRoute(QStringLiteral("/slow"), {.size = 40, .trickleMs = 5, .sendsLength = false});
    const auto capped = transportFor(10, 10);
    struct Case {
        const char* target;
        QByteArray body;
    };
    // The server fills its bodies with x. The zero bytes expected for /announced therefore aren't
    // its data but a filler of the cap's length: with 5000 bytes declared against a cap of 10, the
    // content isn't delivered. Without a declared length the first 10 real bytes come through.
    const Case cases[] = {
        {"/exact", QByteArray(10, 'x')},
        {"/announced", QByteArray(10, '\0')},
        {"/unannounced", QByteArray(10, 'x')},
        {"/slow", QByteArray(10, 'x')},
    };
    for (const Case& test : cases) {
        const Sent sent = send(*capped, get(server.url(QString::fromUtf8(test.target))));
        ASSERT_TRUE(sent) << test.target << " " << errorOf(sent);
        EXPECT_EQ(sent->status, 200) << test.target;
        EXPECT_EQ(sent->body, test.body) << test.target;
    }
    // The same route without a cap gives all 5000 bytes, which shows that the cut above came from
    // the cap and not from the server.
    EXPECT_EQ(send(*transportFor(10), get(server.url(QStringLiteral("/announced"))))->body.size(), 5000);
}

TEST(URLSessionTransportTest, RedirectsKeepKeysAtHome) {
    for (const LoopbackServer::Scheme scheme : {LoopbackServer::Scheme::http, LoopbackServer::Scheme::https}) {
        LoopbackServer home(scheme);
        // Two servers listening at the same time have different ports, so they are different
        // origins although they share a host.
        LoopbackServer elsewhere(scheme);
        elsewhere.setRoute(QStringLiteral("/landing"), {.body = "there"});
        home.setRoute(QStringLiteral("/landing"), {.body = "here"});
        home.setRoute(QStringLiteral("/same"), {.redirect = home.url(QStringLiteral("/landing"))});
        home.setRoute(QStringLiteral("/away"), {.redirect = elsewhere.url(QStringLiteral("/landing"))});
        home.setRoute(QStringLiteral("/otherName"), {.redirect = home.url(QStringLiteral("/landing"), QStringLiteral("localhost"))});
        const auto transport = transportFor(10);

        HTTPRequest keyed = get(home.url(QStringLiteral("/same")), true);
        keyed.setHeader(QStringLiteral("Authorization"), QStringLiteral("Bearer s3cret"));
        const Sent followed = send(*transport, keyed);
        ASSERT_TRUE(followed) << errorOf(followed);
        EXPECT_EQ(followed->body, "here");
        // Must hold before last() is read, and it is the baseline for the same count after the
        // refused redirects.
        ASSERT_EQ(home.requestCount(QStringLiteral("/landing")), 1);
        // The last request is the one for /landing, so the key went along when the redirect stayed
        // within its origin.
        EXPECT_EQ(home.requests().last().headers.value("authorization"), "Bearer s3cret");

        const std::string refused = "Couldn't reach the service. It redirected to another site, and a request with a key only goes to its own.";
        keyed.address = QUrl(home.url(QStringLiteral("/away")));
        EXPECT_EQ(errorOf(send(*transport, keyed)), refused);
        // Another host name of the same server is another origin too.
        keyed.address = QUrl(home.url(QStringLiteral("/otherName")));
        EXPECT_EQ(errorOf(send(*transport, keyed)), refused);
        // The count is still 1 although /otherName points back to this very server: the redirect
        // is refused before the second request goes out, not after its answer.
        EXPECT_EQ(home.requestCount(QStringLiteral("/landing")), 1);
        EXPECT_TRUE(elsewhere.requests().isEmpty());

        // The same redirect goes through without a key, so it is the key that makes the transport
        // refuse, not the change of site.
        const Sent open = send(*transport, get(home.url(QStringLiteral("/away"))));
        ASSERT_TRUE(open) << errorOf(open);
        EXPECT_EQ(open->body, "there");
        EXPECT_EQ(elsewhere.requestCount(QStringLiteral("/landing")), 1);
    }
}

TEST(URLSessionTransportTest, FailureTextsNeverNameTheAddress) {
    EXPECT_EQ(URLSessionTransport::failureText(QNetworkReply::SslHandshakeFailedError, true),
              QStringLiteral("A secure connection couldn't be made."));
    EXPECT_EQ(URLSessionTransport::failureText(QNetworkReply::InsecureRedirectError, false),
              QStringLiteral("It redirected to an address that isn't safe."));
    EXPECT_EQ(URLSessionTransport::failureText(QNetworkReply::UnknownServerError, false),
              QStringLiteral("A network error stopped the request."));
    // An untrusted certificate: a fixed sentence, not Qt's description with the address.
    LoopbackServer server(LoopbackServer::Scheme::https);
    // Built directly and not through transportFor(), so the client configuration is missing and
    // the server's certificate isn't accepted.
    URLSessionTransport untrusting(10);
    const Sent sent = send(untrusting, get(server.url(QStringLiteral("/x?api_key=s3cret"))));
    // The whole text is compared, so neither the host, the path nor the api_key in the query can
    // have slipped into it.
    EXPECT_EQ(errorOf(sent), "Couldn't reach the service. A secure connection couldn't be made.");
}

TEST(StubTransportTest, QueueHandlerAndRecord) {
    // Responses are handed out in the order given, one per send. A send beyond the last gets an
    // error as its result, so a test that asks too often fails with a readable text.
    web::StubTransport queued({HTTPResponse::stub(QStringLiteral("1")), HTTPResponse::stub(QStringLiteral("2"), 500)});
    EXPECT_EQ(send(queued, get(QStringLiteral("https://a.example/1")))->body, "1");
    EXPECT_EQ(send(queued, get(QStringLiteral("https://a.example/2")))->status, 500);
    EXPECT_EQ(errorOf(send(queued, get(QStringLiteral("https://a.example/3")))),
              "Couldn't reach the service. StubTransport ran out of responses.");
    // The third request is recorded although no response was left for it, so the record shows what
    // was asked and not what was answered.
    ASSERT_EQ(queued.recorded().size(), 3);
    EXPECT_EQ(queued.recorded().at(2).address, QUrl(QStringLiteral("https://a.example/3")));

    // The other way to build the stub: a function decides the outcome of each request, here always
    // a failure, and the request is recorded all the same.
    web::StubTransport failing([](const HTTPRequest&) -> Sent { return std::unexpected(APIError::offline()); });
    EXPECT_EQ(errorOf(send(failing, get(QStringLiteral("https://a.example/x")))), "You're offline");
    EXPECT_EQ(failing.recorded().size(), 1);
}

// Every refusal comes before anything is sent: the server sees no request.
TEST(RequestSafetyTest, RefusedRequestsReachNoServer) {
    LoopbackServer server;
    // This is the parent that /api/v1/startups/.. would lead to.
    server.setRoute(QStringLiteral("/api/v1"), {.body = "root"});
    web::Service service = fixture("key-header-service");
    service.baseURL = server.address() + QStringLiteral("/api/v1");
    const auto transport = transportFor(10);
    const WidgetCalendar calendar = WidgetCalendar::current();
    // Builds the request and sends it only if building succeeded. A refusal from either stage
    // comes back as text, so the cases needn't say which stage refused. The text "answer" means
    // that the server was reached.
    const auto fetch = [&](const web::Service& target, const char* values, std::optional<QString> key) -> std::string {
        const auto built = web::RequestBuilder().request(target, *target.endpoint(QStringLiteral("startup")),
                                                         JSONValue::fromData(values)->objectValue().value(), Instant::now(),
                                                         calendar, std::move(key));
        if (!built) return built.error().description().toStdString();
        return errorOf(send(*transport, *built));
    };
    struct Case {
        const char* values;
        std::optional<QString> key;
        const char* expected;
    };
    // A dot name would change the path instead of naming a startup. A line break in a header value
    // would end that header and start another, here "Evil: 1", and the rule holds for the key as
    // well as for parameters.
    const Case cases[] = {
        {R"({"slug":".."})", QStringLiteral("k"), "Startup must be a name, not “.” or “..”"},
        {R"({"slug":"."})", QStringLiteral("k"), "Startup must be a name, not “.” or “..”"},
        {R"({"slug":"acme","X-Region":"eu\r\nEvil: 1"})", QStringLiteral("k"), "Region must be a single line"},
        {R"({"slug":"acme"})", QStringLiteral("k\r\nEvil: 1"), "API key must be a single line"},
    };
    for (const Case& test : cases) EXPECT_EQ(fetch(service, test.values, test.key), test.expected) << test.values;
    // The slug is harmless this time; it is the address that isn't one for the web, so the text
    // speaks of the request and names no field.
    service.baseURL = QStringLiteral("file:///etc");
    EXPECT_EQ(fetch(service, R"({"slug":"passwd"})", QStringLiteral("k")), "This request can't be sent");
    EXPECT_TRUE(server.requests().isEmpty());

    // The same request with a sound value does go out, with its key.
    service.baseURL = server.address() + QStringLiteral("/api/v1");
    // Only /api/v1 has a route, so the reply to this target may have any status; "answer" just
    // means that one came.
    EXPECT_EQ(fetch(service, R"({"slug":"acme"})", QStringLiteral("k")), "answer");
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().target, QStringLiteral("/api/v1/startups/acme"));
    EXPECT_EQ(server.requests().first().headers.value("authorization"), "Bearer k");
}

}  // namespace transport_test
