// The thermal word of this computer from its thermal zones and their trip points.
#pragma once

#include "platform/hoststats/host_roots.h"

#include <QString>

// The highest trip point any zone under class/thermal has reached: a passive trip gives
// "fair", hot "serious", critical "critical"; no zone, or none past a trip, gives "nominal".
// Active (fan) trips do not count.
QString readThermalWord(const HostRoots& roots = {});
