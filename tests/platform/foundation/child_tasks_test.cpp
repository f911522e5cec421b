/*
 * Checks groups of coroutines that are started together and awaited through one ChildTasks object.
 * The bodies write to a shared log, so the tests can see the order in which children start, end
 * and are cancelled as well as their results. Results are addressed by starting index, counted
 * from 0, whatever order the children finish in. A failure or a cancelled parent reaches the
 * children through the token each body is given.
 */
#include "platform/foundation/child_tasks.h"

#include "platform/foundation/continuous_clock.h"
#include "tests/support/run_task.h"

#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace child_tasks_test {

using namespace std::chrono_literals;

namespace {

// A child that waits `delay`, records how it ended, and fails when `fails` is set.
ChildTasks<int>::Body child(int value, std::chrono::milliseconds delay, bool fails,
                            std::shared_ptr<QStringList> log) {
    return [=](CancellationToken token) -> QCoro::Task<Result<int>> {
        // Registered before the sleep begins, so the log shows the moment and order of cancelling,
        // not when the child later wakes.
        token.onCancel([=] { log->append(QStringLiteral("cancel %1").arg(value)); });
        const auto slept = co_await ContinuousClock::sleep(delay, token);
        // A cancelled sleep passes its error on and leaves no "ended" line.
        if (!slept) co_return failure(slept.error());
        log->append(QStringLiteral("ended %1").arg(value));
        if (fails) co_return failure(QStringLiteral("child %1 failed").arg(value));
        co_return value;
    };
}

}  // namespace

TEST(ChildTasks, ChildrenRunTogetherAndAnswerInAwaitingOrder) {
    auto log = std::make_shared<QStringList>();
    // The gates hold each child at a known point. Copies share one state, so fulfilling a gate
    // here releases the child that captured its copy.
    QList<SharedResult<int>> gates{SharedResult<int>(), SharedResult<int>(), SharedResult<int>()};
    ChildTasks<int> tasks;
    for (const SharedResult<int>& gate : gates) {
        tasks.start([gate, log](CancellationToken) -> QCoro::Task<Result<int>> {
            log->append(QStringLiteral("start"));
            const int value = co_await gate.value();
            log->append(QStringLiteral("end %1").arg(value));
            co_return value;
        });
    }
    // Every child is under way before any of them ends.
    EXPECT_EQ(*log, (QStringList{"start", "start", "start"}));
    // The children are released in the order 2, 3, 1, yet the values below come back as 1, 2, 3,
    // the order of starting.
    gates[1].fulfil(2);
    gates[2].fulfil(3);
    gates[0].fulfil(1);

    const auto values = runTask(tasks.all());
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(*values, (QList<int>{1, 2, 3}));
    // Three starts and three ends: asking for the values ran no child a second time.
    EXPECT_EQ(log->size(), 6);

    // Finished results can be asked for again, in any order: indexes 2 and 0 give 3 and 1.
    const auto reordered = runTask(tasks.all({2, 0}));
    ASSERT_TRUE(reordered.has_value());
    EXPECT_EQ(*reordered, (QList<int>{3, 1}));
}

TEST(ChildTasks, FirstFailureCancelsTheRestLastStartedFirst) {
    auto log = std::make_shared<QStringList>();
    ChildTasks<int> tasks;
    // Only the first child can end by itself in time. The 10 s sleeps of the others last until
    // they are cancelled.
    tasks.start(child(1, 5ms, true, log));
    tasks.start(child(2, 10s, false, log));
    tasks.start(child(3, 10s, false, log));

    const auto values = runTask(tasks.all());
    ASSERT_FALSE(values.has_value());
    EXPECT_EQ(values.error().message, QStringLiteral("child 1 failed"));
    // The others are cancelled last started first, and have ended before the answer.
    EXPECT_EQ(log->mid(0, 3), (QStringList{"ended 1", "cancel 3", "cancel 2"}));
    // Indexes 1 and 2 are the children with the values 2 and 3. They report cancellation, while
    // the group reported the failure that caused it.
    const auto others = runTask(tasks.all({1, 2}));
    ASSERT_FALSE(others.has_value());
    EXPECT_TRUE(others.error().isCancellation());
}

TEST(ChildTasks, ParentCancellationReachesEveryChild) {
    auto log = std::make_shared<QStringList>();
    CancellationToken parent;
    ChildTasks<void> tasks(parent);
    for (int i = 1; i <= 2; ++i) {
        tasks.start([i, log](CancellationToken token) -> QCoro::Task<Result<void>> {
            const auto slept = co_await ContinuousClock::sleep(10s, token);
            log->append(QStringLiteral("%1 %2").arg(i).arg(slept ? "ended" : "cancelled"));
            co_return slept;
        });
    }
    // Fires while runTask keeps the event loop going, when both children are already asleep.
    QTimer::singleShot(10ms, [parent] { parent.cancel(); });
    const auto outcome = runTask(tasks.all());
    ASSERT_FALSE(outcome.has_value());
    EXPECT_TRUE(outcome.error().isCancellation());
    // Both children have logged by the time the group answers, so none is left running. Which of
    // them logs first is left open.
    EXPECT_EQ(log->size(), 2);
    EXPECT_TRUE(log->contains("1 cancelled"));
    EXPECT_TRUE(log->contains("2 cancelled"));
}

TEST(ChildTasks, AChildThatFinishesAtOnceNeedsNoEventLoop) {
    ChildTasks<QString> tasks;
    tasks.start([](CancellationToken) -> QCoro::Task<Result<QString>> { co_return QStringLiteral("now"); });
    EXPECT_EQ(runTask(tasks.result(0)), Result<QString>(QStringLiteral("now")));
}

}  // namespace child_tasks_test
