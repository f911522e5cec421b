// The limits of one request to an outside service (see bounded_reply.h), apart so that a client
// can name its limits without the reply machinery.
#pragma once

#include <QtGlobal>
#include <chrono>
#include <optional>

struct TransferLimits {
    // From sending the request to the answer's last byte.
    std::chrono::milliseconds whole{30'000};
    // The longest wait for the next byte (the first one counted from sending); none waits as
    // long as the whole limit allows.
    std::optional<std::chrono::milliseconds> stall;
    // The largest answer body taken, in bytes.
    qint64 maximumBytes = 1024 * 1024;
};
