/*
 * Describes the computer's own state as a data source for widgets, supplies a made-up example of
 * it, and passes real loads on to a reading function. That function, the key and the cache are
 * fixed at construction, and the methods here change none of them. A load goes through
 * `loadPayload`, which hands the draw's context and the cache to `read_`, while `comparable`
 * strips a payload of what changes merely because time passed.
 */
#include "WidgetDataDevice/device_source.h"

#include "WidgetDataKit/schema.h"
#include "platform/foundation/numbers.h"

DeviceSource::DeviceSource(QString key, std::shared_ptr<const WidgetDataCache> cache, Read read)
    : key_(std::move(key)), cache_(std::move(cache)), read_(std::move(read)) {}

WidgetDataDescriptor DeviceSource::descriptor() const {
    // Built on the first call and kept, so the schema and the long texts are put together once;
    // callers get a copy.
    static const WidgetDataDescriptor descriptor(
        QStringLiteral("Device"),
        QStringLiteral("This computer itself: Low Power Mode (the power-saver profile), how hot it's running, the "
                       "network connection (Wi-Fi, cellular or wired), storage and memory in use, processor load, the "
                       "model and Linux version, and when it last restarted."),
        DeviceData::schema(), std::nullopt, {},
        {QStringLiteral("Core readings need no permission. Battery, screen brightness, screen size, audio and Wi-Fi "
                        "identity are not read on this desktop and stay absent.")},
        {QStringLiteral("Values are as of the widget's last refresh (`asOf`), which the desktop spaces out, and "
                        "nothing redraws the widget when storage or memory changes. So a storage widget isn't live: "
                        "show the value, and when `asOf` is more than about 15 minutes before `W.renderedAt`, say "
                        "when it's from (\"82 % · 10:40\")."),
         QStringLiteral("Values don't change between the images of a timeline: an image drawn for later shows the same "
                        "numbers."),
         QStringLiteral("Battery colours, as phones draw them: green #30D158 while charging, yellow #FFD60A in Low "
                        "Power Mode, red #FF453A at 20 % or less, otherwise the text colour."),
         QStringLiteral("Audio reports the app's current session route and volume without activating it. Bluetooth "
                        "route names are available only for that route, not every connected accessory. An inactive "
                        "session or a widget extension may see a different route from another app playing audio."),
         QStringLiteral("Wi-Fi SSID, BSSID and security are absent on this desktop; Wi-Fi signal strength is not "
                        "supplied. Local addresses are not public internet IP addresses. Interface traffic counters "
                        "can reset or wrap and are not billing totals."),
         QStringLiteral("Not available to apps, so not here: other devices' batteries (earbuds, Watch), the carrier, "
                        "do-not-disturb, screen time and per-app usage. Nothing here can be changed from a widget (no "
                        "brightness or Low Power Mode switches): say so rather than inventing it.")});
    return descriptor;
}

// Gives fixed values whose times hang on `context.now`, so the same context yields the same
// sample. It also fills battery, brightness, screen and audio, which the descriptor says stay
// absent on this desktop, so don't take it as a picture of what a load returns.
DeviceData DeviceSource::sample(const WidgetDataContext& context) const {
    const auto timestamp = [&](double secondsBefore) { return context.now.addingSeconds(-secondsBefore).millisecondsSince1970(); };
    DeviceData data;
    // Four minutes old, well inside the 15 minutes after which the descriptor asks widgets to show
    // the age.
    data.asOf = timestamp(240);
    data.battery = DeviceBattery{82, QStringLiteral("unplugged")};
    data.lowPowerMode = false;
    data.thermalState = QStringLiteral("nominal");
    data.brightness = 64;
    DeviceNetwork network(true, QStringLiteral("wifi"), false, false);
    network.supportsIPv4 = true;
    network.supportsIPv6 = true;
    network.supportsDNS = true;
    network.wifiName = QStringLiteral("Home Wi-Fi");
    network.wifiBSSID = QStringLiteral("AA:BB:CC:DD:EE:FF");
    network.wifiSecurity = QStringLiteral("WPA Personal");
    network.interfaces = QList<DeviceNetworkInterface>{{QStringLiteral("en0"),
                                                        QStringLiteral("wifi"),
                                                        {QStringLiteral("192.168.1.20"), QStringLiteral("fe80::1%en0")},
                                                        1048576,
                                                        524288}};
    data.network = network;
    DeviceAudio audio;
    audio.volume = 50;
    audio.outputs = {{QStringLiteral("iPhone Speaker"), QStringLiteral("Speaker"), 2, false}};
    audio.sampleRate = 48000;
    audio.outputChannels = 2;
    audio.inputChannels = 0;
    audio.inputAvailable = true;
    data.audio = audio;
    data.storage = DeviceStorage{256.0, 71.4, 72};
    data.memory = DeviceMemory{8.0, 5.9, 74};
    // 1140 s before now is 900 s before `asOf`, so this time lies 15 minutes ahead of the sample's
    // reading.
    data.cpu = DeviceCPU{6, 12, timestamp(1140)};
    data.device = DeviceInfo{QStringLiteral("iPhone 16 Pro"), QStringLiteral("iPhone17,1"), QStringLiteral("iPhone"),
                             QStringLiteral("iOS"), QStringLiteral("27.0")};
    data.screen = DeviceScreen{402, 874, 3};
    data.bootedAt = timestamp(277200);
    data.timeZone = QString::fromUtf8(context.calendar.timeZone().id());
    return data;
}

// Nothing has to be granted for these readings, so this and the request below answer at once
// without asking anyone.
QCoro::Task<WidgetDataAuthorization> DeviceSource::authorization() const { co_return WidgetDataAuthorization::authorized; }

QCoro::Task<WidgetDataAuthorization> DeviceSource::requestAuthorization() const {
    co_return WidgetDataAuthorization::authorized;
}

// The fresh payload replaces the old one whole, whichever parts are named. A value missing from
// the fresh reading therefore goes missing in the result too, and isn't carried over.
DeviceData DeviceSource::merging(const DeviceData& old, const DeviceData& fresh, const QSet<QString>& parts) const {
    Q_UNUSED(old);
    Q_UNUSED(parts);
    return fresh;
}

DeviceData DeviceSource::comparable(const DeviceData& payload) const {
    DeviceData steady = payload;
    steady.asOf = 0;
    // Times are in milliseconds, so 90000 / 60000 = 1.5 rounds to 2 and gives 120000. Boot times a
    // few milliseconds apart then usually compare equal.
    steady.bootedAt = roundHalfAway(payload.bootedAt / 60000.0) * 60000.0;
    return steady;
}

QStringList DeviceSource::changeNotifications() const { return {powerNotification, thermalNotification}; }

QCoro::Task<Result<DeviceData>> DeviceSource::loadPayload(WidgetDataContext context, CancellationToken token) const {
    Q_UNUSED(token);
    // Copies: the source may be gone before the reading ends.
    const Read read = read_;
    const std::shared_ptr<const WidgetDataCache> cache = cache_;
    // `read` lives in this coroutine's frame until the awaited reading ends, so whatever the
    // function object captured stays valid across suspensions. The token isn't passed on, so
    // cancelling doesn't interrupt the reading from here.
    co_return co_await read(std::move(context), cache);
}
