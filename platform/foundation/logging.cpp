/*
 * Defines the categories that the header declares; the macro joins the shared prefix and each name
 * into one literal at compile time.
 */
#include "platform/foundation/logging.h"

WIDGET_LOGGING_CATEGORY(lcRender, "render")
WIDGET_LOGGING_CATEGORY(lcPages, "pages")
WIDGET_LOGGING_CATEGORY(lcData, "data")
WIDGET_LOGGING_CATEGORY(lcLocation, "location")
WIDGET_LOGGING_CATEGORY(lcWeather, "weather")
WIDGET_LOGGING_CATEGORY(lcDataPicker, "data-picker")
WIDGET_LOGGING_CATEGORY(lcFonts, "fonts")
WIDGET_LOGGING_CATEGORY(lcEventStore, "eventstore")
WIDGET_LOGGING_CATEGORY(lcWeb, "web")
