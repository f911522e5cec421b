// The device readings: one complete reading of this computer's state, each value from one
// host reading, the processor load against the sample stored by the previous reading.
#include "WidgetDataKit/payload_json.h"
#include "WidgetDataDevice/device_source.h"

#include "platform/foundation/continuous_clock.h"
#include "platform/foundation/json_values.h"
#include "platform/foundation/notification_bus.h"
#include "platform/foundation/numbers.h"
#include "platform/hoststats/host_system.h"
#include "platform/hoststats/network_interfaces.h"
#include "platform/hoststats/network_path.h"
#include "platform/hoststats/power_profile.h"
#include "platform/hoststats/processor_memory.h"
#include "platform/hoststats/thermal_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <algorithm>

namespace {

// The one conversion used for asOf, bootedAt and usageSince, which keeps them in the same unit and
// comparable.
double timestampOf(Instant instant) { return instant.millisecondsSince1970(); }

}  // namespace

// The stored form of a processor sample. Optional values are left out when absent instead of being
// written as null, and fromJson reads them back as optional.
QJsonObject DeviceSource::CPUReading::toJson() const {
    QJsonArray counters;
    // The JSON integer is signed 64-bit, so larger counters are capped at INT64_MAX; a plain cast
    // would turn them negative, and fromJson refuses negative counters.
    for (const quint64 tick : ticks) counters.append(QJsonValue(qint64(std::min<quint64>(tick, quint64(INT64_MAX)))));
    QJsonObject object{{QStringLiteral("ticks"), counters}};
    if (usage) object.insert(QStringLiteral("usage"), *usage);
    if (usageSince) object.insert(QStringLiteral("usageSince"), *usageSince);
    return object;
}

// Reads the counters by hand, to tell a missing list from a malformed one, and leaves the two
// optional values to PayloadJsonReader. The number of counters is not checked here: usageBetween
// refuses a sample that does not have four.
Result<DeviceSource::CPUReading> DeviceSource::CPUReading::fromJson(const QJsonValue& value) {
    const Error wrongType = Error::decoding(QStringLiteral("The value has the wrong type."), QStringLiteral("ticks"));
    if (!value.isObject()) return failure(Error::decoding(QStringLiteral("The value has the wrong type."), QString()));
    const QJsonValue counters = value.toObject().value(QStringLiteral("ticks"));
    if (counters.isUndefined())
        return failure(Error::decoding(QStringLiteral("A required value is missing."), QStringLiteral("ticks")));
    if (!counters.isArray()) return failure(wrongType);
    CPUReading reading;
    for (const QJsonValue& counter : counters.toArray()) {
        const auto tick = jsonInteger(counter);
        // One bad counter fails the entire reading, since dropping it would shift the later ones
        // into the wrong positions.
        if (!tick || *tick < 0) return failure(wrongType);
        reading.ticks.append(quint64(*tick));
    }
    PayloadJsonReader reader(value);
    reading.usage = reader.optionalInteger(QStringLiteral("usage"));
    reading.usageSince = reader.optionalReal(QStringLiteral("usageSince"));
    return reader.finish(std::move(reading));
}

// Sets just the home folder; the other places keep the defaults of their type.
DeviceReadingPlaces DeviceReadingPlaces::host() {
    DeviceReadingPlaces places;
    places.homePath = QDir::homePath();
    return places;
}

// The host places are looked up when this is called, not on each reading made with the returned
// function.
DeviceSource::Read DeviceSource::defaultRead() { return readFrom(DeviceReadingPlaces::host()); }

// Binds the places into a reader. The lambda is no coroutine itself: readDevice takes its
// arguments by value, so a suspended reading does not depend on the lambda staying alive.
DeviceSource::Read DeviceSource::readFrom(const DeviceReadingPlaces& places) {
    return [places](WidgetDataContext context, std::shared_ptr<const WidgetDataCache> cache) {
        return readDevice(std::move(context), std::move(cache), places);
    };
}

