// The active network interfaces of this computer: getifaddrs entries gathered into one record
// per interface, each with its kind from /sys/class/net.
#pragma once

#include "platform/hoststats/host_roots.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// One getifaddrs entry as the gathering needs it.
struct InterfaceEntry {
    enum class Family { none, ipv4, ipv6, link, other };

    QString name;
    bool up = false;
    bool loopback = false;
    Family family = Family::none;
    // The numeric host text of an IPv4 or IPv6 address; none when the conversion failed.
    std::optional<QString> address;
    // The link statistics' 32-bit byte counters of a link-layer entry, when it carries them.
    std::optional<quint32> receivedBytes;
    std::optional<quint32> sentBytes;
};

struct HostInterface {
    QString name;
    // "wifi", "cellular", "wired" or "other".
    QString type;
    QStringList addresses;
    std::optional<double> receivedBytes;
    std::optional<double> sentBytes;

    friend bool operator==(const HostInterface&, const HostInterface&) = default;
};

// The entries of getifaddrs in list order; none when the call fails.
std::optional<QList<InterfaceEntry>> readInterfaceEntries();
// The interface's kind from class/net/<name> under sys: "wifi" for DEVTYPE=wlan in its uevent
// or a wireless or phy80211 entry; "cellular" for DEVTYPE=wwan or a name beginning "ww";
// "wired" for an Ethernet type with a device link; else "other".
QString interfaceKind(const QString& name, const HostRoots& roots = {});
// Up, non-loopback entries with an address family, one record per name, addresses in entry
// order without repeats, the last link-layer counters of a name kept; sorted by name.
QList<HostInterface> gatherInterfaces(const QList<InterfaceEntry>& entries, const HostRoots& roots = {});
