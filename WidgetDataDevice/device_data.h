// The device entry of the page data and the ten records nested in it, each with its one field
// declaration (JSON form and schema for page authors), and the value rules for storage and
// processor load.
#pragma once

#include "WidgetDataKit/payload_record.h"
#include "platform/foundation/result.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A forward declaration is enough here, because schema() only returns a reference.
struct Schema;

// As with the other records here, a change to a member has to be carried through payload() and
// through the schema() definition in device_schema.cpp, which repeats the names, the order and the
// texts.
struct DeviceBattery {
    // The type does not enforce the 0–100 range; whoever fills the record has to keep it.
    qint64 level = 0;
    // Starts empty, which is none of the words listed in payload(), so it has to be set before the
    // record is complete.
    QString state;

    // Ties each JSON name to a member through a member pointer. Renaming the member leaves the
    // JSON alone, while changing the quoted name changes what pages read.
    static constexpr auto payload() {
        return payloadRecord(
            "DeviceBattery", payloadField("level", &DeviceBattery::level, "Charge, 0–100 %."),
            payloadField("state", &DeviceBattery::state, oneOfWords("charging|full|unplugged|unknown"),
                         "`charging`, `full` (plugged in and charged), `unplugged`."));
    }
    QJsonObject toJson() const;
    // Returns a Result because the JSON may not fit the record; the caller has to deal with
    // failure before it has a battery to use.
    static Result<DeviceBattery> fromJson(const QJsonValue& value);
    static const Schema& schema();
    // Defaulted, so a new member joins the comparison without a change here.
    friend bool operator==(const DeviceBattery&, const DeviceBattery&) = default;
};

// An aggregate without constructors: readInterfaces fills it by position, so the member order is
// part of its contract. Swapping receivedBytes and sentBytes would still compile and would
// exchange the two counts.
struct DeviceNetworkInterface {
    QString name;
    QString type;
    // Not optional, so an interface without addresses carries an empty list and not a missing
    // field.
    QStringList addresses;
    // Absent means that no count is known, while 0 is a real count. A double holds whole numbers
    // exactly up to 2^53, about 9 × 10^15 bytes.
    std::optional<double> receivedBytes;
    std::optional<double> sentBytes;

    static constexpr auto payload() {
        using R = DeviceNetworkInterface;
        // Both counters are optional members here and deviceOptional in schema(). Making one of
        // them mandatory means changing both places.
        return payloadRecord(
            "DeviceNetworkInterface", payloadField("name", &R::name, "System interface name."),
            payloadField("type", &R::type, "wifi, cellular, wired or other."),
            payloadField("addresses", &R::addresses, "Local IPv4 and IPv6 addresses; not a public internet IP."),
            payloadField("receivedBytes", &R::receivedBytes,
                         "Interface bytes received since counter initialization. May wrap/reset."),
            payloadField("sentBytes", &R::sentBytes,
                         "Interface bytes sent since counter initialization. May wrap/reset."));
    }
    QJsonObject toJson() const;
    static Result<DeviceNetworkInterface> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const DeviceNetworkInterface&, const DeviceNetworkInterface&) = default;
};

// The four plain members are present in each record; the optional ones can be missing one by one.
// A missing record as a whole, in DeviceData, means that the network path could not be read, which
// is not the same as connected being false.
struct DeviceNetwork {
    bool connected = false;
    // Has to be one of the five words in payload(). The default is empty, so a default-constructed
    // record still needs it set.
    QString type;
    // A plain bool, so false also stands for a host without such a setting.
    bool lowDataMode = false;
    bool expensive = false;
    // Has three states: true, false, and absent for not known. Test for presence first, since
    // dereferencing an empty optional is undefined.
    std::optional<bool> supportsIPv4;
    std::optional<bool> supportsIPv6;
    std::optional<bool> supportsDNS;
    std::optional<QString> wifiName;
    std::optional<QString> wifiBSSID;
    std::optional<QString> wifiSecurity;
    // Not set by the constructor: readDevice adds it once the path has been read. Absent means
    // that the interfaces could not be listed, and an empty list means that they were listed and
    // there were none.
    std::optional<QList<DeviceNetworkInterface>> interfaces;

    // Has to be spelled out, because the constructor below suppresses the implicit default one.
    DeviceNetwork() = default;
    // The four basic facts; everything else starts absent.
    DeviceNetwork(bool connected_, QString type_, bool lowDataMode_, bool expensive_)
        : connected(connected_), type(std::move(type_)), lowDataMode(lowDataMode_), expensive(expensive_) {}

