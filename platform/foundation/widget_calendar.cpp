#include "platform/foundation/widget_calendar.h"
