// Hashing the optional members of the health requests: absent and present hash apart.
#pragma once

#include "platform/foundation/raw_text.h"

#include <QHashFunctions>
#include <optional>

namespace health_hashing {

template <typename T>
size_t hashOptional(const std::optional<T>& value, size_t seed) {
    if (!value) return qHashMulti(seed, false);
    return qHash(*value, qHashMulti(seed, true));
}

}  // namespace health_hashing
