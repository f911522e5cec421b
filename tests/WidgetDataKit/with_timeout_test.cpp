// Time limits: exactly one outcome, late outcomes dropped, prompt cancellation.
#include "WidgetDataKit/with_timeout.h"
#include "tests/support/event_wait.h"
#include "tests/support/run_task.h"

#include <QCoroTimer>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace with_timeout_test {

using namespace std::chrono_literals;

namespace {

// Sets an operation against a time limit and a caller's token, and checks that whichever comes
// first decides the one outcome. The operations note in a Probe what happened to them, since their
// own result may be dropped. runTask gives back the outcome, but a cancelled operation can still
// be winding down at that point. Tests that start such an operation therefore wait for finished
// before the probe goes out of scope.
struct Probe {
    bool started = false;
    bool sawCancellation = false;
    bool finished = false;
};

// Waits for ever unless its token is cancelled.
auto neverAnswers(Probe& probe) {
    return [&probe](CancellationToken token) -> QCoro::Task<Result<int>> {
        probe.started = true;
        const Result<void> slept = co_await ContinuousClock::sleep(24h, token);
        // Checks the kind of error too, so a sleep that failed for another reason doesn't count as
        // a cancellation.
        probe.sawCancellation = !slept.has_value() && slept.error().isCancellation();
        // Set last, so a test that waits for finished can then rely on sawCancellation.
        probe.finished = true;
        co_return 1;
    };
}

TEST(WithTimeout, ImmediateValueIsDelivered) {
    // This operation ends without ever suspending, so its value is there as soon as it has been
    // started.
    const Result<int> outcome = runTask(
        withTimeout(1h, [](CancellationToken) -> QCoro::Task<Result<int>> { co_return 5; }));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, 5);
}

TEST(WithTimeout, ValueAfterASuspensionIsDelivered) {
    const Result<QString> outcome =
        runTask(withTimeout(1h, [](CancellationToken token) -> QCoro::Task<Result<QString>> {
            // The short sleep makes the value arrive after the operation has suspended, the other
            // path to a delivered result.
            co_await ContinuousClock::sleep(1ms, token);
            co_return QStringLiteral("later");
        }));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, QStringLiteral("later"));
}

TEST(WithTimeout, OperationErrorPassesUnchanged) {
    // Has a code and message of its own, so the comparison would notice if the time limit wrapped
    // or replaced the error.
    const Error boom(QStringLiteral("boom"), QStringLiteral("The disk is on fire."));
    const Result<int> outcome =
        runTask(withTimeout(1h, [boom](CancellationToken) -> QCoro::Task<Result<int>> {
            co_await QCoro::sleepFor(1ms);
            co_return failure(boom);
        }));
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error(), boom);
}

TEST(WithTimeout, OperationThatNeverAnswersTimesOutAndIsCancelled) {
    Probe probe;
    const Result<int> outcome = runTask(withTimeout(50ms, neverAnswers(probe)));
    ASSERT_FALSE(outcome.has_value());
    // The limit appears in the error as seconds: 50 ms becomes 0.05.
    EXPECT_EQ(outcome.error(), WidgetDataError::timedOut(0.05).error());
    EXPECT_EQ(outcome.error().message, QStringLiteral("Timed out after 0.05 s"));
    // The timeout is delivered without waiting for the operation to end, so the end has to be
    // awaited separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return probe.finished; }, kEventWaitMs));
    EXPECT_TRUE(probe.sawCancellation);
}

