// The editor model's clock: the continuous clock's reading and wait, replaceable so that tests
// step time themselves. Coalescing, change stamps, the every-size note and all waits use it.
#pragma once

#include "platform/foundation/cancellation.h"
#include "platform/foundation/continuous_clock.h"
#include "platform/foundation/result.h"

#include <QCoroTask>

#include <functional>

struct EditorClock {
    using Duration = ContinuousClock::Duration;
    using Sleep = std::function<QCoro::Task<Result<void>>(Duration, CancellationToken)>;

    std::function<Duration()> now = &ContinuousClock::now;
    Sleep sleep = &ContinuousClock::sleep;
};
