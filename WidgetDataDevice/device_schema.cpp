// The payload schemas of the device entry: one object schema per record, each made once on
// first use (thread-safe static initialisation) and shared afterwards.
#include "WidgetDataDevice/device_data.h"

#include "WidgetDataKit/schema.h"

namespace {

using Field = Schema::Field;

// The name goes through fromLatin1, so field names must stay within Latin-1. The summary is a
// QString already, because the texts contain characters beyond it, such as the dash in 0–100.
Field deviceRequired(const char* name, Schema schema, const QString& summary) {
    return Field::required(QString::fromLatin1(name), std::move(schema), summary);
}

// For members that are std::optional in the record. Using the required form for one of them would
// promise page authors a value that a reading may leave out.
Field deviceOptional(const char* name, Schema schema, const QString& summary) {
    return Field::optional(QString::fromLatin1(name), std::move(schema), summary);
}

}  // namespace

// Repeats by hand what DeviceBattery::payload() declares: the names, the order, the word list and
// the texts. Nothing here ties the two together, so an edit to one has to be made in the other.
const Schema& DeviceBattery::schema() {
    // Returned by reference below, so it has to be static; a plain local would be gone when the
    // function returns.
    static const Schema schema = Schema::object(
        QStringLiteral("DeviceBattery"),
        {deviceRequired("level", Schema::integer(), QStringLiteral("Charge, 0–100 %.")),
         deviceRequired("state",
                        Schema::oneOf({QStringLiteral("charging"), QStringLiteral("full"), QStringLiteral("unplugged"),
                                       QStringLiteral("unknown")}),
                        QStringLiteral("`charging`, `full` (plugged in and charged), `unplugged`."))});
    return schema;
}

// Also used inside DeviceNetwork::schema() as the element type of interfaces, so a change here
// shows up there as well.
const Schema& DeviceNetworkInterface::schema() {
    // The counters are numbers and not integers because the members are doubles. They are
    // optional, while addresses is required and may be an empty list.
    static const Schema schema = Schema::object(
        QStringLiteral("DeviceNetworkInterface"),
        {deviceRequired("name", Schema::string(), QStringLiteral("System interface name.")),
         deviceRequired("type", Schema::string(), QStringLiteral("wifi, cellular, wired or other.")),
         deviceRequired("addresses", Schema::array(Schema::string()),
                        QStringLiteral("Local IPv4 and IPv6 addresses; not a public internet IP.")),
         deviceOptional("receivedBytes", Schema::number(),
                        QStringLiteral("Interface bytes received since counter initialization. May wrap/reset.")),
         deviceOptional("sentBytes", Schema::number(),
                        QStringLiteral("Interface bytes sent since counter initialization. May wrap/reset."))});
    return schema;
}

// Splits as the record does: the four members set by its constructor are required, the seven
// std::optional ones are optional.
const Schema& DeviceNetwork::schema() {
    // The lambda is called on the spot and lets the nested schema be fetched within the one-time
    // initialisation. Later calls skip it entirely and return the finished object.
    static const Schema schema = [] {
        // Asking for the nested schema makes it first if nobody has used it yet, so callers need
        // not prepare anything. The calls run only from the outer record to the inner one; a call
        // back would re-enter a static still being initialised, which is undefined.
        const Schema& interfaceSchema = DeviceNetworkInterface::schema();
        return Schema::object(
            QStringLiteral("DeviceNetwork"),
            {deviceRequired("connected", Schema::boolean(), QStringLiteral("There's an internet connection.")),
             deviceRequired("type",
                            Schema::oneOf({QStringLiteral("wifi"), QStringLiteral("cellular"), QStringLiteral("wired"),
                                           QStringLiteral("other"), QStringLiteral("none")}),
                            QStringLiteral("How: Wi-Fi, cellular, wired (Ethernet), `other` (e.g. through a VPN "
                                           "only), or `none`.")),
             deviceRequired("lowDataMode", Schema::boolean(),
                            QStringLiteral("Low Data Mode is on for this connection.")),
             deviceRequired("expensive", Schema::boolean(),
                            QStringLiteral("The connection may cost money: cellular, or one marked as metered.")),
             deviceOptional("supportsIPv4", Schema::boolean(), QStringLiteral("The current path supports IPv4.")),
             deviceOptional("supportsIPv6", Schema::boolean(), QStringLiteral("The current path supports IPv6.")),
             deviceOptional("supportsDNS", Schema::boolean(), QStringLiteral("The current path supports DNS.")),
             deviceOptional("wifiName", Schema::string(),
                            QStringLiteral("Current Wi-Fi SSID. Missing when unavailable.")),
             deviceOptional("wifiBSSID", Schema::string(),
                            QStringLiteral("Current Wi-Fi access point identifier, when available.")),
             deviceOptional("wifiSecurity", Schema::string(),
                            QStringLiteral("Current Wi-Fi security type, when available.")),
             deviceOptional("interfaces", Schema::array(interfaceSchema),
                            QStringLiteral("Active non-loopback interfaces and their local addresses/counters. "
                                           "Counters reset or wrap; not billing totals."))});
    }();
    return schema;
}

