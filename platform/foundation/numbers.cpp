#include "platform/foundation/numbers.h"
