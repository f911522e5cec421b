#include "platform/foundation/shared_container.h"
