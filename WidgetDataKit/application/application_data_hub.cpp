/*
 * Hands out the application's data hub: one shared hub built on first use, or an override while
 * one is installed. ScopedApplicationDataHub swaps its hub in and puts the previous one back when
 * destroyed, so nested scopes must end in reverse order.
 */
#include "WidgetDataKit/application/application_data_hub.h"

#include "platform/foundation/logging.h"

#include <QMutex>
#include <QMutexLocker>

#include <chrono>
#include <utility>

namespace {

QMutex hubOverrideMutex;
std::optional<WidgetDataHub> hubOverride;

}  // namespace

QList<AnyWidgetDataSource> applicationDataSources() {
    // No data module is built yet; each one appends its source when it is.
    return {};
}

WidgetDataHub applicationDataHub() {
    {
        // The override is copied under the lock, which is released before the shared hub is built.
        const QMutexLocker locker(&hubOverrideMutex);
        if (hubOverride) return *hubOverride;
    }
    using namespace std::chrono_literals;
    static const WidgetDataHub shared(applicationDataSources(), TimelinePolicy::application(), 8s,
                                      [](const QString& line) { qCInfo(lcPages, "%s", qUtf8Printable(line)); });
    return shared;
}

ScopedApplicationDataHub::ScopedApplicationDataHub(WidgetDataHub hub) {
    const QMutexLocker locker(&hubOverrideMutex);
    previous_ = std::exchange(hubOverride, std::move(hub));
}

ScopedApplicationDataHub::~ScopedApplicationDataHub() {
    const QMutexLocker locker(&hubOverrideMutex);
    hubOverride = std::move(previous_);
}
