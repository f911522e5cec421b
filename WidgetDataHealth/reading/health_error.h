// The one error of the health source: the store is locked and can't be read. Every other
// failure of a health read becomes a part left out or a series' problem.
#pragma once

#include "platform/foundation/result.h"

struct HealthError {
    static constexpr auto lockedCode = "locked";

    // "Health data can't be read while the health store is locked"
    static Error locked();
    static bool isLocked(const Error& error);
};
