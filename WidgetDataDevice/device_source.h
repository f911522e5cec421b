// The data source behind the device entry of the page data: this computer's state read once
// per load, with the processor load measured between loads through the data cache.
#pragma once

#include "WidgetDataDevice/device_data.h"
#include "WidgetDataKit/widget_data_cache.h"
#include "WidgetDataKit/widget_data_source.h"
#include "platform/hoststats/host_roots.h"

#include <QDBusConnection>
#include <QHash>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>


struct DeviceReadingPlaces;

class DeviceSource final : public WidgetDataSource<DeviceData> {
public:
    // The load: the context of the draw and the cache in, one complete reading out.
    using Read = std::function<QCoro::Task<DeviceData>(WidgetDataContext, std::shared_ptr<const WidgetDataCache>)>;

    // One processor sample as the cache keeps it under "device-cpu".
    struct CPUReading {
        QList<quint64> ticks;
        std::optional<qint64> usage;
        std::optional<double> usageSince;

        QJsonObject toJson() const;
        static Result<CPUReading> fromJson(const QJsonValue& value);
        friend bool operator==(const CPUReading&, const CPUReading&) = default;
    };

    // Reads the tick counters once; none when they cannot be read.
    using TickSampler = std::function<std::optional<QList<quint64>>()>;

    static inline const QString cpuCacheKey = QStringLiteral("device-cpu");
    static constexpr double cpuReuseWindow = 30;
    static constexpr double cpuOldestEarlierSample = 21600;
    static constexpr std::chrono::milliseconds freshSampleGap{250};
    static constexpr std::chrono::milliseconds networkTimeout{1000};
    static inline const QString powerNotification = QStringLiteral("NSProcessInfoPowerStateDidChangeNotification");
    static inline const QString thermalNotification = QStringLiteral("NSProcessInfoThermalStateDidChangeNotification");

    DeviceSource(QString key, std::shared_ptr<const WidgetDataCache> cache, Read read = defaultRead());

    // The reading of this computer through the real /proc, /sys and /etc and the system bus.
    static Read defaultRead();
    // The same reading through other places (fixture roots, a private bus).
    static Read readFrom(const DeviceReadingPlaces& places);

    // One complete reading; never fails.
    static QCoro::Task<DeviceData> readDevice(WidgetDataContext context, std::shared_ptr<const WidgetDataCache> cache,
                                              DeviceReadingPlaces places);
    // The connection facts with the route and resolver facts; interfaces absent. None when the
    // network backend gives no answer within the time-out.
    static QCoro::Task<std::optional<DeviceNetwork>> network(std::chrono::milliseconds timeout, HostRoots roots);
    static std::optional<QList<DeviceNetworkInterface>> readInterfaces(const HostRoots& roots);
    static std::optional<DeviceStorage> readStorage(const QString& homePath);
    static std::optional<DeviceMemory> readMemory(const HostRoots& roots);
    // The processor load against the stored sample, or between two fresh samples 0.25 s apart.
    static QCoro::Task<DeviceCPU> readCPU(WidgetDataContext context, std::shared_ptr<const WidgetDataCache> cache,
                                          double window, qint64 cores, TickSampler ticks);
    // "SIMULATOR_MODEL_IDENTIFIER" when set, else the firmware's product name, else the machine.
    static QString readModelIdentifier(const HostRoots& roots);
    static DeviceInfo deviceInfo(const QString& identifier, const QString& kernelRelease);
    // The fixed identifier-to-name table.
    static const QHash<QString, QString>& modelNames();

    // Starts watching the power profiles service on the bus, once per bus, and posts the power
    // notice on every profile change. The watcher lives on the application's thread.
    static void watchPowerProfile(const QDBusConnection& bus);
    // Posts the thermal notice when the word differs from the last one any reading saw.
    static void noteThermalWord(const QString& word);

    const QString& cacheKey() const { return key_; }
    const std::shared_ptr<const WidgetDataCache>& cache() const { return cache_; }

    QString key() const override { return key_; }
    WidgetDataDescriptor descriptor() const override;
    DeviceData sample(const WidgetDataContext& context) const override;
    QCoro::Task<WidgetDataAuthorization> authorization() const override;
    QCoro::Task<WidgetDataAuthorization> requestAuthorization() const override;
    DeviceData merging(const DeviceData& old, const DeviceData& fresh, const QSet<QString>& parts) const override;
    // asOf set to 0 and bootedAt rounded to whole minutes, halves away from zero.
    DeviceData comparable(const DeviceData& payload) const override;
    QStringList changeNotifications() const override;

protected:
    QCoro::Task<Result<DeviceData>> loadPayload(WidgetDataContext context, CancellationToken token) const override;

private:
    QString key_;
    std::shared_ptr<const WidgetDataCache> cache_;
    Read read_;
};

// Where a reading looks: the host roots, the home folder for storage, the bus of the power
// profiles service, and how ticks are sampled (the roots' stat file unless replaced).
struct DeviceReadingPlaces {
    HostRoots roots;
    QString homePath;
    QDBusConnection bus = QDBusConnection::systemBus();
    DeviceSource::TickSampler ticks;

    // The real machine.
    static DeviceReadingPlaces host();
};

// The "device-cpu" entry's value coding.
template <>
struct CacheValueCoding<DeviceSource::CPUReading> : RecordCacheValueCoding<DeviceSource::CPUReading> {};
