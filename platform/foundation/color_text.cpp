#include "platform/foundation/color_text.h"
