/*
 * Counts played feedback in one atomic slot per enum value, so a new enumerator needs a larger
 * array.
 */
#include "widget/traykit/style/haptics.h"

#include <array>
#include <atomic>

namespace traykit {

namespace {

std::array<std::atomic<int>, 5> counts{};

}  // namespace

void Haptics::play(HapticFeedback feedback) { ++counts[size_t(feedback)]; }

int Haptics::count(HapticFeedback feedback) { return counts[size_t(feedback)]; }

void Haptics::resetCounts() {
    for (auto& count : counts) count = 0;
}

}  // namespace traykit