    // The word list for type is written here with bars between the words and again in schema() as
    // separate strings. A new connection type has to go into both.
    static constexpr auto payload() {
        using R = DeviceNetwork;
        return payloadRecord(
            "DeviceNetwork", payloadField("connected", &R::connected, "There's an internet connection."),
            payloadField("type", &R::type, oneOfWords("wifi|cellular|wired|other|none"),
                         "How: Wi-Fi, cellular, wired (Ethernet), `other` (e.g. through a VPN only), or `none`."),
            payloadField("lowDataMode", &R::lowDataMode, "Low Data Mode is on for this connection."),
            payloadField("expensive", &R::expensive,
                         "The connection may cost money: cellular, or one marked as metered."),
            payloadField("supportsIPv4", &R::supportsIPv4, "The current path supports IPv4."),
            payloadField("supportsIPv6", &R::supportsIPv6, "The current path supports IPv6."),
            payloadField("supportsDNS", &R::supportsDNS, "The current path supports DNS."),
            payloadField("wifiName", &R::wifiName, "Current Wi-Fi SSID. Missing when unavailable."),
            payloadField("wifiBSSID", &R::wifiBSSID, "Current Wi-Fi access point identifier, when available."),
            payloadField("wifiSecurity", &R::wifiSecurity, "Current Wi-Fi security type, when available."),
            payloadField("interfaces", &R::interfaces,
                         "Active non-loopback interfaces and their local addresses/counters. Counters reset or "
                         "wrap; not billing totals."));
    }
    QJsonObject toJson() const;
    static Result<DeviceNetwork> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const DeviceNetwork&, const DeviceNetwork&) = default;
};

// Holds values already rounded for display. Further arithmetic should start from the byte counts,
// as fromBytes does, and not from these members.
struct DeviceStorage {
    double totalGB = 0;
    double availableGB = 0;
    // Worked out from the bytes and not from the rounded sizes, so the three members can seem to
    // disagree. With 1000000000 bytes in total and 960000000 available, both sizes read 1.0 while
    // this is 4.
    qint64 usedPercent = 0;

    // Gigabytes of 10^9 bytes with one decimal, halves away from zero; none for a total of 0
    // or less; a negative available count counts as 0.
    static std::optional<DeviceStorage> fromBytes(qint64 total, qint64 available);

    static constexpr auto payload() {
        using R = DeviceStorage;
        return payloadRecord(
            "DeviceStorage",
            payloadField("totalGB", &R::totalGB, "Capacity, GB (10⁹ bytes, as disk tools count), one decimal."),
            payloadField("availableGB", &R::availableGB, "Free, GB, as available to you on the home folder's volume."),
            payloadField("usedPercent", &R::usedPercent, "Share in use, 0–100."));
    }
    QJsonObject toJson() const;
    static Result<DeviceStorage> fromJson(const QJsonValue& value);
    static const Schema& schema();
    // Compares the reals exactly, which works for values that went through the same rounding; a
    // freshly computed, unrounded size would rarely be equal.
    friend bool operator==(const DeviceStorage&, const DeviceStorage&) = default;
};

// Readings fill the sizes in units of 1024^3 bytes, unlike DeviceStorage, which counts 10^9. The
// two GB figures are therefore not on one scale and should not be added or compared.
struct DeviceMemory {
    double totalGB = 0;
    double usedGB = 0;
    // Derived from the unrounded byte counts, so it can differ slightly from a share computed out
    // of the two sizes above.
    qint64 usedPercent = 0;

    static constexpr auto payload() {
        using R = DeviceMemory;
        return payloadRecord("DeviceMemory", payloadField("totalGB", &R::totalGB, "Installed RAM, GB, one decimal."),
                             payloadField("usedGB", &R::usedGB,
                                          "In use by apps and the system, GB. Memory the system can free at once "
                                          "(caches) is not counted."),
                             payloadField("usedPercent", &R::usedPercent, "Share in use, 0–100."));
    }
    QJsonObject toJson() const;
    static Result<DeviceMemory> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const DeviceMemory&, const DeviceMemory&) = default;
};

// The core count stands on its own, while the load needs two samples separated in time and may
// therefore be missing.
struct DeviceCPU {
    qint64 cores = 0;
    // Absent means that the load could not be measured; 0 means that it was measured and rounded
    // to nothing.
    std::optional<qint64> usage;
    // The start of the measured window in milliseconds since 1970, in the same form as
    // DeviceData::asOf, so the length of the window is the difference of the two.
    std::optional<double> usageSince;

