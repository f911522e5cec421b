// The host's logging category, "com.pellavin.widget.widgethost".
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcWidgetHost)