// All three values are required: fromBytes returns either a complete record or none, and the
// absence is expressed one level up, in DeviceData.
const Schema& DeviceStorage::schema() {
    // The sizes carry a decimal and are numbers, while the share is rounded to a whole percent and
    // is an integer. The 0–100 range is told in the text only and is not part of the type.
    static const Schema schema = Schema::object(
        QStringLiteral("DeviceStorage"),
        {deviceRequired("totalGB", Schema::number(),
                        QStringLiteral("Capacity, GB (10⁹ bytes, as disk tools count), one decimal.")),
         deviceRequired("availableGB", Schema::number(),
                        QStringLiteral("Free, GB, as available to you on the home folder's volume.")),
         deviceRequired("usedPercent", Schema::integer(), QStringLiteral("Share in use, 0–100."))});
    return schema;
}

// Has the same shape as the storage schema with the same kinds, but usedGB counts what is in use,
// where storage gives what is free. A page that swaps the two records would show the opposite
// figure.
const Schema& DeviceMemory::schema() {
    static const Schema schema = Schema::object(
        QStringLiteral("DeviceMemory"),
        {deviceRequired("totalGB", Schema::number(), QStringLiteral("Installed RAM, GB, one decimal.")),
         deviceRequired("usedGB", Schema::number(),
                        QStringLiteral("In use by apps and the system, GB. Memory the system can free at once "
                                       "(caches) is not counted.")),
         deviceRequired("usedPercent", Schema::integer(), QStringLiteral("Share in use, 0–100."))});
    return schema;
}

// Only cores is required. Pages have to expect a reading without a load, for example when the
// processor counters could not be read.
const Schema& DeviceCPU::schema() {
    // The timestamp kind on usageSince matches timestampKind in payload(). With Schema::number()
    // instead, the schema would no longer tell page authors that the value is a point in time.
    static const Schema schema = Schema::object(
        QStringLiteral("DeviceCPU"),
        {deviceRequired("cores", Schema::integer(), QStringLiteral("Processor cores.")),
         deviceOptional("usage", Schema::integer(),
                        QStringLiteral("How busy the processor was, 0–100 %, on average from `usageSince` to now "
                                       "(usually the time since the widget's previous refresh). Rough: drawing the "
                                       "widget counts too.")),
         deviceOptional("usageSince", Schema::timestamp(), QStringLiteral("Start of the time `usage` covers."))});
    return schema;
}

// All five texts are required, because deviceInfo has a fallback for the name and for the version
// and so fills each of them.
const Schema& DeviceInfo::schema() {
    // Only kind is limited to fixed words. The model, the identifier and the version come from the
    // host and stay open text, since their values cannot be listed in advance.
    static const Schema schema = Schema::object(
        QStringLiteral("DeviceInfo"),
        {deviceRequired("model", Schema::string(),
                        QStringLiteral("Marketing name; the model identifier for models this app doesn't know.")),
         deviceRequired("identifier", Schema::string(),
                        QStringLiteral("The model identifier: the firmware's product name, else the machine type, "
                                       "e.g. \"x86_64\".")),
         deviceRequired("kind",
                        Schema::oneOf({QStringLiteral("iPhone"), QStringLiteral("iPad"), QStringLiteral("Mac"),
                                       QStringLiteral("other")}),
                        QStringLiteral("What kind of device.")),
         deviceRequired("system", Schema::string(), QStringLiteral("\"Linux\".")),
         deviceRequired("systemVersion", Schema::string(), QStringLiteral("The kernel version, e.g. \"6.1\"."))});
    return schema;
}

// All three are numbers and not integers, so a fractional scale such as 1.5 fits. Width and height
// are given for portrait, whichever way the screen is turned.
const Schema& DeviceScreen::schema() {
    static const Schema schema =
        Schema::object(QStringLiteral("DeviceScreen"),
                       {deviceRequired("width", Schema::number(), QStringLiteral("Width in points, portrait.")),
                        deviceRequired("height", Schema::number(), QStringLiteral("Height in points, portrait.")),
                        deviceRequired("scale", Schema::number(), QStringLiteral("Pixels per point."))});
    return schema;
}

// One schema for both directions, used twice by DeviceAudio::schema(). The type stays an open
// string, with examples in its text instead of a closed list, so an unfamiliar port type is still
// valid.
const Schema& DeviceAudioPort::schema() {
    static const Schema schema = Schema::object(
        QStringLiteral("DeviceAudioPort"),
        {deviceRequired("name", Schema::string(),
                        QStringLiteral("Audio session port name, e.g. the Bluetooth speaker name.")),
         deviceRequired("type", Schema::string(),
                        QStringLiteral("Audio port type, e.g. BluetoothA2DPOutput or Speaker.")),
         deviceRequired("channels", Schema::integer(), QStringLiteral("Number of channels the port reports.")),
         deviceRequired("isBluetooth", Schema::boolean(),
                        QStringLiteral("This is a Bluetooth audio port; does not enumerate all connected "
                                       "accessories."))});
    return schema;
}

