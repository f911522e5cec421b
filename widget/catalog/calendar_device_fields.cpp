// The calendar and reminder family, the device status family, and the device and location
// fields made by the path-field builder.
#include "widget/catalog/visual_data_catalog.h"

#include <QStringBuilder>

#include <initializer_list>

namespace VisualDataCatalog {
namespace {

// The help of a reading this desktop never takes.
const char* const notReadHere = "Not read on this desktop, so it stays unavailable.";

// A row whose `text` and `value` are whole script bodies with their own source check and `return`,
// unlike StatusRow, whose tails need a prefix put before them. The tables fill rows by position,
// so a member added in the middle shifts every later initialiser; new members belong at the end,
// where rows that omit them get zero or null.
struct ScriptedRow {
    const char* id;
    const char* category;
    const char* group;
    const char* title;
    const char* source;
    // Holds only a pointer to an array that lives as long as the row initialised with the braces.
    // Copying a row does not prolong that array, so the rows stay in namespace-scope tables and
    // are read by reference.
    std::initializer_list<const char*> keywords;
    const char* example;
    // True on the rows whose text script hands `o` on to veCount; the other text scripts here
    // never look at `o`, so setting it there would change nothing in the text.
    bool supportsUnit;
    const char* text;
    const char* value;  // null: text only
    double goal;        // 0: none
};

// Opens a text script: it leaves `c` for the code that follows, or returns the source-off text
// early. The trailing space lets the next literal follow directly. It suits text scripts only,
// because a value script has to answer null instead; that is why calendar.todayCount writes out
// its own guard for `value`.
#define VE_CALENDAR_OFF "const c = veOk(W, 'calendar'); if (!c) return veOff(W.data && W.data.calendar, 'Calendar'); "
// Adds `e`, the first timed event in the list's own order that ends after the draw time. Nothing
// is sorted here, so "next" depends on the order of `c.events`. An event already under way still
// counts, since the test is on its end and not its start. A missing list is treated as empty and
// gives the "No upcoming events" text.
#define VE_NEXT_EVENT                                                                                                 \
    VE_CALENDAR_OFF "const e = (c.events || []).find(e => !e.allDay && e.end > W.renderedAt); if (!e) return 'No "   \
                    "upcoming events'; "
// Leaves `r` for the code that follows. It ends at the semicolon, so users of it begin with a
// space. The `return veOff(...)` part is also searched for word for word in calendarFields, so any
// change to it, even in spacing, must be made there too; otherwise the replacement finds nothing
// and the due count's value script would return the source-off answer instead of null.
#define VE_REMINDERS_OFF                                                                                              \
    "const r = veOk(W, 'reminders'); if (!r) return veOff(W.data && W.data.reminders, 'Reminders');"
// Leaves `due`, the open reminders that fall before the next midnight. There is no lower bound, so
// overdue ones are counted as well. The `x.due != null` test matters because JavaScript compares
// null as 0, which would make every undated reminder look long overdue.
#define VE_DUE_TODAY                                                                                                  \
    VE_REMINDERS_OFF " const due = (r.reminders || []).filter(x => !x.completed && x.due != null && x.due < "      \
                     "veMidnight(W, 1));"

// The countdown rounds minutes up, so 30 seconds left reads "in 1 min" and a start already passed
// reads "Now". With 90 minutes left, floor(90 / 60) is 1 and 90 % 60 is 30, giving "in 1 h 30
// min"; from 1440 minutes on only the weekday is shown. Events today are those that overlap the
// day: one from 23:00 yesterday to 01:00 counts, one ending exactly at midnight does not. The next
// event's time gets a weekday in front only when it starts on another date than the draw time.
const ScriptedRow calendarRows[] = {
    {"calendar.nextTitle", "Calendar", "Next event", "Next event", "calendar", {"meeting", "appointment", "agenda"},
     "Team standup", false, VE_NEXT_EVENT "return e.title;", nullptr, 0},
    {"calendar.nextTime", "Calendar", "Next event", "Next event time", "calendar", {"meeting", "when", "start"},
     "14:30", false,
     VE_NEXT_EVENT "return (new Date(e.start).toDateString() === new Date(W.renderedAt).toDateString() ? '' : new "
                   "Date(e.start).toLocaleDateString(veLocale(W), { weekday: 'short' }) + ' ') + veClock(e.start, W);",
     nullptr, 0},
    {"calendar.nextCountdown", "Calendar", "Next event", "Time until next event", "calendar",
     {"countdown", "in minutes", "starts in"}, "in 25 min", false,
     VE_NEXT_EVENT "const m = Math.ceil((e.start - W.renderedAt) / 60000); if (m <= 0) return 'Now'; if (m < 60) "
                   "return 'in ' + m + ' min'; if (m < 1440) return 'in ' + Math.floor(m / 60) + ' h' + (m % 60 ? ' "
                   "' + (m % 60) + ' min' : ''); return new Date(e.start).toLocaleDateString(veLocale(W), { weekday: "
                   "'long' });",
     nullptr, 0},
    {"calendar.todayCount", "Calendar", "Today", "Events today", "calendar", {"meetings", "count", "busy"},
     "3 events", true,
     VE_CALENDAR_OFF "const a = veMidnight(W), b = veMidnight(W, 1); return veCount((c.events || []).filter(e => "
                     "e.start < b && e.end > a).length, 'event', 'events', o);",
     "const c = veOk(W, 'calendar'); if (!c) return null; const a = veMidnight(W), b = veMidnight(W, 1); return "
     "(c.events || []).filter(e => e.start < b && e.end > a).length;", 8},
    {"reminders.dueToday", "Reminders", "Reminders", "Due today", "reminders",
     {"reminders", "to do", "tasks", "count", "overdue"}, "2 reminders", true,
     VE_DUE_TODAY " return veCount(due.length, 'reminder', 'reminders', o);", nullptr, 10},
    {"reminders.nextTitle", "Reminders", "Reminders", "Next reminder", "reminders", {"reminders", "to do", "task"},
     "Buy flowers", false,
     VE_REMINDERS_OFF " const x = (r.reminders || []).find(x => !x.completed); return x ? x.title : 'All done';",
     nullptr, 0},
};

// A row whose scripts are completed in deviceStatusFields: a shared guard that declares `d` goes
// in front of each tail. The tails can therefore read `d` without testing it, but must test the
// parts below it, such as `d.battery`, themselves.
struct StatusRow {
    const char* id;
    const char* group;
    const char* title;
    std::initializer_list<const char*> keywords;
    const char* example;
    bool supportsUnit;
    const char* help;
    // A JavaScript expression, not plain text: it is placed right after `return` in the guard. A
    // fixed answer therefore carries its own single quotes inside the C++ literal, as in "'Storage
    // unavailable'".
    const char* replacement;
    // Starts with a space, because it is joined straight onto the guard's closing semicolon.
    const char* textTail;
    const char* valueTail;  // null: text only
};

// The battery text adds the reading's time once it is more than 900000 ms, or 15 minutes, older
// than the draw: at 16 minutes it appears, at exactly 15 it does not. The veFin tests come before
// the number is used, so a missing reading gives the unavailable text in one script and null in
// the other. A charging state other than the three named ones also reads as unavailable. The dash
// in the last two rows is not ASCII, so these strings have to be decoded as UTF-8.
const StatusRow statusRows[] = {
    {"device.battery", "Battery", "Battery level", {"charge", "power", "percent"}, "82%", true, notReadHere,
     "veOff(W.data && W.data.device, 'Battery')",
     " if (!d.battery || !veFin(d.battery.level)) return 'Battery unavailable'; return veUnit(String(d.battery.level), "
     "'%', o) + (W.renderedAt - d.asOf > 900000 ? veWhen(d.asOf, o, W) : '');",
     " return d.battery && veFin(d.battery.level) ? d.battery.level : null;"},
    {"device.charging", "Battery", "Charging", {"battery", "plugged in", "power"}, "Charging", false, nullptr,
     "veOff(W.data && W.data.device, 'Battery')",
     " const s = d.battery && d.battery.state; return s === 'charging' ? 'Charging' : s === 'full' ? 'Charged' : s "
     "=== 'unplugged' ? 'On battery' : 'Battery unavailable';",
     nullptr},
    {"device.storageFree", "Storage", "Free storage", {"space", "disk", "gb"}, "71.4 GB free", true, nullptr,
     "'Storage unavailable'",
     " const s = d.storage; return s && veFin(s.availableGB) ? veNum(s.availableGB, W, o, 1) + (o.unit ? ' GB free' "
     ": '') : 'Storage unavailable';",
     " return d.storage && veFin(d.storage.availableGB) ? d.storage.availableGB : null;"},
    {"device.storageUsed", "Storage", "Storage used", {"space", "disk", "full"}, "72%", true, nullptr,
     "'Storage unavailable'",
     " const s = d.storage; return s && veFin(s.usedPercent) ? veUnit(String(s.usedPercent), '%', o) : 'Storage "
     "unavailable';",
     " return d.storage && veFin(d.storage.usedPercent) ? d.storage.usedPercent : null;"},
    {"device.systemVersion", "Phone", "iOS version", {"software", "system", "version"}, "iOS 27.0", false, nullptr,
     "'–'", " const i = d.device; return i && i.systemVersion ? (i.system || 'iOS') + ' ' + i.systemVersion : '–';",
     nullptr},
    {"device.model", "Phone", "Model", {"iphone", "device", "name"}, "iPhone 16 Pro", false, nullptr, "'–'",
     " return (d.device && d.device.model) || '–';", nullptr},
};

// A row for pathField, which gets an expression and a kind instead of finished scripts. In both
// tables the rows that are not of kind "number" carry an empty unit and 0 decimals.
struct PathRow {
    const char* id;
    const char* group;
    const char* title;
    // One expression over `d`, without `return` or a closing semicolon. It need not be a plain
    // member path: some rows subtract, join names or add up counters.
    const char* path;
    // One of "bool", "text", "number" or "time" in the tables below. It is a bare string, so the
    // compiler will not catch a misspelt kind.
    const char* kind;
    const char* unit;
    int decimals;
    const char* example;
    const char* help;
};

// Copies the pointer, as audioHelp does, so rewording notReadHere changes the help of the Wi-Fi
// identity rows, the audio rows and device.battery together. Give this constant its own literal if
// only the Wi-Fi rows should differ.
const char* const wifiHelp = notReadHere;
const char* const counterHelp =
    "Interface counters since interface start; may reset or wrap. These are not billing totals.";
const char* const audioHelp = notReadHere;

// Adds up counter K over all interfaces of type T. Both arguments must be string literals, since
// they are pasted into the script by literal joining. The `some` test comes first because summing
// an empty list gives 0, which would pass for a real reading; with no finite counter the result is
// null. The filter repeats the test so that one interface without the counter cannot spoil the
// sum: 1000, 500 and a missing value give 1500.
#define VE_COUNTER(T, K)                                                                                              \
    "d.network?.interfaces?.some(i => i.type === \"" T "\" && veFin(i." K ")) ? d.network.interfaces.filter(i => "    \
    "i.type === \"" T "\" && veFin(i." K ")).reduce((sum,i) => sum + i." K ", 0) : null"

// Differences are held at 0 or above, so readings that disagree slightly never show a negative
// amount: 256 GB in total with 71.4 GB available gives 184.6 GB used. Uptime divides a millisecond
// difference by 1000 and runs to `d.asOf`, the time of the reading, not to the draw time. Local
// addresses are split by the colon, which IPv6 addresses contain and dotted IPv4 ones do not. A
// missing part before `?.` ends the whole chain with undefined, so the `filter`, `map` and `join`
// calls after it are not reached.
const PathRow deviceRows[] = {
    {"device.lowPowerMode", "Battery", "Low Power Mode", "d.lowPowerMode", "bool", "", 0, "No", nullptr},
    {"device.batteryState", "Battery", "Battery state", "d.battery?.state", "text", "", 0, "unplugged", nullptr},
    {"device.thermalState", "Phone", "Thermal state", "d.thermalState", "text", "", 0, "nominal", nullptr},
    {"device.brightness", "Screen", "Screen brightness", "d.brightness", "number", "%", 0, "64%", nullptr},
    {"device.storageTotal", "Storage", "Total storage", "d.storage?.totalGB", "number", "GB", 1, "256 GB", nullptr},
    {"device.storageUsedGB", "Storage", "Used storage, GB",
     "d.storage ? Math.max(0, d.storage.totalGB - d.storage.availableGB) : null", "number", "GB", 1, "184.6 GB",
     nullptr},
    {"device.memoryTotal", "Memory", "Total memory", "d.memory?.totalGB", "number", "GB", 1, "8 GB", nullptr},
    {"device.memoryUsedGB", "Memory", "Used memory, GB", "d.memory?.usedGB", "number", "GB", 1, "5.9 GB", nullptr},
    {"device.memoryFree", "Memory", "Available memory", "d.memory ? Math.max(0, d.memory.totalGB - d.memory.usedGB) : null",
     "number", "GB", 1, "2.1 GB", nullptr},
    {"device.memoryUsed", "Memory", "Memory used", "d.memory?.usedPercent", "number", "%", 0, "74%", nullptr},
    {"device.cpuUsage", "Processor", "CPU usage", "d.cpu?.usage", "number", "%", 0, "12%", nullptr},
    {"device.cpuCores", "Processor", "CPU cores", "d.cpu?.cores", "number", "", 0, "6", nullptr},
    {"device.cpuUsageSince", "Processor", "CPU sample interval start", "d.cpu?.usageSince", "time", "", 0, "10:25",
     nullptr},
    {"device.modelIdentifier", "Phone", "Model identifier", "d.device?.identifier", "text", "", 0, "iPhone17,1",
     nullptr},
    {"device.kind", "Phone", "Device kind", "d.device?.kind", "text", "", 0, "iPhone", nullptr},
    {"device.system", "Phone", "Operating system", "d.device?.system", "text", "", 0, "iOS", nullptr},
    {"device.screenWidth", "Screen", "Screen width", "d.screen?.width", "number", "pt", 0, "402 pt", nullptr},
    {"device.screenHeight", "Screen", "Screen height", "d.screen?.height", "number", "pt", 0, "874 pt", nullptr},
    {"device.screenScale", "Screen", "Display scale", "d.screen?.scale", "number", "×", 0, "3×", nullptr},
    {"device.bootedAt", "Phone", "Last restart time", "d.bootedAt", "time", "", 0, "06:40", nullptr},
    {"device.uptime", "Phone", "Uptime",
     "veFin(d.asOf) && veFin(d.bootedAt) ? Math.max(0, (d.asOf - d.bootedAt) / 1000) : null", "number", "s", 0,
     "277200 s", nullptr},
    {"device.timeZone", "Phone", "Device time zone", "d.timeZone", "text", "", 0, "Asia/Tbilisi", nullptr},
    {"device.asOf", "Phone", "Device readings updated at", "d.asOf", "time", "", 0, "10:40", nullptr},
    {"device.connected", "Network", "Connected", "d.network?.connected", "bool", "", 0, "Yes", nullptr},
    {"device.lowDataMode", "Network", "Low Data Mode", "d.network?.lowDataMode", "bool", "", 0, "No", nullptr},
    {"device.expensive", "Network", "Expensive connection", "d.network?.expensive", "bool", "", 0, "No", nullptr},
    {"device.ipv4", "Network", "IPv4 supported", "d.network?.supportsIPv4", "bool", "", 0, "Yes", nullptr},
    {"device.ipv6", "Network", "IPv6 supported", "d.network?.supportsIPv6", "bool", "", 0, "Yes", nullptr},
    {"device.dns", "Network", "DNS supported", "d.network?.supportsDNS", "bool", "", 0, "Yes", nullptr},
    {"device.networkType", "Network", "Connection type", "d.network?.type", "text", "", 0, "wifi", nullptr},
    {"device.wifiName", "Network", "Wi-Fi network name", "d.network?.wifiName", "text", "", 0, "Home Wi-Fi", wifiHelp},
    {"device.wifiBSSID", "Network", "Wi-Fi access point", "d.network?.wifiBSSID", "text", "", 0, "AA:BB:CC:DD:EE:FF",
     wifiHelp},
    {"device.wifiSecurity", "Network", "Wi-Fi security", "d.network?.wifiSecurity", "text", "", 0, "WPA Personal",
     wifiHelp},
    {"device.localIPv4", "Network", "Local IPv4 addresses",
     "d.network?.interfaces?.flatMap(i => i.addresses).filter(a => !a.includes(':')).join(', ')", "text", "", 0,
     "192.168.1.20", nullptr},
    {"device.localIPv6", "Network", "Local IPv6 addresses",
     "d.network?.interfaces?.flatMap(i => i.addresses).filter(a => a.includes(':')).join(', ')", "text", "", 0,
     "fe80::1", nullptr},
    {"device.networkInterfaces", "Network", "Network interfaces", "d.network?.interfaces?.map(i => i.name).join(', ')",
     "text", "", 0, "en0", nullptr},
    {"device.wifiReceivedBytes", "Network", "Wi-Fi bytes received", VE_COUNTER("wifi", "receivedBytes"), "number", "B",
     0, "1048576 B", counterHelp},
    {"device.wifiSentBytes", "Network", "Wi-Fi bytes sent", VE_COUNTER("wifi", "sentBytes"), "number", "B", 0,
     "1048576 B", counterHelp},
    {"device.cellularReceivedBytes", "Network", "Cellular bytes received", VE_COUNTER("cellular", "receivedBytes"),
     "number", "B", 0, "1048576 B", counterHelp},
    {"device.cellularSentBytes", "Network", "Cellular bytes sent", VE_COUNTER("cellular", "sentBytes"), "number", "B",
     0, "1048576 B", counterHelp},
    {"device.volume", "Audio", "Output volume", "d.audio?.volume", "number", "%", 0, "50%", audioHelp},
    {"device.audioOutputs", "Audio", "Audio output names", "d.audio?.outputs?.map(p => p.name).join(', ')", "text", "",
     0, "iPhone Speaker", audioHelp},
    {"device.audioOutputTypes", "Audio", "Audio output types", "d.audio?.outputs?.map(p => p.type).join(', ')", "text",
     "", 0, "Speaker", audioHelp},
    {"device.audioInputs", "Audio", "Audio input names", "d.audio?.inputs?.map(p => p.name).join(', ')", "text", "", 0,
     "Built-in Microphone", audioHelp},
    {"device.audioInputTypes", "Audio", "Audio input types", "d.audio?.inputs?.map(p => p.type).join(', ')", "text",
     "", 0, "MicrophoneBuiltIn", audioHelp},
    {"device.bluetoothAudio", "Audio", "Bluetooth audio route", "d.audio?.outputs?.some(p => p.isBluetooth)", "bool",
     "", 0, "No", audioHelp},
    {"device.bluetoothAudioName", "Audio", "Bluetooth audio device name",
     "d.audio?.outputs?.filter(p => p.isBluetooth).map(p => p.name).join(', ')", "text", "", 0, "AirPods Pro",
     audioHelp},
    {"device.audioSampleRate", "Audio", "Audio sample rate", "d.audio?.sampleRate", "number", "Hz", 0, "48000 Hz",
     audioHelp},
    {"device.audioOutputChannels", "Audio", "Audio output channels", "d.audio?.outputChannels", "number", "", 0, "2",
     audioHelp},
    {"device.audioInputChannels", "Audio", "Audio input channels", "d.audio?.inputChannels", "number", "", 0, "1",
     audioHelp},
    {"device.otherAudioPlaying", "Audio", "Other audio playing", "d.audio?.otherAudioPlaying", "bool", "", 0, "No",
     audioHelp},
    {"device.secondaryAudioSilenced", "Audio", "Secondary audio silenced", "d.audio?.secondaryAudioSilenced", "bool",
     "", 0, "No", audioHelp},
    {"device.audioInputAvailable", "Audio", "Audio input available", "d.audio?.inputAvailable", "bool", "", 0, "Yes",
     audioHelp},
};

// Latitude and longitude keep five decimals, since 0.00001 degree of latitude is about 1.1 m; a
// whole-number setting would place the reader within some 100 km. The place rows read through
// `d.place?.`, so a position without a place name leaves those undefined while the coordinates
// still work.
const PathRow locationRows[] = {
    {"location.latitude", "Position", "Latitude", "d.latitude", "number", "°", 5, "41.71510", nullptr},
    {"location.longitude", "Position", "Longitude", "d.longitude", "number", "°", 5, "44.82710", nullptr},
    {"location.horizontalAccuracy", "Position", "Horizontal accuracy", "d.horizontalAccuracy", "number", "m", 0, "25 m",
     nullptr},
    {"location.altitude", "Position", "Altitude", "d.altitude", "number", "m", 0, "450 m", nullptr},
    {"location.ellipsoidalAltitude", "Position", "Ellipsoidal altitude", "d.ellipsoidalAltitude", "number", "m", 0,
     "455 m", nullptr},
    {"location.verticalAccuracy", "Position", "Vertical accuracy", "d.verticalAccuracy", "number", "m", 0, "10 m",
     nullptr},
    {"location.speed", "Position", "Speed", "d.speed", "number", "m/s", 1, "0 m/s", nullptr},
    {"location.speedAccuracy", "Position", "Speed accuracy", "d.speedAccuracy", "number", "m/s", 1, "1 m/s", nullptr},
    {"location.course", "Position", "Direction of travel", "d.course", "number", "°", 0, "225°", nullptr},
    {"location.courseAccuracy", "Position", "Travel direction accuracy", "d.courseAccuracy", "number", "°", 0, "10°",
     nullptr},
    {"location.floor", "Position", "Floor", "d.floor", "number", "", 0, "2", nullptr},
    {"location.simulated", "Position", "Simulated location", "d.simulated", "bool", "", 0, "No", nullptr},
    {"location.accessory", "Position", "Location from accessory", "d.accessory", "bool", "", 0, "No", nullptr},
    {"location.accuracyAuthorization", "Position", "Location accuracy permission", "d.accuracyAuthorization", "text",
     "", 0, "full", nullptr},
    {"location.asOf", "Position", "Location fix time", "d.asOf", "time", "", 0, "10:40", nullptr},
    {"location.name", "Place", "Place name", "d.place?.name", "text", "", 0, "Tbilisi", nullptr},
    {"location.city", "Place", "City", "d.place?.city", "text", "", 0, "Tbilisi", nullptr},
    {"location.cityWithContext", "Place", "City with context", "d.place?.cityWithContext", "text", "", 0,
     "Tbilisi, Georgia", nullptr},
    {"location.country", "Place", "Country", "d.place?.country", "text", "", 0, "Georgia", nullptr},
    {"location.countryCode", "Place", "Country code", "d.place?.countryCode", "text", "", 0, "GE", nullptr},
    {"location.address", "Place", "Formatted address", "d.place?.address", "text", "", 0, "Tbilisi, Georgia", nullptr},
    {"location.timeZone", "Place", "Location time zone", "d.place?.timeZone", "text", "", 0, "Asia/Tbilisi", nullptr},
    {"location.region", "Place", "Administrative region", "d.place?.region", "text", "", 0, "Tbilisi", nullptr},
    {"location.subregion", "Place", "Subregion", "d.place?.subregion", "text", "", 0, "Tbilisi", nullptr},
    {"location.district", "Place", "District", "d.place?.district", "text", "", 0, "Mtatsminda", nullptr},
    {"location.street", "Place", "Street", "d.place?.street", "text", "", 0, "Rustaveli Avenue", nullptr},
    {"location.streetNumber", "Place", "Street number", "d.place?.streetNumber", "text", "", 0, "1", nullptr},
    {"location.postalCode", "Place", "Postal code", "d.place?.postalCode", "text", "", 0, "0108", nullptr},
};

// Turns the rows from `begin` up to but not including `end` into fields, in table order. Category
// and source are the same for the whole call, so a table must not mix sources. Equal pointers give
// an empty list.
QList<VisualDataField> pathFields(const PathRow* begin, const PathRow* end, const QString& category,
                                  const QString& source) {
    QList<VisualDataField> list;
    for (const PathRow* row = begin; row != end; ++row) {
        // Stays without a value when the row has no help. Converting the null pointer directly
        // would give an optional that holds an empty string, which is not the same as having no
        // help.
        std::optional<QString> help;
        if (row->help)
            help = QString::fromUtf8(row->help);
        // Nine QString arguments stand in a row here, so two of them swapped would still compile.
        // The order also differs from PathRow: the title precedes the group, and the example and
        // unit precede the kind.
        list.append(pathField(QString::fromUtf8(row->id), QString::fromUtf8(row->title), category,
                              QString::fromUtf8(row->group), source, QString::fromUtf8(row->path),
                              QString::fromUtf8(row->example), QString::fromUtf8(row->unit),
                              QString::fromUtf8(row->kind), row->decimals, help));
    }
    return list;
}

}  // namespace

// Builds the list on the first call and returns the same one afterwards. The initialisation of a
// local static is thread-safe, and the reference stays valid until the program's statics are
// destroyed. Fields appear in the order of calendarRows.
const QList<VisualDataField>& calendarFields() {
    static const QList<VisualDataField> fields = [] {
        QList<VisualDataField> list;
        for (const ScriptedRow& row : calendarRows) {
            VisualDataField field =
                makeField(QString::fromUtf8(row.id), QString::fromUtf8(row.category), QString::fromUtf8(row.group),
                          QString::fromUtf8(row.title), utf8Texts(row.keywords), QString::fromUtf8(row.source));
            field.supportsUnit = row.supportsUnit;
            field.example = QString::fromUtf8(row.example);
            field.textJS = QString::fromUtf8(row.text);
            // A null leaves the field without a number script, with one exception:
            // reminders.dueToday has null in its row and gets its script just below. There the
            // guard becomes `if (!r) return null;`, the filter follows unchanged, and the count is
            // returned in place of the text, so text and value cannot disagree on which reminders
            // are due.
            if (row.value)
                field.valueJS = QString::fromUtf8(row.value);
            // The due count's value is its stored start with the source-off answer made null.
            if (field.id == QLatin1String("reminders.dueToday"))
                field.valueJS = QStringLiteral(VE_DUE_TODAY)
                                    .replace(QStringLiteral("return veOff(W.data && W.data.reminders, 'Reminders')"),
                                             QStringLiteral("return null")) +
                                QStringLiteral(" return due.length;");
            // Only the two counting rows pass this test, with goals of 8 events and 10 reminders;
            // the others keep the goal makeField left them with.
            if (row.goal > 0)
                field.goal = VisualDataField::Goal::fixed(row.goal);
            // Has to come before the append: the list stores its own copy, so later changes to
            // `field` would not reach it.
            finishSearchText(field);
            list.append(field);
        }
        return list;
    }();
    return fields;
}

// Makes each row's scripts from one guard and the row's tails, so the check of the device source
// is written once for text and value alike. Like calendarFields, it does the work on the first
// call only.
const QList<VisualDataField>& deviceStatusFields() {
    static const QList<VisualDataField> fields = [] {
        // `%@` is an ordinary marker exchanged by QString::replace, not a format that QString::arg
        // understands. It must occur once and stay spelt as in the two replace calls below.
        const QString prefix = QStringLiteral("const d = veOk(W, 'device'); if (!d) return %@;");
        QList<VisualDataField> list;
        for (const StatusRow& row : statusRows) {
            VisualDataField field = makeField(QString::fromUtf8(row.id), QStringLiteral("Device"),
                                              QString::fromUtf8(row.group), QString::fromUtf8(row.title),
                                              utf8Texts(row.keywords), QStringLiteral("device"));
            field.supportsUnit = row.supportsUnit;
            // Battery is the one row whose text can end with the time of its reading, through
            // veWhen. The id is compared as a string, so renaming it in the table would switch
            // this off without an error.
            field.supportsTime = field.id == QLatin1String("device.battery");
            field.example = QString::fromUtf8(row.example);
            // The level and the used share are percentages, which their scripts show unscaled with
            // a "%" sign. Free storage is an amount in GB and must stay out.
            field.isPercent = field.id == QLatin1String("device.battery") || field.id == QLatin1String("device.storageUsed");
            if (row.help)
                field.help = QString::fromUtf8(row.help);
            // Replaces in a copy, because QString::replace changes the string it is called on and
            // the next row needs the marker again. For storage the result begins `const d =
            // veOk(W, 'device'); if (!d) return 'Storage unavailable';` and the row's tail
            // follows.
            field.textJS = QString(prefix).replace(QStringLiteral("%@"), QString::fromUtf8(row.replacement)) +
                           QString::fromUtf8(row.textTail);
            // The same guard, but answering null, so that a missing device source never yields a
            // text where a number is expected.
            if (row.valueTail)
                field.valueJS = QString(prefix).replace(QStringLiteral("%@"), QStringLiteral("null")) +
                                QString::fromUtf8(row.valueTail);
            finishSearchText(field);
            list.append(field);
        }
        return list;
    }();
    return fields;
}

// Takes the bounds from the array itself, so a new row in deviceRows needs no count changed here.
const QList<VisualDataField>& deviceFields() {
    static const QList<VisualDataField> fields = pathFields(std::begin(deviceRows), std::end(deviceRows),
                                                            QStringLiteral("Device"), QStringLiteral("device"));
    return fields;
}

// Keeps its own static list, apart from the device one, so asking for location fields does not
// build the device fields.
const QList<VisualDataField>& locationFields() {
    static const QList<VisualDataField> fields = pathFields(std::begin(locationRows), std::end(locationRows),
                                                            QStringLiteral("Location"), QStringLiteral("location"));
    return fields;
}

}  // namespace VisualDataCatalog

#undef VE_CALENDAR_OFF
#undef VE_NEXT_EVENT
#undef VE_REMINDERS_OFF
#undef VE_DUE_TODAY
#undef VE_COUNTER
