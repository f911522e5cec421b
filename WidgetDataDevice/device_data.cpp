#include "WidgetDataDevice/device_data.h"

#include "WidgetDataKit/payload_json.h"
#include "platform/foundation/numbers.h"

#include <QJsonArray>

QJsonObject DeviceBattery::toJson() const {
    return {{QStringLiteral("level"), level}, {QStringLiteral("state"), state}};
}

Result<DeviceBattery> DeviceBattery::fromJson(const QJsonValue& value) {
    PayloadJsonReader reader(value);
    DeviceBattery battery;
    battery.level = reader.integer(QStringLiteral("level"));
    battery.state = reader.text(QStringLiteral("state"));
    return reader.finish(std::move(battery));
}

QJsonObject DeviceNetworkInterface::toJson() const {
    QJsonObject object{{QStringLiteral("name"), name},
                       {QStringLiteral("type"), type},
                       {QStringLiteral("addresses"), QJsonArray::fromStringList(addresses)}};
    putOptional(object, QStringLiteral("receivedBytes"), receivedBytes);
    putOptional(object, QStringLiteral("sentBytes"), sentBytes);
    return object;
}

Result<DeviceNetworkInterface> DeviceNetworkInterface::fromJson(const QJsonValue& value) {
    PayloadJsonReader reader(value);
    DeviceNetworkInterface entry;
    entry.name = reader.text(QStringLiteral("name"));
    entry.type = reader.text(QStringLiteral("type"));
    entry.addresses = reader.texts(QStringLiteral("addresses"));
    entry.receivedBytes = reader.optionalReal(QStringLiteral("receivedBytes"));
    entry.sentBytes = reader.optionalReal(QStringLiteral("sentBytes"));
    return reader.finish(std::move(entry));
}

QJsonObject DeviceNetwork::toJson() const {
    QJsonObject object{{QStringLiteral("connected"), connected},
                       {QStringLiteral("type"), type},
                       {QStringLiteral("lowDataMode"), lowDataMode},
                       {QStringLiteral("expensive"), expensive}};
    putOptional(object, QStringLiteral("supportsIPv4"), supportsIPv4);
    putOptional(object, QStringLiteral("supportsIPv6"), supportsIPv6);
    putOptional(object, QStringLiteral("supportsDNS"), supportsDNS);
    putOptional(object, QStringLiteral("wifiName"), wifiName);
    putOptional(object, QStringLiteral("wifiBSSID"), wifiBSSID);
    putOptional(object, QStringLiteral("wifiSecurity"), wifiSecurity);
    if (interfaces) object.insert(QStringLiteral("interfaces"), recordArray(*interfaces));
    return object;
}

Result<DeviceNetwork> DeviceNetwork::fromJson(const QJsonValue& value) {
    PayloadJsonReader reader(value);
    DeviceNetwork network;
    network.connected = reader.flag(QStringLiteral("connected"));
    network.type = reader.text(QStringLiteral("type"));
    network.lowDataMode = reader.flag(QStringLiteral("lowDataMode"));
    network.expensive = reader.flag(QStringLiteral("expensive"));
    network.supportsIPv4 = reader.optionalFlag(QStringLiteral("supportsIPv4"));
    network.supportsIPv6 = reader.optionalFlag(QStringLiteral("supportsIPv6"));
    network.supportsDNS = reader.optionalFlag(QStringLiteral("supportsDNS"));
    network.wifiName = reader.optionalText(QStringLiteral("wifiName"));
    network.wifiBSSID = reader.optionalText(QStringLiteral("wifiBSSID"));
    network.wifiSecurity = reader.optionalText(QStringLiteral("wifiSecurity"));
    network.interfaces = reader.optionalRecords<DeviceNetworkInterface>(QStringLiteral("interfaces"));
    return reader.finish(std::move(network));
}

std::optional<DeviceStorage> DeviceStorage::fromBytes(qint64 total, qint64 available) {
    if (total <= 0) return std::nullopt;
    available = std::max<qint64>(available, 0);
    DeviceStorage storage;
    // total − available cannot overflow: both are at least 0.
    storage.usedPercent = qint64(roundHalfAway(double(total - available) / double(total) * 100.0));
    storage.totalGB = roundHalfAway(double(total) / 1e8) / 10.0;
    storage.availableGB = roundHalfAway(double(available) / 1e8) / 10.0;
    return storage;
}

