// Spacing of requests to one service across the process: a request goes at least `spacing` after
// the request before it went, counted from when that one actually went, so one that went late
// moves the next back. Each request takes the next free turn and waits for it; a turn that would
// come after the request's own deadline is not taken, so a request never waits past its limit.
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
    // Reserves a turn and sleeps until the request may go: the moment it went; none when no turn
    // comes before the deadline; the cancellation error when the token fires while waiting.
    QCoro::Task<Result<std::optional<ContinuousClock::Duration>>> wait(ContinuousClock::Duration deadline,
                                                                       CancellationToken token);
    // When the latest request went; none before the first.
    std::optional<ContinuousClock::Duration> lastGone() const;

private:
    struct Step {
        bool gone = false;
        // When it went, or when it may go.
        ContinuousClock::Duration at{};
    };
    // Lets the request whose turn is `turn` go now, or says when it may.
    Step go(ContinuousClock::Duration turn);

    ContinuousClock::Duration spacing_;
    mutable QMutex mutex_;
    // The latest turn handed out, and when the latest request went.
    std::optional<ContinuousClock::Duration> last_;
    std::optional<ContinuousClock::Duration> lastGone_;
};