// Keyed by the exact, case-sensitive identifier. The table is built on first use and shared, so
// callers get a reference that stays valid while the program runs.
const QHash<QString, QString>& DeviceSource::modelNames() {
    static const QHash<QString, QString> names{
        {QStringLiteral("iPhone13,1"), QStringLiteral("iPhone 12 mini")},
        {QStringLiteral("iPhone13,2"), QStringLiteral("iPhone 12")},
        {QStringLiteral("iPhone13,3"), QStringLiteral("iPhone 12 Pro")},
        {QStringLiteral("iPhone13,4"), QStringLiteral("iPhone 12 Pro Max")},
        {QStringLiteral("iPhone14,4"), QStringLiteral("iPhone 13 mini")},
        {QStringLiteral("iPhone14,5"), QStringLiteral("iPhone 13")},
        {QStringLiteral("iPhone14,2"), QStringLiteral("iPhone 13 Pro")},
        {QStringLiteral("iPhone14,3"), QStringLiteral("iPhone 13 Pro Max")},
        {QStringLiteral("iPhone14,6"), QStringLiteral("iPhone SE (3rd generation)")},
        {QStringLiteral("iPhone14,7"), QStringLiteral("iPhone 14")},
        {QStringLiteral("iPhone14,8"), QStringLiteral("iPhone 14 Plus")},
        {QStringLiteral("iPhone15,2"), QStringLiteral("iPhone 14 Pro")},
        {QStringLiteral("iPhone15,3"), QStringLiteral("iPhone 14 Pro Max")},
        {QStringLiteral("iPhone15,4"), QStringLiteral("iPhone 15")},
        {QStringLiteral("iPhone15,5"), QStringLiteral("iPhone 15 Plus")},
        {QStringLiteral("iPhone16,1"), QStringLiteral("iPhone 15 Pro")},
        {QStringLiteral("iPhone16,2"), QStringLiteral("iPhone 15 Pro Max")},
        {QStringLiteral("iPhone17,3"), QStringLiteral("iPhone 16")},
        {QStringLiteral("iPhone17,4"), QStringLiteral("iPhone 16 Plus")},
        {QStringLiteral("iPhone17,1"), QStringLiteral("iPhone 16 Pro")},
        {QStringLiteral("iPhone17,2"), QStringLiteral("iPhone 16 Pro Max")},
        {QStringLiteral("iPhone17,5"), QStringLiteral("iPhone 16e")},
        {QStringLiteral("iPhone18,3"), QStringLiteral("iPhone 17")},
        {QStringLiteral("iPhone18,1"), QStringLiteral("iPhone 17 Pro")},
        {QStringLiteral("iPhone18,2"), QStringLiteral("iPhone 17 Pro Max")},
        {QStringLiteral("iPhone18,4"), QStringLiteral("iPhone Air")},
    };
    return names;
}

// Tries three sources in order: the environment variable, the product name, then the machine type.
// The variable wins as soon as it is set, even to an empty value.
QString DeviceSource::readModelIdentifier(const HostRoots& roots) {
    if (qEnvironmentVariableIsSet("SIMULATOR_MODEL_IDENTIFIER"))
        return qEnvironmentVariable("SIMULATOR_MODEL_IDENTIFIER");
    if (auto product = hostProductName(roots)) return *product;
    return hostMachine();
}

// Takes both texts as arguments and reads nothing from the host, so the result depends on the
// input alone.
DeviceInfo DeviceSource::deviceInfo(const QString& identifier, const QString& kernelRelease) {
    DeviceInfo info;
    // Kind "other": an identifier without a name is its own model name.
    info.model = modelNames().value(identifier, identifier);
    info.identifier = identifier;
    info.kind = QStringLiteral("other");
    info.system = QStringLiteral("Linux");
    info.systemVersion = systemVersionText(kernelRelease).value_or(kernelRelease);
    return info;
}

// Takes the roots by value because they are used after the first suspension, when a referenced
// argument could be gone.
QCoro::Task<std::optional<DeviceNetwork>> DeviceSource::network(std::chrono::milliseconds timeout, HostRoots roots) {
    const std::optional<HostNetworkPath> path = co_await readNetworkPath(timeout);
    if (!path) co_return std::nullopt;
    // Read after the wait, so the routing facts are close in time to the path they are combined
    // with.
    const HostRouting routing = readHostRouting(roots);
    // Low Data Mode has no counterpart here.
    DeviceNetwork network(path->connected, path->type, false, path->expensive);
    network.supportsIPv4 = routing.ipv4;
    network.supportsIPv6 = routing.ipv6;
    network.supportsDNS = routing.dns;
    co_return network;
}

