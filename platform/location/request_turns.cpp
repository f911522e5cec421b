#include "platform/location/request_turns.h"

#include <QMutexLocker>

#include <algorithm>

std::optional<ContinuousClock::Duration> RequestTurns::reserve(ContinuousClock::Duration deadline) {
    const QMutexLocker locker(&mutex_);
    const ContinuousClock::Duration now = ContinuousClock::now();
    const ContinuousClock::Duration turn = last_ ? std::max(now, *last_ + spacing_) : now;
    if (turn > deadline) return std::nullopt;
    last_ = turn;
    return turn;
}

QCoro::Task<Result<bool>> RequestTurns::wait(ContinuousClock::Duration deadline, CancellationToken token) {
    const std::optional<ContinuousClock::Duration> turn = reserve(deadline);
    if (!turn) co_return false;
    const ContinuousClock::Duration pause = *turn - ContinuousClock::now();
    if (pause > ContinuousClock::Duration::zero()) {
        const Result<void> slept = co_await ContinuousClock::sleep(pause, token);
        if (!slept) co_return failure(slept.error());
    }
    co_return true;
}
