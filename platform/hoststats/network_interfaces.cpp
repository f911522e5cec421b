/*
 * Lists the network interfaces in two steps. The first copies the system's linked list into plain
 * entries, one per interface and address. The second filters these and merges them by name, taking
 * addresses from the IP entries and byte counters from the link entry, and asks sysfs for the kind
 * of each interface. The merging step makes no getifaddrs call, so it also works on entries built
 * by hand.
 */
#include "platform/hoststats/network_interfaces.h"

#include <QFileInfo>
#include <QMap>
#include <ifaddrs.h>
#include <linux/if_link.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <sys/socket.h>

namespace {

std::optional<QString> numericHost(const sockaddr* address) {
    // getnameinfo needs the size of the actual address structure. Whatever is not AF_INET is taken
    // as IPv6, so callers must pass one of these two families.
    const socklen_t length = address->sa_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
    char host[1025] = {};
    if (getnameinfo(address, length, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0) return std::nullopt;
    return QString::fromUtf8(host, qsizetype(strnlen(host, sizeof host)));
}

// Interface names come from the kernel, but a name is only joined to a path when it is one
// plain path component.
bool isPlainInterfaceName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

}  // namespace

std::optional<QList<InterfaceEntry>> readInterfaceEntries() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return std::nullopt;
    QList<InterfaceEntry> entries;
    for (const ifaddrs* item = list; item; item = item->ifa_next) {
        InterfaceEntry entry;
        entry.name = QString::fromUtf8(item->ifa_name);
        entry.up = item->ifa_flags & IFF_UP;
        entry.loopback = item->ifa_flags & IFF_LOOPBACK;
        // getifaddrs may give an entry without an address. Its family then stays none, and
        // gatherInterfaces skips it.
        if (item->ifa_addr) {
            switch (item->ifa_addr->sa_family) {
            case AF_INET:
            case AF_INET6:
                entry.family = item->ifa_addr->sa_family == AF_INET ? InterfaceEntry::Family::ipv4
                                                                    : InterfaceEntry::Family::ipv6;
                entry.address = numericHost(item->ifa_addr);
                break;
            case AF_PACKET:
                entry.family = InterfaceEntry::Family::link;
                if (item->ifa_data) {
                    // For AF_PACKET entries, ifa_data points to the link statistics; for other
                    // families it must not be read as such.
                    const auto* stats = static_cast<const rtnl_link_stats*>(item->ifa_data);
                    entry.receivedBytes = stats->rx_bytes;
                    entry.sentBytes = stats->tx_bytes;
                }
                break;
            default:
                entry.family = InterfaceEntry::Family::other;
            }
        }
        entries.append(std::move(entry));
    }
    // The entries hold their own copies of names, addresses and counters, so the list can be
    // released here.
    freeifaddrs(list);
    return entries;
}

QString interfaceKind(const QString& name, const HostRoots& roots) {
    if (!isPlainInterfaceName(name)) return QStringLiteral("other");
    const QString folder = QStringLiteral("class/net/") + name;
    const QString absolute = roots.sys + QLatin1Char('/') + folder;
    QByteArray devtype;
    if (const auto uevent = readHostFile(roots.sys, folder + QStringLiteral("/uevent"))) {
        // "DEVTYPE=" is 8 characters long, so mid(8) keeps the value alone.
        for (const QByteArray& line : uevent->split('\n'))
            if (line.startsWith("DEVTYPE=")) devtype = line.mid(8).trimmed();
    }
    // The order of the tests matters: a wireless adapter usually also reports the Ethernet type
    // and has a device link, so testing for wired first would claim it.
    if (devtype == "wlan" || QFileInfo::exists(absolute + QStringLiteral("/wireless")) ||
        QFileInfo::exists(absolute + QStringLiteral("/phy80211")))
        return QStringLiteral("wifi");
    if (devtype == "wwan" || name.startsWith(QLatin1String("ww"))) return QStringLiteral("cellular");
    const auto type = readHostFile(roots.sys, folder + QStringLiteral("/type"));
    // ARPHRD_ETHER; bridges, bonds and tunnels of that type have no device link.
    if (type && type->trimmed() == "1" && QFileInfo(absolute + QStringLiteral("/device")).exists())
        return QStringLiteral("wired");
    return QStringLiteral("other");
}

QList<HostInterface> gatherInterfaces(const QList<InterfaceEntry>& entries, const HostRoots& roots) {
    QMap<QString, HostInterface> byName;
    for (const InterfaceEntry& entry : entries) {
        // A name whose entries are all skipped here gets no record. An interface that is up but
        // has just a link entry still gets one, with no addresses.
        if (!entry.up || entry.loopback || entry.family == InterfaceEntry::Family::none) continue;
        auto found = byName.find(entry.name);
        // The kind is read from sysfs when a name first appears, not again for its further
        // entries.
        if (found == byName.end())
            found = byName.insert(entry.name, HostInterface{entry.name, interfaceKind(entry.name, roots), {}, {}, {}});
        switch (entry.family) {
        case InterfaceEntry::Family::ipv4:
        case InterfaceEntry::Family::ipv6:
            if (entry.address && !found->addresses.contains(*entry.address)) found->addresses.append(*entry.address);
            break;
        case InterfaceEntry::Family::link:
            // Both counters are taken together or not at all, so a record never mixes the counters
            // of two entries. A double holds each 32-bit count exactly.
            if (entry.receivedBytes && entry.sentBytes) {
                found->receivedBytes = double(*entry.receivedBytes);
                found->sentBytes = double(*entry.sentBytes);
            }
            break;
        default:
            break;
        }
    }
    // QMap keeps its keys in ascending order.
    return byName.values();
}
