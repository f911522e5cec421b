#include "platform/foundation/hashes.h"
