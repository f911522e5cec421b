/*
 * Checks a result that is delivered once and awaited by many. Copies share one state, so a timer
 * or a thread can fulfil its own copy and wake waiters on another. Waiters begin before delivery,
 * and runTask() then drives the event loop until a task ends.
 */
#include "platform/foundation/shared_result.h"

#include "tests/support/run_task.h"

#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace shared_result_test {

using namespace std::chrono_literals;

namespace {

// Takes the result by value: the coroutine keeps its own copy while suspended, where a reference
// could outlive the caller's object.
QCoro::Task<int> awaitValue(SharedResult<int> result) { co_return co_await result.value(); }

}  // namespace

TEST(SharedResult, EveryWaiterGetsTheOneValueAndOnlyTheFirstDeliveryCounts) {
    SharedResult<int> result;
    EXPECT_FALSE(result.isReady());
    EXPECT_EQ(result.peek(), std::nullopt);

    auto first = awaitValue(result);
    auto second = awaitValue(result);
    // The timer fires while runTask() below runs the event loop, when both waiters are already
    // suspended. The first delivery returns true; the second returns false and leaves the 7 in
    // place.
    QTimer::singleShot(10ms, [result] {
        EXPECT_TRUE(result.fulfil(7));
        EXPECT_FALSE(result.fulfil(8));
    });
    EXPECT_EQ(runTask(std::move(first)), 7);
    EXPECT_EQ(runTask(std::move(second)), 7);

    // Later waits are answered at once, as often as asked.
    EXPECT_TRUE(result.isReady());
    EXPECT_EQ(result.peek(), 7);
    EXPECT_EQ(runTask(awaitValue(result)), 7);
}

TEST(SharedResult, AWaiterWhoseTokenFiresLeavesAndTheOthersGetTheValue) {
    SharedResult<int> result;
    const CancellationToken leaving;
    QCoro::Task<std::optional<int>> left = result.value(leaving);
    QCoro::Task<std::optional<int>> staying = result.value(CancellationToken());
    QCoro::Task<std::optional<int>> alsoStaying = result.value(CancellationToken());
    // Cancelling ends one wait with an empty optional. It doesn't fulfil the result, so the two
    // waiters with tokens of their own go on waiting.
    leaving.cancel();
    EXPECT_EQ(runTask(std::move(left)), std::nullopt);
    EXPECT_FALSE(result.isReady());
    QTimer::singleShot(10ms, [result] { result.fulfil(7); });
    EXPECT_EQ(runTask(std::move(staying)), 7);
    EXPECT_EQ(runTask(std::move(alsoStaying)), 7);
    // A delivered value comes even to a cancelled token.
    EXPECT_EQ(runTask(result.value(leaving)), 7);
}

TEST(SharedResult, ValueDeliveredFromAnotherThreadWakesTheWaiter) {
    SharedResult<QString> result;
    QThread* producer = QThread::create([result] {
        QThread::msleep(10);
        result.fulfil(QStringLiteral("done"));
    });
    producer->start();
    // The loop runs here while the producer sleeps, so the wake-up has to cross threads. The
    // producer is joined afterwards, since a running QThread must not be deleted.
    EXPECT_EQ(runTask(result.value()), QStringLiteral("done"));
    producer->wait();
    delete producer;
}

}  // namespace shared_result_test