TEST(WithTimeout, LateValueIsDropped) {
    Probe probe;
    // Counts how often the caller gets past its wait. A late value that resumed it again would
    // make this 2.
    int delivered = 0;
    // Ignores its own token and answers only when the test lets it.
    const CancellationToken release;
    auto ignoresCancellation = [&probe, release](CancellationToken token) -> QCoro::Task<Result<int>> {
        co_await ContinuousClock::sleep(24h, release);
        // The operation never listened to its token, but the timeout cancelled it all the same.
        probe.sawCancellation = token.isCancelled();
        probe.finished = true;
        co_return 99;
    };
    auto caller = [&]() -> QCoro::Task<Result<int>> {
        const Result<int> outcome = co_await withTimeout(20ms, ignoresCancellation);
        ++delivered;
        co_return outcome;
    };
    const Result<int> outcome = runTask(caller());
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(widgetDataErrorKind(outcome.error()), WidgetDataError::Kind::timedOut);
    // The outcome came while the operation was still suspended, so the 99 produced after the
    // release is truly late.
    EXPECT_FALSE(probe.finished);
    release.cancel();
    // The late value arrives once the event loop runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return probe.finished; }, kEventWaitMs));
    // Lets anything the late value may have queued run before the deliveries are counted.
    ASSERT_TRUE(waitForQueuedWork());
    EXPECT_TRUE(probe.sawCancellation);
    EXPECT_EQ(delivered, 1);
}

TEST(WithTimeout, CallerCancelledWhileWaitingEndsPromptly) {
    Probe probe;
    const CancellationToken caller;
    QTimer::singleShot(20ms, [caller] { caller.cancel(); });
    const auto started = ContinuousClock::now();
    const Result<int> outcome = runTask(withTimeout(1h, neverAnswers(probe), caller));
    ASSERT_FALSE(outcome.has_value());
    EXPECT_TRUE(outcome.error().isCancellation());
    // Shows only that the limit wasn't waited out. The bound is wide so that a slow machine
    // doesn't fail the test.
    EXPECT_LT(ContinuousClock::now() - started, std::chrono::nanoseconds(1h));
    ASSERT_TRUE(QTest::qWaitFor([&] { return probe.finished; }, kEventWaitMs));
    EXPECT_TRUE(probe.sawCancellation);
}

TEST(WithTimeout, CallerCancelledBeforeStartNeverStartsTheOperation) {
    Probe probe;
    const CancellationToken caller;
    caller.cancel();
    const Result<int> outcome = runTask(withTimeout(1h, neverAnswers(probe), caller));
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error(), cancellationError());
    // The probe notes the start in the operation's first statement, so false here means that its
    // body never ran.
    EXPECT_FALSE(probe.started);
}

TEST(WithTimeout, CancellationBeforeTheCallerWaitsIsNotLost) {
    // The operation cancels the caller while it is being started, before the caller suspends.
    const CancellationToken caller;
    bool operationCancelled = false;
    auto cancelsCaller = [caller, &operationCancelled](CancellationToken token) -> QCoro::Task<Result<int>> {
        // The cancellation happens inside the call that starts the operation, when no caller is
        // waiting yet that could be woken.
        caller.cancel();
        // Read straight after cancel with no suspension between, so the cancellation must reach
        // the operation's token within that call.
        operationCancelled = token.isCancelled();
        co_return 3;
    };
    const Result<int> outcome = runTask(withTimeout(1h, cancelsCaller, caller));
    // The operation did return 3, but the cancellation came first and decides the outcome.
    ASSERT_FALSE(outcome.has_value());
    EXPECT_TRUE(outcome.error().isCancellation());
    EXPECT_TRUE(operationCancelled);
}

TEST(WithTimeout, CancellationFromAnotherThreadResumesOnTheCallersThread) {
    Probe probe;
    const CancellationToken caller;
    QThread* const callerThread = QThread::currentThread();
    QThread* resumedOn = nullptr;
    std::thread canceller([caller] {
        std::this_thread::sleep_for(20ms);
        caller.cancel();
    });
    auto wait = [&]() -> QCoro::Task<Result<int>> {
        const Result<int> outcome = co_await withTimeout(1h, neverAnswers(probe), caller);
        // Runs directly after the wait, so it records the thread on which the coroutine was
        // resumed.
        resumedOn = QThread::currentThread();
        co_return outcome;
    };
    const Result<int> outcome = runTask(wait());
    // Joined before the first assertion, because a failed one returns from the test, and
    // destroying a thread that is still joinable ends the program.
    canceller.join();
    ASSERT_FALSE(outcome.has_value());
    EXPECT_TRUE(outcome.error().isCancellation());
    EXPECT_EQ(resumedOn, callerThread);
    // The operation ends before its probe goes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return probe.finished; }, kEventWaitMs));
}

}  // namespace

}  // namespace with_timeout_test
