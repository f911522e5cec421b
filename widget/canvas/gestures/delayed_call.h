// A call after a delay on the injected clock, for the gesture timings: dropped when the token is
// cancelled first or when its owner is gone.
#pragma once

#include "platform/foundation/cancellation.h"
#include "platform/foundation/continuous_clock.h"

#include <functional>

class QObject;

namespace canvas {

void callAfter(QObject* owner, const ReplaceableClock& clock, double seconds, CancellationToken token,
               std::function<void()> due);

}  // namespace canvas
