// Spacing of requests to one service across the process: each request takes the next free turn,
// at least `spacing` after the turn before it, and waits for it. A turn that would come after the
// request's own deadline is not taken, so a request never waits past its limit.
#pragma once

#include "platform/foundation/cancellation.h"
#include "platform/foundation/continuous_clock.h"
#include "platform/foundation/result.h"

#include <QCoroTask>
#include <QMutex>

#include <optional>

class RequestTurns {
public:
    explicit RequestTurns(ContinuousClock::Duration spacing) : spacing_(spacing) {}
    RequestTurns(const RequestTurns&) = delete;
    RequestTurns& operator=(const RequestTurns&) = delete;

    // The next free turn at or after now, reserved; none when it would fall after `deadline`.
    std::optional<ContinuousClock::Duration> reserve(ContinuousClock::Duration deadline);
    // Reserves a turn and sleeps until it: false when no turn comes before the deadline; the
    // cancellation error when the token fires while waiting.
    QCoro::Task<Result<bool>> wait(ContinuousClock::Duration deadline, CancellationToken token);

private:
    ContinuousClock::Duration spacing_;
    QMutex mutex_;
    std::optional<ContinuousClock::Duration> last_;
};
