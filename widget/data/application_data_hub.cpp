/*
 * Assembles the data sources into one hub and hands out copies of it. The hub is built on first
 * use from applicationDataSources() and then stays as it is. A ScopedApplicationDataHub can put
 * another hub in front of it for a while, and applicationDataHub() checks for that on every call.
 * Copies handed out earlier are not replaced by a later override.
 */
#include "widget/data/application_data_hub.h"

#include "WidgetDataDevice/device_source.h"
#include "WidgetDataEventKit/calendar_source.h"
#include "WidgetDataEventKit/special_days_source.h"
#include "WidgetDataHealth/source/health_source.h"
#include "WidgetDataPhotos/source/application_photos_source.h"
#include "WidgetDataWeather/location_source.h"
#include "WidgetDataEventKit/reminders_source.h"
#include "WidgetDataWeather/weather_source.h"
#include "WidgetDataWeb/source/web_source.h"
#include "WidgetDataKit/file_cache.h"
#include "platform/foundation/logging.h"

#include <QMutex>
#include <QMutexLocker>

#include <chrono>
#include <utility>

namespace {

// Guards hubOverride; every read and write of it below holds this lock.
QMutex hubOverrideMutex;
std::optional<WidgetDataHub> hubOverride;

}  // namespace

QList<AnyWidgetDataSource> applicationDataSources() {
    // Hub order: calendar, reminders, weather, location, health, photos, device, specialDays,
    // web. Each data module puts its source at its place as it is built.
    installCalendarSourceOptions();
    // All option installers run before any source is fetched in the return statement; keep new
    // ones above it too.
    installHealthSourceOptions();
    installLocationSourceOptions();
    installRemindersSourceOptions();
    installWeatherSourceOptions();
    installPhotosSourceOptions();
    web::installWebSourceOptions();
    return {AnyWidgetDataSource(std::shared_ptr<const WidgetDataSource<CalendarData>>(CalendarSource::shared())),
            AnyWidgetDataSource(std::shared_ptr<const WidgetDataSource<RemindersData>>(RemindersSource::shared())),
            makeDataSource<WeatherSource>(WeatherSource::application()),
            makeDataSource<LocationSource>(LocationSource::application()),
            makeDataSource<HealthSource>(HealthSource::application()),
            AnyWidgetDataSource(std::shared_ptr<const WidgetDataSource<PhotosData>>(applicationPhotosSource())),
            applicationDeviceSource(),
            AnyWidgetDataSource(std::shared_ptr<const WidgetDataSource<SpecialDaysData>>(SpecialDaysSource::shared())),
            makeDataSource<web::WebSource>(web::WebSource::application())};
}

// Starts from the host's reading places and replaces only the roots, so a caller can point the
// device readings at another directory tree.
AnyWidgetDataSource applicationDeviceSource(const HostRoots& roots) {
    const std::shared_ptr<const WidgetDataCache> cache = FileCache::sharedForContainer();
    DeviceReadingPlaces places = DeviceReadingPlaces::host();
    places.roots = roots;
    return makeDataSource<DeviceSource>(QStringLiteral("device"), std::move(cache), DeviceSource::readFrom(places));
}

WidgetDataHub applicationDataHub() {
    {
        // The lock covers only the check and the copy. It is released before the shared hub is
        // built, so building the sources never runs under it.
        const QMutexLocker locker(&hubOverrideMutex);
        if (hubOverride) return *hubOverride;
    }
    using namespace std::chrono_literals;
    // Initialised once even when threads race here. While an override is active this line is not
    // reached, so the real sources are not created by this call.
    static const WidgetDataHub shared(applicationDataSources(), TimelinePolicy::application(), 8s,
                                      [](const QString& line) { qCInfo(lcPages, "%s", qUtf8Printable(line)); });
    return shared;
}

// Keeps the override it displaces, which may be none, so scopes can be nested.
ScopedApplicationDataHub::ScopedApplicationDataHub(WidgetDataHub hub) {
    const QMutexLocker locker(&hubOverrideMutex);
    previous_ = std::exchange(hubOverride, std::move(hub));
}

// Puts back the saved override. Nested scopes must therefore end in reverse order of creation, or
// an outer hub would be restored too early.
ScopedApplicationDataHub::~ScopedApplicationDataHub() {
    const QMutexLocker locker(&hubOverrideMutex);
    hubOverride = std::move(previous_);
}
