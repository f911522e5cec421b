#include "WidgetDataHealth/model/health_ring.h"

#include "WidgetDataKit/payload_coding.h"

PAYLOAD_RECORD_CODING(HealthRing)
PAYLOAD_RECORD_CODING(HealthRings)
