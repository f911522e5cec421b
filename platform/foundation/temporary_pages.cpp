#include "platform/foundation/temporary_pages.h"
