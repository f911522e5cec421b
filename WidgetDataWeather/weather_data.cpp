/*
 * Expands the payload coding macro once for each of the six weather payload records.
 */
#include "WidgetDataWeather/weather_data.h"

#include "WidgetDataKit/payload_coding.h"

PAYLOAD_RECORD_CODING(WeatherDayPart)
PAYLOAD_RECORD_CODING(WeatherDay)
PAYLOAD_RECORD_CODING(WeatherAttributionInfo)
PAYLOAD_RECORD_CODING(WeatherNow)
PAYLOAD_RECORD_CODING(WeatherHour)
PAYLOAD_RECORD_CODING(WeatherData)
