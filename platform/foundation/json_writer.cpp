#include "platform/foundation/json_writer.h"
