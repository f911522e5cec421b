// The application's shared data hub: every source in hub order ("calendar", "reminders",
// "weather", "location", "health", "photos", "device", "specialDays", "web"), the application's
// timeline policy, 8 seconds per source load and diagnostics to the "pages" log. Made once on
// first use, from any thread, and never changed; page hubs are copies of it.
#pragma once

#include "WidgetDataKit/data_hub.h"
#include "platform/hoststats/host_roots.h"

#include <QList>

#include <optional>

// Each data module adds its configured source here, in hub order. A key without a source yet is
// simply absent from the hub.
QList<AnyWidgetDataSource> applicationDataSources();

// The device source as the application makes it ("device", the container's data cache),
// reading through the given host roots.
AnyWidgetDataSource applicationDeviceSource(const HostRoots& roots = {});

// The shared hub (`WidgetPages::dataHub`).
WidgetDataHub applicationDataHub();

// Replaces the shared hub for its lifetime (tests).
class ScopedApplicationDataHub {
public:
    explicit ScopedApplicationDataHub(WidgetDataHub hub);
    ~ScopedApplicationDataHub();
    ScopedApplicationDataHub(const ScopedApplicationDataHub&) = delete;
    ScopedApplicationDataHub& operator=(const ScopedApplicationDataHub&) = delete;

private:
    std::optional<WidgetDataHub> previous_;
};
