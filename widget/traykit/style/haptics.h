// Haptic feedback: this desktop has no haptic hardware, so feedback is a sink that counts what
// was played (tests read the count).
#pragma once

namespace traykit {

enum class HapticFeedback { selection, lightImpact, mediumImpact, success, warning };

struct Haptics {
    static void play(HapticFeedback feedback);
    // How often the feedback was played since the last reset.
    static int count(HapticFeedback feedback);
    static void resetCounts();
};

}  // namespace traykit
