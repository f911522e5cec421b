// The application's data sources and the hub made from them: every source in the application's
// order, the application's timeline policy and a time limit of 8 seconds per source load.
#pragma once

#include "WidgetDataKit/data_hub.h"
#include "platform/hoststats/host_roots.h"

#include <QList>

// Each data module adds its configured source here, in the order W.data lists them.
QList<AnyWidgetDataSource> applicationDataSources();

// The device source as the application makes it ("device", the container's data cache),
// reading through the given host roots.
AnyWidgetDataSource applicationDeviceSource(const HostRoots& roots = {});

WidgetDataHub applicationDataHub();
