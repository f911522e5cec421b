// The document's enumerations use the project-wide raw-text tables.
#pragma once

#include "platform/foundation/raw_text.h"

namespace document {

// Found by argument-dependent lookup for the document's own enumerations.
using ::qHash;
}  // namespace document