// Keeps failure apart from emptiness: none when the entries cannot be read, an empty list when no
// interface remains after gathering.
std::optional<QList<DeviceNetworkInterface>> DeviceSource::readInterfaces(const HostRoots& roots) {
    const auto entries = readInterfaceEntries();
    if (!entries) return std::nullopt;
    QList<DeviceNetworkInterface> interfaces;
    // The braces fill DeviceNetworkInterface by position, so this order has to follow its member
    // order.
    for (const HostInterface& host : gatherInterfaces(*entries, roots))
        interfaces.append({host.name, host.type, host.addresses, host.receivedBytes, host.sentBytes});
    return interfaces;
}

std::optional<DeviceStorage> DeviceSource::readStorage(const QString& homePath) {
    const auto volume = readHostVolume(homePath);
    if (!volume) return std::nullopt;
    // Can still be none here: fromBytes refuses a total of 0 or less.
    return DeviceStorage::fromBytes(volume->totalBytes, volume->availableBytes);
}

std::optional<DeviceMemory> DeviceSource::readMemory(const HostRoots& roots) {
    const auto memory = readHostMemory(roots);
    if (!memory) return std::nullopt;
    constexpr double gibibyte = 1024.0 * 1024.0 * 1024.0;
    DeviceMemory record;
    record.usedPercent = qint64(roundHalfAway(double(memory->usedBytes) / double(memory->totalBytes) * 100.0));
    // Rounds tenths of 1024^3 bytes: 16384000000 bytes are 15.2588 units, 152.588 tenths, rounded
    // to 153, so 15.3.
    record.totalGB = roundHalfAway(double(memory->totalBytes) / gibibyte * 10.0) / 10.0;
    record.usedGB = roundHalfAway(double(memory->usedBytes) / gibibyte * 10.0) / 10.0;
    return record;
}

// Finds the load in one of three ways: reuse the stored figure if it is younger than window, else
// measure from the stored sample to now, else take two fresh samples a short gap apart. The core
// count is returned in each case.
QCoro::Task<DeviceCPU> DeviceSource::readCPU(WidgetDataContext context, std::shared_ptr<const WidgetDataCache> cache,
                                             double window, qint64 cores, TickSampler ticks) {
    DeviceCPU cpu;
    cpu.cores = cores;
    // Taken before the cache is consulted, so without a current sample the load is absent even if
    // a stored figure exists.
    const std::optional<QList<quint64>> sample = ticks();
    if (!sample) co_return cpu;

    if (cache) {
        if (const auto stored = cache->entry<CPUReading>(cpuCacheKey)) {
            const double age = stored->age(context.now);
            // A reading dated after now cannot be the earlier sample: its window would start
            // after asOf. It falls through to a fresh sample, which replaces it.
            if (age >= 0 && age < window) {
                // The entry is not written again: a new date would renew its age, and frequent
                // refreshes could keep an old figure alive.
                cpu.usage = stored->value.usage;
                cpu.usageSince = stored->value.usageSince;
                co_return cpu;
            }
            // None if a counter went down, for example after a restart; the code then goes on to
            // fresh samples.
            const std::optional<qint64> usage = DeviceCPU::usageBetween(stored->value.ticks, *sample);
            if (age >= 0 && age < cpuOldestEarlierSample && usage) {
                const double since = timestampOf(stored->storedAt);
                // The current sample becomes the earlier one of the next reading. The figure and
                // its start are stored too, for readings that come within the reuse window.
                cache->setEntry(std::optional(CacheEntry<CPUReading>{context.now, std::nullopt, {*sample, usage, since}}),
                                cpuCacheKey);
                cpu.usage = usage;
                cpu.usageSince = since;
                co_return cpu;
            }
        }
    }

    // A cancelled wait goes on at once.
    co_await ContinuousClock::sleep(freshSampleGap);
    const std::optional<QList<quint64>> second = ticks();
    // If the wait was cut short, both samples may be equal. No tick has then passed, and the load
    // stays absent instead of reading 0.
    const std::optional<qint64> usage = second ? DeviceCPU::usageBetween(*sample, *second) : std::nullopt;
    const double readAt = timestampOf(context.now);
    // Keeps the first sample, the one taken nearest to context.now, which dates the entry. It is
    // stored even without a load, so the next reading has something to measure from.
    if (cache)
        cache->setEntry(std::optional(CacheEntry<CPUReading>{context.now, std::nullopt, {*sample, usage, readAt}}),
                        cpuCacheKey);
    cpu.usage = usage;
    if (usage) cpu.usageSince = readAt;
    co_return cpu;
}

