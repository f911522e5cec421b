/*
 * Checks the clock's readings, its cancellable sleep and the conversions between durations and
 * seconds. A sleep is a task that succeeds once its time is over and fails with the cancellation
 * error if its token is cancelled before or during the wait. runTask keeps the event loop running
 * meanwhile, which the timer in the cancelling test relies on.
 */
#include "platform/foundation/continuous_clock.h"

#include "tests/support/run_task.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace continuous_clock_test {

using namespace std::chrono_literals;

TEST(ContinuousClock, AdvancesMonotonically) {
    const auto a = ContinuousClock::now();
    const auto b = ContinuousClock::now();
    // Two readings in a row may be equal, so only going backwards is an error.
    EXPECT_LE(a, b);
    EXPECT_GT(a.count(), 0);
}

TEST(ContinuousClock, SleepEndsAfterTheDuration) {
    const auto start = ContinuousClock::now();
    const auto result = runTask(ContinuousClock::sleep(30ms));
    EXPECT_TRUE(result.has_value());
    // Only the lower bound is checked, since a busy machine may wake the sleeper late.
    EXPECT_GE(ContinuousClock::now() - start, 30ms);
}

TEST(ContinuousClock, SleepWithAlreadyCancelledTokenFailsAtOnce) {
    CancellationToken token;
    token.cancel();
    const auto result = runTask(ContinuousClock::sleep(10s, token));
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().isCancellation());
}

TEST(ContinuousClock, CancellingWhileAsleepEndsTheSleepEarly) {
    CancellationToken token;
    QTimer::singleShot(20ms, [token] { token.cancel(); });
    const auto start = ContinuousClock::now();
    const auto result = runTask(ContinuousClock::sleep(30s, token));
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().isCancellation());
    // The cancel comes after about 20 ms. The wide bound allows for slow machines and still lies
    // far below the 30 s asked for.
    EXPECT_LT(ContinuousClock::now() - start, 10s);
}

TEST(ContinuousClock, DurationConversions) {
    EXPECT_DOUBLE_EQ(durationSeconds(8s), 8.0);
    EXPECT_DOUBLE_EQ(durationSeconds(1500ms), 1.5);
    EXPECT_EQ(durationFromSeconds(0.25), 250ms);
    // Negative and not-a-number inputs both become zero, so a bad value cannot turn into a wait of
    // odd length.
    EXPECT_EQ(durationFromSeconds(-1), ContinuousClock::Duration::zero());
    EXPECT_EQ(durationFromSeconds(std::nan("")), ContinuousClock::Duration::zero());
}

}  // namespace continuous_clock_test
