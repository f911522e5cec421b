// The weather and location payloads' written bytes and schema texts against their captured form.
#include "WidgetDataWeather/location_provider.h"
#include "WidgetDataWeather/location_source.h"
#include "WidgetDataWeather/weather_source.h"

#include "tests/support/payload_fixtures.h"

namespace weather_payload_form_test {

// Holds the captured forms; each test adds only a base name, which must differ between tests so
// that none compares against another's capture.
const QString folder = QStringLiteral(WEATHER_FIXTURES_DIR "/payloads");

// A fixed moment, 09:00 in Berlin, with fixed zone and locale, keeps the samples' bytes the same
// on each machine and day.
WidgetDataContext berlinContext() {
    return WidgetDataContext(Instant::fromSecondsSince1970(1'800'000'000),
                             WidgetCalendar(QCalendar(), QTimeZone("Europe/Berlin"), 2), QStringLiteral("de-DE"));
}

TEST(PayloadForm, WeatherSampleKeepsItsBytesAndSchema) {
    payload_fixtures::expectCapturedForm(WeatherSource::samplePayload(berlinContext()), folder,
                                         QStringLiteral("weather"));
}

TEST(PayloadForm, LocationSampleKeepsItsBytesAndSchema) {
    // The position is fixed, so the sample doesn't depend on where the machine is.
    const LocationSource source(QStringLiteral("location"), std::make_shared<FixedLocation>(41.7, 44.8), nullptr);
    payload_fixtures::expectCapturedForm(source.sample(berlinContext()), folder, QStringLiteral("location"));
}

// Every optional field present, the ones the sample leaves out included.
TEST(PayloadForm, FullLocationKeepsItsBytes) {
    LocationData data;
    // The same moment as in berlinContext(), here in milliseconds: 1'800'000'000 seconds times
    // 1000.
    data.asOf = 1'800'000'000'000;
    data.latitude = 41.7151;
    data.longitude = 44.8271;
    data.horizontalAccuracy = 12.5;
    data.altitude = 490;
    data.ellipsoidalAltitude = 510.25;
    data.verticalAccuracy = 3;
    data.speed = 1.5;
    data.speedAccuracy = 0.5;
    data.course = 270;
    data.courseAccuracy = 10;
    data.floor = -1;
    data.simulated = false;
    data.accessory = true;
    data.accuracyAuthorization = QStringLiteral("reduced");
    // The strings are matched to the fields by position. Swapping two still compiles and shows
    // only as changed bytes, and a field added in the middle of LocationPlace shifts those after
    // it. The postal code is text, which keeps the leading zero of "0108".
    data.place = LocationPlace{QStringLiteral("Rustaveli"), QStringLiteral("Tbilisi"), QStringLiteral("Tbilisi, Georgia"),
                               QStringLiteral("Georgia"), QStringLiteral("GE"), QStringLiteral("Rustaveli Ave 1, Tbilisi"),
                               QStringLiteral("Asia/Tbilisi"), QStringLiteral("Tbilisi"), QStringLiteral("Mtatsminda"),
                               QStringLiteral("Sololaki"), QStringLiteral("Rustaveli Ave"), QStringLiteral("1"),
                               QStringLiteral("0108")};
    payload_fixtures::expectCapturedForm(data, folder, QStringLiteral("location-full"));
}

}  // namespace weather_payload_form_test
