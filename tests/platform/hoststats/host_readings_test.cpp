// Processor ticks, memory, routes, resolver, product name and system version from fixture
// roots, and the real machine's figures.
#include "platform/hoststats/host_system.h"
#include "platform/hoststats/network_path.h"
#include "platform/hoststats/processor_memory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace host_readings_test {

// The roots go in the order proc, sys, etc, and each reader takes its files from one of them, so a
// fixture folder can replace the running machine's. HOSTSTATS_FIXTURES must expand to a string
// literal, because it is joined to "/host" at compile time.
HostRoots fixtureRoots() {
    const QString base = QStringLiteral(HOSTSTATS_FIXTURES "/host");
    return HostRoots{base + QStringLiteral("/proc"), base + QStringLiteral("/sys"), base + QStringLiteral("/etc")};
}

// Makes the missing parent folders first, since opening a QFile for writing does not create them.
// The ASSERT returns from this helper only: a failed open marks the test as failed, but the caller
// carries on.
void writeText(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The third counter is idle plus iowait, 850 + 20 = 870. No tick is lost or counted twice: the
// eight fields and the four counters both add up to 1031.
TEST(HostReadings, TicksFoldTheCpuLineIntoFourCounters) {
    // user 100, nice 5, system 50, idle 850, iowait 20, irq 3, softirq 2, steal 1
    EXPECT_EQ(readProcessorTicks(fixtureRoots()), (QList<quint64>{100, 56, 870, 5}));
}

TEST(HostReadings, TicksAreAbsentForAShortOrMissingCpuLine) {
    // Each text fails for its own reason: too few fields, a line for one core without the total
    // line, a field that is not a number, and an empty file.
    const struct {
        const char* stat;
    } cases[] = {{"cpu  1 2 3 4\n"}, {"cpu0 1 2 3 4 5 6 7 8\n"}, {"cpu  1 2 3 x 5 6 7 8\n"}, {""}};
    for (const auto& c : cases) {
        // A fresh folder for each case serves as the proc root itself, so the file lies directly
        // in it as "stat".
        QTemporaryDir root;
        writeText(root.filePath(QStringLiteral("stat")), c.stat);
        EXPECT_EQ(readProcessorTicks(HostRoots{root.path(), {}, {}}), std::nullopt) << c.stat;
    }
    EXPECT_EQ(readProcessorTicks(HostRoots{QStringLiteral("/nonexistent"), {}, {}}), std::nullopt);
}

TEST(HostReadings, MemoryIsTotalLessAvailableWithinZeroAndTotal) {
    // The second figure is the memory in use, not the memory available. The file counts in kB,
    // hence the factor of 1024.
    EXPECT_EQ(readHostMemory(fixtureRoots()), (HostMemory{16384000LL * 1024, 12288000LL * 1024}));
    // More available than total, 1500 of 1000 kB, gives zero in use and not a negative figure.
    // MemFree does not stand in for a missing MemAvailable, and a total that is zero or missing
    // gives no reading at all.
    const struct {
        const char* meminfo;
        std::optional<HostMemory> expected;
    } cases[] = {
        {"MemTotal: 1000 kB\nMemAvailable: 1500 kB\n", HostMemory{1024000, 0}},
        {"MemTotal: 1000 kB\nMemFree: 10 kB\n", std::nullopt},
        {"MemTotal: 0 kB\nMemAvailable: 0 kB\n", std::nullopt},
        {"MemAvailable: 10 kB\n", std::nullopt},
    };
    for (const auto& c : cases) {
        QTemporaryDir root;
        writeText(root.filePath(QStringLiteral("meminfo")), c.meminfo);
        EXPECT_EQ(readHostMemory(HostRoots{root.path(), {}, {}}), c.expected) << c.meminfo;
    }
}

TEST(HostReadings, RoutingNeedsAnUpDefaultRouteAndANameserver) {
    // IPv4 has a default route over eth0; the only IPv6 default is lo's unreachable one.
    EXPECT_EQ(readHostRouting(fixtureRoots()), (HostRouting{true, false, true}));
    QTemporaryDir root;
    // An all-zero destination with prefix length 00 is a default route, and flags 00000003 include
    // the up bit, 1.
    writeText(root.filePath(QStringLiteral("net/ipv6_route")),
              "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
              "fe800000000000000000000000000001 00000400 00000001 00000000 00000003     eth0\n");
    // Destination and mask are zero here too, but flags 0002 lack the up bit, so this default
    // route must not count.
    writeText(root.filePath(QStringLiteral("net/route")),
              "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\n"
              "eth0\t00000000\t0101A8C0\t0002\t0\t0\t100\t00000000\n");
    // The only nameserver stands behind a comment sign, so the resolver part must come out false.
    writeText(root.filePath(QStringLiteral("resolv.conf")), "# nameserver 1.1.1.1\nsearch lan\n");
    // One folder serves as both proc and etc, which is why resolv.conf was written beside net/.
    EXPECT_EQ(readHostRouting(HostRoots{root.path(), {}, root.path()}), (HostRouting{false, true, false}));
    EXPECT_EQ(readHostRouting(HostRoots{QStringLiteral("/nonexistent"), {}, QStringLiteral("/nonexistent")}),
              HostRouting{});
}

TEST(HostReadings, NetworkPathFromTheBackendsFacts) {
    using R = QNetworkInformation::Reachability;
    using T = QNetworkInformation::TransportMedium;
    // Of the states tried, only Online counts as connected. For Site and Disconnected the medium
    // is ignored and the word is "none", while the metered flag passes through unchanged, even in
    // the last row.
    const struct {
        R reachability;
        T transport;
        bool metered;
        HostNetworkPath expected;
    } cases[] = {
        {R::Online, T::WiFi, false, {true, QStringLiteral("wifi"), false}},
        {R::Online, T::Cellular, true, {true, QStringLiteral("cellular"), true}},
        {R::Online, T::Ethernet, false, {true, QStringLiteral("wired"), false}},
        {R::Online, T::Bluetooth, false, {true, QStringLiteral("other"), false}},
        {R::Online, T::Unknown, false, {true, QStringLiteral("other"), false}},
        {R::Site, T::Ethernet, false, {false, QStringLiteral("none"), false}},
        {R::Disconnected, T::WiFi, true, {false, QStringLiteral("none"), true}},
    };
    for (const auto& c : cases) EXPECT_EQ(networkPathFrom(c.reachability, c.transport, c.metered), c.expected);
}

TEST(HostReadings, ProductNameIsTrimmedAndBlankCountsAsNone) {
    EXPECT_EQ(hostProductName(fixtureRoots()), QStringLiteral("Example Laptop 14"));
    QTemporaryDir root;
    // The folder takes the sys slot this time. A name of blanks and a newline is empty once
    // trimmed, and is reported as absent, not as an empty string.
    writeText(root.filePath(QStringLiteral("class/dmi/id/product_name")), "  \n");
    EXPECT_EQ(hostProductName(HostRoots{{}, root.path(), {}}), std::nullopt);
}

TEST(HostReadings, SystemVersionKeepsAPatchAboveZero) {
    // Text after the numbers is dropped, and so is a patch of zero: 6.1.0-18-amd64 becomes 6.1.
    // Leading zeros go as well, so 06.01.00 also gives 6.1. A major number alone is not enough for
    // a version.
    const struct {
        const char* release;
        std::optional<QString> expected;
    } cases[] = {
        {"6.1.0-18-amd64", QStringLiteral("6.1")},
        {"5.15.3-arch1-1", QStringLiteral("5.15.3")},
        {"6.8", QStringLiteral("6.8")},
        {"6.10.12", QStringLiteral("6.10.12")},
        {"06.01.00", QStringLiteral("6.1")},
        {"6", std::nullopt},
        {"linux", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(systemVersionText(QString::fromLatin1(c.release)), c.expected) << c.release;
}

TEST(HostReadings, ThisMachinesFiguresAreSane) {
    // The same instant is passed in and compared with, so the boot time must lie strictly before
    // it.
    const Instant now = Instant::now();
    EXPECT_LT(hostBootTime(now), now);
    EXPECT_GE(hostProcessorCount(), 1);
    EXPECT_TRUE(systemVersionText(hostKernelRelease()).has_value()) << qPrintable(hostKernelRelease());
    EXPECT_FALSE(hostMachine().isEmpty());
    const auto ticks = readProcessorTicks();
    // The ASSERT stops the test before an empty optional is dereferenced below; the memory and
    // volume readings are guarded likewise.
    ASSERT_TRUE(ticks.has_value());
    EXPECT_EQ(ticks->size(), 4);
    const auto memory = readHostMemory();
    ASSERT_TRUE(memory.has_value());
    EXPECT_GT(memory->totalBytes, 0);
    EXPECT_LE(memory->usedBytes, memory->totalBytes);
    const auto volume = readHostVolume(QDir::homePath());
    ASSERT_TRUE(volume.has_value());
    EXPECT_GT(volume->totalBytes, 0);
    EXPECT_EQ(readHostVolume(QStringLiteral("/nonexistent/folder")), std::nullopt);
}

}  // namespace host_readings_test