// No field is optional: a missing audio reading is expressed by leaving out the whole audio field
// in DeviceData, not by gaps in here.
const Schema& DeviceAudio::schema() {
    static const Schema schema = [] {
        // Fetched once and used for both lists, so outputs and inputs cannot drift apart in shape.
        const Schema& port = DeviceAudioPort::schema();
        return Schema::object(
            QStringLiteral("DeviceAudio"),
            {deviceRequired("volume", Schema::integer(), QStringLiteral("Output volume, percent, at last refresh.")),
             deviceRequired("outputs", Schema::array(port),
                            QStringLiteral("Outputs in this app/extension's current audio session route; may be "
                                           "empty while inactive.")),
             deviceRequired("inputs", Schema::array(port),
                            QStringLiteral("Inputs in the current audio session route. Reading does not request "
                                           "recording permission.")),
             deviceRequired("sampleRate", Schema::number(), QStringLiteral("Audio session sample rate, Hz.")),
             deviceRequired("outputChannels", Schema::integer(), QStringLiteral("Audio session output channels.")),
             deviceRequired("inputChannels", Schema::integer(), QStringLiteral("Audio session input channels.")),
             deviceRequired("otherAudioPlaying", Schema::boolean(), QStringLiteral("Another app is playing audio.")),
             deviceRequired("secondaryAudioSilenced", Schema::boolean(),
                            QStringLiteral("The system advises silencing secondary audio.")),
             deviceRequired("inputAvailable", Schema::boolean(), QStringLiteral("An audio input is available."))});
    }();
    return schema;
}

// The top of the schema tree. Reaching it makes the nested schemas as well, directly or, for
// interfaces and audio ports, through the network and audio records.
const Schema& DeviceData::schema() {
    static const Schema schema = [] {
        // Nested objects first, in this order.
        const Schema& battery = DeviceBattery::schema();
        // Brings in the interface schema on its way, so that one needs no line of its own here.
        const Schema& network = DeviceNetwork::schema();
        // Likewise makes the audio port schema first. A new nested record belongs in this list
        // before it can be used in the object below.
        const Schema& audio = DeviceAudio::schema();
        const Schema& storage = DeviceStorage::schema();
        const Schema& memory = DeviceMemory::schema();
        const Schema& cpu = DeviceCPU::schema();
        const Schema& device = DeviceInfo::schema();
        const Schema& screen = DeviceScreen::schema();
        // Required and optional follow the members of DeviceData: cpu and device are plain members
        // and required, while battery, network, audio, storage, memory and screen are
        // std::optional. Changing a member between the two forms means changing its line here, or
        // pages are told the wrong thing about missing values.
        return Schema::object(
            QStringLiteral("DeviceData"),
            {deviceRequired("asOf", Schema::timestamp(),
                            QStringLiteral("When these values were read: the widget's last refresh.")),
             deviceOptional("battery", battery,
                            QStringLiteral("This computer's battery. Absent where there's none to read.")),
             deviceRequired("lowPowerMode", Schema::boolean(), QStringLiteral("Low Power Mode is on.")),
             deviceRequired("thermalState",
                            Schema::oneOf({QStringLiteral("nominal"), QStringLiteral("fair"), QStringLiteral("serious"),
                                           QStringLiteral("critical")}),
                            QStringLiteral("How hot the computer is running: `nominal` is normal; `serious` and "
                                           "`critical` mean it's slowing down to cool off.")),
             deviceOptional("brightness", Schema::integer(),
                            QStringLiteral("Screen brightness, 0–100 (the brightness slider).")),
             deviceOptional("network", network, QStringLiteral("The internet connection.")),
             deviceOptional("audio", audio,
                            QStringLiteral("Audio session route and output volume, without activating or changing "
                                           "the session.")),
             deviceOptional("storage", storage, QStringLiteral("Storage space.")),
             deviceOptional("memory", memory, QStringLiteral("Memory (RAM) in use by the whole system.")),
             deviceRequired("cpu", cpu, QStringLiteral("The processor.")),
             deviceRequired("device", device, QStringLiteral("Which device and system.")),
             deviceOptional("screen", screen, QStringLiteral("The screen.")),
             deviceRequired("bootedAt", Schema::timestamp(),
                            QStringLiteral("When the computer last restarted (uptime is `W.renderedAt - "
                                           "bootedAt`).")),
             deviceRequired("timeZone", Schema::string(), QStringLiteral("The time zone, e.g. \"Asia/Tbilisi\"."))});
    }();
    // The same object on each call, valid while the program runs, so callers may keep the
    // reference instead of copying the tree.
    return schema;
}
