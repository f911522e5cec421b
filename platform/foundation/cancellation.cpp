#include "platform/foundation/cancellation.h"
