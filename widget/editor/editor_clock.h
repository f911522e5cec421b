// The editor model's clock: the continuous clock's reading and wait, replaceable so that tests
// step time themselves. Coalescing, change stamps, the every-size note and all waits use it.
#pragma once

#include "platform/foundation/continuous_clock.h"

using EditorClock = ReplaceableClock;
