#include "platform/foundation/text.h"
