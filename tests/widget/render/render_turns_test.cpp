// The turn queue in one renderer: taps before others, oldest first, the idle queue taking a
// request at once, tapWaiting with and without jobs, and steps that a tap cuts short.
#include "tests/support/event_wait.h"
#include "tests/support/run_task.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/render/bridge/pending_load.h"
#include "widget/render/desktop/unless_tapped.h"

#include <QCoroSignal>
#include <QTest>

#include <gtest/gtest.h>

namespace render_turns_test {

// Leaves the target's second field empty; a job that sets it counts as a different one, as
// TapWaitingWithAndWithoutJobs checks.
RenderJob job(const QString& page, HTMLWidgetSize size = HTMLWidgetSize::small) {
    return RenderJob{WidgetTarget{page, std::nullopt}, size};
}

// A request that takes its turn, notes its name and hands the turn on.
QCoro::Task<void> request(HTMLWidgetRenderer& renderer, QString name, bool tap, std::optional<RenderJob> forJob,
                          QStringList& order) {
    // QCoro tasks start when called, so a request is queued before the call returns. The renderer
    // and the order list are held by reference and must outlive the task; the name is a copy.
    co_await renderer.takeTurn(tap, std::move(forJob));
    order.append(name);
    renderer.finishTurn();
}

// The outcome is checked first because a signal sent before the wait began would never arrive
// again. Taking the pointer by value keeps the gate alive while the task is suspended.
QCoro::Task<void> waitFor(std::shared_ptr<PendingLoad> gate) {
    if (!gate->outcome)
        co_await qCoro(gate.get(), &PendingLoad::settled);
}

// A step that runs until the gate opens and counts how far it got.
std::function<QCoro::Task<int>()> gatedStep(std::shared_ptr<PendingLoad> gate, std::shared_ptr<int> progress) {
    return [gate, progress]() -> QCoro::Task<int> {
        // The inner lambda captures nothing and receives both pointers as parameters, which the
        // coroutine copies into its own frame. Captures would live in the closure, which may be
        // gone by the time the gate opens.
        return [](std::shared_ptr<PendingLoad> gate, std::shared_ptr<int> progress) -> QCoro::Task<int> {
            *progress = 1;
            co_await waitFor(gate);
            *progress = 2;
            co_return 42;
        }(gate, progress);
    };
}

class RenderTurns : public ::testing::Test {
protected:
    // A failed ASSERT here marks the test as failed but returns only from drain, so the test body
    // carries on.
    void drain() { ASSERT_TRUE(waitForQueuedWork()); }
    HTMLWidgetRenderer renderer;
};

TEST_F(RenderTurns, TapsGoFirstThenOthersEachOldestFirst) {
    QStringList order;
    // The test body holds the turn itself, so the four requests below have to queue.
    runTask(renderer.takeTurn(false, std::nullopt));
    ASSERT_TRUE(renderer.rendering());
    std::vector<QCoro::Task<void>> waiting;
    waiting.push_back(request(renderer, "A", false, std::nullopt, order));
    waiting.push_back(request(renderer, "T1", true, job("w1"), order));
    waiting.push_back(request(renderer, "B", false, std::nullopt, order));
    waiting.push_back(request(renderer, "T2", true, std::nullopt, order));
    // Gives the waiting requests a chance to run, so the empty list shows that the held turn stops
    // them.
    drain();
    EXPECT_TRUE(order.isEmpty());

    renderer.finishTurn();
    // One finishTurn is enough, as each request hands the turn on. The tasks are awaited in queue
    // order, A first, yet A notes its name third: the order comes from the renderer, not from this
    // loop.
    for (QCoro::Task<void>& task : waiting)
        runTask(std::move(task));
    EXPECT_EQ(order, QStringList({"T1", "T2", "A", "B"}));
    EXPECT_FALSE(renderer.rendering());

    // Nothing holds the turn: the next request takes it without waiting.
    QCoro::Task<void> next = renderer.takeTurn(false, std::nullopt);
    // Checked without running the event loop, so the turn must have been taken within the call
    // itself.
    EXPECT_TRUE(next.isReady());
    EXPECT_TRUE(renderer.rendering());
    renderer.finishTurn();
    EXPECT_FALSE(renderer.rendering());
}

TEST_F(RenderTurns, TapWaitingWithAndWithoutJobs) {
    QStringList order;
    runTask(renderer.takeTurn(false, std::nullopt));
    EXPECT_FALSE(renderer.tapWaiting(std::nullopt));

    // An ordinary request in the queue does not count as a waiting tap.
    QCoro::Task<void> other = request(renderer, "A", false, std::nullopt, order);
    EXPECT_FALSE(renderer.tapWaiting(std::nullopt));

    QCoro::Task<void> anyTap = request(renderer, "T", true, std::nullopt, order);
    EXPECT_TRUE(renderer.tapWaiting(std::nullopt));
    // A tap without a job counts only for the question without a job.
    EXPECT_FALSE(renderer.tapWaiting(job("w1")));

    QCoro::Task<void> tapOnW1 = request(renderer, "T1", true, job("w1", HTMLWidgetSize::medium), order);
    // The whole job has to match: page, size and the target's second field. The two checks below
    // each change one of them and get no match.
    EXPECT_TRUE(renderer.tapWaiting(job("w1", HTMLWidgetSize::medium)));
    EXPECT_FALSE(renderer.tapWaiting(job("w1", HTMLWidgetSize::large)));
    EXPECT_FALSE(renderer.tapWaiting(RenderJob{WidgetTarget{"w1", QString("dark")}, HTMLWidgetSize::medium}));

    renderer.finishTurn();
    runTask(std::move(other));
    runTask(std::move(anyTap));
    runTask(std::move(tapOnW1));
    // A queued first but is no tap, so it comes after both taps.
    EXPECT_EQ(order, QStringList({"T", "T1", "A"}));
    EXPECT_FALSE(renderer.tapWaiting(std::nullopt));
}

TEST_F(RenderTurns, AStepIsNotStartedWhileAMatchingTapWaits) {
    QStringList order;
    runTask(renderer.takeTurn(false, std::nullopt));
    QCoro::Task<void> tap = request(renderer, "T1", true, job("w1"), order);

    int started = 0;
    auto step = [&started]() -> QCoro::Task<int> {
        ++started;
        co_return 7;
    };
    // Asking without a job lets any waiting tap stop the step, even one that names w1; asking for
    // w1 needs the exact job. Neither call may start the step.
    EXPECT_EQ(runTask(renderer.unlessTapped<int>(std::nullopt, step)), std::nullopt);
    EXPECT_EQ(runTask(renderer.unlessTapped<int>(job("w1"), step)), std::nullopt);
    EXPECT_EQ(started, 0);
    // A tap for another widget does not stop a step for this one.
    EXPECT_EQ(runTask(renderer.unlessTapped<int>(job("w2"), step)), 7);
    EXPECT_EQ(started, 1);

    renderer.finishTurn();
    // The task is run to its end here because it still refers to the order list of this test.
    runTask(std::move(tap));
}

TEST_F(RenderTurns, ATapArrivingMidStepGivesNoneAndTheStepRunsOn) {
    QStringList order;
    runTask(renderer.takeTurn(false, std::nullopt));
    auto gate = std::make_shared<PendingLoad>();
    auto progress = std::make_shared<int>(0);
    QCoro::Task<std::optional<int>> guarded = renderer.unlessTapped<int>(std::nullopt, gatedStep(gate, progress));
    drain();
    // The step has started and is held at the gate, so the tap below arrives in the middle of it.
    ASSERT_EQ(*progress, 1);

    QCoro::Task<void> tap = request(renderer, "T", true, std::nullopt, order);
    // The guarded call ends with no value while the gate is still closed, so it cannot have waited
    // for the step.
    EXPECT_EQ(runTask(std::move(guarded)), std::nullopt);
    EXPECT_EQ(*progress, 1);

    // The losing step is not cancelled; its result goes nowhere.
    gate->settle({});
    drain();
    EXPECT_EQ(*progress, 2);

    // Giving up on the step does not release the turn; the tap still waits until the holder
    // finishes.
    renderer.finishTurn();
    runTask(std::move(tap));
    EXPECT_EQ(order, QStringList({"T"}));
}

TEST_F(RenderTurns, AStepForAJobIgnoresTapsOnOtherWidgets) {
    QStringList order;
    runTask(renderer.takeTurn(false, std::nullopt));
    auto gate = std::make_shared<PendingLoad>();
    auto progress = std::make_shared<int>(0);
    QCoro::Task<std::optional<int>> guarded = renderer.unlessTapped<int>(job("w1"), gatedStep(gate, progress));
    drain();

    QCoro::Task<void> otherTap = request(renderer, "T2", true, job("w2"), order);
    // A tap without a job does not stop a step guarded for w1 either, just as tapWaiting(job)
    // ignores it.
    QCoro::Task<void> anyTap = request(renderer, "T", true, std::nullopt, order);
    drain();
    EXPECT_FALSE(guarded.isReady());

    gate->settle({});
    // With no matching tap the step's own result comes through: 42 from gatedStep.
    EXPECT_EQ(runTask(std::move(guarded)), 42);

    // Its watcher is gone: a later tap on the job tells nobody.
    QCoro::Task<void> tapOnW1 = request(renderer, "T1", true, job("w1"), order);
    renderer.finishTurn();
    runTask(std::move(otherTap));
    runTask(std::move(anyTap));
    runTask(std::move(tapOnW1));
    EXPECT_EQ(order, QStringList({"T2", "T", "T1"}));
}

TEST_F(RenderTurns, AHeldTurnKeepsTheRendererAwake) {
    // Queued work is run before each look at an expected idle state, here and after finishTurn.
    drain();
    EXPECT_TRUE(renderer.isIdle());
    runTask(renderer.takeTurn(false, std::nullopt));
    EXPECT_FALSE(renderer.isIdle());
    drain();
    // Still awake once queued work has run: holding the turn is enough, with no job and no page
    // involved.
    EXPECT_FALSE(renderer.isIdle());
    renderer.finishTurn();
    drain();
    EXPECT_TRUE(renderer.isIdle());
}

}  // namespace render_turns_test
