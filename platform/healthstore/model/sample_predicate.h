// Which samples a query takes: a window with optional bounds. Without `strictStartDate` a sample
// matches when it overlaps the window (end ≥ window start, start < window end); with it, when its
// start lies in [window start, window end). A missing bound is unbounded.
#pragma once

#include "platform/foundation/instant.h"

#include <optional>

namespace healthstore {

struct SamplePredicate {
    std::optional<Instant> start;
    std::optional<Instant> end;
    bool strictStartDate = false;

    bool matches(Instant sampleStart, Instant sampleEnd) const;

    friend bool operator==(const SamplePredicate&, const SamplePredicate&) = default;
};

}  // namespace healthstore
