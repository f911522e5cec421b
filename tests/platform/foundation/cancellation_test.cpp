/*
 * Checks how cancellation spreads: from a token to its handlers, from a parent to its children,
 * and into the error that check returns. Cancelling is final and takes effect once, however many
 * calls or threads ask for it. The last test covers Error itself, whose key paths grow from the
 * inside out as an error is passed upwards.
 */
#include "platform/foundation/cancellation.h"

#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <vector>

namespace cancellation_test {

TEST(CancellationToken, RunsHandlersOnceInRegistrationOrder) {
    CancellationToken token;
    std::vector<int> calls;
    token.onCancel([&] { calls.push_back(1); });
    token.onCancel([&] { calls.push_back(2); });
    token.cancel();
    // The second cancel must add nothing to the list.
    token.cancel();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_TRUE(token.isCancelled());
}

TEST(CancellationToken, HandlerAddedAfterCancelRunsAtOnce) {
    CancellationToken token;
    token.cancel();
    bool ran = false;
    // Nothing is left to remove once the handler has run, so the returned registration number is
    // 0.
    EXPECT_EQ(token.onCancel([&] { ran = true; }), 0u);
    EXPECT_TRUE(ran);
}

TEST(CancellationToken, RemovedHandlerDoesNotRun) {
    CancellationToken token;
    bool ran = false;
    {
        // The registration removes its handler when the scope ends, before the cancel below. This
        // matters for handlers that capture locals by reference.
        CancellationRegistration registration(token, [&] { ran = true; });
    }
    token.cancel();
    EXPECT_FALSE(ran);
}

TEST(CancellationToken, ChildFollowsParentButNotTheOtherWay) {
    CancellationToken parent;
    CancellationToken child = parent.child();
    // A second child shows that cancelling one child leaves the parent, and through it the
    // siblings, running.
    CancellationToken lone = parent.child();
    lone.cancel();
    EXPECT_FALSE(parent.isCancelled());
    parent.cancel();
    EXPECT_TRUE(child.isCancelled());
}

TEST(CancellationToken, CheckGivesTheOneCancellationError) {
    CancellationToken token;
    EXPECT_TRUE(token.check().has_value());
    token.cancel();
    const auto result = token.check();
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().isCancellation());
    EXPECT_EQ(result.error().message, QStringLiteral("The operation was cancelled."));
}

// Four threads race to cancel one token with 100 handlers. A total above 100 would mean that a
// handler ran for more than one of them.
TEST(CancellationToken, ConcurrentCancelRunsEachHandlerExactlyOnce) {
    CancellationToken token;
    std::atomic<int> runs{0};
    for (int i = 0; i < 100; ++i) token.onCancel([&] { runs.fetch_add(1); });
    std::vector<QThread*> threads;
    // Each thread holds a copy of the token; copies share one state, so all four cancel the same
    // thing.
    for (int i = 0; i < 4; ++i) threads.push_back(QThread::create([token] { token.cancel(); }));
    for (auto* thread : threads) thread->start();
    for (auto* thread : threads) {
        thread->wait();
        delete thread;
    }
    EXPECT_EQ(runs.load(), 100);
}

TEST(Error, NestedKeyPathsJoinWithDots) {
    const Error inner = Error::decoding(QStringLiteral("Unknown layer kind"), QStringLiteral("kind"));
    const Error outer = inner.nestedUnder(QStringLiteral("layers.2"));
    EXPECT_EQ(outer.keyPath, QStringLiteral("layers.2.kind"));
    EXPECT_EQ(outer.message, inner.message);
    // With no inner path the outer one stands alone, without a trailing dot.
    EXPECT_EQ(Error::decoding(QStringLiteral("x"), {}).nestedUnder(QStringLiteral("a")).keyPath, QStringLiteral("a"));
}

}  // namespace cancellation_test
