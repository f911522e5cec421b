// The internet connection as the network information backend sees it, and what the current
// routes and resolver offer.
#pragma once

#include "platform/hoststats/host_roots.h"

#include <QCoroTask>
#include <QNetworkInformation>
#include <QString>
#include <chrono>
#include <optional>

struct HostNetworkPath {
    // The backend reports the internet reachable.
    bool connected = false;
    // "wifi", "cellular", "wired" or "other" when connected; "none" when not.
    QString type;
    // The backend reports the connection metered.
    bool expensive = false;

    friend bool operator==(const HostNetworkPath&, const HostNetworkPath&) = default;
};

// The path from the backend's facts: reachable online is connected; WiFi, Cellular and
// Ethernet give "wifi", "cellular" and "wired", any other transport "other"; not connected
// gives "none".
HostNetworkPath networkPathFrom(QNetworkInformation::Reachability reachability,
                                QNetworkInformation::TransportMedium transport, bool metered);

// Loads the network information backend on the GUI thread and reads it; waits up to `timeout`
// for a first answer when the backend does not know yet. None when there is no backend, no
// application object, or no answer in time.
QCoro::Task<std::optional<HostNetworkPath>> readNetworkPath(std::chrono::milliseconds timeout);

struct HostRouting {
    // A default route is up in net/route (IPv4) and net/ipv6_route (IPv6).
    bool ipv4 = false;
    bool ipv6 = false;
    // resolv.conf names at least one nameserver.
    bool dns = false;

    friend bool operator==(const HostRouting&, const HostRouting&) = default;
};

HostRouting readHostRouting(const HostRoots& roots = {});
