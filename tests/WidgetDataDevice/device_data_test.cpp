// The device records: JSON form, strict reading, equality, storage and processor rules.
#include "WidgetDataDevice/device_data.h"

#include <QJsonDocument>
#include <cmath>
#include <gtest/gtest.h>

namespace device_data_test {

// `QJsonObject::keys()` returns the names sorted, so the expected lists must be in alphabetical
// order, whatever order the record wrote its members in.
QStringList keysOf(const QJsonObject& object) { return object.keys(); }

// Fills the members that the record writes in any case and leaves the optional ones unset, so a
// test adds just what it is about. The braces for `device` are positional: the model comes first
// and the identifier second, so swapping two strings would still compile.
DeviceData minimalData() {
    DeviceData data;
    data.asOf = 1700000000000;
    data.thermalState = QStringLiteral("nominal");
    data.cpu.cores = 8;
    data.device = {QStringLiteral("x86_64"), QStringLiteral("x86_64"), QStringLiteral("other"), QStringLiteral("Linux"),
                   QStringLiteral("6.1")};
    data.bootedAt = 1699990000000;
    data.timeZone = QStringLiteral("Asia/Tbilisi");
    return data;
}

// Malformed text gives a null document and therefore an empty object here. A typo in a case would
// then look like a missing member and not like a parse error.
QJsonValue parsed(const char* json) { return QJsonDocument::fromJson(json).object(); }

// The `cpu` object shrinks to `cores` because the load and its start time are unset. A writer that
// put null for an unset member would add its key and break these lists.
TEST(DeviceData, AbsentMembersAreLeftOutNeverNull) {
    const QJsonObject json = minimalData().toJson();
    QStringList keys{"asOf", "bootedAt", "cpu", "device", "lowPowerMode", "thermalState", "timeZone"};
    EXPECT_EQ(keysOf(json), keys);
    EXPECT_EQ(keysOf(json.value(QStringLiteral("cpu")).toObject()), QStringList{"cores"});
    EXPECT_EQ(keysOf(DeviceNetwork(true, QStringLiteral("wired"), false, true).toJson()),
              (QStringList{"connected", "expensive", "lowDataMode", "type"}));
    // The model sits under device.device.
    EXPECT_EQ(json.value(QStringLiteral("device")).toObject().value(QStringLiteral("model")).toString(),
              QStringLiteral("x86_64"));
}

// Fills the optional parts too, so that a member dropped by the writer or the reader shows up as
// an inequality. The empty port list and the unset last interface value are deliberate parts of
// the input: both have to come back as they were.
TEST(DeviceData, ReadsBackWhatItWrites) {
    DeviceData data = minimalData();
    data.battery = DeviceBattery{82, QStringLiteral("unplugged")};
    data.brightness = 64;
    DeviceNetwork network(true, QStringLiteral("wifi"), false, false);
    network.supportsDNS = true;
    network.interfaces = QList<DeviceNetworkInterface>{{QStringLiteral("wlan0"), QStringLiteral("wifi"),
                                                        {QStringLiteral("10.0.0.2")}, 1.0, std::nullopt}};
    data.network = network;
    data.audio = DeviceAudio{50, {{QStringLiteral("Speaker"), QStringLiteral("Speaker"), 2, false}}, {}, 48000, 2, 0,
                             false, false, true};
    data.storage = DeviceStorage::fromBytes(500'000'000'000, 150'000'000'000);
    data.memory = DeviceMemory{16.0, 5.3, 33};
    data.cpu = DeviceCPU{8, 12, 1699999999000};
    data.screen = DeviceScreen{402, 874, 3};
    const auto read = DeviceData::fromJson(data.toJson());
    // Stops the test on a failed read, because dereferencing `read` below needs a value. The key
    // path printed with the failure says which member was refused.
    ASSERT_TRUE(read.has_value()) << qPrintable(read.error().keyPath);
    EXPECT_EQ(*read, data);
}

// A missing member, a fraction for an integer and a number given as text are each refused with the
// name of the member. Nothing is converted: 82.5 is not rounded and "82" is not parsed. Unknown
// members are ignored.
TEST(DeviceData, StrictReadingFailsTheWholeRecord) {
    const struct {
        const char* json;
        bool reads;
        const char* keyPath;
    } batteries[] = {
        {R"({"level": 82, "state": "full"})", true, ""},
        {R"({"level": 82})", false, "state"},
        {R"({"level": 82.5, "state": "full"})", false, "level"},
        {R"({"level": "82", "state": "full"})", false, "level"},
        {R"({"level": 82, "state": "full", "extra": 1})", true, ""},
    };
    for (const auto& c : batteries) {
        const auto read = DeviceBattery::fromJson(parsed(c.json));
        EXPECT_EQ(read.has_value(), c.reads) << c.json;
        if (!read) {
            EXPECT_EQ(read.error().keyPath, QString::fromLatin1(c.keyPath)) << c.json;
        }
    }
    // A null for an optional member reads like an absent one, so `usage` ends up unset and the
    // record is still accepted.
    const auto cpu = DeviceCPU::fromJson(parsed(R"({"cores": 4, "usage": null})"));
    ASSERT_TRUE(cpu.has_value());
    EXPECT_EQ(*cpu, (DeviceCPU{4, std::nullopt, std::nullopt}));

    QJsonObject json = minimalData().toJson();
    // The battery as a whole is optional, but once present it must be complete. The error of the
    // inner record comes out with the outer member's name in front, giving `battery.state`.
    json.insert(QStringLiteral("battery"), QJsonObject{{QStringLiteral("level"), 3}});
    const auto data = DeviceData::fromJson(json);
    ASSERT_FALSE(data.has_value());
    EXPECT_EQ(data.error().keyPath, QStringLiteral("battery.state"));
    json = minimalData().toJson();
    json.insert(QStringLiteral("network"),
                QJsonObject{{QStringLiteral("connected"), true},
                            {QStringLiteral("type"), QStringLiteral("wifi")},
                            {QStringLiteral("lowDataMode"), false},
                            {QStringLiteral("expensive"), false},
                            {QStringLiteral("interfaces"), QJsonArray{QJsonObject{{QStringLiteral("name"), 1}}}}});
    // List positions become part of the path, counted from 0: the first interface has a number for
    // its name, hence `interfaces.0.name`.
    EXPECT_EQ(DeviceData::fromJson(json).error().keyPath, QStringLiteral("network.interfaces.0.name"));
}

TEST(DeviceData, EqualityComparesEveryField) {
    DeviceData other = minimalData();
    other.asOf += 1;
    EXPECT_NE(other, minimalData());
    DeviceNetworkInterface a{QStringLiteral("x"), QStringLiteral("other"), {}, std::nan(""), std::nullopt};
    EXPECT_NE(a, a);  // a value that is not a number equals nothing
    // An unset load differs from a set one, so a load that appears or goes away counts as a
    // change.
    DeviceCPU withUsage{4, 10, std::nullopt};
    EXPECT_NE(withUsage, (DeviceCPU{4, std::nullopt, std::nullopt}));
}

// Sizes are in units of 10^9 bytes with one decimal, and the used percentage comes from the raw
// bytes. For 8 and 1 both sizes round to 0.0, yet 7 of 8 is 87.5 %, which gives 88. A negative
// available size is raised to 0, so 100 and -20 give 100 % and not 120 %. A total of zero or less
// gives no record, as there is nothing to divide by.
TEST(DeviceStorage, FromBytesRoundsHalvesAwayFromZero) {
    const struct {
        qint64 total;
        qint64 available;
        std::optional<DeviceStorage> expected;
    } cases[] = {
        {0, 0, std::nullopt},
        {-1, 0, std::nullopt},
        {500'000'000'000, 150'000'000'000, DeviceStorage{500.0, 150.0, 70}},
        {1'250'000'000, 1'250'000'000, DeviceStorage{1.3, 1.3, 0}},
        {1'249'999'999, 0, DeviceStorage{1.2, 0.0, 100}},
        {8, 1, DeviceStorage{0.0, 0.0, 88}},
        {100, -20, DeviceStorage{0.0, 0.0, 100}},
        {100, 150, DeviceStorage{0.0, 0.0, -50}},  // available is not lowered to the total
    };
    for (const auto& c : cases) EXPECT_EQ(DeviceStorage::fromBytes(c.total, c.available), c.expected) << c.total;
}

// The load is the busy share of the ticks passed between the samples, where the third counter is
// idle time and the others count as busy. In the first case the counters grow by 30, 20, 50 and 0:
// 50 busy of 100 gives 50. Samples without four counters give no load.
TEST(DeviceCPU, UsageBetweenTwoSamples) {
    const struct {
        QList<quint64> earlier;
        QList<quint64> later;
        std::optional<qint64> expected;
    } cases[] = {
        {{100, 50, 850, 0}, {130, 70, 900, 0}, 50},
        {{0, 0, 0, 0}, {1, 0, 7, 0}, 13},  // 12.5 rounds away from zero
        {{0, 0, 0, 0}, {0, 0, 10, 0}, 0},
        {{0, 0, 0, 0}, {3, 0, 0, 1}, 100},
        {{100, 50, 850}, {130, 70, 900}, std::nullopt},
        {{100, 50, 850, 0}, {130, 70, 800, 0}, std::nullopt},  // idle went down
        {{100, 50, 850, 0}, {100, 50, 850, 0}, std::nullopt},  // no tick passed
        {{0, 0, 0, 0}, {~0ULL, ~0ULL, 0, 0}, std::nullopt},    // the sum does not fit
    };
    for (const auto& c : cases) EXPECT_EQ(DeviceCPU::usageBetween(c.earlier, c.later), c.expected);
}

}  // namespace device_data_test
