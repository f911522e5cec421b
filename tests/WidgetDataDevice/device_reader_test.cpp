// The device readings: the stored processor sample, memory, the device record, whole readings
// through fixture roots and a private bus, the change notices, and this machine's reading.
#include "WidgetDataDevice/device_source.h"

#include "WidgetDataKit/memory_cache.h"
#include "WidgetDataKit/schema.h"
#include "platform/foundation/notification_bus.h"
#include "tests/support/event_wait.h"
#include "tests/support/run_task.h"
#include "tests/support/session_bus.h"

#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Plays the power profile service on the private bus. Callers find the property through the
// interface name and the property declaration, so those two strings must match what the reading
// asks for. `Q_OBJECT` in a source file also needs the `.moc` include below, placed after this
// class.
class DevicePowerProfiles : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.hadess.PowerProfiles")
    Q_PROPERTY(QString ActiveProfile READ activeProfile)
public:
    // Tests change this in place. Assigning it sends no change signal, so a test that wants one
    // has to send it by hand.
    QString profile = QStringLiteral("power-saver");
    QString activeProfile() const { return profile; }
};

#include "device_reader_test.moc"

namespace device_reader_test {

using CPUReading = DeviceSource::CPUReading;
using Ticks = QList<quint64>;

// A fixed instant makes the expected times exact; the reading takes its time from the context and
// not from the clock.
const Instant now = Instant::fromSecondsSince1970(1'700'000'000);

WidgetDataContext contextAt(Instant instant) {
    return WidgetDataContext(instant, WidgetCalendar(QCalendar(), QTimeZone("Asia/Tbilisi"), 2), QStringLiteral("en-US"));
}

// The three directories replace `/proc`, `/sys` and `/etc`, in that order. The base path is a
// macro that has to be a string literal, since it is joined to "/host" at compile time.
HostRoots fixtureRoots() {
    const QString base = QStringLiteral(HOSTSTATS_FIXTURES "/host");
    return HostRoots{base + QStringLiteral("/proc"), base + QStringLiteral("/sys"), base + QStringLiteral("/etc")};
}

// Hands out the given samples in turn, then none.
DeviceSource::TickSampler scripted(QList<std::optional<Ticks>> samples) {
    // The queue sits behind a shared pointer so that copies of the returned function draw from the
    // same samples. Captured by value, each copy would start again at the first one.
    auto remaining = std::make_shared<QList<std::optional<Ticks>>>(std::move(samples));
    return [remaining]() -> std::optional<Ticks> {
        if (remaining->isEmpty()) return std::nullopt;
        return remaining->takeFirst();
    };
}

// A stored sample of 10 s is still fresh enough to return as it is. At 5 min the load is measured
// from it: 50 busy ticks of 100 give 50, covering the time since the entry was written. When it is
// too old, dated ahead or has higher counters, two new samples are compared: 1 busy tick of 8 is
// 12.5 %, which gives 13. The first of the two, `current`, is what gets stored.
TEST(DeviceReader, ProcessorLoadAgainstTheStoredSample) {
    const Ticks stored{100, 50, 850, 0};
    const Ticks current{130, 70, 900, 0};
    const Ticks later{131, 70, 907, 0};  // 1 busy tick in 8 after `current`
    const double nowMs = now.millisecondsSince1970();
    const struct {
        const char* name;
        // Subtracted from `now`, so the negative value in the table puts the entry a minute into
        // the future.
        std::optional<double> storedAgo;  // seconds before now; none: nothing stored
        Ticks storedTicks;
        bool withCache;
        QList<std::optional<Ticks>> samples;
        DeviceCPU expected;
        // In the case with a missing second sample the entry keeps the read time although the
        // result has no `usageSince`. The stored ticks can then serve as the start of a later
        // measurement.
        std::optional<CacheEntry<CPUReading>> entryAfter;  // none: the stored entry is untouched
    } cases[] = {
        {"10 s: reused unchanged", 10, stored, true, {current},
         DeviceCPU{8, 40, nowMs - 600'000}, std::nullopt},
        {"5 min: load since the stored sample", 300, stored, true, {current},
         DeviceCPU{8, 50, nowMs - 300'000},
         CacheEntry<CPUReading>{now, std::nullopt, {current, 50, nowMs - 300'000}}},
        {"7 h: fresh sample", 7 * 3600, stored, true, {current, later},
         DeviceCPU{8, 13, nowMs}, CacheEntry<CPUReading>{now, std::nullopt, {current, 13, nowMs}}},
        {"future-dated: fresh sample replaces it", -60, stored, true, {current, later},
         DeviceCPU{8, 13, nowMs}, CacheEntry<CPUReading>{now, std::nullopt, {current, 13, nowMs}}},
        {"counter went down: fresh sample", 300, Ticks{100, 50, 9000, 0}, true, {current, later},
         DeviceCPU{8, 13, nowMs}, CacheEntry<CPUReading>{now, std::nullopt, {current, 13, nowMs}}},
        {"nothing stored: fresh sample", std::nullopt, {}, true, {current, later},
         DeviceCPU{8, 13, nowMs}, CacheEntry<CPUReading>{now, std::nullopt, {current, 13, nowMs}}},
        {"second sample missing: no load, the read time kept", std::nullopt, {}, true, {current},
         DeviceCPU{8, std::nullopt, std::nullopt}, CacheEntry<CPUReading>{now, std::nullopt, {current, std::nullopt, nowMs}}},
        {"no ticks: cores only", 300, stored, true, {},
         DeviceCPU{8, std::nullopt, std::nullopt}, std::nullopt},
        {"no cache: fresh sample", std::nullopt, {}, false, {current, later},
         DeviceCPU{8, 13, nowMs}, std::nullopt},
    };
    for (const auto& c : cases) {
        // A new cache for each case keeps an entry written by one case from becoming the stored
        // sample of the next.
        auto cache = std::make_shared<MemoryCache>();
        // The stored load of 40 and its start 600 s back match nothing that the samples can yield,
        // 50 or 13. A result holding them can therefore only have been reused.
        if (c.storedAgo)
            cache->setEntry(std::optional(CacheEntry<CPUReading>{now.addingSeconds(-*c.storedAgo), std::nullopt,
                                                                {c.storedTicks, 40, nowMs - 600'000}}),
                            DeviceSource::cpuCacheKey);
        // Taken before the reading, so that the cases without a new entry can show that the stored
        // data did not change, or that nothing was written to an empty cache.
        const auto before = cache->data(DeviceSource::cpuCacheKey);
        // The core count and the sampler are passed in, so the result does not depend on the
        // machine running the test. Without a cache in the case, the reading gets a null pointer
        // and has to cope with it.
        const DeviceCPU cpu = runTask(DeviceSource::readCPU(contextAt(now), c.withCache ? cache : nullptr,
                                                            DeviceSource::cpuReuseWindow, 8, scripted(c.samples)));
        EXPECT_EQ(cpu, c.expected) << c.name;
        if (c.entryAfter) {
            EXPECT_EQ(cache->entry<CPUReading>(DeviceSource::cpuCacheKey), c.entryAfter) << c.name;
        } else {
            EXPECT_EQ(cache->data(DeviceSource::cpuCacheKey), before) << c.name;
        }
    }
}

// Only the ticks are required, and they must be whole numbers that are not negative. A null or
// absent load is accepted, a load given as text is not, and unknown members are ignored.
TEST(DeviceReader, StoredReadingsThatDoNotReadCountAsNone) {
    const struct {
        const char* json;
        bool reads;
    } cases[] = {
        {R"({"ticks": [1, 2, 3, 4], "usage": null})", true},
        {R"({"ticks": [1, 2, 3, 4], "usageSince": 5, "other": true})", true},
        {R"({"usage": 5})", false},
        {R"({"ticks": [1, -2, 3, 4]})", false},
        {R"({"ticks": [1, 2.5, 3, 4]})", false},
        {R"({"ticks": [1, 2, 3, 4], "usage": "5"})", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPUReading::fromJson(QJsonDocument::fromJson(c.json).object()).has_value(), c.reads) << c.json;
}

TEST(DeviceReader, MemoryInGibibytesWithOneDecimal) {
    QTemporaryDir root;
    QFile file(root.filePath(QStringLiteral("meminfo")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 16 GiB installed, 5.25 GiB in use.
    file.write("MemTotal: 16777216 kB\nMemAvailable: 11272192 kB\n");
    // Closing writes out the buffered text; a reading before that could find an empty file.
    file.close();
    EXPECT_EQ(DeviceSource::readMemory(HostRoots{root.path(), {}, {}}), (DeviceMemory{16.0, 5.3, 33}));
    EXPECT_EQ(DeviceSource::readMemory(fixtureRoots()), (DeviceMemory{15.6, 11.7, 75}));
    // A missing `meminfo` gives no record at all, so it cannot be mistaken for a machine with 0
    // GiB.
    EXPECT_EQ(DeviceSource::readMemory(HostRoots{QStringLiteral("/nonexistent"), {}, {}}), std::nullopt);
}

// A known identifier gets its product name, while an unknown one is repeated as the model. The
// release is cut at the dash and loses a closing `.0`, so `6.1.0-18-amd64` becomes `6.1` but
// `5.15.3-arch1` keeps all three numbers. Text without a version passes unchanged. The kind stays
// "other" even for a phone's identifier.
TEST(DeviceReader, DeviceRecordOfThisKindOfComputer) {
    const struct {
        const char* identifier;
        const char* release;
        DeviceInfo expected;
    } cases[] = {
        {"Example Laptop 14", "6.1.0-18-amd64",
         {"Example Laptop 14", "Example Laptop 14", "other", "Linux", "6.1"}},
        {"iPhone17,1", "5.15.3-arch1", {"iPhone 16 Pro", "iPhone17,1", "other", "Linux", "5.15.3"}},
        {"x86_64", "weird", {"x86_64", "x86_64", "other", "Linux", "weird"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceSource::deviceInfo(QString::fromLatin1(c.identifier), QString::fromLatin1(c.release)), c.expected);
    EXPECT_EQ(DeviceSource::modelNames().size(), 26);

    // This variable wins over the files, so a value inherited from the environment would spoil the
    // two readings below. It is removed again at the end because the environment is shared by the
    // tests of the process.
    qunsetenv("SIMULATOR_MODEL_IDENTIFIER");
    EXPECT_EQ(DeviceSource::readModelIdentifier(fixtureRoots()), QStringLiteral("Example Laptop 14"));
    // With no file to read there still has to be some identifier, because the record has no way to
    // leave it out.
    EXPECT_FALSE(DeviceSource::readModelIdentifier(HostRoots{{}, QStringLiteral("/nonexistent"), {}}).isEmpty());
    qputenv("SIMULATOR_MODEL_IDENTIFIER", "iPhone17,1");
    EXPECT_EQ(DeviceSource::readModelIdentifier(fixtureRoots()), QStringLiteral("iPhone17,1"));
    qunsetenv("SIMULATOR_MODEL_IDENTIFIER");
}

// Uses two connections to one private bus: `service` owns the power profile name and `client` is
// the one handed to the readings. Property reads and signals thus really cross the bus.
class DeviceReaderBus : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.isRunning());
        service = bus.connect(QStringLiteral("service"));
        // The power watcher is started once per connection name.
        static int connections = 0;
        // The static counter lives on from test to test, so the next fixture gets a new connection
        // name and with it a watcher of its own.
        client = bus.connect(QStringLiteral("device-client-%1").arg(++connections));
        ASSERT_TRUE(service.registerObject(QStringLiteral("/net/hadess/PowerProfiles"), &profiles,
                                           QDBusConnection::ExportAllProperties));
        // The name is claimed after the object is registered, so a client that sees the name can
        // already read the property.
        ASSERT_TRUE(service.registerService(QStringLiteral("net.hadess.PowerProfiles")));
    }

    // Varies nothing but the roots. The home directory is the real one, so storage figures come
    // from the machine and are not compared with fixed numbers.
    DeviceReadingPlaces places(const HostRoots& roots) const {
        DeviceReadingPlaces result;
        result.roots = roots;
        result.homePath = QDir::homePath();
        result.bus = client;
        return result;
    }

    // Declared first so that it is destroyed last, after the connections and the exported object.
    // `QDBusConnection` has no default constructor; the empty name gives a disconnected one until
    // `SetUp` assigns it.
    PrivateSessionBus bus;
    QDBusConnection service{QString()};
    QDBusConnection client{QString()};
    DevicePowerProfiles profiles;
};

// Gathers what the fixture files, the bus and the context each contribute to one record. The low
// power mode comes from the `power-saver` profile, the thermal word from the fixture's `sys` tree,
// and the time and time zone from the context.
TEST_F(DeviceReaderBus, AWholeReadingThroughFixtureRoots) {
    qunsetenv("SIMULATOR_MODEL_IDENTIFIER");
    auto cache = std::make_shared<MemoryCache>();
    const DeviceData data = runTask(DeviceSource::readDevice(contextAt(now), cache, places(fixtureRoots())));
    EXPECT_EQ(data.asOf, 1'700'000'000'000.0);
    EXPECT_TRUE(data.lowPowerMode);
    EXPECT_EQ(data.thermalState, QStringLiteral("fair"));
    EXPECT_EQ(data.memory, (DeviceMemory{15.6, 11.7, 75}));
    EXPECT_EQ(data.device.identifier, QStringLiteral("Example Laptop 14"));
    EXPECT_EQ(data.device.kind, QStringLiteral("other"));
    EXPECT_EQ(data.device.system, QStringLiteral("Linux"));
    EXPECT_EQ(data.timeZone, QStringLiteral("Asia/Tbilisi"));
    EXPECT_LT(data.bootedAt, data.asOf);
    EXPECT_FALSE(data.battery || data.brightness || data.screen || data.audio);
    // The fixture's counters stand still: no load, but the sample is stored.
    EXPECT_EQ(data.cpu.usage, std::nullopt);
    EXPECT_TRUE(cache->entry<CPUReading>(DeviceSource::cpuCacheKey).has_value());
    EXPECT_EQ(DeviceData::schema().validate(data), QStringList());

    // The next reading has to ask the bus again; a profile remembered from the first one would
    // still report low power mode.
    profiles.profile = QStringLiteral("balanced");
    EXPECT_FALSE(runTask(DeviceSource::readDevice(contextAt(now), nullptr, places(fixtureRoots()))).lowPowerMode);
}

// The thermal notice is posted by a reading that finds another word than the one before it, while
// the power notice is posted when the service signals a change.
TEST_F(DeviceReaderBus, NoticesFollowThePowerProfileAndTheThermalWord) {
    QSignalSpy posted(&NotificationBus::instance(), &NotificationBus::posted);
    const auto count = [&](const QString& name) {
        int found = 0;
        for (const QList<QVariant>& arguments : posted) found += arguments.at(0).toString() == name;
        return found;
    };
    QTemporaryDir coolSys;
    // Sets the remembered thermal word to that of the fixture. Whether this first reading posts
    // depends on what ran earlier in the process, so the spy is cleared before counting starts.
    runTask(DeviceSource::readDevice(contextAt(now), nullptr, places(fixtureRoots())));
    posted.clear();
    runTask(DeviceSource::readDevice(contextAt(now), nullptr, places(fixtureRoots())));
    EXPECT_EQ(count(DeviceSource::thermalNotification), 0);
    HostRoots cool = fixtureRoots();
    // An empty `sys` directory offers no thermal data, which yields another word than the
    // fixture's and so exactly one notice.
    cool.sys = coolSys.path();
    runTask(DeviceSource::readDevice(contextAt(now), nullptr, places(cool)));
    EXPECT_EQ(count(DeviceSource::thermalNotification), 1);

    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/net/hadess/PowerProfiles"),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The standard signal carries three arguments: the interface, the changed values and the names
    // of invalidated properties. The last is empty here but must be present for the signature to
    // match.
    signal << QStringLiteral("net.hadess.PowerProfiles")
           << QVariantMap{{QStringLiteral("ActiveProfile"), QStringLiteral("balanced")}} << QStringList();
    ASSERT_TRUE(service.send(signal));
    // The signal arrives through the event loop, so the test has to keep processing events until
    // the notice is posted or the time runs out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return count(DeviceSource::powerNotification) == 1; }, kEventWaitMs));
}

// Runs against the real machine, so it checks the shape and lower bounds and no exact figures. The
// context uses the current time to match the real boot time and counters.
TEST(DeviceReader, ThisMachinesReadingFitsTheSchema) {
    qunsetenv("SIMULATOR_MODEL_IDENTIFIER");
    const WidgetDataContext context = contextAt(Instant::now());
    const DeviceData data = runTask(DeviceSource::readDevice(context, nullptr, DeviceReadingPlaces::host()));
    EXPECT_EQ(DeviceData::schema().validate(data), QStringList());
    EXPECT_EQ(data.device.kind, QStringLiteral("other"));
    EXPECT_EQ(data.device.system, QStringLiteral("Linux"));
    EXPECT_FALSE(data.battery || data.brightness || data.screen || data.audio);
    EXPECT_TRUE(data.storage.has_value());
    EXPECT_TRUE(data.memory.has_value());
    EXPECT_GE(data.cpu.cores, 1);
    // Without a cache the load, when there is one, covers the fresh 0.25 s from asOf.
    if (data.cpu.usage) {
        EXPECT_EQ(data.cpu.usageSince, data.asOf);
    }
}

}  // namespace device_reader_test
