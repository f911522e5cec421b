#include "WidgetDataKit/tools/application_data_hub.h"

#include "WidgetDataDevice/device_source.h"
#include "WidgetDataKit/file_cache.h"
#include "platform/foundation/logging.h"
#include "platform/foundation/shared_container.h"

#include <chrono>

QList<AnyWidgetDataSource> applicationDataSources() {
    // Hub order: calendar, reminders, weather, location, health, photos, device, specialDays,
    // web. Each data module puts its source at its place as it is built.
    return {applicationDeviceSource()};
}

AnyWidgetDataSource applicationDeviceSource(const HostRoots& roots) {
    std::shared_ptr<const WidgetDataCache> cache;
    if (auto fileCache = FileCache::forAppGroup(QString::fromLatin1(SharedContainer::groupIdentifier)))
        cache = std::make_shared<const FileCache>(std::move(*fileCache));
    DeviceReadingPlaces places = DeviceReadingPlaces::host();
    places.roots = roots;
    return makeDataSource<DeviceSource>(QStringLiteral("device"), std::move(cache), DeviceSource::readFrom(places));
}

WidgetDataHub applicationDataHub() {
    using namespace std::chrono_literals;
    return WidgetDataHub(applicationDataSources(), TimelinePolicy::application(), 8s,
                         [](const QString& line) { qCWarning(lcData, "%s", qUtf8Printable(line)); });
}