    // Busy share of the ticks between two samples of four counters (user, system, idle, nice)
    // in percent, halves away from zero; none when a sample is not four counters long, a
    // counter went down or no tick passed.
    static std::optional<qint64> usageBetween(const QList<quint64>& earlier, const QList<quint64>& later);

    // The timestampKind argument is what marks usageSince as a point in time; its C++ type is a
    // plain double, just like an ordinary number.
    static constexpr auto payload() {
        using R = DeviceCPU;
        return payloadRecord(
            "DeviceCPU", payloadField("cores", &R::cores, "Processor cores."),
            payloadField("usage", &R::usage,
                         "How busy the processor was, 0–100 %, on average from `usageSince` to now (usually the "
                         "time since the widget's previous refresh). Rough: drawing the widget counts too."),
            payloadField("usageSince", &R::usageSince, timestampKind, "Start of the time `usage` covers."));
    }
    QJsonObject toJson() const;
    static Result<DeviceCPU> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const DeviceCPU&, const DeviceCPU&) = default;
};

// Filled as a whole by DeviceSource::deviceInfo from a model identifier and a kernel release; no
// member is optional.
struct DeviceInfo {
    // Equals identifier when the name table has no entry for it, so it is not a sign that the
    // model was recognised.
    QString model;
    QString identifier;
    // Limited to the four words in payload(); deviceInfo writes "other".
    QString kind;
    QString system;
    // Falls back to the complete kernel release text when no shorter version can be taken from it.
    QString systemVersion;

    static constexpr auto payload() {
        using R = DeviceInfo;
        return payloadRecord(
            "DeviceInfo",
            payloadField("model", &R::model, "Marketing name; the model identifier for models this app doesn't know."),
            payloadField("identifier", &R::identifier,
                         "The model identifier: the firmware's product name, else the machine type, e.g. "
                         "\"x86_64\"."),
            payloadField("kind", &R::kind, oneOfWords("iPhone|iPad|Mac|other"), "What kind of device."),
            payloadField("system", &R::system, "\"Linux\"."),
            payloadField("systemVersion", &R::systemVersion, "The kernel version, e.g. \"6.1\"."));
    }
    QJsonObject toJson() const;
    static Result<DeviceInfo> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const DeviceInfo&, const DeviceInfo&) = default;
};

// Sizes are in points, not pixels. Multiply by scale for pixels: a width of 390 at scale 3 is 1170
// pixels.
struct DeviceScreen {
    double width = 0;
    double height = 0;
    double scale = 0;

    static constexpr auto payload() {
        using R = DeviceScreen;
        return payloadRecord("DeviceScreen", payloadField("width", &R::width, "Width in points, portrait."),
                             payloadField("height", &R::height, "Height in points, portrait."),
                             payloadField("scale", &R::scale, "Pixels per point."));
    }
    QJsonObject toJson() const;
    static Result<DeviceScreen> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const DeviceScreen&, const DeviceScreen&) = default;
};

// Serves both directions: DeviceAudio uses the same record for its outputs and its inputs, so the
// direction follows from the list a port is in.
struct DeviceAudioPort {
    QString name;
    QString type;
    qint64 channels = 0;
    // Spares page authors from matching on type, which is free text without a fixed word list.
    bool isBluetooth = false;

    static constexpr auto payload() {
        using R = DeviceAudioPort;
        return payloadRecord(
            "DeviceAudioPort",
            payloadField("name", &R::name, "Audio session port name, e.g. the Bluetooth speaker name."),
            payloadField("type", &R::type, "Audio port type, e.g. BluetoothA2DPOutput or Speaker."),
            payloadField("channels", &R::channels, "Number of channels the port reports."),
            payloadField("isBluetooth", &R::isBluetooth,
                         "This is a Bluetooth audio port; does not enumerate all connected accessories."));
    }
    QJsonObject toJson() const;
    static Result<DeviceAudioPort> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const DeviceAudioPort&, const DeviceAudioPort&) = default;
};

// Has no optional members, so a reading either supplies all of it or leaves the whole record out
// of DeviceData.
struct DeviceAudio {
    qint64 volume = 0;
    // A list, because a route can have several ports at once or none; do not assume a first
    // element.
    QList<DeviceAudioPort> outputs;
    QList<DeviceAudioPort> inputs;
    double sampleRate = 0;
    // Describes the session as a whole, next to the channel count that each port reports for
    // itself.
    qint64 outputChannels = 0;
    qint64 inputChannels = 0;
    bool otherAudioPlaying = false;
    bool secondaryAudioSilenced = false;
    bool inputAvailable = false;

