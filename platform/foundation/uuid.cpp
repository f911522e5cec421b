#include "platform/foundation/uuid.h"