namespace {

// Guards both the set of watched buses and the last thermal word, as readings may run on different
// threads.
QMutex deviceNoticesLock;

}  // namespace

// Called on each reading but starts one watcher per bus name. Without an application or a
// connection it returns before marking the bus, so a later reading can try again.
void DeviceSource::watchPowerProfile(const QDBusConnection& bus) {
    static QSet<QString> watched;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || !bus.isConnected()) return;
    {
        // Checking and inserting under one lock keeps two simultaneous readings from both creating
        // a watcher.
        QMutexLocker locker(&deviceNoticesLock);
        if (watched.contains(bus.name())) return;
        watched.insert(bus.name());
    }
    // The watcher becomes a child of the application, and a QObject must be created in its
    // parent's thread. A reading on another thread therefore queues the work; on the same thread
    // it runs at once.
    QMetaObject::invokeMethod(application, [bus, application] {
        auto* watcher = new PowerProfileWatcher(bus, application);
        QObject::connect(watcher, &PowerProfileWatcher::activeProfileChanged, watcher,
                         [] { NotificationBus::instance().post(powerNotification); });
    }, QThread::currentThread() == application->thread() ? Qt::DirectConnection : Qt::QueuedConnection);
}

// Posts only on a change between two readings. The sequence nominal, nominal, fair posts once, at
// fair; the first word is merely remembered.
void DeviceSource::noteThermalWord(const QString& word) {
    static std::optional<QString> lastSeen;
    bool changed = false;
    {
        QMutexLocker locker(&deviceNoticesLock);
        changed = lastSeen && *lastSeen != word;
        lastSeen = word;
    }
    // Posted after the lock is released, so a receiver that starts a reading at once does not
    // block on the same mutex.
    if (changed) NotificationBus::instance().post(thermalNotification);
}

// Starts the network read, gathers the quick values, then waits for the network and finally for
// the processor load, which may sleep between samples. A failed network, storage or memory reading
// leaves its member empty and the others go on.
QCoro::Task<DeviceData> DeviceSource::readDevice(WidgetDataContext context, std::shared_ptr<const WidgetDataCache> cache,
                                                 DeviceReadingPlaces places) {
    // The network read runs beside the readings that follow; tasks start at once.
    QCoro::Task<std::optional<DeviceNetwork>> networkRead = network(networkTimeout, places.roots);

    watchPowerProfile(places.bus);
    DeviceData data;
    data.asOf = timestampOf(context.now);
    // Computed before the first co_await, while context.now is still close to the present; waiting
    // first would widen the gap between the two.
    const Instant bootTime = hostBootTime(context.now);
    const QString identifier = readModelIdentifier(places.roots);
    data.lowPowerMode = co_await readPowerSaver(places.bus);
    data.thermalState = readThermalWord(places.roots);
    noteThermalWord(data.thermalState);

    data.network = co_await std::move(networkRead);
    // The interfaces live inside the network record, so without a path they are not read at all.
    if (data.network) data.network->interfaces = readInterfaces(places.roots);

    data.storage = readStorage(places.homePath);
    data.memory = readMemory(places.roots);
    // A sampler given in the places replaces the host one. The default captures a copy of the
    // roots and so does not refer to this frame.
    TickSampler ticks = places.ticks ? places.ticks : [roots = places.roots] { return readProcessorTicks(roots); };
    data.cpu = co_await readCPU(context, cache, cpuReuseWindow, hostProcessorCount(), std::move(ticks));

    data.device = deviceInfo(identifier, hostKernelRelease());
    data.bootedAt = timestampOf(bootTime);
    data.timeZone = QString::fromUtf8(context.calendar.timeZone().id());
    co_return data;
}
