/*
 * Runs GoogleFontCache::fetch() against a LoopbackServer in the same process. A test sets routes,
 * builds a cache through serviceAt() so that the server's own addresses are the allowed ones, runs
 * the fetch to its end with runTask(), and checks both the result and the server's request log.
 * The log shows whether an address was refused before anything was sent. Failures are told apart
 * as font failures with a message, connection errors and cancellations. The last test exercises
 * the server itself over plain HTTP, without the cache.
 */
#include "tests/support/loopback_server.h"
#include "tests/support/event_wait.h"
#include "tests/support/run_task.h"
#include "widget/fonts/google_font_failure.h"
#include "widget/render/fonts/google_font_cache.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

namespace font_fetch_test {

using namespace std::chrono_literals;

constexpr char invalidSource[] = "Invalid font source.";
constexpr char unavailable[] = "Google Fonts couldn't provide this font. Check your connection and try Save again.";

// One of the three addresses uses localhost and the others the server's default host, so a
// redirect between two allowed hosts can be tested. isMetered is fixed to false so that results
// don't depend on the network of the machine running the tests.
GoogleFontCacheSettings serviceAt(const LoopbackServer& server) {
    GoogleFontCacheSettings settings;
    settings.service = GoogleFontsService{server.address(), server.address(QStringLiteral("localhost")), server.address()};
    settings.ssl = LoopbackServer::clientConfiguration();
    settings.isMetered = [] { return false; };
    return settings;
}

TEST(FontFetch, Answers) {
    LoopbackServer server(LoopbackServer::Scheme::https);
    // 30 × 1024 × 1024 bytes. The cap is inclusive: a body of exactly this size is accepted, one
    // byte more is not.
    const qint64 limit = 31'457'280;
    server.setRoute(QStringLiteral("/ok"), {200, "body"});
    server.setRoute(QStringLiteral("/missing"), {404, "nope"});
    server.setRoute(QStringLiteral("/unchanged"), {304, ""});
    server.setRoute(QStringLiteral("/empty"), {200, ""});
    server.setRoute(QStringLiteral("/limit"), {200, {}, limit});
    server.setRoute(QStringLiteral("/over"), {200, {}, limit + 1});
    server.setRoute(QStringLiteral("/hop"), {302, {}, -1, 0, server.url(QStringLiteral("/ok"), QStringLiteral("localhost"))});
    server.setRoute(QStringLiteral("/plain-hop"), {302, {}, -1, 0, QStringLiteral("http://127.0.0.1:%1/ok").arg(server.port())});
    server.setRoute(QStringLiteral("/port-hop"), {302, {}, -1, 0, QStringLiteral("https://127.0.0.1:1/ok")});
    GoogleFontCache cache(serviceAt(server));
    const struct {
        const char* name;
        QString url;
        const char* message;  // none: accepted
        qint64 size;
    } cases[] = {
        {"200", server.url(QStringLiteral("/ok")), nullptr, 4},
        {"second host", server.url(QStringLiteral("/ok"), QStringLiteral("localhost")), nullptr, 4},
        {"404", server.url(QStringLiteral("/missing")), unavailable, 0},
        {"304", server.url(QStringLiteral("/unchanged")), unavailable, 0},
        {"empty", server.url(QStringLiteral("/empty")), unavailable, 0},
        {"exactly the limit", server.url(QStringLiteral("/limit")), nullptr, limit},
        {"one byte over", server.url(QStringLiteral("/over")), unavailable, 0},
        {"redirect to an allowed host", server.url(QStringLiteral("/hop")), nullptr, 4},
        {"redirect to http", server.url(QStringLiteral("/plain-hop")), invalidSource, 0},
        {"redirect to another port", server.url(QStringLiteral("/port-hop")), invalidSource, 0},
        {"http", QStringLiteral("http://127.0.0.1:%1/ok").arg(server.port()), invalidSource, 0},
        {"other port", QStringLiteral("https://127.0.0.1:%1/ok").arg(server.port() + 1), invalidSource, 0},
        {"other host", QStringLiteral("https://127.0.0.2:%1/ok").arg(server.port()), invalidSource, 0},
        {"no host", QStringLiteral("https:///ok"), invalidSource, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<GoogleFontCache::Fetched> fetched = runTask(cache.fetch(QUrl(c.url), false));
        if (!c.message) {
            // ASSERT ends the whole test at the first wrong outcome, so bytes is never read from a
            // failure, nor error() from a success further down.
            ASSERT_TRUE(fetched.has_value()) << fetched.error().message;
            EXPECT_EQ(fetched->bytes.size(), c.size);
        } else {
            ASSERT_FALSE(fetched.has_value());
            EXPECT_EQ(fetched.error().message, QString::fromUtf8(c.message));
            EXPECT_TRUE(GoogleFontFailure::is(fetched.error()));
        }
    }
    // Refused addresses are never sent.
    EXPECT_EQ(server.requestCount(QStringLiteral("/ok")), 3);
}

// The cookie's path covers the whole host, so a cache that stored it would send it back with the
// second fetch. Two logged requests also show that fetch() goes to the network both times instead
// of reusing the first body.
TEST(FontFetch, SendsTheUserAgentAndKeepsNoCookies) {
    LoopbackServer server(LoopbackServer::Scheme::https);
    LoopbackServer::Route route{200, "body"};
    route.headers.insert("Set-Cookie", "session=1; Path=/");
    server.setRoute(QStringLiteral("/ok"), route);
    GoogleFontCache cache(serviceAt(server));
    ASSERT_TRUE(runTask(cache.fetch(QUrl(server.url(QStringLiteral("/ok"))), false)).has_value());
    ASSERT_TRUE(runTask(cache.fetch(QUrl(server.url(QStringLiteral("/ok"))), false)).has_value());
    const QList<LoopbackServer::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    for (const LoopbackServer::Request& request : requests) {
        EXPECT_EQ(QString::fromUtf8(request.headers.value("user-agent")), GoogleFontCache::userAgent());
        EXPECT_FALSE(request.headers.contains("cookie"));
    }
}

TEST(FontFetch, ConnectionErrors) {
    LoopbackServer server(LoopbackServer::Scheme::https);
    server.setRoute(QStringLiteral("/slow"), {200, "late", -1, 2000});
    server.setRoute(QStringLiteral("/ok"), {200, "body"});
    // The answer to /slow is held back for 2000 ms against a limit of 200 ms. The other cache
    // keeps its default timeout and reports a metered connection instead.
    GoogleFontCacheSettings impatient = serviceAt(server);
    impatient.requestTimeout = std::chrono::milliseconds(200);
    GoogleFontCache impatientCache(impatient);
    GoogleFontCacheSettings settings = serviceAt(server);
    settings.isMetered = [] { return true; };
    GoogleFontCache cache(settings);

    const Result<GoogleFontCache::Fetched> slow =
        runTask(impatientCache.fetch(QUrl(server.url(QStringLiteral("/slow"))), false));
    ASSERT_FALSE(slow.has_value());
    EXPECT_EQ(slow.error().code, u"network.timedOut");
    EXPECT_TRUE(GoogleFontCache::isConnectionError(slow.error()));

    // With true as the second argument, a metered connection fails the fetch before anything is
    // sent, hence the count of 0. With false the same cache goes through, so being metered isn't
    // enough by itself to refuse a fetch.
    const Result<GoogleFontCache::Fetched> metered = runTask(cache.fetch(QUrl(server.url(QStringLiteral("/ok"))), true));
    ASSERT_FALSE(metered.has_value());
    EXPECT_TRUE(GoogleFontCache::isConnectionError(metered.error()));
    EXPECT_EQ(server.requestCount(QStringLiteral("/ok")), 0);
    EXPECT_TRUE(runTask(cache.fetch(QUrl(server.url(QStringLiteral("/ok"))), false)).has_value());

    // The token is cancelled before the fetch starts. The result must not count as a connection
    // error, or a stopped run would look like a network failure.
    CancellationToken token;
    token.cancel();
    const Result<GoogleFontCache::Fetched> cancelled = runTask(cache.fetch(QUrl(server.url(QStringLiteral("/ok"))), false, token));
    ASSERT_FALSE(cancelled.has_value());
    EXPECT_TRUE(cancelled.error().isCancellation());
    EXPECT_FALSE(GoogleFontCache::isConnectionError(cancelled.error()));

    // The address is taken while the server still runs. After stop() nothing listens on that port,
    // and the resulting message must not show the host address.
    const QUrl gone(server.url(QStringLiteral("/ok")));
    server.stop();
    const Result<GoogleFontCache::Fetched> refused = runTask(cache.fetch(gone, false));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().code, u"network.connectionRefused");
    EXPECT_TRUE(GoogleFontCache::isConnectionError(refused.error()));
    EXPECT_FALSE(refused.error().message.contains(QStringLiteral("127.0.0.1")));
}

// requestTimeout limits a pause and resourceTimeout the whole transfer. Each late case shortens
// one of them and leaves the other at 20 s, so it's clear which limit fired: the trickled body
// needs two seconds against 300 ms, the paused one waits 3000 ms against 200 ms.
TEST(FontFetch, SlowAndOversizedAnswersEndAtTheirLimits) {
    LoopbackServer server(LoopbackServer::Scheme::https);
    const qint64 limit = 31'457'280;
    LoopbackServer::Route trickled{200, {}, 40};
    // A byte every 50 ms: never a long pause, yet two seconds in all.
    trickled.trickleMs = 50;
    server.setRoute(QStringLiteral("/trickled"), trickled);
    // At one byte a second the cap can't be reached within the 20 s limits, so the size failure
    // has to come from the announced length, not from the bytes received.
    LoopbackServer::Route announced{200, {}, limit + 1};
    announced.trickleMs = 1000;
    server.setRoute(QStringLiteral("/announced"), announced);
    // Without an announced length, the excess can be noticed only by counting bytes as they
    // arrive.
    LoopbackServer::Route unannounced{200, {}, limit + 1};
    unannounced.sendsLength = false;
    server.setRoute(QStringLiteral("/unannounced"), unannounced);
    server.setRoute(QStringLiteral("/paused"), {200, "late", -1, 3000});
    const struct {
        const char* name;
        const char* target;
        std::chrono::milliseconds pause;
        std::chrono::milliseconds whole;
        bool tooLarge;  // otherwise too late
    } cases[] = {
        {"trickled past the whole limit", "/trickled", 20s, 300ms, false},
        {"paused past the pause limit", "/paused", 200ms, 20s, false},
        {"announced over the cap", "/announced", 20s, 20s, true},
        {"over the cap without a length", "/unannounced", 20s, 20s, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GoogleFontCacheSettings settings = serviceAt(server);
        settings.requestTimeout = c.pause;
        settings.resourceTimeout = c.whole;
        GoogleFontCache cache(settings);
        const Result<GoogleFontCache::Fetched> fetched =
            runTask(cache.fetch(QUrl(server.url(QString::fromLatin1(c.target))), false));
        ASSERT_FALSE(fetched.has_value());
        if (c.tooLarge) {
            EXPECT_TRUE(GoogleFontFailure::is(fetched.error()));
            EXPECT_EQ(fetched.error().message, QString::fromUtf8(unavailable));
        } else {
            EXPECT_EQ(fetched.error().code, u"network.timedOut");
        }
    }
}

// The plain form of the loopback server, as the data-source tests use it.
TEST(LoopbackServer, PlainHTTPServesRoutesAndLogsRequests) {
    LoopbackServer server;
    server.setRoute(QStringLiteral("/a"), {200, "alpha"});
    // The target is relative and the manager follows it by itself, so the /hop case ends with the
    // status and body of /a.
    server.setRoute(QStringLiteral("/hop"), {302, {}, -1, 0, QStringLiteral("/a")});
    QNetworkAccessManager manager;
    const struct {
        const char* target;
        int status;
        QByteArray body;
    } cases[] = {
        {"/a?x=1", 200, "alpha"},
        {"/hop", 200, "alpha"},
        {"/nothing", 404, "not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        QNetworkRequest request(QUrl(server.url(QString::fromUtf8(c.target))));
        request.setRawHeader("X-Probe", "1");
        QNetworkReply* reply = manager.get(request);
        // Making the spy after get() loses nothing, because finished arrives through the event
        // loop, which first runs again inside wait().
        QSignalSpy finished(reply, &QNetworkReply::finished);
        ASSERT_TRUE(finished.wait(kEventWaitMs));
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), c.status);
        EXPECT_EQ(reply->readAll(), c.body);
        reply->deleteLater();
    }
    // Three cases give four requests, since /hop causes a second one for /a. The log keeps the
    // query, although the route was matched without it.
    EXPECT_EQ(server.requests().size(), 4);
    EXPECT_EQ(server.requests().first().target, u"/a?x=1");
    EXPECT_EQ(server.requests().first().headers.value("x-probe"), QByteArray("1"));
    EXPECT_EQ(server.inFlight(), 0);
}

}  // namespace font_fetch_test
