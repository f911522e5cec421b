#include "platform/foundation/notification_bus.h"