    static constexpr auto payload() {
        using R = DeviceAudio;
        return payloadRecord(
            "DeviceAudio", payloadField("volume", &R::volume, "Output volume, percent, at last refresh."),
            payloadField("outputs", &R::outputs,
                         "Outputs in this app/extension's current audio session route; may be empty while inactive."),
            payloadField("inputs", &R::inputs,
                         "Inputs in the current audio session route. Reading does not request recording "
                         "permission."),
            payloadField("sampleRate", &R::sampleRate, "Audio session sample rate, Hz."),
            payloadField("outputChannels", &R::outputChannels, "Audio session output channels."),
            payloadField("inputChannels", &R::inputChannels, "Audio session input channels."),
            payloadField("otherAudioPlaying", &R::otherAudioPlaying, "Another app is playing audio."),
            payloadField("secondaryAudioSilenced", &R::secondaryAudioSilenced,
                         "The system advises silencing secondary audio."),
            payloadField("inputAvailable", &R::inputAvailable, "An audio input is available."));
    }
    QJsonObject toJson() const;
    static Result<DeviceAudio> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const DeviceAudio&, const DeviceAudio&) = default;
};

// The root record of a reading. Plain members are written on each reading, optional ones can be
// absent without making the rest invalid, so one failed host reading does not cost the page the
// others.
struct DeviceData {
    // Timestamps are whole milliseconds since 1970 held as reals.
    double asOf = 0;
    std::optional<DeviceBattery> battery;
    bool lowPowerMode = false;
    // Must hold one of the four words in payload(); the empty default is not one of them.
    QString thermalState;
    // Absent and 0 differ: 0 is the low end of the slider.
    std::optional<qint64> brightness;
    std::optional<DeviceNetwork> network;
    std::optional<DeviceAudio> audio;
    std::optional<DeviceStorage> storage;
    std::optional<DeviceMemory> memory;
    // Not optional, because the core count is available even when no load could be measured; only
    // its inner members may be missing.
    DeviceCPU cpu;
    DeviceInfo device;
    std::optional<DeviceScreen> screen;
    // Subtracting this from a later timestamp gives the uptime in milliseconds: a difference of
    // 90000000 is 25 hours.
    double bootedAt = 0;
    // A zone identifier and not an offset, so daylight saving can be worked out for other dates
    // too.
    QString timeZone;

    // Nested records are listed like simple values, by member pointer. The three timestamps need
    // timestampKind, since their doubles would otherwise look the same as plain numbers.
    static constexpr auto payload() {
        using R = DeviceData;
        return payloadRecord(
            "DeviceData",
            payloadField("asOf", &R::asOf, timestampKind, "When these values were read: the widget's last refresh."),
            payloadField("battery", &R::battery, "This computer's battery. Absent where there's none to read."),
            payloadField("lowPowerMode", &R::lowPowerMode, "Low Power Mode is on."),
            payloadField("thermalState", &R::thermalState, oneOfWords("nominal|fair|serious|critical"),
                         "How hot the computer is running: `nominal` is normal; `serious` and `critical` mean it's "
                         "slowing down to cool off."),
            payloadField("brightness", &R::brightness, "Screen brightness, 0–100 (the brightness slider)."),
            payloadField("network", &R::network, "The internet connection."),
            payloadField("audio", &R::audio,
                         "Audio session route and output volume, without activating or changing the session."),
            payloadField("storage", &R::storage, "Storage space."),
            payloadField("memory", &R::memory, "Memory (RAM) in use by the whole system."),
            payloadField("cpu", &R::cpu, "The processor."),
            payloadField("device", &R::device, "Which device and system."),
            payloadField("screen", &R::screen, "The screen."),
            payloadField("bootedAt", &R::bootedAt, timestampKind,
                         "When the computer last restarted (uptime is `W.renderedAt - bootedAt`)."),
            payloadField("timeZone", &R::timeZone, "The time zone, e.g. \"Asia/Tbilisi\"."));
    }
    QJsonObject toJson() const;
    static Result<DeviceData> fromJson(const QJsonValue& value);
    static const Schema& schema();
    friend bool operator==(const DeviceData&, const DeviceData&) = default;
};
