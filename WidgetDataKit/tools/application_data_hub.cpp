#include "WidgetDataKit/tools/application_data_hub.h"

#include "platform/foundation/logging.h"

#include <chrono>

QList<AnyWidgetDataSource> applicationDataSources() {
    // No data module is built yet; each one appends its source when it is.
    return {};
}

WidgetDataHub applicationDataHub() {
    using namespace std::chrono_literals;
    return WidgetDataHub(applicationDataSources(), TimelinePolicy::application(), 8s,
                         [](const QString& line) { qCWarning(lcData, "%s", qUtf8Printable(line)); });
}
