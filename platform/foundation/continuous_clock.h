// A clock that keeps counting while the computer sleeps (CLOCK_BOOTTIME), for time limits and
// durations. Its sleep is a timerfd on the same clock, so a limit passes on time even across
// a suspend.
#pragma once

#include "platform/foundation/cancellation.h"
#include "platform/foundation/result.h"

#include <QCoroTask>
#include <chrono>
#include <functional>

class ContinuousClock {
public:
    using Duration = std::chrono::nanoseconds;

    // Time since boot, suspend included.
    static Duration now();

    // Sleeps until now() + duration. Ends early with the cancellation error when the token is
    // cancelled (also when it already is). Runs on the calling thread's event loop.
    static QCoro::Task<Result<void>> sleep(Duration duration, CancellationToken token = {});
};

// The continuous clock's reading and wait, replaceable so that tests step time themselves.
struct ReplaceableClock {
    using Duration = ContinuousClock::Duration;
    using Sleep = std::function<QCoro::Task<Result<void>>(Duration, CancellationToken)>;

    std::function<Duration()> now = &ContinuousClock::now;
    Sleep sleep = &ContinuousClock::sleep;
};

// Seconds as a double, for texts such as "Timed out after 8 s".
double durationSeconds(ContinuousClock::Duration duration);
ContinuousClock::Duration durationFromSeconds(double seconds);
