/*
 * Reads the system's time afresh at each call of now().
 */
#include "widgethost/host_clock.h"

Instant HostClock::now() const { return Instant::now(); }
