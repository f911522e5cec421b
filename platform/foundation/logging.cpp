#include "platform/foundation/logging.h"
