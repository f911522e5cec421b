// Processor tick counters and memory figures from /proc.
#pragma once

#include "platform/hoststats/host_roots.h"

#include <QList>
#include <QtGlobal>
#include <optional>

// The "cpu" line of stat as four counters: user; system + irq + softirq + steal;
// idle + iowait; nice. None when the line is missing or holds fewer than eight numbers.
std::optional<QList<quint64>> readProcessorTicks(const HostRoots& roots = {});

struct HostMemory {
    qint64 totalBytes = 0;
    // MemTotal − MemAvailable, kept within 0…total.
    qint64 usedBytes = 0;

    friend bool operator==(const HostMemory&, const HostMemory&) = default;
};

// From meminfo; none when MemTotal or MemAvailable is missing or MemTotal is 0.
std::optional<HostMemory> readHostMemory(const HostRoots& roots = {});
