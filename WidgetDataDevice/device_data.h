// The device entry of the page data and the ten records nested in it, with their JSON form,
// their schemas for page authors and the value rules for storage and processor load.
#pragma once

#include "platform/foundation/result.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct Schema;

struct DeviceBattery {
    qint64 level = 0;
    QString state;

    QJsonObject toJson() const;
    static Result<DeviceBattery> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const DeviceBattery&, const DeviceBattery&) = default;
};

struct DeviceNetworkInterface {
    QString name;
    QString type;
    QStringList addresses;
    std::optional<double> receivedBytes;
    std::optional<double> sentBytes;

    QJsonObject toJson() const;
    static Result<DeviceNetworkInterface> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const DeviceNetworkInterface&, const DeviceNetworkInterface&) = default;
};

struct DeviceNetwork {
    bool connected = false;
    QString type;
    bool lowDataMode = false;
    bool expensive = false;
    std::optional<bool> supportsIPv4;
    std::optional<bool> supportsIPv6;
    std::optional<bool> supportsDNS;
    std::optional<QString> wifiName;
    std::optional<QString> wifiBSSID;
    std::optional<QString> wifiSecurity;
    std::optional<QList<DeviceNetworkInterface>> interfaces;

    DeviceNetwork() = default;
    // The four basic facts; everything else starts absent.
    DeviceNetwork(bool connected_, QString type_, bool lowDataMode_, bool expensive_)
        : connected(connected_), type(std::move(type_)), lowDataMode(lowDataMode_), expensive(expensive_) {}

    QJsonObject toJson() const;
    static Result<DeviceNetwork> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const DeviceNetwork&, const DeviceNetwork&) = default;
};

struct DeviceStorage {
    double totalGB = 0;
    double availableGB = 0;
    qint64 usedPercent = 0;

    // Gigabytes of 10^9 bytes with one decimal, halves away from zero; none for a total of 0
    // or less; a negative available count counts as 0.
    static std::optional<DeviceStorage> fromBytes(qint64 total, qint64 available);

    QJsonObject toJson() const;
    static Result<DeviceStorage> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const DeviceStorage&, const DeviceStorage&) = default;
};

struct DeviceMemory {
    double totalGB = 0;
    double usedGB = 0;
    qint64 usedPercent = 0;

    QJsonObject toJson() const;
    static Result<DeviceMemory> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const DeviceMemory&, const DeviceMemory&) = default;
};

struct DeviceCPU {
    qint64 cores = 0;
    std::optional<qint64> usage;
    std::optional<double> usageSince;

    // Busy share of the ticks between two samples of four counters (user, system, idle, nice)
    // in percent, halves away from zero; none when a sample is not four counters long, a
    // counter went down or no tick passed.
    static std::optional<qint64> usageBetween(const QList<quint64>& earlier, const QList<quint64>& later);

    QJsonObject toJson() const;
    static Result<DeviceCPU> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const DeviceCPU&, const DeviceCPU&) = default;
};

struct DeviceInfo {
    QString model;
    QString identifier;
    QString kind;
    QString system;
    QString systemVersion;

    QJsonObject toJson() const;
    static Result<DeviceInfo> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const DeviceInfo&, const DeviceInfo&) = default;
};

struct DeviceScreen {
    double width = 0;
    double height = 0;
    double scale = 0;

    QJsonObject toJson() const;
    static Result<DeviceScreen> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const DeviceScreen&, const DeviceScreen&) = default;
};

struct DeviceAudioPort {
    QString name;
    QString type;
    qint64 channels = 0;
    bool isBluetooth = false;

    QJsonObject toJson() const;
    static Result<DeviceAudioPort> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const DeviceAudioPort&, const DeviceAudioPort&) = default;
};

struct DeviceAudio {
    qint64 volume = 0;
    QList<DeviceAudioPort> outputs;
    QList<DeviceAudioPort> inputs;
    double sampleRate = 0;
    qint64 outputChannels = 0;
    qint64 inputChannels = 0;
    bool otherAudioPlaying = false;
    bool secondaryAudioSilenced = false;
    bool inputAvailable = false;

    QJsonObject toJson() const;
    static Result<DeviceAudio> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const DeviceAudio&, const DeviceAudio&) = default;
};

struct DeviceData {
    // Timestamps are whole milliseconds since 1970 held as reals.
    double asOf = 0;
    std::optional<DeviceBattery> battery;
    bool lowPowerMode = false;
    QString thermalState;
    std::optional<qint64> brightness;
    std::optional<DeviceNetwork> network;
    std::optional<DeviceAudio> audio;
    std::optional<DeviceStorage> storage;
    std::optional<DeviceMemory> memory;
    DeviceCPU cpu;
    DeviceInfo device;
    std::optional<DeviceScreen> screen;
    double bootedAt = 0;
    QString timeZone;

    QJsonObject toJson() const;
    static Result<DeviceData> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const DeviceData&, const DeviceData&) = default;
};
