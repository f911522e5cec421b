/*
 * Passes the bus call on to the host's set-up.
 */
#include "widgethost/host_service.h"

#include "widgethost/widget_host.h"

void HostService::AddWidget() { host_.openSetUp(); }
