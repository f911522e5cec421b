/*
 * Runs a callback after a delay by starting a coroutine whose result nobody awaits.
 */
#include "widget/canvas/gestures/delayed_call.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

namespace canvas {

namespace {

// The parameters are taken by value because the coroutine outlives the call that started it.
// QPointer turns null when the owner is destroyed, which the check after the sleep relies on.
QCoro::Task<void> waitThenCall(QPointer<QObject> owner, ReplaceableClock clock, double seconds,
                               CancellationToken token, std::function<void()> due) {
    const Result<void> slept = co_await clock.sleep(durationFromSeconds(seconds), token);
    if (!slept || !owner) co_return;
    due();
}

}  // namespace

void callAfter(QObject* owner, const ReplaceableClock& clock, double seconds, CancellationToken token,
               std::function<void()> due) {
    waitThenCall(QPointer<QObject>(owner), clock, seconds, std::move(token), std::move(due));
}

}  // namespace canvas