QJsonObject DeviceStorage::toJson() const {
    return {{QStringLiteral("totalGB"), totalGB},
            {QStringLiteral("availableGB"), availableGB},
            {QStringLiteral("usedPercent"), usedPercent}};
}

Result<DeviceStorage> DeviceStorage::fromJson(const QJsonValue& value) {
    PayloadJsonReader reader(value);
    DeviceStorage storage;
    storage.totalGB = reader.real(QStringLiteral("totalGB"));
    storage.availableGB = reader.real(QStringLiteral("availableGB"));
    storage.usedPercent = reader.integer(QStringLiteral("usedPercent"));
    return reader.finish(std::move(storage));
}

QJsonObject DeviceMemory::toJson() const {
    return {{QStringLiteral("totalGB"), totalGB},
            {QStringLiteral("usedGB"), usedGB},
            {QStringLiteral("usedPercent"), usedPercent}};
}

Result<DeviceMemory> DeviceMemory::fromJson(const QJsonValue& value) {
    PayloadJsonReader reader(value);
    DeviceMemory memory;
    memory.totalGB = reader.real(QStringLiteral("totalGB"));
    memory.usedGB = reader.real(QStringLiteral("usedGB"));
    memory.usedPercent = reader.integer(QStringLiteral("usedPercent"));
    return reader.finish(std::move(memory));
}

std::optional<qint64> DeviceCPU::usageBetween(const QList<quint64>& earlier, const QList<quint64>& later) {
    if (earlier.size() != 4 || later.size() != 4) return std::nullopt;
    quint64 sum = 0;
    for (int index = 0; index < 4; ++index) {
        if (later.at(index) < earlier.at(index)) return std::nullopt;
        if (__builtin_add_overflow(sum, later.at(index) - earlier.at(index), &sum)) return std::nullopt;
    }
    if (sum == 0) return std::nullopt;
    const quint64 busy = sum - (later.at(2) - earlier.at(2));
    return qint64(roundHalfAway(double(busy) / double(sum) * 100.0));
}

QJsonObject DeviceCPU::toJson() const {
    QJsonObject object{{QStringLiteral("cores"), cores}};
    putOptional(object, QStringLiteral("usage"), usage);
    putOptional(object, QStringLiteral("usageSince"), usageSince);
    return object;
}

Result<DeviceCPU> DeviceCPU::fromJson(const QJsonValue& value) {
    PayloadJsonReader reader(value);
    DeviceCPU cpu;
    cpu.cores = reader.integer(QStringLiteral("cores"));
    cpu.usage = reader.optionalInteger(QStringLiteral("usage"));
    cpu.usageSince = reader.optionalReal(QStringLiteral("usageSince"));
    return reader.finish(std::move(cpu));
}

QJsonObject DeviceInfo::toJson() const {
    return {{QStringLiteral("model"), model},
            {QStringLiteral("identifier"), identifier},
            {QStringLiteral("kind"), kind},
            {QStringLiteral("system"), system},
            {QStringLiteral("systemVersion"), systemVersion}};
}

Result<DeviceInfo> DeviceInfo::fromJson(const QJsonValue& value) {
    PayloadJsonReader reader(value);
    DeviceInfo info;
    info.model = reader.text(QStringLiteral("model"));
    info.identifier = reader.text(QStringLiteral("identifier"));
    info.kind = reader.text(QStringLiteral("kind"));
    info.system = reader.text(QStringLiteral("system"));
    info.systemVersion = reader.text(QStringLiteral("systemVersion"));
    return reader.finish(std::move(info));
}

QJsonObject DeviceScreen::toJson() const {
    return {{QStringLiteral("width"), width}, {QStringLiteral("height"), height}, {QStringLiteral("scale"), scale}};
}

Result<DeviceScreen> DeviceScreen::fromJson(const QJsonValue& value) {
    PayloadJsonReader reader(value);
    DeviceScreen screen;
    screen.width = reader.real(QStringLiteral("width"));
    screen.height = reader.real(QStringLiteral("height"));
    screen.scale = reader.real(QStringLiteral("scale"));
    return reader.finish(std::move(screen));
}

QJsonObject DeviceAudioPort::toJson() const {
    return {{QStringLiteral("name"), name},
            {QStringLiteral("type"), type},
            {QStringLiteral("channels"), channels},
            {QStringLiteral("isBluetooth"), isBluetooth}};
}

