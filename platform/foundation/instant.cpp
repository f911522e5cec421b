#include "platform/foundation/instant.h"
