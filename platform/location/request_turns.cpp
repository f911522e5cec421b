/*
 * Hands out start times and holds each request back until its own has come. wait reserves a turn,
 * sleeps, then asks go, which sends it back to sleep if the request before started late. last_
 * follows the promised turns and lastGone_ the real starts; the mutex guards both and is never
 * held across a co_await.
 */
#include "platform/location/request_turns.h"

#include <QMutexLocker>

#include <algorithm>

std::optional<ContinuousClock::Duration> RequestTurns::reserve(ContinuousClock::Duration deadline) {
    const QMutexLocker locker(&mutex_);
    const ContinuousClock::Duration now = ContinuousClock::now();
    // With a spacing of 1 s, last_ at 10.0 and now at 10.3, the turn is 11.0. A deadline of 10.8
    // then gets none and leaves last_ alone, so it uses up no turn.
    const ContinuousClock::Duration turn = last_ ? std::max(now, *last_ + spacing_) : now;
    if (turn > deadline) return std::nullopt;
    last_ = turn;
    return turn;
}

RequestTurns::Step RequestTurns::go(ContinuousClock::Duration turn) {
    const QMutexLocker locker(&mutex_);
    const ContinuousClock::Duration now = ContinuousClock::now();
    // A request with turn 12.0 whose predecessor went only at 11.6 may go at 12.6.
    const ContinuousClock::Duration earliest = lastGone_ ? std::max(turn, *lastGone_ + spacing_) : turn;
    if (earliest > now) return {false, earliest};
    lastGone_ = now;
    // Turns handed out from here on count from this start.
    last_ = last_ ? std::max(*last_, now) : now;
    return {true, now};
}

std::optional<ContinuousClock::Duration> RequestTurns::lastGone() const {
    const QMutexLocker locker(&mutex_);
    return lastGone_;
}

QCoro::Task<Result<std::optional<ContinuousClock::Duration>>> RequestTurns::wait(ContinuousClock::Duration deadline,
                                                                                 CancellationToken token) {
    const std::optional<ContinuousClock::Duration> turn = reserve(deadline);
    if (!turn) co_return std::nullopt;
    ContinuousClock::Duration at = *turn;
    for (;;) {
        const ContinuousClock::Duration pause = at - ContinuousClock::now();
        if (pause > ContinuousClock::Duration::zero()) {
            const Result<void> slept = co_await ContinuousClock::sleep(pause, token);
            if (!slept) co_return failure(slept.error());
        }
        const Step step = go(*turn);
        if (step.gone) co_return step.at;
        // The request before went late: this one waits a full spacing after it, within its limit.
        if (step.at > deadline) co_return std::nullopt;
        at = step.at;
    }
}
