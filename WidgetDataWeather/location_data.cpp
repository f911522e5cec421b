/*
 * Defines the JSON and schema functions that both location records declare.
 */
#include "WidgetDataWeather/location_data.h"

#include "WidgetDataKit/payload_coding.h"

PAYLOAD_RECORD_CODING(LocationPlace)
PAYLOAD_RECORD_CODING(LocationData)
