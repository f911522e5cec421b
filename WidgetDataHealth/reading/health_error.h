// The one error of the health source: the store is locked and can't be read. Every other
// failure of a health read becomes a part left out or a series' problem.
#pragma once

#include "platform/foundation/result.h"

#include <optional>

struct HealthError {
    static constexpr auto lockedCode = "locked";

    // "Health data can't be read while the health store is locked"
    static Error locked();
    static bool isLocked(const Error& error);
    // What a failed part read passes on: the cancellation error unchanged, the store's error 6
    // as `locked`; none for every other failure, which leaves the part out.
    static std::optional<Error> passedOn(const Error& error);
};
