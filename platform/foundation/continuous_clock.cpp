#include "platform/foundation/continuous_clock.h"
