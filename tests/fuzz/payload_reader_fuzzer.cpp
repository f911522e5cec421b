// Feeds arbitrary JSON to the strict readers of the device, location, weather, calendar and
// reminders payloads. A payload that reads, written again, reads back the same.
#include "WidgetDataDevice/device_data.h"
#include "WidgetDataEventKit/calendar_source.h"
#include "WidgetDataEventKit/reminders_source.h"
#include "WidgetDataHealth/model/health_data.h"
#include "WidgetDataWeather/location_data.h"
#include "WidgetDataWeather/weather_data.h"

#include <QByteArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// A value the first fromJson refuses ends the check quietly; one it accepts must pass through
// toJson and a second fromJson and compare equal. The two payloads are compared with each other,
// not with the input, so anything the first reading leaves out does not count as a difference.
// `name` only labels the failure text.
template <typename Payload>
void readWriteRead(const QJsonValue& value, const char* name) {
    const Result<Payload> read = Payload::fromJson(value);
    if (!read) return;
    const Result<Payload> again = Payload::fromJson(read->toJson());
    if (!again || !(*again == *read)) {
        std::fprintf(stderr, "a written %s payload must read back the same\n", name);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // No copy is made: the array points into the fuzzer's buffer, which holds only for this call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    // Text that does not parse, or whose top level is a list, becomes an empty object here, so all
    // six readers still run, on {}.
    const QJsonValue value = QJsonDocument::fromJson(bytes).object();
    readWriteRead<DeviceData>(value, "device");
    readWriteRead<LocationData>(value, "location");
    readWriteRead<WeatherData>(value, "weather");
    readWriteRead<CalendarData>(value, "calendar");
    readWriteRead<RemindersData>(value, "reminders");
    readWriteRead<HealthData>(value, "health");
    return 0;
}
