// The thermal word from zones and their trip points.
#include "platform/hoststats/thermal_state.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace thermal_state_test {

// A threshold in thousandths of a degree, so 45000 is 45 °C, with the type word as the kernel
// writes it.
struct Trip {
    const char* type;
    int milliCelsius;
};

struct Zone {
    int milliCelsius;
    std::vector<Trip> trips;
};

// Lays out one numbered folder for each zone under class/thermal and returns the path to use as
// the sys root. The caller must keep the temporary folder alive while reading, as its destructor
// deletes the files. Without zones, not even class/thermal exists.
QString sysWithZones(const QTemporaryDir& root, const std::vector<Zone>& zones) {
    for (std::size_t index = 0; index < zones.size(); ++index) {
        const QString folder = root.filePath(QStringLiteral("class/thermal/thermal_zone%1").arg(index));
        QDir().mkpath(folder);
        const auto write = [&](const QString& name, const QByteArray& text) {
            QFile file(folder + QLatin1Char('/') + name);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            // Each file ends in a newline, as in sysfs, so the reader has to cope with one after
            // both numbers and words.
            file.write(text + '\n');
        };
        write(QStringLiteral("temp"), QByteArray::number(zones[index].milliCelsius));
        for (std::size_t trip = 0; trip < zones[index].trips.size(); ++trip) {
            write(QStringLiteral("trip_point_%1_type").arg(trip), zones[index].trips[trip].type);
            write(QStringLiteral("trip_point_%1_temp").arg(trip), QByteArray::number(zones[index].trips[trip].milliCelsius));
        }
    }
    return root.path();
}

TEST(ThermalState, TheHighestReachedTripPointNamesTheWord) {
    // Passive gives "fair", hot "serious" and critical "critical". A trip is reached at equality:
    // 45000 against 45000 is already "fair". The worst zone decides, active trips do not count,
    // and a trip at 0 is treated as not set, or else it would always be reached.
    const struct {
        std::vector<Zone> zones;
        const char* expected;
    } cases[] = {
        {{}, "nominal"},
        {{{40000, {{"passive", 45000}, {"critical", 100000}}}}, "nominal"},
        {{{45000, {{"passive", 45000}, {"critical", 100000}}}}, "fair"},
        {{{90000, {{"passive", 80000}, {"hot", 85000}, {"critical", 100000}}}}, "serious"},
        {{{50000, {{"passive", 45000}}}, {101000, {{"critical", 100000}}}}, "critical"},
        {{{90000, {{"active", 40000}}}}, "nominal"},
        {{{90000, {{"critical", 0}}}}, "nominal"},
    };
    for (const auto& c : cases) {
        QTemporaryDir root;
        EXPECT_EQ(readThermalWord(HostRoots{{}, sysWithZones(root, c.zones), {}}), QString::fromLatin1(c.expected));
    }
}

TEST(ThermalState, FixtureTreeAndThisMachine) {
    // Zone 0 is past its passive trip; zone 1's active trip does not count.
    EXPECT_EQ(readThermalWord(HostRoots{{}, QStringLiteral(HOSTSTATS_FIXTURES "/host/sys"), {}}), QStringLiteral("fair"));
    // The real machine's temperature is unknown, so only the vocabulary can be checked.
    const QStringList words{"nominal", "fair", "serious", "critical"};
    EXPECT_TRUE(words.contains(readThermalWord()));
}

}  // namespace thermal_state_test
