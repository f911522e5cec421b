// Logging categories: "com.pellavin.widget.<category>", one per component. Messages are short
// lower-case phrases and never carry secrets or URLs with their queries.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcRender)
Q_DECLARE_LOGGING_CATEGORY(lcPages)
Q_DECLARE_LOGGING_CATEGORY(lcData)
Q_DECLARE_LOGGING_CATEGORY(lcLocation)
Q_DECLARE_LOGGING_CATEGORY(lcWeather)
Q_DECLARE_LOGGING_CATEGORY(lcDataPicker)
Q_DECLARE_LOGGING_CATEGORY(lcFonts)
Q_DECLARE_LOGGING_CATEGORY(lcEventStore)
Q_DECLARE_LOGGING_CATEGORY(lcWeb)

// Defines a further category in one source file: WIDGET_LOGGING_CATEGORY(lcPhotos, "photos").
#define WIDGET_LOGGING_CATEGORY(variable, name) \
    Q_LOGGING_CATEGORY(variable, "com.pellavin.widget." name)
