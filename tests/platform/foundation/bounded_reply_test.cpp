// Replies held to their limits against the loopback server: trickled and paused answers, sizes
// announced and unannounced at and past the cap, and a stopped request.
#include "platform/foundation/bounded_reply.h"

#include "tests/support/event_wait.h"
#include "tests/support/loopback_server.h"
#include "tests/support/run_task.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>
#include <gtest/gtest.h>

namespace bounded_reply_test {

using namespace std::chrono_literals;

// The limits are, in order, the time for the whole transfer, the longest stall, and the cap on the
// body in bytes. Each case leaves the limits it does not test far away: the 3000 ms pause breaks
// the 200 ms stall limit long before the 20 s whole limit.
TEST(BoundedReply, EndsAtTheFirstLimitItPasses) {
    LoopbackServer server;
    QNetworkAccessManager network;
    // A stall limit of nullopt sets none. The cap is inclusive: 1024 bytes pass and 1025 do not,
    // whether or not the server announces the length, and an error status gets no exemption.
    const struct {
        const char* what;
        LoopbackServer::Route route;
        TransferLimits limits;
        TransferStop stop;
        qint64 bodySize;
    } cases[] = {
        {"trickled past the whole limit", {.size = 40, .trickleMs = 50}, {300ms, std::nullopt, 1024},
         TransferStop::timedOut, 0},
        {"paused past the stall limit", {.size = 10, .delayMs = 3000}, {20s, 200ms, 1024}, TransferStop::timedOut, 0},
        {"trickled within both limits", {.size = 10, .trickleMs = 20}, {20s, 1000ms, 1024}, TransferStop::none, 10},
        {"announced past the cap", {.size = 1025, .trickleMs = 1000}, {20s, std::nullopt, 1024},
         TransferStop::tooLarge, 0},
        {"unannounced past the cap", {.size = 1025, .sendsLength = false}, {20s, std::nullopt, 1024},
         TransferStop::tooLarge, 0},
        {"unannounced at the cap", {.size = 1024, .sendsLength = false}, {20s, std::nullopt, 1024},
         TransferStop::none, 1024},
        {"announced at the cap", {.size = 1024}, {20s, std::nullopt, 1024}, TransferStop::none, 1024},
        {"error status past the cap", {.status = 500, .size = 4096}, {20s, std::nullopt, 1024},
         TransferStop::tooLarge, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives each case its own route, such as "/paused-past-the-stall-limit".
        const QString target = QStringLiteral("/") + QString::fromUtf8(c.what).replace(QLatin1Char(' '), QLatin1Char('-'));
        server.setRoute(target, c.route);
        QNetworkReply* reply = network.get(QNetworkRequest(QUrl(server.url(target))));
        const BoundedAnswer answer = runTask(boundedAnswer(reply, c.limits));
        EXPECT_TRUE(reply->isFinished());
        EXPECT_EQ(answer.stop, c.stop);
        // A stopped transfer gives an empty body, even if some bytes had already come in.
        EXPECT_EQ(answer.body.size(), c.bodySize);
        // Passing a limit aborts the reply, which Qt reports as a cancelled operation.
        if (c.stop != TransferStop::none) {
            EXPECT_EQ(reply->error(), QNetworkReply::OperationCanceledError);
        }
        // The reply still belongs to the caller after the answer, and was needed until here for
        // its state and error.
        delete reply;
    }
}

TEST(BoundedReply, TheTokenStopsTheRequest) {
    LoopbackServer server;
    // The server keeps this answer back until releaseHeld, so only the token can end the wait.
    server.setRoute(QStringLiteral("/held"), {.body = "late", .held = true});
    QNetworkAccessManager network;

    const CancellationToken token;
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(server.url(QStringLiteral("/held")))));
    QCoro::Task<BoundedAnswer> waiting = boundedAnswer(reply, {}, token);
    // Waits until the server has the request, so that the cancel meets a transfer already under
    // way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }, kEventWaitMs));
    token.cancel();
    const BoundedAnswer stopped = runTask(std::move(waiting));
    EXPECT_EQ(stopped.stop, TransferStop::cancelled);
    EXPECT_TRUE(stopped.body.isEmpty());
    delete reply;

    // A token cancelled before the request is sent stops it as well.
    QNetworkReply* early = network.get(QNetworkRequest(QUrl(server.url(QStringLiteral("/held")))));
    // The same token is used again: once cancelled it stays so.
    EXPECT_EQ(runTask(boundedAnswer(early, {}, token)).stop, TransferStop::cancelled);
    delete early;
    // Let go only after both checks, so the body "late" could not have reached either reply.
    server.releaseHeld();
}

}  // namespace bounded_reply_test
