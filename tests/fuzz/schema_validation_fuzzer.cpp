// Validates arbitrary JSON against a payload schema that holds every kind of value, at the top
// and nested in lists, dictionaries and optional fields, and against the schemas the payload
// records declare.
#include "WidgetDataDevice/device_data.h"
#include "WidgetDataEventKit/calendar_source.h"
#include "WidgetDataEventKit/reminders_source.h"
#include "WidgetDataHealth/model/health_data.h"
#include "WidgetDataKit/schema.h"
#include "WidgetDataWeather/location_data.h"
#include "WidgetDataWeather/weather_data.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// `inner` is built first because it is used twice, as the element of "list" and as the optional
// field "inner", so its day, colour and free-form fields are reached at two depths. "named" nests
// a list inside a dictionary. A kind of value left out here is only reached if one of the declared
// payload schemas uses it.
Schema everyKind() {
    using F = Schema::Field;
    const Schema inner = Schema::object(
        QStringLiteral("Inner"),
        {F::required(QStringLiteral("day"), Schema::day(), QStringLiteral("A day.")),
         F::optional(QStringLiteral("color"), Schema::color(), QStringLiteral("A colour.")),
         F::optional(QStringLiteral("any"), Schema::any(), QStringLiteral("Anything."))});
    return Schema::object(
        QStringLiteral("Payload"),
        {F::required(QStringLiteral("text"), Schema::string(), QStringLiteral("A text.")),
         F::required(QStringLiteral("number"), Schema::number(), QStringLiteral("A number.")),
         F::optional(QStringLiteral("integer"), Schema::integer(), QStringLiteral("A whole number.")),
         F::optional(QStringLiteral("flag"), Schema::boolean(), QStringLiteral("A flag.")),
         F::optional(QStringLiteral("at"), Schema::timestamp(), QStringLiteral("A moment.")),
         F::optional(QStringLiteral("url"), Schema::url(), QStringLiteral("An address.")),
         F::optional(QStringLiteral("kind"), Schema::oneOf({QStringLiteral("a"), QStringLiteral("b")}),
                     QStringLiteral("A kind.")),
         F::optional(QStringLiteral("list"), Schema::array(inner), QStringLiteral("Some inners.")),
         F::optional(QStringLiteral("named"), Schema::dictionary(Schema::array(Schema::integer())),
                     QStringLiteral("Named whole numbers.")),
         F::optional(QStringLiteral("inner"), inner, QStringLiteral("One inner."))});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first call and kept, since the fuzzer calls this function many times in one
    // process.
    static const Schema schema = everyKind();
    // The array outlives the call and holds bare addresses, so each schema() has to return a
    // reference to an object that lives as long as the process.
    static const Schema* const declared[] = {&DeviceData::schema(), &LocationData::schema(), &WeatherData::schema(),
                                             &CalendarData::schema(), &RemindersData::schema(),
                                             &HealthData::schema()};
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // A failed parse leaves a null document, whose object() is empty; without this return every
    // malformed input would be validated as the same {}.
    if (error.error != QJsonParseError::NoError) return 0;
    // A list is passed on as a list. Calling object() on it would give {}, and a wrong type at the
    // top level would never reach the validator.
    const QJsonValue value = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    // Every problem names its path.
    for (const QString& problem : schema.validate(value, {QStringLiteral("extra")}))
        if (!problem.startsWith(QLatin1Char('$'))) std::abort();
    // These schemas get no list of extra names, unlike the one above. An empty problem text aborts
    // too, because it does not start with "$".
    for (const Schema* payload : declared)
        for (const QString& problem : payload->validate(value))
            if (!problem.startsWith(QLatin1Char('$'))) std::abort();
    // Zero lets libFuzzer keep the input in its corpus.
    return 0;
}
