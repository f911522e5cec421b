// A span between two instants, start included and end excluded.
#pragma once

#include "platform/foundation/instant.h"

struct DateInterval {
    Instant start;
    Instant end;

    friend bool operator==(const DateInterval&, const DateInterval&) = default;
};
