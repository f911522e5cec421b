/*
 * Gives the eight result records their JSON reading, JSON writing and schema, with one macro line
 * for each record.
 */
#include "WidgetDataHealth/model/health_results.h"

#include "WidgetDataKit/payload_coding.h"

PAYLOAD_RECORD_CODING(HealthPoint)
PAYLOAD_RECORD_CODING(HealthSample)
PAYLOAD_RECORD_CODING(HealthComparison)
PAYLOAD_RECORD_CODING(HealthGroup)
PAYLOAD_RECORD_CODING(HealthSeries)
PAYLOAD_RECORD_CODING(HealthProfile)
PAYLOAD_RECORD_CODING(HealthRingDay)
PAYLOAD_RECORD_CODING(HealthWorkoutList)