Result<DeviceAudioPort> DeviceAudioPort::fromJson(const QJsonValue& value) {
    PayloadJsonReader reader(value);
    DeviceAudioPort port;
    port.name = reader.text(QStringLiteral("name"));
    port.type = reader.text(QStringLiteral("type"));
    port.channels = reader.integer(QStringLiteral("channels"));
    port.isBluetooth = reader.flag(QStringLiteral("isBluetooth"));
    return reader.finish(std::move(port));
}

QJsonObject DeviceAudio::toJson() const {
    return {{QStringLiteral("volume"), volume},
            {QStringLiteral("outputs"), recordArray(outputs)},
            {QStringLiteral("inputs"), recordArray(inputs)},
            {QStringLiteral("sampleRate"), sampleRate},
            {QStringLiteral("outputChannels"), outputChannels},
            {QStringLiteral("inputChannels"), inputChannels},
            {QStringLiteral("otherAudioPlaying"), otherAudioPlaying},
            {QStringLiteral("secondaryAudioSilenced"), secondaryAudioSilenced},
            {QStringLiteral("inputAvailable"), inputAvailable}};
}

Result<DeviceAudio> DeviceAudio::fromJson(const QJsonValue& value) {
    PayloadJsonReader reader(value);
    DeviceAudio audio;
    audio.volume = reader.integer(QStringLiteral("volume"));
    audio.outputs = reader.records<DeviceAudioPort>(QStringLiteral("outputs"));
    audio.inputs = reader.records<DeviceAudioPort>(QStringLiteral("inputs"));
    audio.sampleRate = reader.real(QStringLiteral("sampleRate"));
    audio.outputChannels = reader.integer(QStringLiteral("outputChannels"));
    audio.inputChannels = reader.integer(QStringLiteral("inputChannels"));
    audio.otherAudioPlaying = reader.flag(QStringLiteral("otherAudioPlaying"));
    audio.secondaryAudioSilenced = reader.flag(QStringLiteral("secondaryAudioSilenced"));
    audio.inputAvailable = reader.flag(QStringLiteral("inputAvailable"));
    return reader.finish(std::move(audio));
}

QJsonObject DeviceData::toJson() const {
    QJsonObject object{{QStringLiteral("asOf"), asOf}};
    putOptional(object, QStringLiteral("battery"), battery);
    object.insert(QStringLiteral("lowPowerMode"), lowPowerMode);
    object.insert(QStringLiteral("thermalState"), thermalState);
    putOptional(object, QStringLiteral("brightness"), brightness);
    putOptional(object, QStringLiteral("network"), network);
    putOptional(object, QStringLiteral("audio"), audio);
    putOptional(object, QStringLiteral("storage"), storage);
    putOptional(object, QStringLiteral("memory"), memory);
    object.insert(QStringLiteral("cpu"), cpu.toJson());
    object.insert(QStringLiteral("device"), device.toJson());
    putOptional(object, QStringLiteral("screen"), screen);
    object.insert(QStringLiteral("bootedAt"), bootedAt);
    object.insert(QStringLiteral("timeZone"), timeZone);
    return object;
}

Result<DeviceData> DeviceData::fromJson(const QJsonValue& value) {
    PayloadJsonReader reader(value);
    DeviceData data;
    data.asOf = reader.real(QStringLiteral("asOf"));
    data.battery = reader.optionalRecord<DeviceBattery>(QStringLiteral("battery"));
    data.lowPowerMode = reader.flag(QStringLiteral("lowPowerMode"));
    data.thermalState = reader.text(QStringLiteral("thermalState"));
    data.brightness = reader.optionalInteger(QStringLiteral("brightness"));
    data.network = reader.optionalRecord<DeviceNetwork>(QStringLiteral("network"));
    data.audio = reader.optionalRecord<DeviceAudio>(QStringLiteral("audio"));
    data.storage = reader.optionalRecord<DeviceStorage>(QStringLiteral("storage"));
    data.memory = reader.optionalRecord<DeviceMemory>(QStringLiteral("memory"));
    data.cpu = reader.record<DeviceCPU>(QStringLiteral("cpu"));
    data.device = reader.record<DeviceInfo>(QStringLiteral("device"));
    data.screen = reader.optionalRecord<DeviceScreen>(QStringLiteral("screen"));
    data.bootedAt = reader.real(QStringLiteral("bootedAt"));
    data.timeZone = reader.text(QStringLiteral("timeZone"));
    return reader.finish(std::move(data));
}
