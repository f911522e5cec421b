// Interface entries gathered into records, with kinds from a fixture /sys.
#include "platform/hoststats/network_interfaces.h"

#include <gtest/gtest.h>

namespace network_interfaces_test {

using Family = InterfaceEntry::Family;

// Only the sys root is filled in, as the kind of an interface is looked up there.
const HostRoots fixtureRoots{{}, QStringLiteral(HOSTSTATS_FIXTURES "/host/sys"), {}};

// Builds an entry that is up. A null text leaves the address unset, which stands for an interface
// listed without one.
InterfaceEntry address(const char* name, const char* text, Family family = Family::ipv4) {
    InterfaceEntry entry;
    entry.name = QString::fromLatin1(name);
    entry.up = true;
    entry.family = family;
    if (text) entry.address = QString::fromLatin1(text);
    return entry;
}

// Builds a link entry, the kind that carries the byte counters. They are 32 bits wide, and nullopt
// stands for a link without statistics.
InterfaceEntry link(const char* name, std::optional<quint32> received, std::optional<quint32> sent) {
    InterfaceEntry entry;
    entry.name = QString::fromLatin1(name);
    entry.up = true;
    entry.family = Family::link;
    entry.receivedBytes = received;
    entry.sentBytes = sent;
    return entry;
}

TEST(NetworkInterfaces, KindsComeFromTheSysTree) {
    // Joined to the tree's class/net folder, the last name would lead back to eth0 and come out as
    // "wired"; the expected "other" shows that it is not.
    const struct {
        const char* name;
        const char* kind;
    } cases[] = {
        {"wlan0", "wifi"},          // DEVTYPE=wlan
        {"wlp3s0", "wifi"},         // phy80211
        {"eth0", "wired"},          // Ethernet type with a device
        {"enp0s31f6", "wired"},     // device as a link
        {"wwan0", "cellular"},      // DEVTYPE=wwan
        {"wwp0s20u4", "cellular"},  // name
        {"br0", "other"},           // bridge: Ethernet type, no device
        {"docker0", "other"},
        {"tun0", "other"},          // not in the tree
        {"../net/eth0", "other"},   // never joined to a path
    };
    for (const auto& c : cases)
        EXPECT_EQ(interfaceKind(QString::fromLatin1(c.name), fixtureRoots), QString::fromLatin1(c.kind)) << c.name;
}

TEST(NetworkInterfaces, EntriesGatherIntoOneSortedRecordPerName) {
    // This entry, the down one and the one without an address each have a single reason to be left
    // out, and none of their names may appear in the expected list.
    InterfaceEntry loopback = address("lo", "127.0.0.1");
    loopback.loopback = true;
    InterfaceEntry down = address("eth1", "10.0.0.9");
    down.up = false;
    InterfaceEntry noAddress;
    noAddress.name = QStringLiteral("dummy0");
    noAddress.up = true;
    // The names are out of order, and the wlan0 IPv4 address comes twice, to exercise sorting and
    // the removal of duplicates. The two br0 links must not be added up: the expected counters are
    // 4294967295 and 7, not 4294967296 and 8.
    const QList<InterfaceEntry> entries{
        link("wlan0", 4000, 2000),
        address("wlan0", "192.168.1.20"),
        address("wlan0", "fe80::1%wlan0", Family::ipv6),
        address("wlan0", "192.168.1.20"),
        address("eth0", nullptr),
        address("eth0", "10.0.0.2"),
        link("wwan0", std::nullopt, std::nullopt),
        link("br0", 1, 1),
        link("br0", 4294967295u, 7),
        address("br0", "172.17.0.1"),
        loopback,
        down,
        noAddress,
        [] {
            // An entry of another family still makes a record, with an empty address list, unlike
            // dummy0, whose family is never set.
            InterfaceEntry other = address("wwp0s20u4", nullptr, Family::other);
            return other;
        }(),
    };
    // Records are sorted by name, and addresses keep the order in which they were met. eth0 has no
    // link entry, so its counters are absent and not zero. Counters are held as doubles, which
    // represent the largest 32-bit value exactly.
    const QList<HostInterface> expected{
        {QStringLiteral("br0"), QStringLiteral("other"), {QStringLiteral("172.17.0.1")}, 4294967295.0, 7.0},
        {QStringLiteral("eth0"), QStringLiteral("wired"), {QStringLiteral("10.0.0.2")}, std::nullopt, std::nullopt},
        {QStringLiteral("wlan0"),
         QStringLiteral("wifi"),
         {QStringLiteral("192.168.1.20"), QStringLiteral("fe80::1%wlan0")},
         4000.0,
         2000.0},
        {QStringLiteral("wwan0"), QStringLiteral("cellular"), {}, std::nullopt, std::nullopt},
        {QStringLiteral("wwp0s20u4"), QStringLiteral("cellular"), {}, std::nullopt, std::nullopt},
    };
    EXPECT_EQ(gatherInterfaces(entries, fixtureRoots), expected);
}

TEST(NetworkInterfaces, ThisMachinesListHasNoLoopback) {
    const auto entries = readInterfaceEntries();
    ASSERT_TRUE(entries.has_value());
    // Reads the real /sys, so only the exclusion of lo and the set of kinds can be checked, not
    // particular names.
    for (const HostInterface& host : gatherInterfaces(*entries)) {
        EXPECT_NE(host.name, QStringLiteral("lo"));
        EXPECT_TRUE(QStringList({"wifi", "cellular", "wired", "other"}).contains(host.type));
    }
}

}  // namespace network_interfaces_test
